/*
 * Loads a program file into an FPropNode in two steps. FPropReadFile sizes the file, classifies it
 * by its first bytes, then by extension, size or load address, and stores the whole image in
 * fileData; a ZQF file goes through ClassifyZqf instead, which keeps only the first package's
 * bytes, in contentCopy. FPropSetContent must follow on the same node: it switches on fileKind and
 * points content at fileData or contentCopy. Neither vector may be resized or replaced while
 * content is in use.
 */
#include "formats/program_loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <memory>
#include <new>

#include "core/byte_order.h"
#include "core/verbosity.h"
#include "formats/crt.h"
#include "formats/p00.h"
#include "formats/zqf.h"

namespace zq {
namespace {

// Messages printed whatever the verbosity.
constexpr int kAlways = INT_MIN;

constexpr size_t kMinFileSize = 16;
constexpr size_t kProbeSize = 64;  // bytes looked at to classify a file


// The memory configuration of a CRT class (CrtKind 0-3).
struct CrtClassMode {
  int32_t crtClass;
  int32_t cartMode;
};
constexpr CrtClassMode kCrtClassModes[] = {
    {kCrtOff, kCartOff}, {kCrt8K, kCart8K}, {kCrt16K, kCart16K}, {kCrtUltimax, kCartUltimax}};

// Load addresses that mark a file without a known extension as a program.
constexpr uint16_t kProgramLoadAddrs[] = {0x0801, 0x1C01, 0x8000, 0xE000};
// Raw block sizes: ROM images without a load address.
constexpr uint32_t kRawBlockSizes[] = {8192, 16384};

template <typename T, size_t N>
bool Contains(const T (&table)[N], T value) {
  return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

// Compares the last four characters, lower-cased, with ext, which must therefore be four
// characters in lower case, dot included: "GAME.PRG" matches ".prg".
bool HasExtension(const std::string& path, const char* ext) {
  if (path.size() < 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    unsigned char c = static_cast<unsigned char>(path[path.size() - 4 + i]);
    if (std::tolower(c) != ext[i]) return false;
  }
  return true;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A ZQF file: the record and everything the entry takes from it.
int ClassifyZqf(std::FILE* f, FPropNode& node) {
  Err(4, "reading ZQF file ...\n");
  std::unique_ptr<ZqfRecord> record;
  if (ZqfReadStream(record, f) != 0) {
    Err(0, "** bad ZQF file ...\n");
    return -8;
  }
  node.fileKind = kFileZqf;
  node.config = static_cast<uint32_t>(record->config) & 0xFF;
  node.system = record->hardwareType;
  node.cartMode = CartModeOfConfig(node.config);
  node.flag1 = (node.config & kConfigFlag1) ? 1 : 0;
  node.flag2 = (node.config & kConfigFlag2) ? 1 : 0;
  node.flag3 = (node.config & kConfigFlag3) ? 1 : 0;
  node.startMode = record->startMode;
  node.startAddr = record->startAddr;
  if (!record->packages.empty()) {
    node.loadMode = record->packages.front().loadMode;
    node.loadAddr = record->packages.front().loadAddr;
  }
  // The record holds at most three help lines, whatever its count says; the
  // entry's count never claims more.
  node.helpCount = std::clamp(record->helpCount, 0, static_cast<int32_t>(zqf::kHelpLines));
  node.help = record->help;
  // A name the entry already has wins; a missing or empty one, or one starting with '-', is
  // replaced by the file's module name.
  if (!node.hasName || node.name.empty() || node.name[0] == '-') {
    node.name = record->moduleName;
    node.hasName = true;
  }
  // Each text counts its length plus one: the name "GAME" and one help line "PRESS FIRE" give 5 +
  // 11 = 16. Empty help lines add nothing.
  node.textSize = static_cast<int32_t>(node.name.size()) + 1;
  for (int32_t i = 0; i < node.helpCount; ++i) {
    if (!node.help[i].empty()) node.textSize += static_cast<int32_t>(node.help[i].size()) + 1;
  }
  // The entry's content is the first package; the record goes with this read.
  node.packageCount = static_cast<int32_t>(record->packages.size());
  if (!record->packages.empty()) {
    ZqfChip& first = record->packages.front();
    // The min lets resize only shrink: bytes beyond dataSize are dropped, and a package with fewer
    // bytes than it declares is not padded with zeros.
    first.data.resize(std::min<size_t>(first.dataSize, first.data.size()));
    node.contentCopy = std::move(first.data);
  }
  return 0;
}

}  // namespace

int FPropReadFile(const std::string& path, FPropNode& node) {
  node.fileName = path;
  // A device, a FIFO or a directory has no size to check the file by (and
  // a FIFO without a writer would wait for ever): only regular files.
  struct stat st {};
  // A path that stat cannot examine goes on to fopen, whose failure gives -99, not -3.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Err(0, "** not a regular file: %s\n", path.c_str());
    return -3;
  }
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return -99;
  std::FILE* f = file.get();
  Out(4, "------ open file for input: %s ------\n", path.c_str());
  // A failed seek is folded into -1, so one test covers both seek and ftell errors. The upper
  // bound keeps the size within the 32-bit fileSize.
  long end = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1L;
  if (end < 0 || static_cast<unsigned long>(end) > UINT32_MAX) {
    Err(0, "** error reading file\n");
    return -9;
  }
  Out(4, "file name: %s\n", path.c_str());
  Out(4, "file size: $%lx\n", end);
  const size_t size = static_cast<size_t>(end);
  node.fileSize = static_cast<uint32_t>(size);
  if (size < kMinFileSize) {
    Err(0, "** file length must greater 16\n");
    return -3;
  }

  uint8_t probe[kProbeSize];
  // A file of 16 to 63 bytes gives a shorter probe. The size checks in the P00 and CRT branches
  // must therefore come before their header fields are read: 32 bytes cover the P00 load address
  // at offsets 26 and 27, and 96 bytes guarantee a full 64-byte CRT header.
  const size_t probeSize = std::min(size, kProbeSize);
  if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(probe, 1, probeSize, f) != probeSize) {
    Err(0, "** error reading file\n");
    return -9;
  }
  const Bytes head(probe, probeSize);

  // Defaults for a plain program, which the branches below override. The first two bytes are the
  // load address, low byte first, so 01 08 gives 0x0801.
  node.loadAddr = Le16(head, 0);
  node.fileKind = kFilePrg;
  node.cartMode = kCartOff;

  if (IsP00Header(head)) {
    if (size < p00::kMinFileSize) {
      Err(0, "** P00 file length must greater 0x1F\n");
      return -3;
    }
    // The format's sizes are 16 bits: a larger file would be cut silently.
    if (size > p00::kMaxFileSize) {
      Err(0, "** P00 file length must be less than 0x10000\n");
      return -3;
    }
    P00Record record;
    int rc = P00GetHeader(record, head);
    if (rc != 0) {
      Err(0, "** P00 file content error: %d\n", rc);
      return -3;
    }
    if (Verbosity() >= 5) P00PrintHeader(record);
    node.loadAddr = Le16(head, p00::kPayload);
    node.fileKind = kFileP00;
  } else if (IsCrtHeader(head)) {
    if (size < crt::kMinFileSize) {
      Err(0, "** CRT file length must greater 0x60\n");
      return -3;
    }
    CrtHeader header;
    int rc = CrtGetHeader(header, head);
    if (rc != 0) {
      Err(0, "** CRT file problem. rc=%d\n", rc);
      return -3;
    }
    if (Verbosity() >= 5) CrtPrintHeader(header);
    if (header.hardwareType != CrtHardwareType(CrtBoard::kGeneric)) {
      Err(0, "** bad CRT file -- only CRT type 0 allowed. CRT-Type=%d\n", header.hardwareType);
      return -8;
    }
    node.fileKind = kFileCrt;
    node.crtKind = header.crtClass;
    const CrtClassMode* mode = nullptr;
    for (const CrtClassMode& row : kCrtClassModes) {
      if (row.crtClass == header.crtClass) mode = &row;
    }
    if (!mode) {
      Err(0, "** bad CRT file -- only 8K, 16K and Ultimax allowed. CRT-Type=%d\n", header.crtClass);
      return -8;
    }
    node.cartMode = mode->cartMode;
  } else if (IsZqfHeader(head)) {
    return ClassifyZqf(f, node);  // the record holds the content; no fileData
  } else if (HasExtension(path, ".prg")) {
    // a program: the load address as read
  } else if (HasExtension(path, ".bin") || Contains(kRawBlockSizes, node.fileSize)) {
    node.fileKind = kFileBlk;
    node.loadAddr = 0;
  } else if (Contains(kProgramLoadAddrs, node.loadAddr)) {
    Out(4, "file startadr: %04x\n", node.loadAddr);
  } else {
    node.fileKind = kFileBlk;
  }

  std::vector<uint8_t> data;
  try {
    data.resize(size);
  } catch (const std::bad_alloc&) {
    Err(0, "** error allocating memory\n");
    return -9;
  }
  if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(data.data(), 1, size, f) != size) {
    Err(0, "** error reading file\n");
    return -9;
  }
  node.fileData = std::move(data);
  return 0;
}

int FPropSetContent(FPropNode& node) {
  // 1. The content by file kind.
  switch (node.fileKind) {
    case kFileCrt: {
      std::unique_ptr<CrtHeader> header;
      int rc = CrtReadBuf(header, node.fileData);
      std::vector<uint8_t> content;
      // CrtGetContent returns 1 when the packets hold no data. Only negative codes count as
      // failure here, so such a file goes on with empty content and ends with -2 below.
      if (rc == 0 && CrtGetContent(*header, content) < 0) rc = -9;
      if (rc != 0) {
        Err(kAlways, "** CRT file problem. rc=%d\n", rc);
        return -3;
      }
      // The header's packets are views into fileData; the joined bytes need a buffer of their own,
      // which the node keeps after the header is gone.
      node.contentCopy = std::move(content);
      node.content = node.contentCopy.empty() ? nullptr : node.contentCopy.data();
      node.bufferSize = node.effectiveSize = static_cast<uint32_t>(node.contentCopy.size());
      // Only unset modes take the defaults, so a choice already in the node survives.
      if (node.startMode == kStartNone) node.startMode = kStartReset;
      if (node.loadMode == kLoadNone) node.loadMode = kLoadZqRam;
      break;
    }
    case kFileZqf: {
      if (node.packageCount == 0) {
        Out(kAlways, "error ZqfGetContent() :: RC=%d\n", -2);
        node.content = nullptr;
        node.bufferSize = node.effectiveSize = 0;
        break;
      }
      node.content = node.contentCopy.empty() ? nullptr : node.contentCopy.data();
      node.bufferSize = node.effectiveSize = static_cast<uint32_t>(node.contentCopy.size());
      break;
    }
    case kFileP00: {
      std::unique_ptr<P00Record> record;
      int rc = P00New(record, node.fileData);
      std::vector<uint8_t> content;
      // Unlike the CRT case, any nonzero code takes the error path, including 1 for an empty
      // payload.
      if (rc == 0) rc = P00GetContent(*record, content);
      if (rc != 0) {
        Out(kAlways, "error reading P00 file: P00New() :: RC=%d\n", rc);
        node.content = nullptr;
        node.bufferSize = node.effectiveSize = 0;
      } else {
        node.contentCopy = std::move(content);
        node.content = node.contentCopy.data();
        node.bufferSize = node.effectiveSize = static_cast<uint32_t>(node.contentCopy.size());
      }
      if (node.startMode == kStartNone) node.startMode = kStartRun;
      break;
    }
    default: {  // PRG and raw blocks: the file itself
      // The min bounds the view by the bytes held: with an empty fileData, content is null and the
      // size 0, whatever fileSize says. The two load address bytes of a PRG stay part of the
      // content.
      uint32_t size = std::min<uint32_t>(node.fileSize, static_cast<uint32_t>(node.fileData.size()));
      node.content = size ? node.fileData.data() : nullptr;
      node.bufferSize = node.effectiveSize = size;
      break;
    }
  }

  // 2. Too little to be a program.
  if (node.bufferSize < 3) {
    Out(kAlways, "?file content error, lenght < 3: %X\n", node.bufferSize);
    return -2;
  }

  return 0;
}

}  // namespace zq
