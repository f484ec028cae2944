// The image dumper on a file of arbitrary bytes: the image reader walks page
// headers and entry records whose offsets and sizes come from the file, and
// the dumper copies programs out of it into ZQF files.
//   byte 0  bits 0-2 verbosity (0-5), bit 3 naming mode 2, bit 4 dump into
//           a directory
//   rest    the image file's bytes
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/verbosity.h"
#include "fuzz_support.h"
#include "tools/image_dumper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqfuzz::QuietStdout();
  zqfuzz::Consumer in(zqfuzz::Input(data, size));
  uint8_t flags = in.Byte();
  zqfuzz::Input file = in.Rest();

  zqfuzz::InScratchDir scratch;
  const std::string path = zqfuzz::ScratchDir() + "/menu.bin";
  zqfuzz::Check(zqfuzz::WriteBytes(path, file), "cannot write the image file");
  const std::optional<std::string> dumpDir = zqfuzz::ScratchDumpDir(flags & 16);
  zq::SetVerbosity(flags % 6);
  (void)zq::ImageDump(path, dumpDir, (flags & 8) ? 2 : 1);
  return 0;
}
