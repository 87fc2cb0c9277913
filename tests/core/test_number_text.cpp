/*
 * Data-driven Qt tests fix the text forms produced by numberText, twoDecimals and parseDecimal.
 * Each _data slot declares columns and named rows, and QTest runs the matching slot once per row,
 * which reads the columns back with QFETCH. The rows cover signed zero, binary rounding error, the
 * thresholds where exponent form begins and several input forms that parsing must refuse.
 */
#include "core/number_text.h"

#include <QTest>
#include <limits>

using namespace kavrel;

class TestNumberText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numberText_data();
    void numberText();
    void twoDecimals_data();
    void twoDecimals();
    void parseDecimal_data();
    void parseDecimal();
};

void TestNumberText::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // The rows expect the shortest text that reads back to the same double: a whole value gains
    // ".0", and 0.1 + 0.2 keeps its binary error instead of being rounded for display.
    QTest::newRow("whole gets .0") << 118.0 << "118.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("negative zero") << -0.0 << "-0.0";
    QTest::newRow("sum keeps binary error") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("fraction") << 2.5 << "2.5";
    QTest::newRow("negative") << -240.0 << "-240.0";
    QTest::newRow("line total") << 99.99 * 3 << "299.96999999999997";
    // Exponent form starts between 1e20 and 1e21 on the large side, and between 0.000001 and
    // 1.5e-7 on the small side.
    QTest::newRow("1e20 written out") << 1e20 << "100000000000000000000.0";
    QTest::newRow("1e21 exponent") << 1e21 << "1e+21";
    QTest::newRow("small fixed") << 0.000001 << "0.000001";
    QTest::newRow("smaller exponent") << 1.5e-7 << "1.5e-7";
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "NaN";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "Infinity";
}

void TestNumberText::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(kavrel::numberText(value), expected);
}

void TestNumberText::twoDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // 0.125 is exact in binary, so it is a true half and rounds away from zero to 0.13. The double
    // nearest 2.675 lies just below it, so it rounds down to 2.67.
    QTest::newRow("exact half rounds away") << 0.125 << "0.13";
    QTest::newRow("binary below half rounds down") << 2.675 << "2.67";
    QTest::newRow("whole") << 100.0 << "100.00";
    QTest::newRow("negative half away from zero") << -0.125 << "-0.13";
    QTest::newRow("carry through nines") << 9.995 << "9.99"; // 9.99499999... in binary
    QTest::newRow("carry at eighths") << 99.875 << "99.88";
    QTest::newRow("carry to a new digit") << 9.999 << "10.00";
    QTest::newRow("GST base of 118 at 18") << 118.0 / 1.18 << "100.00";
    QTest::newRow("GST of 250 at 28") << 250.0 - 250.0 / 1.28 << "54.69";
    QTest::newRow("half of that") << (250.0 - 250.0 / 1.28) / 2 << "27.34";
    QTest::newRow("zero") << 0.0 << "0.00";
    // -0.001 rounds to zero and the expected text has no minus sign, unlike the "-0.0" that
    // numberText gives for negative zero.
    QTest::newRow("tiny negative") << -0.001 << "0.00";
}

void TestNumberText::twoDecimals()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(kavrel::twoDecimals(value), expected);
}

void TestNumberText::parseDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");
    QTest::newRow("whole") << "120" << true << 120.0;
    QTest::newRow("spaces") << " 1.5 " << true << 1.5;
    QTest::newRow("plus sign") << "+2" << true << 2.0;
    QTest::newRow("exponent") << "-3e2" << true << -300.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("word") << "abc" << false << 0.0;
    QTest::newRow("trailing junk") << "12abc" << false << 0.0;
    // The refused rows carry 0.0 only to fill the column, because the test stops after comparing
    // has_value when ok is false.
    QTest::newRow("infinity refused") << "inf" << false << 0.0;
    QTest::newRow("comma decimal refused") << "1,5" << false << 0.0;
}

void TestNumberText::parseDecimal()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, expected);
    // parseDecimal returns an optional. Surrounding spaces, a leading plus and exponent notation
    // are accepted, while trailing text, "inf" and a comma decimal give no value.
    const auto got = kavrel::parseDecimal(text);
    QCOMPARE(got.has_value(), ok);
    if (ok)
        QCOMPARE(*got, expected);
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "test_number_text.moc"
