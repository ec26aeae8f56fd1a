// Times the Lock On! round trip on the real main window, in-process: from the click to the
// message box's first frame, and from closing the box to the frame that shows the new history
// row. Each game is three count messages and a Bingo! (the first also writes the settings file),
// then Restart!. Run it on the platform to measure (bench/startup.sh runs it under Xvfb).
//
// Usage: roundtrip [games]

#include "gui/application.h"
#include "ui/mainform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Watches every paint: the message box's first one, and the grid's after the box has closed.
class Probe : public QObject {
public:
    Probe(QWidget *gridViewport, QElapsedTimer &clock) : m_grid(gridViewport), m_clock(clock) {}

    void reset()
    {
        boxFrame = closed = rowFrame = -1;
        m_boxPainted = false;
    }

    qint64 boxFrame = -1; // ns since the click
    qint64 closed = -1;
    qint64 rowFrame = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && !m_boxPainted) {
            m_boxPainted = true;
            // The frame goes out once this paint is done; then the player closes the box.
            QTimer::singleShot(0, box, [this, box] {
                boxFrame = m_clock.nsecsElapsed();
                closed = m_clock.nsecsElapsed();
                box->accept();
            });
        } else if (watched == m_grid && closed >= 0 && rowFrame < 0) {
            QTimer::singleShot(0, this, [this] { rowFrame = m_clock.nsecsElapsed(); });
        }
        return false;
    }

private:
    QWidget *m_grid;
    QElapsedTimer &m_clock;
    bool m_boxPainted = false;
};

struct Figures {
    std::vector<double> toBox, toRow;
};

void report(const char *name, Figures figures)
{
    auto line = [](const char *what, std::vector<double> &ms) {
        std::sort(ms.begin(), ms.end());
        std::printf("  %-34s median %6.2f ms  min %6.2f  max %6.2f  (n=%zu)\n", what,
                    ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
    };
    std::printf("%s\n", name);
    line("click -> message box on screen", figures.toBox);
    line("box closed -> new row on screen", figures.toRow);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    kuromine::setUpApplication();
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    QTemporaryDir dir;
    int next = 0;
    TForm1 form(dir.filePath("kuromine.ini").toStdString(), [&next](int) {
        return std::vector{3, 8, 6, 1}[next++ % 4];
    });
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;

    auto *lockOn = form.findChild<QPushButton *>("Button1");
    auto *restart = form.findChild<QPushButton *>("Button2");
    auto *grid = form.findChild<QTableWidget *>("StringGrid1");
    QElapsedTimer clock;
    Probe probe(grid->viewport(), clock);
    application.installEventFilter(&probe);

    Figures counts, bingo;
    for (int game = 0; game <= games; ++game) { // game 0 warms up
        for (const char *guess : {"1463", "5209", "7430", "3861"}) {
            for (int p = 0; p < 4; ++p)
                form.findChild<QLineEdit *>(QString("Edit%1").arg(p + 1))
                    ->setText(QString(guess[p]));
            probe.reset();
            clock.start();
            QTest::mouseClick(lockOn, Qt::LeftButton);
            QElapsedTimer wait;
            wait.start();
            while (probe.rowFrame < 0 && wait.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            if (probe.boxFrame < 0 || probe.rowFrame < 0) {
                std::fprintf(stderr, "roundtrip: no frame seen for %s\n", guess);
                return 1;
            }
            if (game == 0)
                continue;
            Figures &figures = guess[0] == '3' ? bingo : counts;
            figures.toBox.push_back(probe.boxFrame / 1e6);
            figures.toRow.push_back((probe.rowFrame - probe.closed) / 1e6);
        }
        QTest::mouseClick(restart, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    report("Lock On! with a count message", counts);
    report("Lock On! with Bingo!", bingo);
    return 0;
}
