#pragma once

#include <QList>
#include <QUrl>

namespace kavrel {

// Opens an address outside the application (the platform's browser).
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool canLaunch(const QUrl& url) = 0;
    virtual bool launch(const QUrl& url) = 0;

    // The one in the locator: the desktop's unless a test installed its own.
    static UrlLauncher& instance();
};

class DesktopUrlLauncher : public UrlLauncher {
public:
    bool canLaunch(const QUrl& url) override;
    bool launch(const QUrl& url) override;
};

// Remembers what it was asked to open; for tests.
class RecordingUrlLauncher : public UrlLauncher {
public:
    bool canLaunch(const QUrl& url) override { return url.isValid(); }
    bool launch(const QUrl& url) override
    {
        launched.append(url);
        return true;
    }
    QList<QUrl> launched;
};

} // namespace kavrel
