#pragma once
// The application-wide error box: shows the text of every error a data set or the table engine
// raises, with an OK button. Install it with TApolloEnv::setErrorHandler(ApplicationErrorBox(...)).

#include "BoxService.h"

namespace db
{

class ApplicationErrorBox
{
public:
    explicit ApplicationErrorBox(BoxService &boxes) : boxes_(&boxes) {}
    void operator()(const QString &message) const;

private:
    BoxService *boxes_;
};

} // namespace db
