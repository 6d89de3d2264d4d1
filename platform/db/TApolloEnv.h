#pragma once
// The table environment shared by every data set of the program: whether records marked deleted
// are hidden, and the one handler that shows the errors data sets and the engine raise.

#include <QString>
#include <functional>

namespace xbase
{
class WorkAreas;
}

namespace db
{

class TApolloEnv
{
public:
    using ErrorHandler = std::function<void(const QString &message)>;

    // The engine's work areas in which the data sets open their tables (the program's own by
    // default; a test may pass its own).
    TApolloEnv();
    explicit TApolloEnv(xbase::WorkAreas &areas);

    xbase::WorkAreas &workAreas() const { return *areas_; }

    // While on, records marked deleted are skipped by every data set of this environment.
    bool deleted() const;
    void setDeleted(bool on);

    // Every refused operation of a data set ends here; without a handler it goes to qWarning.
    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
    void raiseError(const QString &message) const;

private:
    xbase::WorkAreas *areas_;
    ErrorHandler errorHandler_;
};

} // namespace db
