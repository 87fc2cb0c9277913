#pragma once

#include "services/api_response.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace kavrel {

// "/me" failed and a new token was asked for; the caller has no profile this time.
class ProfileUnavailable : public std::runtime_error {
public:
    ProfileUnavailable() : std::runtime_error("the profile could not be loaded") {}
};

class UserService {
public:
    // GET /me. On failure asks for a new token, then fails with ProfileUnavailable
    // (or with the token request's own failure).
    QCoro::Task<ApiResponse> me();
    // GET /get-token; a status of 300 or less stores the new token.
    QCoro::Task<> getNewToken();
};

} // namespace kavrel
