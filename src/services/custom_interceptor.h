#pragma once

#include "services/cookie_store.h"
#include "services/interceptor.h"

#include <memory>

namespace kavrel {

// Adds the stored cookies to every request and stores every Set-Cookie that comes back,
// whether the request succeeded or not.
class CookieInterceptor : public Interceptor {
public:
    explicit CookieInterceptor(std::shared_ptr<CookieStore> store) : store_(std::move(store)) {}
    void onRequest(RequestOptions& options) override;
    void onResponse(const RequestOptions& options, ApiResponse& response) override;
    void onError(RequestError& error) override;
    CookieStore& store() const { return *store_; }

private:
    void save(const QUrl& url, const ApiResponse& response);
    std::shared_ptr<CookieStore> store_;
};

// Turns every failed request into a red notice, then lets the failure reach the caller.
class CustomInterceptor : public Interceptor {
public:
    void onError(RequestError& error) override;
    // The text the notice shows for this failure.
    static QString noticeText(const RequestError& error);
};

} // namespace kavrel
