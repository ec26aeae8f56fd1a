#pragma once

class QWidget;

namespace kuromine {

// Moves the input focus; throws PlatformError when the control is disabled or hidden.
void SetFocus(QWidget *control);

} // namespace kuromine
