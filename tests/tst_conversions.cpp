/*
 * Pins down which texts convert to an int and how an int is written back. The accepted form is
 * leading spaces, one optional sign, an optional $ for hexadecimal, then digits up to the very
 * end. Each text goes through TryStrToInt first; where that gives no value, StrToInt must throw a
 * PlatformError quoting the text.
 */
#include "runtime/conversions.h"
#include "runtime/error.h"

#include <QtTest>

using namespace kuromine;

class TestConversions : public QObject {
    Q_OBJECT

private slots:
    void strToInt_data();
    void strToInt();
    void intToStr_data();
    void intToStr();
};

void TestConversions::strToInt_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("converts");
    // Compared only when the text converts; the refused rows carry 0 as filler.
    QTest::addColumn<int>("value");

    QTest::newRow("single digit") << QByteArray("7") << true << 7;
    QTest::newRow("zero") << QByteArray("0") << true << 0;
    QTest::newRow("leading zeros") << QByteArray("0012") << true << 12;
    QTest::newRow("plus sign") << QByteArray("+5") << true << 5;
    QTest::newRow("minus sign") << QByteArray("-42") << true << -42;
    QTest::newRow("hexadecimal") << QByteArray("$1F") << true << 31;
    QTest::newRow("hexadecimal lower case") << QByteArray("$ff") << true << 255;
    QTest::newRow("negative hexadecimal") << QByteArray("-$10") << true << -16;
    QTest::newRow("largest") << QByteArray("2147483647") << true << 2147483647;
    // The LL is needed because 2147483648 does not fit a 32-bit int, and the minus applies only
    // after the literal is read.
    QTest::newRow("smallest") << QByteArray("-2147483648") << true << int(-2147483648LL);
    QTest::newRow("largest hexadecimal") << QByteArray("$7FFFFFFF") << true << 2147483647;
    QTest::newRow("one past largest") << QByteArray("2147483648") << false << 0;
    QTest::newRow("one past smallest") << QByteArray("-2147483649") << false << 0;
    // This is 2147483648, one past the largest int; it must be refused, not wrapped round to the
    // smallest.
    QTest::newRow("hexadecimal past 31 bits") << QByteArray("$80000000") << false << 0;
    QTest::newRow("far beyond 64 bits") << QByteArray("99999999999999999999999") << false << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("sign alone") << QByteArray("-") << false << 0;
    QTest::newRow("dollar alone") << QByteArray("$") << false << 0;
    QTest::newRow("letter") << QByteArray("a") << false << 0;
    QTest::newRow("hex digit without prefix") << QByteArray("1F") << false << 0;
    QTest::newRow("0x prefix") << QByteArray("0x1F") << false << 0;
    QTest::newRow("leading space") << QByteArray(" 5") << true << 5;
    QTest::newRow("leading spaces before a sign") << QByteArray("   -$1F") << true << -31;
    QTest::newRow("space alone") << QByteArray(" ") << false << 0;
    // Only the space character is skipped in front; a tab is refused.
    QTest::newRow("leading tab") << QByteArray("\t5") << false << 0;
    QTest::newRow("space after the sign") << QByteArray("- 5") << false << 0;
    QTest::newRow("space after the dollar") << QByteArray("$ 5") << false << 0;
    QTest::newRow("trailing space") << QByteArray("5 ") << false << 0;
    QTest::newRow("spaces around") << QByteArray(" 5 ") << false << 0;
    QTest::newRow("two signs") << QByteArray("--5") << false << 0;
    QTest::newRow("sign after dollar") << QByteArray("$-5") << false << 0;
    // Its UTF-8 bytes include no ASCII digit.
    QTest::newRow("full-width digit") << QByteArray("１") << false << 0;
    // The explicit length keeps the NUL. Without it the array would end at the 5 and the text
    // would convert.
    QTest::newRow("embedded NUL") << QByteArray("5\0", 2) << false << 0;
}

void TestConversions::strToInt()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, converts);
    QFETCH(int, value);

    // Built from pointer and length so that the embedded NUL reaches the converter; a view made
    // from the pointer alone would stop before it.
    const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
    QCOMPARE(TryStrToInt(view).has_value(), converts);
    if (converts) {
        QCOMPARE(StrToInt(view), value);
        return;
    }
    try {
        (void)StrToInt(view);
        QFAIL("converted");
    } catch (const PlatformError &error) {
        // The whole refused text is expected between the quotes, spaces and the NUL included.
        QCOMPARE(QByteArray::fromStdString(error.message()), "'" + text + "' は整数ではありません");
    }
}

void TestConversions::intToStr_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("score") << 10000 << "10000";
    QTest::newRow("negative") << -7 << "-7";
    // The smallest int has no positive counterpart, so a conversion that simply negates first
    // would overflow here.
    QTest::newRow("smallest") << int(-2147483648LL) << "-2147483648";
}

void TestConversions::intToStr()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(IntToStr(value)), text);
}

QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
