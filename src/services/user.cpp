/*
 * Loads the profile and asks for a new token when the profile request fails.
 */
#include "services/user.h"

#include "services/api_v1.h"
#include "services/auth.h"

#include <QDebug>

namespace kavrel {

QCoro::Task<ApiResponse> UserService::me()
{
    bool failed = false;
    try {
        const QString path = QStringLiteral("/me");
        co_return co_await ApiV1Service::shared().getRequest(path);
    } catch (const RequestError& e) {
        qInfo().noquote() << "profile request failed:" << e.message.value_or(QStringLiteral("null"));
        failed = true;
    }
    // co_await is not allowed inside a handler, hence the flag.
    if (failed) {
        // If the token request itself throws, that failure reaches the caller instead of
        // ProfileUnavailable.
        co_await getNewToken();
        throw ProfileUnavailable();
    }
    throw ProfileUnavailable();
}

QCoro::Task<> UserService::getNewToken()
{
    const QString path = QStringLiteral("/get-token");
    const ApiResponse response = co_await ApiV1Service::shared().getRequest(path);
    // Statuses up to and including 300 store the token. For example, 200 and 300 do, 301 does not.
    if (response.statusOr400() <= 300)
        AuthService::saveCookie(response);
}

} // namespace kavrel
