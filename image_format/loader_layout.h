// Layout of the loader ROM: the cartridge header forms at its start, the
// 12-byte cartridge property block, and the EasyFlash Ultimax vectors.
// Offsets are ROM offsets (the computer sees ROM offset 0 at $8000).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zq::loader {

// Pointers in the header are CPU addresses; the ROM starts at this address.
inline constexpr uint16_t kRomBase = 0x8000;

// C64 forms: start vectors, then the bytes C3 C2 CD 38 30.
inline constexpr size_t kC64Signature = 4;
inline constexpr uint8_t kC64SignatureBytes[] = {0xC3, 0xC2, 0xCD, 0x38, 0x30};
inline constexpr size_t kC64SignatureSize = sizeof kC64SignatureBytes;
static_assert(kC64Signature + kC64SignatureSize == 9);

// C64, named: "CBM64" behind the signature, then the two pointers.
inline constexpr size_t kC64Name = 9;
inline constexpr char kC64NameText[] = "CBM64";
inline constexpr size_t kC64NameSize = sizeof kC64NameText - 1;
inline constexpr size_t kC64OffsMagic = 14;
inline constexpr size_t kC64CartProp = 16;
static_assert(kC64Name + kC64NameSize == kC64OffsMagic);
static_assert(kC64OffsMagic + 2 == kC64CartProp);

// C64, jump list: 3-byte JMP instructions from offset 9 up to a 00 byte at
// p; the offsMagic pointer lies at p + 2.
inline constexpr size_t kJumpListStart = 9;
inline constexpr uint8_t kJumpOpcode = 0x4C;
inline constexpr size_t kJumpSize = 3;
inline constexpr size_t kJumpListOffsMagic = 2;  // from the 00 byte

// C128 and 264 forms: a name at 7, text up to a 00 byte at p (searched from
// 13), offsMagic at p + 1 and cartProp at p + 3.
inline constexpr size_t kSystemName = 7;
inline constexpr size_t kSystemNameSize = 6;
inline constexpr char kC128NameText[] = "CBM128";
inline constexpr char k264NameText[] = "CBM8BI";
inline constexpr char k264FunctionRomNameText[] = "CBMf-r";
static_assert(sizeof kC128NameText - 1 == kSystemNameSize);
static_assert(sizeof k264NameText - 1 == kSystemNameSize);
static_assert(sizeof k264FunctionRomNameText - 1 == kSystemNameSize);
inline constexpr size_t kTextStart = 13;
static_assert(kSystemName + kSystemNameSize == kTextStart);
inline constexpr size_t kTextOffsMagic = 1;  // from the 00 byte
inline constexpr size_t kTextCartProp = 3;   // from the 00 byte

// C128, short: "CBM" at 7, pointers at 10 and 12.
inline constexpr char kShortNameText[] = "CBM";
inline constexpr size_t kShortNameSize = sizeof kShortNameText - 1;
inline constexpr size_t kShortOffsMagic = 10;
inline constexpr size_t kShortCartProp = 12;
static_assert(kSystemName + kShortNameSize == kShortOffsMagic);

// The jump list and the text scans end at this offset.
inline constexpr size_t kScanLimit = 1024;

// Cartridge property block, little-endian words.
namespace prop {
inline constexpr size_t kBlockSize = 0;  // 1 byte, holds kSize
inline constexpr size_t kCartType = 1;   // 1 byte
inline constexpr size_t kBankSizeP = 2;
inline constexpr size_t kBankLB = 4;
inline constexpr size_t kBankUB = 6;
inline constexpr size_t kGap0LB = 8;
inline constexpr size_t kGap0UB = 10;
inline constexpr size_t kSize = 12;
static_assert(kGap0UB + 2 == kSize);
}  // namespace prop

// EasyFlash: the 6 Ultimax vector bytes begin 10 bytes before the end of
// the loader ROM and end 4 bytes before it.
inline constexpr size_t kUltimaxVectorsFromEnd = 10;
inline constexpr size_t kUltimaxVectorsSize = 6;
static_assert(kUltimaxVectorsFromEnd - kUltimaxVectorsSize == 4);
// In the image the embedded EasyFlash loader's vectors lie at the top of
// bank 0: $3FFA-$3FFF (the CPU sees them at $FFFA-$FFFF in Ultimax mode).
inline constexpr uint32_t kUltimaxVectorsImageOffset = 0x3FFA;

}  // namespace zq::loader
