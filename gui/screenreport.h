#pragma once

// The screen report, compiled in by the build option KUROMINE_SCREEN_REPORT for the browser
// test, which cannot read text off a canvas: each time a window (a message box, a menu) is shown
// or its contents change, one line "kuromine-screen <json>" on stdout (the browser's console)
// tells its title, its place and its controls' texts and places; a hidden window is told too.
// It reads only what the window shows. It reports only when the environment variable
// KUROMINE_SCREEN_REPORT is set (in the browser: kuromine.html?report); without the option it
// is empty.
namespace kuromine {

#ifdef KUROMINE_SCREEN_REPORT
void startScreenReport();
#else
inline void startScreenReport() {}
#endif

} // namespace kuromine
