/*
 * Builds the readable form of a request failure, used both for logging and as the std::exception
 * message.
 */
#include "services/request_error.h"

namespace kavrel {

RequestError::RequestError(Kind kind, std::optional<QString> message, RequestOptions request,
                           std::optional<ApiResponse> response, std::optional<QString> cause)
    : kind(kind), message(std::move(message)), cause(std::move(cause)), request(std::move(request)),
      response(std::move(response))
{
}

QString RequestError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::ConnectionTimeout:
        return QStringLiteral("connection timeout");
    case Kind::ReceiveTimeout:
        return QStringLiteral("receive timeout");
    case Kind::BadResponse:
        return QStringLiteral("bad response");
    case Kind::Unknown:
        break;
    }
    // Unknown, and any value outside the listed kinds, falls through to "unknown".
    return QStringLiteral("unknown");
}

QString RequestError::text() const
{
    QString out = QStringLiteral("RequestError [") + kindName(kind) + QStringLiteral("]: ") +
                  message.value_or(QStringLiteral("null"));
    if (cause)
        out += QStringLiteral("\nError: ") + *cause;
    return out;
}

const char* RequestError::what() const noexcept
{
    // The text is rebuilt on every call and kept in the mutable member. The returned pointer stays
    // valid until the next call or until the error is destroyed.
    what_ = text().toStdString();
    return what_.c_str();
}

} // namespace kavrel
