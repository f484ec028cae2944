// ZQF: the container of one menu entry (module name, help lines, start
// settings, config byte) with one or more packages; little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/byte_order.h"

namespace zq {

namespace zqf {
inline constexpr size_t kMagic = 0;  // "ZQF FILE        ", 16 bytes
inline constexpr size_t kHeaderLength = 16;
inline constexpr size_t kFileVersion = 18;
inline constexpr size_t kSubVersion = 19;
inline constexpr size_t kPackageCount = 20;
inline constexpr size_t kStartMode = 21;
inline constexpr size_t kStartAddr = 22;
inline constexpr size_t kHelpCount = 24;
inline constexpr size_t kConfig = 25;
inline constexpr size_t kHardwareType = 26;
inline constexpr size_t kTexts = 32;
inline constexpr size_t kFixedSize = 32;

inline constexpr size_t kChipTag = 0;  // "CHIP"
inline constexpr size_t kChipHeaderLength = 4;
inline constexpr size_t kChipNumber = 5;
inline constexpr size_t kChipType = 6;
inline constexpr size_t kChipDataSize = 8;
inline constexpr size_t kChipLoadAddr = 12;
inline constexpr size_t kChipLoadMode = 14;
inline constexpr size_t kChipHeaderSize = 16;
}  // namespace zqf

enum PackageType : int32_t { kPackagePrg = 1, kPackageFile = 2, kPackageDiskImage = 3 };

struct ZqfChip {
  uint32_t packetLength = 0;
  uint32_t dataSize = 0;
  uint16_t number = 0;
  int32_t type = 0;
  uint16_t loadAddr = 0;
  uint16_t loadMode = 0;
  std::vector<uint8_t> data;
};

struct ZqfRecord {
  std::vector<ZqfChip> packages;
  int32_t headerLength = 0;
  int32_t fileVersion = 1;
  int32_t subVersion = 1;
  int32_t packageCount = 0;
  int32_t startMode = 0;
  uint16_t startAddr = 0;
  int32_t config = 0;
  int32_t hardwareType = 64;
  std::string moduleName;
  int32_t helpCount = 0;
  std::array<std::string, 3> help;  // empty = absent
};

[[nodiscard]] int ZqfCreateHeader(std::unique_ptr<ZqfRecord>& out, std::string_view name,
                                  const std::array<std::string, 3>& help);
// `text`: the module name and then its help lines as consecutive 0-terminated
// strings (may be empty); the record gets the name and `helpCount` (at most 3)
// lines. Never reads outside `text`.
[[nodiscard]] int ZqfNew(std::unique_ptr<ZqfRecord>& out, Bytes text, int helpCount);
[[nodiscard]] int ZqfCreateChip(ZqfChip& out, Bytes data);
// -2 when the data is shorter than 16 bytes.
[[nodiscard]] int ZqfCreateChipPacket(ZqfChip& out, Bytes data);
// Appends (numbering it), 0; -99 when the record is absent.
[[nodiscard]] int ZqfAddChipPacket(ZqfRecord* record, ZqfChip package);
// The package at `index` (the last one for an index past the end). 0, or -2.
[[nodiscard]] int ZqfGetContent(const ZqfRecord& record, const ZqfChip*& out, int index);

bool IsZqfHeader(Bytes bytes);
bool IsZqfChip(Bytes bytes);
[[nodiscard]] int ZqfGetHeader(ZqfRecord& record, Bytes bytes);
[[nodiscard]] int ZqfGetChipPacket(ZqfChip& out, Bytes bytes);
[[nodiscard]] int ZqfReadBuf(std::unique_ptr<ZqfRecord>& out, Bytes bytes);
[[nodiscard]] int ZqfLoadStream(std::FILE* stream, std::vector<uint8_t>& out);
[[nodiscard]] int ZqfReadStream(std::unique_ptr<ZqfRecord>& out, std::FILE* stream);

void ZqfMakeChipHeader(const ZqfChip& package, std::array<uint8_t, zqf::kChipHeaderSize>& header);
[[nodiscard]] int ZqfWriteStream(const ZqfRecord& record, std::FILE* stream);
// Writes through an OutputFile (no partial file is left on failure).
[[nodiscard]] int ZqfWriteFile(const ZqfRecord& record, const std::string& path);

}  // namespace zq
