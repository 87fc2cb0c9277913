/*
 * Checks the json:: readers one key at a time. Each data row puts a JSON value under "k", or
 * leaves the key out, and the test either compares the result or expects a FormatError. Together
 * the rows pin down which JSON types each reader accepts, how null and a missing key are treated,
 * and the wording of the error.
 */
#include "core/json_read.h"

#include <QTest>

using namespace kavrel;

// QTest data columns need a registered metatype, which std::string lacks by default.
Q_DECLARE_METATYPE(std::string)

class TestJsonRead : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textForm_data();
    void textForm();
    void textOrNull_data();
    void textOrNull();
    void intOrNull_data();
    void intOrNull();
    void real_data();
    void real();
    void isoDateTime_data();
    void isoDateTime();
    void date10_data();
    void date10();
    void errorNamesKey();
};

// Each row: the JSON text of the value under "k"; "<missing>" leaves the key out.
static Json objectWith(const std::string& valueJson)
{
    Json o = Json::object();
    if (valueJson != "<missing>")
        o["k"] = Json::parse(valueJson);
    return o;
}

void TestJsonRead::textForm_data()
{
    QTest::addColumn<std::string>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("string unchanged") << std::string(R"("18")") << "18";
    QTest::newRow("integer as digits") << std::string("18") << "18";
    // The text form follows the JSON number type: the integer 18 gives "18", while the float 18.0
    // keeps its ".0".
    QTest::newRow("whole float keeps .0") << std::string("18.0") << "18.0";
    QTest::newRow("fraction") << std::string("2.5") << "2.5";
    QTest::newRow("negative integer") << std::string("-7") << "-7";
    // The largest unsigned 64-bit value comes back exactly, with no rounding through a double.
    QTest::newRow("big unsigned") << std::string("18446744073709551615") << "18446744073709551615";
    QTest::newRow("shortest round trip") << std::string("0.30000000000000004") << "0.30000000000000004";
    QTest::newRow("true") << std::string("true") << "true";
    QTest::newRow("false") << std::string("false") << "false";
    QTest::newRow("null") << std::string("null") << "null";
    // A missing key reads the same as an explicit null.
    QTest::newRow("missing") << std::string("<missing>") << "null";
    QTest::newRow("empty string stays empty") << std::string(R"("")") << "";
}

void TestJsonRead::textForm()
{
    QFETCH(std::string, value);
    QFETCH(QString, expected);
    QCOMPARE(json::textFormOf(objectWith(value), "k"), expected);
}

void TestJsonRead::textOrNull_data()
{
    QTest::addColumn<std::string>("value");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("expected"); // "<none>" for no value
    QTest::newRow("text") << std::string(R"("Soap")") << false << "Soap";
    QTest::newRow("null") << std::string("null") << false << "<none>";
    QTest::newRow("missing") << std::string("<missing>") << false << "<none>";
    QTest::newRow("number is not text") << std::string("5") << true << "";
    QTest::newRow("object is not text") << std::string("{}") << true << "";
}

void TestJsonRead::textOrNull()
{
    QFETCH(std::string, value);
    QFETCH(bool, fails);
    QFETCH(QString, expected);
    const Json o = objectWith(value);
    if (fails) {
        // Any value that is neither a string nor null is rejected.
        QVERIFY_THROWS_EXCEPTION(FormatError, json::textOrNull(o, "k"));
        return;
    }
    const auto got = json::textOrNull(o, "k");
    QCOMPARE(got.value_or(QStringLiteral("<none>")), expected);
}

void TestJsonRead::intOrNull_data()
{
    QTest::addColumn<std::string>("value");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<qint64>("expected"); // -999 for no value
    QTest::newRow("whole") << std::string("12") << false << qint64(12);
    QTest::newRow("negative") << std::string("-3") << false << qint64(-3);
    QTest::newRow("null") << std::string("null") << false << qint64(-999);
    QTest::newRow("missing") << std::string("<missing>") << false << qint64(-999);
    QTest::newRow("fraction fails") << std::string("12.5") << true << qint64(0);
    // Only JSON integers are accepted: 12.0 is a float on the wire, "12" is a string, and the
    // unsigned maximum does not fit in qint64.
    QTest::newRow("12.0 from the wire fails") << std::string("12.0") << true << qint64(0);
    QTest::newRow("numeric string fails") << std::string(R"("12")") << true << qint64(0);
    QTest::newRow("too large fails") << std::string("18446744073709551615") << true << qint64(0);
}

void TestJsonRead::intOrNull()
{
    QFETCH(std::string, value);
    QFETCH(bool, fails);
    QFETCH(qint64, expected);
    const Json o = objectWith(value);
    if (fails) {
        QVERIFY_THROWS_EXCEPTION(FormatError, json::intOrNull(o, "k"));
        // intOr applies the same type rules; its fallback is used only for null or a missing key.
        QVERIFY_THROWS_EXCEPTION(FormatError, json::intOr(o, "k", 0));
        return;
    }
    QCOMPARE(json::intOrNull(o, "k").value_or(-999), expected);
    // Passing -999 as the fallback makes null and missing rows compare equal to the expected
    // column.
    QCOMPARE(json::intOr(o, "k", -999), expected);
}

void TestJsonRead::real_data()
{
    QTest::addColumn<std::string>("value");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<double>("expected");
    QTest::newRow("integer") << std::string("120") << false << 120.0;
    QTest::newRow("float") << std::string("99.99") << false << 99.99;
    // real accepts numbers and numeric strings, but rejects null, a missing key, words, empty
    // strings and booleans.
    QTest::newRow("numeric string") << std::string(R"("120")") << false << 120.0;
    QTest::newRow("string with fraction") << std::string(R"("12.5")") << false << 12.5;
    QTest::newRow("missing fails") << std::string("<missing>") << true << 0.0;
    QTest::newRow("null fails") << std::string("null") << true << 0.0;
    QTest::newRow("word fails") << std::string(R"("abc")") << true << 0.0;
    QTest::newRow("empty string fails") << std::string(R"("")") << true << 0.0;
    QTest::newRow("boolean fails") << std::string("true") << true << 0.0;
}

void TestJsonRead::real()
{
    QFETCH(std::string, value);
    QFETCH(bool, fails);
    QFETCH(double, expected);
    const Json o = objectWith(value);
    if (fails) {
        QVERIFY_THROWS_EXCEPTION(FormatError, json::real(o, "k"));
        return;
    }
    // QCOMPARE on doubles uses a fuzzy comparison, so 99.99 matches despite binary rounding.
    QCOMPARE(json::real(o, "k"), expected);
}

void TestJsonRead::isoDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QDateTime>("expected");
    // Every valid UTC form reduces to this one instant; microseconds are cut to milliseconds, so
    // .123456 reads as 123 ms.
    const QDateTime utc(QDate(2024, 3, 5), QTime(10, 20, 30, 123), Qt::UTC);
    QTest::newRow("UTC with milliseconds") << "2024-03-05T10:20:30.123Z" << true << utc;
    QTest::newRow("microseconds") << "2024-03-05T10:20:30.123456Z" << true << utc;
    // 15:50:30 at +05:30 is 15:50:30 minus 5:30, which is 10:20:30 UTC.
    QTest::newRow("offset") << "2024-03-05T15:50:30.123+05:30" << true << utc;
    QTest::newRow("local without zone") << "2024-03-05T10:20:30" << true
                                        << QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30));
    QTest::newRow("date only") << "2024-03-05" << true << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    QTest::newRow("space separator") << "2024-03-05 10:20:30" << true
                                     << QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30));
    QTest::newRow("not a date") << "yesterday" << false << QDateTime();
    QTest::newRow("month 13") << "2024-13-05T10:20:30Z" << false << QDateTime();
    QTest::newRow("30 February") << "2024-02-30" << false << QDateTime();
    QTest::newRow("empty") << "" << false << QDateTime();
}

void TestJsonRead::isoDateTime()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QDateTime, expected);
    const Json o = {{"createdAt", text.toStdString()}};
    if (!valid) {
        QVERIFY_THROWS_EXCEPTION(FormatError, json::isoDateTime(o, "createdAt"));
        return;
    }
    const QDateTime got = json::isoDateTime(o, "createdAt");
    // QDateTime equality compares instants only, so the time spec is checked on its own. This
    // shows that zoned input comes back as UTC and zone-less input stays local.
    QCOMPARE(got, expected);
    QCOMPARE(got.timeSpec(), expected.timeSpec());
}

void TestJsonRead::date10_data()
{
    QTest::addColumn<std::string>("value");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("UTC evening stays that day") << std::string(R"("2025-06-30T18:30:00.000Z")") << false
                                                << QDate(2025, 6, 30);
    QTest::newRow("plain date") << std::string(R"("2025-06-30")") << false << QDate(2025, 6, 30);
    QTest::newRow("null") << std::string("null") << false << QDate();
    QTest::newRow("missing") << std::string("<missing>") << false << QDate();
    // Strings that are not a full yyyy-MM-dd date, and values that are not strings, raise
    // FormatError; null and missing give no date.
    QTest::newRow("too short") << std::string(R"("2025-06-3")") << true << QDate();
    QTest::newRow("not a date") << std::string(R"("30/06/2025")") << true << QDate();
    QTest::newRow("a number") << std::string("20250630") << true << QDate();
}

void TestJsonRead::date10()
{
    QFETCH(std::string, value);
    QFETCH(bool, fails);
    QFETCH(QDate, expected);
    const Json o = objectWith(value);
    if (fails) {
        QVERIFY_THROWS_EXCEPTION(FormatError, json::date10OrNull(o, "k"));
        return;
    }
    QCOMPARE(json::date10OrNull(o, "k").value_or(QDate()), expected);
}

void TestJsonRead::errorNamesKey()
{
    const Json o = {{"purchasePrice", 12.5}};
    try {
        // 12.5 is not a whole number, so intOr throws instead of returning its fallback.
        json::intOr(o, "purchasePrice", 0);
        QFAIL("no error");
    } catch (const FormatError& e) {
        // The message names the offending key in double quotes.
        QCOMPARE(e.message(), QStringLiteral("\"purchasePrice\" must be a whole number or null"));
    }
}

QTEST_GUILESS_MAIN(TestJsonRead)
#include "test_json_read.moc"
