#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>

class QWidget;

namespace kuromine {

// A colour of the game's palette by the name the layouts give it: "clGreen", "clYellow" and
// "clWhite" (resources/look.json), or the system's "clWindow" (the window's background) and
// "clWindowText" (its text). An unknown name is an invalid colour.
QColor namedColour(const QString &name);
QColor clWindow();
QColor clWindowText();

// A face by the name the layouts give it, at a pixel size: "gothic" ("ＭＳ Ｐゴシック", the plain
// texts') or "round" ("HG丸ｺﾞｼｯｸM-PRO", the headings'). The first of its families that is
// installed (look.json: the Windows fonts, then a stand-in); where none is, the face it falls
// back on (the headings: the gothic).
QFont faceFont(const QString &face, int pixelSize, bool underline = false);
QFont gothicFont(int pixelSize);
QFont roundFont(int pixelSize, bool underline = false);
// The plain texts' font, which every control has unless its layout says otherwise.
QFont plainFont();

// Gives `window` and each of its controls the look its layout declares in dynamic properties:
// face, pixelSize and underline; textColour; ground (the background of a window or a label,
// the field of a digit box).
void applyLook(QWidget *window);

// What a FormCreate does with the layout: each control to where its startGeometry puts it, and
// the client area to its window's clientSize (a main window's menu bar below it). Controls and
// windows that declare neither keep their layout's place and size.
void applyStartGeometry(QWidget *window);

// Widens each label of `form` that is too narrow for its text in the font at hand: labels are
// sized to their text, and a stand-in font may be wider than the one the layout was drawn with.
void fitLabels(QWidget *form);
// fitLabels, the first time it is called for `form`: for a hidden window, at its first showing.
void fitLabelsOnce(QWidget *form);

// The character 数 in green: the icon of every window.
QIcon programIcon();

} // namespace kuromine
