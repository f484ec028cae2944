// The PETSCII codes the reference (c64-hardware.md §10.1) gives for the
// keys GETIN returns, in the upper-case/graphics set, by the machine's key
// names: every key but SHIFT, C=, CTRL and RESTORE alone, and the SHIFT
// chords it lists. Letters follow one rule (A-Z $41-$5A, with SHIFT
// $C1-$DA) and are made by LetterKeys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zqtest {

struct TypedKey {
  std::string keys;  // a chord as MachineTypeKeys takes it
  uint8_t code;
};

inline const std::vector<TypedKey> kSingleKeys = {
    {"0", 0x30},         {"1", 0x31},         {"2", 0x32},     {"3", 0x33},        {"4", 0x34},
    {"5", 0x35},         {"6", 0x36},         {"7", 0x37},     {"8", 0x38},        {"9", 0x39},
    {"RETURN", 0x0D},    {"SPACE", 0x20},     {"DEL", 0x14},   {"HOME", 0x13},     {"DOWN", 0x11},
    {"RIGHT", 0x1D},     {"F1", 0x85},        {"F3", 0x86},    {"F5", 0x87},       {"F7", 0x88},
    {"STOP", 0x03},      {"POUND", 0x5C},     {"UPARROW", 0x5E}, {"LEFTARROW", 0x5F}, {"AT", 0x40},
    {"ASTERISK", 0x2A},  {"PLUS", 0x2B},      {"MINUS", 0x2D}, {"EQUALS", 0x3D},   {"COLON", 0x3A},
    {"SEMICOLON", 0x3B}, {"COMMA", 0x2C},     {"PERIOD", 0x2E}, {"SLASH", 0x2F},
};

inline const std::vector<TypedKey> kShiftChords = {
    {"LSHIFT+RETURN", 0x8D}, {"RSHIFT+RETURN", 0x8D}, {"LSHIFT+DEL", 0x94},   {"INST", 0x94},
    {"LSHIFT+HOME", 0x93},   {"CLR", 0x93},           {"LSHIFT+DOWN", 0x91},  {"UP", 0x91},
    {"RSHIFT+DOWN", 0x91},   {"LSHIFT+RIGHT", 0x9D},  {"LEFT", 0x9D},         {"LSHIFT+F1", 0x89},
    {"F2", 0x89},            {"F4", 0x8A},            {"RSHIFT+F5", 0x8B},    {"F6", 0x8B},
    {"F8", 0x8C},            {"LSHIFT+F7", 0x8C},
};

// Each letter alone and with `shift` ("LSHIFT" or "RSHIFT") held.
inline std::vector<TypedKey> LetterKeys(const std::string& shift) {
  std::vector<TypedKey> keys;
  for (int i = 0; i < 26; ++i) {
    const std::string letter(1, static_cast<char>('A' + i));
    keys.push_back({letter, static_cast<uint8_t>(0x41 + i)});
    keys.push_back({shift + "+" + letter, static_cast<uint8_t>(0xC1 + i)});
  }
  return keys;
}

}  // namespace zqtest
