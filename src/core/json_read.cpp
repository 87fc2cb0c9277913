/*
 * Reads typed values out of parsed JSON objects by key. The readers return the value, return
 * nullopt for an absent or null key where the name says OrNull, or throw FormatError naming the
 * key and the rule it broke. find is the shared lookup, textForm renders any value as text, and
 * parseIsoDateTime backs the date-time readers.
 */
#include "core/json_read.h"

#include "core/number_text.h"

#include <QRegularExpression>

namespace kavrel {

namespace {

QString keyName(std::string_view key)
{
    // The view need not be null-terminated, so its size is passed explicitly.
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

[[noreturn]] void fail(std::string_view key, const char* rule)
{
    // A missing "price" gives the message "price" is required, with the key in quotes.
    throw FormatError(QStringLiteral("\"%1\" %2").arg(keyName(key), QString::fromLatin1(rule)));
}

bool isAbsent(const Json* v) { return v == nullptr || v->is_null(); }

} // namespace

namespace json {

const Json* find(const Json& object, std::string_view key)
{
    // A non-object, such as an array or null, has no keys and gives nullptr rather than throwing.
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<QString> textOrNull(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v->is_string())
        fail(key, "must be a text or null");
    return QString::fromStdString(v->get_ref<const std::string&>());
}

std::optional<qint64> intOrNull(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    if (isAbsent(v))
        return std::nullopt;
    // A floating number fails even when whole, such as 2.0, and an unsigned value above INT64_MAX
    // is refused rather than wrapped.
    if (v->is_number_integer()) {
        if (v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            fail(key, "is a whole number too large to hold");
        return v->get<qint64>();
    }
    fail(key, "must be a whole number or null");
}

qint64 intOr(const Json& object, std::string_view key, qint64 fallback)
{
    return intOrNull(object, key).value_or(fallback);
}

double real(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    if (isAbsent(v))
        fail(key, "is required");
    if (v->is_number())
        return v->get<double>();
    // A numeric string such as "12.5" is also accepted through parseDecimal; one it cannot read
    // falls through to the failure.
    if (v->is_string()) {
        if (const auto parsed = parseDecimal(QString::fromStdString(v->get_ref<const std::string&>())))
            return *parsed;
    }
    fail(key, "must be a number");
}

QString textFormOf(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    // A missing key and a JSON null both read as "null".
    return v ? textForm(*v) : QStringLiteral("null");
}

QString isoDateTimeText(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    // Only a missing key reads as required; a JSON null fails the text check instead.
    if (v == nullptr)
        fail(key, "is required");
    if (!v->is_string())
        fail(key, "must be a text");
    const QString text = QString::fromStdString(v->get_ref<const std::string&>());
    if (!parseIsoDateTime(text))
        fail(key, "must be an ISO-8601 date-time");
    return text;
}

QDateTime isoDateTime(const Json& object, std::string_view key)
{
    // The dereference holds because isoDateTimeText has already thrown unless the text parses.
    return *parseIsoDateTime(isoDateTimeText(object, key));
}

std::optional<QDate> date10OrNull(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    if (isAbsent(v))
        return std::nullopt;
    // The value goes through textForm, so a number is tested by its digits and fails the shape;
    // "2024-03-05T10:00:00Z" passes on its first ten characters.
    const QString text = textForm(*v);
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString head = text.left(10);
    if (text.size() < 10 || !shape.match(head).hasMatch())
        fail(key, "must start with a date year-month-day");
    const QDate date = QDate::fromString(head, QStringLiteral("yyyy-MM-dd"));
    // The shape check lets through impossible dates such as 2024-02-30, which QDate rejects here.
    if (!date.isValid())
        fail(key, "must start with a date year-month-day");
    return date;
}

const Json& object(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    if (v == nullptr || !v->is_object())
        fail(key, "must be an object");
    return *v;
}

const Json& array(const Json& object, std::string_view key)
{
    const Json* v = find(object, key);
    if (v == nullptr || !v->is_array())
        fail(key, "must be a list");
    return *v;
}

} // namespace json

QString textForm(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return QString::fromStdString(value.get_ref<const std::string&>());
    case Json::value_t::number_integer:
        return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    case Json::value_t::number_float:
        return numberText(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::null:
    case Json::value_t::discarded:
        return QStringLiteral("null");
    // Objects and arrays fall back to their compact JSON dump.
    default:
        return QString::fromStdString(value.dump());
    }
}

std::optional<QDateTime> parseIsoDateTime(const QString& text)
{
    // Accepts forms with or without separators, a signed 4 to 6 digit year, T or a space before
    // the time, optional minutes and seconds, any number of fraction digits, and an optional Z or
    // ±hh[:mm] zone.
    static const QRegularExpression re(QStringLiteral(
        "^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"                       // date
        "(?:[T ](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?" // time
        " ?(?:([zZ])|([+-])(\\d\\d)(?::?(\\d\\d))?)?)?$"));           // zone
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // The fraction is read as milliseconds: "5" pads to 500, and "123456" is cut to 123.
    const int ms = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // 24:00 is not accepted; a leap second is not either.
    const QTime time(hour, minute, second, ms);
    if (!time.isValid())
        return std::nullopt;
    if (!m.captured(8).isEmpty())
        return QDateTime(date, time, Qt::UTC);
    if (!m.captured(9).isEmpty()) {
        const int zh = m.captured(10).toInt();
        const int zm = m.captured(11).isEmpty() ? 0 : m.captured(11).toInt();
        if (zh > 23 || zm > 59)
            return std::nullopt;
        const int offset = (zh * 3600 + zm * 60) * (m.captured(9) == QLatin1String("-") ? -1 : 1);
        // An offset is folded into UTC: 10:00+05:30 subtracts 19800 seconds and gives 04:30 UTC.
        return QDateTime(date, time, Qt::UTC).addSecs(-offset);
    }
    // Without a zone the time is taken as local time.
    return QDateTime(date, time);
}

} // namespace kavrel
