#pragma once

// The time limits of the tests that drive a real program (the windows, another process) are
// what an idle machine needs, multiplied by KUROMINE_TEST_TIME_SCALE (default 1), the one
// setting every such test reads (tests/waiting.py says the same for the Python ones). A wait
// ends as soon as what it waits for is there: a larger scale costs nothing unless a test fails.

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

// `ms` on an idle machine, as this run scales it; a scale that is no positive number ends the
// run saying so.
inline int timeLimitMs(int ms)
{
    static const double scale = [] {
        const QByteArray text = qgetenv("KUROMINE_TEST_TIME_SCALE");
        if (text.isEmpty())
            return 1.0;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !(value > 0) || !std::isfinite(value))
            qFatal("KUROMINE_TEST_TIME_SCALE must be a positive number, not \"%s\"",
                   text.constData());
        return value;
    }();
    return int(std::min(ms * scale, double(std::numeric_limits<int>::max())));
}
