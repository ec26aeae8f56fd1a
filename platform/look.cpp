/*
 * Supplies the fonts, colours and icon for the program's widgets, and helpers that apply them to a
 * widget. Both font functions go through one builder that registers fallback families first, so
 * text still finds a face where the named fonts are absent. Colours come from the application
 * palette at each call, so a QGuiApplication must exist.
 */
#include "platform/look.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace kuromine {

namespace {

const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kRound = QStringLiteral("HG丸ｺﾞｼｯｸM-PRO");

void installSubstitutes()
{
    // The static's initialiser runs once, at the first font request.
    static const bool installed = [] {
        QFont::insertSubstitutions(kGothic, {QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic")});
        QFont::insertSubstitutions(kRound, {QStringLiteral("HGMaruGothicMPRO"), QStringLiteral("MotoyaLMaru")});
        return true;
    }();
    Q_UNUSED(installed);
}

QFont fontOf(const QString &family, int pixelSize)
{
    installSubstitutes();
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

QColor clWindow()
{
    return QGuiApplication::palette().color(QPalette::Base);
}

QColor clWindowText()
{
    return QGuiApplication::palette().color(QPalette::Text);
}

QFont gothicFont(int pixelSize)
{
    return fontOf(kGothic, pixelSize);
}

QFont roundFont(int pixelSize, bool underline)
{
    QFont font = fontOf(kRound, pixelSize);
    font.setUnderline(underline);
    return font;
}

void paintGreen(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, clGreen);
    palette.setColor(QPalette::WindowText, clWindowText());
    widget->setPalette(palette);
    // Without this a plain child widget leaves its background unpainted and the parent shows
    // through.
    widget->setAutoFillBackground(true);
}

// Call it after paintGreen, which resets the same WindowText role.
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
        // Only widens: with 95 needed, a width of 80 becomes 95 and 120 stays.
        if (!label->text().isEmpty() && label->width() < needed)
            label->resize(needed, label->height());
    }
}

QIcon programIcon()
{
    return QIcon(QStringLiteral(":/kuromine.png"));
}

} // namespace kuromine
