// Cartridge types, their names and the image geometry that follows from the
// type and the requested ROM size.
#pragma once

#include <cstdint>

#include "core/cart_type.h"
#include "core/fprop.h"
#include "image/assets/embedded.h"

namespace zq {

// How the ConfREG rules treat an entry's CartMode: any is accepted; only 8KB
// and OFF are accepted; 8KB entries are turned into OFF entries loaded into
// C64 RAM, OFF stays, others are refused.
enum class CartModeRule : uint8_t { kAny, kOnly8kOrOff, k8kAsLoad };
// How they treat the LoadMode of an entry with a menu row: any; ZQ RAM and
// ZQ XROM refused; anything above C64 RAM refused.
enum class LoadModeRule : uint8_t { kAny, kNoZqRamNoXrom, kOnlyLoad };
// The value written into the cartridge's control register: the config byte;
// 0; 0 for 8KB and `offValue` for OFF; 7 minus the EXROM/GAME bits; $3F; $3F
// for an entry that was 8KB and 0 for one that was OFF.
enum class ConfRegValue : uint8_t { kConfig, kZero, kOffValue, kExromGame, kFixed, kWas8k };

struct ConfRegRules {
  CartModeRule cartMode = {};
  const char* cartModeRefused = nullptr;  // printf format, the entry name
  LoadModeRule loadMode = {};
  const char* zqRamRefused = nullptr;     // kNoZqRamNoXrom: the entry name
  const char* xromRefused = nullptr;      // kNoZqRamNoXrom: the entry name
  const char* onlyLoadRefused = nullptr;  // kOnlyLoad: the load mode, the entry name
  ConfRegValue value = {};
  uint8_t offValue = 0;  // kOffValue
};

// How the bank buffer goes into the two output files. Where the type's CRT
// board holds its banks reversed (CrtKindBanksReversed, formats/crt.h), both
// files carry them from the last bank down to the first instead.
enum class BankOrder : uint8_t {
  kNatural,        // bank after bank
  kFirstChipOnly,  // CRT: the first 8K of bank 0 only; raw file: every bank
};

struct BankFiles {
  uint16_t maxBanks = 0;      // banks written at most; 0: as many as the image has
  uint8_t parts = 0;          // CHIP packets per bank (a part of $8000 is split in two)
  uint16_t loadAddr[2] = {};  // load address of each part
  BankOrder order = {};
  const char* progress = nullptr;  // printed before writing, with the bank count and the size; or null
};

// The image-size line: "Image size: ..." alone, or with the free amounts for
// up to three ROM sizes (in KB), or for the requested ROM size instead.
struct SizeLine {
  bool showsFree = false;
  bool blankAfterFree = false;  // "(free: " rather than "(free:"
  bool usesRomSizeSet = false;  // a requested ROM size replaces the list
  uint16_t freeKb[3] = {};      // 0 ends the list
};

// The entries the cartridge's menu can start (the menu's start code refuses
// any other record): programs loaded into RAM (load mode 1) for the
// computers of `ramSystems`, and cartridge entries of the load modes of
// `romLoadModes` for the computers of `romSystems`. Computers are bits of
// SystemBit, load modes bits 1 << LoadMode.
struct MenuStarts {
  uint8_t ramSystems = 0;
  uint8_t romLoadModes = 0;
  uint8_t romSystems = 0;
};

// One row per cartridge type: every per-type rule of the builder is a column
// here, looked up by code (the codes are sparse), never by position.
struct CartTypeInfo {
  int32_t code = 0;
  const char* longName = nullptr;   // reports
  const char* shortName = nullptr;  // page headers, exact letter case
  int32_t system = 0;
  uint16_t bankSizeP = 0;
  uint16_t bankSizeL = 0;
  uint16_t bankCountMax = 0;
  uint32_t romSizeMax = 0;
  uint32_t zqFamily = 0;
  // The loader.
  const char* loaderFile = nullptr;                               // tried in the working directory first
  EmbeddedProgram loader = EmbeddedProgram::kLoaderZq1;           // else this one
  EmbeddedProgram loaderRevision1 = EmbeddedProgram::kLoaderZq1;  // with hardware revision 1
  bool propertyBlock = false;   // the bank geometry comes from the loader's property block
  bool ultimaxVectors = false;  // the embedded loader carries the Ultimax vectors
  // The file browser.
  const char* browserFile = nullptr;
  EmbeddedProgram browser = EmbeddedProgram::kLoaderZq1;
  uint16_t browserLoadAddr = 0;  // 0: a cartridge-form browser ($8000, ZQ RAM, RESET)
  bool hasVariant = false;       // a cartridge-form variant "FB1"
  EmbeddedProgram variant = EmbeddedProgram::kLoaderZq1;
  // The image.
  uint16_t programStart = 0;  // the first program starts here (0: behind the browser)
  int32_t crtKind = 0;        // the CRT file's kind; -1: none
  ConfRegRules confReg = {};
  BankFiles files = {};
  SizeLine sizeLine = {};
  // Program entries: the cartridge modes (bit 1 << CartMode) whose entries
  // this hardware runs from its ROM, so that they get load mode ZQ ROM.
  uint8_t romEntryModes = 0;
  // The command line: what the type becomes on the C128 and on the 264
  // (0: not available there; a C64 build keeps every type), and whether
  // choosing it chooses the C128.
  int32_t onC128 = 0;
  int32_t on264 = 0;
  bool selectsC128 = false;
  // What the menu of the type's loader can start.
  MenuStarts starts = {};
  // The options that choose the type on the command line.
  const char* options = "";
};

constexpr uint8_t CartModeBit(int32_t mode) { return static_cast<uint8_t>(1u << mode); }
constexpr uint8_t LoadModeBit(int32_t mode) { return static_cast<uint8_t>(1u << mode); }
// A computer as a bit: C64 1, C128 2, 264 4; 0 for any other value.
constexpr uint8_t SystemBit(int32_t system) {
  return system == kSystemC64 ? 1 : system == kSystemC128 ? 2 : system == kSystem264 ? 4 : 0;
}

// True when `revision` is a hardware revision of the type: 0 always, 1 for
// a type whose revision 1 has a loader of its own.

bool CartTypeHasRevision(const CartTypeInfo& row, int32_t revision);

// The row of `code`, or null for a code without one.
const CartTypeInfo* FindCartType(int32_t code);
// The rules of `code`: its row, or for a code without one the rules that
// apply to "any other" type (ZQ-1 loader, cartridge-form browser, ConfREG =
// config byte, ...; no geometry).
const CartTypeInfo& CartTypeRules(int32_t code);
// Every row, in code order (for tests and loops).
const CartTypeInfo* CartTypeTable(size_t& count);

// Long name ("ZQ-1", ...), "-" where there is none.
const char* CartTypeName(int32_t code);
// Short name for page headers ("zq-1", ...), "-" where there is none.
const char* CartTypeShortName(int32_t code);
// "C64", "c128", "264", else "*unknown".
const char* SystemTypeName(int32_t system);
// "8KB", "16KB", "Ultimax", "OFF", else "*unknown".
const char* CartModeName(int32_t mode);

// Fills `record` for `cartType` and the requested ROM size in bytes (0 = none).
// Returns 0, or -1 for cartridge type 0 (only cartType and romSizeSet set).
[[nodiscard]] int CartPropInit(CartProp& record, uint32_t romSizeSet, int32_t cartType);

// The cartridge of one build: its type's row, resolved once when the build
// is set up (every later phase takes its rules from here, never by looking
// the code up again), and the geometry that follows from the row and the
// requested ROM size, which the loader code completes (image/loader_code.h).
struct BuildCart {
  const CartTypeInfo* row = nullptr;  // CartTypeRules of the code: never null once made
  CartProp geometry;
};

// The cartridge of a build of `cartType` with the requested ROM size in
// bytes (0 = none): the type's rules and CartPropInit's geometry.
BuildCart BuildCartOf(int32_t cartType, uint32_t romSizeSet);

}  // namespace zq
