#pragma once

#include "models/user.h"
#include "services/api_response.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace kavrel {

class AuthService {
public:
    // POST /login; stores the token as the "token" cookie and returns the user.
    QCoro::Task<std::optional<User>> signInRequest(QString email, QString password);
    // Saves the body's "token" text as the cookie "token" for the server root.
    static void saveCookie(const ApiResponse& response);
    // PUT /password/update; true when the status is 300 or less.
    QCoro::Task<bool> PasswordChangeRequest(QString oldPassword, QString newPassword, QString confirmPassword);
};

} // namespace kavrel
