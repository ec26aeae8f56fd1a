#include "gui/focus.h"

#include "runtime/error.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <stdexcept>
#include <utility>

namespace kuromine {

namespace {

// Qt's line edit selects all only for Tab, Shift+Tab and a shortcut. And it drops its selection
// when the menu bar takes the focus for Alt and a menu's letter, where a Windows edit box keeps
// it through the menu: it is put back when the focus returns from there.
class SelectOnEntry : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::FocusOut) {
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MenuBarFocusReason)
                m_beforeMenu = {box->selectionStart(), box->selectionLength()};
        } else if (event->type() == QEvent::FocusIn) {
            switch (static_cast<QFocusEvent *>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
            case Qt::OtherFocusReason:
                box->selectAll();
                break;
            case Qt::MenuBarFocusReason:
                if (m_beforeMenu.first >= 0)
                    box->setSelection(m_beforeMenu.first, m_beforeMenu.second);
                break;
            default: // a click, or the window given back its focus: the selection stays as it was
                break;
            }
            m_beforeMenu = {-1, 0};
        }
        return false;
    }

private:
    std::pair<int, int> m_beforeMenu{-1, 0}; // the selection the menu bar's focus took away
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

void moveAlongRing(const QKeyEvent *key, QWidget *from)
{
    const char *direction = key->key() == Qt::Key_Left    ? "focusLeft"
                            : key->key() == Qt::Key_Right ? "focusRight"
                                                          : nullptr;
    if (!direction || !from->parentWidget())
        return;
    QWidget *next = from;
    // Around the ring once at most: where every other control is disabled the focus stays.
    for (int step = 0; step < from->parentWidget()->children().size(); ++step) {
        const QString name = next->property(direction).toString();
        next = from->parentWidget()->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
        if (!next)
            throw std::logic_error("the layout's ring names no control " + name.toStdString());
        if (next == from)
            return;
        if (next->isEnabled()) {
            SetFocus(next);
            return;
        }
    }
}

} // namespace kuromine
