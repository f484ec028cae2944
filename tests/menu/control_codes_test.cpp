/*
 * Checks the replacement of braced names by single bytes, both through a whole string and for one
 * occurrence. Literal cases pin exact bytes and the handling of stray braces, while two loops walk
 * the real table, so a wrong or clashing row shows up without a case of its own.
 */
#include "menu/control_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using zq::CtrlCharEncode;
using zq::ReplaceFirst;

struct EncodeCase {
  const char* text;
  std::string expected;
};

TEST(CtrlCharEncode, ReplacesNamesByTheirCodes) {
  // Some expected strings are split into adjacent literals because a hex escape takes in the hex
  // digits that follow: "\x93b" would be read as one escape, not as 0x93 and 'b'.
  const EncodeCase cases[] = {
      {"{clear}{red}HELLO{return}", "\x93\x1CHELLO\x0D"},
      // Names are case-sensitive; unknown names stay as they are.
      {"{CLEAR}{Red}{nothing}", "{CLEAR}{Red}{nothing}"},
      {"{lblue}{lgreen}", "\x9A\x99"},
      // Every occurrence, both names of a row, and the 264 colour names.
      {"a{clr}b{clear}c{clr}", "a\x93" "b\x93" "c\x93"},
      {"{yelgrn}{yg}{pink}{blugrn}{blgr}{dblue}{dbl}", "\x96\x96\x97\x98\x98\x9A\x9A"},
      // A brace left open by a replacement does not make a new name.
      {"{{red}red}", "{\x1Cred}"},
      {"{re{red}d}", "{re\x1C" "d}"},
      {"", ""},
      {"{red", "{red"},
  };
  for (const EncodeCase& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(CtrlCharEncode(text), 0);
    EXPECT_EQ(text, c.expected) << "input " << c.text;
  }
}

TEST(CtrlCharEncode, EveryNameOfTheTableGivesItsCode) {
  for (const zq::CtrlCode& row : zq::CtrlCodeTable()) {
    for (const char* name : {row.name, row.altName}) {
      if (!name) continue;
      // The angle brackets show that the text on both sides of a name survives.
      std::string text = std::string("<") + name + ">";
      (void)CtrlCharEncode(text);
      EXPECT_EQ(text, std::string("<") + static_cast<char>(row.code) + ">") << name;
    }
  }
}

TEST(CtrlCodeTable, NamesAreUniqueAndBraced) {
  std::set<std::string> names;
  for (const zq::CtrlCode& row : zq::CtrlCodeTable()) {
    for (const char* name : {row.name, row.altName}) {
      if (!name) continue;
      std::string n = name;
      EXPECT_TRUE(names.insert(n).second) << n;
      EXPECT_EQ(n.front(), '{');
      EXPECT_EQ(n.back(), '}');
      EXPECT_EQ(n.find('{', 1), std::string::npos) << n;
    }
  }
  EXPECT_EQ(zq::CtrlCodeTable().size(), 31u);
}

// 0 means replaced, 1 name not found and text unchanged, 2 empty name, 3 empty text. Only the
// first match goes, so the second {home} stays.
TEST(ReplaceFirst, ResultCodes) {
  std::string text = "x{home}y{home}";
  EXPECT_EQ(ReplaceFirst(text, "{home}", 0x13), 0);
  EXPECT_EQ(text, "x\x13y{home}");
  EXPECT_EQ(ReplaceFirst(text, "{up}", 0x91), 1);
  EXPECT_EQ(text, "x\x13y{home}");
  EXPECT_EQ(ReplaceFirst(text, "", 0x91), 2);
  std::string empty;
  EXPECT_EQ(ReplaceFirst(empty, "{up}", 0x91), 3);
}

TEST(TestCtrlCharEncoder, PassesWithTheRealTable) { EXPECT_EQ(zq::TestCtrlCharEncoder(), 0); }

}  // namespace
