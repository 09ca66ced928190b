#pragma once
// The result of a command or shell operation: a JSON value or one failure text.
#include <string>
#include <utility>

#include "json.h"

namespace quintavo {

class Outcome {
 public:
  static Outcome ok(Json value = nullptr) { return Outcome(true, std::move(value), {}); }
  static Outcome fail(std::string error) { return Outcome(false, nullptr, std::move(error)); }

  bool is_ok() const { return ok_; }
  const Json& value() const { return value_; }
  Json& value() { return value_; }
  const std::string& error() const { return error_; }

 private:
  Outcome(bool ok, Json value, std::string error)
      : ok_(ok), value_(std::move(value)), error_(std::move(error)) {}
  bool ok_;
  Json value_;
  std::string error_;
};

}  // namespace quintavo
