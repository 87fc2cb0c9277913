/*
 * Formats dates and times through a fixed lookup from the screens' patterns to Qt format strings,
 * always in a US English locale so month names and AM/PM do not follow the system. toIso8601
 * builds the server's timestamp text by hand.
 */
#include "core/date_text.h"

#include <QLocale>

namespace kavrel {

namespace {

const QLocale& usEnglish()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// Our patterns in Qt's format language.
QString qtFormat(QStringView pattern)
{
    struct Row {
        QStringView ours;
        QStringView qt;
    };
    // Only these patterns are known; "a" and "jm" become Qt's AP marker, and LLLL becomes MMMM.
    static const Row rows[] = {
        {u"dd MMM, yyyy", u"dd MMM, yyyy"}, {u"hh:mm a", u"hh:mm AP"},
        {u"dd LLLL yyyy", u"dd MMMM yyyy"}, {u"d LLLL, yyyy", u"d MMMM, yyyy"},
        {u"dd-MM-yyyy", u"dd-MM-yyyy"},     {u"yyyy-MM-dd", u"yyyy-MM-dd"},
        {u"jm", u"h:mm AP"},                {u"d/M/yyyy", u"d/M/yyyy"},
    };
    for (const Row& row : rows) {
        if (row.ours == pattern)
            return row.qt.toString();
    }
    return {};
}

} // namespace

QString formatDateTime(const QDateTime& moment, QStringView pattern)
{
    const QString format = qtFormat(pattern);
    if (format.isEmpty() || !moment.isValid())
        return {};
    return usEnglish().toString(moment, format);
}

QString formatDate(const QDate& date, QStringView pattern)
{
    return formatDateTime(QDateTime(date, QTime(0, 0)), pattern);
}

QString toIso8601(const QDateTime& moment, int microseconds)
{
    QString text = moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Only microseconds % 1000 are appended, padded to three digits: 250 gives ".000250" after a
    // zero-millisecond time.
    if (microseconds > 0)
        text += QStringLiteral("%1").arg(microseconds % 1000, 3, 10, QLatin1Char('0'));
    if (moment.timeSpec() == Qt::UTC)
        text += QLatin1Char('Z');
    return text;
}

} // namespace kavrel
