#include "machine_fixtures.h"

#include "support/test_support.h"

namespace zqtest {

std::vector<uint8_t> Program(const std::string& name) {
  return ReadFile(std::string(ZQ_MACHINE_PROGRAMS) + "/" + name + ".bin");
}

std::unique_ptr<zq::machine::Machine> MachineWith(const std::vector<uint8_t>& crt) {
  std::unique_ptr<zq::machine::Machine> m;
  EXPECT_EQ(zq::machine::MachineNew(m), 0);
  const int rc = zq::machine::MachineAttachCrt(*m, crt);
  EXPECT_EQ(rc, 0);
  return m;
}

}  // namespace zqtest
