/*
 * Resolves the launcher from the locator, registering the desktop one lazily when none is
 * registered, and opens valid http, https, file and mailto addresses with the platform's desktop
 * services.
 */
#include "platform/url_launcher.h"

#include "services/locator.h"

#include <QDesktopServices>

namespace kavrel {

UrlLauncher& UrlLauncher::instance()
{
    if (!locator().isRegistered<UrlLauncher>())
        locator().registerLazySingleton<UrlLauncher>([] { return std::make_shared<DesktopUrlLauncher>(); });
    return locator().get<UrlLauncher>();
}

bool DesktopUrlLauncher::canLaunch(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("file") || scheme == QLatin1String("mailto"));
}

bool DesktopUrlLauncher::launch(const QUrl& url)
{
    // Addresses with other schemes fail here without reaching the platform.
    return canLaunch(url) && QDesktopServices::openUrl(url);
}

} // namespace kavrel
