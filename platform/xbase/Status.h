#pragma once
// Errors are values inside the engine. A failed Status carries a message that names the file (or
// the expression) and what is wrong with it, ready to be shown to the operator, and a kind that
// tells a caller whether trying again may help.

#include <optional>
#include <string>
#include <utility>

namespace xbase
{

enum class StatusKind {
    Ok,
    InUse,    // another program holds the file or the record: trying again later may work
    Damaged,  // the bytes of a file are not what its format says
    NotFound, // no such file, field, record or work area
    Refused,  // a value or an operation the table does not take
    Io,       // the system refused a read, a write or a lock
};

class [[nodiscard]] Status
{
public:
    Status() = default;
    static Status ok() { return {}; }
    // A failure not told otherwise is damage found in a file, the engine's most common one.
    static Status error(std::string message, StatusKind kind = StatusKind::Damaged)
    {
        return Status(std::move(message), kind);
    }

    bool isOk() const { return kind_ == StatusKind::Ok; }
    explicit operator bool() const { return isOk(); }
    const std::string &message() const { return message_; }
    StatusKind kind() const { return kind_; }
    // The same failure, of the same kind, its message led by `prefix`.
    Status prefixed(const std::string &prefix) const
    {
        return isOk() ? *this : Status(prefix + message_, kind_);
    }

private:
    Status(std::string message, StatusKind kind) : message_(std::move(message)), kind_(kind) {}
    std::string message_;
    StatusKind kind_ = StatusKind::Ok;
};

// A value or the Status that says why there is none.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status failure) : status_(std::move(failure)) {}

    bool isOk() const { return value_.has_value(); }
    explicit operator bool() const { return value_.has_value(); }
    const Status &status() const { return status_; }
    const std::string &message() const { return status_.message(); }

    T &value() & { return *value_; }
    const T &value() const & { return *value_; }
    T &&value() && { return std::move(*value_); }
    T *operator->() { return &*value_; }
    const T *operator->() const { return &*value_; }
    T &operator*() & { return *value_; }
    const T &operator*() const & { return *value_; }

private:
    std::optional<T> value_;
    Status status_;
};

} // namespace xbase
