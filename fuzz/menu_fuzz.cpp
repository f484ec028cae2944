// Menu validation on a fuzzed menu description with fuzzed program files
// (framed as fuzz_support.h describes): rows become entries whose files are
// loaded and checked; every entry made must be consistent.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "build_options.h"
#include "core/fprop.h"
#include "core/verbosity.h"
#include "fuzz_support.h"
#include "carts/cart_types.h"
#include "menu/csv.h"
#include "menu/menu_validate.h"
#include "menu/palette.h"

// Runs the menu path from CSV text to validated entries on one input. The input's option byte
// picks the computer and cartridge type, its flags pick the verbosity, and the parsed rows go
// through MenuValidate into a fresh list. The list is then walked from its head, checking the
// entries one by one and their number against the stored count.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqfuzz::QuietStdout();
  zqfuzz::Framed framed = zqfuzz::Unframe(zqfuzz::Input(data, size));
  const zqfuzz::BuildOption& option = zqfuzz::BuildOptions()[framed.options % zqfuzz::BuildOptions().size()];
  // The remainder lies in 0 to 5, so some inputs reach level 5 and with it the dumps at the end.
  zq::SetVerbosity(framed.flags % 6);
  zq::ColourDefaults(option.system);

  zqfuzz::InScratchDir scratch;
  zqfuzz::WriteFramed(framed, "menu.csv");

  std::unique_ptr<zq::CsvList> csv;
  zqfuzz::Check(zq::CsvParseBuf(framed.menu, csv) == 0, "CsvParseBuf failed");
  std::unique_ptr<zq::FPropList> list;
  zqfuzz::Check(zq::FPropListNew(list) == 0, "FPropListNew failed");
  zq::BuildSettings settings;
  settings.systemType = option.system;
  settings.cartType = option.cartType;

  int rc = zq::MenuValidate(*csv, settings, zq::CartTypeRules(settings.cartType), *list);
  // A refused menu is a normal outcome. The walk below runs after a failure code too, so a partly
  // filled list must also be consistent.
  zqfuzz::Check(rc == 0 || rc == -2 || rc == -4 || rc == -5 || rc == -6 || rc == -9,
                "MenuValidate result outside its codes");
  int32_t walked = 0;
  for (const zq::FPropNode* node = list->head; node; node = node->next) {
    ++walked;
    zqfuzz::Check(node->csvRow != nullptr, "an entry without its row");
    zqfuzz::Check(node->helpCount >= 0 && node->helpCount <= zq::kHelpLinesMax, "help count outside 0..3");
    // Text rows carry no program, so the name and content checks don't apply to them.
    if (node->entryType == zq::kEntryText) continue;
    zqfuzz::Check(node->name.size() <= zq::kEntryNameMax || node->fileKind == zq::kFileZqf,
                  "an entry name longer than 17 characters");
    if (node->bufferSize > 0) zqfuzz::Touch(node->content, node->bufferSize);
  }
  zqfuzz::Check(walked == list->count, "the entry chain does not hold count entries");
  if (zq::Verbosity() >= 5) {
    zq::FPropListDump(*list);
    zq::CsvListDump(*csv);
  }
  return 0;
}
