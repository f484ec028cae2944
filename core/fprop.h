// The records the phases of a build hand on: the build settings the
// command line settles (BuildSettings), the menu-entry record (FPropNode),
// also the holder of the loader and file-browser code, and the validated
// menu entries (FPropList). These are the shared vocabulary of every
// subsystem and depend on nothing but the standard library.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/cart_type.h"
#include "core/csv_row.h"
#include "core/list.h"

namespace zq {

// System types (the computer): 64 C64, 128 C128, 16 C16/Plus/4.
enum SystemType : int32_t { kSystemC64 = 64, kSystemC128 = 128, kSystem264 = 16 };

// Kind of a loaded file.
enum FileKind : int32_t { kFileCrt = 0, kFileZqf = 1, kFileBlk = 2, kFileP00 = 3, kFilePrg = 4 };

// Memory configuration an entry runs in.
enum CartMode : int32_t { kCart8K = 0, kCart16K = 1, kCartUltimax = 2, kCartOff = 3 };

// The config byte (ZQ-reg): bits 7-6 hold the EXROM and GAME lines of the
// entry's memory configuration (8KB 01, 16KB 00, Ultimax 10, OFF 11).
inline constexpr uint32_t kConfigLinesMask = 0xC0;
inline constexpr int kConfigLinesShift = 6;
// Its flag bits below the lines.
inline constexpr uint32_t kConfigFlag1 = 0x08;
inline constexpr uint32_t kConfigFlag2 = 0x10;
inline constexpr uint32_t kConfigFlag3 = 0x20;
// Bits 7-6 of a config byte, shifted down (0 to 3).
constexpr uint32_t ConfigLines(uint32_t config) { return (config & kConfigLinesMask) >> kConfigLinesShift; }
// The two line bits of a memory configuration (OFF for an unknown one).
uint32_t LinesOfCartMode(int32_t cartMode);
// The memory configuration that bits 7-6 of `config` stand for.
int32_t CartModeOfConfig(uint32_t config);

// How a program is started.
enum StartMode : int32_t { kStartNone = 0, kStartReset = 1, kStartRun = 2, kStartSys = 3, kStartBasic = 4 };

// Where a program is loaded or run from. The menu keyword RAM gives 5,
// which is passed through unchanged.
enum LoadMode : int32_t {
  kLoadNone = 0, kLoadC64Ram = 1, kLoadZqRam = 2, kLoadZqRom = 3, kLoadZqXrom = 4, kLoadRam = 5
};

// The type keyword of a menu row.
enum EntryType : int32_t {
  kEntry8K = 0, kEntry16K = 1, kEntry32K = 2, kEntryUltimax = 3, kEntryCrt = 4, kEntryPrg = 5,
  kEntryBas = 6, kEntryBas2 = 7, kEntryBas3 = 8, kEntryBas7 = 9, kEntryBin = 10, kEntryBlk = 11,
  kEntryZqf = 12, kEntryText = 13, kEntryFromFile = 14
};

// One menu entry (a program row or a text line), or the loader or
// file-browser code.
struct FPropNode {
  FPropNode* next = nullptr;
  int32_t system = kSystemC64;
  std::string fileName;
  std::vector<uint8_t> fileData;  // the whole file as read
  uint32_t fileSize = 0;
  uint16_t loadAddr = 0;
  int32_t crtKind = 0;
  int32_t fileKind = kFilePrg;
  int32_t entryType = kEntryFromFile;
  int32_t cartMode = kCartOff;
  int32_t loadMode = kLoadNone;
  int32_t startMode = kStartNone;
  uint16_t startAddr = 0;
  uint16_t blkAddr = 0;
  uint16_t sysAddr = 0;
  uint32_t config = 0xC0;  // ZQ-reg, low byte used
  int32_t confReg = 0;
  uint8_t c128Mode = 0;
  uint8_t flag1 = 1;
  uint8_t flag2 = 0;
  uint8_t flag3 = 0;
  int32_t ultimax = 0;
  // The bytes that go into the image: a view into fileData or into
  // contentCopy (which holds a container file's first package).
  const uint8_t* content = nullptr;
  std::vector<uint8_t> contentCopy;
  uint32_t bufferSize = 0;
  uint32_t effectiveSize = 0;
  int32_t imageOffset = 0;
  int32_t bankOffset = 0;
  int32_t bank = 0;
  int32_t helpCount = 0;
  std::array<std::string, 3> help;  // an empty text counts as absent
  int32_t textSize = 0;
  bool hasName = false;  // name set (it may still be empty)
  std::string name;
  uint8_t keyLabel = 0, keyAlt = 0, keyCode = 0;
  CsvRow* csvRow = nullptr;  // the row the entry came from (not owned)
  int32_t packageCount = 0;  // packages of a ZQF file (its first one is in contentCopy)
};

// The settings of one build, as the command line settles them.
struct BuildSettings {
  int32_t systemType = kSystemC64;  // the computer
  int32_t cartType = 0;             // the cartridge type's code
  int32_t revision = 0;             // the hardware revision (-R)
  uint32_t romSizeSet = 0;          // the requested ROM size in bytes; 0: none
  std::string csvFileName;
  std::string imageFileName;
  std::string crtFileName;
};

// The validated menu entries: the program entries and text lines in menu
// order, and what the rows of the menu description set besides them.
struct FPropList : ListHead<FPropNode> {
  FPropNode* lastEntry = nullptr;  // the program entry appended last
  int32_t fbMode = 0;              // file browser: 0 none, 1 the browser, 2 its variant
  int32_t hasHelpLines = 0;        // 1 when an entry has a help line
};

// Creates an empty entry list. 0, or -2.
[[nodiscard]] int FPropListNew(std::unique_ptr<FPropList>& out);
// Creates an entry record for the computer `systemType` (its `system`) with
// the other initial values. 0, or -2.
[[nodiscard]] int FPropNodeNew(int32_t systemType, std::unique_ptr<FPropNode>& out);
// Appends the node to the list (ListInsert at -1). Returns 0.
int FPropListAdd(FPropList& list, std::unique_ptr<FPropNode> node);
// Debug dumps on standard output. Return 0.
int FPropListDump(const FPropList& list);
int FPropNodeDump(const FPropNode& node);

}  // namespace zq

namespace zq {
// A result meaning: the failure has been reported in full; the program ends
// with exit code 1 and no further message. (Used where a phase would
// otherwise end the process below main.)
inline constexpr int kResultFatal = -1000;
}  // namespace zq
