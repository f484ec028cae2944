// PETSCII control-code names of text lines ("{clear}", "{red}", ...) and the
// self-test of their encoder.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zq {

// One row of the control-code table: one or two names (exact match, braces
// and letter case included) and the PETSCII byte they stand for.
struct CtrlCode {
  const char* name;
  const char* altName;  // null when the row has one name
  uint8_t code;
};

// The table in its matching order.
std::span<const CtrlCode> CtrlCodeTable();

// Replaces every control-code name in `text` by its code, row by row in
// table order (all occurrences of the first name, then of the second). The
// text only gets shorter; unknown names in braces stay as they are.
// Returns 0.
int CtrlCharEncode(std::string& text);

// The other way: every byte of `text` that is a control code becomes the
// first name of its row ("{clear}"); CtrlCharEncode gives the text back.
std::string CtrlCharDecode(std::string_view text);

// Replaces the first occurrence of `name` in `text` (exact byte comparison)
// by the single byte `code`. Returns 0 when a replacement was made, 1 when
// the name does not occur, 2 when `name` is empty, 3 when `text` is empty.
int ReplaceFirst(std::string& text, std::string_view name, uint8_t code);

// Encodes a fixed text holding every name and compares the first 44 bytes
// (terminator included) with the expected codes. Returns 0 when equal, else
// -1 or 1 by the first differing byte (result smaller or larger).
int TestCtrlCharEncoder();

}  // namespace zq
