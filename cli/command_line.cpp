#include "cli/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/verbosity.h"

namespace zq {
namespace {

constexpr int kHelpId = -100;
constexpr int kVersionId = -101;

constexpr CliOption kStandardOptions[] = {
    {.id = kHelpId, .longName = "help", .shortName = 'h', .help = "print this help and exit"},
    {.id = kVersionId, .longName = "version", .shortName = 'V', .help = "print the version and exit"},
};

void AddOption(CliParser& p, const CliOption& o) {
  if (o.longName)
    p.longOptions.push_back({o.longName, o.value ? required_argument : no_argument, nullptr, o.id});
  if (o.shortName != 0) {
    p.shortOptions += o.shortName;
    if (o.value) p.shortOptions += ':';
  }
}

// The id of the option whose short form getopt_long returned, or `got`.
int IdOfShort(const CliProgram& program, int got) {
  for (const CliOption& o : program.options)
    if (o.shortName != 0 && o.shortName == got) return o.id;
  if (program.standardOptions)
    for (const CliOption& o : kStandardOptions)
      if (o.shortName == got) return o.id;
  return got;
}

// Whether `name` ("--follow") is, or is the unique start of, an option
// without a value.
bool TakesNoValue(const CliProgram& program, const std::string& name) {
  if (name.rfind("--", 0) != 0) return false;
  const std::string text = name.substr(2);
  int found = 0;
  bool noValue = false;
  for (const CliOption& o : program.options) {
    if (!o.longName || std::string(o.longName).rfind(text, 0) != 0) continue;
    if (text == o.longName) return o.value == nullptr;
    ++found;
    noValue = o.value == nullptr;
  }
  return found == 1 && noValue;
}

void PointToHelp(const CliProgram& program) {
  Err(0, "Try '%s --help' for more information.\n", program.name);
}

}  // namespace

void CliBegin(CliParser& p, const CliProgram& program, int argc, char** argv) {
  p = CliParser{};
  p.program = &program;
  p.argc = argc;
  p.argv = argv;
  // With the standard conventions a missing value is told apart from an
  // unknown option and both are reported here, naming the program; without
  // them getopt_long reports both itself.
  if (program.standardOptions) p.shortOptions.assign(1, ':');
  for (const CliOption& o : program.options) AddOption(p, o);
  if (program.standardOptions)
    for (const CliOption& o : kStandardOptions) AddOption(p, o);
  p.longOptions.push_back({nullptr, 0, nullptr, 0});
  optind = 0;  // a full restart of getopt, so that a parser can run again
  opterr = program.standardOptions ? 0 : 1;
}

int CliNext(CliParser& p) {
  const CliProgram& program = *p.program;
  const int raw = getopt_long(p.argc, p.argv, p.shortOptions.c_str(), p.longOptions.data(), nullptr);
  p.value = optarg;
  const int got = raw == '?' || raw == ':' ? raw : IdOfShort(program, raw);
  if (got == -1) return kCliDone;
  if (got == '?' || got == ':') {
    if (!program.standardOptions) return kCliUnknown;
    const char* word = optind > 0 && optind <= p.argc ? p.argv[optind - 1] : "";
    // A long option as it was written (up to its "="), a short one by its letter.
    std::string name = word;
    if (name.rfind("--", 0) == 0)
      name = name.substr(0, name.find('='));
    else if (optopt > 0 && optopt < 0x80)
      name.assign(1, '-').push_back(static_cast<char>(optopt));
    if (got == ':')
      Err(0, "%s: option '%s' needs a value\n", program.name, name.c_str());
    else if (std::string(word).find('=') != std::string::npos && TakesNoValue(program, name))
      Err(0, "%s: option '%s' takes no value\n", program.name, name.c_str());
    else
      Err(0, "%s: unknown option '%s'\n", program.name, name.c_str());
    PointToHelp(program);
    p.exitCode = 1;
    return kCliStop;
  }
  if (got == kHelpId && program.standardOptions) {
    Out(0, "%s", CliHelpText(program).c_str());
    p.exitCode = 0;
    return kCliStop;
  }
  if (got == kVersionId && program.standardOptions) {
    Out(0, "%s %s\n", program.name, program.version);
    p.exitCode = 0;
    return kCliStop;
  }
  return got;
}

std::vector<std::string> CliOperands(const CliParser& p) {
  std::vector<std::string> out;
  for (int i = optind; i < p.argc; ++i) out.emplace_back(p.argv[i]);
  return out;
}

std::string CliHelpText(const CliProgram& program) {
  std::string text = std::string("usage: ") + program.name + " [OPTION]...";
  if (program.operands && *program.operands) text.append(" ").append(program.operands);
  text += "\n";
  if (program.summary && *program.summary) text += std::string(program.summary) + "\n";
  text += "\nOptions:\n";
  auto line = [&text](const CliOption& o) {
    if (!o.help) return;
    std::string left(2, ' ');
    if (o.shortName) {
      left.push_back('-');
      left.push_back(o.shortName);
      left.append(", ");
    } else {
      left.append(4, ' ');
    }
    left.append("--").append(o.longName);
    if (o.value) left.append(" ").append(o.value);
    if (left.size() < 28)
      left.resize(28, ' ');
    else
      left += "  ";
    text += left + o.help + "\n";
  };
  for (const CliOption& o : program.options) line(o);
  if (program.standardOptions)
    for (const CliOption& o : kStandardOptions) line(o);
  return text;
}

int CliUsageError(const CliProgram& program, const std::string& message) {
  Err(0, "%s: %s\n", program.name, message.c_str());
  PointToHelp(program);
  return 1;
}

int CliGuardedMain(const char* name, int (*run)(int argc, char** argv), int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", name);
    return 1;
  }
}

bool CliNoColour() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

}  // namespace zq
