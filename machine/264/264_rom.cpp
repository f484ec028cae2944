/*
 * Describes to the machine the ROM addresses at which it does more than run the 264's code: points
 * where it hands over, points it serves itself and points it does not model. There is one table
 * for the synthetic ROMs and one for the 264's own. From each table comes an array with one flag
 * per address, and table, array, vector defaults and BASIC's RAM range are bundled into a
 * RomProfile; k264Model refers to both profiles. The point lookups at the end use the synthetic
 * ROMs' table alone.
 */
#include "machine/264/264_rom.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "machine/machine.h"
#include "machine/system_cells.h"

namespace zq::machine {

namespace {

// CLRCHN, and CLALL with no file open: input from the keyboard, output to
// the screen.
void ChannelsToDefault(Machine& m) {
  // Device 0 is the keyboard and 3 the screen. The CLRCHN and CLALL points of the first table both
  // name this function as their action.
  m.Write(c264::kDfltn, 0);
  m.Write(c264::kDflto, 3);
}

using K = RomPointKind;
// The check sets build on each other: kProgramReady adds the program and cleared checks, and the
// run loop adds the run pointer and run mode to that. The RUN point asks for the program but not
// for kCheckCleared.
constexpr uint16_t kBasicStarted = kCheckRoms | kCheckKernalVectors | kCheckBasicVectors | kCheckChrget;
constexpr uint16_t kProgramReady = kBasicStarted | kCheckProgram | kCheckCleared;
// The default vector targets must match machine/rom/rom264.s.
constexpr RomPoint kPoints[] = {
    {0x8003, K::kHandOver, "BASIC warm start", kBasicStarted},
    {0x867E, K::kHandOver, "BASIC READY", kProgramReady},
    {0x8690, K::kUnmodelled, "BASIC error (vector $0300)"},
    {0x8712, K::kHandOver, "BASIC main loop (vector $0302)", kProgramReady},
    {0x8956, K::kUnmodelled, "BASIC tokenise (vector $0304)"},
    {0x8B6E, K::kUnmodelled, "BASIC list token (vector $0306)"},
    {0x8BBC, K::kHandOver, "BASIC RUN", kBasicStarted | kCheckProgram},
    {k264BasicRunLoop, K::kHandOver, "BASIC run program", kProgramReady | kCheckRunPointer | kCheckRunMode},
    {0x8C00, K::kUnmodelled, "BASIC execute (vector $0308)"},
    {0x9400, K::kUnmodelled, "BASIC evaluate (vector $030A)"},
    {k264ServeOpen, K::kServed, "KERNAL OPEN (vector $0318)"},
    {k264ServeClose, K::kServed, "KERNAL CLOSE (vector $031A)"},
    {k264ServeChkin, K::kServed, "KERNAL CHKIN (vector $031C)"},
    {0xEE18, K::kUnmodelled, "KERNAL CHKOUT (vector $031E)"},
    {k264ServeClrchn, K::kServed, "KERNAL CLRCHN (vector $0320)", 0, ChannelsToDefault},
    {k264ServeChrin, K::kServed, "KERNAL CHRIN (vector $0322)"},
    {0xEE30, K::kUnmodelled, "KERNAL CHROUT (vector $0324)"},
    {k264ServeClall, K::kServed, "KERNAL CLALL (vector $032A)", 0, ChannelsToDefault},
    {k264ServeLoad, K::kServed, "KERNAL LOAD (vector $032E)"},
    {0xEE50, K::kUnmodelled, "KERNAL SAVE (vector $0330)"},
    {0xF445, K::kHandOver, "KERNAL monitor"},
    {0xF44C, K::kHandOver, "KERNAL BRK (monitor)"},
    {0xFCF1, K::kUnmodelled, "KERNAL gobvec"},
    {0xFCF7, K::kUnmodelled, "KERNAL FETCHL"},
    {0xFCFA, K::kUnmodelled, "KERNAL LONG"},
    {0xFCFD, K::kUnmodelled, "KERNAL LNGIRQ"},
    {0xFF49, K::kUnmodelled, "KERNAL function key definition"},
    {0xFF4C, K::kUnmodelled, "KERNAL PRINT"},
    {0xFF4F, K::kUnmodelled, "KERNAL PRIMM"},
    {0xFF52, K::kUnmodelled, "KERNAL monitor entry"},
    {k264Reset, K::kHandOver, "KERNAL reset"},
};

// Named constants such as k264ServeOpen sit among literal addresses, so moving one routine can
// upset the order. The build then stops here, before a search could miss a point.
static_assert(RomPointsSorted(kPoints), "the lookup needs unique addresses in order");

// The 264's own ROMs (KERNAL 318004-05, BASIC 318006-01): the same
// hand-overs at the same addresses, and the serial routines the drives
// serve (machine/drives/serial_bus.h).
constexpr RomPoint kRealPoints[] = {
    {0x8003, K::kHandOver, "BASIC warm start", kBasicStarted},
    {0x867E, K::kHandOver, "BASIC READY", kProgramReady},
    {0x8712, K::kHandOver, "BASIC main loop (vector $0302)", kProgramReady},
    {0x8BBC, K::kHandOver, "BASIC RUN", kBasicStarted | kCheckProgram},
    {k264BasicRunLoop, K::kHandOver, "BASIC run program", kProgramReady | kCheckRunPointer | kCheckRunMode},
    {0xE153, K::kServed, "KERNAL TALK"},
    {0xE156, K::kServed, "KERNAL LISTEN"},
    {0xE1F7, K::kServed, "KERNAL SECOND"},
    {0xE1FC, K::kServed, "KERNAL ATN release"},
    {0xE203, K::kServed, "KERNAL TKSA"},
    {0xE20C, K::kServed, "KERNAL talker turnaround"},
    {0xE21D, K::kServed, "KERNAL CIOUT"},
    {0xE22F, K::kServed, "KERNAL UNTLK"},
    {0xE23D, K::kServed, "KERNAL UNLSN"},
    {0xE252, K::kServed, "KERNAL ACPTR"},
    {0xF445, K::kHandOver, "KERNAL monitor"},
    {0xF44C, K::kHandOver, "KERNAL BRK (monitor)", 0, nullptr, true},
    {k264Reset, K::kHandOver, "KERNAL reset"},
};
static_assert(RomPointsSorted(kRealPoints), "the lookup needs unique addresses in order");

// Indexed by address, so 0x10000 flags cover whatever a 16-bit program counter holds. The table,
// the bool and the hand-over test passed here are passed again to the profile below; change them
// in both places.
const std::array<bool, 0x10000> kStandInChecked = RomProfileChecked(kPoints, false, Is264CodeHandOver);
const std::array<bool, 0x10000> kRealChecked = RomProfileChecked(kRealPoints, true, Is264CodeHandOver);

// BASIC's code in RAM (CHRGET and the routines beside it).
constexpr AddressRange kSystemRam[] = {{0x0473, 0x04B0}};

}  // namespace

// RESTOR's table; BASIC's vectors, CHRGET and the first fetch routine, each
// ROM's own (the real start copies CHRGET with the routines after it, and
// the fetch routine six times, each with its own operand at byte 5).
constexpr RomDefaults kStandInDefaults = {
    k264KernalVectorDefaults,
    k264BasicVectorDefaults,
    {{c264::kChrget, k264ChrgetSource, k264ChrgetLength}, {c264::kFetch, k264FetchSource, k264FetchLength}}};
// The CHRGET block is 0x32 bytes, $8123-$8154, and so includes the fetch routine at $8147. That
// routine is listed with length 5, bytes 0-4, which stops just before the operand that differs
// from copy to copy.
constexpr RomDefaults kRealDefaults = {0xF2EB, 0x8105, {{c264::kChrget, 0x8123, 0x32}, {c264::kFetch, 0x8147, 5}}};

// The profile holds the addresses of the defaults and the flag array, so both must live as long as
// the program does.
const RomProfile k264StandInProfile = {kPoints, false, &kStandInDefaults, kSystemRam, Is264CodeHandOver,
                                         &kStandInChecked};
const RomProfile k264RealProfile = {kRealPoints, true, &kRealDefaults, kSystemRam, Is264CodeHandOver,
                                      &kRealChecked};

std::span<const RomPoint> RomPoints264() { return kPoints; }

// Reads the ROM image itself, whatever the bank latch or the ROM/RAM switch says. k264BasicStart
// is offset 0 of the image; without the test a lower address would index before its start.
uint8_t RomByte264(uint16_t address) {
  if (address < k264BasicStart) return kRomFill;
  return Rom264()[address - k264BasicStart];
}

// Addresses found only in the real ROMs' table, such as $E153 for TALK, are not among the points
// searched here.
const RomPoint* Find264RomPoint(uint16_t address) {
  return FindRomPointIn(kPoints, address);
}

}  // namespace zq::machine
