#pragma once
// The data-aware edit in which Enter moves to the next control of the window, as Tab does; the
// Enter itself is neither typed into the field nor starts an edit.

#include "platform/db/TDBEdit.h"

class QKeyEvent;

class TDBEditr : public db::TDBEdit
{
    Q_OBJECT
public:
    explicit TDBEditr(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
