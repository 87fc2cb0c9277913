/*
 * Drives the whole application through its widgets with Qt Test. Each test gets a fresh
 * AppFixture, which starts a MyApp. The test then types and clicks through the sign-in, dashboard,
 * menu and change-password screens. It checks the navigator's route stack, the notices recorded on
 * it and what the fixture server now accepts. The helpers build on each other: signIn fills the
 * form, signedInDashboard waits for /home and a rendered HomeCubit, and openChangePassword goes on
 * from that dashboard through the menu. A restart resets app_ and calls fx_->start() again on the
 * same fixture, so whatever the fixture holds carries over.
 */
#include "app_fixture.h"
#include "blocs/home/home_cubit.h"
#include "core/build_config.h"
#include "pages/change_password.h"
#include "pages/home.h"
#include "pages/sign_in.h"
#include "platform/url_launcher.h"
#include "services/locator.h"
#include "widgets/app_bar.h"
#include "widgets/custom_button.h"
#include "widgets/custom_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kavrel;
using namespace kavrel::test;

// Qt Test runs init before each private slot and cleanup after it, so every test starts from a
// newly started application.
class TestShellFlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void firstStartShowsSignIn();
    void signInLeavesOnlyTheDashboardAndSurvivesRestart();
    void refusedSignInShowsServerMessageThenErrorText();
    void forgotPasswordShowsTheSplash();
    void dashboardKeepsItsStateWhenComingBack();
    void logoutThenRestartShowsSignIn();
    void webPagesOpenInTheBrowser();
    void passwordRulesStopBeforeAnyRequest_data();
    void passwordRulesStopBeforeAnyRequest();
    void passwordChangeSucceeds();
    void passwordChangeRefusedKeepsTheScreen();

private:
    // The navigator of the running app; it is valid only between init and cleanup, or after a
    // restart has set app_ again.
    Navigator* nav() const { return app_->navigator(); }
    void signIn(const QString& email, const QString& password);
    HomePage* signedInDashboard();
    ChangePassword* openChangePassword();

    // Outlives app_; restarts reuse it, so its server and cookie store persist across them.
    std::unique_ptr<AppFixture> fx_;
    std::unique_ptr<MyApp> app_;
};

void TestShellFlow::init()
{
    // The fixture is built first because start() needs it to produce the running application.
    fx_ = std::make_unique<AppFixture>();
    app_ = fx_->start();
}

void TestShellFlow::cleanup()
{
    // The app is dropped before the fixture that started it. The locator is then reset, so a
    // registration made in one test, such as the recording URL launcher, does not reach the next.
    app_.reset();
    fx_.reset();
    locator().reset();
}

// Precondition: sign-in is the only route. If it is not, QVERIFY fails the test and returns from
// this helper only, so callers check the outcome on their own.
void TestShellFlow::signIn(const QString& email, const QString& password)
{
    QVERIFY(AppFixture::routesAre(nav(), {QStringLiteral("/sign-in")}));
    // The top page is cast without a check; the route check above is what makes it a SignInPage.
    auto* page = qobject_cast<SignInPage*>(nav()->topPage());
    QTest::keyClicks(page->emailField()->lineEdit(), email);
    QTest::keyClicks(page->passwordField()->lineEdit(), password);
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
}

// Uses the credentials the fixture server accepts (passwordChangeSucceeds logs in with them).
// Returns nullptr if /home never becomes the only route, or if the cubit does not reach HomeRender
// within 10 s. Callers QVERIFY the pointer.
HomePage* TestShellFlow::signedInDashboard()
{
    signIn(QStringLiteral("owner@shop.in"), QStringLiteral("password123"));
    if (!AppFixture::routesAre(nav(), {QStringLiteral("/home")}))
        return nullptr;
    auto* home = qobject_cast<HomePage*>(nav()->topPage());
    // Waiting for HomeRender means the profile data has arrived, so titles and menu labels are
    // filled before any test reads them.
    if (!QTest::qWaitFor([&] { return home->cubit().is<HomeRender>(); }, 10000))
        return nullptr;
    return home;
}

// Returns nullptr when the dashboard could not be reached, or when the page pushed by the menu is
// not a ChangePassword.
ChangePassword* TestShellFlow::openChangePassword()
{
    HomePage* home = signedInDashboard();
    if (!home)
        return nullptr;
    home->openMenu();
    home->menu()->findChild<QPushButton*>(QStringLiteral("menuChangePassword"))->click();
    return qobject_cast<ChangePassword*>(nav()->topPage());
}

void TestShellFlow::firstStartShowsSignIn()
{
    // routeNames is read at once, while routesAre is expected to match later. The stack therefore
    // starts as "/" alone and then becomes "/sign-in" alone.
    QCOMPARE(nav()->routeNames(), QStringList{QStringLiteral("/")});
    QVERIFY(AppFixture::routesAre(nav(), {QStringLiteral("/sign-in")}));
}

// A single-element expectation also proves the sign-in page was removed, not just covered.
void TestShellFlow::signInLeavesOnlyTheDashboardAndSurvivesRestart()
{
    HomePage* home = signedInDashboard();
    QVERIFY(home);
    // Both values come from the profile the fixture serves for this account.
    QCOMPARE(home->findChild<AppBar*>()->title(), QStringLiteral("Shop owner"));
    QCOMPARE(home->menu()->findChild<QLabel*>(QStringLiteral("menuEmail"))->text(), QStringLiteral("owner@shop.in"));

    // The application starts again over the same cookie store.
    app_.reset();
    app_ = fx_->start();
    QVERIFY(AppFixture::routesAre(nav(), {QStringLiteral("/home")}));
}

// A refused sign-in produces two notices in order: the server's message, then the full
// RequestError text for the 401 response.
void TestShellFlow::refusedSignInShowsServerMessageThenErrorText()
{
    QStringList* notices = AppFixture::recordNotices(nav());
    signIn(QStringLiteral("owner@shop.in"), QStringLiteral("wrong-password"));
    // Waits for exactly two, so a third notice would make this check time out.
    QVERIFY(QTest::qWaitFor([&] { return notices->size() == 2; }, 10000));
    QCOMPARE(notices->at(0), QStringLiteral("Invalid email or password"));
    QCOMPARE(notices->at(1),
             QStringLiteral("RequestError [bad response]: The request returned an invalid status code of 401."));
    // A fresh form: both fields empty, ready for another try.
    auto* page = qobject_cast<SignInPage*>(nav()->topPage());
    QVERIFY(page->emailField()->text().isEmpty());
    QVERIFY(page->passwordField()->text().isEmpty());
    QCOMPARE(nav()->routeNames(), QStringList{QStringLiteral("/sign-in")});
    // Empty fields still send the request.
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return notices->size() == 4; }, 10000));
    QCOMPARE(notices->at(2), QStringLiteral("Invalid email or password"));
}

// The link's signal is emitted directly with "#", rather than by clicking on the label text.
void TestShellFlow::forgotPasswordShowsTheSplash()
{
    QVERIFY(AppFixture::routesAre(nav(), {QStringLiteral("/sign-in")}));
    auto* link = nav()->topPage()->findChild<QLabel*>(QStringLiteral("forgotPassword"));
    Q_EMIT link->linkActivated(QStringLiteral("#"));
    QCOMPARE(nav()->routeNames(), (QStringList{QStringLiteral("/sign-in"), QStringLiteral("/forgotPassword")}));
    // After its delay the splash replaces itself; the sign-in screen underneath stays.
    QVERIFY(AppFixture::routesAre(nav(), {QStringLiteral("/sign-in"), QStringLiteral("/sign-in")}));
}

// Counts stateChanged signals after the dashboard has rendered. Any change after coming back from
// the product list would mean the profile was requested again.
void TestShellFlow::dashboardKeepsItsStateWhenComingBack()
{
    HomePage* home = signedInDashboard();
    QVERIFY(home);
    int renders = 0;
    // Connected with this as context, so the counter is only touched while the test object is
    // alive.
    connect(&home->cubit(), &StateHolderSignals::stateChanged, this, [&renders] { ++renders; });
    home->findChild<QPushButton*>(QStringLiteral("tileProducts"))->click();
    QCOMPARE(nav()->routeNames().back(), QStringLiteral("/search-product-list-screen"));
    nav()->pop();
    QCOMPARE(nav()->topPage(), home);
    // Gives a possible reload 100 ms to show up before the count is checked.
    QTest::qWait(100);
    QCOMPARE(renders, 0); // no new profile request
}

void TestShellFlow::logoutThenRestartShowsSignIn()
{
    HomePage* home = signedInDashboard();
    QVERIFY(home);
    home->openMenu();
    home->menu()->findChild<QPushButton*>(QStringLiteral("menuLogout"))->click();
    QVERIFY(AppFixture::routesAre(nav(), {QStringLiteral("/sign-in")}));
    // Logout must leave no cookie for the server root; without that, the restart below would land
    // on /home.
    QVERIFY(ApiV1Service::shared().getCookieJar()->loadForRequest(ApiV1Service::shared().serverRoot()).isEmpty());
    app_.reset();
    app_ = fx_->start();
    QVERIFY(AppFixture::routesAre(nav(), {QStringLiteral("/sign-in")}));
}

void TestShellFlow::webPagesOpenInTheBrowser()
{
    // Registered before sign-in, so the dashboard's lazy lookup of UrlLauncher finds this recorder
    // and no real browser opens.
    auto launcher = std::make_shared<RecordingUrlLauncher>();
    locator().registerLazySingleton<UrlLauncher>([launcher] { return launcher; });
    HomePage* home = signedInDashboard();
    QVERIFY(home);
    home->openMenu();
    home->menu()->findChild<QPushButton*>(QStringLiteral("menuPrivacy"))->click();
    // Choosing an entry closes the menu, so it is opened again before the second entry.
    QVERIFY(!home->menu()->isOpen());
    home->openMenu();
    home->menu()->findChild<QPushButton*>(QStringLiteral("menuTerms"))->click();
    // Both URLs are built from the configured web origin, and they are recorded in click order.
    const QString origin = QString::fromUtf8(build::webOrigin);
    QCOMPARE(launcher->launched, (QList<QUrl>{QUrl(origin + QStringLiteral("/privacy-policy")),
                                             QUrl(origin + QStringLiteral("/terms-and-condition"))}));
}

// The third row has fields that are both short and different, yet only the length notice appears,
// so length is checked before matching.
void TestShellFlow::passwordRulesStopBeforeAnyRequest_data()
{
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("notice");
    // "abcdefg" has 7 characters, one below the 8 the rule requires.
    QTest::newRow("7 characters") << "abcdefg" << "abcdefg" << "Password should have minimum 8 character";
    QTest::newRow("last character differs") << "abcdefgh" << "abcdefgX" << "Password not matched";
    QTest::newRow("length is checked first") << "abc" << "xyz" << "Password should have minimum 8 character";
}

void TestShellFlow::passwordRulesStopBeforeAnyRequest()
{
    QFETCH(QString, newPassword);
    QFETCH(QString, confirm);
    QFETCH(QString, notice);
    ChangePassword* screen = openChangePassword();
    QVERIFY(screen);
    QStringList* notices = AppFixture::recordNotices(nav());
    QTest::keyClicks(screen->currentField()->lineEdit(), QStringLiteral("password123"));
    QTest::keyClicks(screen->newField()->lineEdit(), newPassword);
    QTest::keyClicks(screen->confirmField()->lineEdit(), confirm);
    QTest::mouseClick(screen->changeButton(), Qt::LeftButton);
    // One notice is enough; the exact list must hold only that one message.
    QVERIFY(QTest::qWaitFor([&] { return !notices->isEmpty(); }, 5000));
    QCOMPARE(*notices, QStringList{notice});
    QCOMPARE(nav()->topPage(), screen);
    // The old password still logs in, which shows that no update request reached the server.
    QCOMPARE(fx_->server.login("owner@shop.in", "password123").status, 200);
}

void TestShellFlow::passwordChangeSucceeds()
{
    ChangePassword* screen = openChangePassword();
    QVERIFY(screen);
    QStringList* notices = AppFixture::recordNotices(nav());
    QTest::keyClicks(screen->currentField()->lineEdit(), QStringLiteral("password123"));
    QTest::keyClicks(screen->newField()->lineEdit(), QStringLiteral("newsecret9"));
    QTest::keyClicks(screen->confirmField()->lineEdit(), QStringLiteral("newsecret9"));
    QTest::mouseClick(screen->changeButton(), Qt::LeftButton);
    // On success the change-password screen is popped, leaving /home as the only route.
    QVERIFY(AppFixture::routesAre(nav(), {QStringLiteral("/home")}));
    QVERIFY(QTest::qWaitFor([&] { return !notices->isEmpty(); }, 5000));
    QCOMPARE(notices->front(), QStringLiteral("Password Changed sucessfully"));
    // The fixture server now accepts the new password.
    QCOMPARE(fx_->server.login("owner@shop.in", "newsecret9").status, 200);
    // Coming back closes the menu.
    QVERIFY(QTest::qWaitFor([&] { return !qobject_cast<HomePage*>(nav()->topPage())->menu()->isOpen(); }, 2000));
}

// A refusal from the server keeps the screen on top and keeps the typed fields, so the user can
// correct only the current password.
void TestShellFlow::passwordChangeRefusedKeepsTheScreen()
{
    ChangePassword* screen = openChangePassword();
    QVERIFY(screen);
    QStringList* notices = AppFixture::recordNotices(nav());
    QTest::keyClicks(screen->currentField()->lineEdit(), QStringLiteral("not-my-password"));
    QTest::keyClicks(screen->newField()->lineEdit(), QStringLiteral("newsecret9"));
    QTest::keyClicks(screen->confirmField()->lineEdit(), QStringLiteral("newsecret9"));
    QTest::mouseClick(screen->changeButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !notices->isEmpty(); }, 5000));
    QCOMPARE(notices->front(), QStringLiteral("Current password is incorrect"));
    // Gives any pop after the notice 100 ms to happen before the top page is checked.
    QTest::qWait(100);
    QCOMPARE(nav()->topPage(), screen);
    QCOMPARE(screen->newField()->text(), QStringLiteral("newsecret9"));
}

// QTEST_MAIN creates the application object that the widget tests need.
QTEST_MAIN(TestShellFlow)
#include "test_shell_flow.moc"
