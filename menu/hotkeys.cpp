/*
 * Turns a key given as a character or a name into the three codes of a HotKey, and turns codes
 * back into the text that names the key. kAlphabet decides which characters are keys, and its
 * order decides which one is found first when two encode alike. KeyFromName ends in KeyFromChar,
 * and KeyNameOf searches by encoding the alphabet with it, so the encoding rules stand in one
 * function. The tables are constant, so no call depends on an earlier one.
 */
#include "menu/hotkeys.h"

#include <string>

#include "core/verbosity.h"
#include "menu/menu_validate.h"

namespace zq {
namespace {

constexpr uint8_t kPound = 0xA3;

// Upper case stands before lower case, so KeyNameOf answers "A" and not "a". A hex digit right
// after \xA3 would be read as part of that escape.
constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789=-+*/.,;:@!?#$%&'()<>[]\xA3|_";
static_assert(sizeof kAlphabet - 1 == 88);

constexpr KeyName kKeyNames[] = {
    {"ArrowUp", '|'}, {"AU", '|'}, {"ArrowLeft", '_'}, {"AL", '_'}, {"Pound", kPound}, {"GBP", kPound},
};

// Keys whose codes differ from their character; letters are folded to upper
// case; every other character of the alphabet stands for itself.
struct SpecialKey {
  uint8_t character;
  HotKey key;
};
constexpr SpecialKey kSpecialKeys[] = {
    {'|', {0x7C, 0x5E, 0x5E}},     // up-arrow
    {kPound, {0x9C, 0x5C, 0x5C}},  // pound
    {'_', {0x5F, 0x5F, 0x5F}},     // left-arrow
};

bool IsLower(uint8_t c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(uint8_t c) { return c >= 'A' && c <= 'Z'; }
uint8_t Lower(uint8_t c) { return IsUpper(c) ? static_cast<uint8_t>(c + 0x20) : c; }
uint8_t Upper(uint8_t c) { return IsLower(c) ? static_cast<uint8_t>(c - 0x20) : c; }

}  // namespace

std::string_view KeyAlphabet() { return {kAlphabet, sizeof kAlphabet - 1}; }
std::span<const KeyName> KeyNameTable() { return kKeyNames; }

// Declared with the menu validation, which uses it for its keywords; lives
// here because the key names need it.
bool MatchKeyword(std::string_view text, std::string_view keyword) {
  if (text.size() < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i)
    if (Lower(static_cast<uint8_t>(text[i])) != Lower(static_cast<uint8_t>(keyword[i]))) return false;
  // The cast matters: as a signed char, a byte such as $A3 would be negative and pass for a blank.
  return text.size() == keyword.size() || static_cast<uint8_t>(text[keyword.size()]) <= 0x20;
}

int KeyFromChar(HotKey& out, uint8_t character) {
  out = HotKey{};
  if (character == 0 || KeyAlphabet().find(static_cast<char>(character)) == std::string_view::npos) {
    Err(0, "error: no valid key: '%c' ...\n", character);
    return -9;
  }
  for (const SpecialKey& special : kSpecialKeys) {
    if (special.character == character) {
      out = special.key;
      return 0;
    }
  }
  if (IsLower(character) || IsUpper(character)) {
    // Both 'a' and 'A' give label $41, alt $61 and code $41, so the case typed in the menu
    // description makes no difference.
    out = {Upper(character), Lower(character), Upper(character)};
    return 0;
  }
  out = {character, character, character};
  return 0;
}

int KeyFromName(HotKey& out, std::string_view name) {
  for (const KeyName& row : kKeyNames)
    if (MatchKeyword(name, row.name)) return KeyFromChar(out, row.character);
  out = HotKey{};
  Err(0, "error: no valid key: %s ...\n", std::string(name).c_str());
  return -9;
}

int KeyFreeList(std::string& out) {
  out.clear();
  for (char c : KeyAlphabet())
    if (!IsLower(static_cast<uint8_t>(c))) out.push_back(c);
  return 0;
}

std::string KeyNameOf(uint8_t keyCode, uint8_t keyAlt) {
  if (keyCode == 0 && keyAlt == 0) return "";
  for (char c : KeyAlphabet()) {
    const uint8_t character = static_cast<uint8_t>(c);
    HotKey key;
    if (KeyFromChar(key, character) != 0) continue;  // every character of the alphabet encodes
    if (key.code != keyCode || key.alt != keyAlt) continue;
    // The first name in the table wins: codes $5C and $5C lead to the pound sign and return
    // "Pound", not "GBP".
    for (const KeyName& row : KeyNameTable())
      if (row.character == character) return row.name;
    return std::string(1, c);
  }
  return "";
}

}  // namespace zq
