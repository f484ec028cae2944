// D64 disk images: the 683 sectors of a 35-track 1541 disk, the BAM at
// 18/0, the directory chain from 18/1 and the sector chains of files.
// Every read is bounded: a chain that loops, a link outside the disk, a
// sector past the end of a short (truncated) image and a bad last-byte
// offset are result codes with the sector where the read failed, never a
// read outside the image or an endless walk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_order.h"

namespace zq::machine {

namespace d64 {
inline constexpr size_t kSectorSize = 256;
inline constexpr int kTracks = 35;
inline constexpr int kSectors = 683;
inline constexpr size_t kImageSize = kSectors * kSectorSize;       // 174,848
inline constexpr size_t kImageSizeWithErrors = kImageSize + kSectors;  // one error byte per sector
static_assert(kImageSize == 174848);

// Every sector: the link to the next one (track 0 = the last sector, whose
// second byte is then the offset of its last used byte), then the data.
inline constexpr size_t kLinkTrack = 0;
inline constexpr size_t kLinkSector = 1;
inline constexpr size_t kData = 2;
inline constexpr size_t kDataSize = kSectorSize - kData;  // 254 bytes a block

// The BAM sector.
inline constexpr int kBamTrack = 18;
inline constexpr int kBamSector = 0;
inline constexpr size_t kBamEntries = 0x04;  // 4 bytes a track from track 1: free count, bitmap
inline constexpr size_t kBamEntrySize = 4;
inline constexpr size_t kDiskName = 0x90;
inline constexpr size_t kNameSize = 16;
inline constexpr size_t kDiskId = 0xA2;      // 2 bytes
inline constexpr size_t kDosType = 0xA5;     // 2 bytes
inline constexpr size_t kHeaderTail = 0xA2;  // ID, a pad byte and the DOS type
inline constexpr size_t kHeaderTailSize = 5;
static_assert(kBamEntries + kTracks * kBamEntrySize <= kDiskName);
static_assert(kDiskName + kNameSize < kDiskId);
static_assert(kHeaderTail + kHeaderTailSize == kDosType + 2);

// The directory: a chain from 18/1 of sectors of 8 entries.
inline constexpr int kDirTrack = 18;
inline constexpr int kDirSector = 1;
inline constexpr size_t kEntrySize = 32;
inline constexpr size_t kEntriesPerSector = 8;
inline constexpr size_t kEntryType = 2;
inline constexpr size_t kEntryTrack = 3;
inline constexpr size_t kEntrySector = 4;
inline constexpr size_t kEntryName = 5;     // 16 bytes
inline constexpr size_t kEntryBlocks = 30;  // little-endian
static_assert(kEntryName + kNameSize <= kEntryBlocks);
static_assert(kEntryBlocks + 2 == kEntrySize);
static_assert(kEntrySize * kEntriesPerSector == kSectorSize);

// The file type byte.
inline constexpr uint8_t kTypeClosed = 0x80;
inline constexpr uint8_t kTypeLocked = 0x40;
inline constexpr uint8_t kTypeKind = 0x07;  // 0 DEL, 1 SEQ, 2 PRG, 3 USR, 4 REL

// Names are padded with this byte.
inline constexpr uint8_t kPad = 0xA0;
}  // namespace d64

// Result codes.
inline constexpr int kD64BadSize = -30;    // larger than a D64 image, and not the size with error bytes
inline constexpr int kD64Outside = -31;    // a track or sector outside the disk
inline constexpr int kD64Missing = -32;    // a sector past the end of a short image
inline constexpr int kD64Loop = -33;       // a chain that comes back to a sector it read
inline constexpr int kD64BadOffset = -34;  // a last sector whose last-byte offset is below 2

// A disk image. A short one (a truncated file) is kept as it is: the
// sectors its bytes do not hold whole read as kD64Missing.
struct D64Disk {
  std::vector<uint8_t> bytes;
  bool errorBytes = false;  // the image carries the 683 error bytes (not interpreted)
};

// Where a read stopped: the code and the track/sector it could not read
// (for kD64Outside the link that pointed there).
struct D64Fault {
  int code = 0;
  int track = 0;
  int sector = 0;
};

struct D64Header {
  std::array<uint8_t, d64::kNameSize> name{};            // as on disk, $A0-padded
  std::array<uint8_t, d64::kHeaderTailSize> tail{};      // $A2-$A6: ID, pad, DOS type
  int blocksFree = 0;  // free sectors of every track but 18
};

struct D64Entry {
  uint8_t type = 0;                // the type byte, with the closed and locked bits
  int track = 0, sector = 0;       // first sector of the file
  std::vector<uint8_t> name;       // up to the first $A0, at most 16 bytes
  uint16_t blocks = 0;             // size in blocks, as the entry says
};

// The sectors of `track` (1-35), 0 for a track outside the disk.
int D64SectorsOnTrack(int track);

// The byte offset of track/sector in an image. 0, or kD64Outside.
[[nodiscard]] int D64SectorOffset(int track, int sector, size_t& offset);

// Takes a copy of `image`: 174,848 bytes, 175,531 with error bytes, or
// shorter (a truncated image; its missing sectors fail to read). 0, or
// kD64BadSize (`out` unchanged).
[[nodiscard]] int D64ReadBuf(D64Disk& out, Bytes image);
// The same from a file: also -99 (cannot open) and ReadWholeFile's -9.
[[nodiscard]] int D64ReadFile(D64Disk& out, const std::string& path);

// The 256 bytes of track/sector, a view into `disk`. 0, kD64Outside or
// kD64Missing.
[[nodiscard]] int D64ReadSector(const D64Disk& disk, int track, int sector, Bytes& out);

// The disk name, ID, DOS type and blocks free from the BAM. 0, or the
// code of the failed read of 18/0 (also in `fault`).
[[nodiscard]] int D64ReadHeader(const D64Disk& disk, D64Header& out, D64Fault& fault);

// The used entries (type byte not 0) of the directory chain from 18/1, in
// order. 0, or the code of the read that failed (also in `fault`), with
// the entries of the sectors read before it in `out`.
[[nodiscard]] int D64ReadDirectory(const D64Disk& disk, std::vector<D64Entry>& out, D64Fault& fault);

// The data of the sector chain from track/sector: 254 bytes of every
// sector, of the last one bytes 2 up to its last-byte offset. 0, or the
// code of the read that failed (also in `fault`), with the data of the
// sectors read before it in `out`.
[[nodiscard]] int D64ReadChain(const D64Disk& disk, int track, int sector, std::vector<uint8_t>& out,
                               D64Fault& fault);

}  // namespace zq::machine
