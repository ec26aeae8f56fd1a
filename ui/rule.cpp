#include "ui/rule.h"

#include "gui/look.h"

#include "ui_rule.h"

#include <QLabel>

using namespace kuromine;

namespace {

// The client area of the designed 410 x 710 window, less a Windows frame.
constexpr QSize kClientSize(402, 683);

} // namespace

TForm3::TForm3(QWidget *parent) : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TForm3>())
{
    ui->setupUi(this);
    paintGreen(this);
    setFont(roundFont(16));
    setTextColour(this, clWindow());
    for (QLabel *heading : {ui->Label2, ui->Label5, ui->Label23})
        heading->setFont(roundFont(20));
    ui->Label1->setFont(roundFont(20, true));
    FormCreate();
}

TForm3::~TForm3() = default;

void TForm3::showEvent(QShowEvent *event)
{
    fitLabelsOnce(this); // laying out text can wait until the window is first shown
    QWidget::showEvent(event);
}

void TForm3::FormCreate()
{
    resize(kClientSize);
}
