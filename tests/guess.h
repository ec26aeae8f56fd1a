#pragma once

// The tests' notation for a guess: "1463" gives one character to each box, "1,,a,3" each box's
// whole text, commas between.

#include <QString>
#include <QStringList>

// The four box texts of `guess`; anything but four boxes is a fault of the test, and ends it.
inline QStringList guessBoxes(const QString &guess)
{
    const QStringList boxes =
        guess.contains(',') ? guess.split(',') : guess.split("", Qt::SkipEmptyParts);
    if (boxes.size() != 4)
        qFatal("\"%s\" is not four boxes", qPrintable(guess));
    return boxes;
}
