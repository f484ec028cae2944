/*
 * Holds one table of named ROM points, from BASIC's READY at $A474 to the KERNAL's IOBASE entry at
 * $FFF3, and finds the point at an address by binary search. The build checks the order of the
 * table, so a lookup can rely on it at run time. A made-up 4K character ROM is filled once and
 * kept beside it. Callers get views or pointers into this static storage, which they neither own
 * nor free.
 */
#include "machine/rom_points.h"

#include <algorithm>
#include <array>

namespace zq::machine {

namespace {
using K = RomPointKind;
// Addresses of the default vector targets must match machine/rom/rom.s.
constexpr RomPoint kPoints[] = {
    {0xA474, K::kHandOver, "BASIC READY"},
    {0xA7AE, K::kHandOver, "BASIC run program"},
    {0xA871, K::kHandOver, "BASIC RUN"},
    {0xE37B, K::kHandOver, "BASIC warm start"},
    {0xE394, K::kHandOver, "BASIC cold start"},
    {0xE422, K::kUnmodelled, "BASIC banner and NEW"},
    {0xF000, K::kUnmodelled, "KERNAL OPEN (vector $031A)"},
    {0xF002, K::kUnmodelled, "KERNAL CLOSE (vector $031C)"},
    {0xF004, K::kUnmodelled, "KERNAL CHKIN (vector $031E)"},
    {0xF006, K::kUnmodelled, "KERNAL CHKOUT (vector $0320)"},
    {0xF008, K::kUnmodelled, "KERNAL CLRCHN (vector $0322)"},
    {0xF00A, K::kUnmodelled, "KERNAL CHRIN (vector $0324)"},
    {0xF00C, K::kUnmodelled, "KERNAL CHROUT (vector $0326)"},
    {0xF00E, K::kUnmodelled, "KERNAL STOP (vector $0328)"},
    {0xF010, K::kUnmodelled, "KERNAL GETIN (vector $032A)"},
    {0xF012, K::kUnmodelled, "KERNAL CLALL (vector $032C)"},
    {0xF014, K::kUnmodelled, "KERNAL LOAD (vector $0330)"},
    {0xF016, K::kUnmodelled, "KERNAL SAVE (vector $0332)"},
    {0xF040, K::kUnmodelled, "BASIC error (vector $0300)"},
    {0xF042, K::kHandOver, "BASIC main loop (vector $0302)"},
    {0xF044, K::kUnmodelled, "BASIC tokenise (vector $0304)"},
    {0xF046, K::kUnmodelled, "BASIC list token (vector $0306)"},
    {0xF048, K::kUnmodelled, "BASIC execute (vector $0308)"},
    {0xF04A, K::kUnmodelled, "BASIC evaluate (vector $030A)"},
    {0xFCE2, K::kHandOver, "KERNAL reset"},
    {0xFE66, K::kHandOver, "KERNAL warm start (BRK)"},
    {0xFF8D, K::kUnmodelled, "KERNAL VECTOR"},
    {0xFF90, K::kUnmodelled, "KERNAL SETMSG"},
    {0xFF93, K::kUnmodelled, "KERNAL SECOND"},
    {0xFF96, K::kUnmodelled, "KERNAL TKSA"},
    {0xFF99, K::kUnmodelled, "KERNAL MEMTOP"},
    {0xFF9C, K::kUnmodelled, "KERNAL MEMBOT"},
    {0xFF9F, K::kUnmodelled, "KERNAL SCNKEY"},
    {0xFFA2, K::kUnmodelled, "KERNAL SETTMO"},
    {0xFFA5, K::kUnmodelled, "KERNAL ACPTR"},
    {0xFFA8, K::kUnmodelled, "KERNAL CIOUT"},
    {0xFFAB, K::kUnmodelled, "KERNAL UNTLK"},
    {0xFFAE, K::kUnmodelled, "KERNAL UNLSN"},
    {0xFFB1, K::kUnmodelled, "KERNAL LISTEN"},
    {0xFFB4, K::kUnmodelled, "KERNAL TALK"},
    {0xFFB7, K::kUnmodelled, "KERNAL READST"},
    {0xFFBA, K::kUnmodelled, "KERNAL SETLFS"},
    {0xFFBD, K::kUnmodelled, "KERNAL SETNAM"},
    {0xFFC0, K::kUnmodelled, "KERNAL OPEN"},
    {0xFFC3, K::kUnmodelled, "KERNAL CLOSE"},
    {0xFFC6, K::kUnmodelled, "KERNAL CHKIN"},
    {0xFFC9, K::kUnmodelled, "KERNAL CHKOUT"},
    {0xFFCC, K::kUnmodelled, "KERNAL CLRCHN"},
    {0xFFCF, K::kUnmodelled, "KERNAL CHRIN"},
    {0xFFD2, K::kUnmodelled, "KERNAL CHROUT"},
    {0xFFD5, K::kUnmodelled, "KERNAL LOAD"},
    {0xFFD8, K::kUnmodelled, "KERNAL SAVE"},
    {0xFFDB, K::kUnmodelled, "KERNAL SETTIM"},
    {0xFFDE, K::kUnmodelled, "KERNAL RDTIM"},
    {0xFFE1, K::kUnmodelled, "KERNAL STOP"},
    {0xFFE4, K::kUnmodelled, "KERNAL GETIN"},
    {0xFFE7, K::kUnmodelled, "KERNAL CLALL"},
    {0xFFEA, K::kUnmodelled, "KERNAL UDTIM"},
    {0xFFED, K::kUnmodelled, "KERNAL SCREEN"},
    {0xFFF0, K::kUnmodelled, "KERNAL PLOT"},
    {0xFFF3, K::kUnmodelled, "KERNAL IOBASE"},
};

// Compares each row with the one before it. The >= turns down a repeated address as well as a
// wrong order: $A474 then $A7AE passes, but a second $A474 row would stop the build.
constexpr bool SortedByAddress() {
  for (size_t i = 1; i < std::size(kPoints); ++i) {
    if (kPoints[i - 1].address >= kPoints[i].address) return false;
  }
  return true;
}
static_assert(SortedByAddress(), "the lookup below needs unique addresses in order");

// Every byte holds the number of its 8-byte character cell within its 2K half, so a pattern read
// back tells which character it came from. Offset $0208 gives $208 / 8 = $41, and $0A08 gives $41
// again in the second half. The largest value is $7FF / 8 = $FF, so the cast loses nothing.
std::array<uint8_t, 0x1000> MakeCharRom() {
  std::array<uint8_t, 0x1000> rom{};
  for (size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<uint8_t>((i % 0x800) / 8);
  return rom;
}
const std::array<uint8_t, 0x1000> kCharRom = MakeCharRom();
}  // namespace

std::span<const RomPoint> RomPoints() { return kPoints; }

// The search stops at the first row not below the address, which need not be a match: $A500 lands
// on the $A7AE row and gives null. Above $FFF3 it ends past the last row, so the test against end
// has to come before the row is read.
const RomPoint* FindRomPoint(uint16_t address) {
  const RomPoint* end = std::end(kPoints);
  const RomPoint* it = std::lower_bound(std::begin(kPoints), end, address,
                                        [](const RomPoint& p, uint16_t a) { return p.address < a; });
  return it != end && it->address == address ? it : nullptr;
}

std::span<const uint8_t> SyntheticCharRom() { return kCharRom; }

}  // namespace zq::machine
