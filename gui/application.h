#pragma once

namespace kuromine {

// Program-wide set-up, after the application object and before any window: the title that
// every message box carries, the plain texts' font, the icon of every window and the palette.
// The program and the window tests both start with it.
void setUpApplication();

} // namespace kuromine
