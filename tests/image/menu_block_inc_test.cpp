// The menu-block offsets the 6502 programs read (image/assets/shared/
// menu_block.inc) are the builder's own layout: every name there has its
// value in image/menu_layout.h, and every field of the layout has a name
// there.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "image/menu_layout.h"
#include "support/test_support.h"

namespace zq {
namespace {

namespace ph = page_header;
namespace er = entry_record;

// The definition on one line, "NAME = value" with a decimal or "$"
// hexadecimal value and an optional "; comment"; false for any other line.
bool ReadDefinition(const std::string& text, std::string& name, long& value) {
  // Both helpers below capture this cursor by reference, so each call carries on where the
  // previous one stopped.
  size_t at = 0;
  auto skipBlanks = [&] {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  };
  // Returns the longest run of characters from the given set, possibly empty. strchr also matches
  // the terminator of the set, so the test against 0 keeps a zero byte in the text from counting
  // as a member.
  auto take = [&](const char* chars) {
    const size_t from = at;
    while (at < text.size() && std::strchr(chars, text[at]) != nullptr && text[at] != 0) ++at;
    return text.substr(from, at - from);
  };
  skipBlanks();
  // Blank lines, comments, directives and lower-case labels drop out here. The cast is needed
  // because isupper is undefined for negative char values.
  if (at >= text.size() || !(std::isupper(static_cast<unsigned char>(text[at])) || text[at] == '_')) return false;
  // The name is overwritten even if the line is rejected further on, so a caller may use it only
  // after a true result.
  name = take("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
  skipBlanks();
  if (at >= text.size() || text[at] != '=') return false;
  ++at;
  skipBlanks();
  // The "$" is skipped before the digits are taken: "NAME = $10 ; note" gives 16, and "NAME = 10"
  // gives 10.
  const bool hex = at < text.size() && text[at] == '$';
  if (hex) ++at;
  const std::string digits = take(hex ? "0123456789ABCDEFabcdef" : "0123456789");
  if (digits.empty()) return false;
  skipBlanks();
  // Anything but a comment after the number rejects the line, so an expression such as "NAME = 5 +
  // 1" is not read as 5.
  if (at < text.size() && text[at] != ';') return false;
  value = std::stol(digits, nullptr, hex ? 16 : 10);
  return true;
}

// A repeated name keeps its last value. A file that cannot be opened gives an empty map and no
// error, which the caller has to check for.
std::map<std::string, long> ReadDefinitions(const std::string& path) {
  std::map<std::string, long> values;
  std::ifstream in(path);
  std::string text, name;
  long value = 0;
  while (std::getline(in, text))
    if (ReadDefinition(text, name, value)) values[name] = value;
  return values;
}

// The table is written by hand, so a new field in the layout needs a row here as well as a line in
// the include file.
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
      ReadDefinitions(zqtest::SourceDir() + "/image/assets/shared/menu_block.inc");
  // Stops with one clear failure if the file was not found or nothing in it parsed, instead of
  // reporting each name as missing.
  ASSERT_FALSE(inc.empty());
  for (const auto& [name, value] : inc) {
    const auto it = layout.find(name);
    // This has to be an assertion that ends the test, because the iterator is dereferenced on the
    // next line.
    ASSERT_NE(it, layout.end()) << name << " has no field in the builder's layout";
    EXPECT_EQ(static_cast<size_t>(value), it->second) << name;
  }
  // The opposite direction: a layout name without a definition would go unnoticed in the loop
  // above.
  for (const auto& [name, value] : layout) EXPECT_TRUE(inc.count(name)) << name << " is missing from menu_block.inc";
}

}  // namespace
}  // namespace zq
