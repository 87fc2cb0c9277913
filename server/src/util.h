#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kavrel::server {

using Json = nlohmann::ordered_json;

// A refusal with the status and the "message" the client shows.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, const std::string& message) : std::runtime_error(message), status(status) {}
    int status;
};

inline ApiError badRequest(const std::string& message) { return ApiError(400, message); }
inline ApiError notFound(const std::string& what) { return ApiError(404, what + " not found"); }

// A fresh identifier: 24 hex characters from the system's random source.
std::string newId();
// 32 random bytes as hex: session tokens and upload names.
std::string randomHex(std::size_t bytes);
// SHA-256 of text as hex: what the sessions table keeps instead of the token.
std::string sha256Hex(std::string_view text);

// Milliseconds since the epoch, now.
std::int64_t nowMs();
// "2024-03-05T10:20:30.123Z".
std::string isoUtc(std::int64_t ms);
// Reads an ISO-8601 date or date-time. Text with "Z" or an offset is that instant; text
// without a zone is a time of the shop's zone (the process time zone). None when unreadable.
std::optional<std::int64_t> parseIso(std::string_view text);
// Start of the local day holding ms, in the shop's zone.
std::int64_t startOfLocalDay(std::int64_t ms);

// Whole number from a JSON integer or a text of digits ("500"); none for null or missing.
// Anything else (12.5, "12.5", "abc", true) is a 400 naming the field.
std::optional<std::int64_t> wholeNumber(const Json* value, const std::string& field);
std::optional<std::int64_t> wholeNumberText(std::string_view text, const std::string& field);
// Real number from a JSON number or a numeric text; anything else is a 400 naming the field.
std::optional<double> realNumber(const Json* value, const std::string& field);
std::optional<double> realNumberText(std::string_view text, const std::string& field);
// Text or none; another JSON type is a 400.
std::optional<std::string> textField(const Json* value, const std::string& field);
const Json* member(const Json& object, const char* key);

// A LIKE pattern finding `text` anywhere, its % and _ taken literally (with ESCAPE backslash).
std::string likePattern(const std::string& text);

// Rupees rounded to a whole number, half away from zero.
std::int64_t roundRupees(double amount);

} // namespace kavrel::server
