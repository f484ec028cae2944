// The C64 keyboard: key names and their places in the CIA 1 matrix
// (column = port A bit, row = port B bit), and the wired-AND of pressed keys
// between the two ports. RESTORE is not in the matrix: it pulls /NMI.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zq::machine {

struct KeyInfo {
  const char* name;  // as given to the driver, upper case
  int8_t column;     // 0-7, or -1 for RESTORE
  int8_t row;
};

inline constexpr int8_t kRestoreColumn = -1;

// Every key, one row each.
std::span<const KeyInfo> KeyTable();
// The key of `name` (letters in any case), or null.
const KeyInfo* FindKey(std::string_view name);

// Pressed keys as a bit per row for each column.
using KeyMatrix = std::array<uint8_t, 8>;

// The levels on CIA 1's ports with the pressed keys connecting them:
// a column driven low pulls the rows of its pressed keys low, and a row
// driven low pulls their columns low. `aOut`/`bOut` are the levels the CIA
// drives (inputs high). Pure.
uint8_t KeyboardPortA(const KeyMatrix& keys, uint8_t aOut, uint8_t bOut);
uint8_t KeyboardPortB(const KeyMatrix& keys, uint8_t aOut, uint8_t bOut);

}  // namespace zq::machine
