// The command line of the project's executables: one table of options per
// program, read with getopt_long in command-line order, and the conventions
// the programs share. -h/--help prints every option with its help line on
// standard output (exit code 0), -V/--version the version line; an unknown
// option or a missing value is named on the error stream (getopt_long's own
// message) with a pointer to --help (exit code 1).
#pragma once

#include <getopt.h>

#include <span>
#include <string>
#include <vector>

namespace zq {

// One option. `id` is what CliNext returns for it (any value but the kCli
// results below); `shortName` 0 has no short form; `value` names the
// option's value in the help text (null: the option takes none); `help` is
// its line of the help text (null: not shown).
struct CliOption {
  int id = 0;
  const char* longName = nullptr;
  char shortName = 0;
  const char* value = nullptr;
  const char* help = nullptr;
};

// A program: its name, its operands and one line of what it does, for the
// help text; its options in the order getopt_long matches their prefixes.
struct CliProgram {
  const char* name = "";
  const char* operands = "";
  const char* summary = "";
  const char* version = "";
  std::span<const CliOption> options;
  bool standardOptions = true;  // -h/--help and -V/--version are added and handled
};

// Results of CliNext besides the ids of the options.
inline constexpr int kCliDone = -1;     // every option read; the operands follow
inline constexpr int kCliStop = -2;     // help, version or an error: end with CliExitCode
inline constexpr int kCliUnknown = -3;  // (standardOptions off) an unknown option or a missing value

// The state of one reading.
struct CliParser {
  const CliProgram* program = nullptr;
  int argc = 0;
  char** argv = nullptr;
  std::string shortOptions;
  std::vector<::option> longOptions;  // the getopt_long table, ended by a row of zeros
  const char* value = nullptr;        // the value of the option last returned
  int exitCode = 0;
};

// Sets `parser` up for `program` and the arguments (borrowed; they must
// outlive the parser) and restarts getopt_long.
void CliBegin(CliParser& parser, const CliProgram& program, int argc, char** argv);
// The next option: its id (its value in parser.value), kCliDone, kCliStop
// (help or version printed, or an error reported; parser.exitCode says how
// to end), or kCliUnknown.
[[nodiscard]] int CliNext(CliParser& parser);
// The words after the options, in order.
std::vector<std::string> CliOperands(const CliParser& parser);
// The help text: "usage: NAME [OPTION]... OPERANDS", the summary, then one
// line per shown option.
std::string CliHelpText(const CliProgram& program);
// Reports a wrong value or operand on the error stream as
// "NAME: MESSAGE" with the pointer to --help; returns 1, the exit code.
int CliUsageError(const CliProgram& program, const std::string& message);

// Runs a program's main, `run`, so that a failed allocation ends it with
// "NAME: out of memory" on the error stream and exit code 1, as any other
// failure does, rather than with an uncaught exception.
int CliGuardedMain(const char* name, int (*run)(int argc, char** argv), int argc, char** argv);

// True when the environment asks for output without colours (NO_COLOR set
// and not empty).
bool CliNoColour();

}  // namespace zq
