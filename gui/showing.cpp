/*
 * Opens or raises a window without blocking, and centres one by shifting its position by the gap
 * between screen and frame centres.
 */
#include "gui/showing.h"

#include <QScreen>
#include <QWidget>

namespace kuromine {

void Show(QWidget *window)
{
    if (!window)
        return;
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
