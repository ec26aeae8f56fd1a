#include "ui/mainform.h"

#include "gui/errorreport.h"
#include "gui/focus.h"
#include "gui/look.h"
#include "gui/messagebox.h"
#include "gui/showing.h"
#include "runtime/random.h"

#include "ui_mainform.h"

#include <QKeyEvent>
#include <QTableWidget>
#include <QValidator>

using namespace kuromine;

namespace {

// The grid as the history list the game writes to.
class GridHistory : public HistoryList {
public:
    explicit GridHistory(QTableWidget *grid) : m_grid(grid) {}

    int RowCount() const override { return m_grid->rowCount(); }
    void SetRowCount(int rows) override { m_grid->setRowCount(rows); }
    void SetCell(int column, int row, const std::string &text) override
    {
        QTableWidgetItem *item = m_grid->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled);
            m_grid->setItem(row, column, item);
        }
        item->setText(QString::fromStdString(text));
        // What a screen reader says for "○●●".
        if (column == 1) {
            const QTableWidgetItem *guess = m_grid->item(row, 0);
            const std::string words =
                marksInWords(guess ? guess->text().toStdString() : std::string(), text);
            item->setData(Qt::AccessibleDescriptionRole, QString::fromStdString(words));
        }
    }

private:
    QTableWidget *m_grid;
};

// A digit box has room for one UTF-16 unit. A character outside the Basic Multilingual Plane
// does not fit, and QLineEdit would keep the first half of its surrogate pair: shown as
// nothing, read as "?", so two different such characters made a "duplicate". Such an edit is
// refused whole, as a second character is.
class WholeCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        return QStringView(input).isValidUtf16() ? Acceptable : Invalid;
    }
};

bool isArrow(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
}

} // namespace

TForm1::TForm1(std::string settingsFile, RandomSource random, QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>()), m_game(std::move(random)),
      m_store(std::move(settingsFile))
{
    ui->setupUi(this);
    // The look mainform.ui declares: only the client area is green, the menu bar keeps the
    // system's colours, as on Windows.
    applyLook(this);
    for (QLineEdit *box : {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4}) {
        // A Japanese keyboard in full-width mode would turn "1" into "１", which is no digit.
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        box->setValidator(new WholeCharacters(box));
        AutoSelect(box);
        box->installEventFilter(this);
    }
    ui->Button1->installEventFilter(this);
    m_history = std::make_unique<GridHistory>(ui->StringGrid1);
    fitLabels(this);

    connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui->H1, &QAction::triggered, this, &TForm1::H1Click);
    connect(ui->Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(ui->R1, &QAction::triggered, this, &TForm1::R1Click);
    connect(ui->About1, &QAction::triggered, this, &TForm1::About1Click);

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::setMenuWindows(QWidget *form2, QWidget *aboutBox, QWidget *form3)
{
    m_form2 = form2;
    m_aboutBox = aboutBox;
    m_form3 = form3;
    // Qt ends the loop when the last window that quits on close is closed: were these open and
    // still counted, closing the main window would leave the program running.
    for (QWidget *window : {form2, aboutBox, form3}) {
        if (window)
            window->setAttribute(Qt::WA_QuitOnClose, false);
    }
}

void TForm1::FormCreate()
{
    Boxes = {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4};
    // The boxes, the grid and the window's size as the layout starts them (mainform.ui's
    // startGeometry and clientSize).
    applyStartGeometry(this);

    Randomize();
    m_game.GenerateAnswer();
    ui->Edit1->setFocus();
}

GuessTexts TForm1::boxTexts() const
{
    return {Boxes[0]->text().toStdString(), Boxes[1]->text().toStdString(),
            Boxes[2]->text().toStdString(), Boxes[3]->text().toStdString()};
}

void TForm1::Button1Click()
{
    runHandler([this] {
        const GuessTexts texts = boxTexts();
        if (m_game.EvaluateGuess(texts) == GuessResult::Duplicate) {
            ShowMessage(kDuplicateMessage);
            return;
        }
        ShowMessage(m_game.AnswerText());
        if (m_game.isWin()) {
            m_store.RecordWin(m_game.tryCount());
            ui->Button2->setEnabled(true);
            ui->Button1->setEnabled(false);
        }
        m_game.BuildMarksAndRecordRow(*m_history, texts);
    });
}

void TForm1::Button2Click()
{
    runHandler([this] {
        m_game.RestartGame(*m_history);
        ui->Button1->setEnabled(true);
        ui->Button2->setEnabled(false);
    });
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);

    const auto *key = static_cast<QKeyEvent *>(event);
    runHandler([&] {
        if (watched == ui->Edit1)
            Edit1KeyDown(key);
        else if (watched == ui->Edit2)
            Edit2KeyDown(key);
        else if (watched == ui->Edit3)
            Edit3KeyDown(key);
        else if (watched == ui->Edit4)
            Edit4KeyDown(key);
        else if (watched == ui->Button1)
            Button1KeyDown(key);
    });
    // A digit box still gets its arrow key; a push button would move the focus a second time.
    return watched == ui->Button1 && isArrow(key);
}

// Left and Right walk the ring Edit1 .. Edit4, Lock On! that mainform.ui declares (focusLeft,
// focusRight); while Lock On! is disabled (after a win) the ring passes over it.
void TForm1::Edit1KeyDown(const QKeyEvent *key)
{
    moveAlongRing(key, ui->Edit1);
}

void TForm1::Edit2KeyDown(const QKeyEvent *key)
{
    moveAlongRing(key, ui->Edit2);
}

void TForm1::Edit3KeyDown(const QKeyEvent *key)
{
    moveAlongRing(key, ui->Edit3);
}

void TForm1::Edit4KeyDown(const QKeyEvent *key)
{
    moveAlongRing(key, ui->Edit4);
}

void TForm1::Button1KeyDown(const QKeyEvent *key)
{
    moveAlongRing(key, ui->Button1);
}

void TForm1::H1Click()
{
    Show(m_form2);
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::R1Click()
{
    Show(m_form3);
}

void TForm1::About1Click()
{
    Show(m_aboutBox);
}
