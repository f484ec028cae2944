// zq-preview's reading of a file of arbitrary bytes: the page count as the
// image reader reads it (the reading zq-report makes), the cartridge the
// machine builds from the CRT file (its chips, banks and registers) on the
// computer the file is for, and a short run of what it boots into, with
// the screen read back as the preview draws it.
//   input: the file's bytes (a CRT file)
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/fprop.h"
#include "core/verbosity.h"
#include "formats/crt.h"
#include "fuzz_support.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "preview/preview.h"
#include "preview/screen_shot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqfuzz::QuietStdout();
  zq::SetVerbosity(0);
  const std::vector<uint8_t> file(data, data + size);
  int pages = 0;
  if (zq::preview::PreviewPageCount(file, "fuzz.crt", pages) == 0) zqfuzz::Check(pages >= 1 && pages <= 255, "page count");

  // The computer the CRT file is for, as the preview picks it.
  const int32_t system = zq::CrtSignatureSystem(file);
  const zq::machine::Model model = system == zq::kSystemC128  ? zq::machine::Model::kC128
                                   : system == zq::kSystem264 ? zq::machine::Model::k264
                                                               : zq::machine::Model::kC64;
  std::unique_ptr<zq::machine::Machine> m;
  if (zq::machine::MachineNewModel(model, m) != 0) return 0;
  if (zq::machine::MachineAttachCrt(*m, file) != 0) return 0;
  zq::machine::MachineEvent event;
  (void)zq::machine::MachineRun(*m, 20'000, event);
  const std::vector<std::string> lines = zq::machine::ScreenText(*m);
  zqfuzz::Check(lines.size() == 25, "screen lines");
  return 0;
}
