#pragma once

#include "services/api_response.h"
#include "services/cookie_store.h"
#include "services/interceptor.h"
#include "services/request_error.h"

#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

class QNetworkAccessManager;

namespace kavrel {

// The only way the client talks to the REST server. One shared instance serves the whole run;
// tests make their own against a loopback server. Every operation completes with the response
// or fails with RequestError after the interceptors have seen it.
class ApiV1Service {
public:
    struct Options {
        QString origin;                                 // empty: the build setting
        std::chrono::milliseconds connectTimeout{5000};
        std::chrono::milliseconds receiveTimeout{50000};
        QString cookieDirectory;                        // empty: CookieStore::defaultDirectory()
    };

    ApiV1Service();
    explicit ApiV1Service(Options options);
    ~ApiV1Service();
    ApiV1Service(const ApiV1Service&) = delete;
    ApiV1Service& operator=(const ApiV1Service&) = delete;

    // The shared client, created on first use with the build settings (or configureShared's).
    static ApiV1Service& shared();
    // Replaces the shared client; for the entry point's options and for tests.
    static void configureShared(Options options);

    QCoro::Task<ApiResponse> getRequest(QString path, QueryParameters queryParameters = {});
    QCoro::Task<ApiResponse> postRequest(QString path, std::optional<Json> data = std::nullopt,
                                         std::optional<FormData> formData = std::nullopt);
    QCoro::Task<ApiResponse> putRequest(QString path, std::optional<Json> data = std::nullopt,
                                        std::optional<FormData> formData = std::nullopt);
    QCoro::Task<ApiResponse> deleteRequest(QString path);

    // A new store object over the persisted cookie files.
    std::shared_ptr<CookieStore> getCookieJar() const;
    // Replaces the interceptors with a cookie interceptor over a new store and a CustomInterceptor.
    std::shared_ptr<CookieStore> initCookiesManager();

    const std::vector<std::shared_ptr<Interceptor>>& interceptors() const { return interceptors_; }
    void setInterceptors(std::vector<std::shared_ptr<Interceptor>> list) { interceptors_ = std::move(list); }

    QString origin() const { return options_.origin; }
    QString baseAddress() const;  // origin + "//api/v1"
    QUrl serverRoot() const;      // origin + "/"
    QUrl requestUrl(const QString& path, const QueryParameters& query = {}) const;
    const Options& options() const { return options_; }

    // "0:00:05.000000": how the time-outs read in notices.
    static QString durationText(std::chrono::milliseconds duration);

private:
    QCoro::Task<ApiResponse> send(RequestOptions options);
    RequestOptions bodyRequest(const QByteArray& method, const QString& path, std::optional<Json> data,
                               std::optional<FormData> formData) const;
    QNetworkAccessManager& network();

    Options options_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::vector<std::shared_ptr<Interceptor>> interceptors_;
};

} // namespace kavrel
