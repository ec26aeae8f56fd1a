#pragma once

#include "game/bestscore.h"
#include "game/game.h"

#include <QMainWindow>

#include <array>
#include <memory>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace Ui {
class TForm1;
}

// The game window: four digit boxes, the history grid, Lock On! and Restart!, and the menu
// that opens the other windows.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // Records wins in `settingsFile`; `random` replaces the process's generator, for tests.
    explicit TForm1(std::string settingsFile, kuromine::RandomSource random = {},
                    QWidget *parent = nullptr);
    ~TForm1() override;

    // The windows the menu opens; none of them keeps the program running once this one closes.
    void setMenuWindows(QWidget *form2, QWidget *aboutBox, QWidget *form3);

    const kuromine::Game &game() const { return m_game; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void Button1Click();
    void Button2Click();
    void H1Click();
    void Exit1Click();
    void R1Click();
    void About1Click();

private:
    void FormCreate();
    void Edit1KeyDown(const QKeyEvent *key);
    void Edit2KeyDown(const QKeyEvent *key);
    void Edit3KeyDown(const QKeyEvent *key);
    void Edit4KeyDown(const QKeyEvent *key);
    void Button1KeyDown(const QKeyEvent *key);
    kuromine::GuessTexts boxTexts() const;

    std::unique_ptr<Ui::TForm1> ui;
    std::array<QLineEdit *, 4> Boxes{};
    std::unique_ptr<kuromine::HistoryList> m_history;
    kuromine::Game m_game;
    kuromine::BestScoreStore m_store;
    QWidget *m_form2 = nullptr;
    QWidget *m_aboutBox = nullptr;
    QWidget *m_form3 = nullptr;
};
