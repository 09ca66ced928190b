/*
 * Turns a JSON argument object into typed values, one declared key at a time, and stops at the
 * first key that does not fit. Each value is checked against the kind its key declares and stored
 * in the one matching field of a Value, so a later read through Args has to use the accessor of
 * that same kind. Keys that were not declared are ignored. Refusals share one wording, built by
 * argument_error.
 */
#include "main/commands/arguments.h"

#include <limits>
#include <stdexcept>

namespace quintavo::commands {
namespace {

// The three numeric representations share one name, so a message does not reveal whether the
// reader kept 5 as signed, unsigned or floating point.
const char* type_name(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "booleano";
    case Json::value_t::string: return "texto";
    case Json::value_t::array: return "lista";
    case Json::value_t::object: return "objeto";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "número";
    default: return "valor";
  }
}

const char* expected_name(Kind kind) {
  switch (kind) {
    case Kind::Text:
    case Kind::OptionalText: return "texto";
    case Kind::Number: return "número";
    case Kind::Count: return "número inteiro";
    case Kind::Record: return "objeto";
    case Kind::TextList: return "lista de textos";
  }
  return "valor";
}

Args::Value text_value(std::optional<std::string> text) {
  Args::Value v;
  v.text = std::move(text);
  return v;
}

std::string wrong_type(const char* expected, const Json& v) {
  return std::string("tipo inválido: recebido ") + type_name(v) + ", esperado " + expected;
}

}  // namespace

// A linear scan in which the first match wins. An undeclared key is a mistake in the program, not
// in the call, hence the exception instead of a Status.
const Args::Value& Args::find(std::string_view key) const {
  for (const auto& [k, v] : values_)
    if (k == key) return v;
  throw std::logic_error("argumento não declarado: " + std::string(key));
}

std::string argument_error(std::string_view command, std::string_view key, std::string_view reason) {
  return "Argumento inválido \"" + std::string(key) + "\" no comando " + std::string(command) + ": " +
         std::string(reason);
}

shell::Result<Args> decode_arguments(std::string_view command, std::span<const ArgumentKey> keys, const Json& args) {
  using shell::Status;
  auto refusal = [command](std::string_view key, std::string_view reason) {
    return Status::failure(argument_error(command, key, reason));
  };
  Args out;
  constexpr const char* kOutOfRange = "fora do intervalo: esperado inteiro de 0 a 4294967295";
  for (const auto& key : keys) {
    auto it = args.find(key.name);
    bool present = it != args.end() && !it->is_null();
    if (!present) {
      if (key.kind == Kind::OptionalText) {
        out.add(key.name, text_value(std::nullopt));
        continue;
      }
      // A null for a required key passes this test and fails its type check below, so the message
      // says "recebido null" rather than "ausente".
      if (it == args.end()) return refusal(key.name, "ausente");
    }
    const Json& v = *it;
    auto refuse = [&] { return refusal(key.name, wrong_type(expected_name(key.kind), v)); };
    Args::Value value;
    switch (key.kind) {
      case Kind::Text:
      case Kind::OptionalText:
        if (!v.is_string()) return refuse();
        value.text = v.get<std::string>();
        break;
      case Kind::Number:
        if (!v.is_number()) return refuse();
        value.number = v.get<double>();
        break;
      case Kind::Count:
        // An integer literal: the reader keeps 3.0 and 1e2 as floating-point
        // values (as it does integers beyond 64 bits), so they fail with 2.5.
        if (v.is_number_float())
          return refusal(key.name, "valor inválido: esperado número inteiro, sem fração nem expoente");
        // The sign is tested before the unsigned read, where -1 would become 18446744073709551615.
        if (v.is_number_integer() && v.get<std::int64_t>() < 0) return refusal(key.name, kOutOfRange);
        if (!v.is_number()) return refuse();
        // 4294967295 passes and 4294967296 does not, which keeps the narrowing cast below
        // lossless.
        if (v.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
          return refusal(key.name, kOutOfRange);
        value.count = static_cast<std::uint32_t>(v.get<std::uint64_t>());
        break;
      case Kind::Record:
        if (!v.is_object()) return refuse();
        value.record = v;
        break;
      case Kind::TextList:
        if (!v.is_array()) return refuse();
        for (const auto& item : v) {
          // One bad item refuses the whole list, and the message describes the list, not the item.
          // An empty list is accepted.
          if (!item.is_string()) return refuse();
          value.texts.push_back(item.get<std::string>());
        }
        break;
    }
    // Args keeps only a view of the name, so the declared keys must outlive it.
    out.add(key.name, std::move(value));
  }
  return out;
}

}  // namespace quintavo::commands
