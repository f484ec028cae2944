// The menu-block offsets the 6502 programs read (image/assets/defs/
// menu_block.inc) are the builder's own layout: every name there has its
// value in image/menu_layout.h, and every field of the layout has a name
// there.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <map>
#include <string>

#include "image_format/menu_layout.h"
#include "support/test_support.h"

namespace zq {
namespace {

namespace ph = page_header;
namespace er = entry_record;

// One "NAME = value ; comment" line: a name of capitals, digits and "_",
// then a number ("$" and hexadecimal digits, or decimal digits). False for
// any other line. (Read by hand: GCC 12's <regex> does not build with the
// sanitizers and warnings as errors.)
bool ParseDefinition(const std::string& text, std::string& name, std::string& number) {
  size_t i = 0;
  auto blanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  auto upper = [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto hex = [&](char c) { return digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
  blanks();
  const size_t nameStart = i;
  if (i >= text.size() || !upper(text[i])) return false;
  while (i < text.size() && (upper(text[i]) || digit(text[i]))) ++i;
  name = text.substr(nameStart, i - nameStart);
  blanks();
  if (i >= text.size() || text[i] != '=') return false;
  ++i;
  blanks();
  const size_t numberStart = i;
  if (i < text.size() && text[i] == '$') ++i;
  const size_t digits = i;
  while (i < text.size() && hex(text[i])) ++i;
  if (i == digits) return false;
  number = text.substr(numberStart, i - numberStart);
  blanks();
  return i == text.size() || text[i] == ';';
}

std::map<std::string, long> ReadDefinitions(const std::string& path) {
  std::map<std::string, long> values;
  std::ifstream in(path);
  std::string text, name, number;
  while (std::getline(in, text)) {
    if (!ParseDefinition(text, name, number)) continue;
    if (name.ends_with("_INC")) continue;  // the include guard
    values[name] = number[0] == '$' ? std::stol(number.substr(1), nullptr, 16) : std::stol(number);
  }
  return values;
}

TEST(MenuBlockInclude, MatchesTheBuildersLayout) {
  const std::map<std::string, size_t> layout = {
      {"PAGE_HEADER_SIZE", ph::kHeaderSize},     {"PAGE_VERSION", ph::kVersion},
      {"PAGE_SIGNATURE", ph::kSignature},        {"PAGE_ENTRIES", ph::kEntries},
      {"PAGE_HAS_BROWSER", ph::kHasBrowser},     {"PAGE_ZQ_FAMILY", ph::kZqFamily},
      {"PAGE_CART_TYPE", ph::kCartType},         {"PAGE_HAS_HELP", ph::kHasHelpLines},
      {"PAGE_MENU_COLOURS", ph::kMenuColours},   {"PAGE_SCREEN_COLOURS", ph::kScreenColours},
      {"PAGE_IMAGE_TYPE", ph::kImageType},       {"PAGE_BUILDER_VERSION", ph::kBuilderVersion},
      {"PAGE_INDICATOR", ph::kIndicator},        {"PAGE_INDICATOR_SIZE", ph::kIndicatorSize},
      {"PAGE_PAGE_SIZE", ph::kPageSize},         {"PAGE_PAGE_COUNT", ph::kPageCount},
      {"PAGE_PAGE_NUMBER", ph::kPageNumber},     {"PAGE_SIZE_OF_HEADER", ph::kSize},
      {"ENTRY_RECORD_SIZE", er::kRecordSize},    {"ENTRY_CONF_REG", er::kConfReg},
      {"ENTRY_PROG_SIZE", er::kProgSize},        {"ENTRY_LOAD_ADDR", er::kLoadAddr},
      {"ENTRY_START_MODE", er::kStartMode},      {"ENTRY_START_ADDR", er::kStartAddr},
      {"ENTRY_BANK", er::kBank},                 {"ENTRY_BANK_OFFSET", er::kBankOffset},
      {"ENTRY_HELP_COUNT", er::kHelpCount},      {"ENTRY_LOAD_MODE", er::kLoadMode},
      {"ENTRY_CONFIG", er::kConfig},             {"ENTRY_SYSTEM", er::kSystem},
      {"ENTRY_KEY_CODE", er::kKeyCode},          {"ENTRY_KEY_ALT", er::kKeyAlt},
      {"ENTRY_NAME", er::kName},
  };
  const std::map<std::string, long> inc =
      ReadDefinitions(zqtest::SourceDir() + "/image/assets/defs/menu_block.inc");
  ASSERT_FALSE(inc.empty());
  for (const auto& [name, value] : inc) {
    const auto it = layout.find(name);
    ASSERT_NE(it, layout.end()) << name << " has no field in the builder's layout";
    EXPECT_EQ(static_cast<size_t>(value), it->second) << name;
  }
  for (const auto& [name, value] : layout) EXPECT_TRUE(inc.count(name)) << name << " is missing from menu_block.inc";
}

}  // namespace
}  // namespace zq
