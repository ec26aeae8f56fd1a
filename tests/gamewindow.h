#pragma once

// The real game window with a fixed answer and a private settings file, driven as a player
// drives it: keys, clicks and the message boxes they open.

#include "ui/mainform.h"

#include "files.h"
#include "guess.h"
#include "messageboxes.h"
#include "windowtest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using kuromine::RandomSource;

// Hands out the given digits again and again: each game's answer in turn.
inline RandomSource cycling(QList<int> digits)
{
    auto next = std::make_shared<int>(0);
    return [digits, next](int) { return digits[(*next)++ % digits.size()]; };
}

// A game window with answers 3861, then 0472 (unless given another random source), and its
// settings file in a temporary folder.
struct Window {
    explicit Window(const QString &settingsFile = {},
                    RandomSource random = cycling({3, 8, 6, 1, 0, 4, 7, 2}))
        : settings(settingsFile.isEmpty() ? file.path : settingsFile),
          form(settings.toStdString(), std::move(random))
    {
        form.show();
        activate(form);
    }

    template <typename T = QWidget>
    T *get(const QString &name) const
    {
        return control<T>(&form, name);
    }
    QLineEdit *box(int position) const
    {
        return get<QLineEdit>(QString("Edit%1").arg(position + 1));
    }
    QPushButton *lockOn() const { return get<QPushButton>("Button1"); }
    QPushButton *restart() const { return get<QPushButton>("Button2"); }
    QTableWidget *grid() const { return get<QTableWidget>("StringGrid1"); }

    // Types each box's text of `guess` (guess.h) into its box.
    void type(const QString &guess) const
    {
        const QStringList texts = guessBoxes(guess);
        for (int p = 0; p < 4; ++p) {
            box(p)->clear();
            for (QChar c : texts[p]) // as typed, Japanese input included
                QTest::sendKeyEvent(QTest::Click, box(p), Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }

    // Presses Lock On! with the mouse; returns the boxes it showed, each with the history
    // as it stood while the box was open.
    QList<SeenBox> lockOnClick()
    {
        const QList<SeenBox> boxes = collectBoxes(
            [this] { QTest::mouseClick(lockOn(), Qt::LeftButton); }, [this] { return rows(); });
        reactivate();
        return boxes;
    }
    // With no window manager, nothing hands the activation back once a box has closed.
    void reactivate() { activate(form); }
    QList<SeenBox> guess(const QString &digits)
    {
        type(digits);
        return lockOnClick();
    }

    // The history as "guess:marks" per row, rows joined by "|".
    QString rows() const
    {
        QStringList out;
        for (int r = 0; r < grid()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 2; ++c)
                cells << (grid()->item(r, c) ? grid()->item(r, c)->text() : QString());
            out << cells.join(':');
        }
        return out.join('|');
    }

    // What a screen reader says for each row's marks, rows joined by "|".
    QString descriptions() const
    {
        QStringList out;
        for (int r = 0; r < grid()->rowCount(); ++r) {
            const QTableWidgetItem *marks = grid()->item(r, 1);
            out << (marks ? marks->data(Qt::AccessibleDescriptionRole).toString() : QString());
        }
        return out.join('|');
    }

    SettingsFile file;
    QString settings;
    TForm1 form;
};
