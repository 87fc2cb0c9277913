/*
 * Keeps cookies as a list of entries mirrored in one JSON file and matches them to requests by
 * host, path and the secure flag. Every read and write starts with refresh, which reloads the list
 * only when the file's inode or modification time differs from what was last loaded, so several
 * store objects over one directory see each other's saves. saveFromResponse replaces entries with
 * the same name, path and domain, then persists the whole list with an atomic save and reloads it.
 * deleteAll removes the file and forgets the loaded identity.
 */
#include "services/cookie_store.h"

#include "core/json_read.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace kavrel {

namespace {

const char* const kFileName = "cookies.json";

// Makes dir private to this user, or says why it cannot be used.
bool ensurePrivateDirectory(const QString& dir)
{
    const QByteArray path = QFile::encodeName(dir);
    // A path that already exists passes here; the checks below decide whether it may be used.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat does not follow links, so a symbolic link, a non-directory or a directory owned by
    // another user is refused.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // Group and other bits are removed: a directory of ours with mode 0755 becomes 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

QString defaultPath(const QUrl& url)
{
    // The directory of the request path: "/api/v1/login" -> "/api/v1", "/" -> "/".
    const QString path = url.path();
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')))
        return QStringLiteral("/");
    const auto slash = path.lastIndexOf(QLatin1Char('/'));
    // '/login' has its last slash at index 0, so it also gives '/'.
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

bool pathMatches(const QString& requestPath, const QString& cookiePath)
{
    const QString path = requestPath.isEmpty() ? QStringLiteral("/") : requestPath;
    if (path == cookiePath)
        return true;
    if (!path.startsWith(cookiePath))
        return false;
    // The request path is longer than the prefix here, so the character after it exists: '/api'
    // matches '/api/v1' but not '/apiary'.
    return cookiePath.endsWith(QLatin1Char('/')) || path.at(cookiePath.size()) == QLatin1Char('/');
}

bool domainMatches(const QString& host, const QString& domain, bool hostOnly)
{
    if (hostOnly)
        return host.compare(domain, Qt::CaseInsensitive) == 0;
    // A domain cookie also covers subdomains at a dot: domain 'example.org' matches
    // 'a.example.org' but not 'badexample.org'.
    return host.compare(domain, Qt::CaseInsensitive) == 0 ||
           host.endsWith(QLatin1Char('.') + domain, Qt::CaseInsensitive);
}

} // namespace

CookieStore::CookieStore(QString directory) : directory_(std::move(directory))
{
    // mkpath creates any missing parents; the privacy check then tightens the last directory.
    QDir().mkpath(directory_);
    ensurePrivateDirectory(directory_);
    refresh();
}

QString CookieStore::defaultDirectory()
{
    // The user id in the name gives each user a separate directory under the shared temporary
    // path.
    const QString base = QDir::tempPath() + QStringLiteral("/kavrel-%1").arg(::getuid());
    if (ensurePrivateDirectory(base)) {
        const QString dir = base + QStringLiteral("/cookies");
        if (ensurePrivateDirectory(dir))
            return dir;
    }
    // Someone else owns the shared temporary name: keep the cookies in our own cache instead.
    qWarning() << "cookie store: temporary directory not private, using the cache directory";
    const QString fallback =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/cookies");
    QDir().mkpath(fallback);
    ensurePrivateDirectory(fallback);
    return fallback;
}

QString CookieStore::filePath() const
{
    return directory_ + QLatin1Char('/') + QLatin1String(kFileName);
}

void CookieStore::refresh()
{
    struct stat st {};
    const QByteArray path = QFile::encodeName(filePath());
    // A missing file empties the store and forgets the loaded identity, so a file created later is
    // read.
    if (::stat(path.constData(), &st) != 0) {
        entries_.clear();
        loadedInode_ = 0;
        loadedMtimeNs_ = -1;
        return;
    }
    // Seconds and nanoseconds combine into one count, so a second write within the same second
    // still shows as a change.
    const long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    if (st.st_ino == loadedInode_ && mtime == loadedMtimeNs_)
        return;
    loadedInode_ = st.st_ino;
    loadedMtimeNs_ = mtime;
    // The identity is recorded before reading, so an unreadable or malformed file leaves the store
    // empty and is not parsed again until it changes.
    entries_.clear();

    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const Json doc = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (!doc.is_object() || !doc.contains("cookies") || !doc["cookies"].is_array()) {
        qWarning() << "cookie store: unreadable file ignored";
        return;
    }
    for (const Json& c : doc["cookies"]) {
        if (!c.is_object())
            continue;
        Entry e;
        // Missing fields take defaults (path '/', host-only, not secure); entries with no name or
        // no domain are dropped below.
        e.name = QString::fromStdString(c.value("name", std::string()));
        e.value = QByteArray::fromStdString(c.value("value", std::string()));
        e.domain = QString::fromStdString(c.value("domain", std::string()));
        e.path = QString::fromStdString(c.value("path", std::string("/")));
        e.hostOnly = c.value("hostOnly", true);
        e.secure = c.value("secure", false);
        e.httpOnly = c.value("httpOnly", false);
        if (!e.name.isEmpty() && !e.domain.isEmpty())
            entries_.push_back(std::move(e));
    }
}

void CookieStore::persist()
{
    Json list = Json::array();
    for (const Entry& e : entries_) {
        list.push_back({{"name", e.name.toStdString()},
                        {"value", e.value.toStdString()},
                        {"domain", e.domain.toStdString()},
                        {"path", e.path.toStdString()},
                        {"hostOnly", e.hostOnly},
                        {"secure", e.secure},
                        {"httpOnly", e.httpOnly}});
    }
    const Json doc = {{"version", 1}, {"cookies", list}};

    // Written beside the store and renamed over it, so a crash never leaves half a file.
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "cookie store: cannot write" << file.errorString();
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QByteArray::fromStdString(doc.dump()));
    if (!file.commit()) {
        qWarning() << "cookie store: cannot save" << file.errorString();
        return;
    }
    loadedInode_ = 0; // read our own write back on the next refresh
    refresh();
}

QList<QNetworkCookie> CookieStore::loadForRequest(const QUrl& url)
{
    refresh();
    QList<QNetworkCookie> out;
    // Only https counts as secure; secure entries are withheld from http and any other scheme.
    const bool https = url.scheme() == QLatin1String("https");
    for (const Entry& e : entries_) {
        if (!domainMatches(url.host(), e.domain, e.hostOnly) || !pathMatches(url.path(), e.path))
            continue;
        if (e.secure && !https)
            continue;
        QNetworkCookie cookie(e.name.toUtf8(), e.value);
        cookie.setPath(e.path);
        // Host-only entries go out with no domain, so they stay tied to the exact host.
        if (!e.hostOnly)
            cookie.setDomain(e.domain);
        cookie.setSecure(e.secure);
        cookie.setHttpOnly(e.httpOnly);
        out.append(cookie);
    }
    // Longer paths first, as browsers send them.
    std::stable_sort(out.begin(), out.end(), [](const QNetworkCookie& a, const QNetworkCookie& b) {
        // The stable sort keeps stored order among equal path lengths.
        return a.path().size() > b.path().size();
    });
    return out;
}

void CookieStore::saveFromResponse(const QUrl& url, const QList<QNetworkCookie>& cookies)
{
    // An empty list returns before refresh and writes nothing.
    if (cookies.isEmpty())
        return;
    refresh();
    for (const QNetworkCookie& c : cookies) {
        Entry e;
        e.name = QString::fromUtf8(c.name());
        e.value = c.value();
        // With no path attribute, the request path's directory is used: a cookie from
        // '/api/v1/users' gets '/api/v1'.
        e.path = c.path().isEmpty() ? defaultPath(url) : c.path();
        QString domain = c.domain();
        // A leading dot is dropped, so '.example.org' and 'example.org' name the same domain.
        if (domain.startsWith(QLatin1Char('.')))
            domain.remove(0, 1);
        // No Domain attribute makes the cookie host-only for the responding host.
        e.hostOnly = domain.isEmpty();
        e.domain = e.hostOnly ? url.host() : domain;
        // A server may only set cookies for itself or a parent domain.
        if (!e.hostOnly && !domainMatches(url.host(), e.domain, false))
            continue;
        e.secure = c.isSecure();
        e.httpOnly = c.isHttpOnly();
        if (e.name.isEmpty() || e.domain.isEmpty())
            continue;
        // An entry with the same name, path and domain (case ignored) is replaced, and the new one
        // goes last.
        std::erase_if(entries_, [&](const Entry& old) {
            return old.name == e.name && old.path == e.path &&
                   old.domain.compare(e.domain, Qt::CaseInsensitive) == 0;
        });
        entries_.push_back(std::move(e));
    }
    // One write for the whole batch.
    persist();
}

void CookieStore::deleteAll()
{
    // Other store objects drop their entries at their next refresh, when they find the file
    // missing.
    entries_.clear();
    QFile::remove(filePath());
    loadedInode_ = 0;
    loadedMtimeNs_ = -1;
}

} // namespace kavrel
