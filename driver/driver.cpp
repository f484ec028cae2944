#include "driver/driver.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "carts/cart_types.h"
#include "driver/cli.h"
#include "core/file_io.h"
#include "core/fprop.h"
#include "core/verbosity.h"
#include "image/image_assembly.h"
#include "image/loader_code.h"
#include "image_format/image_reader.h"
#include "menu/csv.h"
#include "menu/menu_validate.h"
#include "menu/palette.h"
#include "tools/report.h"

namespace zq {
namespace {

// A failed phase: prints `format` with its result unless the phase has
// reported in full (kResultFatal). Returns the exit code 1.
int Fail(int rc, const char* format) __attribute__((format(printf, 2, 0)));
int Fail(int rc, const char* format) {
  // The result is passed even if the format has no %d for it; printf ignores surplus arguments.
  if (rc != kResultFatal) Err(0, format, rc);
  return 1;
}

// The report's warnings about the image just built, on the error stream at
// every verbosity, each with the menu row of its entry. The image is read
// back from its file (silently: the reader's traces are not the build's);
// an image file that cannot be read back (a device, endless as /dev/zero or
// empty as /dev/null) gives none.
void PrintBuildWarnings(const BuildSettings& settings, const FPropList& entries) {
  std::vector<uint8_t> bytes;
  if (ImageFileRead(settings.imageFileName, bytes) != 0) return;
  const int verbosity = Verbosity();
  SetVerbosity(-1);
  Report report;
  const int rc = ReportReadBuf(settings.imageFileName, std::move(bytes), report);
  SetVerbosity(verbosity);
  if (rc != 0) return;
  // The report numbers the records of all pages in order: the entries and
  // text lines.
  std::vector<const FPropNode*> rows;
  for (const FPropNode* node = entries.head; node; node = node->next)
    if (node->csvRow) rows.push_back(node);
  for (const ReportWarning& w : report.warnings) {
    if (w.check == ReportCheck::kBankFull) continue;  // room left unused: the report shows it
    const bool known = w.entry >= 0 && static_cast<size_t>(w.entry) < rows.size() && rows[w.entry]->csvRow->line > 0;
    if (known)
      Err(0, "%s: warning: %s\n", CsvRowPlace(settings.csvFileName, *rows[w.entry]->csvRow).c_str(),
          w.message.c_str());
    else
      Err(0, "warning: %s\n", w.message.c_str());
  }
}

// The build after the command line, phase by phase, each on the results of
// the ones before: the settings and the cartridge (its row resolved once by
// the command line), the menu description, the validated entries, the
// loader code (which completes the geometry), the placed image, the two
// files. Returns the exit code.
int Build(const BuildSettings& settings, BuildCart& cart) {
  if (Verbosity() >= 4)
    Out(0, "--- CSV-File Parser \n");
  else
    Out(0, "\n");

  std::unique_ptr<CsvList> csvList;
  if (int rc = CsvReadFile(settings.csvFileName, csvList); rc != 0) return Fail(rc, "CSV-Parser error: %d\n");

  Out(4, "--- validate CSV-File \n");
  FPropList entries;
  if (int rc = MenuValidate(*csvList, settings, *cart.row, entries); rc != 0) {
    (void)Fail(rc, "CSV-File Parser error: %d\n");
    if (Verbosity() >= 5) (void)CsvListDump(*csvList);
    return 1;
  }

  LoaderCode code;
  if (int rc = ReadLoaderCode(settings, cart, code); rc != 0) return Fail(rc, "error reading ZQ-Loader code ...\n");
  if (int rc = ReadFbCode(settings, *cart.row, code); rc != 0) return Fail(rc, "error reading ZQ-FB code ...\n");

  if (Verbosity() >= 5) (void)FPropListDump(entries);
  if (Verbosity() >= 4) {
    Out(0, "palette: KyA=%02X KyP=%02X PgA=%02X PgP=%02X Sta=%02X Etr=%02X Hlp=%02X Brd=%02X Bck=%02X\n\n",
        Colour(kColKeyA), Colour(kColKeyP), Colour(kColPageA), Colour(kColPageP), Colour(kColStat),
        Colour(kColEntry), Colour(kColHelp), Colour(kColBorder), Colour(kColBack));
    Out(0, "--- build cartridge menu \n");
  }

  PlacedImage placed;
  if (int rc = PlaceImage(settings, cart, entries, code, placed); rc != 0)
    return Fail(rc, "error building menu block: %d\n");
  if (int rc = WriteImage(settings, cart, entries, code, placed); rc != 0)
    return Fail(rc, "error building menu block: %d\n");
  PrintBuildWarnings(settings, entries);
  Out(1, "Image File ok.\n");
  return 0;
}

// Standard output carries the reports: a failed write there is a failed run.
int CheckStandardOutput(int exitCode) {
  // Output is buffered, so a full disk may only show when the buffer is flushed; ferror also
  // reports a write that failed earlier.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    Err(0, "error writing to standard output.\n");
    return 1;
  }
  return exitCode;
}

}  // namespace

int RunMain(int argc, char** argv) {
  BuildSettings settings;
  BuildCart cart;
  int exitCode = 0;
  int rc = ParseCommandLine(settings, cart, argc, argv, exitCode);
  if (rc == kCliEnd) return CheckStandardOutput(exitCode);
  if (rc != 0) {
    Err(0, "error parsing command line args ...\n");
    return CheckStandardOutput(1);
  }
  return CheckStandardOutput(Build(settings, cart));
}

}  // namespace zq
