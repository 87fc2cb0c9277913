/*
 * Looks up and replaces headers by name, ignoring case, since both requests and responses keep
 * them as ordered name-value pairs.
 */
#include "services/api_response.h"

namespace kavrel {

QByteArray ApiResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    // An absent header gives an empty array, the same as one sent empty.
    return {};
}

void RequestOptions::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& [key, old] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            old = value;
            return;
        }
    }
    headers.append({name, value});
}

} // namespace kavrel
