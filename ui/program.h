#pragma once

#include "game/game.h"

#include <memory>
#include <string>

class TAboutBox;
class TForm1;
class TForm2;
class TForm3;

namespace kuromine {

// The application's set-up, after the application object and before any window: its name and
// version, then setUpApplication (the title every message box carries, the plain texts' font,
// the icon, the palette).
void setUpProgram();

// The program: its set-up, then its four windows created in order (the game window, the high
// score, the version and the rules windows), the last three handed to the first for its menu.
// All four live as long as it does; only the first is to be shown, and closing it ends the loop.
class Program {
public:
    // Records wins in `settingsFile`; `random` replaces the process's generator, for tests.
    explicit Program(const std::string &settingsFile, RandomSource random = {});
    ~Program();

    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<TAboutBox> AboutBox;
    std::unique_ptr<TForm3> Form3;
};

} // namespace kuromine
