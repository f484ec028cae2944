// The rules of one menu entry: which files an entry type accepts, the
// defaults an entry gets from its type and the cartridge type, and the
// cartridge type's ConfREG rule.
#include "menu/entry_rules.h"

#include <algorithm>
#include <iterator>

#include "carts/cart_types.h"
#include "core/verbosity.h"
#include "formats/program_loader.h"
#include "menu/csv.h"

namespace zq {
namespace {

// Gives each file kind one bit so that a rule can name a set of kinds. The kind must be a valid
// shift count; FindEntryRule checks its range before it calls this.
constexpr uint32_t Kind(int32_t fileKind) { return 1u << fileKind; }
constexpr uint32_t kRawFiles = Kind(kFileBlk) | Kind(kFileP00) | Kind(kFilePrg);
constexpr uint32_t kCartFiles = Kind(kFileCrt) | Kind(kFileZqf);
constexpr uint32_t kProgramFiles = Kind(kFileP00) | Kind(kFilePrg);
constexpr uint32_t kAllFiles = kRawFiles | kCartFiles;
// The complement within the five known kinds. A type that pairs a set with its Except row has
// exactly one rule for each kind.
constexpr uint32_t Except(uint32_t kinds) { return kAllFiles & ~kinds; }

constexpr char kMsgCartridge[] = "error: invalid filetype for cartridge: '%s'\n";
constexpr char kMsgOneFiler[] = "error: invalid filetype for one-filer: '%s'\n";

// For each entry type listed, the rows split the five file kinds without overlap, so a lookup has
// one possible answer and row order does not matter. The value column depends on the check: a
// cartridge mode for kCartMode, a computer for kOneFiler, where 0 means that the load address
// decides. A message is a format string that gets the file name and then the load address; a null
// one makes a refusal silent.
constexpr EntryRule kEntryRules[] = {
    {kEntry8K, kRawFiles, EntryCheck::kLoadAt8000, 0,
     "error: load address must be $8000: %s, load-address=%04X\n"},
    {kEntry8K, kCartFiles, EntryCheck::kCartMode, kCart8K, kMsgCartridge},
    {kEntry16K, kRawFiles, EntryCheck::kLoadAt8000, 0,
     "error: load address must be $8000: %s, load-address=%04X\n"},
    {kEntry16K, kCartFiles, EntryCheck::kCartMode, kCart16K, kMsgCartridge},
    {kEntry32K, kRawFiles, EntryCheck::kLoadAt8000OrC000, 0,
     "error: load address must be $8000 or $C000: %s, load-address=%04X\n"},
    {kEntry32K, kCartFiles, EntryCheck::kRefuse, 0, kMsgCartridge},
    {kEntryUltimax, kRawFiles, EntryCheck::kNone, 0, nullptr},
    {kEntryUltimax, kCartFiles, EntryCheck::kCartMode, kCartUltimax, kMsgCartridge},
    {kEntryCrt, Kind(kFileCrt), EntryCheck::kCrtMode, 0, nullptr},
    {kEntryCrt, Except(Kind(kFileCrt)), EntryCheck::kRefuse, 0,
     "error: invalid type in CSV file (filetype is CRT)\n"},
    {kEntryPrg, kProgramFiles, EntryCheck::kOneFiler, 0,
     "error: type PRG need 0x0801, 0x10801 or 0x1c01 as load address: %s (load=%4X)\n"},
    {kEntryPrg, Except(kProgramFiles), EntryCheck::kRefuse, 0, kMsgOneFiler},
    {kEntryBas, kProgramFiles, EntryCheck::kOneFiler, 0, nullptr},
    {kEntryBas, Except(kProgramFiles), EntryCheck::kRefuse, 0, kMsgOneFiler},
    {kEntryBas2, kProgramFiles, EntryCheck::kOneFiler, kSystemC64, nullptr},
    {kEntryBas2, Except(kProgramFiles), EntryCheck::kRefuse, 0, kMsgOneFiler},
    {kEntryBas3, kProgramFiles, EntryCheck::kOneFiler, kSystem264, nullptr},
    {kEntryBas3, Except(kProgramFiles), EntryCheck::kRefuse, 0, kMsgOneFiler},
    {kEntryBas7, kProgramFiles, EntryCheck::kOneFiler, kSystemC128, nullptr},
    {kEntryBas7, Except(kProgramFiles), EntryCheck::kRefuse, 0, kMsgOneFiler},
    {kEntryBin, kProgramFiles, EntryCheck::kNone, 0, nullptr},
    {kEntryBin, Except(kProgramFiles), EntryCheck::kRefuse, 0,
     "error: invalid filetype for binary file: %s\n"},
    {kEntryBlk, Kind(kFilePrg) | Kind(kFileBlk), EntryCheck::kNone, 0, nullptr},
    {kEntryBlk, Except(Kind(kFilePrg) | Kind(kFileBlk)), EntryCheck::kRefuse, 0,
     "error: invalid filetype for file load: %s\n"},
    {kEntryZqf, Kind(kFileZqf), EntryCheck::kZqfModule, 0, nullptr},
    {kEntryZqf, Except(Kind(kFileZqf)), EntryCheck::kRefuse, 0,
     "error: invalid type in CSV file (filetype is ZQF)\n"},
    {kEntryText, kAllFiles, EntryCheck::kNone, 0, nullptr},
};

constexpr LoadAddrSystem kLoadAddrSystems[] = {
    {0x0801, kSystemC64},
    {0x1C01, kSystemC128},
    {0x1001, kSystem264},
};

// The sizes an Ultimax content may have: 16K, 8K, 4K or 2K.
constexpr uint32_t kUltimaxSizes[] = {0x800, 0x1000, 0x2000, 0x4000};

// What the entry type does to the content and the defaults.
enum SkipRule { kSkipNever, kSkipAlways, kSkipForPrgOrP00 };
constexpr int32_t kKeep = -1;

// One row of defaults per entry type. startDefault and loadDefault fill a mode that is still
// unset, whereas setLoadAddr and setCartMode overwrite what the node holds.
struct EntryDefault {
  int32_t entryType;
  SkipRule skip;
  uint16_t setLoadAddr;  // 0: keep
  int32_t startDefault;  // kStartNone: none
  bool basicStart;       // the start default follows the load address
  int32_t loadDefault;   // kLoadNone: none
  int32_t setCartMode;   // kKeep: keep
};

// ROM images given as PRG or P00 files carry a load address in front of the
// ROM: it is dropped as for the one-file programs, or the ROM would sit two
// bytes off in the cartridge.
constexpr EntryDefault kEntryDefaults[] = {
    {kEntry8K, kSkipForPrgOrP00, 0, kStartReset, false, kLoadZqRam, kCart8K},
    {kEntry16K, kSkipForPrgOrP00, 0, kStartReset, false, kLoadZqRam, kCart16K},
    {kEntry32K, kSkipForPrgOrP00, 0, kStartNone, false, kLoadNone, kKeep},
    {kEntryUltimax, kSkipForPrgOrP00, 0, kStartReset, false, kLoadZqRam, kCartUltimax},
    {kEntryCrt, kSkipNever, 0, kStartNone, false, kLoadNone, kKeep},
    {kEntryPrg, kSkipAlways, 0, kStartRun, false, kLoadNone, kKeep},
    {kEntryBas, kSkipAlways, 0, kStartNone, true, kLoadNone, kKeep},
    {kEntryBas2, kSkipAlways, 0x0801, kStartRun, false, kLoadNone, kKeep},
    {kEntryBas3, kSkipAlways, 0x1001, kStartRun, false, kLoadNone, kKeep},
    {kEntryBas7, kSkipAlways, 0x1C01, kStartRun, false, kLoadNone, kKeep},
    {kEntryBin, kSkipAlways, 0, kStartBasic, false, kLoadNone, kKeep},
    {kEntryBlk, kSkipForPrgOrP00, 0, kStartBasic, false, kLoadNone, kKeep},
    {kEntryZqf, kSkipNever, 0, kStartNone, false, kLoadNone, kKeep},
    {kEntryText, kSkipNever, 0, kStartNone, false, kLoadNone, kKeep},
    {kEntryFromFile, kSkipNever, 0, kStartNone, false, kLoadNone, kKeep},
};

const EntryDefault* FindEntryDefault(int32_t entryType) {
  for (const EntryDefault& row : kEntryDefaults) {
    if (row.entryType == entryType) return &row;
  }
  return nullptr;
}

// BASIC programs at these addresses are started with RUN.
constexpr uint16_t kBasicStarts[] = {0x0801, 0x1001, 0x1C01};

template <typename T, size_t N>
bool Contains(const T (&table)[N], T value) {
  // T is deduced from both arguments, so the value must have exactly the element type of the
  // table.
  return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

const EntryRule* FindEntryRule(int32_t entryType, int32_t fileKind) {
  // Must come before Kind, since shifting by a negative or too large count is undefined. It takes
  // kFilePrg as the highest file kind, so a kind added above it would find no rule.
  if (fileKind < 0 || fileKind > kFilePrg) return nullptr;
  for (const EntryRule& rule : kEntryRules)
    if (rule.entryType == entryType && (rule.fileKinds & Kind(fileKind))) return &rule;
  return nullptr;
}

// Applies the rule's check; false when it fails.
bool ApplyRule(const EntryRule& rule, FPropNode& node) {
  // Besides checking, several cases change the node: they set its load address, its computer or
  // its C128 mark. MenuVerifyEntry therefore runs this before it settles the computer and makes
  // the content.
  switch (rule.check) {
    case EntryCheck::kNone:
      return true;
    case EntryCheck::kRefuse:
      return false;
    case EntryCheck::kLoadAt8000:
      // A load address of 0 counts as not given and becomes $8000; any other address is refused.
      if (node.loadAddr != 0 && node.loadAddr != 0x8000) return false;
      node.loadAddr = 0x8000;
      return true;
    case EntryCheck::kLoadAt8000OrC000:
      // Unlike the 8K and 16K check, 0 is refused here. A file at $C000 passes but is entered at
      // $8000 like the others.
      if (node.loadAddr != 0x8000 && node.loadAddr != 0xC000) return false;
      node.loadAddr = 0x8000;
      return true;
    case EntryCheck::kCartMode:
      // The mode the cartridge file itself brought must agree with the entry type; nothing is
      // converted.
      return node.cartMode == rule.value;
    case EntryCheck::kCrtMode:
      Out(4, "CSV file type: %s\n", CartModeName(node.cartMode));
      return true;
    case EntryCheck::kZqfModule:
      Out(4, "ZQF file type: %s\n", CartModeName(node.cartMode));
      // Without this mark MenuVerifyEntry would turn the entry into a C64 one.
      if (node.system == kSystemC128) node.c128Mode = 1;
      return true;
    case EntryCheck::kOneFiler: {
      // A computer named by the rule wins over the address: a BAS2 entry is for the C64 even if
      // its file loads at 0x1C01. With 0, the loop below takes the first row that matches the load
      // address.
      int32_t system = rule.value;
      for (const LoadAddrSystem& s : kLoadAddrSystems)
        if (system == 0 && s.loadAddr == node.loadAddr) system = s.system;
      // Whether the rule has a message decides an unknown address. A file at 0x3000 is refused as
      // PRG, but passes as BAS with node.system unchanged.
      if (system == 0) return rule.message == nullptr;  // "BAS" keeps its system
      node.system = system;
      if (system == kSystemC128) node.c128Mode = 1;
      return true;
    }
  }
  // Reached only for a check value that has no case above.
  return false;
}

bool IsUltimaxSize(uint32_t size) {
  for (uint32_t s : kUltimaxSizes)
    if (s == size) return true;
  return false;
}

const char* EntryName(const FPropNode& node) { return node.name.c_str(); }

// The computers as the messages name them.
const char* ComputerName(int32_t system) {
  return system == kSystemC128 ? "C128" : system == kSystem264 ? "C16/Plus/4" : "C64";
}

}  // namespace

std::span<const EntryRule> EntryRuleTable() { return kEntryRules; }
std::span<const LoadAddrSystem> LoadAddrSystemTable() { return kLoadAddrSystems; }

// Works in numbered steps whose order matters: the type's row may set the cartridge mode, step 4
// turns that mode into config bits, and step 5 may replace the load mode before the last step
// looks at it. It must run once for each content made, because every call drops the two load
// address bytes again for the types that skip them.
void EntryDefaults(const CartTypeInfo& cart, FPropNode& node) {
  // 3. By entry type.
  if (const EntryDefault* rule = FindEntryDefault(node.entryType)) {
    bool skip = rule->skip == kSkipAlways ||
                (rule->skip == kSkipForPrgOrP00 && (node.fileKind == kFilePrg || node.fileKind == kFileP00));
    if (skip) {
      // Start and sizes move together so that the end of the content stays put: an 8K ROM as a PRG
      // of 0x2002 bytes leaves 0x2000.
      node.content += 2;
      node.bufferSize -= 2;
      node.effectiveSize -= 2;
    }
    if (rule->setLoadAddr != 0) node.loadAddr = rule->setLoadAddr;
    if (node.startMode == kStartNone) {
      if (rule->basicStart) {
        // A BAS entry at 0x0801 gets kStartRun, one at 0x2000 gets kStartBasic.
        node.startMode = Contains(kBasicStarts, node.loadAddr) ? kStartRun : kStartBasic;
      } else {
        node.startMode = rule->startDefault;
      }
    }
    if (node.loadMode == kLoadNone) node.loadMode = rule->loadDefault;
    // Stands before step 4, which derives the config lines from the mode; set later, the two would
    // disagree.
    if (rule->setCartMode != kKeep) node.cartMode = rule->setCartMode;
  }

  // 4. EXROM/GAME of the cartridge mode.
  node.config = (node.config & ~kConfigLinesMask) | (LinesOfCartMode(node.cartMode) << kConfigLinesShift);

  // 5. The cartridge type's rule (an override, not a default).
  if (node.cartMode >= kCart8K && node.cartMode <= kCartOff &&
      (cart.romEntryModes & CartModeBit(node.cartMode))) {
    // Replaces even the kLoadZqRam that an 8K row has just set, so the last step then adds no
    // kConfigFlag3 on account of the load mode. The range test above keeps other modes out of
    // CartModeBit.
    node.loadMode = kLoadZqRom;
  }

  // 6. The entry flags.
  if (node.flag1) node.config |= kConfigFlag1;
  if (node.flag2) node.config |= kConfigFlag2;
  if (node.flag3) node.config |= kConfigFlag3;

  // 7.-9. The remaining defaults.
  if (node.startMode == kStartNone) node.startMode = kStartBasic;
  if (node.loadMode == kLoadNone) node.loadMode = kLoadC64Ram;
  if (node.cartMode == kCartUltimax) node.ultimax = 1;
  // Comes last because the load mode is final only here. These two modes set the bit even when
  // node.flag3 is 0.
  if (node.loadMode == kLoadZqRam || node.loadMode == kLoadZqXrom) node.config |= kConfigFlag3;
}

int EntrySetContent(const CartTypeInfo& cart, FPropNode& node) {
  const int rc = FPropSetContent(node);
  // Defaults need the content in place, since they move its start and sizes; after a failure the
  // node gets none.
  if (rc == 0) EntryDefaults(cart, node);
  return rc;
}

// Takes a node from its parsed row to a complete entry: explicit addresses, entry type, rule,
// computer, content with defaults, then the final load address. Each step relies on the ones
// before it. A refusal returns -5, and the node may by then be partly changed.
int MenuVerifyEntry(const CartTypeInfo& cart, CsvRow& row, FPropNode& node) {
  const char* file = row.fields.size() > 2 ? row.fields[2].c_str() : "";
  if (node.sysAddr != 0) node.startAddr = node.sysAddr;
  // Given addresses replace the file's own, 0 meaning none given. This precedes the rule so that a
  // block address of $8000 lets a raw file pass as an 8K entry.
  if (node.blkAddr != 0) node.loadAddr = node.blkAddr;

  // Must be settled before the rule lookup, as the rule table has no row for kEntryFromFile.
  if (node.entryType == kEntryFromFile) {
    if (node.fileKind == kFileZqf) {
      node.entryType = kEntryZqf;
    } else if (node.fileKind == kFileCrt) {
      node.entryType = kEntryCrt;
    } else {
      Err(0, "error: filetype 'Unknown' only allowed for CRT and ZQF file type: %s\n", file);
      return -5;
    }
  }

  const EntryRule* rule = FindEntryRule(node.entryType, node.fileKind);
  if (!rule) return -5;  // no entry type or file kind outside the tables reaches here
  if (!ApplyRule(*rule, node)) {
    // Both arguments are passed for every message; a format that names fewer leaves the rest
    // unused.
    if (rule->message) Err(0, rule->message, file, static_cast<unsigned>(node.loadAddr));
    return -5;
  }

  // Has to follow ApplyRule, which may have set c128Mode for this entry.
  if (node.system == kSystemC128 && !node.c128Mode) node.system = kSystemC64;
  // Keeps a plain pointer, so the row must outlive its use through the node. EntryConfReg also
  // takes it as the sign that the load mode rules apply.
  node.csvRow = &row;

  // An entry whose content cannot be made (a CRT whose chips do not parse,
  // fewer than 3 bytes) would go into the image empty: FPropSetContent has
  // said why, and the entry is refused with the file named.
  if (EntrySetContent(cart, node) != 0) {
    Err(0, "error: no program content in file: %s\n", file);
    return -5;
  }

  // Tested only now because the entry type's defaults may have set the cartridge mode.
  if (node.cartMode == kCart8K || node.cartMode == kCart16K) {
    node.loadAddr = 0x8000;
  } else if (node.cartMode == kCartUltimax) {
    // Looks at the size after a load address was dropped: a PRG of 0x2002 bytes counts as 0x2000
    // and passes.
    if (!IsUltimaxSize(node.bufferSize)) {
      Err(0, "error: ultimax size must be 16K, 8K, 4K or 2K: %s   (size=%4X)\n", file, node.bufferSize);
      return -5;
    }
    node.loadAddr = 0x8000;
  }
  return 0;
}

int EntryConfReg(const CartTypeInfo& cart, FPropNode& node, uint8_t& value) {
  const ConfRegRules& r = cart.confReg;
  // Kept because k8kAsLoad below may switch the node to kCartOff, while kOffValue and kWas8k still
  // ask whether it was an 8K entry.
  const int32_t wasMode = node.cartMode;
  switch (r.cartMode) {
    case CartModeRule::kAny:
      break;
    case CartModeRule::kOnly8kOrOff:
      if (wasMode != kCart8K && wasMode != kCartOff) {
        Err(0, r.cartModeRefused, EntryName(node));
        return -8;
      }
      break;
    case CartModeRule::k8kAsLoad:
      if (wasMode == kCart8K) {
        // The 8K entry is turned into a program loaded to RAM, which also lets it pass the load
        // mode rules that follow.
        node.cartMode = kCartOff;
        node.loadMode = kLoadC64Ram;
      } else if (wasMode != kCartOff) {
        Err(0, r.cartModeRefused, EntryName(node));
        return -8;
      }
      break;
  }
  if (node.csvRow) {
    switch (r.loadMode) {
      case LoadModeRule::kAny:
        break;
      case LoadModeRule::kNoZqRamNoXrom:
        if (node.loadMode == kLoadZqRam || node.loadMode == kLoadZqXrom) {
          Err(0, node.loadMode == kLoadZqRam ? r.zqRamRefused : r.xromRefused, EntryName(node));
          return -8;
        }
        break;
      case LoadModeRule::kOnlyLoad:
        // Relies on the numeric order of the load modes: whatever lies above kLoadC64Ram is
        // refused.
        if (node.loadMode > kLoadC64Ram) {
          Err(0, r.onlyLoadRefused, node.loadMode, EntryName(node));
          return -8;
        }
        break;
    }
  }
  // Every refusal has returned by now, so value is written only on success and stays untouched
  // with -8.
  switch (r.value) {
    case ConfRegValue::kConfig:
      value = static_cast<uint8_t>(node.config);
      break;
    case ConfRegValue::kZero:
      value = 0;
      break;
    case ConfRegValue::kOffValue:
      value = wasMode == kCart8K ? 0 : r.offValue;
      break;
    case ConfRegValue::kExromGame:
      // Inverts the three low bits as long as the lines are at most 7: lines of 2 give 5.
      value = static_cast<uint8_t>(7 - ConfigLines(node.config));
      break;
    case ConfRegValue::kFixed:
      value = 0x3F;
      break;
    case ConfRegValue::kWas8k:
      value = wasMode == kCart8K ? 0x3F : 0;
      break;
  }
  return 0;
}

int EntryStartable(const CartTypeInfo& cart, int32_t systemType, const FPropNode& node) {
  const MenuStarts& starts = cart.starts;
  const uint8_t system = SystemBit(node.system);
  // RAM programs are judged by ramSystems alone; romLoadModes is not asked about this mode.
  if (node.loadMode == kLoadC64Ram) {
    if (system & starts.ramSystems) return 0;
    Err(0, "error: the %s menu cannot start a program for the %s: %s\n", ComputerName(systemType),
        ComputerName(node.system), EntryName(node));
    return -8;
  }
  // The range test comes first because the mode is turned into one bit of a mask. A mode outside 0
  // to 7, or one the cartridge type does not list, ends in the last message.
  if (node.loadMode >= 0 && node.loadMode < 8 && (LoadModeBit(node.loadMode) & starts.romLoadModes)) {
    if (system & starts.romSystems) return 0;
    Err(0, "error: the %s menu cannot start a cartridge entry for the %s: %s\n", cart.longName,
        ComputerName(node.system), EntryName(node));
    return -8;
  }
  Err(0, "error: the %s menu cannot start an entry of load mode %d: %s\n", cart.longName,
      static_cast<int>(node.loadMode), EntryName(node));
  return -8;
}

}  // namespace zq
