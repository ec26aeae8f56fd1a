#pragma once

class QLineEdit;
class QWidget;

namespace kuromine {

// Moves the input focus; throws PlatformError when the control is disabled or hidden.
void SetFocus(QWidget *control);

// Gives an edit box the platform's AutoSelect: it selects its whole text when the focus comes
// from the keyboard or from the program (SetFocus), so that typing replaces what it holds, and
// not when it comes from a click, which places the caret.
void AutoSelect(QLineEdit *box);

} // namespace kuromine
