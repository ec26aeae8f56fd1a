/*
 * A dialog that owns its generated layout through a forward-declared type, so its destructor is
 * defined where that type is complete.
 */
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutBox;
}

// The program's name, icon and version.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);
    ~TAboutBox() override;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void OKButtonClick();

private:
    std::unique_ptr<Ui::TAboutBox> ui;
};
