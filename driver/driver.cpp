#include "driver/driver.h"

#include <cstdio>
#include <memory>

#include "driver/cli.h"
#include "driver/fprop.h"
#include "driver/verbosity.h"
#include "menu/csv.h"
#include "menu/palette.h"

namespace zq {
namespace {

// A phase whose code is not in the program yet: the build stops there.
int Unavailable(const char* what) {
  Err(0, "zq-builder: %s is not available yet\n", what);
  return 1;
}

// Prints `message` for a failed phase unless the phase has reported in full.
int Fail(int rc, const char* message) {
  if (rc != kResultFatal) Err(0, message, rc);
  return 1;
}

// The build after the command line; returns the exit code.
int Build(FPropList& list) {
  if (Verbosity() >= 4)
    Out(0, "--- CSV-File Parser \n");
  else
    Out(0, "\n");

  std::unique_ptr<CsvList> csvList;
  if (int rc = CsvReadFile(list.csvFileName, csvList); rc != 0) return Fail(rc, "CSV-Parser error: %d\n");

  Out(4, "--- validate CSV-File \n");
  return Unavailable("checking the menu description");
}

// Standard output carries the reports: a failed write there is a failed run.
int CheckStandardOutput(int exitCode) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    Err(0, "error writing to standard output.\n");
    return 1;
  }
  return exitCode;
}

}  // namespace

int RunMain(int argc, char** argv) {
  std::unique_ptr<FPropList> list;
  if (FPropListNew(list) != 0 || !list) {
    Err(0, "error creating FP list ...\n");
    return CheckStandardOutput(1);
  }
  int exitCode = 0;
  int rc = ParseCommandLine(*list, argc, argv, exitCode);
  if (rc == kCliEnd) return CheckStandardOutput(exitCode);
  if (rc != 0) {
    Err(0, "error parsing command line args ...\n");
    return CheckStandardOutput(1);
  }
  return CheckStandardOutput(Build(*list));
}

}  // namespace zq
