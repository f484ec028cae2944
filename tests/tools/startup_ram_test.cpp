// The RAM the image report warns of (a program loaded over the menu's
// start-up RAM) is the RAM the loaders use: the STARTUP_ ranges of
// image/assets/menus/c64_menu.inc, c128_menu.inc and 264_menu.inc.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <vector>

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

// Each computer's menu part names the ranges its start uses as
// STARTUP_<name>_LB / _UB; the report's table has them in the same order.
TEST(StartupRam, IsTheRamTheLoadersUse) {
  const struct {
    const char* source;
    std::vector<std::string> names;
    std::span<const AddressRange> report;
  } menus[] = {
      {"c64_menu.inc", {"VARS", "CODE", "ZP"}, kMenuStartupRam},
      {"264_menu.inc", {"CODE", "BASIC", "SRC", "DST"}, kMenuStartupRam264},
      {"c128_menu.inc", {"CODE"}, kMenuStartupRam128},
      {"c128_menu.inc", {"C64ZP", "C64PAGES"}, kMenuStartupRam128C64},
  };
  for (const auto& menu : menus) {
    SCOPED_TRACE(menu.source);
    const auto defs = HexDefinitions(zqtest::SourceDir() + "/image/assets/menus/" + menu.source);
    ASSERT_EQ(menu.report.size(), menu.names.size());
    for (size_t i = 0; i < menu.names.size(); ++i) {
      const std::string lb = "STARTUP_" + menu.names[i] + "_LB", ub = "STARTUP_" + menu.names[i] + "_UB";
      ASSERT_TRUE(defs.count(lb) && defs.count(ub)) << lb;
      EXPECT_EQ(menu.report[i].first, defs.at(lb)) << lb;
      EXPECT_EQ(menu.report[i].last, defs.at(ub)) << ub;
    }
  }
}

}  // namespace
}  // namespace zq
