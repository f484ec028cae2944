// Hotkeys: the key alphabet, key names, the three-byte key encoding and the
// list of keys offered for automatic assignment.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zq {

// The encoding of one key as an entry record carries it; all 0 = no hotkey.
struct HotKey {
  uint8_t label = 0;  // keyLabel: the character shown in the builder's listing
  uint8_t alt = 0;    // keyAlt: the second code of the entry record
  uint8_t code = 0;   // keyCode: the PETSCII code the keyboard delivers
};

// A key that has no plain character, by name.
struct KeyName {
  const char* name;
  uint8_t character;  // a character of the key alphabet
};

// The 88 characters a hotkey may be, in order; the pound sign is $A3.
std::string_view KeyAlphabet();
// The key names in their matching order.
std::span<const KeyName> KeyNameTable();

// Encodes a key character. Clears `out` first. Returns 0, or -9 after
// printing "error: no valid key: '%c' ...\n" (every verbosity) when the
// character is not in the key alphabet.
[[nodiscard]] int KeyFromChar(HotKey& out, uint8_t character);

// Encodes a key given by name (the first name of the table that `name`
// begins with, any letter case, followed by its end or a blank). Returns 0,
// or -9 after printing "error: no valid key: %s ...\n" (every verbosity).
[[nodiscard]] int KeyFromName(HotKey& out, std::string_view name);

// The name of the key an entry record carries (its key code and second
// code): the key character ("A", "1") or its name ("Pound", "ArrowUp"), as
// a menu description writes it in braces; empty when both codes are 0 or
// name no key of the alphabet.
std::string KeyNameOf(uint8_t keyCode, uint8_t keyAlt);

// Writes the 62 keys of the alphabet without its lower-case letters, in
// alphabet order. Returns 0.
int KeyFreeList(std::string& out);

}  // namespace zq
