// ZQF: the container of one menu entry (module name, help lines, start
// settings, config byte) with one or more packages; little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_order.h"

namespace zq {

namespace zqf {
inline constexpr size_t kMagic = 0;  // "ZQF FILE        ", 16 bytes
inline constexpr size_t kMagicSize = 16;
inline constexpr size_t kHeaderLength = 16;
inline constexpr size_t kFileVersion = 18;
inline constexpr size_t kSubVersion = 19;
inline constexpr size_t kPackageCount = 20;
inline constexpr size_t kStartMode = 21;
inline constexpr size_t kStartAddr = 22;
inline constexpr size_t kHelpCount = 24;
inline constexpr size_t kConfig = 25;
inline constexpr size_t kHardwareType = 26;
inline constexpr size_t kReserved = 27;  // 5 bytes of 0
inline constexpr size_t kTexts = 32;     // name, help lines 1-3, each 0-terminated
inline constexpr size_t kFixedSize = 32;
static_assert(kMagic + kMagicSize == kHeaderLength);
static_assert(kReserved + 5 == kTexts && kTexts == kFixedSize);

inline constexpr size_t kChipTag = 0;  // "CHIP"
inline constexpr size_t kChipHeaderLength = 4;
inline constexpr size_t kChipNumber = 5;
inline constexpr size_t kChipType = 6;
inline constexpr size_t kChipFill1 = 7;  // 0xFF
inline constexpr size_t kChipDataSize = 8;
inline constexpr size_t kChipLoadAddr = 12;
inline constexpr size_t kChipLoadMode = 14;
inline constexpr size_t kChipFill2 = 15;  // 0xFF
inline constexpr size_t kChipHeaderSize = 16;
static_assert(kChipFill2 + 1 == kChipHeaderSize);

inline constexpr size_t kHelpLines = 3;
// Limits of the fields a record is written into.
inline constexpr size_t kMaxHeaderLength = 0xFFFF;   // 16-bit field
inline constexpr size_t kMaxPackages = 0xFF;         // 8-bit field
inline constexpr size_t kMaxDataSize = 0xFFFFFF;     // the reader takes 24 bits
}  // namespace zqf

enum PackageType : int32_t { kPackagePrg = 1, kPackageFile = 2, kPackageDiskImage = 3 };

// One package.
struct ZqfChip {
  uint32_t packetLength = 0;  // bytes the packet took in the file (set when read)
  uint32_t dataSize = 0;
  uint16_t number = 0;
  int32_t type = 0;  // PackageType
  uint16_t loadAddr = 0;
  uint16_t loadMode = 0;  // LoadMode
  std::vector<uint8_t> data;  // owned copy, dataSize bytes
};

// One ZQF file; owns its texts and packages.
struct ZqfRecord {
  std::vector<ZqfChip> packages;  // in file order / in the order added
  int32_t headerLength = 0;       // as read; recomputed when written
  int32_t fileVersion = 1;
  int32_t subVersion = 1;
  int32_t packageCount = 0;  // equals packages.size() for a record to be written
  int32_t startMode = 0;
  uint16_t startAddr = 0;
  int32_t config = 0;  // ZQ-reg
  int32_t hardwareType = 64;
  std::string moduleName;  // never absent, may be empty
  int32_t helpCount = 0;
  std::array<std::string, zqf::kHelpLines> help;  // empty = absent
};

// New record with copies of `name` and the help lines; file and sub version
// 1, hardware type 64, everything else 0, no packages. Returns 0, or -9 no
// memory.
[[nodiscard]] int ZqfCreateHeader(std::unique_ptr<ZqfRecord>& out, std::string_view name,
                                  const std::array<std::string, 3>& help);
// As ZqfCreateHeader. `text`: the module name and then its help lines as
// consecutive 0-terminated strings (may be empty, a last string may lack its
// 0); the record gets the name and `helpCount` (at most 3) lines; its help
// line count field stays 0 for the caller to set. Never reads outside `text`.
[[nodiscard]] int ZqfNew(std::unique_ptr<ZqfRecord>& out, Bytes text, int helpCount);
// A package holding a copy of `data`; number, type, load address and load
// mode 0. Returns 0, or -9 no memory.
[[nodiscard]] int ZqfCreateChip(ZqfChip& out, Bytes data);
// As ZqfCreateChip, but -2 when the data is shorter than 16 bytes.
[[nodiscard]] int ZqfCreateChipPacket(ZqfChip& out, Bytes data);
// Appends the package, numbering it after those already in the list, and
// counts it. Returns 0; -99 when the record is absent; -9 no memory.
[[nodiscard]] int ZqfAddChipPacket(ZqfRecord* record, ZqfChip package);
// The package at `index` (the last one for an index past the end; the first
// for a negative one); `out` points into the record. Returns 0, or -2 when
// the record has no package.
[[nodiscard]] int ZqfGetContent(const ZqfRecord& record, const ZqfChip*& out, int index);

// True when `bytes` starts with "ZQF FILE        ".
bool IsZqfHeader(Bytes bytes);
// True when `bytes` starts with "CHIP".
bool IsZqfChip(Bytes bytes);

// Fills the header fields and texts of `record` from a file image and
// empties its package list. Returns 0; -2 fewer than 32 bytes; -1 no magic;
// -3 the header length reaches beyond the image; -4 a text (the name or a
// counted help line) has no terminating 0 inside the image.
[[nodiscard]] int ZqfGetHeader(ZqfRecord& record, Bytes bytes);

// A package from the packet at the start of `bytes` (the bytes from the
// packet to the end of the image). Returns 0; -1 no "CHIP"; -2 fewer than 16
// bytes (the packet header does not fit); -12 its data reach beyond `bytes`
// (`out` then holds the packet header's fields, without data); -9 no memory.
[[nodiscard]] int ZqfGetChipPacket(ZqfChip& out, Bytes bytes);

// Creates a record with all its packages from a whole file image; the record
// holds copies. Returns 0; -2 fewer than 32 bytes; -1 no magic; -5 record
// not created; -6 header rejected; -7 the header length reaches beyond the
// image; -8 a text has no terminating 0 inside the image; -11 a packet is
// not readable (no "CHIP" tag, or its 16-byte header does not fit); -12 a
// packet reaches beyond the image. Nothing is handed out on failure. Bytes
// after the last counted package are ignored.
[[nodiscard]] int ZqfReadBuf(std::unique_ptr<ZqfRecord>& out, Bytes bytes);

// Reads an open file whole, from its start, into `out`, and leaves the
// stream at its start. Returns 0; -11 no memory; -9 read (or seek) error.
[[nodiscard]] int ZqfLoadStream(std::FILE* stream, std::vector<uint8_t>& out);
// ZqfLoadStream, then ZqfReadBuf; the first failure's code.
[[nodiscard]] int ZqfReadStream(std::unique_ptr<ZqfRecord>& out, std::FILE* stream);

// The 16-byte packet header of `package`.
void ZqfMakeChipHeader(const ZqfChip& package, std::array<uint8_t, zqf::kChipHeaderSize>& header);

// Writes the whole file to an open stream, which it neither opens nor
// closes. Returns 0; -99 no memory for the header; -9 a write failed or
// there is no stream; -3 the record does not fit the format (package count
// not that of the list or above 255, texts beyond the 16-bit header length,
// a package above 16 MB or with fewer data bytes than its size): nothing is
// written then.
[[nodiscard]] int ZqfWriteStream(const ZqfRecord& record, std::FILE* stream);

// Creates (or replaces) the file at `path` through an OutputFile, so that a
// failed write leaves no partial file and the earlier file intact. Returns
// 0; -98 the file cannot be created; -9 it cannot be written or closed; or
// the result of ZqfWriteStream.
[[nodiscard]] int ZqfWriteFile(const ZqfRecord& record, const std::string& path);

}  // namespace zq
