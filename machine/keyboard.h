// The keyboards: key names and their places in the matrix of each computer,
// key lists as the driver types them, and how the pressed keys connect the
// lines the computer drives and reads.
//
// The C64: column = CIA 1 port A bit, row = port B bit, read as a wired
// AND between the two ports; RESTORE is not in the matrix, it pulls /NMI.
// The C128 has the C64's keys and three columns K0-K2 more (8-10 here),
// driven by the VIC-IIe's $D02F bits 0-2 and read on CIA 1's port B like
// the others; in C64 mode nothing drives them. The reference names the
// C128's extra keys and their three lines, not the row of each key: the
// places in the table are the machine's, and the synthetic C128 ROM's
// decode tables follow the same places.
// The 264 (C16, Plus/4): column = the bit of the keyboard latch $FD30 the
// scan clears, row = the bit of the TED's $FF08 that reads 0; its SHIFT
// keys share one place (LSHIFT and RSHIFT name it too).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/model_id.h"

namespace zq::machine {

struct KeyInfo {
  const char* name;  // as given to the driver, upper case
  int8_t column;     // 0-7 (CIA 1 on the C64, the latch bit on the 264), 8-10 the C128's K0-K2, -1 RESTORE
  int8_t row;
};

inline constexpr int kKeyColumns = 11;
inline constexpr int kCiaKeyColumns = 8;

inline constexpr int8_t kRestoreColumn = -1;
// The joysticks' switches: the column of a joystick's KeyInfo, whose row is
// the port's number less one times 8 plus the switch's bit (JoystickBit).
inline constexpr int8_t kJoystickColumn = -2;

// A joystick's switches, one bit each (1 = closed), as JOY1UP ... JOY2FIRE
// name them on every computer's keyboard.
enum JoystickBit : uint8_t { kJoyUp = 0x01, kJoyDown = 0x02, kJoyLeft = 0x04, kJoyRight = 0x08, kJoyFire = 0x10 };
// Port 1 and port 2.
using Joysticks = std::array<uint8_t, 2>;

// Every key of `model`'s keyboard, one row each (the C128's: the C64's and
// its own), and the joysticks' switches (JOY1UP, JOY1DOWN, JOY1LEFT,
// JOY1RIGHT, JOY1FIRE, the same for JOY2), which FindKey knows too.
std::span<const KeyInfo> KeyTable(Model model = Model::kC64);
// The key of `name` (letters in any case) on `model`'s keyboard, or null.
const KeyInfo* FindKey(std::string_view name, Model model = Model::kC64);

// Keys pressed together ("LSHIFT+A").
using KeyChord = std::vector<const KeyInfo*>;

// Names for the keys a keyboard has only as SHIFT and another key, each the
// chord of SHIFT (the C64's left one) and `key`. The C64: UP, LEFT, INST,
// CLR, F2, F4, F6, F8. The 264: INST, CLR, F4, F5, F6 and F7 (SHIFT with
// F1, F2, F3 and HELP).
struct KeyAlias {
  const char* name;
  const char* key;
};
std::span<const KeyAlias> KeyAliases(Model model = Model::kC64);

// Reads a key list: chords separated by ',', the keys of a chord by '+',
// each a name of `model`'s KeyTable (any case) or of its KeyAliases
// ("DOWN,UP,LSHIFT+A"). A chord may end in ":N", a number of cycles in the
// project's number syntax to hold it for ("JOY2UP:600000"); `holds`, when
// given, gets one entry per chord appended (0: no hold given). 0 with the
// chords appended to `out`; -1 for a name that is neither (an empty one
// too) or a hold that is no positive number, which goes to `unknown` while
// `out` and `holds` stay as they were.
[[nodiscard]] int KeyListParse(std::string_view text, std::vector<KeyChord>& out, std::string& unknown,
                               Model model = Model::kC64, std::vector<uint64_t>* holds = nullptr);

// Pressed keys as a bit per row for each column.
using KeyMatrix = std::array<uint8_t, kKeyColumns>;

// The levels on CIA 1's ports with the pressed keys connecting them:
// a column driven low pulls the rows of its pressed keys low, and a row
// driven low pulls their columns low. `aOut`/`bOut` are the levels the CIA
// drives (inputs high); `extraOut` the levels on K0-K2 (bits 0-2; $FF: none
// driven low, as on the C64). Pure.
uint8_t KeyboardPortA(const KeyMatrix& keys, uint8_t aOut, uint8_t bOut);
uint8_t KeyboardPortB(const KeyMatrix& keys, uint8_t aOut, uint8_t bOut, uint8_t extraOut = 0xFF);

// The 264's rows: bit r is 0 when a pressed key of row r lies in a column
// whose bit is 0 in `columns` (the keyboard latch). Pure.
uint8_t KeyboardRows(const KeyMatrix& keys, uint8_t columns);

// The C64's and the C128's joysticks on CIA 1: port 2's switches pull port
// A's lines 0-4 low, port 1's port B's (up, down, left, right, fire): the
// levels `aOut`/`bOut` as the CIA drives them with the joysticks' pulls.
uint8_t JoystickPortA(const Joysticks& joy, uint8_t aOut);
uint8_t JoystickPortB(const Joysticks& joy, uint8_t bOut);
// The 264's: the rows $FF08 latches with the joysticks merged in, port 1's
// when bit 2 of the value written is 0, port 2's when bit 1 is (the
// directions on bits 0-3, port 1's fire on bit 6, port 2's on bit 7). Pure.
uint8_t JoystickRows(const Joysticks& joy, uint8_t rows, uint8_t written);

}  // namespace zq::machine
