// Booting a menu image and turning its pages on the machine: how the
// preview tells that a menu is up, and how it types the menu's keys.
//
// A menu is up when its program waits for a key: it calls the KERNAL's
// GETIN with the keyboard as input device kWaitPolls times in a row while
// the keyboard buffer is empty (on the 264 also no function key string is
// pending). Keys go into the keyboard buffer (C64 $0277, count $C6; 264
// $0527, count $EF), where the KERNAL's keyboard scan puts them and GETIN
// takes them from.
// The watch stops at GETIN's body (C64 $F13E, 264 $EBD9: where the jump
// table's vector leads) with a breakpoint and reads the buffer as GETIN is
// about to.
#pragma once

#include <cstdint>
#include <string>

#include "machine/machine.h"

namespace zq::preview {

inline constexpr uint32_t kWaitPolls = 8;
inline constexpr uint8_t kPetsciiF5 = 0x87;
inline constexpr uint8_t kPetsciiF7 = 0x88;

struct KeyWatch {
  uint32_t emptyPolls = 0;  // GETIN calls in a row that found the buffer empty
  int foreignDevice = -1;   // an input device other than the keyboard GETIN was called for
};

// Starts watching GETIN on `m`. The machine refers to `watch` from then
// on: it must outlive the machine's runs. Never fails.
void KeyWatchInstall(machine::Machine& m, KeyWatch& watch);

// Runs `m` until its program waits for a key, for at most `cycles`. A
// cartridge that starts through the KERNAL reset (EasyFlash) is followed
// through it. 0 waiting; 1 when something else ended the run, `why` then
// names it ("undocumented opcode $02 at $0812", "cycle limit reached at
// $8027", ...).
[[nodiscard]] int RunUntilWaiting(machine::Machine& m, KeyWatch& watch, uint64_t cycles, std::string& why);

// Types the key of PETSCII code `code`: appends it to the keyboard
// buffer. 0, or -1 when the buffer holds as many keys as the KERNAL allows
// (XMAX: C64 $0289, 264 $053F). (A function key's code goes into the
// buffer as it is, as when a program gives the key a 1-byte string.)
[[nodiscard]] int TypeKey(machine::Machine& m, uint8_t code);

}  // namespace zq::preview
