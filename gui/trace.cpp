/*
 * Prints start-up marks to stderr, timed from a start in nanoseconds that the environment gives;
 * without it nothing is printed. An event filter marks the window's first paint, then a zero timer
 * marks a later pass of the event loop.
 */
#include "gui/trace.h"

#ifdef KUROMINE_STARTUP_TRACE

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace kuromine {

namespace {

long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            traceMark("first paint");
            // Taken off at once so that later paints leave no mark; the object itself lives until
            // the timer has fired.
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                traceMark("frame out");
                deleteLater();
            });
        }
        return false;
    }
};

} // namespace

void traceMark(const char *name)
{
    static const char *exec = std::getenv("KUROMINE_TRACE_EXEC_NS");
    if (!exec)
        return;
    // The start must come from the same clock as monotonicNs: 1000000000 against a present
    // 1042500000 prints 42.500 ms.
    static const long long start = std::atoll(exec);
    const long long now = monotonicNs();
    std::fprintf(stderr, "trace %-12s %9.3f ms  ns=%lld\n", name, (now - start) / 1e6, now);
}

void traceFirstPaint(QWidget *window)
{
    // The window itself is painted first, before its children.
    window->installEventFilter(new FirstPaint(window));
}

} // namespace kuromine

#endif // KUROMINE_STARTUP_TRACE
