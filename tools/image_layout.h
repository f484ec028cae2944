// Layout of the menu block as the tools read it back from a raw image: the
// 67-byte page header that opens every menu page and the entry records that
// follow it. Offsets count from the start of the header or record; words are
// little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zq {

namespace page {
inline constexpr size_t kHeaderSizeByte = 0;  // 67
inline constexpr size_t kVersion = 1;         // 1
inline constexpr size_t kSignature = 2;       // $AA $55
inline constexpr size_t kEntries = 4;         // entry records of the page, browser record excluded
inline constexpr size_t kHasFb = 5;           // non-zero: a file-browser record precedes the entries
inline constexpr size_t kZqFamily = 6;
inline constexpr size_t kCartType = 7;
inline constexpr size_t kHasHelpLines = 8;
inline constexpr size_t kColours = 9;  // 14 bytes
inline constexpr size_t kColoursSize = 14;
inline constexpr size_t kScreenColours = 23;  // 5 bytes
inline constexpr size_t kScreenColoursSize = 5;
inline constexpr size_t kImageType = 28;  // 10 bytes, NUL-terminated
inline constexpr size_t kImageTypeSize = 10;
inline constexpr size_t kBuilderVersion = 38;  // 7 bytes, NUL-terminated
inline constexpr size_t kBuilderVersionSize = 7;
inline constexpr size_t kIndicator = 45;  // 18 bytes
inline constexpr size_t kIndicatorSize = 18;
inline constexpr size_t kDistance = 63;  // word: distance to the next page header
inline constexpr size_t kPageCount = 65;
inline constexpr size_t kPageNumber = 66;  // from 1
inline constexpr size_t kHeaderSize = 67;

inline constexpr uint8_t kSignature0 = 0xAA;
inline constexpr uint8_t kSignature1 = 0x55;
inline constexpr uint8_t kVersion1 = 1;
inline constexpr int kMaxEntries = 99;

static_assert(kColours + kColoursSize == kScreenColours);
static_assert(kScreenColours + kScreenColoursSize == kImageType);
static_assert(kImageType + kImageTypeSize == kBuilderVersion);
static_assert(kBuilderVersion + kBuilderVersionSize == kIndicator);
static_assert(kIndicator + kIndicatorSize == kDistance);
static_assert(kPageNumber + 1 == kHeaderSize);
}  // namespace page

namespace entry {
inline constexpr size_t kSize = 0;  // record length, this byte included
inline constexpr size_t kConfReg = 1;
inline constexpr size_t kProgSize = 2;  // word; 0 = no program
inline constexpr size_t kLoadAddr = 4;  // word
inline constexpr size_t kStartMode = 6;
inline constexpr size_t kStartAddr = 7;  // word
inline constexpr size_t kBank = 9;
inline constexpr size_t kOffset = 10;  // word, physical bytes within the bank
inline constexpr size_t kHelpCount = 12;
inline constexpr size_t kLoadMode = 13;  // 0 for an entry without a program
inline constexpr size_t kConfZqr = 14;
inline constexpr size_t kHardwareType = 15;
inline constexpr size_t kKeyCode = 16;
inline constexpr size_t kKeyAlt = 17;
inline constexpr size_t kName = 18;  // name, then the help lines, each NUL-terminated
inline constexpr size_t kFixedSize = 18;
// The shortest record that can be read: the fixed part and the name's NUL.
inline constexpr size_t kMinSize = kFixedSize + 1;

static_assert(kKeyAlt + 1 == kFixedSize);
static_assert(kName == kFixedSize);
}  // namespace entry

// The 12-byte cartridge property block inside the loader ROM.
namespace cart_prop_block {
inline constexpr size_t kBlockSize = 0;
inline constexpr size_t kCartType = 1;
inline constexpr size_t kBankSizeP = 2;
inline constexpr size_t kBankLB = 4;
inline constexpr size_t kBankUB = 6;
inline constexpr size_t kGap0LB = 8;
inline constexpr size_t kGap0UB = 10;
inline constexpr size_t kSize = 12;
static_assert(kGap0UB + 2 == kSize);
}  // namespace cart_prop_block

}  // namespace zq
