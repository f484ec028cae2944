/*
 * Checks the palette module: the colour defaults of each computer, the bulk palette overwrite and
 * the parser that reads name=value assignments into colours. The colours outlive a single test, so
 * a test that reads them calls ColourDefaults first and does not depend on the order of tests. The
 * parsing functions take a string_view by reference and move it forward; the tests therefore check
 * both the result code and the text left at the cursor.
 */
#include "menu/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "core/verbosity.h"

namespace {

using zq::ColourId;

// Snapshot indexed by ColourId value, so the expected arrays below list their colours in id order.
std::array<uint16_t, zq::kColourCount> AllColours() {
  std::array<uint16_t, zq::kColourCount> values{};
  for (int i = 0; i < zq::kColourCount; ++i) values[i] = zq::Colour(static_cast<ColourId>(i));
  return values;
}

TEST(ColourDefaults, PerComputer) {
  using A = std::array<uint16_t, zq::kColourCount>;
  const struct {
    int32_t system;
    A expected;  // KyA KyP PgA PgP Sta Etr Hlp Brd Bck Bck1 Bck2 Bck3
  } cases[] = {
      {64, {0x01, 0x0C, 0x0F, 0x0B, 0x05, 0x05, 0x07, 0x0B, 0x00, 0x00, 0x00, 0x00}},
      {128, {0x01, 0x0C, 0x0F, 0x0C, 0x0D, 0x0D, 0x07, 0x0D, 0x0B, 0x0B, 0x0B, 0x0B}},
      {16, {0x00, 0x46, 0x2E, 0x46, 0x46, 0x46, 0x48, 0xEE, 0xF1, 0xDB, 0xF5, 0xF7}},
  };
  for (const auto& c : cases) {
    // 0x1234 occurs in no expected row, so a colour that ColourDefaults fails to set shows up in
    // the comparison.
    for (int i = 0; i < zq::kColourCount; ++i) zq::SetColour(static_cast<ColourId>(i), 0x1234);
    zq::ColourDefaults(c.system);
    EXPECT_EQ(AllColours(), c.expected) << "system " << c.system;
  }
}

TEST(SetPaletteColours, OverwritesTheNinePaletteColoursOnly) {
  zq::ColourDefaults(16);
  const std::array<uint8_t, 9> values{1, 2, 3, 4, 5, 6, 7, 8, 0xA9};
  zq::SetPaletteColours(values);
  // The last three entries are still the defaults of system 16; the ninth, 0xF1 by default, has
  // become 0xA9.
  std::array<uint16_t, zq::kColourCount> expected{1, 2, 3, 4, 5, 6, 7, 8, 0xA9, 0xDB, 0xF5, 0xF7};
  EXPECT_EQ(AllColours(), expected);
}

TEST(SysVarTable, NamesAreUniqueAndColBack1IsMissing) {
  std::set<std::string> names;
  std::set<int> ids;
  for (const zq::SysVarName& row : zq::SysVarTable()) {
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    EXPECT_TRUE(ids.insert(row.id).second) << row.name;
  }
  EXPECT_EQ(names.size(), 11u);
  EXPECT_EQ(ids.count(zq::kColBack1), 0u);
}

struct LineCase {
  const char* field;
  int result;
  std::string rest;  // what is left at the cursor
};

TEST(SysVarParseLine, ResultsAndCursor) {
  // 0 means the whole line was read, -1 no known name, -2 no equals sign, -3 no number after it,
  // -5 text left over after an assignment. A trailing colon gives -1 because another name must
  // follow it. An unknown name is consumed, but a leading digit starts no name and leaves the
  // cursor in place.
  const LineCase cases[] = {
      {"colBack=0:colBorder=6", 0, ""},
      {"COLBORDER = $0e", 0, ""},
      {"  colHelp=1 : colStat = 0x2  ", 0, ""},
      {"colBorder=6 colBack=0", -5, "colBack=0"},
      {"colBorder 6", -2, "6"},
      {"colBorder=", -3, ""},
      {"colBorder= x", -3, "x"},
      {"border=1", -1, "=1"},
      {"", -1, ""},
      {"colBack1=5", -1, "=5"},
      {"colBack=1:", -1, ""},
      {"1colBack=1", -1, "1colBack=1"},
      {"colBack=1;", -5, ";"},
  };
  for (const LineCase& c : cases) {
    zq::ColourDefaults(64);
    std::string_view cursor = c.field;
    EXPECT_EQ(zq::SysVarParseLine(cursor), c.result) << c.field;
    EXPECT_EQ(cursor, c.rest) << c.field;
  }
}

TEST(SysVarParseLine, StoresSixteenBitValues) {
  // Numbers may be hexadecimal with $ or octal with a leading 0 (070 is 7 * 8 = 56), and keep
  // their low 16 bits: 65537 - 65536 = 1, and -1 becomes 0xFFFF.
  const struct {
    const char* field;
    ColourId id;
    uint16_t value;
  } cases[] = {
      {"COLBORDER = $0e", zq::kColBorder, 14},
      {"colBack=300", zq::kColBack, 300},
      {"colBack2=070", zq::kColBack2, 56},
      {"colKeyA=-1", zq::kColKeyA, 0xFFFF},
      {"colPageP=65537", zq::kColPageP, 1},
      {"colStat=5x", zq::kColStat, 5},
  };
  for (const auto& c : cases) {
    zq::ColourDefaults(64);
    std::string_view cursor = c.field;
    (void)zq::SysVarParseLine(cursor);
    EXPECT_EQ(zq::Colour(c.id), c.value) << c.field;
  }
}

TEST(SysVarParseLine, KeepsAssignmentsBeforeAnError) {
  zq::ColourDefaults(64);
  // Assignments are stored as they are read, with no rollback when the third name proves unknown.
  std::string_view cursor = "colBack=3:colBorder=4:nothing=5";
  EXPECT_EQ(zq::SysVarParseLine(cursor), -1);
  EXPECT_EQ(zq::Colour(zq::kColBack), 3);
  EXPECT_EQ(zq::Colour(zq::kColBorder), 4);
  // A later assignment overrides an earlier one.
  cursor = "colBack=1:colBack=2";
  EXPECT_EQ(zq::SysVarParseLine(cursor), 0);
  EXPECT_EQ(zq::Colour(zq::kColBack), 2);
}

TEST(SysVarAssign, TracesAtVerbosityFourWithTheTableName) {
  for (int level : {3, 4}) {
    zq::SetVerbosity(level);
    std::string_view cursor = "COLBORDER = $10e";
    testing::internal::CaptureStdout();
    EXPECT_EQ(zq::SysVarAssign(cursor), 0);
    std::string out = testing::internal::GetCapturedStdout();
    // The trace shows the table's spelling, not the typed one, and the value in decimal: $10e is
    // 256 + 14 = 270.
    EXPECT_EQ(out, level >= 4 ? "SysVar: colBorder = 270\n" : "") << level;
  }
  // Verbosity is still 4 from the loop's last pass, so this assignment is traced too, with the
  // stored 16-bit value.
  std::string_view cursor = "colKeyA=-1";
  testing::internal::CaptureStdout();
  EXPECT_EQ(zq::SysVarAssign(cursor), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "SysVar: colKeyA = 65535\n");
  // The level is global and would otherwise make later tests print traces.
  zq::SetVerbosity(0);
}

TEST(ReadIdentifier, KeepsAtMostSizeMinusOneCharacters) {
  // The return value counts the characters consumed, not those kept: with size 16, 21 letters are
  // passed over and 15 stored.
  const struct {
    const char* text;
    size_t size;
    size_t read;
    const char* kept;
    const char* rest;
  } cases[] = {
      {"  colBack = 1", 16, 7, "colBack", "= 1"},
      {"_a1_b2=", 16, 6, "_a1_b2", "="},
      {"9abc", 16, 0, "", "9abc"},
      {"abcdefghijklmnopqrstu=", 16, 21, "abcdefghijklmno", "="},
      {"abcdef", 4, 6, "abc", ""},
      {"ab\xC3x", 16, 2, "ab", "\xC3x"},
      {"", 16, 0, "", ""},
  };
  for (const auto& c : cases) {
    std::string_view cursor = c.text;
    // The old content must be gone even when no identifier is found.
    std::string out = "junk";
    EXPECT_EQ(zq::ReadIdentifier(cursor, out, c.size), c.read) << c.text;
    EXPECT_EQ(out, c.kept) << c.text;
    EXPECT_EQ(cursor, c.rest) << c.text;
  }
}

TEST(SysVarLookup, LongIdentifiersDoNotMatchByTheirPrefix) {
  std::string_view cursor = "colBorderAndMoreText=1";
  EXPECT_EQ(zq::SysVarLookup(cursor), -1);
  cursor = "colpagep";
  int index = zq::SysVarLookup(cursor);
  // Stops the test on a negative index, which the cast below would turn into a huge subscript.
  ASSERT_GE(index, 0);
  EXPECT_EQ(zq::SysVarTable()[static_cast<size_t>(index)].id, zq::kColPageP);
}

}  // namespace
