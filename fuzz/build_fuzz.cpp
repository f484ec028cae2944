// A whole build from a fuzzed menu description and fuzzed program files
// (framed as fuzz_support.h describes; loader and file-browser code files
// may be among them), through the program's own entry point. A build that
// succeeds must give a CRT file that carries the same bytes as the raw image,
// and, with the embedded loader, an image the image reader reads back; the
// inspection tools then run over both output files.
//   option byte  cartridge and computer (build_options.h)
//   flags        bits 0-2 verbosity (0-5), bits 3-4 ROM size option
#include <getopt.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "build_options.h"
#include "driver/driver.h"
#include "core/file_io.h"
#include "formats/crt.h"
#include "core/verbosity.h"
#include "fuzz_support.h"
#include "tools/file_tool.h"
#include "tools/image_dumper.h"
#include "image_format/image_reader.h"

namespace {

constexpr const char* kRomSizes[] = {nullptr, "64", "16", "32768"};

bool HasLoaderFile(const zqfuzz::Framed& framed) {
  for (const zqfuzz::FramedFile& f : framed.files) {
    if (f.name.find("-loader.bin") != std::string::npos) return true;
  }
  return false;
}

// The bytes of every CHIP packet of the CRT file at `path`, in file order.
// The reader takes only the C64 signature: the C128 and 264 ones are
// replaced by it in a copy.
std::vector<uint8_t> CrtBytes(const std::string& path) {
  std::vector<uint8_t> file;
  zqfuzz::Check(zq::ReadWholeFile(path, file) == 0, "the CRT file of a build cannot be read");
  static constexpr char kC64[] = "C64 CARTRIDGE   ";
  zqfuzz::Check(file.size() >= zq::crt::kHeaderSize, "the CRT file of a build has no header");
  std::copy(kC64, kC64 + 16, file.begin());
  std::unique_ptr<zq::CrtHeader> header;
  std::vector<uint8_t> content;
  if (zq::CrtReadBuf(header, zq::Bytes(file.data(), file.size())) != 0) return content;
  (void)zq::CrtGetContent(*header, content);
  return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqfuzz::QuietStdout();
  zqfuzz::Framed framed = zqfuzz::Unframe(zqfuzz::Input(data, size));
  const zqfuzz::BuildOption& option = zqfuzz::BuildOptions()[framed.options % zqfuzz::BuildOptions().size()];
  int verbosity = (framed.flags & 7) % 6;
  const char* romSize = kRomSizes[(framed.flags >> 3) & 3];

  zqfuzz::InScratchDir scratch;
  zqfuzz::WriteFramed(framed, "menu.csv");

  std::vector<std::string> args = {"zq-builder"};
  for (std::string_view a : option.args) args.emplace_back(a);
  for (int i = 0; i < verbosity; ++i) args.emplace_back("-v");
  if (romSize) {
    args.emplace_back("-s");
    args.emplace_back(romSize);
  }
  args.emplace_back("-m");
  args.emplace_back("menu.csv");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  zq::SetVerbosity(0);
  int exitCode = zq::RunMain(static_cast<int>(args.size()), argv.data());
  zqfuzz::Check(exitCode == 0 || exitCode == 1, "exit code other than 0 or 1");
  if (exitCode != 0) return 0;

  // Except where the CRT file carries the first 8K only (UniProm-64), both
  // files hold the same banks in the same order.
  if (option.cartType != 6) {
    std::vector<uint8_t> image;
    zqfuzz::Check(zq::ReadWholeFile("menu.bin", image) == 0, "the image of a build cannot be read");
    zqfuzz::Check(CrtBytes("menu.crt") == image, "the CRT file and the raw image differ");
  }
  if (option.cartType != 6 && !HasLoaderFile(framed)) {
    zq::SetVerbosity(0);
    std::unique_ptr<zq::ImageReader> reader = zq::ImageReaderNew("menu.bin", std::nullopt, 1);
    zqfuzz::Check(zq::ImageRead(*reader) == 0, "a built image is not read back");
  }
  zq::SetVerbosity(verbosity);
  (void)zq::ImageDump("menu.bin", std::nullopt, 1);
  zq::SetVerbosity(verbosity);
  (void)zq::FileTool("menu.crt", std::nullopt, 1);
  return 0;
}
