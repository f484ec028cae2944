/*
 * Converts between the bytes of a CRT cartridge file and a CrtHeader with its list of chips.
 * Reading checks size and signature, decodes the header fields, then walks the chip packets;
 * writing takes CrtCreateHeader, then CrtAddChip per chip in file order, then CrtWriteStream.
 * Created headers take their board and line settings from kCrtKinds, and reading uses the same
 * table to classify a header. Chips hold views of the caller's bytes, so that buffer must outlive
 * the header. Functions with an out parameter set it only when they return 0.
 */
#include "formats/crt.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "core/fprop.h"
#include "core/verbosity.h"

namespace zq {
namespace {

constexpr char kC64Signature[] = "C64 CARTRIDGE   ";
constexpr char kChipTagText[] = "CHIP";

// One row per CrtKind: the board a header is created for on each system
// (formats/crt_hardware.h), and whether a C64 file of that board's hardware
// type reads as this kind.
struct CrtKindInfo {
  int32_t kind;
  const char* name;      // printed name, null for none
  // ExromOf and GameOf compare this with kCrt8K, kCrt16K and kCrtUltimax, so the numbers must
  // agree with those constants.
  int32_t c64Mode;       // 0 off, 1 8K, 2 16K, 3 UltiMax (higher: EXROM/GAME inactive)
  CrtBoard c64Board;
  bool classFromHwType;  // a C64 file with the board's hardware type reads as this kind
  uint16_t c128Version;
  CrtBoard c128Board;
  CrtBoard board264;
};

constexpr CrtBoard kC64Plain = CrtBoard::kGeneric;
constexpr CrtBoard kC128Plain = CrtBoard::kC128Plain;
constexpr CrtBoard kPlain264 = CrtBoard::kPlain264;

constexpr CrtKindInfo kCrtKinds[] = {
    {kCrtOff, "off", 0, kC64Plain, false, 0x0100, kC128Plain, kPlain264},
    {kCrt8K, "8K", 1, kC64Plain, false, 0x0100, kC128Plain, kPlain264},
    {kCrt16K, "16K", 2, kC64Plain, false, 0x0100, kC128Plain, kPlain264},
    {kCrtUltimax, "UltiMax", 3, kC64Plain, false, 0x0100, kC128Plain, kPlain264},
    {kCrtZq1, nullptr, 2, CrtBoard::kZq1, false, 0x0100, kC128Plain, kPlain264},
    {kCrtZq15, nullptr, 2, CrtBoard::kZq15, false, 0x0100, kC128Plain, kPlain264},
    {kCrtZq2, nullptr, 2, CrtBoard::kZq2, false, 0x0100, kC128Plain, kPlain264},
    {kCrtMagicDesk, "MagicDesk", 1, CrtBoard::kMagicDesk, true, 0x0100, kC128Plain, kPlain264},
    {kCrtEasyFlash, "EasyFlash", 3, CrtBoard::kEasyFlash, true, 0x0100, kC128Plain, kPlain264},
    {kCrtHucky, "Hucky-64K", 1, CrtBoard::kHucky64, true, 0x0100, kC128Plain, kPlain264},
    {kCrtC128Plain, nullptr, kCrtC128Plain, kC64Plain, false, 0x0200, kC128Plain, kPlain264},
    {kCrtC128Type4, nullptr, kCrtC128Type4, kC64Plain, false, 0x0200, CrtBoard::kMagicDesk128, kPlain264},
    {kCrt264Plain, nullptr, kCrt264Plain, kC64Plain, false, 0x0100, kC128Plain, kPlain264},
    {kCrt264MagicDesk, nullptr, kCrt264MagicDesk, kC64Plain, false, 0x0100, kC128Plain,
     CrtBoard::kMagicCart264},
};

// The row of `kind`; a kind without a row behaves as a plain cartridge whose
// mode number is the kind itself.
CrtKindInfo FindKind(int32_t kind) {
  for (const CrtKindInfo& row : kCrtKinds) {
    if (row.kind == kind) return row;
  }
  // Built on the spot, so FindKind returns a copy and not a reference into the table.
  return {kind, nullptr, kind, kC64Plain, false, 0x0100, kC128Plain, kPlain264};
}

// The board a header for `kind` on `system` names.
CrtBoard BoardFor(const CrtKindInfo& info, int32_t system) {
  if (system == kSystem264) return info.board264;
  if (system == kSystemC128) return info.c128Board;
  return info.c64Board;
}

CrtList ListOf(int32_t system) {
  if (system == kSystem264) return CrtList::k264;
  if (system == kSystemC128) return CrtList::kC128;
  return CrtList::kC64;
}

// The C64 lines of a mode (0 = active): EXROM is active for 8K and 16K, GAME
// for 16K and UltiMax.
uint8_t ExromOf(int32_t mode) { return (mode == kCrt8K || mode == kCrt16K) ? 0 : 1; }
uint8_t GameOf(int32_t mode) { return (mode == kCrt16K || mode == kCrtUltimax) ? 0 : 1; }

struct SignatureInfo {
  int32_t system;
  const char* signature;  // 16 characters
};
// The C64 has no row: SignatureFor falls back to its text for a system not listed, and
// CrtSignatureSystem tests for it before the loop.
constexpr SignatureInfo kSignatures[] = {
    {kSystemC128, "C128 CARTRIDGE  "},
    {kSystem264, "PLUS4 CARTRIDGE "},
};

const char* SignatureFor(int32_t system) {
  for (const SignatureInfo& row : kSignatures) {
    if (row.system == system) return row.signature;
  }
  return kC64Signature;
}

struct ChipTypeInfo {
  int32_t type;
  const char* name;
};
constexpr ChipTypeInfo kChipTypes[] = {{kChipRom, "ROM"}, {kChipRam, "RAM"}, {kChipFlash, "FLASH"}};

// The size test comes first so that memcmp stays inside a short buffer, which simply does not
// match.
bool StartsWith(Bytes bytes, const char* text, size_t n) {
  return bytes.size() >= n && std::memcmp(bytes.data(), text, n) == 0;
}

}  // namespace

// Null for a kind without a printed name as well as for an unknown kind, so test it before
// printing.
const char* CrtKindName(int32_t kind) { return FindKind(kind).name; }

// Answers for a cartridge about to be created, from its kind; CrtStoresBanksReversed answers for
// an existing header, from its hardware type and revision within the list of its system.
bool CrtKindBanksReversed(int32_t kind, int32_t system) {
  return CrtBoardRow(BoardFor(FindKind(kind), system)).banksReversed;
}

bool CrtStoresBanksReversed(const CrtHeader& header) {
  return CrtBanksReversed(ListOf(header.system), header.hardwareType, header.revision);
}

const char* CrtChipTypeName(int32_t chipType) {
  for (const ChipTypeInfo& row : kChipTypes) {
    if (row.type == chipType) return row.name;
  }
  return nullptr;
}

bool IsCrtHeader(Bytes bytes) { return StartsWith(bytes, kC64Signature, crt::kSignatureSize); }

// 0 means no known signature, and CrtReadBufAnySystem relies on that, so no system constant may be
// 0.
int32_t CrtSignatureSystem(Bytes bytes) {
  if (IsCrtHeader(bytes)) return kSystemC64;
  for (const SignatureInfo& row : kSignatures)
    if (StartsWith(bytes, row.signature, crt::kSignatureSize)) return row.system;
  return 0;
}

bool IsCrtChip(Bytes bytes) { return StartsWith(bytes, kChipTagText, 4); }

namespace {

// The header fields of the first 64 bytes (which must be there), whatever
// the signature.
void ReadHeaderFields(CrtHeader& header, Bytes bytes) {
  // Leaves `system` and `source` alone; the callers set them where needed. The chips are cleared
  // because a reused header would otherwise keep those of an earlier image.
  header.chips.clear();
  header.headerLength = Be32(bytes, crt::kHeaderLength);
  header.version = Be16(bytes, crt::kVersion);
  header.hardwareType = Be16(bytes, crt::kHardwareType);
  header.exrom = bytes[crt::kExrom];
  header.game = bytes[crt::kGame];
  header.revision = bytes[crt::kRevision];
  header.name.clear();
  // A name that fills the whole field has no terminating zero, so the field size also ends the
  // loop.
  for (size_t i = 0; i < crt::kNameSize && bytes[crt::kName + i] != 0; ++i) {
    header.name.push_back(static_cast<char>(bytes[crt::kName + i]));
  }

  // The class: a few hardware types name their kind, the others go by the
  // EXROM/GAME lines.
  header.crtClass = -1;
  // The loop runs on after a match, so if two flagged rows shared a hardware type, the later one
  // would win.
  for (const CrtKindInfo& row : kCrtKinds) {
    if (row.classFromHwType && CrtHardwareType(row.c64Board) == header.hardwareType) header.crtClass = row.kind;
  }
  if (header.crtClass < 0) {
    header.crtClass = kCrtOff;
    // The four modes give four different line pairs, so exactly one matches: EXROM/GAME 1/1 is
    // off, 0/1 is 8K, 0/0 is 16K and 1/0 is UltiMax. Any nonzero byte in the header counts as 1.
    for (int32_t mode = kCrtOff; mode <= kCrtUltimax; ++mode) {
      if (ExromOf(mode) == (header.exrom != 0) && GameOf(mode) == (header.game != 0)) {
        header.crtClass = mode;
      }
    }
  }
}

}  // namespace

int CrtGetHeader(CrtHeader& header, Bytes bytes) {
  if (bytes.size() < crt::kHeaderSize) return -2;
  if (!IsCrtHeader(bytes)) return -1;
  ReadHeaderFields(header, bytes);
  return 0;
}

// `remaining` must start at the packet tag. Returns -2 when too few bytes are left, -1 without the
// tag and -3 when the data run past the end. The packet length is passed on unchecked; the data
// size alone decides which bytes belong to the chip.
int CrtGetChipPacket(CrtChip& out, Bytes remaining) {
  if (remaining.size() < crt::kChipMinRemaining) return -2;
  if (!IsCrtChip(remaining)) return -1;
  CrtChip chip;
  chip.packetLength = Be32(remaining, crt::kChipPacketLength);
  chip.chipType = Be16(remaining, crt::kChipType);
  chip.bank = Be16(remaining, crt::kChipBank);
  chip.loadAddr = Be16(remaining, crt::kChipLoadAddr);
  chip.dataSize = Be16(remaining, crt::kChipDataSize);
  // Data that the image does not hold make the packet unusable: a cut ROM
  // would only give a cartridge that does not start.
  if (!InBounds(remaining.size(), crt::kChipHeaderSize, chip.dataSize)) return -3;
  chip.data = remaining.subspan(crt::kChipHeaderSize, chip.dataSize);
  out = chip;
  return 0;
}

namespace {

// CrtReadBuf's walk, once the signature was accepted.
int ReadPackets(std::unique_ptr<CrtHeader>& out, Bytes image) {
  std::unique_ptr<CrtHeader> header(new (std::nothrow) CrtHeader());
  if (!header) return -9;
  ReadHeaderFields(*header, image);
  header->source = image;

  // Starts at the length stored in the header, not at the fixed header size. A length at or beyond
  // the end of the image gives a header without chips, still with result 0. For example, a header
  // length of 0x40 and a first packet length of 0x2010 put the second packet at 0x2050.
  size_t pos = header->headerLength;
  while (pos < image.size()) {
    CrtChip chip;
    // A packet that cannot be read ends the list without an error, and the chips found before it
    // are kept.
    if (CrtGetChipPacket(chip, image.subspan(pos)) != 0) break;
    // A length of 0 would not move the walk on: the packet is malformed.
    if (chip.packetLength == 0) break;
    try {
      header->chips.push_back(chip);
    } catch (const std::bad_alloc&) {
      return -9;
    }
    pos += chip.packetLength;  // size_t holds any 32-bit length added to a position
  }
  out = std::move(header);
  return 0;
}

}  // namespace

int CrtReadBuf(std::unique_ptr<CrtHeader>& out, Bytes image) {
  // ReadHeaderFields indexes the header without checks of its own, so this minimum has to cover
  // the full header.
  if (image.size() < crt::kMinFileSize) return -2;
  if (!IsCrtHeader(image)) return -1;
  return ReadPackets(out, image);
}

int CrtReadBufAnySystem(std::unique_ptr<CrtHeader>& out, Bytes image) {
  if (image.size() < crt::kMinFileSize) return -2;
  const int32_t system = CrtSignatureSystem(image);
  if (system == 0) return -1;
  int rc = ReadPackets(out, image);
  // The system is set after the walk because `out` holds the new header only on success.
  if (rc == 0) out->system = system;
  return rc;
}

// Joins the chip data in list order, ignoring bank and load address: two chips of 8192 bytes give
// 16384 bytes. Returns 1 when there are no data at all.
int CrtGetContent(const CrtHeader& header, std::vector<uint8_t>& out) {
  size_t total = 0;
  for (const CrtChip& chip : header.chips) total += std::min<size_t>(chip.dataSize, chip.data.size());
  if (total == 0) return 1;
  std::vector<uint8_t> content;
  try {
    // Reserving the full total keeps the inserts below from allocating, so this is the one place
    // where memory for the content can run out.
    content.reserve(total);
  } catch (const std::bad_alloc&) {
    return -9;
  }
  for (const CrtChip& chip : header.chips) {
    Bytes data = chip.data.first(std::min<size_t>(chip.dataSize, chip.data.size()));
    content.insert(content.end(), data.begin(), data.end());
  }
  out = std::move(content);
  return 0;
}

// Numbers are printed in hexadecimal without a prefix: version 0x0100 appears as 100.
int CrtPrintHeader(const CrtHeader& header) {
  Out(0, "---------------------\n");
  Out(0, "CRT Name:        %s\n", header.name.c_str());
  Out(0, "CRT header size: %X\n", header.headerLength);
  Out(0, "CRT type:        %X\n", header.hardwareType);
  Out(0, "CRT version:     %X\n", header.version);
  Out(0, "CRT revision:    %X\n", header.revision);
  Out(0, "CRT EXROM:       %X\n", header.exrom);
  Out(0, "CRT GAME:        %X\n", header.game);
  return 0;
}

int CrtCreateHeader(std::unique_ptr<CrtHeader>& out, int32_t kind, std::string_view name,
                    int32_t system) {
  std::unique_ptr<CrtHeader> header(new (std::nothrow) CrtHeader());
  if (!header) return -9;
  const CrtKindInfo info = FindKind(kind);
  const CrtBoardInfo& board = CrtBoardRow(BoardFor(info, system));
  header->hardwareType = board.hardwareType;
  header->revision = board.revision;
  // Only the C64 derives the lines from the kind; the 264 gets 0/0 and the C128 1/1. A system that
  // is neither is treated as a C64 here, as in BoardFor and SignatureFor.
  if (system == kSystem264) {
    header->version = 0x0200;
    header->exrom = 0;
    header->game = 0;
  } else if (system == kSystemC128) {
    header->version = info.c128Version;
    header->exrom = 1;
    header->game = 1;
  } else {
    header->version = 0x0100;
    header->exrom = ExromOf(info.c64Mode);
    header->game = GameOf(info.c64Mode);
  }
  header->headerLength = crt::kHeaderSize;
  header->system = system;
  header->name = std::string(name.substr(0, crt::kNameSize));
  Out(4, "## CRT header: version=%02X; hwtype=%02X; rev=%02X; exrom/game=%1X/%1X; chw=%d\n",
      header->version, header->hardwareType, header->revision, header->exrom, header->game,
      header->system);
  out = std::move(header);
  return 0;
}

int CrtAddChip(CrtHeader& header, Bytes data, uint16_t chipType, uint16_t bank, uint16_t loadAddr) {
  // Checked before the cast below, since the packet stores the size in 16 bits and 65536 would
  // turn into 0.
  if (data.size() > crt::kMaxChipData) return -3;
  CrtChip chip;
  chip.dataSize = static_cast<uint16_t>(data.size());
  // The packet length counts its own header too: with the format's 16-byte packet header, 8192
  // data bytes give 0x2010.
  chip.packetLength = chip.dataSize + static_cast<uint32_t>(crt::kChipHeaderSize);
  chip.chipType = chipType;
  chip.bank = bank;
  chip.loadAddr = loadAddr;
  chip.data = data;
  try {
    header.chips.push_back(chip);
  } catch (const std::bad_alloc&) {
    return -9;
  }
  return 0;
}

// Returns -9 for a missing stream or a failed header write and -8 for a chip that fails; what was
// written before stays in the stream. Flushing and closing are left to the caller, so an error in
// buffered output may show only there.
int CrtWriteStream(const CrtHeader& header, std::FILE* stream) {
  if (!stream) return -9;
  // Zero-filled, so the bytes not set below and the rest of a short name are written as 0.
  std::array<uint8_t, crt::kHeaderSize> head{};
  std::memcpy(head.data() + crt::kSignature, SignatureFor(header.system), crt::kSignatureSize);
  PutBe32(head, crt::kHeaderLength, header.headerLength);
  PutBe16(head, crt::kVersion, header.version);
  PutBe16(head, crt::kHardwareType, header.hardwareType);
  head[crt::kExrom] = header.exrom;
  head[crt::kGame] = header.game;
  head[crt::kRevision] = header.revision;
  size_t nameSize = std::min(header.name.size(), crt::kNameSize);
  std::memcpy(head.data() + crt::kName, header.name.data(), nameSize);
  if (std::fwrite(head.data(), 1, head.size(), stream) != head.size()) return -9;

  for (const CrtChip& chip : header.chips) {
    // Tested before the packet header goes out, as fwrite below would otherwise read past the end
    // of the view.
    if (chip.data.size() < chip.dataSize) return -8;
    std::array<uint8_t, crt::kChipHeaderSize> packet{};
    std::memcpy(packet.data() + crt::kChipTag, kChipTagText, 4);
    PutBe32(packet, crt::kChipPacketLength, chip.packetLength);
    PutBe16(packet, crt::kChipType, chip.chipType);
    PutBe16(packet, crt::kChipBank, chip.bank);
    PutBe16(packet, crt::kChipLoadAddr, chip.loadAddr);
    PutBe16(packet, crt::kChipDataSize, chip.dataSize);
    if (std::fwrite(packet.data(), 1, packet.size(), stream) != packet.size()) return -8;
    // An empty chip may have a null data pointer, so fwrite is not called for it and only its
    // packet header is written.
    if (chip.dataSize != 0 && std::fwrite(chip.data.data(), 1, chip.dataSize, stream) != chip.dataSize) {
      return -8;
    }
  }
  return 0;
}

}  // namespace zq
