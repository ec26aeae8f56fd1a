#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TForm3;
}

// The rules of the game, in fixed text.
class TForm3 : public QWidget {
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TForm3> ui;
};
