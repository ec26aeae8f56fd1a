#include "gui/messagebox.h"

#include "gui/showing.h"

#include <QAbstractButton>
#include <QApplication>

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

void showBox(QMessageBox::Icon icon, const QString &text)
{
    ScreenCentredBox box(icon, title(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setIcon(QIcon()); // a plain "OK", whatever the style
    box.exec();
}

void ShowMessage(const std::string &text)
{
    showBox(QMessageBox::NoIcon, QString::fromStdString(text).replace("\r\n", "\n"));
}

} // namespace kuromine
