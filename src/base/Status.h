// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The outcome of an operation that can fail: ok, or a failure with its kind (what a caller
// acts on, or which caption a window gives it) and a reason for the user. Result<T> is a value
// or such a failure.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vx {

enum class StatusKind : std::uint8_t {
    Ok,
    Failed,            // anything without a kind of its own: a program's failure, a time-out
    NotFound,          // a file, folder, program or record that is not there
    PermissionDenied,  // the system refused access
    NoSpace,           // the disk is full, or a file would grow past its limit
    AlreadyExists,     // a duplicate, such as a name already in a key
    Busy,              // held by another program (a lock)
    Damaged,           // a file that is there but cannot be understood
    Invalid,           // input that the rule refuses
    Io,                // any other failure of the system
};

class [[nodiscard]] Status {
public:
    static Status ok() { return Status(); }
    static Status failure(std::string reason) { return Status(StatusKind::Failed, std::move(reason)); }
    static Status failure(StatusKind kind, std::string reason) {
        return Status(kind == StatusKind::Ok ? StatusKind::Failed : kind, std::move(reason));
    }
    // A failure of a system call: its kind from the error number, which it keeps; the reason as given.
    static Status systemFailure(int errorNumber, std::string reason) {
        Status status = failure(kindOfSystemError(errorNumber), std::move(reason));
        status.systemError_ = errorNumber;
        return status;
    }
    static StatusKind kindOfSystemError(int errorNumber);

    bool isOk() const { return kind_ == StatusKind::Ok; }
    explicit operator bool() const { return isOk(); }
    StatusKind kind() const { return kind_; }
    const std::string& reason() const { return reason_; }
    // The system's error number behind a failure of a system call; 0 otherwise.
    int systemError() const { return systemError_; }

private:
    Status() = default;
    Status(StatusKind kind, std::string reason) : kind_(kind), reason_(std::move(reason)) {}
    StatusKind kind_ = StatusKind::Ok;
    int systemError_ = 0;
    std::string reason_;
};

// A value, or the failure that kept it from being made.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts, as with optional
    // An ok status carries no value: it is taken as a failure so that nothing reads an empty one.
    Result(Status failure)  // NOLINT
        : status_(failure.isOk() ? Status::failure("no value was given") : std::move(failure)) {}

    bool isOk() const { return value_.has_value(); }
    explicit operator bool() const { return isOk(); }
    const Status& status() const { return status_; }
    StatusKind kind() const { return status_.kind(); }
    const std::string& reason() const { return status_.reason(); }

    // Only on success. A temporary gives its value away rather than a reference into itself, so
    // `for (auto& r : read().value())` does not outlive what it walks.
    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T value() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T operator*() && { return std::move(*value_); }
    T valueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }

private:
    std::optional<T> value_;
    Status status_ = Status::ok();
};

}  // namespace vx
