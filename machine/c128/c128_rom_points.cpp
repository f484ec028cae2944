#include <algorithm>
#include <array>
#include <iterator>

#include "machine/c128/c128_rom.h"
#include "machine/machine.h"

namespace zq::machine {

namespace {

using K = RomPointKind;
// The set for points reached with BASIC already set up. It leaves out the program checks, so the
// warm start and RUN rows add kCheckProgram themselves.
constexpr uint16_t kBasicUp = kCheckRoms | kCheckKernalVectors | kCheckBasicVectors | kCheckChrget | kCheckSystem;
// Used for READY and the main loop. The warm start and RUN rows go without kCheckCleared.
constexpr uint16_t kProgramReady = kBasicUp | kCheckProgram | kCheckCleared;
// The default vector targets and the fixed entries must match
// machine/rom/rom128.s; the file calls are the C64 ROM's addresses
// (machine/drives/drive.h serves them), LOAD the C128's own.
constexpr RomPoint kPoints[] = {
    {0x4003, K::kHandOver, "BASIC warm start", kBasicUp | kCheckProgram},
    {0x430D, K::kUnmodelled, "BASIC tokenise (vector $0304)"},
    {0x4AA2, K::kUnmodelled, "BASIC execute (vector $0308)"},
    {0x4D37, K::kHandOver, "BASIC READY", kProgramReady},
    {0x4D3F, K::kUnmodelled, "BASIC error (vector $0300)"},
    {0x4DC6, K::kHandOver, "BASIC main loop (vector $0302)", kProgramReady},
    {0x5151, K::kUnmodelled, "BASIC list token (vector $0306)"},
    {0x78DA, K::kUnmodelled, "BASIC evaluate (vector $030A)"},
    {0xAF7E, K::kUnmodelled, "BASIC runc"},
    {0xAF81, K::kUnmodelled, "BASIC clear"},
    {0xAF84, K::kUnmodelled, "BASIC new"},
    {0xAF87, K::kUnmodelled, "BASIC lnkprg"},
    {0xAF8D, K::kUnmodelled, "BASIC fndlin"},
    {0xAF90, K::kUnmodelled, "BASIC newstt"},
    {0xAF99, K::kHandOver, "BASIC run program", kBasicUp | kCheckProgram},
    {0xAF9C, K::kUnmodelled, "BASIC setexc"},
    {0xAFA5, K::kUnmodelled, "BASIC execute a line"},
    {0xB000, K::kHandOver, "monitor"},
    {0xB003, K::kHandOver, "monitor (BRK)"},
    {0xB006, K::kUnmodelled, "monitor command (vector $032E)"},
    {0xC003, K::kUnmodelled, "editor DISPLY"},
    {0xC009, K::kUnmodelled, "editor LOOP5"},
    {0xC00C, K::kUnmodelled, "editor PRINT"},
    {0xC00F, K::kUnmodelled, "editor SCRORG"},
    {0xC015, K::kUnmodelled, "editor REPEAT"},
    {0xC01B, K::kUnmodelled, "editor CURSOR"},
    {0xC01E, K::kUnmodelled, "editor ESCAPE"},
    {0xC021, K::kUnmodelled, "editor KEYSET"},
    {0xC027, K::kUnmodelled, "editor INIT80"},
    {0xC02A, K::kUnmodelled, "editor SWAPPER"},
    {0xC02D, K::kUnmodelled, "editor WINDOW"},
    {0xE24B, K::kHandOver, "KERNAL C64 mode"},
    {0xF157, K::kServed, "KERNAL CHRIN (vector $0324)"},
    {0xF1CA, K::kUnmodelled, "KERNAL CHROUT (vector $0326)"},
    {0xF20E, K::kServed, "KERNAL CHKIN (vector $031E)"},
    {0xF250, K::kUnmodelled, "KERNAL CHKOUT (vector $0320)"},
    {0xF26C, K::kServed, "KERNAL LOAD (vector $0330)"},
    {0xF291, K::kServed, "KERNAL CLOSE (vector $031C)"},
    {0xF32F, K::kServed, "KERNAL CLALL (vector $032C)", 0, RomChannelsToDefault},
    {0xF333, K::kServed, "KERNAL CLRCHN (vector $0322)", 0, RomChannelsToDefault},
    {0xF34A, K::kServed, "KERNAL OPEN (vector $031A)"},
    {0xF54E, K::kUnmodelled, "KERNAL SAVE (vector $0332)"},
    {0xF890, K::kUnmodelled, "KERNAL BOOT_CALL"},
    {0xFF3D, K::kHandOver, "KERNAL reset"},
    {0xFF47, K::kUnmodelled, "KERNAL SPIN_SPOUT"},
    {0xFF4A, K::kUnmodelled, "KERNAL CLOSE_ALL"},
    {0xFF50, K::kUnmodelled, "KERNAL DMA_CALL"},
    {0xFF53, K::kUnmodelled, "KERNAL BOOT_CALL"},
    {0xFF59, K::kUnmodelled, "KERNAL LKUPLA"},
    {0xFF5C, K::kUnmodelled, "KERNAL LKUPSA"},
    {0xFF5F, K::kUnmodelled, "KERNAL SWAPPER"},
    {0xFF62, K::kUnmodelled, "KERNAL DLCHR"},
    {0xFF65, K::kUnmodelled, "KERNAL PFKEY"},
    {0xFF7D, K::kUnmodelled, "KERNAL PRIMM"},
};

// A row put in out of order, or a second row for an address, stops the build here instead of
// upsetting lookups at run time.
static_assert(RomPointsSorted(kPoints), "the lookup needs unique addresses in order");

// Also the offset of the KERNAL in the packed image: $9000 bytes here and $2000 from $E000 on make
// up the $B000 of kC128RomSize.
constexpr size_t kLowRun = 0x9000;  // $4000-$CFFF
constexpr uint16_t kKernalRun = 0xE000;

// The C128's own ROMs (KERNAL 318020-05, BASIC 318018-04 and 318019-04).
// The same hand-overs at the same addresses, and the serial bus routines
// the drives serve (machine/drives/serial_bus.h).
constexpr RomPoint kRealPoints[] = {
    {0x4003, K::kHandOver, "BASIC warm start", kBasicUp | kCheckProgram},
    {0x4D37, K::kHandOver, "BASIC READY", kProgramReady},
    {0x4DC6, K::kHandOver, "BASIC main loop (vector $0302)", kProgramReady},
    {0xAF99, K::kHandOver, "BASIC run program", kBasicUp | kCheckProgram},
    {0xB000, K::kHandOver, "monitor"},
    {0xB003, K::kHandOver, "monitor (BRK)", 0, nullptr, true},
    {0xE24B, K::kHandOver, "KERNAL C64 mode"},
    {0xE33B, K::kServed, "KERNAL TALK"},
    {0xE33E, K::kServed, "KERNAL LISTEN"},
    {0xE43E, K::kServed, "KERNAL ACPTR"},
    {0xE4D2, K::kServed, "KERNAL SECOND"},
    {0xE4D7, K::kServed, "KERNAL ATN release"},
    {0xE4E0, K::kServed, "KERNAL TKSA"},
    {0xE4E9, K::kServed, "KERNAL talker turnaround"},
    {0xE503, K::kServed, "KERNAL CIOUT"},
    {0xE515, K::kServed, "KERNAL UNTLK"},
    {0xE526, K::kServed, "KERNAL UNLSN"},
    {0xFF3D, K::kHandOver, "KERNAL reset"},
};
static_assert(RomPointsSorted(kRealPoints), "the lookup needs unique addresses in order");

const std::array<bool, 0x10000> kStandInChecked = RomProfileChecked(kPoints, false, IsCodeHandOver128);
const std::array<bool, 0x10000> kRealChecked = RomProfileChecked(kRealPoints, true, IsCodeHandOver128);

// The code the start copies to RAM: the KERNAL's bank routines (FETCH,
// STASH, CMPARE, JSRFAR, JMPFAR) and BASIC's (CHRGET and the routines
// beside it).
constexpr AddressRange kSystemRam[] = {{0x02A2, 0x02FF}, {0x0380, 0x03FF}};

// RESTOR's table, BASIC's vectors and CHRGET (not the routines after it, whose
// operands BASIC sets as it goes), each ROM's own.
constexpr RomDefaults kStandInDefaults = {kC128KernalVectorDefaults, kC128BasicVectorDefaults,
                                          {{kC128Chrget, kC128ChrgetSource, kC128ChrgetLength}, {0, 0, 0}}};
constexpr RomDefaults kRealDefaults = {0xE073, 0x4267, {{kC128Chrget, 0x4279, kC128ChrgetLength}, {0, 0, 0}}};

}  // namespace

// The profile points at the tables above and relies on their static storage; a table moved into a
// function's locals would leave it dangling.
const RomProfile kC128StandInProfile = {kPoints, false, &kStandInDefaults, kSystemRam, IsCodeHandOver128,
                                        &kStandInChecked};
const RomProfile kC128RealProfile = {kRealPoints, true, &kRealDefaults, kSystemRam, IsCodeHandOver128, &kRealChecked};

std::span<const RomPoint> RomPoints128() { return kPoints; }

// Gives null for points that only the real ROMs have, such as $E33B (TALK).
const RomPoint* FindRomPoint128(uint16_t address) {
  return FindRomPointIn(kPoints, address);
}

const uint8_t* Rom128At(uint16_t address) {
  // No upper bound is needed: $FFFF gives $9000 + $1FFF = $AFFF, the last byte of the image. The
  // machine's c128Rom is indexed by address - $4000 with the gap kept, so offsets differ: $F7F0 is
  // $A7F0 here and $B7F0 there.
  if (address >= kKernalRun) return SyntheticRom128().data() + kLowRun + (address - kKernalRun);
  if (address >= 0x4000 && address < 0x4000 + kLowRun) return SyntheticRom128().data() + (address - 0x4000);
  // Reached below $4000 and for $D000-$DFFF.
  return nullptr;
}

// Takes any address without a null check, but a fill byte can't be told from a ROM byte of the
// same value; use Rom128At where that matters.
uint8_t Rom128Byte(uint16_t address) {
  const uint8_t* at = Rom128At(address);
  return at ? *at : kRomFill;
}

}  // namespace zq::machine
