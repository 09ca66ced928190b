#pragma once
// Windows-1252, the single-byte encoding the usual pt-BR desktop programs
// still save text files in, decoded to UTF-8. Bytes 0x00-0x7F and 0xA0-0xFF
// are the code points of the same value; 0x80-0x9F hold the typographic
// characters of the code page (the euro sign, curly quotes, dashes...), and
// its five unassigned bytes there stand for the C1 controls of the same
// value, as browsers decode them.
#include <string>
#include <string_view>

namespace quintavo::shell {

std::string windows_1252_to_utf8(std::string_view bytes);

}  // namespace quintavo::shell
