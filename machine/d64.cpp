/*
 * Reads a D64 disk image: sectors by track and number, the disk header, the directory and files
 * stored as sector chains. Each access goes through SectorIndex, which turns a track and sector
 * into a position in the image or rejects it. The directory and file readers share WalkChain and
 * differ only in the visitor they pass. Functions return 0 or an error code, and those that take a
 * D64Fault also record where the failure happened.
 */
#include "machine/d64.h"

#include <bitset>

#include "core/file_io.h"

namespace zq::machine {

namespace {

// The speed zones of the disk: tracks from `first` on have `sectors` each.
struct Zone {
  int first;
  int sectors;
};
// Must be in ascending order, because the lookups keep the last zone whose first track has been
// reached.
constexpr Zone kZones[] = {{1, 21}, {18, 19}, {25, 18}, {31, 17}};

// Adds up the tracks before this one: for track 18 that is 17 * 21 = 357, the index of its sector
// 0.
constexpr int SectorsBefore(int track) {
  int n = 0;
  for (int t = 1; t < track; ++t) {
    int sectors = 0;
    for (const Zone& z : kZones) {
      if (t >= z.first) sectors = z.sectors;
    }
    n += sectors;
  }
  return n;
}
static_assert(SectorsBefore(d64::kTracks + 1) == d64::kSectors, "the zones add up to 683 sectors");

// The sector number of track/sector on the whole disk (0-682), or -1.
int SectorIndex(int track, int sector) {
  const int count = D64SectorsOnTrack(track);
  // A track off the disk has a count of 0, so this test rejects it too.
  if (sector < 0 || sector >= count) return -1;
  return SectorsBefore(track) + sector;
}

int Fail(D64Fault& fault, int code, int track, int sector) {
  fault = D64Fault{code, track, sector};
  return code;
}

// Walks a sector chain from track/sector, calling `visit` with each
// sector's bytes and whether it is the last. Each sector is read at most
// once: a chain that comes back fails with kD64Loop.
template <typename Visit>
int WalkChain(const D64Disk& disk, int track, int sector, D64Fault& fault, Visit&& visit) {
  // One bit per sector of the disk bounds the walk: a chain visits no sector twice, so it ends
  // after at most 683 steps.
  std::bitset<d64::kSectors> seen;
  for (;;) {
    const int index = SectorIndex(track, sector);
    if (index < 0) return Fail(fault, kD64Outside, track, sector);
    if (seen[static_cast<size_t>(index)]) return Fail(fault, kD64Loop, track, sector);
    seen[static_cast<size_t>(index)] = true;
    Bytes data;
    if (int rc = D64ReadSector(disk, track, sector, data); rc != 0) return Fail(fault, rc, track, sector);
    const int next = data[d64::kLinkTrack];
    const bool last = next == 0;
    // The visitor runs before the link is followed, so on a later failure the output still holds
    // what the earlier sectors gave.
    if (int rc = visit(data, last); rc != 0) return Fail(fault, rc, track, sector);
    if (last) return 0;
    track = next;
    sector = data[d64::kLinkSector];
  }
}

}  // namespace

int D64SectorsOnTrack(int track) {
  if (track < 1 || track > d64::kTracks) return 0;
  int sectors = 0;
  for (const Zone& z : kZones) {
    if (track >= z.first) sectors = z.sectors;
  }
  return sectors;
}

int D64SectorOffset(int track, int sector, size_t& offset) {
  const int index = SectorIndex(track, sector);
  if (index < 0) return kD64Outside;
  offset = static_cast<size_t>(index) * d64::kSectorSize;
  return 0;
}

int D64ReadBuf(D64Disk& out, Bytes image) {
  const bool withErrors = image.size() == d64::kImageSizeWithErrors;
  // Shorter images are accepted; a sector beyond their end is reported as kD64Missing when it is
  // read.
  if (image.size() > d64::kImageSize && !withErrors) return kD64BadSize;
  out.bytes.assign(image.begin(), image.end());
  out.errorBytes = withErrors;
  return 0;
}

int D64ReadFile(D64Disk& out, const std::string& path) {
  std::vector<uint8_t> image;
  if (int rc = ReadFileAtMost(path, d64::kImageSizeWithErrors, image); rc != 0) return rc;
  return D64ReadBuf(out, image);
}

int D64ReadSector(const D64Disk& disk, int track, int sector, Bytes& out) {
  size_t offset = 0;
  if (int rc = D64SectorOffset(track, sector, offset); rc != 0) return rc;
  if (!InBounds(disk.bytes.size(), offset, d64::kSectorSize)) return kD64Missing;
  // This is a view into disk.bytes, not a copy, so it must not be used after the disk's bytes are
  // replaced or freed.
  out = Bytes(disk.bytes).subspan(offset, d64::kSectorSize);
  return 0;
}

int D64ReadHeader(const D64Disk& disk, D64Header& out, D64Fault& fault) {
  Bytes bam;
  if (int rc = D64ReadSector(disk, d64::kBamTrack, d64::kBamSector, bam); rc != 0) {
    return Fail(fault, rc, d64::kBamTrack, d64::kBamSector);
  }
  D64Header h;
  for (size_t i = 0; i < d64::kNameSize; ++i) h.name[i] = bam[d64::kDiskName + i];
  for (size_t i = 0; i < d64::kHeaderTailSize; ++i) h.tail[i] = bam[d64::kHeaderTail + i];
  for (int t = 1; t <= d64::kTracks; ++t) {
    // The directory track is left out of the free total.
    if (t != d64::kDirTrack) h.blocksFree += bam[d64::kBamEntries + static_cast<size_t>(t - 1) * d64::kBamEntrySize];
  }
  out = h;
  return 0;
}

int D64ReadDirectory(const D64Disk& disk, std::vector<D64Entry>& out, D64Fault& fault) {
  out.clear();
  return WalkChain(disk, d64::kDirTrack, d64::kDirSector, fault, [&out](Bytes sector, bool) {
    for (size_t e = 0; e < d64::kEntriesPerSector; ++e) {
      const Bytes raw = sector.subspan(e * d64::kEntrySize, d64::kEntrySize);
      // A type of 0 marks an unused slot; the entries after it are still read.
      if (raw[d64::kEntryType] == 0) continue;
      D64Entry entry;
      entry.type = raw[d64::kEntryType];
      entry.track = raw[d64::kEntryTrack];
      entry.sector = raw[d64::kEntrySector];
      // The length test comes first, so a name that fills the field without padding stops at its
      // end.
      for (size_t i = 0; i < d64::kNameSize && raw[d64::kEntryName + i] != d64::kPad; ++i) {
        entry.name.push_back(raw[d64::kEntryName + i]);
      }
      entry.blocks = Le16(raw, d64::kEntryBlocks);
      out.push_back(std::move(entry));
    }
    return 0;
  });
}

int D64ReadChain(const D64Disk& disk, int track, int sector, std::vector<uint8_t>& out, D64Fault& fault) {
  out.clear();
  return WalkChain(disk, track, sector, fault, [&out](Bytes data, bool last) {
    size_t end = d64::kSectorSize;
    if (last) {
      // In the last sector the link's second byte is the index of the last used byte, not a
      // sector. A value of 5 makes end 6, so byte 5 is still copied; a value below kData would
      // place the end before the data and is refused.
      const size_t lastByte = data[d64::kLinkSector];
      if (lastByte < d64::kData) return kD64BadOffset;
      end = lastByte + 1;
    }
    out.insert(out.end(), data.begin() + d64::kData, data.begin() + static_cast<std::ptrdiff_t>(end));
    return 0;
  });
}

}  // namespace zq::machine
