#include "gui/showing.h"

#include <QScreen>
#include <QWidget>

namespace kuromine {

void Show(QWidget *window)
{
    if (!window)
        return;
#ifdef Q_OS_WASM
    // In the browser show() fills the page with any window but a dialog, and a window that
    // fills the page has no frame: the rules, which have no button of their own, could not be
    // closed. A window from the menu opens at its own size, in the frame the page draws.
    window->showNormal();
#else
    window->show();
#endif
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
