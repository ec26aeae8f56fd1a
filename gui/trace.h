#pragma once

class QWidget;

// The start-up trace, compiled in by the build option KUROMINE_STARTUP_TRACE for the start-up
// benchmark: each mark prints to stderr its time since the program's exec (as the launcher
// passed it in KUROMINE_TRACE_EXEC_NS) and on CLOCK_MONOTONIC. Without the option the marks
// are empty and cost nothing.
namespace kuromine {

#ifdef KUROMINE_STARTUP_TRACE
void traceMark(const char *name);
// Marks the first paint of `window`, and when that frame has gone out.
void traceFirstPaint(QWidget *window);
#else
inline void traceMark(const char *) {}
inline void traceFirstPaint(QWidget *) {}
#endif

} // namespace kuromine
