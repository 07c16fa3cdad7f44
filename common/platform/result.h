// The outcome of a call that can fail (a file read or write, a printer open, write or close, a
// parse): success, or a message a user can act on, such as "STUDY1.STA:12: number expected".
// Callers must look at it: both types are [[nodiscard]].
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace ils {

// What kind of failure a Status is, so that one place can map it to an exit status: data that
// cannot be used (the default), a call or command line that is wrong, or a failure of the
// system (a write, a printer).
enum class StatusKind { kBadData, kBadUsage, kFailure };

class [[nodiscard]] Status {
 public:
  static Status success() { return Status(); }
  static Status failure(std::string message, StatusKind kind = StatusKind::kBadData) {
    return Status(std::move(message), kind);
  }
  static Status badUsage(std::string message) {
    return Status(std::move(message), StatusKind::kBadUsage);
  }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // What went wrong; empty on success.
  const std::string& message() const { return message_; }
  // The kind of failure; kBadData on success.
  StatusKind kind() const { return kind_; }

  bool operator==(const Status&) const = default;

 private:
  Status() = default;
  Status(std::string message, StatusKind kind)
      : failed_(true), kind_(kind), message_(std::move(message)) {}

  bool failed_ = false;
  StatusKind kind_ = StatusKind::kBadData;
  std::string message_;
};

// A value, or the message that says why there is none.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit on purpose
  Result(Status failed)  // NOLINT: implicit on purpose
      : v_(std::in_place_index<1>, failed.message()), kind_(failed.kind()) {
    assert(!failed.ok());
  }

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(v_); }
  T& value() & { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }
  // Why there is no value; empty when there is one.
  const std::string& message() const {
    static const std::string none;
    return ok() ? none : std::get<1>(v_);
  }
  Status status() const { return ok() ? Status::success() : Status::failure(message(), kind_); }

 private:
  std::variant<T, std::string> v_;
  StatusKind kind_ = StatusKind::kBadData;
};

}  // namespace ils
