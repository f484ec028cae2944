/*
 * Shows what a file holds, or unpacks it, after finding out its type from its contents. FileTool
 * first tries the file as a ZQ image; if that fails but bytes were read, it tests them for the
 * P00, CRT and ZQF headers and hands the reader to the matching function. Those functions parse
 * reader.data again into a record of their own, so the data must stay in place until they return.
 * Results are 0 for success and negative for failure, and details go to the output or error
 * stream.
 */
#include "tools/file_tool.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/file_io.h"
#include "core/verbosity.h"
#include "formats/crt.h"
#include "formats/file_writers.h"
#include "formats/p00.h"
#include "formats/zqf.h"
#include "carts/cart_types.h"
#include "image_format/menu_layout.h"
#include "image_format/image_reader.h"
#include "tools/tool_paths.h"
#include "tools/value_names.h"

namespace zq {
namespace {

// The tool mode that only shows; FileTool treats every other value as a dump.
constexpr int kModeInfo = 1;
constexpr size_t kInfoNameLength = 38;

// The address means something only for a SYS start, so it is left out for the other modes. ZqfInfo
// and ImageInfo share this.
void PrintStartMode(int32_t mode, uint16_t startAddr) {
  Out(0, "Start mode:         %d  (%s)\n", mode, StartModeName(mode));
  if (mode == kStartSys) Out(0, "Start address:      $%04X\n", startAddr);
}

// The CartMode that bits 7-6 of a config byte select: $40 8KB, $00 16KB,
// $80 Ultimax, $C0 off.
[[nodiscard]] int ReadZqf(const ImageReader& reader, std::unique_ptr<ZqfRecord>& record) {
  Err(3, "reading ZQF file ...\n");
  // Both the return code and the pointer are tested, so after a 0 the callers may use the record
  // without a check of their own.
  if (ZqfReadBuf(record, Bytes(reader.data)) != 0 || !record) {
    Err(0, "** bad ZQF file ...\n");
    return -8;
  }
  return 0;
}

// The packages a ZQF file says it has, at most as many as it holds.
size_t PackageCount(const ZqfRecord& record) {
  // A negative count becomes 0 before the cast, which would otherwise make it huge. A file that
  // announces 5 packages but holds 3 gives 3, so the loops never index past the vector.
  size_t announced = record.packageCount > 0 ? static_cast<size_t>(record.packageCount) : 0;
  return std::min(announced, record.packages.size());
}

}  // namespace

int ZqfInfo(const ImageReader& reader) {
  std::unique_ptr<ZqfRecord> record;
  if (ReadZqf(reader, record) != 0) return -8;
  Out(0, "ZQF Module name:    '%s'\n", record->moduleName.c_str());
  Out(0, "ZQF file version:   %d\n", record->fileVersion);
  Out(0, "ZQF sub version:    %d\n", record->subVersion);
  Out(0, "Hardware type:      %d\n", record->hardwareType);
  Out(0, "Count of helplines: %d\n", record->helpCount);
  Out(0, "Count of packages:  %d\n", record->packageCount);
  Out(0, "Cartridge config:   $%02X\n", record->config);
  PrintStartMode(record->startMode, record->startAddr);
  // The count printed above is the one the file claims; the loop runs over the packages really
  // present, so fewer blocks may follow.
  for (size_t i = 0; i < PackageCount(*record); ++i) {
    const ZqfChip& p = record->packages[i];
    Out(0, "\n");
    Out(0, "Package number:     %d\n", p.number);
    Out(0, "Package size:       $%X\n", p.dataSize);
    Out(0, "Package type:       %d  (%s)\n", p.type, PackageTypeName(p.type));
    Out(0, "Load mode:          %d  (%s)\n", p.loadMode, LoadModeName(p.loadMode));
    Out(0, "Load address:       $%04X\n", p.loadAddr);
  }
  return 0;
}

int ZqfDump(const ImageReader& reader) {
  std::unique_ptr<ZqfRecord> record;
  if (ReadZqf(reader, record) != 0) return -8;
  // The cartridge mode is derived from the config byte; a file whose mode is off has no cartridge
  // type to show.
  const int32_t cartMode = CartModeOfConfig(static_cast<uint32_t>(record->config));
  Out(0, "ZQF module name:    '%s'\n", record->moduleName.c_str());
  if (cartMode != kCartOff) Out(0, "ZQF cartridge type: -%s-\n", CartModeName(cartMode));

  // The module name comes from the file: it must not lead out of the directory.
  const std::string prefix = (reader.dumpDir ? DirectoryPrefix(*reader.dumpDir) : std::string()) +
                             SafeNamePart(record->moduleName);
  for (size_t i = 0; i < PackageCount(*record); ++i) {
    const ZqfChip& p = record->packages[i];
    char number[16];
    // Built from the number stored in the package, not from its place in the list: number 3 gives
    // "_03", and so NAME_03.prg for a package that is loaded.
    std::snprintf(number, sizeof number, "_%02d", p.number);
    const std::string base = prefix + number;

    Out(2, "\n");
    Out(2, "Package number:     %d\n", p.number);
    Out(3, "Package size:       $%X\n", p.dataSize);
    Out(3, "Package type:       %d  (%s)\n", p.type, PackageTypeName(p.type));
    Out(2, "Package load mode:  ");
    // Pairs a file extension with the function that writes that format, so that one loop serves
    // all four.
    struct Output {
      const char* extension;
      int (*write)(const ZqfRecord&, const ZqfChip&, const std::string&);
    };
    const bool load = p.loadMode == kLoadC64Ram;
    Out(2, load ? "LOAD\n" : "CRT\n");
    // Each package is written twice: as .p00 and .prg when it loads into C-64 RAM, otherwise as
    // raw .bin and as .crt.
    const Output outputs[2] = {
        load ? Output{".p00", WriteP00File} : Output{".bin", WriteBinFile},
        load ? Output{".prg", WritePrgFile} : Output{".crt", WriteCrtFile},
    };
    for (const Output& o : outputs) {
      const std::string path = base + o.extension;
      Out(0, "writing file:       '%s'\n", path.c_str());
      // The first failure ends the dump; files written before it are not removed here.
      if (o.write(*record, p, path) != 0) return -2;
    }
    Out(3, "Load address:       $%04X\n", p.loadAddr);
  }
  return 0;
}

int CrtInfo(const ImageReader& reader) {
  std::unique_ptr<CrtHeader> crt;
  int rc = CrtReadBuf(crt, Bytes(reader.data));
  // The parser's own code appears only in the message; the caller gets -3 for every CRT problem.
  if (rc != 0 || !crt) {
    Err(0, "** CRT file problem. rc=%d\n", rc);
    return -3;
  }
  Out(0, "CRT Name:           %s\n", crt->name.c_str());
  Out(0, "CRT header size:    %X\n", crt->headerLength);
  Out(0, "CRT type:           %X\n", crt->hardwareType);
  Out(0, "CRT subtype:        %X  (%s)\n", crt->crtClass, CrtSubtypeName(crt->crtClass));
  Out(0, "CRT version:        %X\n", crt->version);
  Out(0, "CRT revision:       %X\n", crt->revision);
  Out(0, "CRT EXROM:          %X\n", crt->exrom);
  Out(0, "CRT GAME:           %X\n", crt->game);
  int n = 0;
  for (const CrtChip& chip : crt->chips) {
    Out(0, "\n");
    // Counts the chips from 0 in file order; the bank a chip belongs to is a separate value, shown
    // below.
    Out(0, "Chip number:        %d\n", n++);
    Out(0, "Chip size:          $%X\n", chip.packetLength);
    Out(0, "Chip type:          %d  (%s)\n", chip.chipType, ChipTypeName(chip.chipType));
    Out(0, "Chip bank:          %d\n", chip.bank);
    Out(0, "Load address:       $%04X\n", chip.loadAddr);
    Out(0, "Packet size:        $%04X\n", chip.dataSize);
  }
  return 0;
}

int P00Info(const ImageReader& reader) {
  P00Record record;
  int rc = P00GetHeader(record, Bytes(reader.data));
  // A payload without its two load-address bytes cannot be shown.
  if (rc == 0 && (record.payloadSize < 2 || !record.payload)) rc = -2;
  // The message shows the detailed code, -2 for a payload that is too short, while the caller gets
  // -3 in either case.
  if (rc != 0) {
    Err(0, "** P00 file content error: %d\n", rc);
    return -3;
  }
  Out(0, "P00 Name:           '%s'\n", record.name);
  // The payload starts with its load address, low byte first: $01 $08 is shown as $0801. The size
  // test above guarantees both bytes.
  Out(0, "Load address:       $%04X\n", Le16(Bytes(record.payload, 2), 0));
  return 0;
}

// Expects a reader that ImageRead has filled, since it walks the entry list from reader.head.
int ImageInfo(const ImageReader& reader) {
  Out(0, "Image size:         $%X\n", reader.size);
  Out(0, "Image bank size:    $%X\n", reader.bankSize);
  Out(0, "Image bank order:   %d\n", reader.bankOrder);
  Out(0, "Image type:         %s\n", reader.imageType.c_str());
  Out(0, "ZQ-builder version:%s\n", reader.builderVersion.c_str());
  Out(0, "Offset magic:       $%X\n", reader.magicOffset);
  Out(0, "Offset entry 0:     $%X\n", reader.entryOffset);
  Out(0, "Filesystem version: %d\n", reader.fsVersion);
  Out(0, "Has internal FB:    %d\n", reader.hasFb);
  Out(0, "Count menu entries  %d\n", reader.pageEntries);
  for (const ImageEntry* e = reader.head; e; e = e->next) {
    std::string name;
    (void)EntryText(*e, 0, kInfoNameLength, name);
    // Converted in place, after the name was fetched with its length limit.
    PetsciiToAscii(name);
    Out(0, "\n");
    Out(0, "Entry name:         '%s'\n", name.c_str());
    Out(0, "Entry index:        %d\n", e->index);
    // An entry without data is a text line; the location, start and load fields apply to programs
    // only and are skipped.
    if (e->size == 0) {
      Out(0, "Entry type:         Textline\n");
      continue;
    }
    Out(0, "Entry type:         Program\n");
    Out(0, "Hardware type:      %d\n", e->hardwareType);
    Out(0, "File bank:          %d\n", e->bank);
    Out(0, "File offset:        $%X\n", e->offset);
    Out(0, "File size:          $%X\n", e->size);
    Out(0, "Image offset:       $%X\n", e->imageOffset);
    PrintStartMode(EntryByte(*e, entry_record::kStartMode), EntryWord(*e, entry_record::kStartAddr));
    const uint8_t loadMode = EntryByte(*e, entry_record::kLoadMode);
    Out(0, "Load mode:          %d  (%s)\n", loadMode, LoadModeName(loadMode));
    Out(0, "Load address:       $%04X\n", EntryWord(*e, entry_record::kLoadAddr));
  }
  return 0;
}

int FileTool(const std::string& fileName, const std::optional<std::string>& dumpDir, int toolMode) {
  std::optional<std::string> dir;
  // An empty directory name counts as none given, so no folder is made and no dump path is shown.
  if (dumpDir && !dumpDir->empty()) dir = dumpDir;
  std::unique_ptr<ImageReader> reader = ImageReaderNew(fileName, dir, toolMode);
  if (!reader) return -2;

  Out(0, "####### File %s Tool #######\n\n", toolMode == kModeInfo ? "Info" : "Dump");
  Out(0, "File Name:          %s \n", fileName.c_str());
  if (dir) Out(0, "Dump Path:          %s \n", dir->c_str());
  // The folder is made before the file is opened, so a dump into a folder that cannot be created
  // stops with -14 before any reading.
  if (dir && toolMode != kModeInfo && MakeDumpFolder(*dir) != 0) return -14;

  int result = 0;
  int rc = ImageOpen(*reader);
  if (rc == 0) {
    Out(0, "File Type:          ZQ Image \n\n");
    result = ImageRead(*reader);
    // The details are shown only after a complete read; in a failed one the entry list may not be
    // usable. ImageInfo's result is always 0 and is dropped.
    if (result == 0) (void)ImageInfo(*reader);
  } else if (reader->data.empty()) {
    // Nothing to classify: a file that cannot be read is a failure, an empty
    // one has nothing to show.
    if (rc == -99)
      Err(0, "error opening file: %s\n", fileName.c_str());
    else if (rc != -95)
      Err(0, "error reading file: %s\n", fileName.c_str());
    // A file over the size limit gets this second message besides the general one above.
    if (rc == kFileTooLarge) ImageTooLarge(fileName);
    // -95 stands for the empty file, which counts as success; other codes go to the caller
    // unchanged.
    result = rc == -95 ? 0 : rc;
  } else {
    const Bytes bytes(reader->data);
    // The image test has failed, but the bytes it read are still in the reader and can be tested
    // for other headers. The first match decides.
    if (IsP00Header(bytes)) {
      Out(0, "File Type:          P00 File\n\n");
      result = P00Info(*reader);
    } else if (IsCrtHeader(bytes)) {
      Out(0, "File Type:          CRT File\n\n");
      result = CrtInfo(*reader);
    } else if (IsZqfHeader(bytes)) {
      Out(0, "File Type:          ZQF File\n\n");
      // Only ZQF files are unpacked in this chain; P00 and CRT files are just shown, even in dump
      // mode.
      result = toolMode == kModeInfo ? ZqfInfo(*reader) : ZqfDump(*reader);
    } else {
      // An unknown type is reported but is no failure: result is still 0.
      Out(0, "-- unknown file type --\n\n");
    }
  }
  reader->data.clear();
  return result;
}

}  // namespace zq
