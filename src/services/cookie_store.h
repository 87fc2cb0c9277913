#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>
#include <vector>

namespace kavrel {

// The client's persisted cookies, keyed by host and path. Session cookies are kept across
// restarts and expiry is ignored: a stored cookie is sent until the server replaces it.
// The file lives in a directory only its user can enter (0700) and is written atomically
// with mode 0600. Each store object reads the file afresh when another one has changed it.
class CookieStore {
public:
    explicit CookieStore(QString directory);

    // <temp>/kavrel-<uid>/cookies, created private to the user.
    static QString defaultDirectory();

    QList<QNetworkCookie> loadForRequest(const QUrl& url);
    void saveFromResponse(const QUrl& url, const QList<QNetworkCookie>& cookies);
    void deleteAll();

    QString directory() const { return directory_; }
    QString filePath() const;

private:
    struct Entry {
        QString name;
        QByteArray value;
        QString domain; // host, or a domain when hostOnly is false
        QString path;
        bool hostOnly = true;
        bool secure = false;
        bool httpOnly = false;
    };

    void refresh();
    void persist();

    QString directory_;
    std::vector<Entry> entries_;
    // Identity of the file last read: a rename gives a new inode, so any write shows.
    unsigned long long loadedInode_ = 0;
    long long loadedMtimeNs_ = -1;
};

} // namespace kavrel
