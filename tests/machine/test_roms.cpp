#include "test_roms.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace zqtest {

namespace {

bool RealRun() {
  const char* which = std::getenv("ZQ_TEST_ROMS");
  return which && std::string_view(which) == "real";
}

struct Roms {
  std::shared_ptr<const zq::machine::RomSet> set;
  std::string error;  // why the real ROMs cannot serve
  bool missing = false;  // ZQ_ROMS is not set
};

const Roms& TheRoms() {
  static const Roms roms = [] {
    Roms r;
    if (!RealRun()) {
      r.set = zq::machine::RomSetStandIn();
      return r;
    }
    const int rc = zq::machine::RomSetFromEnvironment(r.set, r.error);
    r.missing = rc == 1;
    if (rc != 0) r.set = nullptr;
    return r;
  }();
  return roms;
}

// The real-ROM run: skipped without ZQ_ROMS, failed when it cannot serve.
class RomEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (!RealRun()) return;
    const Roms& roms = TheRoms();
    if (roms.missing) {
      // In the form of a skipped test's line, which ctest reports as not run.
      std::printf("[  SKIPPED ] ZQ_ROMS is not set: the tests on the computers' own ROMs are not run\n");
      GTEST_SKIP();
    }
    if (!roms.set) ADD_FAILURE() << roms.error;  // the tests go on, and fail where they need the ROMs
  }
};

const testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new RomEnvironment);

}  // namespace

bool TestsOnRealRoms() { return RealRun(); }

std::shared_ptr<const zq::machine::RomSet> TestRomSet() { return TheRoms().set; }

std::string TestRomFolder() {
  const auto set = TestRomSet();
  return set && !set->standIn ? set->folder : std::string();
}

std::unique_ptr<zq::machine::Machine> NewMachine(zq::machine::Model model) {
  (void)kEnvironment;
  std::unique_ptr<zq::machine::Machine> m;
  const auto set = TestRomSet();
  if (!set) {
    ADD_FAILURE() << TheRoms().error;
    EXPECT_EQ(zq::machine::MachineNewModel(model, m), 0);
    return m;
  }
  EXPECT_EQ(zq::machine::MachineNewWithRoms(model, set, m), 0);
  return m;
}

}  // namespace zqtest
