// The process-wide verbosity level that gates every message.
//
// Levels: 0 errors, banner and image report; 1 end message and geometry;
// 2 and 3 listings, help lines and file names; 4 phase headers, traces and
// the palette line; 5 full dumps. It starts at 0 and only `-v` raises it.
#pragma once

#include <cstdarg>

namespace zq {

int Verbosity();
void RaiseVerbosity();
// For tests and tools that must run at a fixed level.
void SetVerbosity(int level);

// printf-style output gated on the verbosity level: printed when
// Verbosity() >= level. Out goes to standard output, Err to the error stream.
void Out(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// While set, Out writes to the error stream too: for a program whose
// standard output carries a document (zq-report) and whose readers' messages
// are diagnostics there. Returns the setting it replaced.
bool SetOutToErrors(bool toErrors);
void Err(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace zq
