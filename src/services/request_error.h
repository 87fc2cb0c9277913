#pragma once

#include "services/api_response.h"

#include <QString>
#include <exception>
#include <optional>
#include <string>

namespace kavrel {

// The HTTP client's one error: a transport failure, a time-out, or a status outside 200-299.
class RequestError : public std::exception {
public:
    enum class Kind { ConnectionTimeout, ReceiveTimeout, BadResponse, Unknown };

    RequestError(Kind kind, std::optional<QString> message, RequestOptions request,
                 std::optional<ApiResponse> response = std::nullopt,
                 std::optional<QString> cause = std::nullopt);

    Kind kind;
    std::optional<QString> message; // absent for Kind::Unknown
    std::optional<QString> cause;   // the underlying failure, for Kind::Unknown
    RequestOptions request;
    std::optional<ApiResponse> response;

    static QString kindName(Kind kind);
    // "RequestError [bad response]: <message or null>", then "\nError: <cause>" when there is one.
    QString text() const;
    const char* what() const noexcept override;

private:
    mutable std::string what_;
};

} // namespace kavrel
