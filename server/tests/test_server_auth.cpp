/*
 * Checks sign-in and session handling through real HTTP calls. It covers login replies and
 * refusals, the token requirement on each listed endpoint, and token rotation. It also covers
 * password-change rules and their effect on other sessions, direct user creation, survival across
 * a restart, and the public pages. One fixture and one shop are made once in initTestCase and
 * shared by every test, so state carries from test to test. Tests that change or spend a session
 * therefore create their own account under a distinct e-mail.
 */
#include "models/user.h"
#include "server_fixture.h"

#include <QTest>

using namespace kavrel;
using namespace kavrel::test;

class TestServerAuth : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loginAnswersTokenCookieAndUser();
    void loginRefused_data();
    void loginRefused();
    void everyEndpointNeedsAToken_data();
    void everyEndpointNeedsAToken();
    void getTokenRotatesTheSession();
    void passwordUpdateRules_data();
    void passwordUpdateRules();
    void passwordChangeSignsOutOtherDevices();
    void addUserRefusesDuplicatesAndWeakPasswords();
    void restartKeepsEverything();
    void pagesAreServed();

private:
    // Shared by every test; created once, never per test.
    std::unique_ptr<ServerFixture> fx_;
    ServerFixture::Shop shop_;
};

void TestServerAuth::initTestCase()
{
    fx_ = std::make_unique<ServerFixture>();
    // Later tests run on this same server, so each createShop address must differ from this one
    // and from each other, or addUser refuses it.
    shop_ = fx_->createShop("owner@shop.in");
}

void TestServerAuth::loginAnswersTokenCookieAndUser()
{
    // The address is given in another case than the one stored, and sign-in must still succeed.
    const auto a = fx_->login("OWNER@shop.in", "password123");
    QCOMPARE(a.status, 200);
    const std::string token = a.body["token"].get<std::string>();
    // 64 hex characters: 32 random bytes at two hex digits each.
    QCOMPARE(token.size(), std::size_t(64));
    // rfind at position 0 is a starts-with test: the cookie must begin with exactly
    // "token=<token>;", with attributes after it.
    QVERIFY(a.setCookie.rfind("token=" + token + ";", 0) == 0);
    QVERIFY(a.setCookie.find("HttpOnly") != std::string::npos);
    const User user = User::fromMap(a.body["user"]);
    QCOMPARE(user.email.value_or(QString()), QStringLiteral("owner@shop.in"));
    QCOMPARE(user.businessName.value_or(QString()), QStringLiteral("Shop owner"));
    QCOMPARE(user.phoneNumber.value_or(0), qint64(9876543210));
    // The raw reply must carry neither a password field nor anything resembling an argon2 hash.
    QVERIFY(a.raw.find("password") == std::string::npos);
    QVERIFY(a.raw.find("argon2") == std::string::npos);
    // The token reaches /me as a cookie.
    ServerFixture::Shop again = shop_;
    // Only the token changes, so /me answering 200 shows the token from this login is a working
    // session.
    again.token = token;
    const auto me = fx_->get(&again, "/api/v1/me");
    QCOMPARE(me.status, 200);
    QCOMPARE(User::fromMap(me.body["user"]).email.value_or(QString()), QStringLiteral("owner@shop.in"));
}

void TestServerAuth::loginRefused_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << R"({"email":"owner@shop.in","password":"nope"})" << 401
                                    << "Invalid email or password";
    QTest::newRow("unknown e-mail") << R"({"email":"who@shop.in","password":"password123"})" << 401
                                    << "Invalid email or password";
    // Empty texts get the same 401 and message as a wrong password or unknown address, so the
    // reply never says which part was wrong.
    QTest::newRow("empty texts") << R"({"email":"","password":""})" << 401 << "Invalid email or password";
    // A body that is not JSON, and a field of the wrong type, are 400s rather than 401s.
    QTest::newRow("not JSON") << "email=owner" << 400 << "The body must be a JSON object";
    QTest::newRow("e-mail not a text") << R"({"email":5,"password":"x"})" << 400 << "email must be a text";
}

void TestServerAuth::loginRefused()
{
    QFETCH(QString, body);
    QFETCH(int, status);
    QFETCH(QString, message);
    // sendRaw lets the body be arbitrary text, including text that is not JSON.
    const auto a = fx_->sendRaw(nullptr, "POST", "/api/v1/login", body.toStdString(), "application/json");
    QCOMPARE(a.status, status);
    QCOMPARE(QString::fromStdString(a.body["message"].get<std::string>()), message);
    // No refusal may set a cookie.
    QVERIFY(a.setCookie.empty());
}

void TestServerAuth::everyEndpointNeedsAToken_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    // The ids such as "abc" name nothing. A 401 rather than 404 shows the token is checked before
    // any lookup.
    const char* rows[][2] = {
        {"GET", "/api/v1/me"},
        {"GET", "/api/v1/get-token"},
        {"PUT", "/api/v1/password/update"},
        {"GET", "/api/v1/inventory/me?page=1&limit=20"},
        {"GET", "/api/v1/inventory/abc"},
        {"POST", "/api/v1/inventory/new"},
        {"DELETE", "/api/v1/del/inventory/abc"},
        {"POST", "/api/v1/salesOrder/new"},
        {"POST", "/api/v1/purchaseOrder/new"},
        {"GET", "/api/v1/sales/credit-history/abc"},
        {"PUT", "/api/v1/upd/salesOrder/abc"},
        {"DELETE", "/api/v1/purchaseOrder/abc"},
        {"GET", "/api/v1/party/search?searchQuery=a&limit=10&type=customer"},
        {"GET", "/api/v1/party/sale/credit"},
        {"POST", "/api/v1/party/new"},
        {"GET", "/api/v1/expense/all"},
        {"POST", "/api/v1/add/expense"},
        {"GET", "/api/v1/report?type=report"},
        {"GET", "/api/v1/myorders"},
        {"GET", "/api/v1/myorders/acceptall/abc"},
    };
    for (const auto& row : rows)
        QTest::newRow((QString::fromLatin1(row[0]) + QLatin1Char(' ') + QString::fromLatin1(row[1])).toLatin1()) << row[0] << row[1];
}

void TestServerAuth::everyEndpointNeedsAToken()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    ServerFixture::Shop forged = shop_;
    // 64 characters, the length of a real token, so only its value is wrong.
    forged.token = std::string(64, 'a');
    // Each route is tried twice: once with no cookie, once with the forged one.
    const ServerFixture::Shop* callers[] = {nullptr, &forged};
    for (const ServerFixture::Shop* who : callers) {
        ServerFixture::Answer a;
        if (method == QLatin1String("GET"))
            a = fx_->get(who, path.toStdString());
        else if (method == QLatin1String("DELETE"))
            a = fx_->del(who, path.toStdString());
        else
            a = fx_->sendRaw(who, method.toStdString(), path.toStdString(), "{}", "application/json");
        QCOMPARE(a.status, 401);
        QVERIFY(a.body["message"].is_string());
        // Refusals are JSON too, with a text message.
        QVERIFY(a.contentType.rfind("application/json", 0) == 0);
    }
}

void TestServerAuth::getTokenRotatesTheSession()
{
    // A separate account, so spending its token leaves shop_'s session intact for other tests.
    ServerFixture::Shop s = fx_->createShop("rotate@shop.in");
    const auto a = fx_->get(&s, "/api/v1/get-token");
    QCOMPARE(a.status, 200);
    const std::string fresh = a.body["token"].get<std::string>();
    QVERIFY(fresh != s.token);
    QVERIFY(a.setCookie.rfind("token=" + fresh, 0) == 0);
    QCOMPARE(fx_->get(&s, "/api/v1/me").status, 401); // the old token is spent
    s.token = fresh;
    QCOMPARE(fx_->get(&s, "/api/v1/me").status, 200);
}

void TestServerAuth::passwordUpdateRules_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("7 characters") << "password123" << "1234567" << "1234567" << 400
                                  << "Password should have minimum 8 character";
    // "123" and "456" are both too short and mismatched. The length message shows length is
    // checked before matching.
    QTest::newRow("length checked first") << "password123" << "123" << "456" << 400
                                          << "Password should have minimum 8 character";
    QTest::newRow("mismatch") << "password123" << "abcdefgh" << "abcdefgX" << 400 << "Password not matched";
    // The new pair here is valid, so only the current-password check can fail.
    QTest::newRow("wrong current password") << "wrong" << "abcdefgh" << "abcdefgh" << 400
                                            << "Current password is incorrect";
    QTest::newRow("accepted") << "password123" << "abcdefgh" << "abcdefgh" << 200 << "Password updated";
}

void TestServerAuth::passwordUpdateRules()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirm);
    QFETCH(int, status);
    QFETCH(QString, message);
    static int count = 0;
    const std::string email = "pw" + std::to_string(++count) + "@shop.in";
    ServerFixture::Shop s = fx_->createShop(email);
    const auto a = fx_->put(&s, "/api/v1/password/update",
                            {{"oldPassword", oldPassword.toStdString()},
                             {"newPassword", newPassword.toStdString()},
                             {"confirmPassword", confirm.toStdString()}});
    QCOMPARE(a.status, status);
    QCOMPARE(QString::fromStdString(a.body["message"].get<std::string>()), message);
    const bool changed = status == 200;
    // After an accepted change the new password signs in and the old one fails. After a refusal it
    // is the other way round; for example, "1234567" gives 401.
    QCOMPARE(fx_->login(email, newPassword.toStdString()).status, changed ? 200 : 401);
    QCOMPARE(fx_->login(email, "password123").status, changed ? 401 : 200);
}

void TestServerAuth::passwordChangeSignsOutOtherDevices()
{
    ServerFixture::Shop phone = fx_->createShop("devices@shop.in");
    ServerFixture::Shop desk = phone;
    // A second login gives the same account a second session, standing in for another device.
    desk.token = fx_->login("devices@shop.in", "password123").body["token"].get<std::string>();
    QCOMPARE(fx_->put(&phone, "/api/v1/password/update",
                      {{"oldPassword", "password123"}, {"newPassword", "newpass99"}, {"confirmPassword", "newpass99"}})
                 .status,
             200);
    // The session that made the change stays valid, while the other one is ended.
    QCOMPARE(fx_->get(&phone, "/api/v1/me").status, 200);
    QCOMPARE(fx_->get(&desk, "/api/v1/me").status, 401);
}

void TestServerAuth::addUserRefusesDuplicatesAndWeakPasswords()
{
    server::NewUser u;
    u.email = "owner@shop.in";
    u.password = "password123";
    // addUser is called on the server object directly, not over HTTP. Reusing shop_'s address must
    // throw ApiError.
    QVERIFY_THROWS_EXCEPTION(server::ApiError, fx_->server().addUser(u));
    u.email = "weak@shop.in";
    // A 5-character password is refused as well.
    u.password = "short";
    QVERIFY_THROWS_EXCEPTION(server::ApiError, fx_->server().addUser(u));
}

void TestServerAuth::restartKeepsEverything()
{
    ServerFixture::Shop s = fx_->createShop("restart@shop.in");
    QCOMPARE(fx_->post(&s, "/api/v1/party/new", {{"name", "Asha"}, {"type", "customer"}}).status, 201);
    // The token s got before the restart must still work afterwards, so sessions live in the data
    // directory and not only in memory.
    fx_->restart();
    QCOMPARE(fx_->get(&s, "/api/v1/me").status, 200);
    const auto list = fx_->get(&s, "/api/v1/party/sale/credit");
    // The one customer created before the restart is the only one listed.
    QCOMPARE(list.body["data"].size(), std::size_t(1));
    QCOMPARE(list.body["data"][0]["name"].get<std::string>(), std::string("Asha"));
    QCOMPARE(fx_->login("restart@shop.in", "password123").status, 200);
}

void TestServerAuth::pagesAreServed()
{
    for (const char* path : {"/privacy-policy", "/terms-and-condition"}) {
        const auto a = fx_->get(nullptr, path);
        QCOMPARE(a.status, 200);
        QVERIFY(a.contentType.rfind("text/html", 0) == 0);
    }
    // An unknown API path is 404 even without a token.
    QCOMPARE(fx_->get(nullptr, "/api/v1/no-such-thing").status, 404);
}

QTEST_GUILESS_MAIN(TestServerAuth)
#include "test_server_auth.moc"
