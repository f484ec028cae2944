// The image reader: loads a raw image file back into memory, finds its loader
// (at the start, or in the last 8 KB of an image stored with its banks in
// reverse order), walks the chain of menu page headers and collects every
// entry record into an ordered list. Every byte comes from the file: nothing
// is read outside the data or outside a record.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/fprop.h"
#include "formats/crt.h"
#include "image_format/bank_geometry.h"
#include "carts/cart_types.h"

namespace zq {

// The largest raw image a build writes: 2 MiB. A type's raw file holds as
// many banks as its files are written with (the cartridge-type table's
// `files.maxBanks`), or, for a type without that limit, the banks an entry
// record can name (entry_record::kMaxBanks; the command line refuses a ROM
// size of more); the largest are the Hucky-64K's 256 banks of 8K and the
// MagicDesk 264's 128 banks of 16K. A test works it out from the table.
inline constexpr size_t kMaxImageSize = 0x200000;
// The largest file the image readers take: a raw image, or a CRT file of
// one (crt::kMaxFileSize, the larger). The tools refuse larger files before
// they read them.
inline constexpr size_t kMaxImageFileSize = kMaxImageSize > crt::kMaxFileSize ? kMaxImageSize : crt::kMaxFileSize;

// One menu entry read from the image.
struct ImageEntry {
  ImageEntry* next = nullptr;
  int32_t index = 0;           // running number over all pages, from 0
  uint16_t bank = 0;           // bank of the program
  uint16_t offset = 0;         // offset of the program in its bank, physical bytes
  uint32_t imageOffset = 0;    // bank * bankSizeP + offset: where the program starts in `data`
  uint32_t size = 0;           // program size; 0 = no program
  uint32_t hardwareType = 0;   // the record's hardware-type byte
  uint32_t recordOffset = 0;   // where the record was read in `data`
  std::vector<uint8_t> record;  // the record as stored, its length byte first
};

// One menu page as read: where its header lies and what follows it.
struct ImagePage {
  uint32_t magicOffset = 0;   // the page header's offset in `data`
  uint8_t number = 0;         // page number (header byte 66)
  uint8_t count = 0;          // number of pages (header byte 65)
  uint8_t entries = 0;        // entry records announced (browser record not counted)
  uint16_t size = 0;          // distance to the next page header (header bytes 63-64)
  int32_t firstIndex = 0;     // `index` the page's first kept entry has (or would have)
  std::optional<ImageEntry> browser;  // the file-browser record, when the page has one
};

// A run of bytes of one item in `data`: `size` bytes from `offset`.
struct ImageRun {
  uint32_t offset = 0;
  uint32_t size = 0;
};

// The state of one reading; `head`/`count` (and the owning `nodes`) form the
// entry list.
struct ImageReader : ListHead<ImageEntry> {
  std::string fileName;
  std::optional<std::string> dumpDir;
  int32_t mode = 0;
  std::vector<uint8_t> data;  // the whole file; after a bank reversal, the reordered copy
  uint32_t size = 0;
  std::unique_ptr<CartProp> cprop;  // absent until the first page header was read
  uint32_t bankSize = 16384;
  uint32_t bankOrder = 0;
  uint32_t loaderBase = 0;
  uint32_t readPos = 0;
  uint32_t magicOffset = 0;
  uint8_t magicSize = 0;
  uint8_t fsVersion = 0;
  uint8_t pageEntries = 0;
  uint8_t hasFb = 0;
  uint8_t cartType = 0;
  std::string imageType;       // at most 9 characters
  std::string builderVersion;  // at most 6 characters
  uint32_t entryOffset = 0;
  uint32_t nextIndex = 0;
  uint32_t systemType = 0;
  BankGeometry geometry;  // from the loader's property block, stepped over a hole or tail
  std::vector<ImagePage> pages;  // every page header read, in order (also those of a failed walk)
};

// A reader as the tools create it: the given names and mode, bank size 16384,
// natural bank order, no data. Null when there is no memory for it.
std::unique_ptr<ImageReader> ImageReaderNew(const std::string& fileName,
                                            const std::optional<std::string>& dumpDir, int32_t mode);

// Reads the file whole into `out` with the bounds of ImageFileRead (the
// P00 and ZQF files the file tool shows as well are smaller than an image).
// 0; -99 cannot be opened; -92 no memory; -90 not read completely (or no
// memory left while reading); kFileTooLarge larger than any image (nothing
// more is read); -95 shorter than 2048 bytes (`out` holds the file all the
// same). Prints the name and size at level 4.
[[nodiscard]] int ImageReadFile(const std::string& fileName, std::vector<uint8_t>& out);

// Reads an image file, a raw image or a CRT file of one, whole: never more
// than kMaxImageFileSize bytes, never waiting on a FIFO (ReadFileAtMost),
// and a raw image (no CRT signature) of more than kMaxImageSize bytes is
// refused as well. 0; -99 cannot be opened; -9 cannot be read or no memory
// left for it; kFileTooLarge. Prints nothing. `out` is untouched unless the
// result is 0.
[[nodiscard]] int ImageFileRead(const std::string& fileName, std::vector<uint8_t>& out);

// Says on the error stream that the file `fileName` is larger than any
// image: "NAME: larger than any image (N bytes, M as a CRT file)".
void ImageTooLarge(const std::string& fileName);

// The byte at `readPos` (0..255), advancing it; -1 at or beyond the end (the
// cursor then stays).
int ImageGetByte(ImageReader& reader);

// Reads `n` bytes from `readPos` into `dest` (which must hold n bytes). 0, or
// -2 as soon as the end of the data is reached (the bytes read until then stay
// in `dest`). An n of 0 reads nothing and succeeds.
[[nodiscard]] int ImageGetBytes(ImageReader& reader, uint8_t* dest, size_t n);

// Looks for a loader header at `loaderBase`. 0 found (`magicOffset` set to the
// first page header's offset), 1 none or malformed.
[[nodiscard]] int ImageFindLoader(ImageReader& reader);

// Reads the file and locates the loader, reversing the 8 KB banks when the
// loader sits in the last one. 0; the codes of ImageReadFile; -88 no loader at
// the start and not a candidate for reversed order; -87 no loader at either
// end; -2 no memory for the reordered copy. On 0, -95, -88, -87 and -2 `data`
// holds the file as read; on -99, -92 and -90 it is empty.
[[nodiscard]] int ImageOpen(ImageReader& reader);
// The same for an image in memory (a CRT file's content, say), which the
// reader takes over: 0, -95, -88, -87 and -2 as above, -92 more than 4 GiB.
[[nodiscard]] int ImageOpenBuf(ImageReader& reader, std::vector<uint8_t> image);

// Walks the page headers from `magicOffset` and reads every entry record into
// the entry list. 0; -90 a header without signature, of another version or
// size, a chain that does not advance, or an entry record too short to hold
// its fixed part and name; -94 a page announces more than 99 entries; -77 no
// cartridge property record for the image's cartridge type; -2 no memory for
// an entry; kResultFatal no memory for the property record (reported; the
// program ends). Entries read before a failure stay in the list.
[[nodiscard]] int ImageReadHeader(ImageReader& reader);

// Reads one entry record at `readPos`; when `keep`, numbers it and appends it
// to the entry list, otherwise drops it. 0; -2 no memory; -3 the record is
// shorter than its fixed part and the name's terminator (not kept; `readPos`
// is past it).
[[nodiscard]] int ImageReadEntry(ImageReader& reader, bool keep);

// ImageOpen, then ImageReadHeader. 0; ImageOpen's code; -90 whenever the
// headers cannot be read; kResultFatal passed on. Prints the failure: a file
// that cannot be opened on the error stream, bad page headers on standard
// output.
[[nodiscard]] int ImageRead(ImageReader& reader);

// The raw image that a CRT file of the builder holds (a file with the
// signature of any computer): the data of its CHIP packets in the order of
// their bank numbers and, within a bank, of their load addresses, which is
// the order the raw image file holds them in. 0; -1 not a CRT file; -2 no
// packet data; -9 no memory.
[[nodiscard]] int ImageFromCrtBuf(Bytes crtFile, std::vector<uint8_t>& out);

// ImageRead over bytes in memory (ImageOpenBuf, then ImageReadHeader), with
// the same codes and messages; `fileName` names the data in them.
[[nodiscard]] int ImageReadBuf(ImageReader& reader, std::vector<uint8_t> bytes);

// ImageReadBuf over the bytes of a file that may also be a CRT file of the
// builder (of any computer), which is first turned back into its raw image
// (ImageFromCrtBuf). `fromCrt` (may be null) tells which it was. The codes
// of ImageReadBuf; -1 a CRT file without packet data ("error reading CRT
// file: %s" with the reader's fileName on the error stream); -9 no memory.
[[nodiscard]] int ImageReadAny(ImageReader& reader, std::vector<uint8_t> bytes, bool* fromCrt = nullptr);

// Prints the debug description of one entry (levels 3 and 4). Returns 0.
int ImagePrintEntry(const ImageEntry& entry);

// Converts a text from the image's character coding into printable ASCII, in
// place. Never fails.
void PetsciiToAscii(std::string& text);

// The record byte at `offset`, 0 outside the record.
uint8_t EntryByte(const ImageEntry& entry, size_t offset);
// The record word at `offset`, 0 outside the record.
uint16_t EntryWord(const ImageEntry& entry, size_t offset);

// The n-th text of a record (0 = the name, 1.. = the help lines), as stored,
// at most `maxLength` characters. A text ends at its NUL or at the end of the
// record. False (and `out` empty) when the record holds no such text.
bool EntryText(const ImageEntry& entry, int n, size_t maxLength, std::string& out);

// Reads the entry's program (`size` bytes from `imageOffset`, stepping over
// the hole and bank tail where the reader's geometry has them). 0, or -2 when
// the program runs past the end of the data (`out` then holds what was read).
[[nodiscard]] int ImageReadProgram(ImageReader& reader, const ImageEntry& entry, std::vector<uint8_t>& out);

// Where `size` bytes stored from the image offset `offset` lie in `data`, as
// the builder stores every block: in one run, or stepping over the hole and
// the bank tail of the reader's geometry. Appends the runs to `out`, in
// order. 0, or -2 when the bytes run past the end of the data (`out` then
// holds the runs up to it, the last one cut there).
[[nodiscard]] int ImageRuns(const ImageReader& reader, uint32_t offset, uint32_t size, std::vector<ImageRun>& out);

}  // namespace zq
