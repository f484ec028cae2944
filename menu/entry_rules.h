// The rules of one menu entry, in one place: which file kinds each entry
// type accepts and what it checks, the defaults an entry gets from its entry
// type and the cartridge type, and the cartridge type's ConfREG rule.
#pragma once

#include <cstdint>
#include <span>

#include "carts/cart_types.h"
#include "core/csv_row.h"
#include "core/fprop.h"

namespace zq {

// What MenuVerifyEntry checks for one entry type and file kind.
enum class EntryCheck {
  kNone,
  kRefuse,            // the file kind is not allowed
  kLoadAt8000,        // loadAddr 0 or $8000; becomes $8000
  kLoadAt8000OrC000,  // loadAddr $8000 or $C000; becomes $8000
  kCartMode,          // cartMode must be `value`
  kCrtMode,           // trace the CRT file's cartridge mode
  kZqfModule,         // trace the ZQF cartridge mode; a C128 module starts in C128 mode
  kOneFiler,          // the system: `value`, or 0 by the load address
};

// One row per entry type and group of file kinds; every pair of entry type
// (0 to 13) and file kind is in exactly one row. `message` is printed on the
// error stream when the check fails, with column 3 and the load address as
// its arguments; a kOneFiler row without message keeps the system instead.
struct EntryRule {
  int32_t entryType;
  uint32_t fileKinds;  // bit (1 << FileKind) per allowed kind
  EntryCheck check;
  int32_t value;
  const char* message;
};

// The load addresses that decide the system of a "PRG" or "BAS" entry.
struct LoadAddrSystem {
  uint16_t loadAddr;
  int32_t system;
};

// The tables in their matching order.
std::span<const EntryRule> EntryRuleTable();
std::span<const LoadAddrSystem> LoadAddrSystemTable();

// Checks a program entry whose file FPropReadFile has loaded against its
// entry type, decides its system, gives it its content and the defaults of
// its entry type and of the build's cartridge type `cart` (EntrySetContent)
// and applies the Ultimax size rule. Returns 0, or -5 after printing the
// failure on the error stream (also when the content cannot be made, which
// FPropSetContent reports).
[[nodiscard]] int MenuVerifyEntry(const CartTypeInfo& cart, CsvRow& row, FPropNode& node);

// The defaults of a program entry whose content FPropSetContent has made:
// drops the two load-address bytes where the entry type and file kind call
// for it, fills the start, load and cartridge-mode defaults of the entry
// type, applies the load-mode rule of the cartridge type `cart` (its ROM
// entry modes) and assembles the config byte. Never fails.
void EntryDefaults(const CartTypeInfo& cart, FPropNode& node);

// FPropSetContent, then (on 0) EntryDefaults; FPropSetContent's result.
[[nodiscard]] int EntrySetContent(const CartTypeInfo& cart, FPropNode& node);

// The ConfREG rule of the cartridge type `cart` for an entry whose record
// is written: refuses a cartridge mode or (for an entry with a menu row) a
// load mode the hardware cannot run, turns 8KB entries into OFF entries
// loaded into C64 RAM where the type says so, and gives the value of the
// control register in `value`. 0, or -8 after the rule's message on the error stream.
[[nodiscard]] int EntryConfReg(const CartTypeInfo& cart, FPropNode& node, uint8_t& value);

// Whether the menu of the cartridge type `cart`, built for the computer
// `systemType`, can start the entry as its record will say (after
// EntryConfReg): a program loaded into RAM for a computer the menu starts,
// or a cartridge entry of a load mode and computer it starts. 0, or -8
// after the message on the error stream.
[[nodiscard]] int EntryStartable(const CartTypeInfo& cart, int32_t systemType, const FPropNode& node);

}  // namespace zq
