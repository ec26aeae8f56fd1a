/*
 * Builds the program and shows its main form before entering the event loop; QApplication comes
 * first because no widget can exist without it.
 */
#include "gui/trace.h"
#include "runtime/programpath.h"
#include "ui/mainform.h"
#include "ui/program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    kuromine::traceMark("main");
    QApplication application(argc, argv);
    kuromine::traceMark("QApplication");
    kuromine::Program program(kuromine::SettingsFileName());
    kuromine::traceFirstPaint(program.Form1.get());
    program.Form1->show();
    kuromine::traceMark("show");

    return QApplication::exec();
}
