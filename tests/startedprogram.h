#pragma once

// The program's own start-up (ui/program), as app/main.cpp runs it: the four windows, the menu's
// windows handed to the main window; with the answers `random` gives and a settings file of its
// own holding `settings` (none when null). The main window shown and active, as main() leaves it.

#include "ui/HelpDesk.h"
#include "ui/hiscore.h"
#include "ui/mainform.h"
#include "ui/program.h"
#include "ui/rule.h"

#include "files.h"
#include "windowtest.h"

#include <utility>

struct StartedProgram {
    StartedProgram(const QByteArray &settings, kuromine::RandomSource random)
        : settingsFile(settings), program(settingsFile.name(), std::move(random))
    {
        Form1.show();
        activate(Form1);
    }

    SettingsFile settingsFile;
    kuromine::Program program;
    TForm1 &Form1 = *program.Form1;
    TForm2 &Form2 = *program.Form2;
    TAboutBox &AboutBox = *program.AboutBox;
    TForm3 &Form3 = *program.Form3;
};
