#pragma once
// Strict standard base64 (A-Z, a-z, 0-9, "+", "/"): "=" padding required and
// canonical, no blanks or line breaks, unused trailing bits zero.
#include <string>
#include <string_view>

#include "shell/status.h"

namespace quintavo::backups {

// The bytes `text` stands for; a refusal says why it does not decode.
shell::Result<std::string> decode_base64(std::string_view text);

}  // namespace quintavo::backups
