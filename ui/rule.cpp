#include "ui/rule.h"

#include "gui/look.h"

#include "ui_rule.h"

using namespace kuromine;

TForm3::TForm3(QWidget *parent) : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TForm3>())
{
    ui->setupUi(this);
    applyLook(this);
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
    // The client size is the layout's (rule.ui), set by setupUi; it declares no other start.
    applyStartGeometry(this);
}
