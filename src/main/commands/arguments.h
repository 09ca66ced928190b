#pragma once
// Decoding of a command's argument object: each declared key, in order, as one
// of six kinds. The first key that fails ends the call with the argument
// error, which names the key and the command.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/json.h"
#include "shell/status.h"

namespace quintavo::commands {

enum class Kind {
  Text,          // a JSON string
  OptionalText,  // a JSON string; missing or null gives none
  Number,        // any JSON number, as a double
  Count,         // an integer literal from 0 to 4,294,967,295
  Record,        // a JSON object (the settings records decode it further)
  TextList,      // a JSON array of strings
};

// One key of a command's arguments and the kind of value it takes.
struct ArgumentKey {
  std::string_view name;
  Kind kind;
};

// The decoded values, looked up by key.
class Args {
 public:
  struct Value {
    std::optional<std::string> text;  // Text (always set) and OptionalText
    double number = 0;
    std::uint32_t count = 0;
    Json record;
    std::vector<std::string> texts;  // TextList
  };

  const std::string& text(std::string_view key) const { return *find(key).text; }
  const std::optional<std::string>& optional_text(std::string_view key) const { return find(key).text; }
  double number(std::string_view key) const { return find(key).number; }
  std::uint32_t count(std::string_view key) const { return find(key).count; }
  const Json& record(std::string_view key) const { return find(key).record; }
  const std::vector<std::string>& texts(std::string_view key) const { return find(key).texts; }

  void add(std::string_view key, Value value) { values_.emplace_back(key, std::move(value)); }

 private:
  const Value& find(std::string_view key) const;
  std::vector<std::pair<std::string_view, Value>> values_;
};

// Decodes `keys` from `args` in order; fails with the argument error on the
// first key that fails (`args` is a JSON object: the bridge refuses anything else).
shell::Result<Args> decode_arguments(std::string_view command, std::span<const ArgumentKey> keys, const Json& args);

// The shell's argument error: names the key and the command, then the reason.
std::string argument_error(std::string_view command, std::string_view key, std::string_view reason);

}  // namespace quintavo::commands
