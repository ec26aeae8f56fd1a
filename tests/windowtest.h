#pragma once

// What every test of the windows shares: the application set up as the program sets it up, a
// named control that is there, and a window that becomes active; a fixture that cannot have
// them ends the run with a message saying which.

#include "ui/program.h"

#include "timelimits.h"

#include <QApplication>
#include <QtTest>

// The offscreen platform says it cannot size or raise a window each time one asks; not ours.
inline void ignoreOffscreenPluginWarnings()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.startsWith(QLatin1String("This plugin does not support ")))
                previous(type, context, message);
        });
}

// The child of `parent` named `name`; a missing one ends the test with its name.
template <typename T = QWidget>
T *control(const QObject *parent, const QString &name)
{
    T *child = parent->findChild<T *>(name);
    if (!child) {
        qFatal("%s has no %s named %s", qPrintable(parent->objectName()),
               T::staticMetaObject.className(), qPrintable(name));
    }
    return child;
}

// Qt Test's own limit for a window to be shown or become active (5 s), as this run scales it.
inline int windowTimeoutMs()
{
    return timeLimitMs(5000);
}

// Makes `window` the active window, as a player's click would. One that cannot become active
// ends the run, as a missing control does: the test would go on typing into nothing.
inline void activate(QWidget &window)
{
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window, windowTimeoutMs()))
        qFatal("%s did not become the active window", qPrintable(window.objectName()));
}

// Qt Test's watchdog (5 min for one test function, unless QTEST_FUNCTION_TIMEOUT says), scaled.
inline void scaleWatchdog()
{
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(timeLimitMs(300000)));
}

// QTEST_MAIN, with the program's own set-up (ui/program) before the tests run.
#define KUROMINE_WINDOW_TEST_MAIN(TestObject)                                                      \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        scaleWatchdog();                                                                           \
        QApplication application(argc, argv);                                                      \
        application.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        kuromine::setUpProgram();                                                                  \
        ignoreOffscreenPluginWarnings();                                                           \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
