/*
 * Tests how a hotkey is built from a character or a name, and the keyword matching used on menu
 * text. A HotKey carries three bytes (label, alt, code), and a refused input must leave them zero
 * and print one error line. ExpectKey compares the bytes one by one, so a failure names the wrong
 * one. The last test pins the list of free keys.
 */
#include "menu/hotkeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "menu/menu_validate.h"

namespace {

using zq::HotKey;

struct KeyCase {
  uint8_t character;
  HotKey expected;
};

void ExpectKey(const HotKey& got, const HotKey& want, const std::string& what) {
  EXPECT_EQ(got.label, want.label) << what;
  EXPECT_EQ(got.alt, want.alt) << what;
  EXPECT_EQ(got.code, want.code) << what;
}

TEST(KeyFromChar, Encodings) {
  // Both cases of a letter give the same key: 'a' and 'A' yield label 0x41, alt 0x61, code 0x41.
  // For '|' and 0xA3 the label differs from the code.
  const KeyCase cases[] = {
      {'a', {0x41, 0x61, 0x41}}, {'A', {0x41, 0x61, 0x41}}, {'z', {0x5A, 0x7A, 0x5A}},
      {'Z', {0x5A, 0x7A, 0x5A}}, {'0', {0x30, 0x30, 0x30}}, {'9', {0x39, 0x39, 0x39}},
      {'@', {0x40, 0x40, 0x40}}, {']', {0x5D, 0x5D, 0x5D}}, {'\'', {0x27, 0x27, 0x27}},
      {'|', {0x7C, 0x5E, 0x5E}}, {'_', {0x5F, 0x5F, 0x5F}}, {0xA3, {0x9C, 0x5C, 0x5C}},
  };
  for (const KeyCase& c : cases) {
    // The start values 1, 2, 3 make a byte that was not written show up.
    HotKey key{1, 2, 3};
    ASSERT_EQ(zq::KeyFromChar(key, c.character), 0) << int(c.character);
    ExpectKey(key, c.expected, std::string(1, static_cast<char>(c.character)));
  }
}

TEST(KeyFromChar, EveryAlphabetCharacterIsAccepted) {
  EXPECT_EQ(zq::KeyAlphabet().size(), 88u);
  for (char c : zq::KeyAlphabet()) {
    // The cast matters for the pound sign: 0xA3 is negative where char is signed.
    HotKey key;
    EXPECT_EQ(zq::KeyFromChar(key, static_cast<uint8_t>(c)), 0) << c;
    EXPECT_NE(key.code, 0) << c;
  }
}

TEST(KeyFromChar, RefusesOtherCharactersAndClearsTheKey) {
  for (uint8_t c : {uint8_t{' '}, uint8_t{'~'}, uint8_t{'^'}, uint8_t{'{'}, uint8_t{0}, uint8_t{0xC2},
                    uint8_t{0x7F}}) {
    HotKey key{1, 2, 3};
    testing::internal::CaptureStderr();
    EXPECT_EQ(zq::KeyFromChar(key, c), -9);
    std::string err = testing::internal::GetCapturedStderr();
    // For the input 0 the message holds a real NUL byte, which the std::string comparison
    // includes.
    EXPECT_EQ(err, std::string("error: no valid key: '") + static_cast<char>(c) + "' ...\n");
    ExpectKey(key, {0, 0, 0}, "cleared");
  }
}

// A name may be followed by a blank and more text, as "POUND x" shows.
TEST(KeyFromName, NamesInAnyCase) {
  const struct {
    const char* name;
    HotKey expected;
  } cases[] = {
      {"ArrowUp", {0x7C, 0x5E, 0x5E}},   {"arrowup", {0x7C, 0x5E, 0x5E}}, {"AU", {0x7C, 0x5E, 0x5E}},
      {"au", {0x7C, 0x5E, 0x5E}},        {"AL", {0x5F, 0x5F, 0x5F}},      {"ArrowLeft", {0x5F, 0x5F, 0x5F}},
      {"Pound", {0x9C, 0x5C, 0x5C}},     {"GBP", {0x9C, 0x5C, 0x5C}},     {"POUND x", {0x9C, 0x5C, 0x5C}},
  };
  for (const auto& c : cases) {
    HotKey key;
    ASSERT_EQ(zq::KeyFromName(key, c.name), 0) << c.name;
    ExpectKey(key, c.expected, c.name);
  }
}

// "A" is refused because a single character is no name; KeyFromChar takes those. "Poun" and
// "ArrowUps" show that neither a shortened nor a lengthened name matches.
TEST(KeyFromName, RefusesUnknownNames) {
  // A UTF-8 pound sign is two bytes and so a name, not a key character.
  for (const char* name : {"xy", "ArrowUps", "A", "", "Poun", "\xC2\xA3"}) {
    HotKey key{1, 2, 3};
    testing::internal::CaptureStderr();
    EXPECT_EQ(zq::KeyFromName(key, name), -9) << name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("error: no valid key: ") + name + " ...\n");
    ExpectKey(key, {0, 0, 0}, name);
  }
}

TEST(MatchKeyword, PrefixAnyCaseFollowedByEndOrBlank) {
  EXPECT_TRUE(zq::MatchKeyword("RUN", "RUN"));
  EXPECT_TRUE(zq::MatchKeyword("run 10", "RUN"));
  EXPECT_TRUE(zq::MatchKeyword("Run\t", "RUN"));
  EXPECT_FALSE(zq::MatchKeyword("RUNX", "RUN"));
  EXPECT_FALSE(zq::MatchKeyword("RU", "RUN"));
  EXPECT_FALSE(zq::MatchKeyword("", "RUN"));
  // Bytes above 0x7F are not blanks.
  EXPECT_FALSE(zq::MatchKeyword("RUN\xA0", "RUN"));
}

// Earlier content is replaced, not extended. The 62 characters are 26 letters, 10 digits and 26
// signs; lower case is left out, as it would name the same keys again.
TEST(KeyFreeList, UpperCaseDigitsAndSigns) {
  std::string list = "old";
  EXPECT_EQ(zq::KeyFreeList(list), 0);
  EXPECT_EQ(list,
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789=-+*/.,;:@!?#$%&'()<>[]\xA3|_");
  EXPECT_EQ(list.size(), 62u);
  EXPECT_EQ(std::set<char>(list.begin(), list.end()).size(), list.size());
}

}  // namespace
