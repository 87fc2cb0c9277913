// 1,000 sequential GETs on loopback through ApiV1Service (cookie and error interceptors
// installed) against the same GETs through a bare QNetworkAccessManager. Prints both
// figures and their ratio; the goal is a ratio at or below 1.15.
#include "await_task.h"
#include "fixture_server.h"
#include "services/api_v1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <cstdio>
#include <qcoro/qcoronetworkreply.h>

using namespace kavrel;

namespace {

// Every timed run sends this many GETs; the per-request figure is total ms × 1000 / 1000, so 250
// ms prints as 250 us each.
constexpr int kRequests = 1000;

// Baseline loop: it sets the Cookie header by hand and awaits each reply before sending the next,
// so requests never overlap; it counts only bodies that parse to a JSON object.
QCoro::Task<int> bare(QNetworkAccessManager& nam, QUrl url)
{
    int ok = 0;
    for (int i = 0; i < kRequests; ++i) {
        QNetworkRequest request(url);
        request.setRawHeader("Cookie", "token=benchmark");
        // Owning the reply deletes it at the end of each iteration, so replies do not pile up over
        // the run.
        std::unique_ptr<QNetworkReply> reply(nam.get(request));
        co_await reply.get();
        const QByteArray body = reply->readAll();
        ok += Json::parse(body.toStdString(), nullptr, false).is_object() ? 1 : 0;
    }
    co_return ok;
}

QCoro::Task<int> throughService(ApiV1Service& api)
{
    int ok = 0;
    for (int i = 0; i < kRequests; ++i) {
        // Goes through the service's own request path, its interceptors included, for the same /me
        // URL.
        const ApiResponse r = co_await api.getRequest(QStringLiteral("/me"));
        ok += r.data.is_object() ? 1 : 0;
    }
    co_return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    test::FixtureServer server;
    server.on("GET", "/api/v1/me",
              test::FixtureServer::json(200, R"({"user":{"email":"shop@example.in","businessName":"Demo"}})"));
    QTemporaryDir cookies;

    ApiV1Service::Options options;
    options.origin = server.origin();
    options.cookieDirectory = cookies.path();
    ApiV1Service api(options);
    auto store = api.initCookiesManager();
    // Stores the same token the bare loop sends, so both paths carry the same cookie.
    store->saveFromResponse(api.serverRoot(), QNetworkCookie::parseCookies("token=benchmark; Path=/"));
    QNetworkAccessManager nam;

    // Warm both paths (connection set-up, first allocations).
    test::await(throughService(api));
    test::await(bare(nam, api.requestUrl(QStringLiteral("/me"))));

    // Best of three rounds; each slot starts huge so the first round replaces it. Slot 0 is bare,
    // slot 1 is the service; 110 ms against 100 ms prints a ratio of 1.100.
    double best[2] = {1e18, 1e18};
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        test::await(bare(nam, api.requestUrl(QStringLiteral("/me"))));
        best[0] = std::min(best[0], double(t.nsecsElapsed()) / 1e6);
        t.restart();
        test::await(throughService(api));
        best[1] = std::min(best[1], double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("bare QNetworkAccessManager: %8.1f ms for %d GETs (%.1f us each)\n", best[0], kRequests,
                best[0] * 1000 / kRequests);
    std::printf("ApiV1Service + interceptors: %7.1f ms for %d GETs (%.1f us each)\n", best[1], kRequests,
                best[1] * 1000 / kRequests);
    std::printf("ratio: %.3f (goal <= 1.15)\n", best[1] / best[0]);
    return 0;
}
