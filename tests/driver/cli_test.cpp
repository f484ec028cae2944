/*
 * Follows a command line to the settings of a build. The helpers for numbers, file names, palette,
 * ROM size and the choice of computer and type are tested alone first, then together through
 * ParseCommandLine. Those later tests use Parse, which runs the parser inside this process and
 * captures both output streams. Verbosity and colours are state of the whole process, so they
 * carry over from one test to the next unless they are set again.
 */
#include "driver/cli.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/number.h"
#include "core/verbosity.h"
#include "carts/cart_types.h"
#include "menu/palette.h"

namespace {

using std::nullopt;
using std::optional;
using std::string;

// Leading blanks are skipped; then "$" or "0x" starts a hex number, a leading 0 an octal one, and
// anything else is decimal. Reading stops at the first character that is no digit of that base:
// "08" gives 0 after one character, and "0x" without a digit counts as the single 0. A sign is
// taken before "0x" but not together with "$".
TEST(ParseNumber, Syntax) {
  const struct {
    const char* text;
    long value;
    // Counts everything up to the stop, blanks, sign and prefix included, so "  42" gives 4. 0
    // means that no number was found.
    size_t consumed;
    // Defaults to false so that only the overflowing rows need to give it. 2^64 - 1 still fits in
    // 64 bits and reads as -1 in a signed long; one more wraps to 0 and sets the flag.
    bool wrapped = false;
  } cases[] = {
      {"123", 123, 3},       {"  42", 42, 4},      {"\t7x", 7, 2},      {"$1F", 31, 3},
      {"$ff", 255, 3},       {"$10", 16, 3},       {"$", 0, 0},         {"$g", 0, 0},
      {"0x1f", 31, 4},       {"0X1F", 31, 4},      {"-0x10", -16, 5},   {"017", 15, 3},
      {"08", 0, 1},          {"0", 0, 1},          {"+5", 5, 2},        {"-5", -5, 2},
      {"0x", 0, 1},          {"0xg", 0, 1},        {"12abc", 12, 2},    {"abc", 0, 0},
      {"", 0, 0},            {"-", 0, 0},          {"- 5", 0, 0},       {"-$5", 0, 0},
      {"$-5", 0, 0},         {"65536", 65536, 5},  {"1e3", 1, 1},       {"0777", 511, 4},
      // Digits beyond 64 bits wrap and say so; the largest that fits does not.
      {"18446744073709551615", -1, 20},
      {"18446744073709551616", 0, 20, true},
      {"$FFFFFFFFFFFFFFFF", -1, 17},
      {"$10000000000000000", 0, 18, true},
  };
  for (const auto& c : cases) {
    zq::ParsedNumber n = zq::ParseNumber(c.text);
    EXPECT_EQ(n.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(n.consumed, c.consumed) << '"' << c.text << '"';
    EXPECT_EQ(n.wrapped, c.wrapped) << '"' << c.text << '"';
  }
}

// The menu name keeps an extension it has and otherwise gets ".csv". The outputs replace whatever
// follows the last dot, so "x.tar.csv" gives "x.tar.bin". A dot at the end counts as an extension
// too: "menu." stays as it is for the menu, and the image is "menu.bin".
TEST(DeriveFileNames, FromTheMenuName) {
  const struct {
    // nullopt stands for an option that was not given; without a menu name, "menu" is the base.
    optional<string> menu, image, crt;
    const char* csv;
    const char* bin;
    const char* crtOut;
  } cases[] = {
      {nullopt, nullopt, nullopt, "menu.csv", "menu.bin", "menu.crt"},
      {"games.csv", nullopt, nullopt, "games.csv", "games.bin", "games.crt"},
      {"games", nullopt, nullopt, "games.csv", "games.bin", "games.crt"},
      {"games.txt", nullopt, nullopt, "games.txt", "games.bin", "games.crt"},
      {"x.tar.csv", nullopt, nullopt, "x.tar.csv", "x.tar.bin", "x.tar.crt"},
      {"dir/menu", nullopt, nullopt, "dir/menu.csv", "dir/menu.bin", "dir/menu.crt"},
      // The extension is looked for in the last path component only.
      {"a.b/menu", nullopt, nullopt, "a.b/menu.csv", "a.b/menu.bin", "a.b/menu.crt"},
      {"../menu", nullopt, nullopt, "../menu.csv", "../menu.bin", "../menu.crt"},
      {"a.b/menu.x", nullopt, nullopt, "a.b/menu.x", "a.b/menu.bin", "a.b/menu.crt"},
      // A leading "." is no extension.
      {".menu", nullopt, nullopt, ".menu.csv", ".menu.bin", ".menu.crt"},
      {"dir/.menu", nullopt, nullopt, "dir/.menu.csv", "dir/.menu.bin", "dir/.menu.crt"},
      {"menu.", nullopt, nullopt, "menu.", "menu.bin", "menu.crt"},
      // Given output names are kept.
      {"games", "out.img", nullopt, "games.csv", "out.img", "games.crt"},
      {"games", nullopt, "c.crt", "games.csv", "games.bin", "c.crt"},
      {nullopt, "x.bin", "y.crt", "menu.csv", "x.bin", "y.crt"},
  };
  for (const auto& c : cases) {
    zq::FileNames names = zq::DeriveFileNames(c.menu, c.image, c.crt);
    string what = c.menu.value_or("(none)");
    EXPECT_EQ(names.csv, c.csv) << what;
    EXPECT_EQ(names.image, c.bin) << what;
    EXPECT_EQ(names.crt, c.crtOut) << what;
  }
}

TEST(ParsePalette, NinePairsOfHexDigits) {
  std::array<uint8_t, 9> values{};
  ASSERT_EQ(zq::ParsePalette("0102030405060708A9", values), 0);
  EXPECT_EQ(values, (std::array<uint8_t, 9>{1, 2, 3, 4, 5, 6, 7, 8, 0xA9}));
  ASSERT_EQ(zq::ParsePalette("ff0a0B0c0D0e0F1020", values), 0);
  EXPECT_EQ(values, (std::array<uint8_t, 9>{0xFF, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x20}));

  const struct {
    const char* text;
    // -1 is a wrong length, anything but 18 characters; -2 is the right length with a character
    // that is no hex digit. The last three rows hold "0x", a blank and a minus sign, which a
    // lenient number conversion of two characters would let through.
    int result;
  } bad[] = {
      {"0102030405060708", -1}, {"0102030405060708A9F", -1}, {"", -1},
      {"0102030405060708AG", -2}, {"0x02030405060708A9", -2}, {" 102030405060708A9", -2},
      {"01020304050607-8A9", -2},
  };
  for (const auto& c : bad) EXPECT_EQ(zq::ParsePalette(c.text, values), c.result) << c.text;
}

// The unit changes at 8192: 8191 is read as kilobytes and gives 8387584 bytes, while 8192 is read
// as bytes and gives 8192. No option gives 0.
TEST(RomSizeBytes, KilobytesBelow8192) {
  const struct {
    optional<long> option;
    uint64_t bytes;
  } cases[] = {
      {nullopt, 0},          {0, 0},       {512, 524288},   {16, 16384},
      {8191, 8191u * 1024u}, {8192, 8192}, {65536, 65536}, {1L << 33, 1ULL << 33},  // not wrapped at 32 bits
  };
  // The -999 only labels the row without an option in a failure message.
  for (const auto& c : cases) EXPECT_EQ(zq::RomSizeBytes(c.option), c.bytes) << c.option.value_or(-999);
}

// The computer and the type are both input and output. A type made for the C128 moves the computer
// there, as 64/10 becomes 128/10; a type with a variant for the chosen computer becomes that
// variant, as 128/2 becomes 128/22; any other mismatch is refused.
TEST(ResolveComputer, TypesPerComputer) {
  const char* kC128 = "error: c128 only supports ZQ-2, MagicDesk-128, MegaBit-128 and ZQ36 ...\n";
  const char* kC16 = "error: c16 only supports MagicDesk-264 ...\n";
  const char* kFRom = "error: function ROM only supported for c128 and Plus/4.\n";
  const struct {
    int32_t computer, cartType;
    // A function ROM replaces the type by the computer's own, 11 or 12, whichever was chosen. It
    // is judged by the computer given, so 64/10 fails with -1 and is not moved to the C128 first.
    bool functionRom;
    int result;
    int32_t finalComputer, finalType;
    const char* message;
  } cases[] = {
      {64, 1, false, 0, 64, 1, ""},      {64, 2, false, 0, 64, 2, ""},     {64, 3, false, 0, 64, 3, ""},
      {64, 6, false, 0, 64, 6, ""},      {64, 7, false, 0, 64, 7, ""},     {64, 8, false, 0, 64, 8, ""},
      {64, 9, false, 0, 64, 9, ""},      {64, 10, false, 0, 128, 10, ""},  {64, 11, false, 0, 128, 11, ""},
      {16, 10, false, 0, 128, 10, ""},   {128, 2, false, 0, 128, 22, ""},  {128, 8, false, 0, 128, 28, ""},
      {128, 1, false, -2, 128, 1, kC128}, {128, 3, false, -2, 128, 3, kC128}, {128, 9, false, -2, 128, 9, kC128},
      {16, 8, false, 0, 16, 38, ""},     {16, 1, false, -3, 16, 1, kC16},  {16, 2, false, -3, 16, 2, kC16},
      {16, 1, true, 0, 16, 12, ""},      {128, 1, true, 0, 128, 11, ""},   {128, 8, true, 0, 128, 11, ""},
      {64, 1, true, -1, 64, 1, kFRom},   {64, 10, true, -1, 64, 10, kFRom},
  };
  for (const auto& c : cases) {
    // Copies, because the call writes its results into both variables and the cases are constant.
    int32_t computer = c.computer, cartType = c.cartType;
    testing::internal::CaptureStderr();
    int rc = zq::ResolveComputer(computer, cartType, c.functionRom);
    string err = testing::internal::GetCapturedStderr();
    string what = std::to_string(c.computer) + "/" + std::to_string(c.cartType) + (c.functionRom ? " F-ROM" : "");
    EXPECT_EQ(rc, c.result) << what;
    EXPECT_EQ(err, c.message) << what;
    // The final values count only on success; for a refused row just the result and the message
    // are compared.
    if (rc == 0) {
      EXPECT_EQ(computer, c.finalComputer) << what;
      EXPECT_EQ(cartType, c.finalType) << what;
    }
  }
}

TEST(ResolveComputer, SetsTheColoursOfTheFinalComputer) {
  int32_t computer = 64, cartType = zq::kCartMegaBit128;
  // The colours start as those of the other computer, so finding the C128 value afterwards shows
  // that the call replaced them.
  zq::ColourDefaults(16);
  ASSERT_EQ(zq::ResolveComputer(computer, cartType, false), 0);
  EXPECT_EQ(zq::Colour(zq::kColBack), 0x0B);  // the C128 column
  computer = 16;
  // The type is set again because the call may have changed it; MagicDesk on the 264 resolves to
  // type 38.
  cartType = zq::kCartMagicDesk;
  ASSERT_EQ(zq::ResolveComputer(computer, cartType, false), 0);
  EXPECT_EQ(zq::Colour(zq::kColBorder), 0xEE);
}

// Runs the parser in this process and captures both streams.
struct Parsed {
  int rc = 0;
  // Still -1 if ParseCommandLine has not set it, which no real exit code in these tests equals.
  int exitCode = -1;
  string out, err;
  zq::BuildSettings settings;
  zq::BuildCart cart;
};

Parsed Parse(std::vector<string> args) {
  // This has to come before the pointers are collected, as inserting moves the strings.
  args.insert(args.begin(), "zq-builder");
  std::vector<char*> argv;
  for (string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Parsed p;
  // Each -v raises a level that outlives the call, so it starts from 0 here to keep one parse from
  // adding to the last.
  zq::SetVerbosity(0);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  p.rc = zq::ParseCommandLine(p.settings, p.cart, static_cast<int>(args.size()), argv.data(), p.exitCode);
  p.err = testing::internal::GetCapturedStderr();
  p.out = testing::internal::GetCapturedStdout();
  return p;
}

// The type is settled after all options are read, so their order does not matter: "-2 --c128" ends
// as type 22. A size goes through both number rules: "$10" is 16, below 8192, and so 16384 bytes,
// while "0x8000" is taken as bytes.
TEST(ParseCommandLine, BuildSettings) {
  const struct {
    std::vector<string> args;
    int32_t system, cartType, revision;
    uint32_t romSizeSet;
    const char* csv;
    const char* bin;
    const char* crt;
  } cases[] = {
      {{"--c64"}, 64, 1, 0, 0, "menu.csv", "menu.bin", "menu.crt"},
      {{"-2", "--c128", "-R", "$0"}, 128, 22, 0, 0, "menu.csv", "menu.bin", "menu.crt"},
      {{"-0", "-R", "$01"}, 128, 10, 1, 0, "menu.csv", "menu.bin", "menu.crt"},
      {{"--c16", "-8", "-s", "512"}, 16, 38, 0, 524288, "menu.csv", "menu.bin", "menu.crt"},
      {{"--c16", "--F-ROM"}, 16, 12, 0, 0, "menu.csv", "menu.bin", "menu.crt"},
      {{"-0"}, 128, 10, 0, 0, "menu.csv", "menu.bin", "menu.crt"},
      {{"--U36", "--rom-size=65536"}, 128, 11, 0, 65536, "menu.csv", "menu.bin", "menu.crt"},
      // Later options of a kind win; long options may be abbreviated.
      {{"-9", "-7", "--c128", "--c64", "--men=g", "--image=o.bin"}, 64, 7, 0, 0, "g.csv", "o.bin", "g.crt"},
      {{"-m", "a.b/menu", "-c", "x.crt"}, 64, 1, 0, 0, "a.b/menu.csv", "a.b/menu.bin", "x.crt"},
      {{"--ZQ1.5", "-s", "$10"}, 64, 3, 0, 16384, "menu.csv", "menu.bin", "menu.crt"},
      {{"--ZQ1"}, 64, 1, 0, 0, "menu.csv", "menu.bin", "menu.crt"},
      {{"--UP64", "-R", "0x0"}, 64, 6, 0, 0, "menu.csv", "menu.bin", "menu.crt"},
      {{"--MegaBit", "-R", "0x1", "-s", "0x8000"}, 128, 10, 1, 0x8000, "menu.csv", "menu.bin", "menu.crt"},
  };
  for (const auto& c : cases) {
    string what = testing::PrintToString(c.args);
    Parsed p = Parse(c.args);
    ASSERT_EQ(p.rc, 0) << what << p.err;
    // At verbosity 0 a successful parse prints this line and nothing else.
    EXPECT_EQ(p.out, "==== ZQ-Builder v1.16 ====\n") << what;
    EXPECT_EQ(p.err, "") << what;
    EXPECT_EQ(p.settings.systemType, c.system) << what;
    EXPECT_EQ(p.settings.cartType, c.cartType) << what;
    EXPECT_EQ(p.settings.revision, c.revision) << what;
    EXPECT_EQ(p.settings.romSizeSet, c.romSizeSet) << what;
    // Compared by address: the cartridge must point to the table's own row for the final type, not
    // the one first asked for.
    ASSERT_EQ(p.cart.row, zq::FindCartType(c.cartType)) << what;
    EXPECT_EQ(p.cart.geometry.cartType, static_cast<uint32_t>(c.cartType)) << what;
    EXPECT_EQ(p.cart.geometry.romSizeSet, c.romSizeSet) << what;
    EXPECT_EQ(p.settings.csvFileName, c.csv) << what;
    EXPECT_EQ(p.settings.imageFileName, c.bin) << what;
    EXPECT_EQ(p.settings.crtFileName, c.crt) << what;
  }
}

// The options the table names for each type (a dumped menu's comment gives
// them) choose that type.
TEST(ParseCommandLine, EachTypesOptionsChooseIt) {
  size_t count = 0;
  const zq::CartTypeInfo* table = zq::CartTypeTable(count);
  for (size_t i = 0; i < count; ++i) {
    std::vector<string> args;
    std::string word;
    // The blank added at the end lets the last word be stored by the same branch as the others;
    // empty words from repeated blanks are skipped.
    for (char c : std::string(table[i].options) + " ") {
      if (c != ' ') {
        word += c;
      } else if (!word.empty()) {
        args.push_back(word);
        word.clear();
      }
    }
    Parsed p = Parse(args);
    ASSERT_EQ(p.rc, 0) << table[i].options << p.err;
    EXPECT_EQ(p.settings.cartType, table[i].code) << table[i].options;
    EXPECT_EQ(p.settings.systemType, table[i].system) << table[i].options;
  }
}

// Every option the bash completion offers is one the builder takes.
TEST(ParseCommandLine, TheCompletionOffersOptionsThatExist) {
  std::ifstream in(std::string(ZQ_SOURCE_DIR) + "/packaging/zq-builder.bash-completion");
  ASSERT_TRUE(in);
  // The extra parentheses around the first iterator keep this from being read as the declaration
  // of a function.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<string> offered;
  // Takes the words inside the first pair of quotes after each "local " in the script. If there is
  // no opening quote, open + 1 wraps to 0, which does no harm because the next line ends the loop.
  for (size_t at = text.find("local "); at != std::string::npos; at = text.find("local ", at + 1)) {
    const size_t open = text.find('"', at), close = text.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos) break;
    std::istringstream words(text.substr(open + 1, close - open - 1));
    for (string w; words >> w;) offered.push_back(w);
  }
  // Without this check, a script in which no words were found would pass with nothing tested.
  ASSERT_GT(offered.size(), 20u);
  for (const string& option : offered) {
    // The "1" serves as the value where one is needed and is an ignored word otherwise. The return
    // code is not checked, because a known option can still be refused alone, as --c128 is; only
    // the hint that starts with "Try `" counts.
    Parsed p = Parse({option, "1"});
    EXPECT_EQ(p.err.find("Try `"), std::string::npos) << option << ": " << p.err;
  }
}

TEST(ParseCommandLine, WordsThatAreNotOptionsAreNamed) {
  // The stray words do not stop the parsing: -2 between them still takes effect, and the menu name
  // keeps its default.
  Parsed p = Parse({"games.csv", "-2", "extra"});
  ASSERT_EQ(p.rc, 0) << p.err;
  EXPECT_EQ(p.err,
            "warning: 'games.csv' is not an option and is ignored; the menu description is given with -m\n"
            "warning: 'extra' is not an option and is ignored; the menu description is given with -m\n");
  EXPECT_EQ(p.settings.csvFileName, "menu.csv");
  EXPECT_EQ(p.settings.cartType, 2);
}

TEST(ParseCommandLine, VerbosityAndPalette) {
  // The levels add up: 1 for -v, 1 for --verbose and 2 for -vv make 4. The type -2 is there
  // because --c128 with the default type would be refused.
  Parsed p = Parse({"-v", "--verbose", "-vv", "--c128", "-2", "-!", "0102030405060708a9"});
  ASSERT_EQ(p.rc, 0) << p.err;
  EXPECT_EQ(zq::Verbosity(), 4);
  // The palette replaces the nine colours after the computer's defaults.
  const uint16_t expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 0xA9, 0x0B, 0x0B, 0x0B};
  for (int i = 0; i < zq::kColourCount; ++i) EXPECT_EQ(zq::Colour(static_cast<zq::ColourId>(i)), expected[i]) << i;
  // Puts the level back for later tests that do not go through Parse.
  zq::SetVerbosity(0);
}

// Options are handled in order and the first that ends the program decides: "-V -x" exits with 0
// before -x is seen, "-x -V" with 1. Errors found only after all options are read end the same
// way, such as --c16 with the default type 1.
TEST(ParseCommandLine, EndsTheProgram) {
  const struct {
    std::vector<string> args;
    int exitCode;
  } cases[] = {
      {{"-V", "-x"}, 0}, {{"-h"}, 0}, {{"-x", "-V"}, 1}, {{"-H", "1"}, 1}, {{"-m"}, 1},
      {{"--c64", "--F-ROM"}, 1}, {{"--c16"}, 1}, {{"--c128"}, 1}, {{"-!", "00"}, 1},
      {{"-s", "abc"}, 1}, {{"-2", "-s", "100"}, 1}, {{"-R", "7"}, 1},
  };
  for (const auto& c : cases) {
    Parsed p = Parse(c.args);
    // Help, version and errors share this result; only the exit code tells them apart.
    EXPECT_EQ(p.rc, zq::kCliEnd) << testing::PrintToString(c.args);
    EXPECT_EQ(p.exitCode, c.exitCode) << testing::PrintToString(c.args);
    // The settings and the cartridge are filled only when the build follows.
    EXPECT_EQ(p.settings.csvFileName, "") << testing::PrintToString(c.args);
    EXPECT_EQ(p.cart.row, nullptr) << testing::PrintToString(c.args);
  }
}

}  // namespace
