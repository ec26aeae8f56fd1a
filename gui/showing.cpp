#include "gui/showing.h"

#include <QScreen>
#include <QWidget>

namespace kuromine {

void Show(QWidget *window)
{
    if (!window)
        return;
#ifdef Q_OS_WASM
    // The page draws a window's frame only when asked for a title; without one, a window with
    // no button of its own (the rules) could not be closed.
    window->setWindowFlag(Qt::WindowTitleHint);
    window->setWindowFlag(Qt::WindowCloseButtonHint);
#endif
    window->show();
    window->raise();
    window->activateWindow();
}

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->frameGeometry().center() +
                     window->pos());
}

} // namespace kuromine
