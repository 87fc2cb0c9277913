/*
 * Holds small helpers used across the server: random hex ids and SHA-256 hashes from libsodium,
 * conversions between epoch milliseconds and ISO-8601 text, and readers that validate request
 * values. The time functions depend on the process time zone that useTimeZone sets, both for text
 * without a zone and for day boundaries. The number and text readers take a JSON value or raw
 * text, return nullopt for absent, null or blank input, and throw badRequest naming the field when
 * a value has the wrong form.
 */
#include "util.h"

#include <sodium.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <regex>

namespace kavrel::server {

std::string randomHex(std::size_t bytes)
{
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    // bin2hex writes a terminating NUL, so the buffer has one byte beyond two characters per input
    // byte and that NUL is dropped afterwards.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    hex.pop_back();
    return hex;
}

std::string newId()
{
    // 12 random bytes give a 24-character id.
    return randomHex(12);
}

std::string sha256Hex(std::string_view text)
{
    // The result is always 64 hex characters.
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    std::string hex(sizeof digest * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest, sizeof digest);
    hex.pop_back();
    return hex;
}

std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string isoUtc(std::int64_t ms)
{
    // Floors toward negative infinity so millis stays in 0..999: ms = -1 gives seconds = -1 and
    // millis = 999, printed as 23:59:59.999 of the day before the epoch.
    const std::time_t seconds = std::time_t(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    const int millis = int(ms - std::int64_t(seconds) * 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return buf;
}

std::optional<std::int64_t> parseIso(std::string_view text)
{
    // Accepts a date with optional time, seconds, fraction and zone; missing time parts count as
    // 0.
    static const std::regex re(R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?)"
                               R"(\s?(?:(Z|z)|([+-])(\d{2}):?(\d{2})?)?$)");
    std::cmatch m;
    if (!std::regex_match(text.begin(), text.end(), m, re))
        return std::nullopt;
    auto num = [&](int i, int fallback) { return m[i].matched ? std::stoi(m[i].str()) : fallback; };
    std::tm tm{};
    tm.tm_year = num(1, 1970) - 1900;
    tm.tm_mon = num(2, 1) - 1;
    tm.tm_mday = num(3, 1);
    tm.tm_hour = num(4, 0);
    tm.tm_min = num(5, 0);
    tm.tm_sec = num(6, 0);
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 59)
        return std::nullopt;
    int millis = 0;
    if (m[7].matched) {
        std::string frac = m[7].str().substr(0, 3);
        while (frac.size() < 3)
            frac += '0';
        // Fractions keep three digits, right-padded: ".5" gives 500 ms and ".12345" gives 123.
        millis = std::stoi(frac);
    }
    const std::tm asked = tm;
    std::time_t seconds;
    // With Z or an offset the fields are read as UTC and the offset subtracted: "+05:30" is 19800
    // seconds, so 10:00+05:30 becomes 04:30 UTC, and "+05" alone counts 18000. Without a zone
    // mktime reads the fields in the process zone and decides DST itself.
    if (m[8].matched || m[9].matched) {
        seconds = timegm(&tm);
        if (m[9].matched) {
            const int offset = (num(10, 0) * 3600 + num(11, 0) * 60) * (m[9].str() == "-" ? -1 : 1);
            seconds -= offset;
        }
    } else {
        tm.tm_isdst = -1;
        seconds = mktime(&tm);
    }
    // 31 February and the like come back normalised to another day: refuse them.
    if (tm.tm_mday != asked.tm_mday)
        return std::nullopt;
    return std::int64_t(seconds) * 1000 + millis;
}

std::int64_t startOfLocalDay(std::int64_t ms)
{
    // Truncates to whole seconds, clears the time of day in the process zone, and lets mktime pick
    // the offset in force at that midnight.
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return std::int64_t(mktime(&tm)) * 1000;
}

const Json* member(const Json& object, const char* key)
{
    // Returns null instead of throwing when the value is no object or lacks the key, so the result
    // can go straight to the readers below.
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

namespace {

// The text without surrounding blanks; none when nothing (or "null") is left.
std::optional<std::string_view> valueText(std::string_view text)
{
    // Only spaces are trimmed; tabs and newlines stay and then fail the number parse.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty() || text == "null")
        return std::nullopt;
    return text;
}

} // namespace

// Wraps the text in % and escapes %, _ and backslash, so "5%_off" becomes "%5\%\_off%" and, in a
// LIKE using backslash as escape, matches that text literally anywhere.
std::string likePattern(const std::string& text)
{
    std::string out = "%";
    for (char ch : text) {
        if (ch == '%' || ch == '_' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + "%";
}

std::optional<std::int64_t> wholeNumberText(std::string_view raw, const std::string& field)
{
    const auto value = valueText(raw);
    if (!value)
        return std::nullopt;
    const std::string_view text = *value;
    std::int64_t number = 0;
    // from_chars must consume the whole trimmed text: "12" gives 12, while "12.5", "1e3", a
    // leading '+' or a value beyond 64 bits throw.
    const auto res = std::from_chars(text.data(), text.data() + text.size(), number);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        throw badRequest(field + " must be a whole number");
    return number;
}

std::optional<std::int64_t> wholeNumber(const Json* value, const std::string& field)
{
    if (value == nullptr || value->is_null())
        return std::nullopt;
    // JSON integers pass through and strings are parsed as text; any other type, including a JSON
    // number with a fraction such as 2.5, throws.
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    if (value->is_string())
        return wholeNumberText(value->get_ref<const std::string&>(), field);
    throw badRequest(field + " must be a whole number");
}

std::optional<double> realNumberText(std::string_view raw, const std::string& field)
{
    const auto trimmed = valueText(raw);
    if (!trimmed)
        return std::nullopt;
    std::string_view text = *trimmed;
    // from_chars does not accept a leading '+', so it is removed here; "inf" and "nan" parse but
    // fail the finiteness check.
    if (text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(value))
        throw badRequest(field + " must be a number");
    return value;
}

std::optional<double> realNumber(const Json* value, const std::string& field)
{
    if (value == nullptr || value->is_null())
        return std::nullopt;
    if (value->is_number())
        return value->get<double>();
    if (value->is_string())
        return realNumberText(value->get_ref<const std::string&>(), field);
    throw badRequest(field + " must be a number");
}

std::optional<std::string> textField(const Json* value, const std::string& field)
{
    if (value == nullptr || value->is_null())
        return std::nullopt;
    // Numbers and other non-string values are refused rather than converted.
    if (!value->is_string())
        throw badRequest(field + " must be a text");
    return value->get<std::string>();
}

std::int64_t roundRupees(double amount)
{
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::int64_t(std::llround(amount));
}

} // namespace kavrel::server
