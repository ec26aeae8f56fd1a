// The table of player-level cases (tests/cases/player.json), run against the desktop program:
// the four windows wired as the program wires them, driven through their real controls with
// keys, clicks and pastes, every message box read and closed as a player closes it. The page
// runs the same table (tests/web_cases.py); docs/testing.md describes its notation.

#include "gamewindow.h"
#include "startedprogram.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// How long a step may wait for the program to settle or for what it expects to hold.
constexpr int kPatience = 20000;

const QStringList kWindows{"Form1", "Form2", "AboutBox", "Form3"};

// The table, read once; a table that cannot be read ends the run, saying why.
struct Table {
    QList<int> digits; // the random source's draws: the answers' digits in turn
    QJsonObject starts;
    QJsonArray cases;
};

const Table &table()
{
    static const Table read = [] {
        QFile file(QStringLiteral(PLAYER_CASES));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file.fileName()));
        QJsonParseError error{};
        const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
        if (error.error != QJsonParseError::NoError)
            qFatal("%s: %s", qPrintable(file.fileName()), qPrintable(error.errorString()));
        Table parsed;
        for (const QJsonValue answer : root["answers"].toArray()) {
            for (const QChar digit : answer.toString())
                parsed.digits << digit.digitValue();
        }
        parsed.starts = root["starts"].toObject();
        parsed.cases = root["cases"].toArray();
        if (parsed.digits.isEmpty() || parsed.cases.isEmpty())
            qFatal("%s holds no answers or no cases", qPrintable(file.fileName()));
        return parsed;
    }();
    return read;
}

// The program started with the table's answers.
struct Program : StartedProgram {
    explicit Program(const QByteArray &settings) : StartedProgram(settings, cycling(table().digits))
    {
    }

    QWidget *window(const QString &name)
    {
        const QList<QWidget *> windows{&Form1, &Form2, &AboutBox, &Form3};
        return windows.value(kWindows.indexOf(name));
    }
};

// One step of a case, and where it comes from for a failure's message.
struct Step {
    QString where;
    QJsonValue what;
};

// A fault of the table itself (an unknown step, a name that is no control).
struct TableError {
    QString message;
};

// "\r\n" as the table writes it.
QString visible(QString text)
{
    return "\"" + text.replace("\r", "\\r").replace("\n", "\\n") + "\"";
}

QString quoted(const QJsonValue &value)
{
    if (value.isString())
        return "'" + value.toString() + "'";
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// A selection is written only for the box that has the focus, which the same step names.
void checkSelection(const QJsonValue &step)
{
    const QJsonArray boxes = step["boxes"].toArray();
    for (int p = 0; p < boxes.size(); ++p) {
        const QString box = QString("Edit%1").arg(p + 1);
        if (boxes[p].toString().startsWith('[') && step["focus"].toString() != box)
            throw TableError{box + " is written selected, and the step gives it no focus"};
    }
}

// The steps of a start, after those of the start it comes from.
void appendStart(QList<Step> &steps, const QString &name)
{
    const QJsonObject start = table().starts[name].toObject();
    if (start.isEmpty())
        throw TableError{"no start named '" + name + "'"};
    if (start.contains("from"))
        appendStart(steps, start["from"].toString());
    int number = 0;
    for (const QJsonValue step : start["steps"].toArray()) {
        checkSelection(step);
        steps << Step{QString("start '%1', step %2").arg(name).arg(++number), step};
    }
}

// Plays one case's steps through the event loop, as a player would: an action is taken only
// once the program waits on the player (no handler running, or a message box up), and what is
// expected is waited for, up to kPatience. A timer of its own drives the steps inside each
// message box's loop.
class Player {
public:
    Player(Program &program, QList<Step> steps) : m_program(program), m_steps(std::move(steps)) {}

    // Empty when every step held; otherwise what failed, where.
    QString play()
    {
        m_waiting.start();
        m_top = drive();
        m_loop.exec();
        return m_failure;
    }

private:
    struct Shown {
        QString text;
        QString icon;
        bool operator==(const Shown &other) const
        {
            return text == other.text && icon == other.icon;
        }
    };

    // A timer for the steps at the current depth: one running a step cannot fire again until
    // that step returns, which may be after a message box has come and gone.
    std::unique_ptr<QTimer> drive()
    {
        auto timer = std::make_unique<QTimer>();
        timer->setInterval(5);
        const int depth = m_depth;
        QObject::connect(timer.get(), &QTimer::timeout, [this, depth] { tick(depth); });
        timer->start();
        return timer;
    }

    void tick(int depth)
    {
        noteWindows();
        if (m_done) {
            closeEverything(); // a box the program opened on its way out of a failed case
            return;
        }
        if (depth != m_depth)
            return;
        if (!settled()) {
            if (m_waiting.elapsed() > kPatience)
                fail(where(m_next - 1) + ": the program did not settle");
            return;
        }
        try {
            while (m_next < m_steps.size()) {
                const Step &step = m_steps[m_next];
                if (step.what.isObject()) {
                    const QString unmet = check(step.what.toObject());
                    if (!unmet.isEmpty()) {
                        if (m_waiting.elapsed() > kPatience)
                            fail(where(m_next) + ": " + unmet);
                        return;
                    }
                    ++m_next;
                    m_waiting.restart();
                    continue;
                }
                ++m_next;
                m_waiting.restart();
                ++m_depth;
                const std::unique_ptr<QTimer> inner = drive();
                act(step.what.toString());
                --m_depth;
                return; // what the action set going settles before the next step
            }
        } catch (const TableError &error) {
            fail(where(m_next - 1) + ": the table: " + error.message);
            return;
        }
        if (depth > 0)
            fail("at the end: a message box is still open");
        else if (!m_shown.isEmpty())
            fail("at the end: a message box no step expected: " + shownText(m_shown));
        else
            finish();
    }

    QString where(int index) const
    {
        const Step &step = m_steps[qBound(0, index, int(m_steps.size()) - 1)];
        return step.where + " " + quoted(step.what);
    }

    // Whether the program waits on the player. Inside an action only a message box waits; with
    // none running, the active window must be one that is shown: with no window manager, the
    // runner gives the activation back to the window that last had it, as one would.
    bool settled()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (m_depth > 0)
            return modal && modal->isVisible() && QApplication::activeWindow() == modal;
        if (modal || QApplication::activePopupWidget())
            return !modal;
        QWidget *active = QApplication::activeWindow();
        if (active && active->isVisible())
            return true;
        for (const QPointer<QWidget> &window : m_activated) {
            if (window && window->isVisible()) {
                QApplication::setActiveWindow(window);
                break;
            }
        }
        return false;
    }

    // Records each message box as it opens, and the program's windows as they become active.
    void noteWindows()
    {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            box && box->isVisible() && !m_open.contains(box)) {
            m_open << box;
            m_shown << Shown{box->text(), iconName(box->icon())};
        }
        m_open.removeAll(nullptr); // a box closed and gone: its address may be the next one's
        QWidget *active = QApplication::activeWindow();
        if (active && active->isVisible() && kWindows.contains(active->objectName()) &&
            (m_activated.isEmpty() || m_activated.first() != active)) {
            m_activated.removeAll(active);
            m_activated.prepend(active);
        }
    }

    void act(const QString &action)
    {
        static const QHash<QString, QKeyCombination> keys{
            {"Left", Qt::Key_Left},
            {"Right", Qt::Key_Right},
            {"Up", Qt::Key_Up},
            {"Down", Qt::Key_Down},
            {"Tab", Qt::Key_Tab},
            {"Shift+Tab", Qt::ShiftModifier | Qt::Key_Tab},
            {"Enter", Qt::Key_Return},
            {"Space", Qt::Key_Space},
            {"Escape", Qt::Key_Escape},
            {"Alt+M", Qt::AltModifier | Qt::Key_M},
            {"Alt+H", Qt::AltModifier | Qt::Key_H},
        };
        const QString argument = action.section(' ', 1);
        if (keys.contains(action)) {
            const QKeyCombination key = keys[action];
            QTest::keyClick(keyTarget(), key.key(), key.keyboardModifiers());
        } else if (action == "Alt+F4") {
            // The window system's: it asks the active window to close.
            QApplication::activeWindow()->close();
        } else if (action.startsWith("type ")) {
            for (const QChar c : argument) {
                if (c.unicode() < 0x80 && c.isLetterOrNumber())
                    QTest::keyClick(keyTarget(), c.toLatin1());
                else
                    QTest::sendKeyEvent(QTest::Click, keyTarget(), Qt::Key_unknown, QString(c),
                                        Qt::NoModifier);
            }
        } else if (action.startsWith("click ")) {
            QTest::mouseClick(control(argument), Qt::LeftButton);
        } else if (action.startsWith("paste ")) {
            QGuiApplication::clipboard()->setText(argument);
            QTest::keyClick(keyTarget(), Qt::Key_V, Qt::ControlModifier);
        } else {
            throw TableError{"no action '" + action + "'"};
        }
    }

    // Where the keyboard's keys go: an open menu, else the control with the focus.
    static QWidget *keyTarget()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup;
        if (QWidget *focus = QApplication::focusWidget())
            return focus;
        if (QWidget *active = QApplication::activeWindow())
            return active;
        throw TableError{"no window has the keyboard"};
    }

    // "Edit1" (the main window's), "Form2.Button2" (another window's), "OK" (the message box's).
    QWidget *control(const QString &name)
    {
        if (name == "OK") {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                return box->button(QMessageBox::Ok);
            throw TableError{"no message box to click OK in"};
        }
        const QString window = name.contains('.') ? name.section('.', 0, 0) : "Form1";
        QWidget *parent = m_program.window(window);
        QWidget *found = parent ? parent->findChild<QWidget *>(name.section('.', -1)) : nullptr;
        if (!found)
            throw TableError{"no control named " + name};
        return found;
    }

    // The focus as the table names it.
    static QString focusName()
    {
        QWidget *active = QApplication::activeWindow();
        QWidget *focus = QApplication::focusWidget();
        if (!active)
            return "nothing";
        if (auto *box = qobject_cast<QMessageBox *>(active))
            return focus && focus == box->button(QMessageBox::Ok) ? "MessageBox.OK" : "MessageBox";
        if (!focus || focus == active || focus->window() != active)
            return active->objectName();
        if (active->objectName() == "Form1")
            return focus->objectName();
        return active->objectName() + "." + focus->objectName();
    }

    // A box's text as the table writes it: in brackets when it has the focus and all of its
    // text is selected.
    QString boxText(int position) const
    {
        auto *box = m_program.Form1.findChild<QLineEdit *>(QString("Edit%1").arg(position + 1));
        if (QApplication::focusWidget() != box || !box->hasSelectedText())
            return box->text();
        if (box->selectedText() != box->text())
            return box->text() + " (" + box->selectedText() + " selected)";
        return "[" + box->text() + "]";
    }

    static QString iconName(QMessageBox::Icon icon)
    {
        switch (icon) {
        case QMessageBox::NoIcon:
            return "none";
        case QMessageBox::Critical:
            return "error";
        case QMessageBox::Warning:
            return "warning";
        case QMessageBox::Information:
            return "information";
        case QMessageBox::Question:
            return "question";
        }
        return "?";
    }

    static QString shownText(const QList<Shown> &boxes)
    {
        QStringList out;
        for (const Shown &box : boxes)
            out << visible(box.text) + " (" + box.icon + ")";
        return "[" + out.join(", ") + "]";
    }

    // Empty when everything `expected` names holds; otherwise what differs.
    QString check(const QJsonObject &expected)
    {
        QStringList unmet;
        const auto compare = [&unmet](const QString &what, const QString &actual,
                                      const QString &wanted) {
            if (actual != wanted)
                unmet << what + " is " + actual + ", not " + wanted;
        };
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const QString key = it.key();
            const QJsonValue value = it.value();
            if (key == "focus") {
                compare("the focus", focusName(), value.toString());
            } else if (key == "boxes") {
                QStringList actual, wanted;
                for (int p = 0; p < 4; ++p) {
                    wanted << value.toArray()[p].toString();
                    actual << boxText(p);
                }
                compare("the boxes", "(" + actual.join(", ") + ")", "(" + wanted.join(", ") + ")");
            } else if (key == "rows") {
                // A row written with a third text holds the marks in words to that too.
                const auto *grid = m_program.Form1.findChild<QTableWidget *>("StringGrid1");
                const QJsonArray rows = value.toArray();
                QStringList actual, wanted;
                for (int r = 0; r < grid->rowCount(); ++r) {
                    const QTableWidgetItem *guess = grid->item(r, 0);
                    const QTableWidgetItem *marks = grid->item(r, 1);
                    actual << (guess ? guess->text() : QString()) + " " +
                                  (marks ? marks->text() : QString());
                    if (rows[r].toArray().size() > 2 && marks) {
                        actual.last() +=
                            " (" + marks->data(Qt::AccessibleDescriptionRole).toString() + ")";
                    }
                }
                for (const QJsonValue row : rows) {
                    wanted << row[0].toString() + " " + row[1].toString();
                    if (row.toArray().size() > 2)
                        wanted.last() += " (" + row[2].toString() + ")";
                }
                compare("the history", "(" + actual.join(" | ") + ")",
                        "(" + wanted.join(" | ") + ")");
            } else if (key == "enabled") {
                const QJsonObject controls = value.toObject();
                for (auto c = controls.begin(); c != controls.end(); ++c) {
                    compare(c.key(), control(c.key())->isEnabled() ? "enabled" : "disabled",
                            c.value().toBool() ? "enabled" : "disabled");
                }
            } else if (key == "windows") {
                QStringList actual, wanted;
                for (const QString &name : kWindows) {
                    if (m_program.window(name)->isVisible())
                        actual << name;
                }
                for (const QJsonValue name : value.toArray())
                    wanted << name.toString();
                std::sort(wanted.begin(), wanted.end(), [](const QString &a, const QString &b) {
                    return kWindows.indexOf(a) < kWindows.indexOf(b);
                });
                compare("the open windows", actual.join(", "), wanted.join(", "));
            } else if (key == "texts") {
                const QJsonObject texts = value.toObject();
                for (auto t = texts.begin(); t != texts.end(); ++t) {
                    compare(t.key() + "'s text",
                            "\"" + control(t.key())->property("text").toString() + "\"",
                            "\"" + t.value().toString() + "\"");
                }
            } else if (key == "settings") {
                const QByteArray content = m_program.settingsFile.content();
                compare("the settings file", visible(QString::fromUtf8(content)),
                        visible(value.toString()));
            } else if (key == "shown") {
                QList<Shown> wanted;
                for (const QJsonValue box : value.toArray())
                    wanted << Shown{box["text"].toString(), box["icon"].toString()};
                if (m_shown != wanted) {
                    unmet << "the message boxes shown are " + shownText(m_shown) + ", not " +
                                 shownText(wanted);
                } else {
                    m_shown.clear();
                }
            } else if (key == "desktop") {
                const QString differs = check(value.toObject());
                if (!differs.isEmpty())
                    unmet << differs;
            } else if (key == "page") {
                // what the page alone must hold at this step
            } else {
                throw TableError{"no expectation '" + key + "'"};
            }
        }
        return unmet.join("; ");
    }

    // Ends the case: every message box and menu closed, so that each loop running returns.
    void fail(const QString &why)
    {
        m_failure = why;
        if (!m_shown.isEmpty())
            m_failure += " (and message boxes no step expected: " + shownText(m_shown) + ")";
        finish();
        closeEverything();
    }

    void closeEverything()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        for (const QPointer<QMessageBox> &box : std::as_const(m_open)) {
            if (box)
                box->done(0);
        }
    }

    void finish()
    {
        m_done = true;
        m_loop.quit();
    }

    Program &m_program;
    const QList<Step> m_steps;
    int m_next = 0;
    int m_depth = 0;
    bool m_done = false;
    QString m_failure;
    std::unique_ptr<QTimer> m_top;
    QEventLoop m_loop;
    QElapsedTimer m_waiting;
    QList<Shown> m_shown;
    QList<QPointer<QMessageBox>> m_open;
    QList<QPointer<QWidget>> m_activated; // the program's windows, the last active first
};

} // namespace

class TestPlayer : public QObject {
    Q_OBJECT

private slots:
    void cases_data();
    void cases();
};

void TestPlayer::cases_data()
{
    QTest::addColumn<QJsonObject>("testCase");
    for (const QJsonValue testCase : table().cases)
        QTest::newRow(qPrintable(testCase["name"].toString())) << testCase.toObject();
}

void TestPlayer::cases()
{
    QFETCH(QJsonObject, testCase);

    QList<Step> steps;
    try {
        appendStart(steps, testCase.value("start").toString());
        int number = 0;
        for (const QJsonValue step : testCase.value("steps").toArray()) {
            checkSelection(step);
            steps << Step{QString("step %1").arg(++number), step};
        }
    } catch (const TableError &error) {
        QFAIL(qPrintable("the table: " + error.message));
    }

    const QJsonValue score = testCase.value("score");
    Program program(score.isUndefined()
                        ? QByteArray()
                        : "[Best]\r\nScore=" + QByteArray::number(score.toInt()) + "\r\n");
    const QString failure = Player(program, steps).play();
    if (!failure.isEmpty())
        QFAIL(qPrintable(failure));
}

KUROMINE_WINDOW_TEST_MAIN(TestPlayer)
#include "tst_player.moc"
