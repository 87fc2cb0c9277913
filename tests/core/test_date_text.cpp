/*
 * Table-driven checks of formatDateTime and toIso8601. Each row gives a moment, either a pattern
 * or a microsecond count, and the exact text expected. Moments built without a zone are local
 * time, so the ISO rows depend on the process time zone noted below.
 */
#include "core/date_text.h"

#include <QTest>

using namespace kavrel;

class TestDateText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void patterns_data();
    void patterns();
    void iso8601_data();
    void iso8601();
};

void TestDateText::patterns_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    const QDateTime afternoon(QDate(2024, 3, 5), QTime(15, 7));
    const QDateTime morning(QDate(2023, 12, 25), QTime(0, 5));
    QTest::newRow("dd MMM, yyyy") << afternoon << "dd MMM, yyyy" << "05 Mar, 2024";
    QTest::newRow("hh:mm a afternoon") << afternoon << "hh:mm a" << "03:07 PM";
    // At 00:05 the 12-hour clock shows 12, marked AM.
    QTest::newRow("hh:mm a just after midnight") << morning << "hh:mm a" << "12:05 AM";
    QTest::newRow("dd LLLL yyyy") << afternoon << "dd LLLL yyyy" << "05 March 2024";
    QTest::newRow("d LLLL, yyyy") << afternoon << "d LLLL, yyyy" << "5 March, 2024";
    QTest::newRow("dd-MM-yyyy") << afternoon << "dd-MM-yyyy" << "05-03-2024";
    QTest::newRow("yyyy-MM-dd") << afternoon << "yyyy-MM-dd" << "2024-03-05";
    // "jm" drops the hour's leading zero, so 15:07 becomes "3:07 PM".
    QTest::newRow("jm") << afternoon << "jm" << "3:07 PM";
    QTest::newRow("day/month/year without zeros") << afternoon << "d/M/yyyy" << "5/3/2024";
    QTest::newRow("1 January") << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "d/M/yyyy" << "1/1/2024";
    // A pattern that is not supported yields an empty string rather than an error.
    QTest::newRow("unknown pattern") << afternoon << "EEEE" << "";
}

void TestDateText::patterns()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(formatDateTime(moment, pattern), expected);
}

void TestDateText::iso8601_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("micros");
    QTest::addColumn<QString>("expected");
    // Test runs with TZ=Asia/Kolkata (+05:30).
    const QDateTime jan1 = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    // Local midnight at +05:30 is 18:30 on the previous day in UTC, and UTC moments end in "Z".
    QTest::newRow("local start of day to UTC") << jan1.toUTC() << 0 << "2023-12-31T18:30:00.000Z";
    QTest::newRow("local last second, no zone")
        << QDateTime(QDate(2024, 1, 31), QTime(0, 0)).addSecs(86400 - 1) << 0 << "2024-01-31T23:59:59.000";
    // Milliseconds are always three digits, so 6 ms prints as ".006".
    QTest::newRow("milliseconds always") << QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7, 6), Qt::UTC) << 0
                                         << "2024-03-05T09:08:07.006Z";
    // A non-zero microsecond count is appended after the milliseconds, so 6 ms plus 42 µs prints
    // as ".006042".
    QTest::newRow("microseconds when not zero") << QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7, 6)) << 42
                                                << "2024-03-05T09:08:07.006042";
}

void TestDateText::iso8601()
{
    QFETCH(QDateTime, moment);
    QFETCH(int, micros);
    QFETCH(QString, expected);
    QCOMPARE(toIso8601(moment, micros), expected);
}

QTEST_GUILESS_MAIN(TestDateText)
#include "test_date_text.moc"
