#include "platform/dialogs.h"
#include "platform/look.h"
#include "platform/trace.h"
#include "ui/HelpDesk.h"
#include "ui/hiscore.h"
#include "ui/mainform.h"
#include "ui/rule.h"
#include "version.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    kuromine::traceMark("main");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kuromine"));
    QApplication::setApplicationVersion(QStringLiteral(KUROMINE_VERSION));
    kuromine::setApplicationTitle(QStringLiteral("クロミネ"));
    kuromine::traceMark("QApplication");
    kuromine::setApplicationLook();
    kuromine::traceMark("fonts");

    // All four windows live until the end; only the first is shown, and closing it ends the loop.
    TForm1 Form1;
    kuromine::traceMark("Form1");
    TForm2 Form2;
    kuromine::traceMark("Form2");
    TAboutBox AboutBox;
    kuromine::traceMark("AboutBox");
    TForm3 Form3;
    kuromine::traceMark("Form3");
    Form1.setMenuWindows(&Form2, &AboutBox, &Form3);
    kuromine::traceFirstPaint(&Form1);
    Form1.show();
    kuromine::traceMark("show");

    QApplication::exec();
    return 0;
}
