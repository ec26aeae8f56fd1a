/*
 * Prints what each visible window shows as a line of JSON on stdout. An event filter on the
 * application notices shows, paints and activations and queues the window concerned; a zero timer
 * then walks its controls into a report and prints it when it differs from the last one kept for
 * that window. Hiding or destroying a reported window drops the kept report and prints a "hidden"
 * line. The filter only watches: it returns false, so events go on to their receivers.
 */
#include "gui/screenreport.h"

#ifdef KUROMINE_SCREEN_REPORT

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>

namespace kuromine {

namespace {

QJsonArray rectOf(const QRect &rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// `local` is in the widget's own coordinates: a label at (10, 20) in a window whose client area
// starts at (100, 130) on the screen is reported at (110, 150).
QJsonArray globalRect(const QWidget *widget, const QRect &local)
{
    return rectOf(QRect(widget->mapToGlobal(local.topLeft()), local.size()));
}

QJsonArray actionsOf(const QWidget *owner, const QList<QAction *> &actions,
                     const std::function<QRect(QAction *)> &geometry)
{
    QJsonArray items;
    for (QAction *action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        items.append(QJsonObject{{"text", action->text()},
                                 {"enabled", action->isEnabled()},
                                 {"rect", globalRect(owner, geometry(action))}});
    }
    return items;
}

QJsonObject controlOf(QWidget *widget)
{
    QJsonObject control{{"name", widget->objectName()},
                        {"class", widget->metaObject()->className()},
                        {"enabled", widget->isEnabled()},
                        {"focus", widget->hasFocus()},
                        {"rect", globalRect(widget, widget->rect())}};
    if (const auto *label = qobject_cast<QLabel *>(widget)) {
        control["text"] = label->text();
        control["picture"] = !label->pixmap().isNull();
    } else if (const auto *button = qobject_cast<QAbstractButton *>(widget)) {
        control["text"] = button->text();
    } else if (const auto *edit = qobject_cast<QLineEdit *>(widget)) {
        control["text"] = edit->text();
    } else if (const auto *table = qobject_cast<QTableWidget *>(widget)) {
        QJsonArray rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            QJsonArray cells;
            for (int column = 0; column < table->columnCount(); ++column) {
                const QTableWidgetItem *item = table->item(row, column);
                // A cell that was never filled has no item; the empty string keeps the later
                // columns in place.
                cells.append(item ? item->text() : QString());
            }
            rows.append(cells);
        }
        control["rows"] = rows;
    } else if (auto *bar = qobject_cast<QMenuBar *>(widget)) {
        control["items"] = actionsOf(
            bar, bar->actions(), [bar](QAction *action) { return bar->actionGeometry(action); });
    } else {
        // An empty object tells windowOf to leave the widget out; its children are still visited,
        // because findChildren goes through all levels.
        return {};
    }
    return control;
}

QJsonObject windowOf(QWidget *window)
{
    QJsonObject report{{"title", window->windowTitle()},
                       {"name", window->objectName()},
                       {"class", window->metaObject()->className()},
                       {"active", window->isActiveWindow()},
                       {"modal", window->isModal()},
                       {"rect", rectOf(window->frameGeometry())}};
    if (const auto *box = qobject_cast<QMessageBox *>(window))
        report["icon"] = box->icon() == QMessageBox::Critical ? "critical"
                         : box->icon() == QMessageBox::NoIcon ? "none"
                                                              : "other";
    if (auto *menu = qobject_cast<QMenu *>(window))
        report["items"] = actionsOf(menu, menu->actions(), [menu](QAction *action) {
            return menu->actionGeometry(action);
        });
    QJsonArray controls;
    for (QWidget *child : window->findChildren<QWidget *>()) {
        // Menus and dialogs owned by this window are among its descendants too, but they are
        // windows of their own and get their own reports.
        if (!child->isVisibleTo(window) || child->window() != window)
            continue;
        const QJsonObject control = controlOf(child);
        if (!control.isEmpty())
            controls.append(control);
    }
    report["controls"] = controls;
    return report;
}

void print(const char *what, const QJsonObject &report)
{
    // JSON escapes line breaks inside texts, so a compact report stays on one line; the flush
    // hands it over at once even when stdout is a pipe.
    const QByteArray json = QJsonDocument(report).toJson(QJsonDocument::Compact);
    std::printf("kuromine-screen %s %s\n", what, json.constData());
    std::fflush(stdout);
}

// Reports a window once its events have settled, and only when what it shows has changed.
class ScreenReport : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            schedule(widget->window());
            break;
        case QEvent::Hide:
        case QEvent::Destroy:
            // Hide and Destroy may both come for one window: remove() succeeds just for the first,
            // and not at all for a window with no report kept.
            if (widget->isWindow() && m_last.remove(widget))
                print("hidden", QJsonObject{{"title", widget->windowTitle()},
                                            {"name", widget->objectName()}});
            break;
        default:
            break;
        }
        return false;
    }

private:
    void schedule(QWidget *window)
    {
        // One timer per window is enough: ten paints before it fires give one report, built from
        // the state at that moment.
        if (m_pending.contains(window))
            return;
        m_pending.insert(window);
        // A box is made anew for each message, often at the address of the last one.
        QTimer::singleShot(0, this, [this, key = window, window = QPointer<QWidget>(window)] {
            // Comes before the early returns, or the window would stay pending and never be
            // reported again. `key` serves only as a hash key, since the widget behind it may be
            // gone.
            m_pending.remove(key);
            if (!window) {
                m_last.remove(key);
                return;
            }
            if (!window->isVisible())
                return;
            const QJsonObject report = windowOf(window);
            // A window with no entry compares with an empty object, which no report equals, so its
            // first report is printed.
            if (m_last.value(window) == report)
                return;
            m_last.insert(window, report);
            print("shown", report);
        });
    }

    QSet<QWidget *> m_pending;
    QHash<QWidget *, QJsonObject> m_last;
};

} // namespace

void startScreenReport()
{
    if (qEnvironmentVariableIsSet("KUROMINE_SCREEN_REPORT"))
        qApp->installEventFilter(new ScreenReport(qApp));
}

} // namespace kuromine

#endif // KUROMINE_SCREEN_REPORT
