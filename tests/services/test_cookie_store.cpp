/*
 * Tests CookieStore against a fresh QTemporaryDir per test, so no cookie or file carries over
 * between tests. It covers which stored cookies come back for which request URL, replacement by
 * name and path, two stores sharing one file, the file's permissions, recovery from a corrupt
 * file, and the permissions of the default directory.
 */
#include "services/cookie_store.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrel;

class TestCookieStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matching_data();
    void matching();
    void replacesSameNameAndPath();
    void twoStoresShareTheFile();
    void fileIsPrivate();
    void corruptFileIsIgnored();
    void defaultDirectoryIsPrivate();
};

// Each row saves one cookie as if a response from setUrl had carried it, then asks whether
// anything comes back for requestUrl. The port row expects a match, so only the host counts, not
// the port.
void TestCookieStore::matching_data()
{
    QTest::addColumn<QString>("setUrl");
    QTest::addColumn<QString>("setCookie");
    QTest::addColumn<QString>("requestUrl");
    QTest::addColumn<bool>("sent");
    QTest::newRow("root cookie reaches API") << "http://127.0.0.1:8080/" << "token=a" << "http://127.0.0.1:8080/api/v1/me" << true;
    QTest::newRow("other port same host") << "http://127.0.0.1:8080/" << "token=a" << "http://127.0.0.1:9090/" << true;
    QTest::newRow("other host") << "http://127.0.0.1:8080/" << "token=a" << "http://localhost:8080/" << false;
    // With no Path attribute, the default path is the directory of the setting URL, here /api/v1.
    // So /api/v1/me matches, and the next row shows that / does not.
    QTest::newRow("default path is the directory") << "http://h/api/v1/login" << "s=1" << "http://h/api/v1/me" << true;
    QTest::newRow("default path excludes root") << "http://h/api/v1/login" << "s=1" << "http://h/" << false;
    // /api is a plain string prefix of /apix, yet no match is expected, so a path prefix must end
    // at a segment boundary.
    QTest::newRow("path prefix needs a slash") << "http://h/" << "s=1; Path=/api" << "http://h/apix" << false;
    // The Expires here is already in the past, and the row still expects the cookie back, so
    // loadForRequest does not drop it on expiry.
    QTest::newRow("expired still sent") << "http://h/" << "s=1; Path=/; Expires=Wed, 21 Oct 2015 07:28:00 GMT"
                                        << "http://h/" << true;
    // A Secure cookie set over https must not be returned for a plain http request to the same
    // host.
    QTest::newRow("secure not over http") << "https://h/" << "s=1; Path=/; Secure" << "http://h/" << false;
    // A Domain the setting host lies under is accepted and reaches a sibling host under it. The
    // next row shows that a Domain the host is not under is dropped, even for a request to that
    // domain.
    QTest::newRow("domain cookie to subdomain") << "http://shop.example.in/" << "s=1; Domain=example.in; Path=/"
                                                << "http://api.example.in/" << true;
    QTest::newRow("foreign domain refused") << "http://shop.example.in/" << "s=1; Domain=other.in; Path=/"
                                            << "http://other.in/" << false;
}

void TestCookieStore::matching()
{
    QFETCH(QString, setUrl);
    QFETCH(QString, setCookie);
    QFETCH(QString, requestUrl);
    QFETCH(bool, sent);
    QTemporaryDir dir;
    CookieStore store(dir.path());
    store.saveFromResponse(QUrl(setUrl), QNetworkCookie::parseCookies(setCookie.toUtf8()));
    // Only whether the returned list is empty is compared with the row's expectation.
    QCOMPARE(!store.loadForRequest(QUrl(requestUrl)).isEmpty(), sent);
}

// A second save with the same name and path must replace the first, leaving one cookie that holds
// the new value.
void TestCookieStore::replacesSameNameAndPath()
{
    QTemporaryDir dir;
    CookieStore store(dir.path());
    const QUrl root(QStringLiteral("http://h/"));
    store.saveFromResponse(root, QNetworkCookie::parseCookies("token=old; Path=/"));
    store.saveFromResponse(root, QNetworkCookie::parseCookies("token=new; Path=/"));
    const auto cookies = store.loadForRequest(root);
    QCOMPARE(cookies.size(), 1);
    QCOMPARE(cookies.front().value(), QByteArray("new"));
}

// b is built before a writes anything, yet it sees a's cookie, and a then sees b's deleteAll. So
// neither store may answer from a copy taken at construction.
void TestCookieStore::twoStoresShareTheFile()
{
    QTemporaryDir dir;
    CookieStore a(dir.path());
    CookieStore b(dir.path());
    const QUrl root(QStringLiteral("http://h/"));
    QVERIFY(b.loadForRequest(root).isEmpty());
    a.saveFromResponse(root, QNetworkCookie::parseCookies("token=x; Path=/"));
    QCOMPARE(b.loadForRequest(root).size(), 1);
    b.deleteAll();
    QVERIFY(a.loadForRequest(root).isEmpty());
}

void TestCookieStore::fileIsPrivate()
{
    QTemporaryDir dir;
    CookieStore store(dir.path());
    store.saveFromResponse(QUrl(QStringLiteral("http://h/")), QNetworkCookie::parseCookies("token=x"));
    const QFileInfo info(store.filePath());
    QVERIFY(info.exists());
    // The mask keeps only the group and other read and write bits, and expects none of them to be
    // set.
    QCOMPARE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                   QFileDevice::WriteOther),
             QFileDevice::Permissions());
    // No temporary file is left beside the store.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("cookies.json")});
}

// A cookies.json that is not JSON must yield no cookies rather than fail. A later save replaces
// it, so a new store on the same directory reads one cookie back.
void TestCookieStore::corruptFileIsIgnored()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("cookies.json")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{not json");
    f.close();
    CookieStore store(dir.path());
    QVERIFY(store.loadForRequest(QUrl(QStringLiteral("http://h/"))).isEmpty());
    store.saveFromResponse(QUrl(QStringLiteral("http://h/")), QNetworkCookie::parseCookies("token=x"));
    QCOMPARE(CookieStore(dir.path()).loadForRequest(QUrl(QStringLiteral("http://h/"))).size(), 1);
}

// Uses the real default directory rather than a temporary one. It must exist and deny group and
// others both listing and entry.
void TestCookieStore::defaultDirectoryIsPrivate()
{
    const QFileInfo info(CookieStore::defaultDirectory());
    QVERIFY(info.isDir());
    QCOMPARE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeGroup |
                                   QFileDevice::ExeOther),
             QFileDevice::Permissions());
}

QTEST_GUILESS_MAIN(TestCookieStore)
#include "test_cookie_store.moc"
