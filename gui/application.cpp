#include "gui/application.h"

#include "gui/look.h"
#include "gui/messagebox.h"

#include <QApplication>
#include <QPalette>

namespace kuromine {

void setUpApplication()
{
    setApplicationTitle(QStringLiteral("クロミネ"));
    // Every control has the plain texts' font from the start, so none loads another font only
    // to have it replaced.
    QApplication::setFont(plainFont());
    QApplication::setWindowIcon(programIcon());
    // Plain text in the system's window-text colour, on any ground.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::WindowText, clWindowText());
    QApplication::setPalette(palette);
}

} // namespace kuromine
