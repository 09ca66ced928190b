#pragma once
// Strict standard base64 (A-Z, a-z, 0-9, "+", "/"): "=" padding required and
// canonical, no blanks or line breaks, unused trailing bits zero.
#include <optional>
#include <string>
#include <string_view>

namespace quintavo::backups {

// Decodes `text` into `out`; answers the refusal text when it does not decode.
std::optional<std::string> decode_base64(std::string_view text, std::string& out);

}  // namespace quintavo::backups
