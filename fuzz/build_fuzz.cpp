// A whole build from a fuzzed menu description and fuzzed program files
// (framed as fuzz_support.h describes; loader and file-browser code files
// may be among them), through the program's own entry point. A build that
// succeeds with the embedded loader must give an image the image reader
// reads back; the inspection tools then run over both output files.
//   option byte  cartridge and computer (build_options.h)
//   flags        bits 0-2 verbosity (0-5), bits 3-4 ROM size option
#include <getopt.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "build_options.h"
#include "driver/driver.h"
#include "driver/verbosity.h"
#include "fuzz_support.h"
#include "tools/file_tool.h"
#include "tools/image_dumper.h"
#include "tools/image_reader.h"

namespace {

constexpr const char* kRomSizes[] = {nullptr, "64", "16", "32768"};

bool HasLoaderFile(const zqfuzz::Framed& framed) {
  for (const zqfuzz::FramedFile& f : framed.files) {
    if (f.name.find("-loader.bin") != std::string::npos) return true;
  }
  return false;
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
