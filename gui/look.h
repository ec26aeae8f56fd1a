#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>

class QWidget;

namespace kuromine {

// The game's colours, after the Windows palette it was drawn with.
inline const QColor clGreen{0, 128, 0};
inline const QColor clYellow{255, 255, 0};
inline const QColor clWhite{255, 255, 255};
QColor clWindow();     // the system's window (background) colour
QColor clWindowText(); // the system's text colour

// "ＭＳ Ｐゴシック" for plain texts and "HG丸ｺﾞｼｯｸM-PRO" for headings, at a pixel size. Where the
// Windows fonts are missing, IPA P Gothic and Motoya L Maru stand in for them; where no round
// font is installed at all, the headings are in the gothic.
QFont gothicFont(int pixelSize);
QFont roundFont(int pixelSize, bool underline = false);

// Gives a window or a control its green ground.
void paintGreen(QWidget *widget);
void setTextColour(QWidget *widget, const QColor &colour);

// Widens each label of `form` that is too narrow for its text in the font at hand: labels are
// sized to their text, and a stand-in font may be wider than the one the layout was drawn with.
void fitLabels(QWidget *form);
// fitLabels, the first time it is called for `form`: for a hidden window, at its first showing.
void fitLabelsOnce(QWidget *form);

// The character 数 in green: the icon of every window.
QIcon programIcon();

} // namespace kuromine
