#include "tools/image_dumper.h"

#include <cstdio>
#include <new>
#include <vector>

#include "core/file_io.h"
#include "core/fprop.h"
#include "core/verbosity.h"
#include "formats/crt.h"
#include "formats/zqf.h"
#include "image_format/menu_layout.h"
#include "image_format/image_reader.h"
#include "tools/dump_menu.h"
#include "tools/tool_paths.h"

namespace zq {
namespace {

constexpr size_t kNameLength = 18;
constexpr int kModeNamed = 2;
// The number of help slots of a record that are cleared and filled.
constexpr int kHelpSlots = 3;

// The entry name inside a file name: controls and blanks become "_", the
// wildcards "*" and "?" become "-", and nothing can leave the directory.
std::string FileNamePart(const std::string& name) {
  // A name such as "MY GAME?" becomes "MY_GAME-" here before SafeNamePart deals with whatever
  // could change the directory.
  std::string copy = name;
  for (char& c : copy) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 1 && u <= 32)
      c = '_';
    else if (c == '*' || c == '?')
      c = '-';
  }
  return SafeNamePart(copy);
}

std::string Format02(int value) {
  // Pads to at least two digits: 7 gives "07" and 123 stays "123".
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

int ImageDumpEntry(ImageReader& reader, const ImageEntry& entry, std::string* written) {
  if (EntryByte(entry, entry_record::kLoadMode) == 0) return 0;

  const std::string baseName = ImageBaseName(reader.fileName);
  Out(3, "image name: %s\n", baseName.c_str());
  std::string path;
  if (reader.dumpDir) {
    Out(4, "set dump dir ...\n");
    path = DirectoryPrefix(*reader.dumpDir);
    Out(3, "image path: %s\n", path.c_str());
  } else {
    Out(4, "no dump dir ...\n");
  }
  Out(4, "append filename to path ...\n");
  path += baseName;
  Out(3, "image file: %s\n", path.c_str());

  std::string name;
  (void)EntryText(entry, 0, kNameLength, name);
  PetsciiToAscii(name);
  Out(3, "entry name: %s\n", name.c_str());

  if (reader.mode == kModeNamed) {
    path += "_" + Format02(entry.index) + "-" + FileNamePart(name) + ".zqf";
    Out(0, "+++ Writing ZQF file: %s \n", path.c_str());
  } else {
    path += "_" + Format02(entry.index) + ".zqf";
    Out(0, "+++ Writing ZQF file: %s --- (entry: %s)\n", path.c_str(), name.c_str());
  }

  std::vector<uint8_t> text(name.begin(), name.end());
  text.push_back(0);
  std::unique_ptr<ZqfRecord> record;
  int rc = ZqfNew(record, Bytes(text), 0);
  if (rc != 0 || !record) {
    Out(0, "** error creating ZQF header. RC=%d\n", rc);
    return -11;
  }
  record->startMode = EntryByte(entry, entry_record::kStartMode);
  record->startAddr = EntryWord(entry, entry_record::kStartAddr);
  record->config = EntryByte(entry, entry_record::kConfig);
  record->hardwareType =
      reader.systemType == kSystemC128 ? static_cast<int32_t>(entry.hardwareType) : static_cast<int32_t>(reader.systemType);
  record->helpCount = EntryByte(entry, entry_record::kHelpCount);
  // The help lines go out in ASCII like the name, so that a build from the
  // file stores them as they are in the image.
  for (int i = 0; i < kHelpSlots; ++i) {
    record->help[static_cast<size_t>(i)].clear();
    if (i >= record->helpCount) continue;
    std::string line;
    (void)EntryText(entry, i + 1, entry.record.size(), line);
    PetsciiToAscii(line);
    Out(4, "---- Helpline %d: %s\n", i, line.c_str());
    record->help[static_cast<size_t>(i)] = line;
  }

  Out(4, "---- reading entry data. bank=%d, offs=$%04X, Size=%d, bankSize=$%04X\n", entry.bank, entry.offset,
      entry.size, reader.bankSize);
  std::vector<uint8_t> program;
  try {
    rc = ImageReadProgram(reader, entry, program);
  } catch (const std::bad_alloc&) {
    Out(0, "** error allocating memory\n");
    return -99;
  }
  if (rc != 0) {
    Out(0, "** error reading program from bank buffer. rc=%d, bank=%d, offs=%04X\n", rc, entry.bank,
        entry.offset);
    return -90;
  }

  ZqfChip package;
  rc = ZqfCreateChipPacket(package, Bytes(program));
  if (rc != 0) {
    Out(0, "** error creating CHIP packet. RC=%d\n", rc);
    return -11;
  }
  package.type = kPackagePrg;
  package.loadAddr = EntryWord(entry, entry_record::kLoadAddr);
  package.loadMode = EntryByte(entry, entry_record::kLoadMode);

  rc = ZqfAddChipPacket(record.get(), std::move(package));
  if (rc != 0) {
    Out(0, "** error adding CHIP packet to ZQF record. RC=%d\n", rc);
    return -12;
  }
  rc = ZqfWriteFile(*record, path);
  if (rc != 0) {
    Out(0, "** error writing ZQF File. RC=%d\n", rc);
    return -13;
  }
  if (written) *written = path;
  return 0;
}

int ImageDump(const std::string& imageFile, const std::optional<std::string>& dumpDir, int namingMode) {
  std::unique_ptr<ImageReader> reader = ImageReaderNew(imageFile, dumpDir, namingMode);
  if (!reader) return -2;

  Out(0, "\n----- Image Dumper -----\n");
  Out(3, "Image File:   %s \n", imageFile.c_str());
  if (dumpDir) Out(3, "Dest. Path:   %s \n", dumpDir->c_str());

  // A CRT file is read back as the raw image it holds; a raw image (or what
  // cannot be read at all) goes to the reader as a file; what is larger
  // than any image is refused unread.
  std::vector<uint8_t> bytes;
  const int read = ImageFileRead(imageFile, bytes);
  int rc = read;
  if (read == kFileTooLarge)
    ImageTooLarge(imageFile);
  else
    rc = read == 0 && CrtSignatureSystem(bytes) != 0 ? ImageReadAny(*reader, std::move(bytes)) : ImageRead(*reader);
  if (rc == kResultFatal) return rc;  // reported; the program ends at once
  if (rc != 0) {
    Err(0, "** error invalid image file: %s\n", imageFile.c_str());
    return rc;
  }
  Out(3, "image file read ok.\n");

  for (const ImageEntry* e = reader->head; e; e = e->next) (void)ImagePrintEntry(*e);

  // A dump folder that is missing is made; one that cannot be is said so
  // once, with the reason, before any file.
  if (dumpDir && !dumpDir->empty() && MakeDumpFolder(*dumpDir) != 0) return -14;

  Out(3, "== writing ZQF files ===========\n");
  int result = 0;
  std::vector<std::string> files;
  for (const ImageEntry* e = reader->head; e; e = e->next) {
    // A failing entry has printed its message; the others are still written.
    std::string path;
    rc = ImageDumpEntry(*reader, *e, &path);
    if (rc != 0 && result == 0) result = rc;
    if (e->index >= 0) {
      if (files.size() <= static_cast<size_t>(e->index)) files.resize(static_cast<size_t>(e->index) + 1);
      files[static_cast<size_t>(e->index)] = path;
    }
  }
  rc = DumpMenuWrite(*reader, files, DirectoryPrefix(dumpDir ? *dumpDir : std::string()) + "menu.csv");
  if (rc < 0 && result == 0) result = rc;
  reader->data.clear();
  return result;
}

}  // namespace zq
