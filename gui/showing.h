#pragma once

class QWidget;

namespace kuromine {

// Shows a window without making it modal, or brings it forward when it is already open.
void Show(QWidget *window);

// Moves a top-level window so that its frame is centred on its screen's free area; call it
// from showEvent. Qt's own centring of a dialog guesses the frame's size, and is some pixels
// off where the frame is another (Windows).
void centreOnScreen(QWidget *window);

} // namespace kuromine
