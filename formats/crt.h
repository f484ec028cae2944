// CRT cartridge files: a 64-byte header and CHIP packets; big-endian.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_order.h"
#include "formats/crt_hardware.h"

namespace zq {

namespace crt {
inline constexpr size_t kSignature = 0;  // 16 bytes
inline constexpr size_t kSignatureSize = 16;
inline constexpr size_t kHeaderLength = 16;
inline constexpr size_t kVersion = 20;
inline constexpr size_t kHardwareType = 22;
inline constexpr size_t kExrom = 24;
inline constexpr size_t kGame = 25;
inline constexpr size_t kRevision = 26;
inline constexpr size_t kReserved = 27;  // 5 bytes of 0
inline constexpr size_t kName = 32;
inline constexpr size_t kNameSize = 32;
inline constexpr size_t kHeaderSize = 64;
static_assert(kSignature + kSignatureSize == kHeaderLength);
static_assert(kReserved + 5 == kName);
static_assert(kName + kNameSize == kHeaderSize);

inline constexpr size_t kChipTag = 0;  // "CHIP"
inline constexpr size_t kChipPacketLength = 4;
inline constexpr size_t kChipType = 8;
inline constexpr size_t kChipBank = 10;
inline constexpr size_t kChipLoadAddr = 12;
inline constexpr size_t kChipDataSize = 14;
inline constexpr size_t kChipHeaderSize = 16;
static_assert(kChipDataSize + 2 == kChipHeaderSize);

// A packet is taken only when its header and 16 further bytes are there.
inline constexpr size_t kChipMinRemaining = 32;
// A file must hold the header and one such packet.
inline constexpr size_t kMinFileSize = kHeaderSize + kChipMinRemaining;
// The largest cartridge any board holds is 2 MiB (MagicDesk 264: 128 banks
// of 16K); its CRT file in packets of 8K, the smallest any board's packets
// are, is the largest a valid CRT file can be. Readers of outside files
// refuse larger ones before they read them.
inline constexpr size_t kMaxBoardBytes = 0x200000;
inline constexpr size_t kMaxFileSize = kHeaderSize + (kMaxBoardBytes / 0x2000) * (kChipHeaderSize + 0x2000);
// The data size field is 16 bits wide.
inline constexpr size_t kMaxChipData = 0xFFFF;
}  // namespace crt

// CrtKind codes: the class of a C64 file read, or the kind a header is
// created for.
enum CrtKind : int32_t {
  kCrtOff = 0, kCrt8K = 1, kCrt16K = 2, kCrtUltimax = 3, kCrtZq1 = 4, kCrtZq15 = 5, kCrtZq2 = 6,
  kCrtMagicDesk = 7, kCrtEasyFlash = 8, kCrtHucky = 9, kCrtC128Plain = 10, kCrtC128Type4 = 11,
  kCrtPlus4Plain = 12, kCrtPlus4MagicDesk = 17
};

// Chip types of a CHIP packet.
enum CrtChipType : uint16_t { kChipRom = 0, kChipRam = 1, kChipFlash = 2 };

struct CrtChip {
  uint32_t packetLength = 0;
  uint16_t chipType = 0;
  uint16_t bank = 0;
  uint16_t loadAddr = 0;
  uint16_t dataSize = 0;
  // Read: dataSize bytes of the file image, 16 bytes past the packet start.
  // Added: the caller's buffer, not copied; it must outlive the header.
  Bytes data;
};

struct CrtHeader {
  std::vector<CrtChip> chips;  // in file order / in the order added
  Bytes source;                // the image a header was read from
  uint32_t headerLength = 0;
  uint16_t version = 0;
  uint16_t hardwareType = 0;
  uint8_t exrom = 0;
  uint8_t game = 0;
  uint8_t revision = 0;
  int32_t system = 0;    // SystemType the header was created for; not set when read
  int32_t crtClass = 0;  // CrtKind derived when read; not set when created
  std::string name;      // at most 32 characters
};

// The printed name of a CrtKind ("off", "8K", "16K", "UltiMax", "MagicDesk",
// "EasyFlash", "Hucky-64K"), or null for a kind without one.
const char* CrtKindName(int32_t kind);
// Whether the CRT file of a header created for `kind` on `system` holds the
// banks from the last to the first (its board's row in crt_hardware.h); the
// builder writes the raw image in the same order.
bool CrtKindBanksReversed(int32_t kind, int32_t system);
// The same for a header as created (its system) or as read (C64): by its
// hardware type and revision.
bool CrtStoresBanksReversed(const CrtHeader& header);
// "ROM", "RAM", "FLASH", or null for another chip type.
const char* CrtChipTypeName(int32_t chipType);

// True when `bytes` starts with "C64 CARTRIDGE   ".
bool IsCrtHeader(Bytes bytes);
// The system whose CRT signature `bytes` starts with: kSystemC64 for
// "C64 CARTRIDGE   ", kSystemC128 and kSystem264 for the signatures the
// writer gives those systems; 0 for none.
int32_t CrtSignatureSystem(Bytes bytes);

// True when `bytes` starts with "CHIP".
bool IsCrtChip(Bytes bytes);

// Fills `header` from the first 64 bytes of `bytes`, with an empty packet
// list, and derives its class. Returns 0; -2 fewer than 64 bytes; -1 no C64
// signature.
[[nodiscard]] int CrtGetHeader(CrtHeader& header, Bytes bytes);

// Reads the packet at the start of `remaining` (the bytes from the packet to
// the end of the image); `out.data` points into them. Returns 0; -2 fewer
// than 32 bytes remain; -1 no "CHIP" tag; -3 the data size reaches beyond
// the remaining bytes (the packet is refused, never cut).
[[nodiscard]] int CrtGetChipPacket(CrtChip& out, Bytes remaining);

// Creates a header with all its packets from a whole file image, which must
// outlive it. Returns 0; -2 fewer than 96 bytes; -1 no C64 signature; -9 no
// memory. The walk over the packets starts at the header length and ends
// silently at the first packet that cannot be taken, whose length field is 0,
// or whose data reach beyond the image; the result is still 0.
[[nodiscard]] int CrtReadBuf(std::unique_ptr<CrtHeader>& out, Bytes image);

// CrtReadBuf for a file that starts with the signature of any system
// (CrtSignatureSystem), which it stores in the header's `system`. The same
// codes; -1 no signature of any system.
[[nodiscard]] int CrtReadBufAnySystem(std::unique_ptr<CrtHeader>& out, Bytes image);

// The data of all packets, concatenated in list order, into `out` (owned by
// the caller). Returns 0; 1 when there are no data bytes (`out` untouched);
// -9 no memory.
[[nodiscard]] int CrtGetContent(const CrtHeader& header, std::vector<uint8_t>& out);

// Prints the header fields on standard output. Returns 0.
int CrtPrintHeader(const CrtHeader& header);

// Creates a header for output, without packets, for `kind` on `system`
// (version, hardware type, EXROM/GAME and revision follow from both); the
// name is cut to 32 characters. Returns 0, or -9 no memory.
[[nodiscard]] int CrtCreateHeader(std::unique_ptr<CrtHeader>& out, int32_t kind, std::string_view name,
                                  int32_t system);

// Appends a packet for `data` (not copied: it must outlive the header).
// Returns 0; -3 more than 65535 bytes (the size field would lose them;
// nothing is added); -9 no memory.
[[nodiscard]] int CrtAddChip(CrtHeader& header, Bytes data, uint16_t chipType, uint16_t bank,
                             uint16_t loadAddr);

// Writes the header and all packets in list order to an open stream, which
// it neither opens nor closes. Returns 0; -9 the header was not written;
// -8 a packet was not written (or its data are shorter than its size).
[[nodiscard]] int CrtWriteStream(const CrtHeader& header, std::FILE* stream);

}  // namespace zq
