#pragma once
// The about box of the Help menu: opened beside the main window, not modally, and kept.

#include <QDialog>
#include <QIcon>

namespace Ui
{
class TAboutBox;
}

class AboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);
    ~AboutBox() override;

    // The program's icon, shown here and in the main window.
    static QIcon programIcon();

    Ui::TAboutBox *ui() const { return ui_; }

private:
    void OKButtonClick();

    Ui::TAboutBox *ui_;
};
