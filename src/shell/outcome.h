#pragma once
// The bridge's wire form of a command's or shell operation's answer: a JSON
// value or one failure text. Code inside the host says "value or error" with
// shell::Status and shell::Result (status.h); from() turns one into this.
// A large value may come already written as compact JSON text (the SQL
// bridge's rows): the envelope is put around it where it lies, transports
// send that one text, and value() reads it only when asked.
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "shell/answer_text/answer_text.h"
#include "shell/diagnostic_line.h"
#include "shell/json.h"
#include "shell/status.h"

namespace quintavo {

class Outcome {
 public:
  static Outcome ok(Json value = nullptr) { return Outcome(true, std::move(value), {}); }
  static Outcome fail(std::string error) { return Outcome(false, nullptr, std::move(error)); }
  // A failure answers its message; its diagnostic goes to standard error
  // first when it has a system detail.
  static Outcome from(const shell::Status& status, Json value = nullptr) {
    if (status.is_ok()) return ok(std::move(value));
    if (!status.detail().empty()) shell::write_diagnostic_line(status.diagnostic());
    return fail(status.message());
  }
  // `value` must hold one valid JSON value in UTF-8.
  static Outcome ok_json_text(shell::AnswerText value) {
    Outcome o(true, nullptr, {});
    value.wrap(kOkHead, "}");
    o.text_ = std::make_shared<Text>(std::move(value));
    return o;
  }

  bool is_ok() const { return ok_; }
  const Json& value() const { return text_ ? text_->parsed() : value_; }
  Json& value() { return text_ ? text_->parsed() : value_; }
  const std::string& error() const { return error_; }

  // The answer as transports send it, {"ok":true,"value":V} or
  // {"ok":false,"error":E}; a value given as text is shared, not copied.
  std::shared_ptr<const shell::AnswerText> wire() const {
    if (text_) return std::shared_ptr<const shell::AnswerText>(text_, &text_->answer);
    Json body = Json::object();
    body["ok"] = ok_;
    if (ok_) body["value"] = value_;
    else body["error"] = error_;
    return wire_of(body);
  }

  // One JSON value as a wrapped text of its own (events, refusals).
  static std::shared_ptr<const shell::AnswerText> wire_of(const Json& value) {
    auto text = std::make_shared<shell::AnswerText>(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    text->wrap({}, {});
    return text;
  }

 private:
  static constexpr std::string_view kOkHead = "{\"ok\":true,\"value\":";
  static_assert(kOkHead.size() <= shell::AnswerText::kHeadRoom);

  struct Text {
    explicit Text(shell::AnswerText text) : answer(std::move(text)) {}
    shell::AnswerText answer;
    std::once_flag once;
    Json value;
    Json& parsed() {
      std::call_once(once, [this] { value = Json::parse(answer.body()); });
      return value;
    }
  };
  Outcome(bool ok, Json value, std::string error)
      : ok_(ok), value_(std::move(value)), error_(std::move(error)) {}
  bool ok_;
  Json value_;
  std::string error_;
  std::shared_ptr<Text> text_;
};

}  // namespace quintavo
