/*
 * Passes the deleted-records switch through to the work areas and sends error texts to the
 * installed handler or Qt's warning log.
 */
#include "TApolloEnv.h"

#include "platform/xbase/WorkAreas.h"

#include <QDebug>

namespace db
{

TApolloEnv::TApolloEnv() : TApolloEnv(xbase::WorkAreas::process()) {}

TApolloEnv::TApolloEnv(xbase::WorkAreas &areas) : areas_(&areas) {}

bool TApolloEnv::deleted() const
{
    // The switch is kept in the work areas, so environments built on the same ones share it.
    return areas_->deletedHidden();
}

void TApolloEnv::setDeleted(bool on)
{
    areas_->setDeletedHidden(on);
}

void TApolloEnv::raiseError(const QString &message) const
{
    // Calling an empty std::function would throw, hence the test.
    if (errorHandler_)
        errorHandler_(message);
    else
        qWarning().noquote() << message;
}

} // namespace db
