/*
 * Signs in and changes the password through the shared API client, treating a status above 300, or
 * none, as failure; a successful sign-in stores the body's token as a cookie before reading the
 * user.
 */
#include "services/auth.h"

#include "services/api_v1.h"

#include <QNetworkCookie>

namespace kavrel {

QCoro::Task<std::optional<User>> AuthService::signInRequest(QString email, QString password)
{
    // (GCC 12 cannot take QStringLiteral inside a co_await expression.)
    const QString path = QStringLiteral("/login");
    Json body = {{"email", email.toStdString()}, {"password", password.toStdString()}};
    const ApiResponse response = co_await ApiV1Service::shared().postRequest(path, std::move(body));
    if (response.statusOr400() > 300)
        co_return std::nullopt;
    // A missing or non-text token throws FormatError here, before the user is read.
    saveCookie(response);
    co_return User::fromMap(json::object(response.data, "user"));
}

void AuthService::saveCookie(const ApiResponse& response)
{
    const Json* token = json::find(response.data, "token");
    if (token == nullptr || !token->is_string())
        throw FormatError(QStringLiteral("\"token\" must be a text"));
    QNetworkCookie cookie("token", QByteArray::fromStdString(token->get<std::string>()));
    cookie.setHttpOnly(true);
    // Not marked secure, so the store sends it over http as well as https.
    cookie.setSecure(false);
    ApiV1Service& api = ApiV1Service::shared();
    // With no domain or path set, the store keeps the cookie host-only for the origin's host, with
    // path '/' from the root URL.
    api.getCookieJar()->saveFromResponse(api.serverRoot(), {cookie});
}

QCoro::Task<bool> AuthService::PasswordChangeRequest(QString oldPassword, QString newPassword, QString confirmPassword)
{
    const QString path = QStringLiteral("/password/update");
    Json body = {{"oldPassword", oldPassword.toStdString()},
                 {"newPassword", newPassword.toStdString()},
                 {"confirmPassword", confirmPassword.toStdString()}};
    const ApiResponse response = co_await ApiV1Service::shared().putRequest(path, std::move(body));
    co_return response.statusOr400() <= 300;
}

} // namespace kavrel
