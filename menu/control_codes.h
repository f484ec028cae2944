// PETSCII control-code names of text lines ("{clear}", "{red}", ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zq {

// Replaces every control-code name in `text` by its code. Returns 0.
int CtrlCharEncode(std::string& text);
// 0 replaced, 1 the name does not occur, 2 no name, 3 no text.
int ReplaceFirst(std::string& text, std::string_view name, uint8_t code);
// 0 when the encoder is right, else -1 or 1.
int TestCtrlCharEncoder();

}  // namespace zq
