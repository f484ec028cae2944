// The command-line runner, called in-process with its output captured.
#include "machine/runner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "machine_fixtures.h"
#include "support/test_support.h"

namespace zq::machine {
namespace {

struct RunnerOutput {
  int rc;
  std::string out, err;
};

RunnerOutput RunRunner(std::vector<std::string> args) {
  args.insert(args.begin(), "zq-machine");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int rc = MachineRunnerMain(static_cast<int>(args.size()), argv.data());
  RunnerOutput r;
  r.out = testing::internal::GetCapturedStdout();
  r.err = testing::internal::GetCapturedStderr();
  r.rc = rc;
  return r;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The address of the first `JMP *` in an 8K ROM at $8000.
uint16_t SelfJump(const std::vector<uint8_t>& rom) {
  for (size_t i = 0; i + 2 < rom.size(); ++i) {
    const uint16_t at = static_cast<uint16_t>(0x8000 + i);
    if (rom[i] == 0x4C && Le16(rom, i + 1) == at) return at;
  }
  return 0;
}

TEST(Runner, BootsTypesAndPrintsTheScreen) {
  zqtest::TempDir dir;
  const auto rom = zqtest::Program("boot_cbm80");
  const std::string crt = dir.File("test.crt");
  zqtest::WriteFile(crt, zqtest::MakeCrt(0, 0, 1, 0, {{0, 0x8000, rom}}));
  const RunnerOutput r = RunRunner({crt, "--keys", "A", "--cycles", "4000000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> want(25, "");
  want[1] = "ZQ TEST CARTRIDGE";
  want[3] = "  PRESS A KEY";
  want[5] = "KEY 0A";
  char event[64];
  std::snprintf(event, sizeof event, "event: cycle limit reached at $%04X", SelfJump(rom));
  want.push_back("colours: border 10, background 6");
  want.push_back("cartridge: generic, mode 8K, bank 0");
  want.push_back(event);
  std::vector<std::string> got = Lines(r.out);
  ASSERT_EQ(got.size(), want.size() + 1);
  const std::string cycles = got.back();
  got.pop_back();
  EXPECT_EQ(got, want);
  // The last instruction may run a few cycles past the limit.
  ASSERT_EQ(cycles.rfind("cycles: ", 0), 0u) << cycles;
  const long n = std::stol(cycles.substr(8));
  EXPECT_GE(n, 4000000);
  EXPECT_LT(n, 4000007);
}

TEST(Runner, EndsAtAHandOver) {
  zqtest::TempDir dir;
  const std::string crt = dir.File("basic.crt");
  zqtest::WriteFile(crt, zqtest::MakeCrt(0, 0, 1, 0, {{0, 0x8000, zqtest::Program("basic_start")}}));
  const RunnerOutput r = RunRunner({crt});
  ASSERT_EQ(r.rc, 0) << r.err;
  const std::vector<std::string> got = Lines(r.out);
  ASSERT_EQ(got.size(), 29u);
  EXPECT_EQ(got[27], "event: BASIC run program at $A7AE");
}

TEST(Runner, UsageAndSetupErrors) {
  zqtest::TempDir dir;
  const std::string crt = dir.File("ok.crt");
  zqtest::WriteFile(crt, zqtest::MakeCrt(0, 0, 1, 0, {{0, 0x8000, zqtest::Rom(0xEA)}}));
  const std::string usage = "usage: zq-machine FILE.crt [--keys K1,K2,...] [--cycles N] [--wait N]\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{}, usage},
      {{crt, crt}, usage},
      {{crt, "--bogus"}, usage},
      {{crt, "--keys", "A,NOPE"}, "zq-machine: unknown key \"NOPE\"\n"},
      {{crt, "--keys", "LSHIFT+"}, "zq-machine: unknown key \"\"\n"},
      {{crt, "--cycles", "12x"}, "zq-machine: bad number \"12x\"\n"},
      {{crt, "--wait", "0"}, "zq-machine: bad number \"0\"\n"},
      {{dir.File("missing.crt")}, "zq-machine: cannot attach " + dir.File("missing.crt") + " (rc=-99)\n"},
  };
  for (const Case& c : cases) {
    const RunnerOutput r = RunRunner(c.args);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  const RunnerOutput help = RunRunner({"--help"});
  EXPECT_EQ(help.rc, 0);
  EXPECT_EQ(help.out, usage);
}

}  // namespace
}  // namespace zq::machine
