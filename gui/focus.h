#pragma once

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace kuromine {

// Moves the input focus; throws PlatformError when the control is disabled or hidden.
void SetFocus(QWidget *control);

// Gives an edit box the platform's AutoSelect: it selects its whole text when the focus comes
// from the keyboard or from the program (SetFocus), so that typing replaces what it holds, and
// not when it comes from a click, which places the caret.
void AutoSelect(QLineEdit *box);

// Left and Right walk the ring the layout declares: `from`'s focusLeft or focusRight names the
// control that comes next (among its siblings). A disabled one is passed over, on in the same
// direction. Every other key is left alone.
void moveAlongRing(const QKeyEvent *key, QWidget *from);

} // namespace kuromine
