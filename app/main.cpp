#include "version.h"

#include "platform/dialogs.h"
#include "platform/look.h"
#include "ui/HelpDesk.h"
#include "ui/hiscore.h"
#include "ui/mainform.h"
#include "ui/rule.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kuromine"));
    QApplication::setApplicationVersion(QStringLiteral(KUROMINE_VERSION));
    QApplication::setWindowIcon(kuromine::programIcon());
    kuromine::setApplicationTitle(QStringLiteral("クロミネ"));

    // All four windows live until the end; only the first is shown, and closing it ends the loop.
    TForm1 Form1;
    TForm2 Form2;
    TAboutBox AboutBox;
    TForm3 Form3;
    Form1.setMenuWindows(&Form2, &AboutBox, &Form3);
    Form1.show();

    QApplication::exec();
    return 0;
}
