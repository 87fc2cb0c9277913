/*
 * Widget tests drive the inventory pages through a Navigator against a local fixture server. They
 * cover paged and searched listing, deleting, the product editor with its GST section, picture
 * upload and the multi-select product picker. init builds a fresh signed-in AppFixture, registers
 * a recording image picker in the locator and pushes an inert base route. cleanup destroys the
 * navigator before the fixture and then resets the locator. Products are seeded directly on the
 * server with multipart posts, and outcomes are checked both on screen and by reading the server's
 * inventory back, with asynchronous loads awaited by qWaitFor polls of up to ten seconds.
 */
#include "app/routes.h"
#include "app_fixture.h"
#include "fixture_server.h"
#include "await_task.h"
#include "blocs/product/product_cubit.h"
#include "models/product.h"
#include "pages/create_product.h"
#include "pages/product_browser.h"
#include "pages/product_list.h"
#include "platform/image_picker.h"
#include "services/locator.h"
#include "widgets/custom_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/network_image.h"
#include "widgets/product_grid.h"
#include "widgets/toggle_switch.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrel;
using namespace kavrel::test;

// Every test pushes this route first, so the route lists expected after a save begin with it.
static const QString kBase = QStringLiteral("changepassword");

class TestInventoryFlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pagesAppendAtTheEndWithASpinnerCell();
    void emptyInventoryAndEmptySearchSaySo();
    void firstPageFailureOffersAnotherTry();
    void searchAsTypedAndClearing();
    void deleteRemovesTheCardAndTheProduct();
    void editorSplitsGstAndSavesAndTheListRefreshes();
    void editorRefusesAnEmptyRate();
    void editingWithGstSwitchOffKeepsStoredFigures();
    void pictureUploadedWithTheProduct();
    void unreadablePictureLeavesTheLoader();
    void pickerReturnsSelectionInOrder();
    void pickerContinueWithNothingSelected();
    void pickerKeepsSelectionAcrossRefresh();

private:
    // Posts a product with a name, a selling price and quantity 5, plus any extra form fields, and
    // returns the _id the server gives it.
    std::string addProduct(const std::string& name, const std::string& price = "10",
                           const httplib::MultipartFormDataItems& extra = {});
    // Pushes a named route and returns the top page cast to T. The result is null if the page is
    // of another type.
    template <typename T>
    T* open(const QString& route, std::any argument = {});
    Json serverProducts();
    static QStringList names(ProductListModel* model);

    std::unique_ptr<AppFixture> fx_;
    std::unique_ptr<Navigator> nav_;
    // Kept here so a test can set the path it returns next and read back which sources it was
    // asked for.
    std::shared_ptr<RecordingImagePicker> picker_;
};

void TestInventoryFlow::init()
{
    fx_ = std::make_unique<AppFixture>();
    fx_->signInDirectly();
    picker_ = std::make_shared<RecordingImagePicker>();
    // The factory returns this same shared picker each time it is resolved, so pages and test see
    // one object.
    locator().registerLazySingleton<ImagePicker>([p = picker_] { return p; });
    nav_ = std::make_unique<Navigator>(&buildRoute);
    nav_->resize(1280, 800);
    nav_->show();
    nav_->pushNamed(kBase); // an inert screen under the ones tested
}

void TestInventoryFlow::cleanup()
{
    // Pages that talk to the fixture are destroyed before it. The locator is cleared last so the
    // next init registers from scratch.
    nav_.reset();
    fx_.reset();
    locator().reset();
}

std::string TestInventoryFlow::addProduct(const std::string& name, const std::string& price,
                                          const httplib::MultipartFormDataItems& extra)
{
    // The extra items are appended after the three fields every seeded product gets.
    httplib::MultipartFormDataItems form = {{"name", name, "", ""}, {"sellingPrice", price, "", ""}, {"quantity", "5", "", ""}};
    form.insert(form.end(), extra.begin(), extra.end());
    return fx_->server.postForm(&fx_->shop, "/api/v1/inventory/new", form).body["inventory"]["_id"].get<std::string>();
}

template <typename T>
T* TestInventoryFlow::open(const QString& route, std::any argument)
{
    nav_->pushNamed(route, std::move(argument));
    return qobject_cast<T*>(nav_->topPage());
}

Json TestInventoryFlow::serverProducts()
{
    // Reads up to 100 products from page 1, which is enough for every test here, and returns the
    // inventories array.
    return fx_->server.get(&fx_->shop, "/api/v1/inventory/me?page=1&limit=100").body["inventories"];
}

QStringList TestInventoryFlow::names(ProductListModel* model)
{
    QStringList out;
    for (const ProductPtr& p : model->products())
        out << p->name.value_or(QString());
    return out;
}

void TestInventoryFlow::pagesAppendAtTheEndWithASpinnerCell()
{
    // 25 products are more than the first page of 20. The list shows the newest first, so "Item
    // 25" leads.
    for (int i = 1; i <= 25; ++i)
        addProduct("Item " + std::to_string(i));
    auto* list = open<SearchProductListScreen>(QStringLiteral("/search-product-list-screen"));
    ProductBrowser* b = list->browser();
    QVERIFY(QTest::qWaitFor([&] { return b->model()->products().size() == 20; }, 10000));
    QCOMPARE(b->model()->products().front()->name.value_or(QString()), QStringLiteral("Item 25"));

    // Scrolling to the bottom asks for page 2 at once. The counter becomes 2 and a spinner row
    // becomes row 21, which is then replaced by the five remaining products.
    b->grid()->verticalScrollBar()->setValue(b->grid()->verticalScrollBar()->maximum());
    QCOMPARE(b->pageCounter(), 2);
    QVERIFY(b->model()->loadingCell());
    QCOMPARE(b->model()->rowCount(), 21); // the spinner cell after the last card
    QVERIFY(QTest::qWaitFor([&] { return !b->isLoading(); }, 10000));
    QCOMPARE(b->model()->rowCount(), 25);
    // Past the last page every arrival at the end asks for the next page again.
    b->loadNextPage();
    QVERIFY(QTest::qWaitFor([&] { return !b->isLoading(); }, 10000));
    b->loadNextPage();
    QVERIFY(QTest::qWaitFor([&] { return !b->isLoading(); }, 10000));
    // The two requests past the end each raise the counter, reaching 4, but add no rows.
    QCOMPARE(b->pageCounter(), 4);
    QCOMPARE(b->model()->rowCount(), 25);
}

void TestInventoryFlow::emptyInventoryAndEmptySearchSaySo()
{
    auto* list = open<SearchProductListScreen>(QStringLiteral("/search-product-list-screen"));
    ProductBrowser* b = list->browser();
    QVERIFY(QTest::qWaitFor([&] { return b->emptyText() == QLatin1String("No products yet"); }, 10000));
    addProduct("Sugar");
    // An empty inventory and a search with no match show different empty texts.
    QTest::keyClicks(b->searchField()->lineEdit(), QStringLiteral("zzz"));
    QVERIFY(QTest::qWaitFor([&] { return b->emptyText() == QLatin1String("No products found"); }, 10000));
    // The add button of the empty state opens the editor.
    b->searchField()->lineEdit()->clear();
    // clear() is a programmatic change and does not emit textEdited, so the signal is emitted by
    // hand to make the browser reload the unfiltered list.
    Q_EMIT b->searchField()->lineEdit()->textEdited(QString());
    QVERIFY(QTest::qWaitFor([&] { return b->model()->products().size() == 1; }, 10000));
}

void TestInventoryFlow::firstPageFailureOffersAnotherTry()
{
    addProduct("Sugar");
    // The shared service is pointed at a closed port and signed in again, so the first page
    // request fails and the browser shows the load-failure text.
    ApiV1Service::Options down;
    down.origin = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    down.cookieDirectory = fx_->cookies.path();
    ApiV1Service::configureShared(down);
    fx_->signInDirectly();
    auto* list = open<SearchProductListScreen>(QStringLiteral("/search-product-list-screen"));
    ProductBrowser* b = list->browser();
    QVERIFY(QTest::qWaitFor([&] { return b->emptyText() == QLatin1String("The products could not be loaded"); }, 10000));
    // The server is back: "Try again" loads the first page.
    ApiV1Service::Options up = down;
    up.origin = QString::fromStdString(fx_->server.origin());
    ApiV1Service::configureShared(up);
    fx_->signInDirectly();
    // In the failure state the empty-state button reads "Try again". Clicking it loads page one
    // and clears the empty text.
    auto* again = b->findChild<QPushButton*>(QStringLiteral("emptyAddButton"));
    QCOMPARE(again->text(), QStringLiteral("Try again"));
    again->click();
    QVERIFY(QTest::qWaitFor([&] { return b->model()->products().size() == 1; }, 10000));
    QVERIFY(b->emptyText().isEmpty());
}

void TestInventoryFlow::searchAsTypedAndClearing()
{
    // The 20 fillers are older, so the newest-first search results list Masala Tea before Green
    // Tea.
    for (int i = 1; i <= 20; ++i)
        addProduct("Filler " + std::to_string(i));
    addProduct("Green Tea");
    addProduct("Masala Tea");
    auto* list = open<SearchProductListScreen>(QStringLiteral("/search-product-list-screen"));
    ProductBrowser* b = list->browser();
    QVERIFY(QTest::qWaitFor([&] { return b->model()->products().size() == 20; }, 10000));
    QTest::keyClicks(b->searchField()->lineEdit(), QStringLiteral("tea"));
    QVERIFY(QTest::qWaitFor([&] { return names(b->model()) == QStringList{"Masala Tea", "Green Tea"}; }, 10000));
    // Clearing the search brings the paged inventory back.
    b->searchField()->lineEdit()->selectAll();
    // Deleting all the text returns to the full inventory with the page counter back at 1.
    QTest::keyClick(b->searchField()->lineEdit(), Qt::Key_Backspace);
    QVERIFY(QTest::qWaitFor([&] { return b->model()->products().size() == 20; }, 10000));
    QCOMPARE(b->model()->products().front()->name.value_or(QString()), QStringLiteral("Masala Tea"));
    QCOMPARE(b->pageCounter(), 1);
}

void TestInventoryFlow::deleteRemovesTheCardAndTheProduct()
{
    for (const char* n : {"A", "B", "C", "D", "E", "F"})
        addProduct(n);
    auto* list = open<SearchProductListScreen>(QStringLiteral("/search-product-list-screen"));
    ProductBrowser* b = list->browser();
    QVERIFY(QTest::qWaitFor([&] { return b->model()->products().size() == 6; }, 10000));
    // In newest-first order, row 2 is D. The card leaves the model at once, before the server's
    // list is polled to confirm the deletion.
    b->deleteAt(2);
    QCOMPARE(names(b->model()), (QStringList{"F", "E", "C", "B", "A"}));
    QVERIFY(QTest::qWaitFor([&] { return serverProducts().size() == 5; }, 10000));
    QVERIFY(serverProducts().dump().find("\"D\"") == std::string::npos);
}

void TestInventoryFlow::editorSplitsGstAndSavesAndTheListRefreshes()
{
    addProduct("Old");
    auto* list = open<SearchProductListScreen>(QStringLiteral("/search-product-list-screen"));
    QVERIFY(QTest::qWaitFor([&] { return list->browser()->model()->products().size() == 1; }, 10000));
    QTest::mouseClick(list->addButton(), Qt::LeftButton);
    auto* editor = qobject_cast<CreateProduct*>(nav_->topPage());
    QVERIFY(editor);
    QVERIFY(editor->gstHidden()); // the switch's first report hides the section
    QVERIFY(!editor->gstSection()->isVisible());
    // Clicking the switch turns GST on and shows the section.
    editor->gstSwitch()->click();
    QVERIFY(!editor->gstHidden());
    QTest::keyClicks(editor->field(QStringLiteral("name"))->lineEdit(), QStringLiteral("Green Tea"));
    QTest::keyClicks(editor->field(QStringLiteral("sellingPrice"))->lineEdit(), QStringLiteral("118"));
    QTest::keyClicks(editor->field(QStringLiteral("purchasePrice"))->lineEdit(), QStringLiteral("59"));
    QTest::keyClicks(editor->field(QStringLiteral("quantity"))->lineEdit(), QStringLiteral("12"));
    // Typing the rate triggers the split. 118 gives a base of 100.00 with SGST 9.00, and 59 gives
    // a base of 50.00 with IGST 9.00.
    QTest::keyClicks(editor->field(QStringLiteral("GSTRate"))->lineEdit(), QStringLiteral("18"));
    QCOMPARE(editor->field(QStringLiteral("baseSellingPrice"))->text(), QStringLiteral("100.00"));
    QCOMPARE(editor->field(QStringLiteral("basePurchasePrice"))->text(), QStringLiteral("50.00"));
    QCOMPARE(editor->formInput().saleSGST.value_or(QString()), QStringLiteral("9.00"));
    QCOMPARE(editor->formInput().purchaseIGST.value_or(QString()), QStringLiteral("9.00"));
    // Editing a price afterwards does not recompute.
    QTest::keyClick(editor->field(QStringLiteral("sellingPrice"))->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(editor->formInput().baseSellingPrice.value_or(QString()), QStringLiteral("100.00"));
    // The retyped 8 puts the selling price back to 118 before saving.
    QTest::keyClicks(editor->field(QStringLiteral("sellingPrice"))->lineEdit(), QStringLiteral("8"));

    QStringList routes;
    // Records the top route name after each route change, so the test can check that the loader
    // route appeared during the save.
    connect(nav_.get(), &Navigator::routesChanged, this, [&] { routes << nav_->routeNames().back(); });
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // After the save both the loader and the editor are gone, leaving the list screen on top.
    QVERIFY(AppFixture::routesAre(nav_.get(), {kBase, QStringLiteral("/search-product-list-screen")}));
    // The loader closed first, then the editor.
    QVERIFY(routes.contains(QStringLiteral("loader")));
    QCOMPARE(routes.back(), QStringLiteral("/search-product-list-screen"));
    QVERIFY(QTest::qWaitFor([&] { return list->browser()->model()->products().size() == 2; }, 10000));
    QCOMPARE(list->browser()->model()->products().front()->name.value_or(QString()), QStringLiteral("Green Tea"));
    // The new product is first on the server. Its GST figures are stored as the editor's text,
    // while the purchase price and quantity come back as integers.
    const Product saved = Product::fromMap(serverProducts()[0]);
    QCOMPARE(saved.GSTRate, QStringLiteral("18"));
    QCOMPARE(saved.saleIGST, QStringLiteral("18.00"));
    QCOMPARE(saved.basePurchasePrice, QStringLiteral("50.00"));
    QCOMPARE(saved.purchasePrice, qint64(59));
    QCOMPARE(saved.quantity.value_or(0), qint64(12));
}

void TestInventoryFlow::editorRefusesAnEmptyRate()
{
    auto* editor = open<CreateProduct>(QStringLiteral("/create-product"));
    editor->gstSwitch()->click();
    QTest::keyClicks(editor->field(QStringLiteral("name"))->lineEdit(), QStringLiteral("Soap"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // Saving with the switch on and an empty rate sets the field error. The short wait gives any
    // navigation or request time to happen before the test checks that none did.
    QCOMPARE(editor->field(QStringLiteral("GSTRate"))->errorText(), QStringLiteral("Enter Rate"));
    QTest::qWait(100);
    QCOMPARE(nav_->topPage(), editor);
    QCOMPARE(serverProducts().size(), std::size_t(0));
    // Switching off clears the rate and the sale figures but keeps the purchase side.
    QTest::keyClicks(editor->field(QStringLiteral("sellingPrice"))->lineEdit(), QStringLiteral("118"));
    QTest::keyClicks(editor->field(QStringLiteral("purchasePrice"))->lineEdit(), QStringLiteral("59"));
    QTest::keyClicks(editor->field(QStringLiteral("GSTRate"))->lineEdit(), QStringLiteral("18"));
    editor->gstSwitch()->click();
    QVERIFY(!editor->formInput().GSTRate);
    QVERIFY(!editor->formInput().baseSellingPrice);
    QCOMPARE(editor->formInput().basePurchasePrice.value_or(QString()), QStringLiteral("50.00"));
    QVERIFY(!editor->formInput().condition);
}

void TestInventoryFlow::editingWithGstSwitchOffKeepsStoredFigures()
{
    // The stored product has condition true and GST figures. The editor loads it by id with the
    // switch off, yet saving keeps the stored GSTRate and saleIGST.
    const std::string id = addProduct("Coffee", "236",
                                      {{"condition", "true", "", ""}, {"GSTRate", "18", "", ""}, {"saleIGST", "36.00", "", ""}});
    auto* editor = open<CreateProduct>(QStringLiteral("/create-product"), QString::fromStdString(id));
    QVERIFY(QTest::qWaitFor([&] { return editor->field(QStringLiteral("name"))->text() == QLatin1String("Coffee"); }, 10000));
    QCOMPARE(editor->formInput().id.value_or(QString()).toStdString(), id);
    QVERIFY(editor->gstHidden());
    editor->field(QStringLiteral("name"))->lineEdit()->selectAll();
    QTest::keyClicks(editor->field(QStringLiteral("name"))->lineEdit(), QStringLiteral("Filter Coffee"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // The editor was opened directly, so saving pops back to the base route only. The edit
    // replaces the record and does not add one.
    QVERIFY(AppFixture::routesAre(nav_.get(), {kBase}));
    const Product saved = Product::fromMap(serverProducts()[0]);
    QCOMPARE(saved.name.value_or(QString()), QStringLiteral("Filter Coffee"));
    QCOMPARE(saved.GSTRate, QStringLiteral("18"));
    QCOMPARE(saved.saleIGST, QStringLiteral("36.00"));
    QCOMPARE(serverProducts().size(), std::size_t(1));
}

void TestInventoryFlow::pictureUploadedWithTheProduct()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tea.png"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // tinyPng supplies the bytes of a small PNG file for the picker to return.
    f.write(QByteArray::fromStdString(tinyPng()));
    f.close();
    picker_->next = path;
    auto* editor = open<CreateProduct>(QStringLiteral("/create-product"));
    // The picture sheet is a route of its own. Its album button asks the picker for a gallery
    // image.
    editor->openPictureSheet();
    QCOMPARE(nav_->routeNames().back(), QStringLiteral("pictureSheet"));
    nav_->topWidget()->findChild<QPushButton*>(QStringLiteral("albumChoice"))->click();
    QVERIFY(QTest::qWaitFor([&] { return editor->formInput().imageFile.has_value(); }, 5000));
    QCOMPARE(picker_->asked, QList<ImageSource>{ImageSource::gallery});
    QVERIFY(!editor->picture()->showsPlaceholder());
    QTest::keyClicks(editor->field(QStringLiteral("name"))->lineEdit(), QStringLiteral("Tea"));
    QTest::keyClicks(editor->field(QStringLiteral("sellingPrice"))->lineEdit(), QStringLiteral("50"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    QVERIFY(AppFixture::routesAre(nav_.get(), {kBase}));
    const Product saved = Product::fromMap(serverProducts()[0]);
    QVERIFY(saved.image);
    // The list loads the picture through the shared cache.
    QVERIFY(ImageCache::instance().get(QUrl(*saved.image)).isNull());
    QVERIFY(QTest::qWaitFor([&] { return !ImageCache::instance().get(QUrl(*saved.image)).isNull(); }, 10000));
}

void TestInventoryFlow::unreadablePictureLeavesTheLoader()
{
    QStringList* notices = AppFixture::recordNotices(nav_.get());
    // The picker returns a path to no file. The form still records an image file, and the failure
    // only shows when saving.
    picker_->next = QStringLiteral("/nonexistent/picture.png");
    auto* editor = open<CreateProduct>(QStringLiteral("/create-product"));
    editor->openPictureSheet();
    nav_->topWidget()->findChild<QPushButton*>(QStringLiteral("albumChoice"))->click();
    QVERIFY(QTest::qWaitFor([&] { return editor->formInput().imageFile.has_value(); }, 5000));
    QTest::keyClicks(editor->field(QStringLiteral("name"))->lineEdit(), QStringLiteral("Tea"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // The failed read shows a notice naming the file, leaves the cubit in ProductsError and
    // removes the loader. Nothing reaches the server.
    QVERIFY(QTest::qWaitFor([&] { return !notices->isEmpty(); }, 5000));
    QVERIFY(notices->front().contains(QStringLiteral("picture.png")));
    QVERIFY(editor->cubit().is<ProductsError>());
    QCOMPARE(nav_->routeNames().back(), QStringLiteral("/create-product")); // no loader left up
    QCOMPARE(serverProducts().size(), std::size_t(0));
}

void TestInventoryFlow::pickerReturnsSelectionInOrder()
{
    for (const char* n : {"A", "B", "C"})
        addProduct(n);
    // pushNamed returns a pending result that the picker completes on Continue. test::await blocks
    // until it is ready.
    auto result = nav_->pushNamed(QStringLiteral("/select-product-screen"), std::any(ProductListPageArgs{}));
    auto* picker = qobject_cast<SelectProductScreen*>(nav_->topPage());
    QVERIFY(QTest::qWaitFor([&] { return picker->browser()->model()->products().size() == 3; }, 10000));
    ProductListModel* m = picker->browser()->model();
    // Newest first: row 0 is C, row 1 is B and row 2 is A.
    const ProductPtr c = m->at(0), b = m->at(1), a = m->at(2);
    picker->toggle(2); // A
    picker->toggle(1); // B
    picker->toggle(2); // A off
    picker->toggle(2); // A again
    // Toggling A off and on again moves it after B in selection order, so the result comes back as
    // B then A.
    QVERIFY(m->isSelected(1) && m->isSelected(2) && !m->isSelected(0));
    QTest::mouseClick(picker->continueButton(), Qt::LeftButton);
    const auto picked = std::any_cast<std::vector<ProductPtr>>(test::await(std::move(result)));
    QCOMPARE(picked.size(), std::size_t(2));
    QCOMPARE(picked[0], b); // the very records on screen, in the order picked
    QCOMPARE(picked[1], a);
}

void TestInventoryFlow::pickerContinueWithNothingSelected()
{
    addProduct("A");
    QStringList* notices = AppFixture::recordNotices(nav_.get());
    auto* picker = open<SelectProductScreen>(QStringLiteral("/select-product-screen"));
    QTest::mouseClick(picker->continueButton(), Qt::LeftButton);
    // Continue with an empty selection shows a single notice and keeps the picker on top.
    QCOMPARE(*notices, QStringList{QStringLiteral("Please select products before continuing")});
    QCOMPARE(nav_->topPage(), picker);
}

void TestInventoryFlow::pickerKeepsSelectionAcrossRefresh()
{
    const std::string id = addProduct("Rice", "60");
    addProduct("Dal", "90");
    auto* picker = open<SelectProductScreen>(QStringLiteral("/select-product-screen"));
    ProductListModel* m = picker->browser()->model();
    QVERIFY(QTest::qWaitFor([&] { return m->products().size() == 2; }, 10000));
    // Rice is row 1 because Dal was added after it.
    const ProductPtr rice = m->at(1);
    picker->toggle(1);
    // Edit the rice in the editor; on closing, the picker refreshes what it shows.
    picker->browser()->openEditor(QString::fromStdString(id));
    auto* editor = qobject_cast<CreateProduct*>(nav_->topPage());
    QVERIFY(QTest::qWaitFor([&] { return editor->field(QStringLiteral("name"))->text() == QLatin1String("Rice"); }, 10000));
    editor->field(QStringLiteral("sellingPrice"))->lineEdit()->selectAll();
    QTest::keyClicks(editor->field(QStringLiteral("sellingPrice"))->lineEdit(), QStringLiteral("65"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // When the editor closes, the picker refreshes by updating the shared record in place. The
    // pointer taken before the edit sees the new price, keeps its row and stays selected.
    QVERIFY(QTest::qWaitFor([&] { return rice->sellingPrice == 65.0; }, 10000));
    QCOMPARE(m->at(1), rice); // the same record, updated
    QVERIFY(m->isSelected(1));
    QCOMPARE(picker->selection(), std::vector<ProductPtr>{rice});
}

QTEST_MAIN(TestInventoryFlow)
#include "test_inventory_flow.moc"
