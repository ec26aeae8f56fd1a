#pragma once

// The settings files of tests/ini/ and the score each must read (its scores.txt), for
// tst_inifile and tst_windowsprofile. INI_FIXTURES names the folder.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <algorithm>

struct IniCase {
    QString name; // the file's, with ", UTF-16 LE" or ", UTF-16 BE" for one re-encoded
    QByteArray content;
    int score;        // what the game reads
    int windowsScore; // what Windows' profile functions read
};

// `text` as UTF-16 in either byte order, after its byte-order mark.
inline QByteArray utf16WithBom(const QString &text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Every file of the table, then each plain ASCII one again as UTF-16 LE and BE. On a table or
// file that cannot be read, nothing, and `error` says why.
inline QList<IniCase> iniCases(QString &error)
{
    const QString folder = QStringLiteral(INI_FIXTURES);
    QFile table(folder + "/scores.txt");
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = table.fileName() + ": " + table.errorString();
        return {};
    }
    static const QRegularExpression row(R"(^(\S+\.ini)\s+(\d+)(?:\s+windows=(\d+))?\s*$)");
    QList<IniCase> cases;
    int lineNumber = 0;
    while (!table.atEnd()) {
        const QString line = QString::fromUtf8(table.readLine()).trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QRegularExpressionMatch match = row.match(line);
        QFile file(folder + "/" + match.captured(1));
        if (!match.hasMatch() || !file.open(QIODevice::ReadOnly)) {
            error = QString("scores.txt:%1: no such file or not \"<file> <score> "
                            "[windows=<score>]\": %2")
                        .arg(lineNumber)
                        .arg(line);
            return {};
        }
        const int score = match.captured(2).toInt();
        const int windowsScore = match.hasCaptured(3) ? match.captured(3).toInt() : score;
        cases.append({match.captured(1), file.readAll(), score, windowsScore});
    }
    if (cases.isEmpty())
        error = table.fileName() + " lists no file";

    const qsizetype eightBit = cases.size();
    for (qsizetype i = 0; i < eightBit; ++i) {
        const IniCase plain = cases[i];
        if (std::any_of(plain.content.begin(), plain.content.end(),
                        [](char c) { return uchar(c) >= 0x80; }))
            continue;
        for (const bool bigEndian : {false, true}) {
            cases.append({plain.name + (bigEndian ? ", UTF-16 BE" : ", UTF-16 LE"),
                          utf16WithBom(QString::fromLatin1(plain.content), bigEndian), plain.score,
                          plain.windowsScore});
        }
    }
    return cases;
}
