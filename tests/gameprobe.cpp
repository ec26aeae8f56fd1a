// The game window as the program makes it, with its settings file beside this program, but
// with known answers (3861, then 0472): a test driving the real window from outside (keys on
// an X server, under Wine) can win. Each message box is printed when it opens, as
// "box: <text>", for the test to read what the player was told.

#include "platform/dialogs.h"
#include "platform/look.h"
#include "ui/mainform.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    kuromine::setApplicationTitle(QStringLiteral("クロミネ"));
    kuromine::setApplicationLook();

    const QList<int> digits = {3, 8, 6, 1, 0, 4, 7, 2};
    auto next = std::make_shared<int>(0);
    TForm1 Form1([digits, next](int) { return digits[(*next)++ % digits.size()]; });
    Form1.show();

    QPointer<QMessageBox> seen; // null again once that box is gone, whatever comes at its address
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible() && box != seen.data()) {
            std::printf("box: %s\n", box->text().toUtf8().constData());
            std::fflush(stdout);
        }
        seen = box;
    });
    poll.start(20);
    return QApplication::exec();
}
