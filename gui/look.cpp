#include "gui/look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include "kuromine.xpm"

namespace kuromine {

namespace {

// The first of these families that is installed, or none. Each is looked up once: asking for a
// missing family by name sends Qt searching for substitutes and fallbacks on every new size.
QString installedFamily(std::initializer_list<const char *> wanted)
{
    static const QStringList installed = QFontDatabase::families();
    for (const char *family : wanted) {
        if (installed.contains(QString::fromUtf8(family)))
            return QString::fromUtf8(family);
    }
    return {};
}

// Japanese Windows has the gothic; the round font comes only with some office suites.
const char *const kGothic = "ＭＳ Ｐゴシック";

QString gothicFamily()
{
    static const QString family = installedFamily({kGothic, "MS PGothic", "IPAPGothic"});
    return family.isEmpty() ? QString::fromUtf8(kGothic) : family;
}

QString roundFamily()
{
    static const QString family =
        installedFamily({"HG丸ｺﾞｼｯｸM-PRO", "HGMaruGothicMPRO", "MotoyaLMaru"});
    return family.isEmpty() ? gothicFamily() : family;
}

QFont fontOf(const QString &family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

QColor clWindow()
{
    return QApplication::palette().color(QPalette::Base);
}

QColor clWindowText()
{
    return QApplication::palette().color(QPalette::Text);
}

QFont gothicFont(int pixelSize)
{
    return fontOf(gothicFamily(), pixelSize);
}

QFont roundFont(int pixelSize, bool underline)
{
    QFont font = fontOf(roundFamily(), pixelSize);
    font.setUnderline(underline);
    return font;
}

void paintGreen(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, clGreen);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void fitLabels(QWidget *form)
{
    for (QLabel *label : form->findChildren<QLabel *>()) {
        const int needed = label->sizeHint().width();
        if (!label->text().isEmpty() && label->width() < needed)
            label->resize(needed, label->height());
    }
}

void fitLabelsOnce(QWidget *form)
{
    static const char kFitted[] = "kuromineLabelsFitted";
    if (form->property(kFitted).toBool())
        return;
    form->setProperty(kFitted, true);
    fitLabels(form);
}

QIcon programIcon()
{
    static const QIcon icon{QPixmap(kuromine_xpm)}; // made once, for every window
    return icon;
}

} // namespace kuromine
