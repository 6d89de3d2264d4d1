#pragma once
// Answers boxes without a person: each box is recorded, and takes the next queued answer, or the
// answer of closing the box when none is queued. For tests of windows and routines.

#include "BoxService.h"

#include <QList>

namespace db
{

class ScriptedBoxService : public BoxService
{
public:
    BoxButton show(const BoxRequest &request) override;

    void queueAnswer(BoxButton answer) { answers_.append(answer); }
    const QList<BoxRequest> &shown() const { return shown_; }
    // Text of the last box shown, empty when none was.
    QString lastText() const;
    void clear();

private:
    QList<BoxButton> answers_;
    QList<BoxRequest> shown_;
};

} // namespace db
