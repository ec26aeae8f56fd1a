/*
 * Checks the text shown for an error: a closing dot is added after a letter, Japanese or Latin,
 * but not after a dot, an exclamation mark or a quote.
 */
#include "runtime/error.h"

#include <QtTest>

using namespace kuromine;

class TestError : public QObject {
    Q_OBJECT

private slots:
    void reportText_data();
    void reportText();
};

void TestError::reportText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("report");

    QTest::newRow("Japanese: a closing dot") << "'a' は整数ではありません"
                                             << "'a' は整数ではありません.";
    QTest::newRow("the unexpected failure")
        << QString::fromUtf8(kUnexpectedFailure) << QString::fromUtf8(kUnexpectedFailure) + ".";
    QTest::newRow("a letter") << "cannot write"
                              << "cannot write.";
    QTest::newRow("a dot already") << "done."
                                   << "done.";
    QTest::newRow("a character before the dot") << "no!"
                                                << "no!";
    // Only the last character counts: the first row also starts with a quote, yet gets its dot
    // because it ends in a letter.
    QTest::newRow("a quote") << "'x'"
                             << "'x'";
    // An empty message stays empty and does not become a lone dot.
    QTest::newRow("empty") << ""
                           << "";
}

void TestError::reportText()
{
    QFETCH(QString, message);
    QFETCH(QString, report);

    QCOMPARE(QString::fromStdString(errorReportText(message.toStdString())), report);
}

QTEST_GUILESS_MAIN(TestError)
#include "tst_error.moc"
