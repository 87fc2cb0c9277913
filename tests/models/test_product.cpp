/*
 * Unit tests for the Product record and its ProductFormInput form model. They check how JSON maps
 * are read or rejected, the text forms the form keeps, which keys toMap emits and in what order,
 * and how splitGst divides a GST-inclusive price into a base and tax parts. Each reading test
 * patches one key of a valid base product and then either expects FormatError or compares the text
 * of one field. The expiry test changes the process time zone through TZ and puts it back
 * afterwards.
 */
#include "models/input/product_input.h"
#include "models/product.h"

#include <QTest>
#include <ctime>

using namespace kavrel;

// std::string must be registered as a metatype before QTest can use it as a data column type.
Q_DECLARE_METATYPE(std::string)

class TestProduct : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readingRules_data();
    void readingRules();
    void oneBadElementFailsTheList();
    void expiryIsTheDayWhateverTheZone_data();
    void expiryIsTheDayWhateverTheZone();
    void formInputFromMapKeepsTextForms();
    void toMapEntries_data();
    void toMapEntries();
    void formTextOfValues();
    void gstSplit_data();
    void gstSplit();
};

namespace {

// Returns a product map that reads without error, so in each row the patch is the only thing
// wrong. barCode is JSON null here and there is no GSTRate or image key.
Json base()
{
    return Json::parse(R"({"_id":"p1","name":"Tea","sellingPrice":118,"purchasePrice":80,"quantity":5,
                          "createdAt":"2024-03-05T10:20:30.000Z","__v":0,"user":"u1","barCode":null})");
}

} // namespace

void TestProduct::readingRules_data()
{
    QTest::addColumn<std::string>("patch"); // merged over a valid product
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // purchasePrice reads as an integer: null becomes 0 and 12.5 fails. sellingPrice accepts the
    // string "120" and is compared with one decimal place.
    QTest::newRow("no purchasePrice gives 0") << std::string(R"({"purchasePrice":null})") << false << "purchasePrice" << "0";
    QTest::newRow("purchasePrice 12.5 fails") << std::string(R"({"purchasePrice":12.5})") << true << "" << "";
    QTest::newRow("sellingPrice as the string 120") << std::string(R"({"sellingPrice":"120"})") << false << "sellingPrice" << "120.0";
    QTest::newRow("no sellingPrice fails") << std::string(R"({"sellingPrice":null})") << true << "" << "";
    QTest::newRow("no createdAt fails") << std::string(R"({"createdAt":null})") << true << "" << "";
    QTest::newRow("createdAt not a date fails") << std::string(R"({"createdAt":"soon"})") << true << "" << "";
    // GSTRate is kept as text. An absent rate becomes the string "null", and 18 and 18.0 keep
    // their written forms, which is why those two rows expect different text.
    QTest::newRow("no GSTRate: no GST") << std::string("{}") << false << "GSTRate" << "null";
    QTest::newRow("GSTRate 18") << std::string(R"({"GSTRate":18})") << false << "GSTRate" << "18";
    QTest::newRow("GSTRate 18.0") << std::string(R"({"GSTRate":18.0})") << false << "GSTRate" << "18.0";
    QTest::newRow("quantity null") << std::string(R"({"quantity":null})") << false << "quantity" << "none";
    QTest::newRow("quantity 2.5 fails") << std::string(R"({"quantity":2.5})") << true << "" << "";
    QTest::newRow("name a number fails") << std::string(R"({"name":5})") << true << "" << "";
    QTest::newRow("batchNumber kept") << std::string(R"({"batchNumber":"B7"})") << false << "batchNumber" << "B7";
    QTest::newRow("barCode a number fails") << std::string(R"({"barCode":12})") << true << "" << "";
    QTest::newRow("__v with fraction fails") << std::string(R"({"__v":0.5})") << true << "" << "";
}

void TestProduct::readingRules()
{
    QFETCH(std::string, patch);
    QFETCH(bool, fails);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    Json map = base();
    const Json changes = Json::parse(patch);
    // Each top-level key of the patch overwrites the base's value. A null in the patch therefore
    // sets the key to JSON null rather than removing it.
    for (const auto& [k, v] : changes.items())
        map[k] = v;
    if (fails) {
        // Failing rows end here, and their field and expected columns go unused.
        QVERIFY_THROWS_EXCEPTION(FormatError, Product::fromMap(map));
        return;
    }
    const Product p = Product::fromMap(map);
    QString got;
    if (field == QLatin1String("purchasePrice"))
        got = QString::number(p.purchasePrice);
    else if (field == QLatin1String("sellingPrice"))
        got = QString::number(p.sellingPrice, 'f', 1);
    else if (field == QLatin1String("GSTRate"))
        got = p.GSTRate;
    else if (field == QLatin1String("quantity"))
        got = p.quantity ? QString::number(*p.quantity) : QStringLiteral("none");
    else if (field == QLatin1String("batchNumber"))
        got = p.batchNumber.value_or(QStringLiteral("none"));
    QCOMPARE(got, expected);
    // hasGst must agree with the text form on every row that reads: it is true exactly when
    // GSTRate is not the string "null".
    QCOMPARE(p.hasGst(), p.GSTRate != QLatin1String("null"));
}

void TestProduct::oneBadElementFailsTheList()
{
    Json list = Json::array({base(), base()});
    // productsFrom reads a whole array. One element with a fractional purchasePrice, or one
    // element that is not an object, makes the whole call throw instead of being skipped.
    QCOMPARE(productsFrom(list).size(), std::size_t(2));
    list[1]["purchasePrice"] = 12.5;
    QVERIFY_THROWS_EXCEPTION(FormatError, productsFrom(list));
    QVERIFY_THROWS_EXCEPTION(FormatError, productsFrom(Json::array({base(), 5})));
    // Two reads of the same JSON are two different records.
    const auto twice = productsFrom(Json::array({base(), base()}));
    QVERIFY(twice[0] != twice[1]);
}

void TestProduct::expiryIsTheDayWhateverTheZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("India") << QByteArray("Asia/Kolkata");
    QTest::newRow("Los Angeles") << QByteArray("America/Los_Angeles");
    QTest::newRow("Tokyo") << QByteArray("Asia/Tokyo");
}

// 18:30 UTC on 30 June is already 1 July in India (00:00) and Tokyo (03:30) but still 30 June in
// Los Angeles. Both readers must give 30 June in all three zones, so the date cannot come from
// local time.
void TestProduct::expiryIsTheDayWhateverTheZone()
{
    QFETCH(QByteArray, zone);
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", zone);
    // tzset makes the C library reread TZ. Without it, the changed variable need not affect
    // local-time conversions.
    tzset();
    Json map = base();
    map["expiryDate"] = "2025-06-30T18:30:00.000Z";
    const Product p = Product::fromMap(map);
    QCOMPARE(p.expiryDate.value_or(QDate()), QDate(2025, 6, 30));
    const ProductFormInput f = ProductFormInput::fromMap(map);
    QCOMPARE(f.expiryDate.value_or(QDate()), QDate(2025, 6, 30));
    // The zone is restored only when both comparisons pass, because a failing QCOMPARE returns
    // from the slot early.
    qputenv("TZ", saved);
    tzset();
}

void TestProduct::formInputFromMapKeepsTextForms()
{
    Json map = base();
    map["GSTRate"] = 18;
    map["saleIGST"] = "18.00";
    // The form's fromMap keeps values as text: the number 118 becomes "118", and both the null
    // barCode and the absent image become the string "null". condition and imageFile stay unset.
    const ProductFormInput f = ProductFormInput::fromMap(map);
    QCOMPARE(f.name.value_or(QString()), QStringLiteral("Tea"));
    QCOMPARE(f.sellingPrice.value_or(QString()), QStringLiteral("118"));
    QCOMPARE(f.id.value_or(QString()), QStringLiteral("p1"));
    QCOMPARE(f.barCode.value_or(QString()), QStringLiteral("null"));
    QCOMPARE(f.image.value_or(QString()), QStringLiteral("null"));
    QCOMPARE(f.GSTRate.value_or(QString()), QStringLiteral("18"));
    QCOMPARE(f.saleIGST.value_or(QString()), QStringLiteral("18.00"));
    QVERIFY(!f.condition);
    QVERIFY(!f.imageFile);
}

void TestProduct::toMapEntries_data()
{
    QTest::addColumn<QString>("case_");
    QTest::addColumn<QStringList>("keys");
    // A default form emits these six keys. The list comparison checks their order as well as the
    // set.
    QTest::newRow("new record")
        << "new" << QStringList{"name", "purchasePrice", "sellingPrice", "barCode", "quantity", "id"};
    // An empty purchasePrice string and a barCode of "null" are both left out of the map.
    QTest::newRow("empty purchase price and null bar code left out")
        << "blank" << QStringList{"name", "sellingPrice", "quantity", "id"};
    QTest::newRow("switch off: no GST keys even with figures")
        << "gstOff" << QStringList{"name", "purchasePrice", "sellingPrice", "barCode", "quantity", "id"};
    // The GST keys, expiryDate and batchNumber appear only when condition is true. With condition
    // on, all eighteen keys come out in this fixed order, including GST figures the form never
    // set.
    QTest::newRow("switch on: ten GST entries in order")
        << "gstOn"
        << QStringList{"name",     "purchasePrice", "sellingPrice", "barCode",      "quantity",     "id",
                       "expiryDate", "batchNumber", "GSTRate",     "saleSGST",     "saleCGST",     "saleIGST",
                       "purchaseSGST", "purchaseCGST", "purchaseIGST", "condition", "baseSellingPrice", "basePurchasePrice"};
}

void TestProduct::toMapEntries()
{
    QFETCH(QString, case_);
    QFETCH(QStringList, keys);
    ProductFormInput f;
    if (case_ == QLatin1String("blank")) {
        f.purchasePrice = QString();
        f.barCode = QStringLiteral("null");
    }
    if (case_ == QLatin1String("gstOff") || case_ == QLatin1String("gstOn")) {
        f.GSTRate = QStringLiteral("18");
        f.saleIGST = QStringLiteral("18.00");
    }
    if (case_ == QLatin1String("gstOn")) {
        f.condition = true;
        f.expiryDate = QDate(2025, 6, 30);
        f.batchNumber = QStringLiteral("B7");
    }
    QStringList got;
    // toMap yields key/value pairs in emission order, and only the keys are collected here.
    for (const auto& [key, value] : f.toMap())
        got << key;
    QCOMPARE(got, keys);
}

void TestProduct::formTextOfValues()
{
    // formText turns an empty Value into an empty string and true into "true". A date gains a
    // midnight time with milliseconds.
    QCOMPARE(formText(ProductFormInput::Value()), QString());
    QCOMPARE(formText(ProductFormInput::Value(true)), QStringLiteral("true"));
    QCOMPARE(formText(ProductFormInput::Value(QDate(2025, 6, 30))), QStringLiteral("2025-06-30 00:00:00.000"));
    QCOMPARE(formText(ProductFormInput::Value(QStringLiteral("Tea"))), QStringLiteral("Tea"));
}

void TestProduct::gstSplit_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("selling");  // "-" for none
    QTest::addColumn<QString>("purchase"); // "-" for none
    QTest::addColumn<bool>("condition");
    QTest::addColumn<QStringList>("sale");     // base, SGST, CGST, IGST ("" when not computed)
    QTest::addColumn<QStringList>("purchased"); // base, SGST, CGST, IGST
    // none is the expected result when splitGst leaves all four fields of a side unset, since
    // value_or turns each of them into an empty string.
    const QStringList none{QString(), QString(), QString(), QString()};
    // 118 at 18% gives a base of 118 / 1.18 = 100.00 and tax of 18.00. IGST carries the whole tax,
    // and SGST and CGST get 9.00 each. The purchase price of 59 gives 50.00, with 4.50 for each
    // half.
    QTest::newRow("118 at 18, purchase 59") << "18" << "118" << "59" << true
                                            << QStringList{"100.00", "9.00", "9.00", "18.00"}
                                            << QStringList{"50.00", "4.50", "4.50", "9.00"};
    QTest::newRow("100 at 5") << "5" << "100" << "-" << true << QStringList{"95.24", "2.38", "2.38", "4.76"} << none;
    // 250 / 1.28 = 195.3125 gives a base of 195.31, and the tax of 54.6875 gives 54.69. Each half,
    // 27.34375, rounds separately to 27.34, so the two halves add up to 54.68.
    QTest::newRow("250 at 28: halves rounded apart") << "28" << "250" << "-" << true
                                                     << QStringList{"195.31", "27.34", "27.34", "54.69"} << none;
    // A non-whole price stops the computation. A bad selling price blocks both sides, while a bad
    // purchase price blocks only the purchase side.
    QTest::newRow("selling 99.5 computes nothing") << "18" << "99.5" << "59" << true << none << none;
    QTest::newRow("purchase 49.5 leaves the sale side") << "18" << "118" << "49.5" << true
                                                       << QStringList{"100.00", "9.00", "9.00", "18.00"} << none;
    QTest::newRow("rate not whole") << "12.5" << "118" << "59" << true << none << none;
    QTest::newRow("switch off") << "18" << "118" << "59" << false << none << none;
    QTest::newRow("rate typed before prices") << "18" << "-" << "-" << true << none << none;
    // A rate of -100 would make the 1 + rate/100 divisor zero, and no figure is computed.
    QTest::newRow("rate -100 would divide by zero") << "-100" << "118" << "-" << true << none << none;
    QTest::newRow("rate with plus sign") << "+18" << "118" << "-" << true << QStringList{"100.00", "9.00", "9.00", "18.00"} << none;
}

void TestProduct::gstSplit()
{
    QFETCH(QString, rate);
    QFETCH(QString, selling);
    QFETCH(QString, purchase);
    QFETCH(bool, condition);
    QFETCH(QStringList, sale);
    QFETCH(QStringList, purchased);
    ProductFormInput f;
    f.GSTRate = rate;
    f.condition = condition;
    if (selling != QLatin1String("-"))
        f.sellingPrice = selling;
    if (purchase != QLatin1String("-"))
        f.purchasePrice = purchase;
    // splitGst writes its results straight into the form it is given.
    splitGst(f);
    QCOMPARE((QStringList{f.baseSellingPrice.value_or(QString()), f.saleSGST.value_or(QString()),
                          f.saleCGST.value_or(QString()), f.saleIGST.value_or(QString())}),
             sale);
    QCOMPARE((QStringList{f.basePurchasePrice.value_or(QString()), f.purchaseSGST.value_or(QString()),
                          f.purchaseCGST.value_or(QString()), f.purchaseIGST.value_or(QString())}),
             purchased);
}

QTEST_GUILESS_MAIN(TestProduct)
#include "test_product.moc"
