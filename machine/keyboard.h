// The keyboard: key names and their places in the CIA 1 matrix (column =
// port A bit, row = port B bit), key lists as the driver types them, and the
// wired-AND of pressed keys between the two ports. RESTORE is not in the
// matrix: it pulls /NMI.
//
// The C128 adds three columns K0-K2 (8-10 here), driven by the VIC-IIe's
// $D02F bits 0-2 and read on CIA 1's port B like the others; the C64 has no
// such lines, so its keys there do nothing on a C64. The reference names the
// C128's extra keys and their three lines, not the row of each key: the
// places in the table below are the machine's, and the synthetic C128 ROM's
// decode tables follow the same places.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zq::machine {

struct KeyInfo {
  const char* name;  // as given to the driver, upper case
  int8_t column;     // 0-7 CIA 1, 8-10 the C128's K0-K2, or -1 for RESTORE
  int8_t row;
};

inline constexpr int kKeyColumns = 11;
inline constexpr int kCiaKeyColumns = 8;

inline constexpr int8_t kRestoreColumn = -1;

// Every key, one row each.
std::span<const KeyInfo> KeyTable();
// The key of `name` (letters in any case), or null.
const KeyInfo* FindKey(std::string_view name);

// Keys pressed together ("LSHIFT+A").
using KeyChord = std::vector<const KeyInfo*>;

// Names for the keys the C64 has only as SHIFT and another key, each the
// chord of left SHIFT and `key`: UP, LEFT, INST, CLR, F2, F4, F6, F8.
struct KeyAlias {
  const char* name;
  const char* key;
};
std::span<const KeyAlias> KeyAliases();

// Reads a key list: chords separated by ',', the keys of a chord by '+',
// each a name of KeyTable (any case) or of KeyAliases ("DOWN,UP,LSHIFT+A").
// 0 with the chords appended to `out`; -1 for a name that is neither (an
// empty one too), which goes to `unknown` while `out` stays as it was.
[[nodiscard]] int KeyListParse(std::string_view text, std::vector<KeyChord>& out, std::string& unknown);

// Pressed keys as a bit per row for each column.
using KeyMatrix = std::array<uint8_t, kKeyColumns>;

// The levels on CIA 1's ports with the pressed keys connecting them:
// a column driven low pulls the rows of its pressed keys low, and a row
// driven low pulls their columns low. `aOut`/`bOut` are the levels the CIA
// drives (inputs high); `extraOut` the levels on K0-K2 (bits 0-2; $FF: none
// driven low, as on the C64). Pure.
uint8_t KeyboardPortA(const KeyMatrix& keys, uint8_t aOut, uint8_t bOut);
uint8_t KeyboardPortB(const KeyMatrix& keys, uint8_t aOut, uint8_t bOut, uint8_t extraOut = 0xFF);

}  // namespace zq::machine
