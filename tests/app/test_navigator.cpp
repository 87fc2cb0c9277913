/*
 * Exercises the Navigator page stack and the global notice and loader services using a route table
 * of labelled pages, then checks the real route table through buildRoute. Each test starts from a
 * fresh navigator with "/first" on its stack and a 100 ms notice duration. cleanup destroys the
 * navigator, so no pages or notices carry over between tests.
 */
#include "app/navigator.h"
#include "app/routes.h"
#include "app/snack_bar_host.h"
#include "await_task.h"
#include "models/user.h"
#include "pages/change_password.h"
#include "pages/placeholder.h"
#include "pages/splash.h"
#include "services/global.h"
#include "widgets/custom_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kavrel;

namespace {

// A route table of plain labelled pages, named after their route.
QWidget* labelPage(const QString& name, const std::any& arg)
{
    // The page's object name is its route, so a test can tell which page is on top. An int
    // argument is copied into the "argument" property, and any other argument type is ignored.
    auto* page = new QLabel(name);
    page->setObjectName(name);
    if (const int* n = std::any_cast<int>(&arg))
        page->setProperty("argument", *n);
    return page;
}

} // namespace

class TestNavigator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pushCompletesWithPoppedValue();
    void coveredPagesKeepTheirState();
    void replacementAndRemoveUntil();
    void replaceRouteInItsPlace();
    void popUntilFirstKeepsTheFirst();
    void loaderClosedByExactlyOnePop();
    void dismissibleOverlayClosesOnEscape();
    void twoNoticesShownOneAfterTheOther();
    void noticesDroppedWithoutNavigator();

    void routeTable_data();
    void routeTable();
    void changePasswordArgument();

private:
    std::unique_ptr<Navigator> nav_;
};

void TestNavigator::init()
{
    registerGlobalServices();
    // A short duration lets queued notices advance well within the 2000 ms qWaitFor limits below.
    SnackBarHost::setDefaultDuration(100);
    nav_ = std::make_unique<Navigator>(&labelPage);
    nav_->resize(800, 600);
    nav_->show();
    // Every test therefore begins at depth 1 with "/first".
    nav_->pushNamed(QStringLiteral("/first"));
}

void TestNavigator::cleanup()
{
    nav_.reset();
}

void TestNavigator::pushCompletesWithPoppedValue()
{
    // pushNamed returns a task that completes with whatever value the route is popped with.
    auto pushed = nav_->pushNamed(QStringLiteral("/second"), 7);
    QCOMPARE(nav_->topPage()->property("argument").toInt(), 7);
    nav_->pop(QStringLiteral("picked"));
    // test::await blocks until the task completes and yields its value.
    const std::any result = test::await(std::move(pushed));
    QCOMPARE(std::any_cast<QString>(result), QStringLiteral("picked"));
    QCOMPARE(nav_->routeNames(), QStringList{QStringLiteral("/first")});
    // The last route stays: there is nothing under it.
    nav_->pop();
    QCOMPARE(nav_->depth(), 1);
}

void TestNavigator::coveredPagesKeepTheirState()
{
    QWidget* first = nav_->topPage();
    first->setProperty("typed", QStringLiteral("kept"));
    nav_->pushNamed(QStringLiteral("/second"));
    // A covered page is hidden, not destroyed, so its properties survive until it is uncovered.
    QVERIFY(first->isHidden());
    nav_->pop();
    QCOMPARE(nav_->topPage(), first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->property("typed").toString(), QStringLiteral("kept"));
}

void TestNavigator::replacementAndRemoveUntil()
{
    auto second = nav_->pushNamed(QStringLiteral("/second"));
    // The third argument becomes the result of the replaced route's task; here "/second" completes
    // with 42.
    nav_->pushReplacementNamed(QStringLiteral("/third"), {}, 42);
    QCOMPARE(std::any_cast<int>(test::await(std::move(second))), 42);
    QCOMPARE(nav_->routeNames(), (QStringList{QStringLiteral("/first"), QStringLiteral("/third")}));
    nav_->pushNamed(QStringLiteral("/fourth"));
    // Routes are removed from the top until the predicate accepts a name, so "/third" and
    // "/fourth" go and "/first" stays.
    nav_->pushNamedAndRemoveUntil(QStringLiteral("/fifth"), [](const QString& n) { return n == QLatin1String("/first"); });
    QCOMPARE(nav_->routeNames(), (QStringList{QStringLiteral("/first"), QStringLiteral("/fifth")}));
    // An empty predicate accepts no route, so the whole stack is cleared, leaving only "/home".
    nav_->pushNamedAndRemoveUntil(QStringLiteral("/home"), {});
    QCOMPARE(nav_->routeNames(), QStringList{QStringLiteral("/home")});
}

void TestNavigator::replaceRouteInItsPlace()
{
    QWidget* first = nav_->topPage();
    nav_->pushNamed(QStringLiteral("/second"));
    // replaceRoute swaps one page in its slot and leaves the routes above it alone, so "/second"
    // stays on top.
    nav_->replaceRoute(first, QStringLiteral("/home"));
    QCOMPARE(nav_->routeNames(), (QStringList{QStringLiteral("/home"), QStringLiteral("/second")}));
    QCOMPARE(nav_->topPage()->objectName(), QStringLiteral("/second"));
}

void TestNavigator::popUntilFirstKeepsTheFirst()
{
    nav_->pushNamed(QStringLiteral("/a"));
    nav_->pushNamed(QStringLiteral("/b"));
    // An overlay sits on the stack like a route, and popUntilFirst removes it together with "/a"
    // and "/b".
    nav_->pushOverlay(new QLabel(QStringLiteral("dialog")), Navigator::OverlayPlacement::Center);
    nav_->popUntilFirst();
    QCOMPARE(nav_->routeNames(), QStringList{QStringLiteral("/first")});
}

void TestNavigator::loaderClosedByExactlyOnePop()
{
    nav_->pushNamed(QStringLiteral("/editor"));
    // The loader is pushed as a route named "loader" above the editor.
    GlobalServices::instance().showBottomSheetLoader();
    QCOMPARE(nav_->routeNames().back(), QStringLiteral("loader"));
    QVERIFY(nav_->topPage()->isVisible()); // the page stays drawn under the loader
    // Not dismissable: Escape and taps outside leave it.
    QTest::keyClick(nav_.get(), Qt::Key_Escape);
    // A click near the top-left corner of the top widget counts as a tap outside the loader.
    QTest::mouseClick(nav_->topWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(nav_->routeNames().back(), QStringLiteral("loader"));
    // A single pop closes the loader and nothing more, leaving the editor in place.
    nav_->pop();
    QCOMPARE(nav_->routeNames(), (QStringList{QStringLiteral("/first"), QStringLiteral("/editor")}));
}

void TestNavigator::dismissibleOverlayClosesOnEscape()
{
    // A bottom overlay is dismissable, so Escape pops it and completes its task.
    auto shown = nav_->pushOverlay(new QLabel(QStringLiteral("sheet")), Navigator::OverlayPlacement::Bottom);
    QTest::keyClick(nav_.get(), Qt::Key_Escape);
    test::await(std::move(shown));
    QCOMPARE(nav_->depth(), 1);
}

void TestNavigator::twoNoticesShownOneAfterTheOther()
{
    QStringList seen;
    // seen records each message when it is actually shown, in order.
    connect(nav_->snackBars(), &SnackBarHost::shown, this, [&seen](const QString& m) { seen << m; });
    GlobalServices::instance().errorSnackBar(QStringLiteral("first"));
    GlobalServices::instance().infoSnackBar(QStringLiteral("second"));
    // Notices are shown one at a time: the first appears at once and the second waits in the
    // queue.
    QCOMPARE(nav_->snackBars()->current(), QStringLiteral("first"));
    QCOMPARE(nav_->snackBars()->currentKind(), SnackKind::Error);
    QCOMPARE(nav_->snackBars()->queued(), 1);
    QVERIFY(QTest::qWaitFor([&] { return nav_->snackBars()->current() == QLatin1String("second"); }, 2000));
    QCOMPARE(nav_->snackBars()->currentKind(), SnackKind::Info);
    // The expected list below shows that a success notice with no message shows "Party created".
    GlobalServices::instance().successSnackBar();
    QVERIFY(QTest::qWaitFor([&] { return seen.size() == 3; }, 2000));
    QCOMPARE(seen, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("Party created")}));
}

void TestNavigator::noticesDroppedWithoutNavigator()
{
    // With the navigator gone, notice and loader requests must return quietly, and the navigator
    // key is null.
    nav_.reset();
    GlobalServices::instance().errorSnackBar(QStringLiteral("nobody sees this"));
    GlobalServices::instance().showBottomSheetLoader();
    QVERIFY(GlobalServices::instance().navigatorKey() == nullptr);
}

void TestNavigator::routeTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    // Unknown names, a different letter case and routes not offered all fall back to the splash
    // screen. The change-password route matches only without the leading slash.
    QTest::newRow("initial") << "/" << "kavrel::SplashScreen";
    QTest::newRow("unknown") << "/forgotPassword" << "kavrel::SplashScreen";
    QTest::newRow("case matters") << "/Home" << "kavrel::SplashScreen";
    QTest::newRow("pdf preview not offered") << "/pdf-preview" << "kavrel::SplashScreen";
    QTest::newRow("sign-in") << "/sign-in" << "kavrel::SignInPage";
    QTest::newRow("change password without slash") << "changepassword" << "kavrel::ChangePassword";
    QTest::newRow("slash change password is unknown") << "/changepassword" << "kavrel::SplashScreen";
    QTest::newRow("product editor without id") << "/create-product" << "kavrel::CreateProduct";
    QTest::newRow("picker ignores its argument") << "/select-product-screen" << "kavrel::SelectProductScreen";
    QTest::newRow("screen still to come") << "/party_list" << "kavrel::PlaceholderPage";
}

void TestNavigator::routeTable()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    // buildRoute returns a parentless page, so unique_ptr deletes it at the end of the row.
    std::unique_ptr<QWidget> page(buildRoute(name, {}));
    QCOMPARE(QString::fromLatin1(page->metaObject()->className()), className);
    // A placeholder keeps the route name it was built for.
    if (auto* placeholder = qobject_cast<PlaceholderPage*>(page.get()))
        QCOMPARE(placeholder->route(), name);
}

void TestNavigator::changePasswordArgument()
{
    // With the signed-in user the e-mail shows read-only; without, it is empty and editable.
    User user = User::fromMap(Json{{"email", "owner@shop.in"}, {"createdAt", "2024-01-01T00:00:00.000Z"},
                                   {"updatedAt", "2024-01-01T00:00:00.000Z"}});
    // The user is passed as a std::any holding a User, the type the change-password route looks
    // for.
    std::unique_ptr<QWidget> with(buildRoute(QStringLiteral("changepassword"), std::any(user)));
    auto* email = static_cast<ChangePassword*>(with.get())->emailField();
    QCOMPARE(email->text(), QStringLiteral("owner@shop.in"));
    QVERIFY(email->lineEdit()->isReadOnly());
    std::unique_ptr<QWidget> without(buildRoute(QStringLiteral("changepassword"), {}));
    auto* empty = static_cast<ChangePassword*>(without.get())->emailField();
    QVERIFY(empty->text().isEmpty());
    QVERIFY(!empty->lineEdit()->isReadOnly());
    QVERIFY(empty->lineEdit()->isEnabled());
    // A wrongly typed argument is treated as none.
    std::unique_ptr<QWidget> wrong(buildRoute(QStringLiteral("changepassword"), std::any(5)));
    QVERIFY(static_cast<ChangePassword*>(wrong.get())->emailField()->text().isEmpty());
}

QTEST_MAIN(TestNavigator)
#include "test_navigator.moc"
