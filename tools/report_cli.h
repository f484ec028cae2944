// The command line of zq-report:
//   zq-report IMAGE.bin|IMAGE.crt [--json] [--bank-map FILE.png] [--strict]
#pragma once

namespace zq {

// Exit codes of zq-report.
inline constexpr int kReportOk = 0;        // the report was printed (warnings or not, without --strict)
inline constexpr int kReportFailed = 1;    // a usage error, an image that cannot be read, a map not written
inline constexpr int kReportWarnings = 2;  // --strict and at least one warning

// Parses the options, reads the image, prints the table (or with --json the
// JSON document) on standard output and every warning on the error stream
// ("warning: ..."), writes the bank map when asked. Returns the exit code.
[[nodiscard]] int ReportMain(int argc, char** argv);

}  // namespace zq
