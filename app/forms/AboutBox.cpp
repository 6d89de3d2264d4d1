#include "app/forms/AboutBox.h"

#include "app/forms/FormChrome.h"
#include "ui_AboutBox.h"

#include <QApplication>
#include <QStyle>

AboutBox::AboutBox(QWidget *parent) : QDialog(parent), ui_(new Ui::TAboutBox)
{
    ui_->setupUi(this);
    ApplyFormChrome(*this, {QSize(269, 146), QColor(), true});
    setModal(false);
    ui_->ProgramIcon->setPixmap(programIcon().pixmap(32, 32));
    connect(ui_->OKButton, &QPushButton::clicked, this, &AboutBox::OKButtonClick);
}

AboutBox::~AboutBox()
{
    delete ui_;
}

QIcon AboutBox::programIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
}

void AboutBox::OKButtonClick()
{
    close();
}
