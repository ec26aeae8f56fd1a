#include "gui/focus.h"

#include "runtime/error.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace kuromine {

namespace {

// Qt's line edit selects all only for Tab, Shift+Tab and a shortcut.
class SelectOnEntry : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            switch (static_cast<QFocusEvent *>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
            case Qt::OtherFocusReason:
                static_cast<QLineEdit *>(watched)->selectAll();
                break;
            default: // a click, or the window given back its focus: the selection stays as it was
                break;
            }
        }
        return false;
    }
};

} // namespace

void SetFocus(QWidget *control)
{
    if (!control->isEnabled() || !control->isVisible())
        throw PlatformError("無効/非表示ウィンドウにはフォーカスを設定できません");
    control->setFocus(Qt::OtherFocusReason);
}

void AutoSelect(QLineEdit *box)
{
    box->installEventFilter(new SelectOnEntry(box));
}

} // namespace kuromine
