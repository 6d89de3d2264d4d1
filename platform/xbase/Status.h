#pragma once
// Errors are values inside the engine. A failed Status carries a message that names the file (or
// the expression) and what is wrong with it, ready to be shown to the operator.

#include <optional>
#include <string>
#include <utility>

namespace xbase
{

class [[nodiscard]] Status
{
public:
    Status() = default;
    static Status ok() { return {}; }
    static Status error(std::string message) { return Status(std::move(message)); }

    bool isOk() const { return !failed_; }
    explicit operator bool() const { return !failed_; }
    const std::string &message() const { return message_; }

private:
    explicit Status(std::string message) : message_(std::move(message)), failed_(true) {}
    std::string message_;
    bool failed_ = false;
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
