// The named points of a system ROM, which the machine names, serves or
// checks when a run reaches them, and the profile of a computer's ROM set
// (each computer's own in machine/c64/c64_rom.h, machine/c128/c128_rom.h,
// machine/264/264_rom.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <span>

namespace zq::machine {

struct Machine;

// The byte every unmodelled ROM address holds.
inline constexpr uint8_t kRomFill = 0x02;

enum class RomPointKind : uint8_t {
  kHandOver,    // the run leaves the cartridge's code for the system's
  kUnmodelled,  // a known routine this ROM does not model
  kServed,      // a routine served in C++: by the service MachineServe
                // attached, else by the point's built-in one; with neither
                // it stops the run as an unmodelled routine
};

// What a hand-over point checks of the state a real BASIC needs there
// (bits of RomPoint::checks; BasicStateProblems says what each finds, in
// the layout of the machine's computer, machine/basic_state.h).
enum BasicCheck : uint16_t {
  kCheckRoms = 0x001,           // BASIC, KERNAL and I/O visible (the C128: CR, I/O or its PCRC's character ROM; the 264: the system ROMs, CURBNK 0)
  kCheckKernalVectors = 0x002,  // the KERNAL's RAM vectors as RESTOR sets them ($0314-$0333; 264 $0312-$0331)
  kCheckBasicVectors = 0x004,   // $0300-$030B as BASIC's start sets them
  kCheckChrget = 0x008,         // CHRGET (the 264: and the fetch routine) as BASIC's start copies it
  kCheckSystem = 0x010,         // the C128: PCRA-PCRD as init_mmu sets them, $0A04 bit 0
  kCheckProgram = 0x020,        // 0 before TXTTAB; the program's end in order below the top, all of it RAM
  kCheckCleared = 0x040,        // as CLR leaves it: no variables, arrays, strings or DATA read
  kCheckRunPointer = 0x080,     // TXTPTR = TXTTAB - 1, as RUN's preparation sets it
  kCheckRunMode = 0x100,        // the 264: RUNMOD says a program runs, as SETEXC sets it
};

// A routine the machine runs in C++ (see MachineServe).
using RomBuiltin = void (*)(Machine&);

// The built-in CLRCHN, and CLALL with no file open (there is no drive
// without a service): input from the keyboard, output to the screen (the
// C64 and the C128 keep both in the same cells), A = 0 and X = 3.
void RomChannelsToDefault(Machine& m);

struct RomPoint {
  uint16_t address;
  RomPointKind kind;
  const char* name;
  uint16_t checks = 0;           // kHandOver: BasicCheck bits
  RomBuiltin builtin = nullptr;  // kServed: the service without an attached one
  // A computer's own ROM: a hand-over stops wherever the run comes from,
  // not only when it enters the ROM there (a BRK's warm start).
  bool fromAnywhere = false;
};

// The named points of one system ROM and how a run meets them.
//
// The stand-in ROMs hold the fill byte at every point that is not a code
// hand-over: the CPU stops on it, and the run looks the point up there. Its
// code hand-overs are met as the real ROMs' hand-overs are (below).
// The computers' own ROMs hold real code everywhere: the run looks up every
// point before it runs the instruction there. A served point is served
// wherever the call comes from; a hand-over stops the run only where the
// run enters the ROM there from code outside it (the cartridge's, a
// program's; the ROM's own code in RAM counts as the ROM's), since the ROM
// runs through its own points all the time (BASIC's READY after every
// command), unless it stops from anywhere.
// Addresses from `first` to `last`.
struct AddressRange {
  uint16_t first, last;
};

// Where a ROM keeps what BASIC's start and RESTOR put in RAM, which the
// hand-over checks compare with (machine/basic_state.h).
struct RomDefaults {
  uint16_t kernalVectors;  // the 16 words RESTOR copies
  uint16_t basicVectors;   // the 6 words BASIC's start copies to $0300
  struct RamCode {
    uint16_t address, source;  // where it runs, where the ROM holds it
    uint16_t length;           // 0: none
  } ramCode[2];                // CHRGET, and the 264's fetch routine
};

struct RomProfile {
  std::span<const RomPoint> points;  // sorted by address
  bool realRom;                      // the computer's own ROM
  const RomDefaults* defaults;
  // The ROM's own code in RAM, which its start copies there (CHRGET): a
  // run that comes from it has not left the system's code.
  std::span<const AddressRange> systemRam;
  // The hand-overs that hold code in the stand-in (IsCodeHandOver): a
  // run that follows the hand-overs goes on through them, on either ROM.
  bool (*isCodeHandOver)(uint16_t address);
  // The addresses the run checks before running them: the code hand-overs,
  // and on the computers' own ROMs every point.
  const std::array<bool, 0x10000>* checked;
};

// The addresses a run checks for a profile (see RomProfile::checked).
std::array<bool, 0x10000> RomProfileChecked(std::span<const RomPoint> points, bool realRom,
                                            bool (*isCodeHandOver)(uint16_t address));

// The KERNAL jump table's entries that the C64, C128 and 264 KERNALs share
// and no synthetic ROM models ($FF8D VECTOR to $FFF3 IOBASE), sorted by
// address.
std::span<const RomPoint> KernalJumpTablePoints();
// The row of `address` in `points` (a computer's table, sorted by address)
// or in the shared jump table's, or null.
const RomPoint* FindRomPointIn(std::span<const RomPoint> points, uint16_t address);

// Whether the rows are in order of their addresses, each address once.
constexpr bool RomPointsSorted(std::span<const RomPoint> points) {
  for (size_t i = 1; i < points.size(); ++i) {
    if (points[i - 1].address >= points[i].address) return false;
  }
  return true;
}

}  // namespace zq::machine
