#include "machine/c64/c64_rom.h"

#include <algorithm>
#include <array>

#include "machine/machine.h"
#include "machine/system_cells.h"

namespace zq::machine {

void RomChannelsToDefault(Machine& m) {
  m.ram[kDfltn] = 0;
  m.ram[kDflto] = 3;
  m.cpu.a = 0;  // the registers the KERNAL's CLRCHN leaves
  m.cpu.x = 3;
}

namespace {

constexpr RomBuiltin ChannelsToDefault = RomChannelsToDefault;

using K = RomPointKind;

// The jump table entries the three KERNALs have in common and none models.
constexpr RomPoint kJumpTable[] = {
    {0xFF8D, K::kUnmodelled, "KERNAL VECTOR"},
    {0xFF90, K::kUnmodelled, "KERNAL SETMSG"},
    {0xFF93, K::kUnmodelled, "KERNAL SECOND"},
    {0xFF96, K::kUnmodelled, "KERNAL TKSA"},
    {0xFF99, K::kUnmodelled, "KERNAL MEMTOP"},
    {0xFF9C, K::kUnmodelled, "KERNAL MEMBOT"},
    {0xFFA2, K::kUnmodelled, "KERNAL SETTMO"},
    {0xFFA5, K::kUnmodelled, "KERNAL ACPTR"},
    {0xFFA8, K::kUnmodelled, "KERNAL CIOUT"},
    {0xFFAB, K::kUnmodelled, "KERNAL UNTLK"},
    {0xFFAE, K::kUnmodelled, "KERNAL UNLSN"},
    {0xFFB1, K::kUnmodelled, "KERNAL LISTEN"},
    {0xFFB4, K::kUnmodelled, "KERNAL TALK"},
    {0xFFD8, K::kUnmodelled, "KERNAL SAVE"},
    {0xFFDB, K::kUnmodelled, "KERNAL SETTIM"},
    {0xFFDE, K::kUnmodelled, "KERNAL RDTIM"},
    {0xFFED, K::kUnmodelled, "KERNAL SCREEN"},
    {0xFFF3, K::kUnmodelled, "KERNAL IOBASE"},
};
// A row added out of order or twice stops the build here; otherwise lower_bound could miss rows
// that are present.
static_assert(RomPointsSorted(kJumpTable), "the lookup needs unique addresses in order");

// The checks are bits, so a later state contains the earlier one. The cold start row asks for just
// the ROMs and the KERNAL vectors, because BASIC's start itself fills the vectors at $0300 and
// copies CHRGET.
constexpr uint16_t kBasicStarted = kCheckRoms | kCheckKernalVectors | kCheckBasicVectors | kCheckChrget;
// RUN at $A871 does without the cleared check, as RUN performs the CLR itself; the run loop at
// $A7AE is past that point and asks for it, and for the run pointer too.
constexpr uint16_t kProgramReady = kBasicStarted | kCheckProgram | kCheckCleared;
// The default vector targets must match machine/rom/rom.s.
constexpr RomPoint kPoints[] = {
    {0xA474, K::kHandOver, "BASIC READY", kProgramReady},
    {0xA483, K::kHandOver, "BASIC main loop (vector $0302)", kProgramReady},
    {0xA57C, K::kUnmodelled, "BASIC tokenise (vector $0304)"},
    {0xA71A, K::kUnmodelled, "BASIC list token (vector $0306)"},
    {0xA7AE, K::kHandOver, "BASIC run program", kProgramReady | kCheckRunPointer},
    {0xA7E4, K::kUnmodelled, "BASIC execute (vector $0308)"},
    {0xA871, K::kHandOver, "BASIC RUN", kBasicStarted | kCheckProgram},
    {0xAE86, K::kUnmodelled, "BASIC evaluate (vector $030A)"},
    {0xB1AA, K::kUnmodelled, "BASIC float to integer (vector $0003)"},
    {0xB248, K::kUnmodelled, "BASIC USR function (vector $0311)"},
    {0xB391, K::kUnmodelled, "BASIC integer to float (vector $0005)"},
    {0xE37B, K::kHandOver, "BASIC warm start", kBasicStarted},
    {0xE38B, K::kUnmodelled, "BASIC error (vector $0300)"},
    {0xE394, K::kHandOver, "BASIC cold start", kCheckRoms | kCheckKernalVectors},
    {0xE422, K::kUnmodelled, "BASIC banner and NEW"},
    {0xF157, K::kServed, "KERNAL CHRIN (vector $0324)"},
    {0xF1CA, K::kUnmodelled, "KERNAL CHROUT (vector $0326)"},
    {0xF20E, K::kServed, "KERNAL CHKIN (vector $031E)"},
    {0xF250, K::kUnmodelled, "KERNAL CHKOUT (vector $0320)"},
    {0xF291, K::kServed, "KERNAL CLOSE (vector $031C)"},
    {0xF32F, K::kServed, "KERNAL CLALL (vector $032C)", 0, ChannelsToDefault},
    {0xF333, K::kServed, "KERNAL CLRCHN (vector $0322)", 0, ChannelsToDefault},
    {0xF34A, K::kServed, "KERNAL OPEN (vector $031A)"},
    {0xF4A5, K::kServed, "KERNAL LOAD (vector $0330)"},
    {0xF5ED, K::kUnmodelled, "KERNAL SAVE (vector $0332)"},
    {0xFCE2, K::kHandOver, "KERNAL reset"},
    {0xFE66, K::kHandOver, "KERNAL warm start (BRK)"},
};

static_assert(RomPointsSorted(kPoints), "the lookup needs unique addresses in order");

// The C64's own ROMs (BASIC 901226-01, KERNAL 901227-03): the same
// hand-overs at the same addresses, and the serial bus routines the drives
// serve (machine/drives/serial_bus.h), at the targets of the jump table's entries
// and the two inner entries the KERNAL's CHKIN and CHKOUT call when there is
// no secondary address.
constexpr RomPoint kRealPoints[] = {
    {0xA474, K::kHandOver, "BASIC READY", kProgramReady},
    {0xA483, K::kHandOver, "BASIC main loop (vector $0302)", kProgramReady},
    {0xA7AE, K::kHandOver, "BASIC run program", kProgramReady | kCheckRunPointer},
    {0xA871, K::kHandOver, "BASIC RUN", kBasicStarted | kCheckProgram},
    {0xE37B, K::kHandOver, "BASIC warm start", kBasicStarted},
    {0xE394, K::kHandOver, "BASIC cold start", kCheckRoms | kCheckKernalVectors},
    {0xED09, K::kServed, "KERNAL TALK"},
    {0xED0C, K::kServed, "KERNAL LISTEN"},
    {0xEDB9, K::kServed, "KERNAL SECOND"},
    {0xEDBE, K::kServed, "KERNAL ATN release"},
    {0xEDC7, K::kServed, "KERNAL TKSA"},
    {0xEDCC, K::kServed, "KERNAL talker turnaround"},
    {0xEDDD, K::kServed, "KERNAL CIOUT"},
    {0xEDEF, K::kServed, "KERNAL UNTLK"},
    {0xEDFE, K::kServed, "KERNAL UNLSN"},
    {0xEE13, K::kServed, "KERNAL ACPTR"},
    {0xFCE2, K::kHandOver, "KERNAL reset"},
    {0xFE66, K::kHandOver, "KERNAL warm start (BRK)", 0, nullptr, true},
};
static_assert(RomPointsSorted(kRealPoints), "the lookup needs unique addresses in order");

// With realRom false the table's rows add nothing: the flags set are those of $A7AE and $FCE2.
const std::array<bool, 0x10000> kStandInChecked = RomProfileChecked(kPoints, false, IsCodeHandOver);
// Here each row of the table is flagged, 18 addresses in all; the two code hand-overs are among
// them.
const std::array<bool, 0x10000> kRealChecked = RomProfileChecked(kRealPoints, true, IsCodeHandOver);

std::array<uint8_t, 0x1000> MakeCharRom() {
  std::array<uint8_t, 0x1000> rom{};
  // The remainder makes the second 2K repeat the first, and eight bytes share a value: byte $0A0B
  // gives $020B / 8 = $41. The highest result is $7FF / 8 = $FF, so the cast loses nothing.
  for (size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<uint8_t>((i % 0x800) / 8);
  return rom;
}
// Kept for the whole run of the program, because SyntheticCharRom hands out a view of it and not a
// copy.
const std::array<uint8_t, 0x1000> kCharRom = MakeCharRom();
}  // namespace

// CHRGET, which BASIC's start copies to $73.
constexpr AddressRange kSystemRam[] = {{0x0073, 0x008A}};

// Both ROMs keep RESTOR's table, BASIC's vectors and CHRGET at the same
// places.
constexpr RomDefaults kDefaults = {kKernalVectorDefaults, kBasicVectorDefaults,
                                   {{0x0073, kChrgetSource, kChrgetLength}, {0, 0, 0}}};

// The two profiles share the defaults, the system RAM range and the hand-over test; they differ in
// the table, the real-ROM flag and the flag array. The array is held by pointer, so it has to live
// as long as the profile.
const RomProfile kC64StandInProfile = {kPoints, false, &kDefaults, kSystemRam, IsCodeHandOver, &kStandInChecked};
const RomProfile kC64RealProfile = {kRealPoints, true, &kDefaults, kSystemRam, IsCodeHandOver, &kRealChecked};

// Trades 64K flags for speed: asking about an address is then one index instead of a search.
std::array<bool, 0x10000> RomProfileChecked(std::span<const RomPoint> points, bool realRom,
                                            bool (*isCodeHandOver)(uint16_t address)) {
  std::array<bool, 0x10000> checked{};
  // The counter is wider than an address on purpose: a 16-bit one would wrap from $FFFF to 0 and
  // the loop would not end.
  for (size_t a = 0; a < checked.size(); ++a) checked[a] = isCodeHandOver(static_cast<uint16_t>(a));
  if (realRom) {
    // Rows only add flags, so what the hand-over test has set stays set.
    for (const RomPoint& p : points) checked[p.address] = true;
  }
  return checked;
}

std::span<const RomPoint> RomPoints() { return kPoints; }

std::span<const RomPoint> KernalJumpTablePoints() { return kJumpTable; }

// `points` must be sorted by address. Its rows win over a jump table row of the same address. The
// result points into the table itself, so it is valid as long as that table is.
const RomPoint* FindRomPointIn(std::span<const RomPoint> points, uint16_t address) {
  const auto byAddress = [](const RomPoint& p, uint16_t a) { return p.address < a; };
  for (const std::span<const RomPoint> table : {points, std::span<const RomPoint>(kJumpTable)}) {
    // Finds the first row not below the address, which may be a later one: $F158 lands on $F1CA,
    // fails the equality test, and the search goes on to the jump table. The end test has to come
    // first, since $FFA5 lies past the last row of kPoints.
    const auto it = std::lower_bound(table.begin(), table.end(), address, byAddress);
    if (it != table.end() && it->address == address) return &*it;
  }
  return nullptr;
}

uint8_t RomByte(uint16_t address) {
  // The KERNAL half follows the BASIC half in the image: $FD30 is byte $2000 + $1D30 = $3D30. No
  // upper limit is needed, as a 16-bit address ends at $FFFF.
  if (address >= kKernalStart) return SyntheticRom()[kRomHalfSize + (address - kKernalStart)];
  if (address >= kBasicStart && address < kBasicStart + kRomHalfSize) return SyntheticRom()[address - kBasicStart];
  return kRomFill;
}

const RomPoint* FindRomPoint(uint16_t address) {
  return FindRomPointIn(kPoints, address);
}

std::span<const uint8_t> SyntheticCharRom() { return kCharRom; }

}  // namespace zq::machine
