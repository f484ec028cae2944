// The RAM the image report warns of (a program loaded over the menu's
// start-up RAM) is the RAM the C64 loaders use: the STARTUP_ ranges of
// image/assets/shared/c64_menu.inc.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <string>

#include "support/test_support.h"
#include "tools/report.h"

namespace zq {
namespace {

// The "NAME = $hex" lines of a ca65 source.
std::map<std::string, uint32_t> HexDefinitions(const std::string& path) {
  std::map<std::string, uint32_t> values;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    const size_t dollar = line.find('$', eq == std::string::npos ? 0 : eq);
    if (eq == std::string::npos || dollar == std::string::npos || line[0] == ';' || line[0] == ' ') continue;
    std::string name = line.substr(0, eq);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    values[name] = static_cast<uint32_t>(std::stoul(line.substr(dollar + 1), nullptr, 16));
  }
  return values;
}

TEST(StartupRam, IsTheRamTheC64LoadersUse) {
  const auto defs = HexDefinitions(zqtest::SourceDir() + "/image/assets/shared/c64_menu.inc");
  ASSERT_TRUE(defs.count("STARTUP_VARS_LB") && defs.count("STARTUP_CODE_LB") && defs.count("STARTUP_ZP_LB"));
  const AddressRange want[] = {{defs.at("STARTUP_VARS_LB"), defs.at("STARTUP_VARS_UB")},
                               {defs.at("STARTUP_CODE_LB"), defs.at("STARTUP_CODE_UB")},
                               {defs.at("STARTUP_ZP_LB"), defs.at("STARTUP_ZP_UB")}};
  ASSERT_EQ(std::size(kMenuStartupRam), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(kMenuStartupRam[i].first, want[i].first) << i;
    EXPECT_EQ(kMenuStartupRam[i].last, want[i].last) << i;
  }
}

}  // namespace
}  // namespace zq
