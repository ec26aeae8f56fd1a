#include "gui/focus.h"

#include "runtime/error.h"

#include <QWidget>

namespace kuromine {

void SetFocus(QWidget *control)
{
    if (!control->isEnabled() || !control->isVisible())
        throw PlatformError("無効/非表示ウィンドウにはフォーカスを設定できません");
    control->setFocus(Qt::OtherFocusReason);
}

} // namespace kuromine
