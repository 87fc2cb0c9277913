#pragma once

#include "app/my_app.h"
#include "app/navigator.h"
#include "app/snack_bar_host.h"
#include "pages/splash.h"
#include "server_fixture.h"
#include "services/api_v1.h"
#include "services/global.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QNetworkCookie>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace kavrel::test {

// A real server with one shop, the shared HTTP client pointed at it over a private cookie
// store, and short delays, so that a screen test runs the app as a user would.
class AppFixture {
public:
    AppFixture()
    {
        shop = server.createShop("owner@shop.in", "password123");
        ApiV1Service::Options o;
        o.origin = QString::fromStdString(server.origin());
        o.cookieDirectory = cookies.path();
        ApiV1Service::configureShared(o);
        registerGlobalServices();
        theme::apply(*qApp);
        SplashScreen::setDelay(std::chrono::milliseconds(50));
        SnackBarHost::setDefaultDuration(150);
    }

    ~AppFixture()
    {
        // Drop the client's kept-alive connections first: the server would wait them out.
        ApiV1Service::configureShared({});
        QTest::qWait(100);
    }

    // A new window, as when the application starts.
    std::unique_ptr<MyApp> start()
    {
        auto app = std::make_unique<MyApp>();
        app->resize(1280, 800);
        app->show();
        return app;
    }

    // Stores the shop's session cookie, as a sign-in would, and installs the interceptors.
    void signInDirectly()
    {
        ApiV1Service& api = ApiV1Service::shared();
        auto store = api.initCookiesManager();
        store->saveFromResponse(api.serverRoot(),
                                QNetworkCookie::parseCookies(QByteArray("token=") + QByteArray::fromStdString(shop.token)));
    }

    // Waits until the navigator's routes are exactly `names`.
    static bool routesAre(Navigator* nav, const QStringList& names, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return nav->routeNames() == names; }, ms);
    }

    // Every notice shown from now on, in order.
    static QStringList* recordNotices(Navigator* nav)
    {
        auto* seen = new QStringList;
        QObject::connect(nav->snackBars(), &SnackBarHost::shown, nav, [seen](const QString& m) { seen->append(m); });
        QObject::connect(nav, &QObject::destroyed, [seen] { delete seen; });
        return seen;
    }

    ServerFixture server;
    ServerFixture::Shop shop;
    QTemporaryDir cookies;
};

} // namespace kavrel::test
