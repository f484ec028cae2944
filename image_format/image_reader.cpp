/*
 * Reads a ZQ image back into pages, entries and program bytes. ImageRead, ImageReadBuf and
 * ImageReadAny bring in the data, ImageOpenBuf finds the loader and undoes a reversed bank order,
 * and ImageReadHeader follows the chain of page headers and reads the records of each page. They
 * share the ImageReader: readPos is the cursor that ImageGetByte moves, and magicOffset is the
 * start of the current page header. ImageReadProgram and ImageRuns use the geometry that
 * ImageReadHeader sets, so they come after it.
 */
#include "image_format/image_reader.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "core/file_io.h"
#include "core/verbosity.h"
#include "formats/crt.h"
#include "image_format/bank_geometry.h"
#include "image_format/loader_header.h"
#include "image_format/loader_layout.h"
#include "image_format/menu_layout.h"

namespace zq {
namespace {

constexpr uint32_t kMinImageSize = 2048;
constexpr uint32_t kReverseBankSize = 8192;
// Two banks of kReverseBankSize: a single bank has no order to turn round.
constexpr uint32_t kMinReversedSize = 16384;
constexpr size_t kPrintNameLength = 18;
constexpr int kMaxPageEntries = 99;
// The shortest record that can be read: the fixed part and the name's NUL.
constexpr size_t kMinRecordSize = entry_record::kName + 1;

// A text field of a fixed size, up to its first NUL.
std::string FixedText(const uint8_t* bytes, size_t size) {
  // A field without a NUL gives all `size` bytes, so the text need not be terminated.
  size_t n = 0;
  while (n < size && bytes[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(bytes), n);
}

// Takes the bank geometry from the loader's cartridge property block, for the
// types whose geometry the block gives (their banks may have a hole or an
// unusable tail). A block of another type, or one that does not fit a bank
// of the type, leaves the programs read in one run.
void ReadBankGeometry(ImageReader& reader) {
  // The default geometry is not stepped, which makes ImageRuns read a program in one piece. The
  // early returns below all leave it that way.
  reader.geometry = BankGeometry{};
  const CartProp& cprop = *reader.cprop;
  const CartTypeInfo& row = CartTypeRules(static_cast<int32_t>(cprop.cartType));
  if (!row.propertyBlock || cprop.bankSizeP == 0) return;
  // A separate record receives the loader header, so that the reader's own cprop stays as
  // CartPropInit made it.
  CartProp header;
  if (CartPropGetHeader(header, Bytes(reader.data)) != 0 || header.cartProp == 0) return;
  Bytes block;
  ByteReader in(Bytes(reader.data), header.cartProp);
  if (!in.Take(loader::prop::kSize, block)) return;
  // Works on a copy, because CartPropTakeBlock changes the window fields even when it refuses the
  // block.
  CartProp banks = cprop;
  uint8_t blockType = 0;
  if (CartPropTakeBlock(banks, row, block, blockType) != 0) return;
  reader.geometry = BankGeometryOf(banks);
}

}  // namespace

std::unique_ptr<ImageReader> ImageReaderNew(const std::string& fileName,
                                            const std::optional<std::string>& dumpDir, int32_t mode) {
  std::unique_ptr<ImageReader> reader;
  try {
    reader = std::make_unique<ImageReader>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  reader->fileName = fileName;
  reader->dumpDir = dumpDir;
  reader->mode = mode;
  // Starting values that hold until ImageOpenBuf or ImageReadHeader sets the real ones.
  reader->bankSize = 16384;
  reader->bankOrder = 0;
  reader->nextIndex = 0;
  return reader;
}

int ImageReadFile(const std::string& fileName, std::vector<uint8_t>& out) {
  std::vector<uint8_t> bytes;
  int rc;
  try {
    rc = ImageFileRead(fileName, bytes);
  } catch (const std::bad_alloc&) {
    return -92;
  }
  // These two codes are passed on because ReadOpened prints an extra message for each; other read
  // errors become -90.
  if (rc == -99 || rc == kFileTooLarge) return rc;
  if (rc != 0) return -90;
  if (bytes.size() > UINT32_MAX) return -92;
  Out(4, "image file name: %s\n", fileName.c_str());
  Out(4, "image file size: $%lx\n", static_cast<unsigned long>(bytes.size()));
  out = std::move(bytes);
  // `out` is filled even when the file is too short and the result is -95.
  return out.size() >= kMinImageSize ? 0 : -95;
}

// At the end of the data it returns -1 and leaves readPos where it is, so further calls give -1
// again.
int ImageGetByte(ImageReader& reader) {
  if (reader.readPos >= reader.data.size()) return -1;
  return reader.data[reader.readPos++];
}

// On -2 the bytes before the end of the data are already in `dest` and the rest of it is
// untouched. ReadRecord relies on this for a record that is cut off.
int ImageGetBytes(ImageReader& reader, uint8_t* dest, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    int b = ImageGetByte(reader);
    if (b < 0) return -2;
    dest[i] = static_cast<uint8_t>(b);
  }
  return 0;
}

int ImageFindLoader(ImageReader& reader) {
  // Keeps the subspan below within the data.
  if (reader.loaderBase > reader.data.size()) return 1;
  CartProp scratch;
  if (CartPropGetHeader(scratch, Bytes(reader.data).subspan(reader.loaderBase)) != 0) return 1;
  // Used as it stands as an offset into reader.data; for a reversed image that is after the
  // loader's bank has moved to the front.
  reader.magicOffset = scratch.offsMagic;
  return 0;
}

int ImageOpen(ImageReader& reader) {
  reader.data.clear();
  reader.size = 0;
  reader.loaderBase = 0;
  std::vector<uint8_t> bytes;
  int rc = ImageReadFile(reader.fileName, bytes);
  // A file that is too short goes on to ImageOpenBuf, which stores the bytes and returns -95
  // itself.
  if (rc != 0 && rc != -95) return rc;
  return ImageOpenBuf(reader, std::move(bytes));
}

int ImageOpenBuf(ImageReader& reader, std::vector<uint8_t> bytes) {
  reader.data = std::move(bytes);
  reader.size = static_cast<uint32_t>(std::min<size_t>(reader.data.size(), UINT32_MAX));
  reader.loaderBase = 0;
  if (reader.data.size() > UINT32_MAX) {  // more than the offsets of an image can address
    reader.data.clear();
    reader.size = 0;
    return -92;
  }
  if (reader.size < kMinImageSize) return -95;
  // The normal bank order is tried first; the reversed order is considered just when no loader is
  // found at the start.
  if (ImageFindLoader(reader) == 0) return 0;

  if (reader.size < kMinReversedSize || reader.size % kReverseBankSize != 0) return -88;
  // In a reversed image the first bank, with the loader, is the last one in the file.
  reader.loaderBase = reader.size - kReverseBankSize;
  if (ImageFindLoader(reader) != 0) return -87;

  std::vector<uint8_t> reordered;
  try {
    reordered.resize(reader.size);
  } catch (const std::bad_alloc&) {
    Err(0, "error allocating memory\n");
    return -2;
  }
  const uint32_t banks = reader.size / kReverseBankSize;
  for (uint32_t k = 0; k < banks; ++k) {
    // With 4 banks, k = 0 copies from $6000 to 0 and k = 3 copies from 0 to $6000.
    auto from = reader.data.begin() + static_cast<std::ptrdiff_t>((banks - 1 - k) * kReverseBankSize);
    std::copy(from, from + kReverseBankSize,
              reordered.begin() + static_cast<std::ptrdiff_t>(k * kReverseBankSize));
  }
  reader.data = std::move(reordered);
  // ImageReadHeader replaces both values again by those of the cartridge type.
  reader.bankSize = kReverseBankSize;
  reader.bankOrder = 1;
  return 0;
}

namespace {

// Reads one entry record at `readPos` into a new ImageEntry (not numbered).
// 0; -2 no memory; -3 too short for its fixed part and the name's NUL
// (nothing made; `readPos` is past what the record claims to hold).
int ReadRecord(ImageReader& reader, std::unique_ptr<ImageEntry>& out) {
  const uint32_t start = reader.readPos;
  int first = ImageGetByte(reader);
  // Beyond the end of the data the length counts as $FF, and the record then holds zeros behind
  // its length byte.
  const size_t length = first < 0 ? 0xFF : static_cast<size_t>(first);
  // A claimed length of 0 or 1 leaves readPos just behind the length byte. A larger one moves it
  // to the claimed end, or to the end of the data if that comes first.
  if (length < kMinRecordSize) {
    // Too short for its fixed fields and name: skip what it claims to hold.
    if (length > 1) reader.readPos = static_cast<uint32_t>(std::min<size_t>(start + length, reader.data.size()));
    return -3;
  }
  std::unique_ptr<ImageEntry> e;
  try {
    e = std::make_unique<ImageEntry>();
    // Zero-filled, so that a record cut off by the end of the data reads as 0 from there on.
    e->record.assign(length, 0);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  e->recordOffset = start;
  e->record[0] = static_cast<uint8_t>(length);
  // A record cut off by the end of the data keeps the bytes there are.
  (void)ImageGetBytes(reader, e->record.data() + 1, length - 1);

  e->bank = e->record[entry_record::kBank];
  e->offset = Le16(e->record, entry_record::kBankOffset);
  e->size = Le16(e->record, entry_record::kProgSize);
  const uint32_t bankSizeP = reader.cprop ? reader.cprop->bankSizeP : 0;
  // Bank 3 with offset $0100 in $2000 banks gives $6100. This needs reader.cprop, which
  // ImageReadHeader sets before it reads the first record; without it the bank adds nothing.
  e->imageOffset = static_cast<uint32_t>(e->bank) * bankSizeP + e->offset;
  e->hardwareType = e->record[entry_record::kSystem];
  out = std::move(e);
  return 0;
}

}  // namespace

// With `keep` false the record is read and dropped: readPos moves on, but no number is used, so
// the kept entries are numbered without gaps.
int ImageReadEntry(ImageReader& reader, bool keep) {
  std::unique_ptr<ImageEntry> e;
  int rc = ReadRecord(reader, e);
  if (rc != 0) return rc;
  if (!keep) return 0;
  e->index = static_cast<int32_t>(reader.nextIndex++);
  ListInsert(reader, std::move(e));
  return 0;
}

int ImageReadHeader(ImageReader& reader) {
  std::unique_ptr<CartProp> cprop;
  // Allocated before the reader is touched, so that a failure here leaves its earlier cprop and
  // pages in place.
  try {
    cprop = std::make_unique<CartProp>();
  } catch (const std::bad_alloc&) {
    Err(0, "error allocating cartridge property buffer.\n");
    return kResultFatal;
  }
  reader.cprop.reset();
  reader.pages.clear();
  Out(3, "reading image header.\n");

  // One round for each page: check the header, note the page, read its records, then move
  // magicOffset to the next header.
  for (;;) {
    reader.readPos = reader.magicOffset;
    uint8_t header[page_header::kSize];
    for (uint8_t& b : header) {
      int v = ImageGetByte(reader);
      b = v < 0 ? 0xFF : static_cast<uint8_t>(v);  // beyond the end of the data: $FF
    }
    if (header[page_header::kSignature] != page_header::kSignatureBytes[0] || header[page_header::kSignature + 1] != page_header::kSignatureBytes[1]) {
      Out(0, "** bad ZQ image, missing magic block\n");
      return -90;
    }
    if (header[page_header::kVersion] != page_header::kVersionValue || header[page_header::kHeaderSize] != page_header::kSize) {
      Out(0, "** bad ZQ image version for DUMP: version=%d; size=%d\n", header[page_header::kVersion],
          header[page_header::kHeaderSize]);
      return -90;
    }
    const uint8_t pageNumber = header[page_header::kPageNumber];
    const uint8_t pageCount = header[page_header::kPageCount];
    Out(2, "-- reading magic block %d/%d -----\n", pageNumber, pageCount);
    Out(3, "magic block version: %d\n", header[page_header::kVersion]);
    Out(3, "magic block size:    %d\n", header[page_header::kHeaderSize]);

    reader.magicSize = header[page_header::kHeaderSize];
    reader.fsVersion = header[page_header::kVersion];
    reader.pageEntries = header[page_header::kEntries];
    reader.hasFb = header[page_header::kHasBrowser];
    reader.cartType = header[page_header::kCartType];
    // The last byte of the field is left out of the text, whatever it holds.
    reader.imageType = FixedText(header + page_header::kImageType, page_header::kImageTypeSize - 1);
    reader.builderVersion = FixedText(header + page_header::kBuilderVersion, page_header::kBuilderVersionSize - 1);

    Out(3, "MAGIC offset: %04lX\n", static_cast<unsigned long>(reader.magicOffset));
    Out(3, "MAGIC size:   %d\n", reader.magicSize);
    Out(3, "RFS version:  %d\n", reader.fsVersion);
    Out(3, "Cartr. Type:  %d    (%s)\n", reader.cartType, CartTypeName(reader.cartType));
    Out(3, "Menu Entries: %d\n", reader.pageEntries);
    Out(3, "Has ZQ-FB:    %d\n", reader.hasFb);

    if (reader.pageEntries > kMaxPageEntries) return -94;
    // The pages count from 1 up to the number the first one gives, as the
    // builder numbers them: any other chain would be read without end.
    const size_t expected = reader.pages.size() + 1;
    // Since a page number is one byte and has to rise by 1 from page to page, this also limits the
    // loop to 255 pages.
    if (pageNumber != expected || (!reader.pages.empty() && pageCount != reader.pages.front().count)) {
      Out(0, "** bad ZQ image, page %d/%d where page %zu/%d was expected\n", pageNumber, pageCount, expected,
          reader.pages.empty() ? pageCount : reader.pages.front().count);
      return -90;
    }

    // Done for the first page alone, as `cprop` is moved away here; the geometry of later pages is
    // that of the first page's cartridge type.
    if (!reader.cprop) {
      if (CartPropInit(*cprop, reader.size, reader.cartType) != 0) return -77;
      reader.cprop = std::move(cprop);
      reader.bankSize = reader.cprop->bankSizeL;
      reader.systemType = reader.cprop->system;
      reader.bankOrder =
          CrtKindBanksReversed(CartTypeRules(reader.cartType).crtKind, static_cast<int32_t>(reader.systemType)) ? 1 : 0;
      // Has to follow the move above, because it reads the cartridge type from reader.cprop.
      ReadBankGeometry(reader);
    }

    ImagePage page;
    page.magicOffset = reader.magicOffset;
    page.number = pageNumber;
    page.count = pageCount;
    page.entries = reader.pageEntries;
    page.size = Le16(Bytes(header), page_header::kPageSize);
    // The number that the page's first kept entry will get. A browser record does not change it,
    // as it takes no number.
    page.firstIndex = static_cast<int32_t>(reader.nextIndex);
    try {
      reader.pages.push_back(std::move(page));
    } catch (const std::bad_alloc&) {
      return -2;
    }

    reader.entryOffset = reader.magicOffset + reader.magicSize;
    reader.readPos = reader.entryOffset;
    // pageEntries does not include the browser record: 10 entries and a browser make 11 records,
    // with the browser at i = 0.
    const int records = reader.pageEntries + (reader.hasFb != 0 ? 1 : 0);
    for (int i = 0; i < records; ++i) {
      const bool browser = reader.hasFb != 0 && i == 0;
      // Kept for the message below, because readPos has moved on by the time a record is refused.
      const uint32_t at = reader.readPos;
      int rc;
      if (browser) {
        // The browser record takes no number; the page keeps it.
        std::unique_ptr<ImageEntry> e;
        rc = ReadRecord(reader, e);
        if (rc == 0) reader.pages.back().browser = std::move(*e);
      } else {
        rc = ImageReadEntry(reader, true);
      }
      if (rc == -3) {
        Out(0, "** bad ZQ image, entry record too short: offset=$%X; size=%d\n", at,
            at < reader.data.size() ? reader.data[at] : 0xFF);
        return -90;
      }
      if (rc == -2) return -2;
    }

    if (pageNumber >= pageCount) return 0;
    // The next page header must lie behind the page just read: a distance of
    // 0, or one that lands inside this page, would read pages again.
    const uint64_t next = uint64_t{reader.magicOffset} + Le16(Bytes(header), page_header::kPageSize);
    // With a header at $1000 and records that end at $11C0, a page size of $200 leads on to $1200,
    // while $100 leads to $1100 and is refused. A next header directly behind the last record is
    // accepted.
    if (next < reader.readPos) {
      Out(0, "** bad ZQ image, page chain does not advance: page %d/%d\n", pageNumber, pageCount);
      return -90;
    }
    // A header beyond the end of the data reads as $FF bytes (no signature).
    reader.magicOffset = static_cast<uint32_t>(std::min<uint64_t>(next, reader.data.size()));
  }
}

int ImageFileRead(const std::string& fileName, std::vector<uint8_t>& out) {
  std::vector<uint8_t> bytes;
  if (int rc = ReadFileAtMost(fileName, kMaxImageFileSize, bytes); rc != 0) return rc;
  // The larger limit of the read applies to CRT files; data without a CRT signature has to keep to
  // kMaxImageSize. `out` is unchanged when the file is refused.
  if (bytes.size() > kMaxImageSize && CrtSignatureSystem(bytes) == 0) return kFileTooLarge;
  out = std::move(bytes);
  return 0;
}

void ImageTooLarge(const std::string& fileName) {
  Err(0, "%s: larger than any image (%zu bytes, %zu as a CRT file)\n", fileName.c_str(), kMaxImageSize,
      crt::kMaxFileSize);
}

namespace {

// The part of ImageRead after the opening, which gave `rc`; `reason` is
// the system's error of a file that could not be opened (0: none).
int ReadOpened(ImageReader& reader, int rc, int reason = 0) {
  if (rc != 0) {
    Err(0, "error opening image file: %s\n", reader.fileName.c_str());
    if (rc == -99 && reason != 0) ErrSystemReason(reader.fileName, "open", reason);
    if (rc == kFileTooLarge) ImageTooLarge(reader.fileName);
    return rc;
  }
  Out(3, "image file read ok.\n");
  rc = ImageReadHeader(reader);
  // This code is returned as it is, since ImageReadHeader has already reported it; its other
  // failures all become -90 after the message below.
  if (rc == kResultFatal) return rc;
  if (rc != 0) {
    Out(0, "error reading image header. rc=%d\n", rc);
    return -90;
  }
  return 0;
}

}  // namespace

int ImageFromCrtBuf(Bytes crtFile, std::vector<uint8_t>& out) {
  std::unique_ptr<CrtHeader> crt;
  int rc = CrtReadBufAnySystem(crt, crtFile);
  // -9 stays apart from other failures, and it is also what this function returns when its own
  // allocations fail.
  if (rc == -9) return -9;
  if (rc != 0 || !crt) return -1;
  // Pointers into crt->chips, so that sorting moves no packet data; `crt` has to live until the
  // image is joined.
  std::vector<const CrtChip*> chips;
  size_t total = 0;
  try {
    for (const CrtChip& chip : crt->chips) {
      chips.push_back(&chip);
      total += chip.data.size();
    }
    // Orders by bank and then by load address: bank 0 at $8000, bank 0 at $A000, bank 1 at $8000.
    // Packets that agree in both keep their order in the file.
    std::stable_sort(chips.begin(), chips.end(), [](const CrtChip* a, const CrtChip* b) {
      return a->bank != b->bank ? a->bank < b->bank : a->loadAddr < b->loadAddr;
    });
    if (total == 0) return -2;
    std::vector<uint8_t> image;
    image.reserve(total);
    for (const CrtChip* chip : chips) image.insert(image.end(), chip->data.begin(), chip->data.end());
    // Set at the very end, so `out` keeps its old contents on each failure.
    out = std::move(image);
  } catch (const std::bad_alloc&) {
    return -9;
  }
  return 0;
}

int ImageRead(ImageReader& reader) {
  // Cleared so that an errno left from earlier work is not reported as the reason of this failure.
  errno = 0;
  const int rc = ImageOpen(reader);
  return ReadOpened(reader, rc, errno);
}

int ImageReadBuf(ImageReader& reader, std::vector<uint8_t> bytes) {
  return ReadOpened(reader, ImageOpenBuf(reader, std::move(bytes)));
}

// An offset behind the end of the record reads as 0, which spares callers a length test of their
// own.
uint8_t EntryByte(const ImageEntry& entry, size_t offset) {
  return offset < entry.record.size() ? entry.record[offset] : 0;
}

uint16_t EntryWord(const ImageEntry& entry, size_t offset) {
  return InBounds(entry.record.size(), offset, 2) ? Le16(entry.record, offset) : 0;
}

// Text 0 is the name and text n is the n-th help line, found by skipping n NULs. If the text area
// holds "AB", NUL, "CD", NUL and the record ends there, n = 1 gives "CD" and n = 2 gives false.
bool EntryText(const ImageEntry& entry, int n, size_t maxLength, std::string& out) {
  out.clear();
  const std::vector<uint8_t>& r = entry.record;
  size_t pos = entry_record::kName;
  for (int i = 0; i < n; ++i) {
    while (pos < r.size() && r[pos] != 0) ++pos;
    if (pos >= r.size()) return false;
    ++pos;  // past the NUL
  }
  if (pos >= r.size()) return false;
  // The text ends at its NUL, at the end of the record or after maxLength bytes, whichever comes
  // first, so a missing NUL is no error here.
  size_t end = pos;
  while (end < r.size() && r[end] != 0 && end - pos < maxLength) ++end;
  out.assign(reinterpret_cast<const char*>(r.data() + pos), end - pos);
  return true;
}

int ImagePrintEntry(const ImageEntry& entry) {
  Out(3, "---------------------\n");
  Out(3, "Node:            %p\n", static_cast<const void*>(&entry));
  Out(3, "Entry Offset:    %04X\n", entry.recordOffset);
  Out(3, "Entry Size:      %04X\n", EntryByte(entry, entry_record::kRecordSize));
  std::string text;
  (void)EntryText(entry, 0, kPrintNameLength, text);
  PetsciiToAscii(text);
  Out(3, "Entry Name:      '%s'\n", text.c_str());
  const uint8_t helpCount = EntryByte(entry, entry_record::kHelpCount);
  // The count comes from the record and may exceed the texts it holds. EntryText clears `text`
  // first, so a missing line prints as empty.
  if (helpCount != 0) {
    Out(3, "Help text lines: %u\n", helpCount);
    for (int i = 0; i < helpCount; ++i) {
      (void)EntryText(entry, i + 1, entry.record.size(), text);
      PetsciiToAscii(text);
      Out(3, "Help Line %d:     '%s'\n", i, text.c_str());
    }
  }
  // With load mode 0 the program fields are not printed.
  if (EntryByte(entry, entry_record::kLoadMode) == 0) return 0;
  Out(3, "Prog Bank:       %u\n", entry.bank);
  Out(3, "Prog Offset:     %04X\n", entry.offset);
  Out(3, "Prog Size:       %04X\n", entry.size);
  Out(3, "Image Offset:    %06X\n", entry.imageOffset);
  Out(4, "ConfREG:         %02X\n", EntryByte(entry, entry_record::kConfReg));
  Out(4, "ConfZQR:         %02X\n", EntryByte(entry, entry_record::kConfig));
  Out(4, "Start Address:   %04X\n", EntryWord(entry, entry_record::kStartAddr));
  Out(4, "Start Type:      %02X\n", EntryByte(entry, entry_record::kStartMode));
  Out(4, "Load Address:    %04X\n", EntryWord(entry, entry_record::kLoadAddr));
  Out(4, "Load Type:       %02X\n", EntryByte(entry, entry_record::kLoadMode));
  return 0;
}

// Letters change case, so $41 becomes 'a' and $C1 becomes 'A'. $40 and $60 are kept, shifted
// spaces become plain ones, a carriage return becomes a line feed, and bytes with no printable
// form become '.'.
void PetsciiToAscii(std::string& text) {
  for (char& c : text) {
    const uint8_t b = static_cast<uint8_t>(c);
    uint8_t r;
    if (b == 0x0A || b == 0x0D)
      r = 0x0A;
    else if (b == 0x40 || b == 0x60)
      r = b;
    else if ((b >= 0x41 && b <= 0x5F) || (b >= 0x61 && b <= 0x7F))
      r = b ^ 0x20;
    else if (b == 0xA0 || b == 0xE0)
      r = 0x20;
    else if (b >= 0xC0 && b <= 0xDF)
      r = b ^ 0x80;
    else
      r = (b >= 0x20 && b <= 0x7E) ? b : '.';
    c = static_cast<char>(r);
  }
}

// `out` gets entry.size bytes in every case. When the data ends early, the missing ones stay 0 and
// the result is -2.
int ImageReadProgram(ImageReader& reader, const ImageEntry& entry, std::vector<uint8_t>& out) {
  out.assign(entry.size, 0);
  std::vector<ImageRun> runs;
  const int rc = ImageRuns(reader, entry.imageOffset, entry.size, runs);
  size_t done = 0;
  for (const ImageRun& run : runs) {
    // Needs no range check, because ImageRuns cuts each run at the end of the data.
    std::copy_n(reader.data.begin() + static_cast<std::ptrdiff_t>(run.offset), run.size, out.begin() + done);
    done += run.size;
  }
  return rc;
}

// Appends to `out` without clearing it, and on -2 leaves the runs found so far there, which is how
// ImageReadProgram keeps the readable part.
int ImageRuns(const ImageReader& reader, uint32_t offset, uint32_t size, std::vector<ImageRun>& out) {
  const size_t end = reader.data.size();
  const BankGeometry& g = reader.geometry;
  // A program of no bytes succeeds with no runs, even if its offset lies beyond the data.
  if (size == 0) return 0;
  if (!g.stepped) {
    if (offset >= end) return -2;
    const uint32_t run = static_cast<uint32_t>(std::min<size_t>(size, end - offset));
    out.push_back({offset, run});
    return run == size ? 0 : -2;
  }
  // Follow the bank position the builder stored the bytes with: step over
  // the hole inside a bank and over the unusable bank tail.
  uint64_t pos = offset;
  uint32_t done = 0;
  while (done < size) {
    // With $2000 banks usable up to $1F00, offset $1E00 and size $300 give two runs: $100 bytes at
    // $1E00 and $200 bytes at $2000.
    pos = BankNextUsable(g, pos);
    const uint32_t run = std::min<uint32_t>(BankRun(g, pos), size - done);
    // A run of 0 would not move `pos`, and the loop would not end.
    if (run == 0 || pos >= end) return -2;
    const uint32_t have = static_cast<uint32_t>(std::min<uint64_t>(run, end - pos));
    out.push_back({static_cast<uint32_t>(pos), have});
    if (have < run) return -2;
    done += run;
    pos += run;
  }
  return 0;
}

// The kind of file is decided by the signature in its bytes, not by the file name. `fromCrt` may
// be null; otherwise it is set before anything can fail.
int ImageReadAny(ImageReader& reader, std::vector<uint8_t> bytes, bool* fromCrt) {
  const bool crt = CrtSignatureSystem(bytes) != 0;
  if (fromCrt) *fromCrt = crt;
  if (crt) {
    std::vector<uint8_t> image;
    const int rc = ImageFromCrtBuf(bytes, image);
    if (rc == -9) return -9;
    if (rc != 0) {
      Err(0, "error reading CRT file: %s\n", reader.fileName.c_str());
      return -1;
    }
    // From here on the joined packets are treated like a raw image, including the search for a
    // reversed bank order.
    bytes = std::move(image);
  }
  return ImageReadBuf(reader, std::move(bytes));
}

}  // namespace zq
