#include "gui/messagebox.h"

#include "gui/showing.h"

#include <QAbstractButton>
#include <QApplication>

#ifdef Q_OS_WASM
#include <emscripten.h>
#endif

namespace kuromine {

namespace {

// Kept here rather than in QGuiApplication::applicationDisplayName, which the window system
// would append to every window's caption ("ハイスコア - クロミネ").
QString &title()
{
    static QString value;
    return value;
}

// A message box centred on the screen rather than on its window. Its window stays its parent,
// so the window manager keeps it above that window and hands the focus back when it closes.
class ScreenCentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // sizes the box
        centreOnScreen(this);
    }
};

} // namespace

void setApplicationTitle(const QString &value)
{
    title() = value;
}

// Shows the box modal and returns once it is closed.
void runModal(QMessageBox &box)
{
#ifdef Q_OS_WASM
    // In the browser Qt's own nested loop (exec) never waits while posted events remain that it
    // cannot deliver there, and so never gives the page back. The box waits by sleeping instead:
    // asyncify suspends the handler and the browser delivers the player's input meanwhile.
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    while (box.isVisible()) {
        QCoreApplication::processEvents();
        emscripten_sleep(10);
    }
    // What a window manager does on the desktop: the window the box was over has the keys again.
    if (QWidget *window = box.parentWidget())
        window->activateWindow();
#else
    box.exec();
#endif
}

void showBox(QMessageBox::Icon icon, const QString &text)
{
    ScreenCentredBox box(icon, title(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setIcon(QIcon()); // a plain "OK", whatever the style
    runModal(box);
}

void ShowMessage(const std::string &text)
{
    showBox(QMessageBox::NoIcon, QString::fromStdString(text).replace("\r\n", "\n"));
}

} // namespace kuromine
