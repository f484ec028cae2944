/*
 * Carries one run of zq-report from its arguments to its exit code. ReportMain fills an Options
 * record through Parse, reads the file and has a single Report made from its bytes. Warnings,
 * table or JSON, and the bank map all come from that one record, in this order. A stage that fails
 * ends the run, so later outputs are not attempted.
 */
#include "tools/report_cli.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/file_io.h"
#include "core/verbosity.h"
#include "image_format/image_reader.h"
#include "tools/bank_map.h"
#include "tools/report.h"

namespace zq {
namespace {

enum ReportOption : int { kJson = 1, kBankMap, kStrict };

constexpr CliOption kOptions[] = {
    {.id = kJson, .longName = "json", .help = "print the report as one JSON document"},
    {.id = kBankMap, .longName = "bank-map", .value = "FILE.png", .help = "draw the banks into a PNG file"},
    {.id = kStrict, .longName = "strict", .help = "end with exit code 2 when there is any warning"},
};

constexpr CliProgram kProgram = {
    .name = "zq-report",
    .operands = "IMAGE.bin|IMAGE.crt",
    .summary = "Reports what a built cartridge image holds and checks it.",
    .version = "1.16",
    .options = kOptions,
};

struct Options {
  std::string image;
  std::string bankMap;
  bool json = false;
  bool strict = false;
};

// 0 parsed; 1 help or version printed; -1 a usage error (reported).
int Parse(int argc, char** argv, Options& out) {
  CliParser cli;
  CliBegin(cli, kProgram, argc, argv);
  for (int id; (id = CliNext(cli)) != kCliDone;) {
    switch (id) {
      case kJson: out.json = true; break;
      case kBankMap: out.bankMap = cli.value; break;
      case kStrict: out.strict = true; break;
      // Help and version stop with exit code 0 and give 1 here, a usage error gives -1; ReportMain
      // turns these into exit codes 0 and 1.
      default: return cli.exitCode == 0 ? 1 : -1;  // kCliStop
    }
  }
  const std::vector<std::string> operands = CliOperands(cli);
  if (operands.size() != 1) {
    (void)CliUsageError(kProgram, "give exactly one image file");
    return -1;
  }
  out.image = operands.front();
  return 0;
}

// The flush is part of the test: stdout is buffered, so a full disk may show only when the buffer
// is written out.
bool Print(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

}  // namespace

int ReportMain(int argc, char** argv) {
  Options options;
  const int parsed = Parse(argc, argv, options);
  if (parsed != 0) return parsed > 0 ? kReportOk : kReportFailed;

  // Never more than the largest image file, never waiting on a FIFO.
  std::vector<uint8_t> bytes;
  // Cleared so that a reason reported below cannot be left over from an earlier call.
  errno = 0;
  if (const int read = ImageFileRead(options.image, bytes); read != 0) {
    // Saved before Err, whose own output may change errno.
    const int reason = errno;
    Err(0, "error opening image file: %s\n", options.image.c_str());
    if (read == kFileTooLarge)
      ImageTooLarge(options.image);
    else
      ErrSystemReason(options.image, "read", reason);
    return kReportFailed;
  }
  // What the image reader says is a diagnostic: the standard output
  // carries only the report.
  Report report;
  const bool was = SetOutToErrors(true);
  // `bytes` is moved away here and must not be read afterwards.
  const int rc = ReportReadBuf(options.image, std::move(bytes), report);
  (void)SetOutToErrors(was);
  if (rc != 0) return kReportFailed;

  for (const ReportWarning& w : report.warnings) Err(0, "warning: %s\n", w.message.c_str());
  if (!Print(options.json ? ReportJson(report) : ReportTable(report))) {
    Err(0, "error writing the report\n");
    return kReportFailed;
  }
  // The report is already printed at this point; a failed map still gives 1, even where --strict
  // would give 2.
  if (!options.bankMap.empty() && BankMapWrite(report, options.bankMap) != 0) return kReportFailed;
  return options.strict && !report.warnings.empty() ? kReportWarnings : kReportOk;
}

}  // namespace zq
