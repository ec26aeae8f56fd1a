#include "gui/application.h"
#include "gui/trace.h"
#include "runtime/programpath.h"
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
    kuromine::traceMark("QApplication");
    kuromine::setUpApplication();
    kuromine::traceMark("fonts");
    const std::string settingsFile = kuromine::SettingsFileName();

    // All four windows live until the end; only the first is shown, and closing it ends the loop.
    TForm1 Form1(settingsFile);
    kuromine::traceMark("Form1");
    TForm2 Form2(settingsFile);
    kuromine::traceMark("Form2");
    TAboutBox AboutBox;
    kuromine::traceMark("AboutBox");
    TForm3 Form3;
    kuromine::traceMark("Form3");
    Form1.setMenuWindows(&Form2, &AboutBox, &Form3);
    kuromine::traceFirstPaint(&Form1);
    Form1.show();
    kuromine::traceMark("show");

    return QApplication::exec();
}
