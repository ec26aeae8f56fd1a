#pragma once

// Reads and closes the program's modal message boxes while a test drives the windows.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;
    bool modal;
    bool centred; // on the screen
    QString note; // what the test's probe saw while the box was open
};

// Runs `action`; every message box it opens is recorded and closed with its OK button.
// `probe`, if given, runs while each box is open (the history must not have changed yet).
inline QList<SeenBox> collectBoxes(const std::function<void()> &action,
                                   const std::function<QString()> &probe = {})
{
    QList<SeenBox> seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const QPoint offset =
            box->frameGeometry().center() - box->screen()->availableGeometry().center();
        SeenBox entry{box->windowTitle(),
                      box->text(),
                      box->icon(),
                      {},
                      box->isModal(),
                      offset.manhattanLength() <= 2,
                      probe ? probe() : QString()};
        for (QAbstractButton *button : box->buttons())
            entry.buttons << button->text();
        seen << entry;
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    action();
    poll.stop();
    return seen;
}
