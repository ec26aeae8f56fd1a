#pragma once

#include "game/bestscore.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TForm2;
}

// Shows the stored best score, read each time the window opens, and clears it.
class TForm2 : public QWidget {
    Q_OBJECT

public:
    // Shows and clears the score kept in `settingsFile`.
    explicit TForm2(std::string settingsFile, QWidget *parent = nullptr);
    ~TForm2() override;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void Button1Click();
    void Button2Click();

private:
    void FormShow();

    std::unique_ptr<Ui::TForm2> ui;
    kuromine::BestScoreStore m_store;
};
