/*
 * Exercises the inventory API over HTTP with multipart forms. It covers creating products with GST
 * figures and pictures, partial updates, picture replacement, validation that leaves nothing
 * behind, paging, keyword search, and names with special characters. It also covers isolation
 * between shops, deletion and requests for upload paths. init runs before every test, so each test
 * starts with a new server, an empty data directory and a fresh shop a_. That is why checks like
 * "no products" or "no upload files" can count from zero. create posts a form as a_ and returns
 * the new product's id.
 */
#include "models/product.h"
#include "server_fixture.h"

#include <QTest>

using namespace kavrel;
using namespace kavrel::test;

namespace {

using Items = httplib::MultipartFormDataItems;

Items productForm(const std::string& name, const std::string& price)
{
    // Each item is name, content, filename and content type. An empty filename makes a plain field
    // rather than a file. The id is sent empty for a new product.
    return {{"name", name, "", ""}, {"sellingPrice", price, "", ""}, {"quantity", "10", "", ""}, {"id", "", "", ""}};
}

} // namespace

class TestServerInventory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void createWithGstAndPictureReadsBack();
    void updateWithoutGstSwitchKeepsFigures();
    void updateReplacesPicture();
    void badProductsChangeNothing_data();
    void badProductsChangeNothing();
    void pagesNewestFirst();
    void keywordSearch_data();
    void keywordSearch();
    void searchSeesEveryChange();
    void namesWithQuotesAndControlsRoundTrip();
    void otherShopsProductsAreInvisible();
    void deleteHidesTheProduct();
    void uploadNamesCannotEscape();

private:
    std::unique_ptr<ServerFixture> fx_;
    ServerFixture::Shop a_;
    std::string create(const Items& form);
};

void TestServerInventory::init()
{
    // Replacing the pointer destroys the previous test's server and temporary directory.
    fx_ = std::make_unique<ServerFixture>();
    a_ = fx_->createShop("a@shop.in");
}

std::string TestServerInventory::create(const Items& form)
{
    const auto r = fx_->postForm(&a_, "/api/v1/inventory/new", form);
    // A failed create logs the server's reply, so the test's failure shows the server's message.
    if (r.status != 201)
        qWarning() << QString::fromStdString(r.raw);
    return r.body["inventory"]["_id"].get<std::string>();
}

void TestServerInventory::createWithGstAndPictureReadsBack()
{
    // Every figure goes as text. The GST figures are kept as texts and read back unchanged, as the
    // checks below show.
    Items form = {{"name", "Green Tea", "", ""},
                  {"purchasePrice", "80", "", ""},
                  {"sellingPrice", "118", "", ""},
                  {"barCode", "8901", "", ""},
                  {"quantity", "12", "", ""},
                  {"id", "", "", ""},
                  {"expiryDate", "2025-06-30 00:00:00.000", "", ""},
                  {"batchNumber", "B7", "", ""},
                  {"GSTRate", "18", "", ""},
                  {"saleSGST", "9.00", "", ""},
                  {"saleCGST", "9.00", "", ""},
                  {"saleIGST", "18.00", "", ""},
                  {"purchaseSGST", "6.10", "", ""},
                  {"purchaseCGST", "6.10", "", ""},
                  {"purchaseIGST", "12.20", "", ""},
                  {"condition", "true", "", ""},
                  {"baseSellingPrice", "100.00", "", ""},
                  {"basePurchasePrice", "67.80", "", ""},
                  {"image", tinyPng(), "../../etc/passwd.png", "image/png"}};
    // The picture's client filename contains parent-directory steps. The checks below show the
    // server ignores it.
    const auto created = fx_->postForm(&a_, "/api/v1/inventory/new", form);
    QCOMPARE(created.status, 201);
    const std::string id = created.body["inventory"]["_id"].get<std::string>();

    const auto read = fx_->get(&a_, "/api/v1/inventory/" + id);
    QCOMPARE(read.status, 200);
    const Product p = Product::fromMap(read.body["inventory"]);
    QCOMPARE(p.name.value_or(QString()), QStringLiteral("Green Tea"));
    QCOMPARE(p.sellingPrice, 118.0);
    // purchasePrice comes back as a whole number, while sellingPrice is a real number.
    QCOMPARE(p.purchasePrice, qint64(80));
    QCOMPARE(p.quantity.value_or(-1), qint64(12));
    QCOMPARE(p.GSTRate, QStringLiteral("18"));
    QCOMPARE(p.saleSGST, QStringLiteral("9.00"));
    QCOMPARE(p.baseSellingPrice, QStringLiteral("100.00"));
    QCOMPARE(p.basePurchasePrice, QStringLiteral("67.80"));
    // The sent "2025-06-30 00:00:00.000" is read back as the calendar date 30 June 2025.
    QCOMPARE(p.expiryDate.value_or(QDate()), QDate(2025, 6, 30));
    QCOMPARE(p.batchNumber.value_or(QString()), QStringLiteral("B7"));
    QVERIFY(p.hasGst());

    // The picture is stored under a name of the server's making and served back.
    const QString url = p.image.value_or(QString());
    // The stored URL is absolute, on this server's origin.
    QVERIFY(url.startsWith(QString::fromStdString(fx_->origin() + "/uploads/")));
    QVERIFY(!url.contains(QStringLiteral("passwd")));
    // Only the path is requested, with no shop, so pictures are served without a token.
    const auto picture = fx_->get(nullptr, QUrl(url).path().toStdString());
    QCOMPARE(picture.status, 200);
    QCOMPARE(picture.contentType, std::string("image/png"));
    // The served bytes must equal the uploaded ones exactly.
    QVERIFY(picture.raw == tinyPng());
}

void TestServerInventory::updateWithoutGstSwitchKeepsFigures()
{
    Items form = productForm("Soap", "118");
    form.push_back({"condition", "true", "", ""});
    form.push_back({"GSTRate", "18", "", ""});
    form.push_back({"saleIGST", "18.00", "", ""});
    form.push_back({"purchasePrice", "90", "", ""});
    const std::string id = create(form);

    // The edit leaves out condition, every GST field and purchasePrice. The checks below show that
    // fields absent from the form keep their stored values instead of being cleared.
    const Items edit = {{"name", "Soap Bar", "", ""}, {"sellingPrice", "120", "", ""}, {"quantity", "8", "", ""}, {"id", id, "", ""}};
    const auto updated = fx_->postForm(&a_, "/api/v1/update/inventory/" + id, edit, "PUT");
    QCOMPARE(updated.status, 200);
    const Product p = Product::fromMap(updated.body["inventory"]);
    QCOMPARE(p.name.value_or(QString()), QStringLiteral("Soap Bar"));
    QCOMPARE(p.sellingPrice, 120.0);
    QCOMPARE(p.quantity.value_or(-1), qint64(8));
    QCOMPARE(p.GSTRate, QStringLiteral("18"));
    QCOMPARE(p.saleIGST, QStringLiteral("18.00"));
    QCOMPARE(p.purchasePrice, qint64(90)); // left out, kept
}

void TestServerInventory::updateReplacesPicture()
{
    Items form = productForm("Jam", "60");
    form.push_back({"image", tinyPng(), "a.png", "image/png"});
    const std::string id = create(form);
    // The first picture's URL, read back before the edit.
    const QString first = QString::fromStdString(fx_->get(&a_, "/api/v1/inventory/" + id).body["inventory"]["image"].get<std::string>());
    Items edit = productForm("Jam", "60");
    edit.push_back({"image", tinyPng(), "b.png", "image/png"});
    const auto updated = fx_->postForm(&a_, "/api/v1/update/inventory/" + id, edit, "PUT");
    QCOMPARE(updated.status, 200);
    const QString second = QString::fromStdString(updated.body["inventory"]["image"].get<std::string>());
    QVERIFY(first != second);
    // Once replaced, the old picture file is gone, so its URL answers 404.
    QCOMPARE(fx_->get(nullptr, QUrl(first).path().toStdString()).status, 404);
    QCOMPARE(fx_->get(nullptr, QUrl(second).path().toStdString()).status, 200);
}

void TestServerInventory::badProductsChangeNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("no name") << "name" << QByteArray("") << "Product name is required";
    QTest::newRow("price not a number") << "sellingPrice" << QByteArray("abc") << "sellingPrice must be a number";
    // An empty sellingPrice counts as not a number, the same as "abc".
    QTest::newRow("price missing") << "sellingPrice" << QByteArray("") << "sellingPrice must be a number";
    QTest::newRow("purchase price with fraction") << "purchasePrice" << QByteArray("12.5") << "purchasePrice must be a whole number";
    QTest::newRow("quantity with fraction") << "quantity" << QByteArray("1.5") << "quantity must be a whole number";
    QTest::newRow("expiry not a date") << "expiryDate" << QByteArray("30/06/2025") << "expiryDate must be a date";
    // 31 June does not exist, so a well-formed date string alone is not enough; the day must be
    // real.
    QTest::newRow("expiry 31 June") << "expiryDate" << QByteArray("2025-06-31 00:00:00.000") << "expiryDate must be a date";
    QTest::newRow("GST figure not a number") << "saleSGST" << QByteArray("nine") << "saleSGST must be a number";
    // A shell script sent under a .png name with type image/png. It is refused, so the server
    // judges the content, not the declared name or type.
    QTest::newRow("picture not an image") << "image" << QByteArray("#!/bin/sh\nrm -rf /\n")
                                          << "The picture must be a PNG, JPEG, GIF or WebP image";
    // Valid PNG bytes followed by 5 MiB of padding, so the total is just over 5 MiB and only the
    // size is wrong.
    QTest::newRow("picture over 5 MB") << "image" << (QByteArray::fromStdString(tinyPng()) + QByteArray(5 * 1024 * 1024, 'x'))
                                       << "The picture must be at most 5 MB";
}

void TestServerInventory::badProductsChangeNothing()
{
    QFETCH(QString, field);
    QFETCH(QByteArray, value);
    QFETCH(QString, message);
    Items form = productForm("Soap", "40");
    form.push_back({"condition", "true", "", ""});
    bool replaced = false;
    // A field already in the form gets the test value in place; otherwise it is appended below.
    for (auto& item : form) {
        if (item.name == field.toStdString()) {
            item.content = value.toStdString();
            replaced = true;
        }
    }
    if (!replaced) {
        const bool picture = field == QLatin1String("image");
        // Picture rows get a filename and type, so the item is sent as a file part.
        form.push_back({field.toStdString(), value.toStdString(), picture ? "p.png" : "", picture ? "image/png" : ""});
    }
    const auto r = fx_->postForm(&a_, "/api/v1/inventory/new", form);
    QCOMPARE(r.status, 400);
    QCOMPARE(QString::fromStdString(r.body["message"].get<std::string>()), message);
    // After the refusal the shop has no products and the uploads folder holds no files, so a
    // refused form saves nothing, not even its picture.
    QCOMPARE(fx_->get(&a_, "/api/v1/inventory/me?page=1&limit=20").body["inventories"].size(), std::size_t(0));
    QVERIFY(QDir(fx_->dataDir() + QStringLiteral("/uploads")).entryList(QDir::Files).isEmpty());
}

void TestServerInventory::pagesNewestFirst()
{
    // 25 products, "Item 1" to "Item 25", priced 11 to 35.
    for (int i = 1; i <= 25; ++i)
        create(productForm("Item " + std::to_string(i), std::to_string(10 + i)));
    const auto page1 = fx_->get(&a_, "/api/v1/inventory/me?page=1&limit=20");
    const auto list1 = productsFrom(page1.body["inventories"]);
    QCOMPARE(list1.size(), std::size_t(20));
    // Newest first: page 1 holds 20 and starts with the last created, "Item 25". Page 2 holds the
    // remaining 5, ending with "Item 1".
    QCOMPARE(list1.front()->name.value_or(QString()), QStringLiteral("Item 25"));
    const auto list2 = productsFrom(fx_->get(&a_, "/api/v1/inventory/me?page=2&limit=20").body["inventories"]);
    QCOMPARE(list2.size(), std::size_t(5));
    QCOMPARE(list2.back()->name.value_or(QString()), QStringLiteral("Item 1"));
    // A page past the end is an empty list, not an error.
    QCOMPARE(fx_->get(&a_, "/api/v1/inventory/me?page=3&limit=20").body["inventories"].size(), std::size_t(0));
    // Pages count from 1, so page 0 and a non-numeric page are 400s.
    QCOMPARE(fx_->get(&a_, "/api/v1/inventory/me?page=0&limit=20").status, 400);
    QCOMPARE(fx_->get(&a_, "/api/v1/inventory/me?page=x").status, 400);
}

void TestServerInventory::keywordSearch_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("names");
    // Case is ignored. Masala Tea comes before Green Tea because it was created later.
    QTest::newRow("part of a name, any case") << "TEA" << QStringList{"Masala Tea", "Green Tea"};
    QTest::newRow("no match") << "coffee" << QStringList{};
    // "%" must match a literal percent sign, not act as a wildcard.
    QTest::newRow("percent is literal") << "100%" << QStringList{"Juice 100%"};
    QTest::newRow("underscore is literal") << "a_b" << QStringList{};
    // A quote and a comment marker are searched as plain text and match nothing.
    QTest::newRow("quote cannot break out") << "' OR 1=1 --" << QStringList{};
    // The bar code matches Green Tea even though its name does not contain it.
    QTest::newRow("bar code") << "8901234" << QStringList{"Green Tea"};
}

void TestServerInventory::keywordSearch()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, names);
    Items tea = productForm("Green Tea", "50");
    tea.push_back({"barCode", "8901234", "", ""});
    create(tea);
    create(productForm("Juice 100%", "30"));
    create(productForm("Masala Tea", "45"));
    create(productForm("Sugar", "45"));
    // Percent-encoding lets %, quotes and spaces reach the server as typed.
    const std::string q = httplib::detail::encode_query_param(keyword.toStdString());
    const auto r = fx_->get(&a_, "/api/v1/inventory/me?keyword=" + q);
    QCOMPARE(r.status, 200);
    QStringList got;
    for (const auto& p : productsFrom(r.body["inventories"]))
        got << p->name.value_or(QString());
    QCOMPARE(got, names);
}

void TestServerInventory::searchSeesEveryChange()
{
    // This helper sends the keyword unencoded, so it is used only with plain letters.
    auto found = [&](const std::string& keyword) {
        QStringList names;
        const auto r = fx_->get(&a_, "/api/v1/inventory/me?keyword=" + keyword);
        for (const auto& p : productsFrom(r.body["inventories"]))
            names << p->name.value_or(QString());
        return names;
    };
    const std::string soap = create(productForm("Neem Soap", "40"));
    QCOMPARE(found("soap"), QStringList{"Neem Soap"});
    create(productForm("Sandal Soap", "45")); // a new product shows at once
    // Newest first, so the product just created leads.
    QCOMPARE(found("soap"), (QStringList{"Sandal Soap", "Neem Soap"}));
    QCOMPARE(fx_->postForm(&a_, "/api/v1/update/inventory/" + soap, productForm("Neem Bar", "40"), "PUT").status, 200);
    // The rename takes effect in search at once: "soap" no longer finds it, and "NEEM" finds the
    // new name.
    QCOMPARE(found("soap"), QStringList{"Sandal Soap"});
    QCOMPARE(found("NEEM"), QStringList{"Neem Bar"});
    QCOMPARE(fx_->del(&a_, "/api/v1/del/inventory/" + soap).status, 200);
    // A deleted product no longer matches.
    QCOMPARE(found("neem"), QStringList{});
    // Paging applies to the matches too.
    for (int i = 0; i < 25; ++i)
        create(productForm("Rice " + std::to_string(i), "60"));
    // 25 "Rice" matches at 20 per page leave 5 on page 2.
    QCOMPARE(fx_->get(&a_, "/api/v1/inventory/me?keyword=rice&page=2&limit=20").body["inventories"].size(), std::size_t(5));
}

void TestServerInventory::namesWithQuotesAndControlsRoundTrip()
{
    // Double quotes, a backslash and a tab, each of which must be escaped in JSON.
    const std::string name = "Tea \"Gold\" \\ 1\tkg";
    const std::string id = create(productForm(name, "10"));
    const Product p = Product::fromMap(fx_->get(&a_, "/api/v1/inventory/" + id).body["inventory"]);
    QCOMPARE(p.name.value_or(QString()).toStdString(), name);
    const auto list = productsFrom(fx_->get(&a_, "/api/v1/inventory/me?page=1&limit=20").body["inventories"]);
    // Checked in the list reply too. It is the newest product, so it comes first.
    QCOMPARE(list.front()->name.value_or(QString()).toStdString(), name);
}

void TestServerInventory::otherShopsProductsAreInvisible()
{
    const std::string id = create(productForm("Private", "10"));
    ServerFixture::Shop b = fx_->createShop("b@shop.in");
    // Another shop gets the same 404 as for an id that does not exist, whether it reads, updates
    // or deletes.
    QCOMPARE(fx_->get(&b, "/api/v1/inventory/" + id).status, 404);
    QCOMPARE(fx_->postForm(&b, "/api/v1/update/inventory/" + id, productForm("Mine now", "1"), "PUT").status, 404);
    QCOMPARE(fx_->del(&b, "/api/v1/del/inventory/" + id).status, 404);
    QCOMPARE(fx_->get(&b, "/api/v1/inventory/me?page=1&limit=20").body["inventories"].size(), std::size_t(0));
    QCOMPARE(fx_->get(&b, "/api/v1/inventory/me?keyword=Private").body["inventories"].size(), std::size_t(0));
    const Product p = Product::fromMap(fx_->get(&a_, "/api/v1/inventory/" + id).body["inventory"]);
    // The owner still sees the product unchanged after the other shop's attempts.
    QCOMPARE(p.name.value_or(QString()), QStringLiteral("Private"));
}

void TestServerInventory::deleteHidesTheProduct()
{
    const std::string id = create(productForm("Old stock", "10"));
    QCOMPARE(fx_->del(&a_, "/api/v1/del/inventory/" + id).status, 200);
    QCOMPARE(fx_->get(&a_, "/api/v1/inventory/" + id).status, 404);
    // Deleting again is 404: a deleted product counts as missing.
    QCOMPARE(fx_->del(&a_, "/api/v1/del/inventory/" + id).status, 404);
    QCOMPARE(fx_->get(&a_, "/api/v1/inventory/me?page=1&limit=20").body["inventories"].size(), std::size_t(0));
}

void TestServerInventory::uploadNamesCannotEscape()
{
    // None of these paths may serve a file: a plain parent step, the same step percent-encoded,
    // and kavrel.db requested as if it were an upload.
    for (const char* path : {"/uploads/../kavrel.db", "/uploads/%2e%2e%2fkavrel.db", "/uploads/kavrel.db"})
        QCOMPARE(fx_->get(nullptr, path).status, 404);
}

QTEST_GUILESS_MAIN(TestServerInventory)
#include "test_server_inventory.moc"
