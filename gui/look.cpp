/*
 * Gives widgets the fonts, colours, places and sizes that their layouts store as dynamic
 * properties. Face names go through a cache to an installed family, colour names to the system
 * palette or the colour table, and the results land in each widget's font and palette. fitLabels
 * measures labels in the font they have at that moment, so it belongs after applyLook, and after
 * applyStartGeometry, which would set a widened label back to its declared size.
 */
#include "gui/look.h"

#include "look-data.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include "kuromine.xpm"

namespace kuromine {

namespace {

const lookdata::Face *faceNamed(const QString &name)
{
    for (const lookdata::Face &face : lookdata::kFaces) {
        if (name == QLatin1String(face.name))
            return &face;
    }
    return nullptr;
}

// The first of the face's families that is installed, or the family of the face it falls back
// on. Each is looked up once: asking for a missing family by name sends Qt searching for
// substitutes and fallbacks on every new size.
QString familyOf(const QString &name)
{
    static QHash<QString, QString> resolved;
    const auto found = resolved.constFind(name);
    if (found != resolved.constEnd())
        return *found;
    static const QStringList installed = QFontDatabase::families();
    const lookdata::Face *face = faceNamed(name);
    if (!face) {
        qWarning("kuromine: a layout names no face of look.json: %s", qPrintable(name));
        return {};
    }
    QString family;
    // Stops at the first installed family or at the null that ends the list, so the table's order
    // is the order of preference.
    for (const char *const *wanted = face->families; *wanted && family.isEmpty(); ++wanted) {
        if (installed.contains(QString::fromUtf8(*wanted)))
            family = QString::fromUtf8(*wanted);
    }
    // The recursion follows `otherwise` from face to face and ends at an empty one. The table must
    // hold no cycle: a name enters the cache only after its fallback is known, so a cycle of faces
    // with nothing installed would never end.
    if (family.isEmpty()) {
        // None installed: the face it falls back on, or its first name for the system to match.
        family = *face->otherwise ? familyOf(QString::fromUtf8(face->otherwise))
                                  : QString::fromUtf8(face->families[0]);
    }
    resolved.insert(name, family);
    return family;
}

void setPaletteColour(QWidget *widget, QPalette::ColorRole role, const QString &name)
{
    const QColor colour = namedColour(name);
    if (!colour.isValid()) {
        qWarning("kuromine: %s names no colour: %s", qPrintable(widget->objectName()),
                 qPrintable(name));
        return;
    }
    // Works on a copy of the widget's palette, so its other roles stay; setColor without a group
    // covers the disabled and inactive states too.
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// One widget's look, from its own dynamic properties.
void applyOwnLook(QWidget *widget)
{
    // pixelSize switches the font on: a face or underline declared without it has no effect.
    const QVariant pixelSize = widget->property("pixelSize");
    if (pixelSize.isValid()) {
        widget->setFont(faceFont(widget->property("face").toString(), pixelSize.toInt(),
                                 widget->property("underline").toBool()));
    }
    // A digit box's text and field; any other widget's text and background.
    const bool edit = qobject_cast<QLineEdit *>(widget) != nullptr;
    const QVariant ground = widget->property("ground");
    if (ground.isValid()) {
        setPaletteColour(widget, edit ? QPalette::Base : QPalette::Window, ground.toString());
        // A line edit paints its Base field itself; a plain child widget shows its Window colour
        // only when it is filled automatically.
        widget->setAutoFillBackground(!edit);
    }
    const QVariant text = widget->property("textColour");
    if (text.isValid())
        setPaletteColour(widget, edit ? QPalette::Text : QPalette::WindowText, text.toString());
}

} // namespace

QColor namedColour(const QString &name)
{
    if (name == QLatin1String("clWindow"))
        return clWindow();
    if (name == QLatin1String("clWindowText"))
        return clWindowText();
    for (const lookdata::Colour &colour : lookdata::kColours) {
        if (name == QLatin1String(colour.name))
            return QColor(colour.red, colour.green, colour.blue);
    }
    return {};
}

QColor clWindow()
{
    return QApplication::palette().color(QPalette::Base);
}

QColor clWindowText()
{
    return QApplication::palette().color(QPalette::Text);
}

QFont faceFont(const QString &face, int pixelSize, bool underline)
{
    QFont font(familyOf(face));
    font.setPixelSize(pixelSize);
    font.setUnderline(underline);
    return font;
}

QFont gothicFont(int pixelSize)
{
    return faceFont(QStringLiteral("gothic"), pixelSize);
}

QFont roundFont(int pixelSize, bool underline)
{
    return faceFont(QStringLiteral("round"), pixelSize, underline);
}

QFont plainFont()
{
    return faceFont(QString::fromUtf8(lookdata::kPlainFace), lookdata::kPlainPixelSize);
}

void applyLook(QWidget *window)
{
    applyOwnLook(window);
    for (QWidget *control : window->findChildren<QWidget *>())
        applyOwnLook(control);
}

void applyStartGeometry(QWidget *window)
{
    for (QWidget *control : window->findChildren<QWidget *>()) {
        const QVariant geometry = control->property("startGeometry");
        if (geometry.isValid())
            control->setGeometry(geometry.toRect());
    }
    const QVariant client = window->property("clientSize");
    if (!client.isValid())
        return;
    QSize size = client.toSize();
    // clientSize leaves out the menu bar, so its height is added: 300 by 200 with a bar of 22
    // gives 300 by 222.
    if (auto *main = qobject_cast<QMainWindow *>(window))
        size.rheight() += main->menuBar()->sizeHint().height();
    // Every control keeps its place; a larger window only shows more ground.
    window->setMinimumSize(size);
    window->resize(size);
}

void fitLabels(QWidget *form)
{
    for (QLabel *label : form->findChildren<QLabel *>()) {
        // A label 80 wide whose text needs 96 grows to 96 with its left edge fixed; one that needs
        // 60 stays at 80. Labels without text, such as pictures, keep their size.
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
    // The mark lives on the form itself, so a new form starts unfitted; texts set after the first
    // call are not fitted by this function.
    form->setProperty(kFitted, true);
    fitLabels(form);
}

QIcon programIcon()
{
    // A QPixmap needs the application object, so the first call has to come after that exists.
    static const QIcon icon{QPixmap(kuromine_xpm)}; // made once, for every window
    return icon;
}

} // namespace kuromine
