#include "app/forms/AboutBox.h"

#include "ui_AboutBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

AboutBox::AboutBox(QWidget *parent) : QDialog(parent), ui_(new Ui::TAboutBox)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(269, 146);
    setModal(false);
    ui_->ProgramIcon->setPixmap(programIcon().pixmap(32, 32));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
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
