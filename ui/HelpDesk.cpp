#include "ui/HelpDesk.h"

#include "gui/look.h"
#include "gui/showing.h"
#include "version.h"

#include "ui_HelpDesk.h"

using namespace kuromine;

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TAboutBox>())
{
    ui->setupUi(this);
    setFixedSize(size()); // as its layout (HelpDesk.ui) sizes it
    applyLook(this);
    ui->Version->setText(QStringLiteral("Version" KUROMINE_VERSION));
    // The button's modal result (accepted) only matters when run modally, which it never is.
    connect(ui->OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::showEvent(QShowEvent *event)
{
    // The picture and the text's layout can wait until the window is first shown.
    if (ui->ProgramIcon->pixmap().isNull())
        ui->ProgramIcon->setPixmap(programIcon().pixmap(32, 32));
    fitLabelsOnce(this);
    QDialog::showEvent(event);
    centreOnScreen(this);
}

void TAboutBox::OKButtonClick()
{
    close();
}
