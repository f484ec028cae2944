// Layout of the menu block: the 67-byte page header that opens every menu
// page, and the entry record of one menu entry. Words are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zq {

namespace page_header {
inline constexpr size_t kHeaderSize = 0;    // 1 byte, holds kSize
inline constexpr size_t kVersion = 1;       // 1 byte, holds kVersionValue
inline constexpr size_t kSignature = 2;     // the bytes $AA $55
inline constexpr size_t kEntries = 4;       // entries of the page, browser record not counted
inline constexpr size_t kHasBrowser = 5;    // 1 when a file-browser record follows
inline constexpr size_t kZqFamily = 6;
inline constexpr size_t kCartType = 7;
inline constexpr size_t kHasHelpLines = 8;
inline constexpr size_t kMenuColours = 9;   // kMenuColourCount bytes
inline constexpr size_t kMenuColourCount = 14;
inline constexpr size_t kScreenColours = 23;  // kScreenColourCount bytes
inline constexpr size_t kScreenColourCount = 5;
inline constexpr size_t kImageType = 28;    // short name of the type, NUL-padded
inline constexpr size_t kImageTypeSize = 10;
inline constexpr size_t kBuilderVersion = 38;
inline constexpr size_t kBuilderVersionSize = 7;
inline constexpr size_t kIndicator = 45;    // page indicator, NUL-padded
inline constexpr size_t kIndicatorSize = 18;
inline constexpr size_t kPageSize = 63;     // word: distance to the next page header
inline constexpr size_t kPageCount = 65;
inline constexpr size_t kPageNumber = 66;
inline constexpr size_t kSize = 67;

inline constexpr uint8_t kVersionValue = 1;
inline constexpr uint8_t kSignatureBytes[] = {0xAA, 0x55};
inline constexpr char kBuilderVersionText[] = " V1.16";

static_assert(kMenuColours + kMenuColourCount == kScreenColours);
static_assert(kScreenColours + kScreenColourCount == kImageType);
static_assert(kImageType + kImageTypeSize == kBuilderVersion);
static_assert(kBuilderVersion + kBuilderVersionSize == kIndicator);
static_assert(kIndicator + kIndicatorSize == kPageSize);
static_assert(kPageNumber + 1 == kSize);
static_assert(sizeof kBuilderVersionText == kBuilderVersionSize);
}  // namespace page_header

namespace entry_record {
inline constexpr size_t kRecordSize = 0;   // 1 byte: the record's size in bytes
inline constexpr size_t kConfReg = 1;
inline constexpr size_t kProgSize = 2;     // word: bytes of the program in the image
inline constexpr size_t kLoadAddr = 4;     // word
inline constexpr size_t kStartMode = 6;
inline constexpr size_t kStartAddr = 7;    // word
inline constexpr size_t kBank = 9;         // low 8 bits of the bank
inline constexpr uint32_t kMaxBanks = 256;  // the banks one byte can name
inline constexpr size_t kBankOffset = 10;  // word: physical offset within the bank
inline constexpr size_t kHelpCount = 12;
inline constexpr size_t kLoadMode = 13;
inline constexpr size_t kConfig = 14;      // ZQ-reg
inline constexpr size_t kSystem = 15;      // $40, $80 or $10
inline constexpr size_t kKeyCode = 16;
inline constexpr size_t kKeyAlt = 17;
inline constexpr size_t kName = 18;        // name, then the help lines, each NUL-terminated
inline constexpr size_t kTerminators = 4;  // room for the terminators of name and three help lines
inline constexpr size_t kEmptySize = kName + kTerminators;
inline constexpr size_t kMaxSize = 255;    // the size is one byte

static_assert(kKeyAlt + 1 == kName);
static_assert(kEmptySize == 22);
}  // namespace entry_record

// The byte that closes every menu page.
inline constexpr size_t kPageEndSize = 1;

}  // namespace zq
