#pragma once

#include "core/format_error.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace kavrel {

using Json = nlohmann::ordered_json;

// The one set of readers every record uses. Each takes a JSON object and a key and throws
// FormatError naming the key when the value breaks the rule. A missing key reads like null.
namespace json {

// The value under key, or nullptr when the object lacks it (or is not an object).
const Json* find(const Json& object, std::string_view key);

// Text, or none for a missing key or null.
std::optional<QString> textOrNull(const Json& object, std::string_view key);
// Whole number, or none for a missing key or null. 12.0 on the wire is not a whole number.
std::optional<qint64> intOrNull(const Json& object, std::string_view key);
// Whole number; a missing key or null gives fallback.
qint64 intOr(const Json& object, std::string_view key, qint64 fallback);
// Real number from a number or from a string holding a decimal number; missing or null is an error.
double real(const Json& object, std::string_view key);
// Text form of the value under key ("null" when missing or null).
QString textFormOf(const Json& object, std::string_view key);
// Required text that parses as an ISO-8601 date-time.
QDateTime isoDateTime(const Json& object, std::string_view key);
// Required text that is an ISO-8601 date-time, kept as the text.
QString isoDateTimeText(const Json& object, std::string_view key);
// The first ten characters of the value's text form read as yyyy-MM-dd; none for missing or null.
std::optional<QDate> date10OrNull(const Json& object, std::string_view key);
// The JSON object under key; missing, null or another type is an error.
const Json& object(const Json& object, std::string_view key);
// The JSON array under key; missing, null or another type is an error.
const Json& array(const Json& object, std::string_view key);

// Reads every element of a JSON list (each must be an object) with `read`, in order; one
// element that breaks its rules fails the whole list. `what` names the list in messages.
template <typename Read>
auto listOf(const Json& list, const char* what, Read read) -> std::vector<decltype(read(list))>
{
    if (!list.is_array())
        throw FormatError(QStringLiteral("the %1 must be a list").arg(QLatin1String(what)));
    std::vector<decltype(read(list))> out;
    out.reserve(list.size());
    for (const Json& element : list) {
        if (!element.is_object())
            throw FormatError(QStringLiteral("each of the %1 must be an object").arg(QLatin1String(what)));
        out.push_back(read(element));
    }
    return out;
}

} // namespace json

// Text form of a decoded JSON value: a string unchanged, an integer as its digits, any other
// number as its shortest round-trip text with ".0" for whole values, true/false, and "null".
QString textForm(const Json& value);

// Reads an ISO-8601 date-time ("2024-03-05", "2024-03-05T10:20:30.123Z", "... +05:30").
// Text with a zone gives a UTC time; text without one gives a local time. None when unreadable.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

} // namespace kavrel
