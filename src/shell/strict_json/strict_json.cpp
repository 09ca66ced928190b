/*
 * Wraps the JSON library's parser and serializer with tighter rules. Reading gives the parser a
 * callback that counts values, tracks nesting and remembers the keys of the open objects; it
 * aborts by throwing one of the local structs, which the reader turns into an error text. Writing
 * walks the tree recursively and leaves strings and integers to the library.
 */
#include "shell/strict_json/strict_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <vector>

namespace quintavo::shell {
namespace {

// Thrown out of the parser callback. None of the three structs derives from Json::exception, so
// each reaches its own handler.
struct DuplicateKey {
  std::string key;
};
struct TooDeep {};
struct TooMany {};

void write_value(const Json& value, std::string& out) {
  switch (value.type()) {
    case Json::value_t::object: {
      // Json keeps keys in insertion order, so pointers to them are sorted, without copying the
      // strings.
      std::vector<const std::string*> keys;
      keys.reserve(value.size());
      for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(&it.key());
      std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) {
        return std::string_view(*a) < std::string_view(*b);  // byte order
      });
      out += '{';
      bool first = true;
      for (const auto* key : keys) {
        if (!first) out += ',';
        first = false;
        // Wrapped as a Json string, the key takes the default branch and gets quoted and escaped.
        write_value(Json(*key), out);
        out += ':';
        write_value(value.at(*key), out);
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ',';
        first = false;
        write_value(element, out);
      }
      out += ']';
      return;
    }
    case Json::value_t::number_float:
      out += shortest_number_text(value.get<double>());
      return;
    default:
      // The replace handler turns invalid UTF-8 into U+FFFD where the default one would throw.
      out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
      return;
  }
}

}  // namespace

StrictParse parse_strict_json(std::string_view text, std::size_t max_values) {
  StrictParse result;
  // The parser takes a NUL for the end of the text, and would not see what follows it.
  if (text.find('\0') != std::string_view::npos) {
    result.error = "byte nulo no texto";
    return result;
  }
  // One set of keys per object being read; a key seen twice stops the parse.
  std::vector<std::set<std::string, std::less<>>> open_objects;
  std::size_t depth = 0;
  std::size_t values = 0;
  auto check = [&](int, Json::parse_event_t event, Json& parsed) {
    // Ends and keys are not counted. With a limit of 2, [0,0] reaches 3 at its second zero and
    // stops.
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start ||
         event == Json::parse_event_t::value) &&
        ++values > max_values)
      throw TooMany{};
    switch (event) {
      case Json::parse_event_t::object_start:
        // Throwing ends the parse at the 65th level; returning false would only discard the value
        // and read on.
        if (++depth > kMaxJsonDepth) throw TooDeep{};
        open_objects.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        --depth;
        open_objects.pop_back();
        break;
      case Json::parse_event_t::array_start:
        if (++depth > kMaxJsonDepth) throw TooDeep{};
        break;
      case Json::parse_event_t::array_end:
        --depth;
        break;
      case Json::parse_event_t::key: {
        const auto& key = parsed.get_ref<const std::string&>();
        // The last set belongs to the innermost open object, so {"a":{"a":1}} passes while
        // {"a":1,"a":2} throws.
        if (!open_objects.back().insert(key).second) throw DuplicateKey{key};
        break;
      }
      default:
        break;
    }
    return true;
  };
  try {
    // strict parsing: anything but white space after the value is an error
    result.value = Json::parse(text.begin(), text.end(), check, true, false);
  } catch (const DuplicateKey& duplicate) {
    result.error = "campo repetido: " + duplicate.key;
  } catch (const TooDeep&) {
    result.error = "mais de " + std::to_string(kMaxJsonDepth) + " níveis aninhados";
  } catch (const TooMany&) {
    result.error = "mais de " + std::to_string(max_values) + " valores";
  } catch (const Json::parse_error& e) {
    // Must be handled ahead of Json::exception, its base class, or the byte position would be
    // lost.
    result.error = "JSON malformado no byte " + std::to_string(e.byte);
    result.detail = e.what();
  } catch (const Json::exception& e) {
    // numbers beyond a double's range (1e309)
    result.error = "número fora do alcance";
    result.detail = e.what();
  }
  return result;
}

std::optional<Json> read_strict_json(std::string_view text) { return parse_strict_json(text).value; }

std::string write_request_json(const Json& value) {
  std::string out;
  write_value(value, out);
  return out;
}

std::string shortest_number_text(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[64];
  // Without a precision argument to_chars gives the shortest round-trip text; 10.0 comes out as
  // "10" and gains its ".0" below.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, end);
  // An integral value keeps a fraction so it reads back as a fractional number.
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

}  // namespace quintavo::shell
