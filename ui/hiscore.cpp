#include "ui/hiscore.h"

#include "gui/errorreport.h"
#include "gui/look.h"
#include "runtime/conversions.h"

#include "ui_hiscore.h"

#include <QShowEvent>

using namespace kuromine;

TForm2::TForm2(std::string settingsFile, QWidget *parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TForm2>()),
      m_store(std::move(settingsFile))
{
    ui->setupUi(this);
    applyLook(this);

    connect(ui->Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
}

TForm2::~TForm2() = default;

void TForm2::showEvent(QShowEvent *event)
{
    fitLabelsOnce(this); // laying out text can wait until the window is first shown
    // A restore from the task bar is no new showing.
    if (!event->spontaneous())
        runHandler([this] { FormShow(); });
    QWidget::showEvent(event);
}

void TForm2::FormShow()
{
    ui->Label2->setText(QString::fromStdString(IntToStr(m_store.ReadBestScore())));
    ui->Label2->adjustSize();
}

void TForm2::Button1Click()
{
    runHandler([this] { m_store.ClearBestScore(); });
}

void TForm2::Button2Click()
{
    close();
}
