/*
 * Turns one command line into one report run: the options are parsed first, then the whole image
 * file is read into memory and made into a checked Report, which the output steps only read.
 * Warnings go out before the report text, and the bank map is written last. A step that fails ends
 * the run with kReportFailed, so no map is drawn after a failed report write. --strict is looked
 * at after all output and changes nothing but the exit code.
 */
#include "tools/report_cli.h"

#include <getopt.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "core/verbosity.h"
#include "tools/bank_map.h"
#include "tools/report.h"

namespace zq {
namespace {

constexpr char kUsage[] =
    "usage: zq-report IMAGE.bin|IMAGE.crt [--json] [--bank-map FILE.png] [--strict]\n"
    "  --json            print the report as one JSON document\n"
    "  --bank-map FILE   draw the banks into a PNG file\n"
    "  --strict          end with exit code 2 when there is any warning\n"
    "  -h, --help        print this help\n";

constexpr option kOptions[] = {
    {"json", no_argument, nullptr, 'j'},
    {"bank-map", required_argument, nullptr, 'b'},
    {"strict", no_argument, nullptr, 's'},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

struct Options {
  std::string image;
  std::string bankMap;
  bool json = false;
  bool strict = false;
};

// 0 parsed; 1 help printed; -1 a usage error (reported).
int Parse(int argc, char** argv, Options& out) {
  optind = 0;  // a full restart of getopt, so that the parser can be run again
  opterr = 1;
  for (;;) {
    // Only h has a short form. The letters j, b and s are just the values the long options return,
    // so "-j" ends in the default case.
    const int option = getopt_long(argc, argv, "h", kOptions, nullptr);
    if (option == -1) break;
    switch (option) {
      case 'j': out.json = true; break;
      case 'b': out.bankMap = optarg; break;
      case 's': out.strict = true; break;
      case 'h': std::fputs(kUsage, stdout); return 1;
      default: std::fputs(kUsage, stderr); return -1;
    }
  }
  // GNU getopt_long moves the operands behind the options: "zq-report a.crt --json" has argc 3 and
  // ends with optind 2, which leaves one image.
  if (argc - optind != 1) {
    Err(0, "zq-report: give exactly one image file\n");
    std::fputs(kUsage, stderr);
    return -1;
  }
  out.image = argv[optind];
  return 0;
}

// The flush is part of the check: stdout is buffered, so a full disk may show only when the buffer
// is written out.
bool Print(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

}  // namespace

int ReportMain(int argc, char** argv) {
  Options options;
  const int parsed = Parse(argc, argv, options);
  if (parsed != 0) return parsed > 0 ? kReportOk : kReportFailed;

  std::vector<uint8_t> bytes;
  if (ReadWholeFile(options.image, bytes) != 0) {
    Err(0, "error opening image file: %s\n", options.image.c_str());
    return kReportFailed;
  }
  Report report;
  if (ReportReadBuf(options.image, std::move(bytes), report) != 0) return kReportFailed;

  for (const ReportWarning& w : report.warnings) Err(0, "warning: %s\n", w.message.c_str());
  if (!Print(options.json ? ReportJson(report) : ReportTable(report))) {
    Err(0, "error writing the report\n");
    return kReportFailed;
  }
  if (!options.bankMap.empty() && BankMapWrite(report, options.bankMap) != 0) return kReportFailed;
  return options.strict && !report.warnings.empty() ? kReportWarnings : kReportOk;
}

}  // namespace zq
