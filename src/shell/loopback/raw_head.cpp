/*
 * Splits a request head at each CRLF and checks it line by line, giving up on the whole head at
 * the first malformed line. The result is returned from one place only, the empty line that ends
 * the head.
 */
#include "shell/loopback/raw_head.h"

namespace quintavo::shell {

namespace {

bool is_token_char(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // Setting bit 0x20 folds upper case onto lower: 'A' (0x41) becomes 'a' (0x61).
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<std::vector<RawHeader>> parse_raw_head(std::string_view head) {
  std::vector<RawHeader> headers;
  bool request_line = true;
  while (!head.empty()) {
    auto end = head.find("\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = head.substr(0, end);
    head.remove_prefix(end + 2);
    // The CRLF is already cut off, so any CR or LF left here stood alone.
    if (line.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    if (request_line) {
      if (line.empty()) return std::nullopt;
      request_line = false;
      continue;
    }
    if (line.empty()) return head.empty() ? std::optional(std::move(headers)) : std::nullopt;
    auto colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
    std::string_view name = line.substr(0, colon);
    // A blank is no token character, which also refuses "Origin : a" and folded lines that contain
    // a colon.
    for (unsigned char c : name)
      if (!is_token_char(c)) return std::nullopt;
    std::string_view value = line.substr(colon + 1);
    for (unsigned char c : value)
      if ((c < 0x20 && c != '\t') || c == 0x7F) return std::nullopt;
    while (!value.empty() && is_blank(value.front())) value.remove_prefix(1);
    while (!value.empty() && is_blank(value.back())) value.remove_suffix(1);
    headers.push_back({std::string(name), std::string(value)});
  }
  return std::nullopt;  // no empty line
}

}  // namespace quintavo::shell
