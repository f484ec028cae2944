// CRT cartridge files: a 64-byte header and CHIP packets; big-endian.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/byte_order.h"

namespace zq {

namespace crt {
inline constexpr size_t kSignature = 0;  // 16 bytes
inline constexpr size_t kHeaderLength = 16;
inline constexpr size_t kVersion = 20;
inline constexpr size_t kHardwareType = 22;
inline constexpr size_t kExrom = 24;
inline constexpr size_t kGame = 25;
inline constexpr size_t kRevision = 26;
inline constexpr size_t kName = 32;
inline constexpr size_t kNameSize = 32;
inline constexpr size_t kHeaderSize = 64;
static_assert(kName + kNameSize == kHeaderSize);

inline constexpr size_t kChipTag = 0;  // "CHIP"
inline constexpr size_t kChipPacketLength = 4;
inline constexpr size_t kChipType = 8;
inline constexpr size_t kChipBank = 10;
inline constexpr size_t kChipLoadAddr = 12;
inline constexpr size_t kChipDataSize = 14;
inline constexpr size_t kChipHeaderSize = 16;
static_assert(kChipDataSize + 2 == kChipHeaderSize);
}  // namespace crt

// CrtKind codes.
enum CrtKind : int32_t {
  kCrtOff = 0, kCrt8K = 1, kCrt16K = 2, kCrtUltimax = 3, kCrtZq1 = 4, kCrtZq15 = 5, kCrtZq2 = 6,
  kCrtMagicDesk = 7, kCrtEasyFlash = 8, kCrtHucky = 9, kCrtC128Plain = 10, kCrtC128Type4 = 11,
  kCrtPlus4Plain = 12, kCrtPlus4MagicDesk = 17
};

struct CrtChip {
  uint32_t packetLength = 0;
  uint16_t chipType = 0;
  uint16_t bank = 0;
  uint16_t loadAddr = 0;
  uint16_t dataSize = 0;
  Bytes data;  // read: into the file image; added: the caller's buffer (not copied)
};

struct CrtHeader {
  std::vector<CrtChip> chips;
  Bytes source;
  uint32_t headerLength = 0;
  uint16_t version = 0;
  uint16_t hardwareType = 0;
  uint8_t exrom = 0;
  uint8_t game = 0;
  uint8_t revision = 0;
  int32_t system = 0;
  int32_t crtClass = 0;
  std::string name;  // at most 32 characters
};

bool IsCrtHeader(Bytes bytes);
bool IsCrtChip(Bytes bytes);
[[nodiscard]] int CrtGetHeader(CrtHeader& header, Bytes bytes);
[[nodiscard]] int CrtGetChipPacket(CrtChip& out, Bytes remaining);
[[nodiscard]] int CrtReadBuf(std::unique_ptr<CrtHeader>& out, Bytes image);
[[nodiscard]] int CrtGetContent(const CrtHeader& header, std::vector<uint8_t>& out);
int CrtPrintHeader(const CrtHeader& header);
[[nodiscard]] int CrtCreateHeader(std::unique_ptr<CrtHeader>& out, int32_t kind, std::string_view name,
                                  int32_t system);
[[nodiscard]] int CrtAddChip(CrtHeader& header, Bytes data, uint16_t chipType, uint16_t bank,
                             uint16_t loadAddr);
[[nodiscard]] int CrtWriteStream(const CrtHeader& header, std::FILE* stream);

}  // namespace zq
