// The text rules of the settings file, on its bytes: what a read finds in any file, and the
// bytes a write leaves. (What only a file on disk shows is in tst_inifile.)

#include "runtime/profiletext.h"

#include "inicases.h"

#include <QtTest>

using namespace kuromine;

namespace {

// The other sections of a Windows program's file: Shift_JIS names and values, whose second
// bytes include "\" and "]".
const QByteArray kShiftJisSection = "[\x90\xDD\x92\xE8]\r\n"            // [設定]
                                    "Name=\x83\x5C\x83\x74\x83\x67\r\n" // ソフト
                                    "Path=C:\\\x95\x5C\r\n";            // C:\表

// Several megabytes of other lines.
QByteArray manyLines()
{
    QByteArray lines = "[Notes]\r\n";
    // The limit is on bytes, not on i: lines are added until the text reaches 5 MiB. The result
    // depends on nothing else, so two calls give equal bytes, which the before and after columns
    // below need.
    for (int i = 0; lines.size() < 5 * 1024 * 1024; ++i)
        lines += "Line" + QByteArray::number(i) + "=" + QByteArray(90, 'x') + "\r\n";
    return lines;
}

std::string_view view(const QByteArray &bytes)
{
    // The size is passed along because a view made from the pointer alone would end at the first
    // NUL: "[Other]\nA=\0\0..." would shrink to 10 bytes. The view borrows the bytes, so the
    // QByteArray must outlive it.
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

class TestProfileText : public QObject {
    Q_OBJECT

private slots:
    void integerValue_data();
    void integerValue();
    void withValue_data();
    void withValue();
};

void TestProfileText::integerValue_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("value");

    QTest::newRow("several megabytes before the section") << manyLines() + "[Best]\r\nScore=7\r\n"
                                                          << 7;
    // 10000 is the default that integerValue() passes in, so a number too long for an int must
    // read as no score, not as a wrapped or clipped one.
    QTest::newRow("value of 100 000 digits") << "[Best]\nScore=" + QByteArray(100000, '1') << 10000;
    QString error;
    for (const IniCase &file : iniCases(error))
        QTest::newRow(qPrintable(file.name)) << file.content << file.score;
    // Checked after the loop because iniCases() gets error by reference; a message in it fails the
    // test instead of letting it run on whatever rows there are.
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestProfileText::integerValue()
{
    QFETCH(QByteArray, content);
    QFETCH(int, value);

    QCOMPARE(ini::integerValue(view(content), "Best", "Score", 10000), value);
}

// Each row is a file before and after withValue() writes 5 to Score in [Best]; section, key and
// value are the same for all rows.
void TestProfileText::withValue_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Each case, and one whose bytes are plain ASCII again as UTF-16 in both byte orders: the
    // file keeps its encoding, its byte-order mark and every other unit.
    const auto add = [](const char *name, const QByteArray &before, const QByteArray &after) {
        QTest::newRow(name) << before << after;
        const auto ascii = [](const QByteArray &bytes) {
            // Without the cast, a signed char such as 0x83 would be negative and pass as ASCII.
            return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
        };
        // Shift_JIS bytes or a UTF-8 mark stop here, since fromLatin1 would turn each byte into a
        // character of its own.
        if (!ascii(before) || !ascii(after))
            return;
        for (const bool bigEndian : {false, true}) {
            QTest::addRow("%s, UTF-16 %s", name, bigEndian ? "BE" : "LE")
                << utf16WithBom(QString::fromLatin1(before), bigEndian)
                << utf16WithBom(QString::fromLatin1(after), bigEndian);
        }
    };

    // With no line ending to copy, the added lines get CR LF.
    add("empty file", "", "[Best]\r\nScore=5\r\n");
    add("value replaced, LF kept", "[Best]\nScore=7\n", "[Best]\nScore=5\n");
    add("case and blanks kept", "[best]\r\n  SCORE = 10000  \r\n", "[best]\r\n  SCORE = 5  \r\n");
    // The new key follows the section's last line with content, before the blank line that
    // separates it from [Other].
    add("key added at the end of its section", "[Best]\r\nName=x\r\n\r\n[Other]\r\nA=1\r\n",
        "[Best]\r\nName=x\r\nScore=5\r\n\r\n[Other]\r\nA=1\r\n");
    // The line break goes in front of the key, and the file still ends without one. An added
    // section differs: two rows below, it gets a break before it and one at its end.
    add("key added to a section at the end without line ending", "[Best]", "[Best]\r\nScore=5");
    add("section added at the end in the file's line ending", "[Other]\nA=1\n",
        "[Other]\nA=1\n[Best]\nScore=5\n");
    add("section added after a last line without ending", "[Other]\nA=1",
        "[Other]\nA=1\n[Best]\nScore=5\n");
    add("Shift_JIS sections untouched", kShiftJisSection + "[Best]\r\nScore=9\r\n; \x83\x5C\r\n",
        kShiftJisSection + "[Best]\r\nScore=5\r\n; \x83\x5C\r\n");
    // A lone CR ends a line too: [Best] is found and only the 9 changes, between three kinds of
    // line ending.
    add("mixed line endings kept", "[A]\r\nx=1\n[Best]\rScore=9\r\nz=2",
        "[A]\r\nx=1\n[Best]\rScore=5\r\nz=2");
    add("bare key gets its value", "[Best]\nScore\n", "[Best]\nScore=5\n");
    add("UTF-8 BOM kept", "\xEF\xBB\xBF[Best]\r\nScore=6\r\n", "\xEF\xBB\xBF[Best]\r\nScore=5\r\n");
    add("only the first of two keys", "[Best]\nScore=3\nScore=4\n", "[Best]\nScore=5\nScore=4\n");
    add("several megabytes around the key kept",
        manyLines() + "[Best]\r\nScore=9\r\n" + manyLines(),
        manyLines() + "[Best]\r\nScore=5\r\n" + manyLines());
    // The explicit sizes, 28 here and 16 in the next row, carry the NULs into the QByteArray; a
    // plain literal would be cut at the first one.
    add("NUL bytes kept", QByteArray("[Other]\nA=\0\0\n[Best]\nScore=7\n", 28),
        QByteArray("[Other]\nA=\0\0\n[Best]\nScore=5\n", 28));
    // The NUL counts as part of the value and goes with it, unlike the Ctrl+Z below, which stays.
    add("value with a NUL replaced", QByteArray("[Best]\nScore=7\0\n", 16), "[Best]\nScore=5\n");
    add("line of 100 000 characters kept",
        "[Best]\r\nScore=9\r\n; " + QByteArray(100000, 'x') + "\r\n",
        "[Best]\r\nScore=5\r\n; " + QByteArray(100000, 'x') + "\r\n");
    add("value of 100 000 digits replaced", "[Best]\nScore=" + QByteArray(100000, '1') + "\n",
        "[Best]\nScore=5\n");
    add("UTF-8 BOM alone", "\xEF\xBB\xBF", "\xEF\xBB\xBF[Best]\r\nScore=5\r\n");
    add("UTF-8 BOM, section added in the file's LF", "\xEF\xBB\xBF[Other]\nA=1\n",
        "\xEF\xBB\xBF[Other]\nA=1\n[Best]\nScore=5\n");
    // The added line takes the file's first ending, LF, even though the line just before it ends
    // in CR LF.
    add("mixed line endings, key added in the first one", "[Best]\nA=1\r\n[Other]\rB=2\r\n",
        "[Best]\nA=1\r\nScore=5\n[Other]\rB=2\r\n");
    add("no final line ending after the value", "[Best]\r\nScore=9", "[Best]\r\nScore=5");

    // The value goes directly after the "=", so the two blanks end up behind it.
    add("empty value written after its \"=\", blanks kept", "[Best]\nScore=  \n",
        "[Best]\nScore=5  \n");
    add("quotes replaced with the value", "[Best]\r\nScore=\"7\"\r\n", "[Best]\r\nScore=5\r\n");
    add("single quotes replaced, blanks kept", "[Best]\r\nScore = '7' \r\n",
        "[Best]\r\nScore = 5 \r\n");
    add("Ctrl+Z after the value kept", "[Best]\r\nScore=7\x1A\r\n", "[Best]\r\nScore=5\x1A\r\n");
    // The Ctrl+Z stands on a line of its own, and the key is inserted before it so that it remains
    // the last byte.
    add("Ctrl+Z at the end stays after the key added", "[Best]\r\nA=1\r\n\x1A",
        "[Best]\r\nA=1\r\nScore=5\r\n\x1A");
    // The first [Best] decides even when it lacks the key; the Score=4 in the second one is
    // neither used nor changed.
    add("key added to the first of two sections", "[Best]\nA=1\n[X]\n[Best]\nScore=4\n",
        "[Best]\nA=1\nScore=5\n[X]\n[Best]\nScore=4\n");
    add("only the first section's key", "[best]\nScore=2\n[BEST]\nScore=4\n",
        "[best]\nScore=5\n[BEST]\nScore=4\n");
    // The second byte, 0x5D, is the code of "]". Taking the last such byte as the end of the name
    // would give "Best] ;\x83", and a second [Best] would be added.
    add("Shift_JIS ] after the section name is no bracket", "[Best] ;\x83\x5D\r\nScore=9\r\n",
        "[Best] ;\x83\x5D\r\nScore=5\r\n");

    // Notepad's "Unicode" files: Japanese lines kept, the value or the lines added in UTF-16.
    const QString japanese = "; クロミネ\r\n[設定]\r\n名前=ソフト\r\n";
    // Takes QString because add() builds its UTF-16 rows from Latin-1 bytes, which cannot hold
    // Japanese.
    const auto addUtf16 = [](const char *name, const QString &before, const QString &after) {
        for (const bool bigEndian : {false, true}) {
            QTest::addRow("%s, UTF-16 %s", name, bigEndian ? "BE" : "LE")
                << utf16WithBom(before, bigEndian) << utf16WithBom(after, bigEndian);
        }
    };
    addUtf16("Japanese lines kept", japanese + "[Best]\r\nScore=9\r\n",
             japanese + "[Best]\r\nScore=5\r\n");
    addUtf16("section added after Japanese lines", japanese, japanese + "[Best]\r\nScore=5\r\n");
    addUtf16("key added after a Japanese key", "[Best]\n名前=ソフト\n",
             "[Best]\n名前=ソフト\nScore=5\n");
    // The extra byte is half a UTF-16 unit. Text added after it would be shifted by one byte and
    // unreadable, so the new section goes in before it.
    QTest::newRow("stray last byte of UTF-16 kept last")
        << utf16WithBom("[Other]\r\nA=1\r\n", false) + '\n'
        << utf16WithBom("[Other]\r\nA=1\r\n[Best]\r\nScore=5\r\n", false) + '\n';
    QTest::newRow("value replaced before a stray last byte")
        << utf16WithBom("[Best]\r\nScore=7", true) + '\0'
        << utf16WithBom("[Best]\r\nScore=5", true) + '\0';
    // Read byte by byte, the first line ending is a CR followed by NUL, so a lone CR is the file's
    // ending. The last line, a single NUL, has none, hence the CR in front of [Best].
    QTest::newRow("UTF-16 without a byte-order mark is 8-bit text")
        << QByteArray("[\0O\0]\0\r\0\n\0", 10)
        << QByteArray("[\0O\0]\0\r\0\n\0", 10) + "\r[Best]\rScore=5\r";
}

void TestProfileText::withValue()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    const std::string written = ini::withValue(view(before), "Best", "Score", "5");
    QCOMPARE(QByteArray::fromStdString(written), after);
    // Reads the result back, so that reader and writer must agree on which key counts when there
    // are several. The default differs from 5, so a key that is not found cannot pass.
    QCOMPARE(ini::integerValue(written, "Best", "Score", 10000), 5);
}

QTEST_GUILESS_MAIN(TestProfileText)
#include "tst_profiletext.moc"
