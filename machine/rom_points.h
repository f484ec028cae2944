// The synthetic ROM (BASIC at $A000, KERNAL at $E000, the project's own
// code), the places in it the machine reads, and the ROM addresses the
// machine names, serves or checks when a run reaches them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <span>

namespace zq::machine {

struct Machine;

inline constexpr uint16_t kBasicStart = 0xA000;
inline constexpr uint16_t kKernalStart = 0xE000;
inline constexpr size_t kRomHalfSize = 0x2000;

// 16K: the BASIC half, then the KERNAL half (assembled from machine/rom/).
std::span<const uint8_t> SyntheticRom();
// The ROM byte at CPU address `address` ($A000-$BFFF or $E000-$FFFF; any
// other address gives the fill byte).
uint8_t RomByte(uint16_t address);
// The byte every unmodelled ROM address holds.
inline constexpr uint8_t kRomFill = 0x02;

// Tables of the ROM the machine's checks read (placed by machine/rom/rom.s).
inline constexpr uint16_t kKernalVectorDefaults = 0xFD30;  // 16 words RESTOR copies to $0314
inline constexpr uint16_t kBasicVectorDefaults = 0xE447;   // 6 words $E453 copies to $0300
inline constexpr uint16_t kChrgetSource = 0xE3A2;          // CHRGET as $E3BF copies it to $73
inline constexpr size_t kChrgetLength = 24;

// 4K character generator stand-in (no Commodore glyphs): glyph g of each 2K
// set is eight copies of g, bytes $0800-$0FFF repeat the first set. Only
// programs that copy it see it.
std::span<const uint8_t> SyntheticCharRom();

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
  kCheckRoms = 0x001,           // BASIC, KERNAL and I/O visible (the C128: CR; the 264: the system ROMs, CURBNK 0)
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
// C64 and the C128 keep both in the same cells).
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

// The C64's ROM profiles: the stand-in's and the C64's own ROMs'.
extern const RomProfile kC64StandInProfile;
extern const RomProfile kC64RealProfile;

// Every named address of the C64 ROM but the jump table's entries below,
// sorted by address.
std::span<const RomPoint> RomPoints();
// The row of `address` (in RomPoints or the jump table's), or null.
const RomPoint* FindRomPoint(uint16_t address);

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

// The hand-over points that hold real code: the KERNAL reset and BASIC's
// interpreter loop (which runs a program that starts with a SYS line). A
// run stops before them like at any hand-over; a run that goes on past the
// stop runs them (MachineRunFollowing).
inline constexpr uint16_t kKernalReset = 0xFCE2;
inline constexpr uint16_t kBasicRunLoop = 0xA7AE;
constexpr bool IsCodeHandOver(uint16_t address) { return address == kKernalReset || address == kBasicRunLoop; }

}  // namespace zq::machine
