/*
 * Brings the application up in one pass: the set-up runs before the first window is built, and a
 * trace mark follows each stage.
 */
#include "ui/program.h"

#include "gui/application.h"
#include "gui/trace.h"
#include "ui/HelpDesk.h"
#include "ui/hiscore.h"
#include "ui/mainform.h"
#include "ui/rule.h"
#include "version.h"

#include <QApplication>

namespace kuromine {

void setUpProgram()
{
    QApplication::setApplicationName(QStringLiteral("kuromine"));
    QApplication::setApplicationVersion(QStringLiteral(KUROMINE_VERSION));
    setUpApplication();
    traceMark("fonts");
}

Program::Program(const std::string &settingsFile, RandomSource random)
{
    setUpProgram();
    Form1 = std::make_unique<TForm1>(settingsFile, std::move(random));
    traceMark("Form1");
    Form2 = std::make_unique<TForm2>(settingsFile);
    traceMark("Form2");
    AboutBox = std::make_unique<TAboutBox>();
    traceMark("AboutBox");
    Form3 = std::make_unique<TForm3>();
    traceMark("Form3");
    // Passes raw pointers that Program still owns, so all three windows must exist by now.
    Form1->setMenuWindows(Form2.get(), AboutBox.get(), Form3.get());
}

// Defaulted here because unique_ptr needs the complete window types, which the header only
// forward-declares.
Program::~Program() = default;

} // namespace kuromine
