// The command-line helper: options from a table, the help and version, the
// errors that name the option, NO_COLOR.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using zq::CliOption;
using zq::CliParser;
using zq::CliProgram;

// The ids come back from CliNext next to kCliDone and kCliStop and must differ from both, or the
// loop in Parse would take an option for the end.
enum : int { kJson = 1, kMap, kLevel };

// An entry with .value takes an argument and one without refuses it. No two long names share a
// first letter, nor do they share one with help or version, so the shortened forms used below stay
// unambiguous.
constexpr CliOption kOptions[] = {
    {.id = kJson, .longName = "json", .help = "as JSON"},
    {.id = kMap, .longName = "map", .shortName = 'm', .value = "FILE", .help = "draw a map"},
    {.id = kLevel, .longName = "level", .shortName = 'l'},  // not in the help
};
// The operands text is for the usage line and sets no limit: a test below passes two operands
// although it names one IMAGE.
constexpr CliProgram kProgram = {.name = "zq-test",
                                 .operands = "IMAGE",
                                 .summary = "Tests the helper.",
                                 .version = "9.9",
                                 .options = kOptions};

struct Parsed {
  // ids and values run in parallel: values[i] belongs to ids[i].
  std::vector<int> ids;
  std::vector<std::string> values;
  std::vector<std::string> operands;
  int stop = 0;
  int exitCode = -1;
  std::string out, err;
};

// Runs the parser over the arguments as a main function would get them and gathers all it reports.
// The arguments are taken by value because argv needs characters that may be written to.
Parsed Parse(std::vector<std::string> args) {
  // The program name goes in before any pointer is taken, since inserting moves the strings and
  // would leave earlier pointers dangling.
  args.insert(args.begin(), "zq-test");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // argv ends with a null pointer as in main; args.size() does not count it.
  argv.push_back(nullptr);
  Parsed p;
  const zqtest::Captured c = zqtest::CaptureOutput([&] {
    CliParser cli;
    zq::CliBegin(cli, kProgram, static_cast<int>(args.size()), argv.data());
    // kCliDone ends the loop normally. kCliStop means that the program should end, after help,
    // version or an error, with the code in cli.exitCode.
    for (int id; (id = zq::CliNext(cli)) != zq::kCliDone;) {
      if (id == zq::kCliStop) {
        p.stop = 1;
        break;
      }
      p.ids.push_back(id);
      // An option without a value gives a null pointer, which is stored as an empty string.
      p.values.push_back(cli.value ? cli.value : "");
    }
    p.exitCode = cli.exitCode;
    // Operands are asked for only after all arguments have been read; after a stop the list stays
    // empty.
    if (!p.stop) p.operands = zq::CliOperands(cli);
    return 0;
  });
  p.out = c.out;
  p.err = c.err;
  return p;
}

TEST(CommandLine, OptionsValuesAndOperandsInOrder) {
  // "x.png" is taken as the value of -m and so is no operand, while "b.bin" stays one because -l
  // takes no value.
  const Parsed p = Parse({"a.bin", "--json", "-m", "x.png", "--ma=y.png", "-l", "b.bin"});
  EXPECT_EQ(p.stop, 0);
  EXPECT_EQ(p.ids, (std::vector<int>{kJson, kMap, kMap, kLevel}));
  EXPECT_EQ(p.values, (std::vector<std::string>{"", "x.png", "y.png", ""}));
  EXPECT_EQ(p.operands, (std::vector<std::string>{"a.bin", "b.bin"}));
  EXPECT_EQ(p.err, "");
}

TEST(CommandLine, ErrorsNameTheOptionAndPointToHelp) {
  const std::string help = "Try 'zq-test --help' for more information.\n";
  // The message repeats the option as it was typed, without the part from "=" on: "--js=1" is
  // reported as '--js', not '--json'.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--bogus"}, "zq-test: unknown option '--bogus'\n" + help},
      {{"--bogus=1"}, "zq-test: unknown option '--bogus'\n" + help},
      {{"-x"}, "zq-test: unknown option '-x'\n" + help},
      {{"--map"}, "zq-test: option '--map' needs a value\n" + help},
      {{"-m"}, "zq-test: option '-m' needs a value\n" + help},
      {{"--json=1"}, "zq-test: option '--json' takes no value\n" + help},
      {{"--js=1"}, "zq-test: option '--js' takes no value\n" + help},
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.stop, 1) << c.args[0];
    EXPECT_EQ(p.exitCode, 1) << c.args[0];
    EXPECT_EQ(p.out, "") << c.args[0];
    EXPECT_EQ(p.err, c.err) << c.args[0];
  }
}

TEST(CommandLine, HelpAndVersion) {
  for (const char* option : {"-h", "--help", "--he"}) {
    // The option before the help request is accepted as usual, and "--bogus" after it is never
    // reached, so no error appears.
    const Parsed p = Parse({"--json", option, "--bogus"});
    EXPECT_EQ(p.stop, 1);
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_EQ(p.err, "");
    // The last two lines come from the helper itself, as kOptions has neither option; --level is
    // missing because it has no help text.
    EXPECT_EQ(p.out,
              "usage: zq-test [OPTION]... IMAGE\n"
              "Tests the helper.\n"
              "\n"
              "Options:\n"
              "      --json                as JSON\n"
              "  -m, --map FILE            draw a map\n"
              "  -h, --help                print this help and exit\n"
              "  -V, --version             print the version and exit\n");
  }
  for (const char* option : {"-V", "--version"}) {
    const Parsed p = Parse({option});
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_EQ(p.out, "zq-test 9.9\n");
  }
}

TEST(CommandLine, UsageErrorsNameTheProgram) {
  const zqtest::Captured c =
      zqtest::CaptureOutput([] { return zq::CliUsageError(kProgram, "give one image"); });
  EXPECT_EQ(c.rc, 1);
  EXPECT_EQ(c.err, "zq-test: give one image\nTry 'zq-test --help' for more information.\n");
}

TEST(CommandLine, AFailedAllocationEndsWithItsMessage) {
  char name[] = "zq-test";
  char* argv[] = {name, nullptr};
  // The return type has to be spelled out: a body that only throws would be deduced as void.
  const auto fails = [](int, char**) -> int { throw std::bad_alloc(); };
  // With argc 1 the result is 7, which shows that both the argument count and the return value
  // pass through the guard.
  const auto runs = [](int argc, char**) { return argc + 6; };
  const zqtest::Captured failed = zqtest::CaptureOutput([&] { return zq::CliGuardedMain("zq-test", fails, 1, argv); });
  EXPECT_EQ(failed.rc, 1);
  EXPECT_EQ(failed.err, "zq-test: out of memory\n");
  const zqtest::Captured ran = zqtest::CaptureOutput([&] { return zq::CliGuardedMain("zq-test", runs, 1, argv); });
  EXPECT_EQ(ran.rc, 7);
  EXPECT_EQ(ran.err, "");
}

TEST(CommandLine, NoColourWhenTheEnvironmentAsks) {
  // The environment belongs to the whole process, so a value from outside is removed first, and
  // the test's own at the end.
  unsetenv("NO_COLOR");
  EXPECT_FALSE(zq::CliNoColour());
  setenv("NO_COLOR", "", 1);
  EXPECT_FALSE(zq::CliNoColour());  // an empty value asks for nothing
  setenv("NO_COLOR", "1", 1);
  EXPECT_TRUE(zq::CliNoColour());
  unsetenv("NO_COLOR");
}

}  // namespace
