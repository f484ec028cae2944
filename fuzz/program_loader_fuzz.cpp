// The program record loader on a file of arbitrary bytes: a file it loads
// must give an entry whose content lies inside a buffer the entry owns.
//   byte 0  file name (extension) selector
//   byte 1  entry type (modulo 15)
//   byte 2  cartridge type selector
//   rest    the file's bytes
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/fprop.h"
#include "core/verbosity.h"
#include "formats/program_loader.h"
#include "menu/entry_rules.h"
#include "fuzz_support.h"

namespace {

constexpr std::array<const char*, 9> kNames = {"f.prg", "f.bin", "f.p00", "f.crt", "f.zqf",
                                               "F.PRG", "x.Bin", "f",     "ab"};
constexpr std::array<int32_t, 7> kCartTypes = {1, 2, 7, 8, 9, 10, 38};

bool Within(const uint8_t* p, size_t n, const uint8_t* begin, size_t size) {
  return begin != nullptr && p >= begin && p + n <= begin + size;
}

// True when [content, content + bufferSize) lies in a buffer of the node.
bool ContentOwned(const zq::FPropNode& node) {
  const uint8_t* p = node.content;
  size_t n = node.bufferSize;
  if (Within(p, n, node.fileData.data(), node.fileData.size())) return true;
  return Within(p, n, node.contentCopy.data(), node.contentCopy.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqfuzz::QuietStdout();
  zqfuzz::Consumer in(zqfuzz::Input(data, size));
  std::string name = kNames[in.Byte() % kNames.size()];
  int32_t entryType = in.Byte() % 15;
  int32_t cartType = kCartTypes[in.Byte() % kCartTypes.size()];
  zqfuzz::Input file = in.Rest();
  // Traces at level 5 exercise the header dumps of every file kind.
  zq::SetVerbosity(5);

  zqfuzz::InScratchDir scratch;
  zqfuzz::Check(zqfuzz::WriteBytes(name, file), "cannot write the program file");

  const zq::CartTypeInfo& cart = zq::CartTypeRules(cartType);
  std::unique_ptr<zq::FPropNode> node;
  zqfuzz::Check(zq::FPropNodeNew(zq::kSystemC64, node) == 0, "FPropNodeNew failed");
  node->entryType = entryType;

  int rc = zq::FPropReadFile(name, *node);
  zqfuzz::Check(rc == 0 || rc == -3 || rc == -8 || rc == -9, "FPropReadFile result outside its codes");
  if (rc == 0) {
    zqfuzz::Check(node->fileKind >= zq::kFileCrt && node->fileKind <= zq::kFilePrg, "file kind out of range");
    zqfuzz::Check(node->fileKind == zq::kFileZqf || node->fileData.size() == file.size(),
                  "fileData is not the whole file");
    zqfuzz::Check(node->fileKind != zq::kFileZqf || node->packageCount > 0 || node->contentCopy.empty(),
                  "a ZQF entry with content but no package");
    rc = zq::EntrySetContent(cart, *node);
    zqfuzz::Check(rc == 0 || rc == -2 || rc == -3, "FPropSetContent result outside its codes");
    if (node->bufferSize > 0) {
      zqfuzz::Check(ContentOwned(*node), "content outside the entry's buffers");
      zqfuzz::Touch(node->content, node->bufferSize);
    }
    if (rc == 0) {
      zqfuzz::Check(node->effectiveSize == node->bufferSize, "effective size differs from the buffer size");
      zqfuzz::Check((node->config & 0xC0) == (node->cartMode == zq::kCart8K      ? 0x40u
                                              : node->cartMode == zq::kCart16K   ? 0x00u
                                              : node->cartMode == zq::kCartUltimax ? 0x80u
                                                                                   : 0xC0u),
                    "config bits 7-6 do not follow the memory configuration");
    }
    zq::FPropNodeDump(*node);
  }
  return 0;
}
