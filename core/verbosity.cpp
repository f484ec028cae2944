/*
 * Filters printf-style messages by one process-wide level and picks their stream; Out and Err drop
 * a message whose level is above g_verbosity, so at 1 a level 2 message is not shown.
 */
#include "core/verbosity.h"

#include <cstdio>

namespace zq {
namespace {
int g_verbosity = 0;
bool g_outToErrors = false;
}

bool SetOutToErrors(bool toErrors) {
  // The old setting is handed back so that a caller can restore it afterwards.
  const bool was = g_outToErrors;
  g_outToErrors = toErrors;
  return was;
}

int Verbosity() { return g_verbosity; }
void RaiseVerbosity() { ++g_verbosity; }
void SetVerbosity(int level) { g_verbosity = level; }

void Out(int level, const char* format, ...) {
  if (g_verbosity < level) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(g_outToErrors ? stderr : stdout, format, args);
  va_end(args);
}

void Err(int level, const char* format, ...) {
  if (g_verbosity < level) return;
  std::fflush(stdout);  // keep the order of the two streams on a terminal
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

}  // namespace zq
