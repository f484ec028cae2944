/*
 * Parses, builds and writes ZQF images. Reading goes from ZqfReadStream through ZqfLoadStream,
 * which fetches the whole file, to ZqfReadBuf, which parses the header and then walks the counted
 * packets within the bytes that remain. Its record is handed out only after the last packet has
 * been read. Writing goes from ZqfWriteFile to ZqfWriteStream, which checks the record against the
 * limits of the format before the first byte goes out.
 */
#include "formats/zqf.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/file_io.h"
#include "core/verbosity.h"

namespace zq {
namespace {

constexpr char kMagicText[] = "ZQF FILE        ";
// sizeof includes the closing 0, hence the - 1: 8 characters of "ZQF FILE" and 8 spaces make 16.
static_assert(sizeof kMagicText - 1 == zqf::kMagicSize);
constexpr char kChipTagText[] = "CHIP";

// The length is tested first, so memcmp never reads past a short buffer. `n` leaves out the
// closing 0 of `text`, which the file does not contain.
bool StartsWith(Bytes bytes, const char* text, size_t n) {
  return bytes.size() >= n && std::memcmp(bytes.data(), text, n) == 0;
}

// The 0-terminated text at `pos` of `bytes`; `pos` moves past its 0.
// False when the 0 is not inside `bytes`.
bool TakeText(Bytes bytes, size_t& pos, std::string& out) {
  // On either failure `pos` and `out` stay as they were.
  if (pos >= bytes.size()) return false;
  const uint8_t* begin = bytes.data() + pos;
  const uint8_t* end = bytes.data() + bytes.size();
  const uint8_t* zero = std::find(begin, end, uint8_t{0});
  if (zero == end) return false;
  out.assign(begin, zero);
  // With "GAME" at 32 the 0 lies at 36, and `pos` moves on to 37, the start of the next text.
  pos += static_cast<size_t>(zero - begin) + 1;
  return true;
}

// Negative counts are caught before the cast, which would turn -1 into a huge number and so into 3
// lines. A count of 5 gives 3.
size_t CountedHelpLines(int32_t helpCount) {
  return helpCount <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(helpCount), zqf::kHelpLines);
}

}  // namespace

// Two kinds of memory failure end in -9: the nothrow new returns null, while the string copies
// throw. `out` is replaced only on success, which also frees a record it held before.
int ZqfCreateHeader(std::unique_ptr<ZqfRecord>& out, std::string_view name,
                    const std::array<std::string, 3>& help) {
  Out(5, "--- ZqfCreateHeader() ---\n");
  std::unique_ptr<ZqfRecord> record(new (std::nothrow) ZqfRecord());
  if (!record) return -9;
  try {
    record->moduleName = std::string(name);
    record->help = help;
  } catch (const std::bad_alloc&) {
    return -9;
  }
  record->fileVersion = 1;
  record->subVersion = 1;
  record->hardwareType = 64;
  out = std::move(record);
  return 0;
}

// More lenient than ZqfGetHeader: strings missing from `text` simply stay empty, and a missing
// last 0 is no error.
int ZqfNew(std::unique_ptr<ZqfRecord>& out, Bytes text, int helpCount) {
  Out(5, "--- ZqfNew() ---\n");
  std::string name;
  std::array<std::string, 3> help;
  // Each string runs to its 0 or to the end of `text`.
  size_t pos = 0;
  auto next = [&](std::string& s) {
    // After an unterminated last string `pos` is text.size() + 1, so the test has to be >= and not
    // ==.
    if (pos >= text.size()) return;
    const uint8_t* begin = text.data() + pos;
    const uint8_t* end = text.data() + text.size();
    const uint8_t* zero = std::find(begin, end, uint8_t{0});
    s.assign(begin, zero);
    pos += static_cast<size_t>(zero - begin) + 1;
  };
  next(name);
  for (size_t i = 0; i < CountedHelpLines(helpCount); ++i) next(help[i]);
  return ZqfCreateHeader(out, name, help);
}

// Replaces the whole of `out`, so a caller has to set number, type and load fields afterwards, as
// ZqfGetChipPacket does.
int ZqfCreateChip(ZqfChip& out, Bytes data) {
  Out(5, "------ ZqfCreateChip() ------\n");
  ZqfChip chip;
  try {
    chip.data.assign(data.begin(), data.end());
  } catch (const std::bad_alloc&) {
    return -9;
  }
  chip.dataSize = static_cast<uint32_t>(data.size());
  out = std::move(chip);
  return 0;
}

int ZqfCreateChipPacket(ZqfChip& out, Bytes data) {
  if (data.size() < 16) return -2;
  return ZqfCreateChip(out, data);
}

// The number is the list size before the append, so the first package gets 0. The count goes up
// only after push_back has succeeded, which keeps it in step with the list as ZqfWriteStream
// demands.
int ZqfAddChipPacket(ZqfRecord* record, ZqfChip package) {
  if (!record) return -99;
  package.number = static_cast<uint16_t>(record->packages.size());
  try {
    record->packages.push_back(std::move(package));
  } catch (const std::bad_alloc&) {
    return -9;
  }
  ++record->packageCount;
  return 0;
}

// The pointer handed out goes stale when the record's package list grows, since the vector may
// move its elements.
int ZqfGetContent(const ZqfRecord& record, const ZqfChip*& out, int index) {
  if (record.packages.empty()) return -2;
  // With 3 packages, index 7 gives the last one (2) and -1 gives 0. The test for an empty list
  // must come first, or size() - 1 would wrap.
  size_t i = index < 0 ? 0 : std::min(static_cast<size_t>(index), record.packages.size() - 1);
  out = &record.packages[i];
  return 0;
}

bool IsZqfHeader(Bytes bytes) { return StartsWith(bytes, kMagicText, zqf::kMagicSize); }

bool IsZqfChip(Bytes bytes) { return StartsWith(bytes, kChipTagText, 4); }

// Every check is made and every text taken into locals before the first field is assigned, so a
// rejected image leaves `record` unchanged.
int ZqfGetHeader(ZqfRecord& record, Bytes bytes) {
  Out(5, "------ ZqfGetHeader() ------\n");
  if (bytes.size() < zqf::kFixedSize) return -2;
  if (!IsZqfHeader(bytes)) return -1;
  uint16_t headerLength = Le16(bytes, zqf::kHeaderLength);
  if (headerLength > bytes.size()) return -3;

  std::string name;
  std::array<std::string, 3> help;
  size_t pos = zqf::kTexts;
  if (!TakeText(bytes, pos, name)) return -4;
  uint8_t helpCount = bytes[zqf::kHelpCount];
  // Only counted lines are taken. Texts that follow them, such as the empty ones ZqfWriteStream
  // adds, are passed over because the packets are located by the header length.
  for (size_t i = 0; i < CountedHelpLines(helpCount); ++i) {
    if (!TakeText(bytes, pos, help[i])) return -4;
  }

  // packageCount below is the number the file states; the list stays empty until ZqfReadBuf has
  // read the packets.
  record.packages.clear();
  record.headerLength = headerLength;
  record.fileVersion = bytes[zqf::kFileVersion];
  record.subVersion = bytes[zqf::kSubVersion];
  record.packageCount = bytes[zqf::kPackageCount];
  record.startMode = bytes[zqf::kStartMode];
  record.startAddr = Le16(bytes, zqf::kStartAddr);
  record.helpCount = helpCount;
  record.config = bytes[zqf::kConfig];
  record.hardwareType = bytes[zqf::kHardwareType];
  record.moduleName = std::move(name);
  record.help = std::move(help);
  return 0;
}

int ZqfGetChipPacket(ZqfChip& out, Bytes bytes) {
  Out(5, "------ ZqfGetChipPacket() ------\n");
  if (bytes.size() < zqf::kChipHeaderSize) return -2;
  if (!IsZqfChip(bytes)) return -1;
  // The bytes 00 20 00 give 0x2000, that is 8192.
  uint32_t dataSize = Le24(bytes, zqf::kChipDataSize);  // the highest byte is not used
  Out(5, "FileSize:          %X\n", dataSize);
  ZqfChip chip;
  // Decides whether the data are copied. The fields are filled either way, so that ZqfReadBuf can
  // trace a packet that is cut short.
  const bool fits = InBounds(bytes.size(), zqf::kChipHeaderSize, dataSize);
  if (fits) {
    int rc = ZqfCreateChip(chip, bytes.subspan(zqf::kChipHeaderSize, dataSize));
    if (rc != 0) return rc;
  }
  // These follow ZqfCreateChip because it overwrites the whole package.
  chip.dataSize = dataSize;
  chip.number = bytes[zqf::kChipNumber];
  chip.type = bytes[zqf::kChipType];
  chip.loadAddr = Le16(bytes, zqf::kChipLoadAddr);
  chip.loadMode = bytes[zqf::kChipLoadMode];
  // The distance to the next packet: 0x2000 bytes of data and a header length byte of 16 give
  // 0x2010.
  chip.packetLength = dataSize + bytes[zqf::kChipHeaderLength];
  out = std::move(chip);
  return fits ? 0 : -12;
}

int ZqfReadBuf(std::unique_ptr<ZqfRecord>& out, Bytes bytes) {
  Out(5, "------ ZqfReadBuf() ------\n");
  if (bytes.size() < zqf::kFixedSize) return -2;
  Out(5, "------ IsZqfHeader() ------\n");
  if (!IsZqfHeader(bytes)) return -1;

  std::unique_ptr<ZqfRecord> record;
  // Only an empty shell, whose fields ZqfGetHeader then overwrites.
  if (ZqfNew(record, {}, 0) != 0) return -5;
  // Translates the header codes into this function's own, in which -3 and -4 do not occur. Size
  // and magic were tested above, so -1 and -2 cannot come back here.
  switch (ZqfGetHeader(*record, bytes)) {
    case 0: break;
    case -3: return -7;
    case -4: return -8;
    default: return -6;
  }
  Out(4, "ZQF: hdr-len=%X, CHIP-count=%X, start-typ=%X, start-addr=%X, ZQ-reg=%X\n",
      record->headerLength, record->packageCount, record->startMode, record->startAddr,
      record->config);

  // ZqfGetHeader made sure that the header length lies inside the image.
  size_t pos = static_cast<size_t>(record->headerLength);
  size_t remaining = bytes.size() - pos;
  // The count comes from a single byte, so there are at most 255 rounds. A count of 0 gives a
  // valid record without packages.
  for (int32_t i = 0; i < record->packageCount; ++i) {
    ZqfChip chip;
    int rc = ZqfGetChipPacket(chip, bytes.subspan(pos, remaining));
    if (rc != 0 && rc != -12) return -11;
    // A packet whose data reach beyond the image is still traced.
    Out(4, "CHIP: size=%X, loadadr=%X, loadtyp=%d\n", chip.dataSize, chip.loadAddr, chip.loadMode);
    // The second test matters even when the data fit, because the header length byte comes from
    // the file. With 0x2010 bytes left, 0x2000 of data and a length byte of 0x20, the packet
    // claims 0x2020; `remaining` would wrap and `pos` would pass the end.
    if (rc == -12 || chip.packetLength > remaining) return -12;
    pos += chip.packetLength;
    remaining -= chip.packetLength;
    try {
      record->packages.push_back(std::move(chip));
    } catch (const std::bad_alloc&) {
      return -11;
    }
  }
  out = std::move(record);
  return 0;
}

// An empty file succeeds with an empty vector; ZqfReadBuf then turns it down with -2.
int ZqfLoadStream(std::FILE* stream, std::vector<uint8_t>& out) {
  Out(5, "reading ZQF stream ...\n");
  if (!stream || std::fseek(stream, 0, SEEK_END) != 0) return -9;
  long size = std::ftell(stream);
  if (size < 0 || std::fseek(stream, 0, SEEK_SET) != 0) return -9;
  Out(5, "file size: %lx\n", size);
  std::vector<uint8_t> data;
  try {
    data.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    Err(0, "** error allocating memory\n");
    return -11;
  }
  Out(5, "fread()\n");
  if (std::fread(data.data(), 1, data.size(), stream) != data.size()) {
    Err(0, "** error reading file\n");
    return -9;
  }
  Out(5, "fseek(0)\n");
  if (std::fseek(stream, 0, SEEK_SET) != 0) return -9;
  Out(5, "set pointer ...\n");
  out = std::move(data);
  return 0;
}

// The file image is dropped on return, which is possible because the record holds copies of its
// texts and data.
int ZqfReadStream(std::unique_ptr<ZqfRecord>& out, std::FILE* stream) {
  std::vector<uint8_t> data;
  int rc = ZqfLoadStream(stream, data);
  if (rc != 0) return rc;
  return ZqfReadBuf(out, data);
}

void ZqfMakeChipHeader(const ZqfChip& package, std::array<uint8_t, zqf::kChipHeaderSize>& header) {
  header.fill(0);
  std::memcpy(header.data() + zqf::kChipTag, kChipTagText, 4);
  header[zqf::kChipHeaderLength] = static_cast<uint8_t>(zqf::kChipHeaderSize);
  // Number and type are cut to one byte; packages numbered by ZqfAddChipPacket stay within it up
  // to the 255 that ZqfWriteStream accepts.
  header[zqf::kChipNumber] = static_cast<uint8_t>(package.number);
  header[zqf::kChipType] = static_cast<uint8_t>(package.type);
  header[zqf::kChipFill1] = 0xFF;
  // Fills all four bytes of the field. Sizes up to kMaxDataSize leave the highest one 0, which
  // agrees with the 24 bits the reader takes.
  PutLe32(header, zqf::kChipDataSize, package.dataSize);
  PutLe16(header, zqf::kChipLoadAddr, package.loadAddr);
  header[zqf::kChipLoadMode] = static_cast<uint8_t>(package.loadMode);
  header[zqf::kChipFill2] = 0xFF;
  Err(4, "---- package:   %d\n", package.number);
  Err(4, "---- pactype:   %d\n", package.type);
  Err(4, "---- sizefile:  %d\n", static_cast<int>(package.dataSize));
  Err(4, "---- loadadr:  $%04X\n", package.loadAddr);
  Err(4, "---- loadtype:  %d\n", package.loadMode);
}

int ZqfWriteStream(const ZqfRecord& record, std::FILE* stream) {
  Out(4, "--- ZqfWriteStream() ---\n");
  if (!stream) return -9;
  // A record the format cannot carry is refused whole rather than written
  // with wrapped counts or sizes that would not read back.
  if (record.packageCount < 0 || static_cast<size_t>(record.packageCount) != record.packages.size() ||
      record.packages.size() > zqf::kMaxPackages) {
    return -3;
  }
  for (const ZqfChip& p : record.packages) {
    // More data than dataSize is allowed, and only the first dataSize bytes are written; fewer
    // would make fwrite read past the vector.
    if (p.dataSize > zqf::kMaxDataSize || p.data.size() < p.dataSize) return -3;
  }
  // All three help lines count, an empty one with its 0 alone: the name "GAME" without help gives
  // 32 + 5 + 3 = 40.
  size_t headerLength = zqf::kFixedSize + record.moduleName.size() + 1;
  for (const std::string& h : record.help) headerLength += h.size() + 1;
  if (headerLength > zqf::kMaxHeaderLength) return -3;

  std::vector<uint8_t> header;
  try {
    // The zero fill supplies the reserved bytes and the 0 after each text, which `put` merely
    // steps over.
    header.assign(headerLength, 0);
  } catch (const std::bad_alloc&) {
    return -99;
  }
  std::memcpy(header.data() + zqf::kMagic, kMagicText, zqf::kMagicSize);
  PutLe16(header, zqf::kHeaderLength, static_cast<uint16_t>(headerLength));
  header[zqf::kFileVersion] = static_cast<uint8_t>(record.fileVersion);
  header[zqf::kSubVersion] = static_cast<uint8_t>(record.subVersion);
  header[zqf::kPackageCount] = static_cast<uint8_t>(record.packageCount);
  header[zqf::kStartMode] = static_cast<uint8_t>(record.startMode);
  PutLe16(header, zqf::kStartAddr, record.startAddr);
  header[zqf::kHelpCount] = static_cast<uint8_t>(record.helpCount);
  header[zqf::kConfig] = static_cast<uint8_t>(record.config);
  header[zqf::kHardwareType] = static_cast<uint8_t>(record.hardwareType);
  size_t pos = zqf::kTexts;
  auto put = [&](const std::string& text) {
    std::memcpy(header.data() + pos, text.data(), text.size());
    pos += text.size() + 1;  // the 0 is already there
  };
  put(record.moduleName);
  // Writes the lines whatever helpCount says, matching the length computed above, so `pos` ends
  // exactly at headerLength.
  for (const std::string& h : record.help) put(h);
  Out(4, "--- count of Chip:   %d Package(s)\n", record.packageCount);

  Out(3, "--- writing header:  %d Bytes\n", static_cast<int>(headerLength));
  // From here on a failure leaves a partial image on the stream; the stream's owner has to discard
  // it.
  if (std::fwrite(header.data(), 1, header.size(), stream) != header.size()) return -9;
  for (const ZqfChip& p : record.packages) {
    std::array<uint8_t, zqf::kChipHeaderSize> chipHeader;
    ZqfMakeChipHeader(p, chipHeader);
    Out(3, "--- writing Chip:    %d Bytes\n", static_cast<int>(zqf::kChipHeaderSize));
    if (std::fwrite(chipHeader.data(), 1, chipHeader.size(), stream) != chipHeader.size()) return -9;
    Out(3, "--- writing package: %d Bytes\n", static_cast<int>(p.dataSize));
    // An empty package ends with its packet header, and its data pointer, which may be null, is
    // not passed to fwrite.
    if (p.dataSize != 0 && std::fwrite(p.data.data(), 1, p.dataSize, stream) != p.dataSize) return -9;
  }
  Out(4, "--- exit ZqfWriteStream() ---\n");
  return 0;
}

int ZqfWriteFile(const ZqfRecord& record, const std::string& path) {
  Out(4, "--- ZqfWriteFile() ---\n");
  Out(4, "--- open file for output: %s ---\n", path.c_str());
  OutputFile file;
  if (file.Open(path) != 0) {
    Err(0, "** cannot create file: <%s>\n", path.c_str());
    return -98;
  }
  int rc = ZqfWriteStream(record, file.Stream());
  if (rc != 0) return rc;  // the OutputFile drops what was written
  // Reached only after a complete write. A failure here still counts as a failed write, since the
  // file is not in place before Commit succeeds.
  if (file.Commit() != 0) return -9;
  Out(4, "--- exit ZqfWriteFile() ---\n");
  return 0;
}

}  // namespace zq
