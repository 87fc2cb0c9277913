#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace kavrel {

// Date and time texts in English (United States), for the patterns the screens use:
//   "dd MMM, yyyy"  05 Mar, 2024        "hh:mm a"  03:07 PM
//   "dd LLLL yyyy"  05 March 2024       "jm"       3:07 PM
//   "dd-MM-yyyy"    05-03-2024          "yyyy-MM-dd" 2024-03-05
//   "d/M/yyyy"      5/3/2024            "d LLLL, yyyy" 5 March, 2024
// A pattern outside this list is a programming error and gives an empty text.
QString formatDateTime(const QDateTime& moment, QStringView pattern);
QString formatDate(const QDate& date, QStringView pattern);

// ISO-8601 text as the server reads it: date, "T", time with milliseconds, three more digits
// when the microseconds are not zero, and "Z" only for a UTC time (2024-01-31T23:59:59.000).
QString toIso8601(const QDateTime& moment, int microseconds = 0);

} // namespace kavrel
