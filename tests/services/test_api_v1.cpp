/*
 * Exercises ApiV1Service against a local FixtureServer. The tests cover URL joining, duration and
 * error-text formatting, and interceptor setup. They also cover how responses and failures map to
 * values, RequestError kinds and user notices, as well as timeouts and cookie persistence. The
 * rest check multipart and query encoding and the PUT and DELETE methods. Before each test, init
 * creates a fresh server, a temporary cookie directory and a RecordingNoticeHost attached to
 * collect the notices the service shows. Each service is built by options() over that directory,
 * so a second service over the same directory behaves like a restarted application. await() runs a
 * request task and hands back its ApiResponse or rethrows its RequestError.
 */
#include "await_task.h"
#include "fixture_server.h"
#include "recording_notice_host.h"
#include "services/api_v1.h"
#include "services/custom_interceptor.h"

#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

using namespace kavrel;
using namespace kavrel::test;
using namespace std::chrono_literals;

class TestApiV1 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void requestUrl_data();
    void requestUrl();
    void durationText_data();
    void durationText();
    void errorTextForm_data();
    void errorTextForm();

    void initCookiesManagerTwiceKeepsTwoInterceptors();
    void successDecodesJsonAndText();
    void badStatusNotices_data();
    void badStatusNotices();
    void unauthorizedCarriesStatusAndBody();
    void unreachableServer();
    void connectTimeout();
    void receiveTimeout();
    void sessionCookieSurvivesRestart();
    void cookiesSavedFromErrorResponses();
    void formDataWinsOverData();
    void multipartCarriesFile();
    void unreadableFileFailsBeforeSending();
    void queryParametersAppendAfterExistingQuery();
    void putAndDeleteMethods();
    void noticesDroppedWithoutNavigator();

private:
    // Sets only the origin and the cookie directory; the other options keep their defaults, and
    // the timeout tests override them.
    ApiV1Service::Options options(const QString& origin) const;
    // Replaced in each init, so routes registered with on() in one test never answer in another.
    std::unique_ptr<FixtureServer> server_;
    // Deleted with its contents in cleanup, so cookies saved in one test are gone in the next.
    std::unique_ptr<QTemporaryDir> cookies_;
    // Collects the notices the service shows while it is attached; reset to drop the notice
    // target.
    std::unique_ptr<RecordingNoticeHost> host_;
};

ApiV1Service::Options TestApiV1::options(const QString& origin) const
{
    ApiV1Service::Options o;
    o.origin = origin;
    o.cookieDirectory = cookies_->path();
    return o;
}

void TestApiV1::init()
{
    server_ = std::make_unique<FixtureServer>();
    cookies_ = std::make_unique<QTemporaryDir>();
    host_ = std::make_unique<RecordingNoticeHost>();
    // Attached before any request, so notices raised by a failure land in host_->notices.
    host_->attach();
}

void TestApiV1::cleanup()
{
    // The notice host is detached first, then the server is stopped, and the cookie directory goes
    // last.
    host_.reset();
    server_.reset();
    cookies_.reset();
}

// Every path is joined after the origin and "/api/v1".
void TestApiV1::requestUrl_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("login") << "/login" << "http://127.0.0.1:8080/api/v1/login";
    QTest::newRow("id after slash") << "/myorders/acceptall/64ab" << "http://127.0.0.1:8080/api/v1/myorders/acceptall/64ab";
    QTest::newRow("own query kept") << "/inventory/me?page=1&limit=20"
                                    << "http://127.0.0.1:8080/api/v1/inventory/me?page=1&limit=20";
    // "//me" loses its extra slash and gives ".../api/v1/me".
    QTest::newRow("doubled slashes folded") << "//me" << "http://127.0.0.1:8080/api/v1/me";
    // A path holding another "://" skips slash folding, so a "//" stays after the port in the
    // result.
    QTest::newRow("second scheme separator keeps slashes") << "/go?u=http://x"
                                                           << "http://127.0.0.1:8080//api/v1/go?u=http://x";
}

void TestApiV1::requestUrl()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // requestUrl only builds the URL; nothing is sent, so no server or cookie setup is needed.
    ApiV1Service api(options(QStringLiteral("http://127.0.0.1:8080")));
    QCOMPARE(api.requestUrl(path).toString(), expected);
}

// Durations print as hours:minutes:seconds.microseconds, with unpadded hours.
void TestApiV1::durationText_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("expected");
    QTest::newRow("connect") << 5000 << "0:00:05.000000";
    QTest::newRow("receive") << 50000 << "0:00:50.000000";
    QTest::newRow("fraction") << 250 << "0:00:00.250000";
    // Example: 3723004 ms is 1 h (3600000) plus 2 min (120000) plus 3 s (3000) plus 4 ms, giving
    // "1:02:03.004000".
    QTest::newRow("over an hour") << 3723004 << "1:02:03.004000";
}

void TestApiV1::durationText()
{
    QFETCH(int, ms);
    QFETCH(QString, expected);
    QCOMPARE(ApiV1Service::durationText(std::chrono::milliseconds(ms)), expected);
}

// Text is "RequestError [kind]: message". A missing message prints as null, and a cause adds a
// second line "Error: cause".
void TestApiV1::errorTextForm_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bad response") << int(RequestError::Kind::BadResponse)
                                  << "The request returned an invalid status code of 401." << ""
                                  << "RequestError [bad response]: The request returned an invalid status code of 401.";
    QTest::newRow("connect time-out") << int(RequestError::Kind::ConnectionTimeout) << "late" << ""
                                      << "RequestError [connection timeout]: late";
    QTest::newRow("receive time-out") << int(RequestError::Kind::ReceiveTimeout) << "late" << ""
                                      << "RequestError [receive timeout]: late";
    // An empty message column becomes an absent message, hence the "null" in the expected text.
    QTest::newRow("unknown with cause") << int(RequestError::Kind::Unknown) << "" << "Connection refused"
                                        << "RequestError [unknown]: null\nError: Connection refused";
}

void TestApiV1::errorTextForm()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, cause);
    QFETCH(QString, expected);
    // Empty strings in the data rows stand for absent optionals. The third and fourth arguments
    // are left empty.
    const RequestError e(RequestError::Kind(kind), message.isEmpty() ? std::nullopt : std::optional(message), {},
                         std::nullopt, cause.isEmpty() ? std::nullopt : std::optional(cause));
    QCOMPARE(e.text(), expected);
    // what() must give the same text as text(), in UTF-8.
    QCOMPARE(QString::fromUtf8(e.what()), expected);
}

// A second call must not add more interceptors: exactly two remain, the cookie interceptor first
// and the custom one second.
void TestApiV1::initCookiesManagerTwiceKeepsTwoInterceptors()
{
    ApiV1Service api(options(server_->origin()));
    api.initCookiesManager();
    api.initCookiesManager();
    QCOMPARE(api.interceptors().size(), std::size_t(2));
    QVERIFY(dynamic_cast<CookieInterceptor*>(api.interceptors()[0].get()));
    QVERIFY(dynamic_cast<CustomInterceptor*>(api.interceptors()[1].get()));
}

// A JSON body is parsed into a Json object; a text/plain body becomes a Json string. No notice is
// raised on success.
void TestApiV1::successDecodesJsonAndText()
{
    server_->on("GET", "/api/v1/me", FixtureServer::json(200, R"({"user":{"email":"a@b.in"}})"));
    server_->on("GET", "/api/v1/plain", FixtureServer::json(200, "hello", "text/plain"));
    ApiV1Service api(options(server_->origin()));
    api.initCookiesManager();

    const ApiResponse me = await(api.getRequest(QStringLiteral("/me")));
    QCOMPARE(me.statusCode.value_or(0), 200);
    QCOMPARE(me.data["user"]["email"].get<std::string>(), std::string("a@b.in"));

    const ApiResponse plain = await(api.getRequest(QStringLiteral("/plain")));
    QVERIFY(plain.data.is_string());
    QCOMPARE(plain.data.get<std::string>(), std::string("hello"));
    QVERIFY(host_->notices.empty());
}

// The thrown message always states the status code, while the notice shown is chosen from the
// body. An object's "message" is used as text, even when it is a number. An object without
// "message" gives "Something went wrong". A non-object or unparsable body falls back to the
// status-code sentence.
void TestApiV1::badStatusNotices_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("notice");
    QTest::newRow("JSON message") << 400 << R"({"message":"Name is required"})" << "application/json"
                                  << "Name is required";
    QTest::newRow("JSON object without message") << 422 << R"({"error":"x"})" << "application/json"
                                                 << "Something went wrong";
    QTest::newRow("HTML 500") << 500 << "<html><body>boom</body></html>" << "text/html"
                              << "The request returned an invalid status code of 500.";
    QTest::newRow("JSON array 404") << 404 << R"([1,2])" << "application/json"
                                    << "The request returned an invalid status code of 404.";
    QTest::newRow("JSON label, broken body") << 502 << "{oops" << "application/json"
                                             << "The request returned an invalid status code of 502.";
    // The number 42 is shown as the text "42".
    QTest::newRow("numeric message shown as text") << 409 << R"({"message":42})" << "application/json" << "42";
}

void TestApiV1::badStatusNotices()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, contentType);
    QFETCH(QString, notice);
    // Each row's status, body and content type are served for the same path.
    server_->on("GET", "/api/v1/thing", FixtureServer::json(status, body.toStdString(), contentType.toStdString()));
    ApiV1Service api(options(server_->origin()));
    api.initCookiesManager();
    try {
        await(api.getRequest(QStringLiteral("/thing")));
        QFAIL("the request did not fail");
    } catch (const RequestError& e) {
        // Every row fails as BadResponse and carries the response with the row's status code.
        QCOMPARE(e.kind, RequestError::Kind::BadResponse);
        QCOMPARE(e.response->statusCode.value_or(0), status);
        QCOMPARE(*e.message, QStringLiteral("The request returned an invalid status code of %1.").arg(status));
    }
    // Exactly one notice per failure, always of the error kind.
    QCOMPARE(host_->messages(), QStringList{notice});
    QCOMPARE(host_->notices.front().kind, SnackKind::Error);
}

// A 401 still carries the parsed body on the error, and its message becomes the notice. The
// request body must go out as JSON with a matching Content-Type.
void TestApiV1::unauthorizedCarriesStatusAndBody()
{
    server_->on("POST", "/api/v1/login", FixtureServer::json(401, R"({"message":"Invalid credentials"})"));
    ApiV1Service api(options(server_->origin()));
    api.initCookiesManager();
    // The flag shows that the catch ran, since a request that succeeded would skip it.
    bool failed = false;
    try {
        await(api.postRequest(QStringLiteral("/login"), Json{{"email", "x"}, {"password", "y"}}));
    } catch (const RequestError& e) {
        failed = true;
        QCOMPARE(e.response->statusCode.value_or(0), 401);
        QCOMPARE(e.response->data["message"].get<std::string>(), std::string("Invalid credentials"));
    }
    QVERIFY(failed);
    QCOMPARE(host_->messages(), QStringList{QStringLiteral("Invalid credentials")});
    QCOMPARE(server_->last().header("Content-Type"), std::string("application/json"));
    QVERIFY(Json::parse(server_->last().body) == (Json{{"email", "x"}, {"password", "y"}}));
}

// closedPort() gives a port with nothing listening, so the connection fails before any response
// exists.
void TestApiV1::unreachableServer()
{
    ApiV1Service api(options(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())));
    api.initCookiesManager();
    try {
        await(api.getRequest(QStringLiteral("/me")));
        QFAIL("the request did not fail");
    } catch (const RequestError& e) {
        QCOMPARE(e.kind, RequestError::Kind::Unknown);
        // A transport failure has no message, only a cause, and the notice falls back to the
        // generic text.
        QVERIFY(!e.message);
        QVERIFY(e.cause);
        QVERIFY(e.text().startsWith(QStringLiteral("RequestError [unknown]: null\nError: ")));
    }
    QCOMPARE(host_->messages(), QStringList{QStringLiteral("Something went wrong")});
}

// The stalling listener never lets the connection complete, so the 300 ms connect limit fires. The
// notice shows that limit through durationText.
void TestApiV1::connectTimeout()
{
    StallingListener stall;
    auto o = options(stall.origin());
    o.connectTimeout = 300ms;
    ApiV1Service api(o);
    api.initCookiesManager();
    try {
        await(api.getRequest(QStringLiteral("/me")));
        QFAIL("the request did not fail");
    } catch (const RequestError& e) {
        QCOMPARE(e.kind, RequestError::Kind::ConnectionTimeout);
    }
    QCOMPARE(host_->messages(),
             QStringList{QStringLiteral("The request connection took longer than 0:00:00.300000. It was aborted.")});
}

// The reply is delayed 1500 ms while the receive limit is 300 ms, so the receive timeout fires
// first.
void TestApiV1::receiveTimeout()
{
    FixtureServer::Reply slow;
    slow.delayMs = 1500;
    server_->on("GET", "/api/v1/slow", slow);
    auto o = options(server_->origin());
    o.receiveTimeout = 300ms;
    ApiV1Service api(o);
    api.initCookiesManager();
    try {
        await(api.getRequest(QStringLiteral("/slow")));
        QFAIL("the request did not fail");
    } catch (const RequestError& e) {
        QCOMPARE(e.kind, RequestError::Kind::ReceiveTimeout);
    }
    QCOMPARE(host_->messages(),
             QStringList{QStringLiteral("The request took longer than 0:00:00.300000 to receive data. It was aborted.")});
}

// The first service is destroyed at the end of its block before the second is built. This shows
// the cookie was written to the directory and not just kept in memory.
void TestApiV1::sessionCookieSurvivesRestart()
{
    FixtureServer::Reply login;
    login.body = R"({"token":"t"})";
    login.setCookies = {"session=s3cr3t; Path=/; HttpOnly"};
    server_->on("POST", "/api/v1/login", login);
    server_->on("GET", "/api/v1/me", FixtureServer::json(200, "{}"));
    {
        ApiV1Service first(options(server_->origin()));
        first.initCookiesManager();
        await(first.postRequest(QStringLiteral("/login"), Json::object()));
    }
    // A new client over the same store is the application started again.
    ApiV1Service second(options(server_->origin()));
    // The cookie is already loaded before initCookiesManager runs on the new service.
    QVERIFY(!second.getCookieJar()->loadForRequest(second.serverRoot()).isEmpty());
    second.initCookiesManager();
    await(second.getRequest(QStringLiteral("/me")));
    // Only the name=value pair is sent back; the Path and HttpOnly attributes are not.
    QCOMPARE(server_->last().header("Cookie"), std::string("session=s3cr3t"));
}

// A cookie set on a 403 response is still stored, even though the request throws.
void TestApiV1::cookiesSavedFromErrorResponses()
{
    FixtureServer::Reply refused;
    refused.status = 403;
    refused.body = R"({"message":"no"})";
    refused.setCookies = {"trace=1; Path=/"};
    server_->on("GET", "/api/v1/x", refused);
    ApiV1Service api(options(server_->origin()));
    // initCookiesManager returns the cookie store it set up, which is used to inspect what was
    // saved.
    const auto store = api.initCookiesManager();
    QVERIFY_THROWS_EXCEPTION(RequestError, await(api.getRequest(QStringLiteral("/x"))));
    QCOMPARE(store->loadForRequest(api.serverRoot()).size(), 1);
}

// Given both a JSON value and form data, the request goes out as multipart. The fields appear as
// parts in the order given, and an empty QString gives an empty part.
void TestApiV1::formDataWinsOverData()
{
    server_->on("POST", "/api/v1/inventory/new", FixtureServer::json(200, "{}"));
    ApiV1Service api(options(server_->origin()));
    api.initCookiesManager();
    FormData form;
    form.fields = {{QStringLiteral("name"), QStringLiteral("Soap")}, {QStringLiteral("id"), QString()}};
    await(api.postRequest(QStringLiteral("/inventory/new"), Json{{"json", true}}, form));
    const auto seen = server_->last();
    QVERIFY(seen.header("Content-Type").rfind("multipart/form-data; boundary=", 0) == 0);
    QCOMPARE(seen.parts.size(), std::size_t(2));
    QCOMPARE(seen.parts[0].name, std::string("name"));
    QCOMPARE(seen.parts[0].content, std::string("Soap"));
    QCOMPARE(seen.parts[1].name, std::string("id"));
    QCOMPARE(seen.parts[1].content, std::string());
    // The body stays empty, so the JSON argument was not sent.
    QVERIFY(seen.body.empty());
}

// Runs without initCookiesManager, so a request also works without the interceptors.
void TestApiV1::multipartCarriesFile()
{
    server_->on("PUT", "/api/v1/update/inventory/7", FixtureServer::json(200, "{}"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\x89PNG\r\n\x1a\nabc");
    f.close();
    ApiV1Service api(options(server_->origin()));
    FormData form;
    form.fields = {{QStringLiteral("name"), QStringLiteral("Tea")}};
    // The third member is left empty, and the part's content type then comes from the file name.
    form.files = {{QStringLiteral("image"), path, {}}};
    await(api.putRequest(QStringLiteral("/update/inventory/7"), std::nullopt, form));
    const auto seen = server_->last();
    QCOMPARE(seen.method, std::string("PUT"));
    QCOMPARE(seen.parts.size(), std::size_t(2));
    QCOMPARE(seen.parts[0].name, std::string("name"));
    QCOMPARE(seen.parts[1].name, std::string("image"));
    // The part's file name is the last path segment, and ".png" gives "image/png". The written
    // bytes arrive unchanged.
    QCOMPARE(seen.parts[1].filename, std::string("photo.png"));
    QCOMPARE(seen.parts[1].contentType, std::string("image/png"));
    QCOMPARE(seen.parts[1].content, std::string("\x89PNG\r\n\x1a\nabc"));
}

// A file that cannot be read fails as Unknown, with the path in the cause. Nothing reaches the
// server, and exactly one notice is shown.
void TestApiV1::unreadableFileFailsBeforeSending()
{
    ApiV1Service api(options(server_->origin()));
    api.initCookiesManager();
    FormData form;
    form.files = {{QStringLiteral("image"), QStringLiteral("/nonexistent/photo.png"), {}}};
    try {
        await(api.postRequest(QStringLiteral("/inventory/new"), std::nullopt, form));
        QFAIL("the request did not fail");
    } catch (const RequestError& e) {
        QCOMPARE(e.kind, RequestError::Kind::Unknown);
        QVERIFY(e.cause->contains(QStringLiteral("/nonexistent/photo.png")));
    }
    QVERIFY(server_->requests().empty());
    QCOMPARE(host_->notices.size(), std::size_t(1));
}

// Parameters are appended with "&" after a query already in the path, in the order given and
// percent-encoded. A space becomes %20 and "&" becomes %26.
void TestApiV1::queryParametersAppendAfterExistingQuery()
{
    server_->on("GET", "/api/v1/report", FixtureServer::json(200, "{}"));
    server_->on("GET", "/api/v1/party/search", FixtureServer::json(200, "{}"));
    ApiV1Service api(options(server_->origin()));
    await(api.getRequest(QStringLiteral("/report?type=report"), {{QStringLiteral("a"), QStringLiteral("b c")}}));
    QCOMPARE(server_->last().query, std::string("type=report&a=b%20c"));
    await(api.getRequest(QStringLiteral("/party/search"),
                                  {{QStringLiteral("searchQuery"), QStringLiteral("ram&co")},
                                   {QStringLiteral("limit"), QStringLiteral("10")},
                                   {QStringLiteral("type"), QStringLiteral("supplier")}}));
    QCOMPARE(server_->last().query, std::string("searchQuery=ram%26co&limit=10&type=supplier"));
}

// PUT sends the JSON in compact form. DELETE sends no body, and a 204 with an empty text body
// still counts as success.
void TestApiV1::putAndDeleteMethods()
{
    server_->on("PUT", "/api/v1/password/update", FixtureServer::json(200, R"({"ok":true})"));
    server_->on("DELETE", "/api/v1/del/inventory/5", FixtureServer::json(204, "", "text/plain"));
    ApiV1Service api(options(server_->origin()));
    const auto put = await(api.putRequest(QStringLiteral("/password/update"), Json{{"oldPassword", "a"}}));
    QCOMPARE(put.statusCode.value_or(0), 200);
    QCOMPARE(server_->last().body, std::string(R"({"oldPassword":"a"})"));
    const auto del = await(api.deleteRequest(QStringLiteral("/del/inventory/5")));
    QCOMPARE(del.statusCode.value_or(0), 204);
    QCOMPARE(server_->last().method, std::string("DELETE"));
    QVERIFY(server_->last().body.empty());
}

// With the host gone no navigator is registered. The failing request must still throw
// RequestError, and its notice has nowhere to go.
void TestApiV1::noticesDroppedWithoutNavigator()
{
    host_.reset(); // the navigator is gone
    server_->on("GET", "/api/v1/x", FixtureServer::json(500, "x", "text/plain"));
    ApiV1Service api(options(server_->origin()));
    api.initCookiesManager();
    QVERIFY_THROWS_EXCEPTION(RequestError, await(api.getRequest(QStringLiteral("/x"))));
    QVERIFY(GlobalServices::instance().navigatorKey() == nullptr);
}

// The API tests use no widgets, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TestApiV1)
#include "test_api_v1.moc"
