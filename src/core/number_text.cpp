/*
 * Turns doubles into display text and reads decimal text back. numberText gives the shortest text
 * that reads back as the same double, with an exponent outside 1e-6 to 1e21; twoDecimals rounds to
 * hundredths and settles exact halves by hand; parseDecimal accepts only text that is wholly one
 * finite number.
 */
#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace kavrel {

namespace {

// "1e-07" -> "1e-7", "1.5e+21" stays: exponents carry no leading zeros.
std::string trimExponent(std::string s)
{
    const auto e = s.find('e');
    if (e == std::string::npos)
        return s;
    // Scientific to_chars output always has a sign after 'e'; the loop keeps at least one exponent
    // digit.
    std::size_t digits = e + 2; // past the sign
    std::size_t first = digits;
    while (first + 1 < s.size() && s[first] == '0')
        ++first;
    s.erase(digits, first - digits);
    return s;
}

} // namespace

QString numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    char buf[64];
    const double magnitude = std::fabs(value);
    // At the edges, 1e-6 prints "0.000001", while 1e21 takes the exponent branch.
    const bool fixed = magnitude >= 1e-6 && magnitude < 1e21;
    const auto fmt = fixed ? std::chars_format::fixed : std::chars_format::scientific;
    const auto res = std::to_chars(buf, buf + sizeof buf, value, fmt);
    std::string text(buf, res.ptr);
    if (fixed) {
        // Shortest fixed text of a whole value has no point, so 118 gives "118" until ".0" is
        // added.
        if (text.find('.') == std::string::npos)
            text += ".0";
    } else {
        text = trimExponent(text);
    }
    return QString::fromStdString(text);
}

QString twoDecimals(double value)
{
    if (!std::isfinite(value))
        return numberText(value);

    // Fixed text of the largest doubles runs past 300 digits.
    char buf[400];
    // A tie at the third decimal needs a value whose exact binary expansion ends there,
    // which only eighths can have (x.125, x.375, x.625, x.875).
    const double eighths = std::fabs(value) * 8;
    const bool tie = std::isfinite(eighths) && std::floor(eighths) == eighths &&
                     std::fmod(eighths, 2.0) == 1.0;
    if (!tie) {
        const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
        std::string text(buf, res.ptr);
        // Small negatives such as -0.001 would otherwise show "-0.00".
        if (text == "-0.00")
            text = "0.00";
        return QString::fromStdString(text);
    }
    // Exact text with three decimals ends in 5: drop it and carry one into the hundredths.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
    // Dropping the final 5 turns "-0.125" into "-0.12".
    std::string text(buf, res.ptr - 1);
    int i = static_cast<int>(text.size()) - 1;
    // Adds one from the last digit leftwards, skipping the point and sign. Each 9 turns to 0 and
    // carries, so "-0.12" ends as "-0.13".
    while (i >= 0) {
        char& c = text[static_cast<std::size_t>(i)];
        if (c == '.' || c == '-') {
            --i;
            continue;
        }
        if (c == '9') {
            c = '0';
            --i;
            continue;
        }
        ++c;
        break;
    }
    // A carry that runs past every digit needs a new leading 1, placed after any minus sign.
    if (i < 0 || text[static_cast<std::size_t>(i)] == '-') {
        const std::size_t at = (!text.empty() && text[0] == '-') ? 1 : 0;
        text.insert(at, "1");
    }
    return QString::fromStdString(text);
}

std::optional<double> parseDecimal(const QString& text)
{
    const std::string s = text.trimmed().toStdString();
    if (s.empty())
        return std::nullopt;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // from_chars refuses a leading plus, so it is skipped here.
    if (*first == '+')
        ++first;
    double value = 0;
    const auto res = std::from_chars(first, last, value);
    // Trailing text like "12abc", out-of-range values and "inf" or "nan" all fail.
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace kavrel
