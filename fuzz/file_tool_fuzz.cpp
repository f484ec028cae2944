// The file tool on a file of arbitrary bytes, in info and in dump mode: the
// image reader, the ZQF, CRT and P00 readers behind it, the printouts and
// the ZQF conversion must cope with anything.
//   byte 0  bits 0-2 verbosity (0-5), bit 3 dump into a directory
//   rest    the file's bytes
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/verbosity.h"
#include "formats/zqf.h"
#include "fuzz_support.h"
#include "tools/file_tool.h"

namespace {

// A module name that could lead a dump out of the scratch directory, were
// the tool to use it unchanged. The tool makes names safe; the harness still
// keeps such inputs away from the dump so that a fault there cannot write
// over files of the host.
bool LeavesDirectory(zqfuzz::Input file) {
  std::unique_ptr<zq::ZqfRecord> record;
  if (zq::ZqfReadBuf(record, file) != 0) return false;
  const std::string& name = record->moduleName;
  return name.find("..") != std::string::npos || (!name.empty() && (name[0] == '/' || name[0] == '\\'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqfuzz::QuietStdout();
  zqfuzz::Consumer in(zqfuzz::Input(data, size));
  uint8_t flags = in.Byte();
  zqfuzz::Input file = in.Rest();

  zqfuzz::InScratchDir scratch;
  const std::string path = zqfuzz::ScratchDir() + "/input.bin";
  zqfuzz::Check(zqfuzz::WriteBytes(path, file), "cannot write the input file");
  const std::optional<std::string> dumpDir = zqfuzz::ScratchDumpDir(flags & 8);

  zq::SetVerbosity(flags % 6);
  (void)zq::FileTool(path, dumpDir, 1);
  if (!LeavesDirectory(file)) {
    zq::SetVerbosity(flags % 6);
    (void)zq::FileTool(path, dumpDir, 2);
  }
  return 0;
}
