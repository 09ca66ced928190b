#pragma once
// "Value or error" across the host. A failure carries the message the user
// reads (Portuguese) and, apart, the system's detail for the standard-error
// line. The bridge's wire form is Outcome (outcome.h), made from these at the
// edge by answer() (answer.h).
#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace quintavo::shell {

class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  static Status failure(std::string message, std::string detail = {}) {
    Status s;
    s.failed_ = true;
    s.message_ = std::move(message);
    s.detail_ = std::move(detail);
    return s;
  }

  bool is_ok() const { return !failed_; }
  const std::string& message() const { return message_; }
  const std::string& detail() const { return detail_; }
  // The standard-error line: the message, then the detail when there is one.
  std::string diagnostic() const { return detail_.empty() ? message_ : message_ + " (" + detail_ + ")"; }

 private:
  bool failed_ = false;
  std::string message_, detail_;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Status failure) : status_(std::move(failure)) { assert(!status_.is_ok()); }

  bool is_ok() const { return value_.has_value(); }
  const Status& status() const { return status_; }
  const std::string& message() const { return status_.message(); }
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  std::optional<T> value_;
  Status status_;
};

// `value` when `status` is a success, else that failure.
template <class T>
Result<T> with_value(Status status, T value) {
  if (!status.is_ok()) return status;
  return value;
}

}  // namespace quintavo::shell
