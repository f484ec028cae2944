/*
 * Turns key names into places in each computer's key matrix, and works out which lines pressed
 * keys and joystick switches pull low. The name side goes through LayoutOf, which picks a model's
 * key table, aliases and SHIFT key; KeyListParse builds chords on top of it, trying FindKey first
 * and the aliases second. The line side uses no tables: it takes matrix and joystick bits where 1
 * means pressed, and clears bits in active-low bytes. Those functions never set a bit they were
 * given as 0, so their results can be fed into one another. The tables are constant and no other
 * state is kept between calls.
 */
#include "machine/keyboard.h"

#include "core/number.h"

#include <cctype>

namespace zq::machine {

namespace {
// The C64's matrix.
constexpr KeyInfo kKeys[] = {
    {"DEL", 0, 0},       {"RETURN", 0, 1},   {"RIGHT", 0, 2},     {"F7", 0, 3},
    {"F1", 0, 4},        {"F3", 0, 5},       {"F5", 0, 6},        {"DOWN", 0, 7},
    {"3", 1, 0},         {"W", 1, 1},        {"A", 1, 2},         {"4", 1, 3},
    {"Z", 1, 4},         {"S", 1, 5},        {"E", 1, 6},         {"LSHIFT", 1, 7},
    {"5", 2, 0},         {"R", 2, 1},        {"D", 2, 2},         {"6", 2, 3},
    {"C", 2, 4},         {"F", 2, 5},        {"T", 2, 6},         {"X", 2, 7},
    {"7", 3, 0},         {"Y", 3, 1},        {"G", 3, 2},         {"8", 3, 3},
    {"B", 3, 4},         {"H", 3, 5},        {"U", 3, 6},         {"V", 3, 7},
    {"9", 4, 0},         {"I", 4, 1},        {"J", 4, 2},         {"0", 4, 3},
    {"M", 4, 4},         {"K", 4, 5},        {"O", 4, 6},         {"N", 4, 7},
    {"PLUS", 5, 0},      {"P", 5, 1},        {"L", 5, 2},         {"MINUS", 5, 3},
    {"PERIOD", 5, 4},    {"COLON", 5, 5},    {"AT", 5, 6},        {"COMMA", 5, 7},
    {"POUND", 6, 0},     {"ASTERISK", 6, 1}, {"SEMICOLON", 6, 2}, {"HOME", 6, 3},
    {"RSHIFT", 6, 4},    {"EQUALS", 6, 5},   {"UPARROW", 6, 6},   {"SLASH", 6, 7},
    {"1", 7, 0},         {"LEFTARROW", 7, 1}, {"CTRL", 7, 2},     {"2", 7, 3},
    {"SPACE", 7, 4},     {"CBM", 7, 5},      {"Q", 7, 6},         {"STOP", 7, 7},
    {"RESTORE", kRestoreColumn, 0},
};

// The C128's extra keys on K0, K1, K2; its keyboard is the C64's and these.
constexpr KeyInfo kKeys128Extra[] = {
    {"HELP", 8, 0},      {"KP8", 8, 1},      {"KP5", 8, 2},       {"TAB", 8, 3},
    {"KP2", 8, 4},       {"KP4", 8, 5},      {"KP7", 8, 6},       {"KP1", 8, 7},
    {"ESC", 9, 0},       {"KPPLUS", 9, 1},   {"KPMINUS", 9, 2},   {"LINEFEED", 9, 3},
    {"ENTER", 9, 4},     {"KP6", 9, 5},      {"KP9", 9, 6},       {"KP3", 9, 7},
    {"ALT", 10, 0},      {"KP0", 10, 1},     {"KPPERIOD", 10, 2}, {"CRSRUP", 10, 3},
    {"CRSRDOWN", 10, 4}, {"CRSRLEFT", 10, 5}, {"CRSRRIGHT", 10, 6}, {"NOSCROLL", 10, 7},
};

// Both array lengths are deduced, so the result grows with either table. The entries of `a` keep
// their indices and `b` follows: with 65 C64 keys and 24 extra ones, HELP lands at index 65 of 89.
template <size_t N, size_t M>
constexpr std::array<KeyInfo, N + M> Joined(const KeyInfo (&a)[N], const KeyInfo (&b)[M]) {
  std::array<KeyInfo, N + M> all{};
  for (size_t i = 0; i < N; ++i) all[i] = a[i];
  for (size_t i = 0; i < M; ++i) all[N + i] = b[i];
  return all;
}
// Holds copies of the C64's entries, so the KeyInfo pointer for "A" on the C128 differs from the
// one on the C64. Compare column and row, not pointers, across models.
constexpr auto kKeys128 = Joined(kKeys, kKeys128Extra);

// Each second name must be in the key table of every layout using this list, because KeyListParse
// pushes the looked-up key without testing for null. A first name that is also a real key would
// never be reached, since keys are tried first.
constexpr KeyAlias kAliases[] = {
    {"UP", "DOWN"}, {"LEFT", "RIGHT"}, {"INST", "DEL"}, {"CLR", "HOME"},
    {"F2", "F1"},   {"F4", "F3"},      {"F6", "F5"},    {"F8", "F7"},
};

// The 264's matrix (c64-hardware.md 6.2: column = the latch bit, row = the
// $FF08 bit).
constexpr KeyInfo kKeys264[] = {
    {"DEL", 0, 0},       {"RETURN", 0, 1},   {"POUND", 0, 2},     {"HELP", 0, 3},
    {"F1", 0, 4},        {"F2", 0, 5},       {"F3", 0, 6},        {"AT", 0, 7},
    {"3", 1, 0},         {"W", 1, 1},        {"A", 1, 2},         {"4", 1, 3},
    {"Z", 1, 4},         {"S", 1, 5},        {"E", 1, 6},         {"SHIFT", 1, 7},
    {"LSHIFT", 1, 7},    {"RSHIFT", 1, 7},
    {"5", 2, 0},         {"R", 2, 1},        {"D", 2, 2},         {"6", 2, 3},
    {"C", 2, 4},         {"F", 2, 5},        {"T", 2, 6},         {"X", 2, 7},
    {"7", 3, 0},         {"Y", 3, 1},        {"G", 3, 2},         {"8", 3, 3},
    {"B", 3, 4},         {"H", 3, 5},        {"U", 3, 6},         {"V", 3, 7},
    {"9", 4, 0},         {"I", 4, 1},        {"J", 4, 2},         {"0", 4, 3},
    {"M", 4, 4},         {"K", 4, 5},        {"O", 4, 6},         {"N", 4, 7},
    {"DOWN", 5, 0},      {"P", 5, 1},        {"L", 5, 2},         {"UP", 5, 3},
    {"PERIOD", 5, 4},    {"COLON", 5, 5},    {"MINUS", 5, 6},     {"COMMA", 5, 7},
    {"LEFT", 6, 0},      {"ASTERISK", 6, 1}, {"SEMICOLON", 6, 2}, {"RIGHT", 6, 3},
    {"ESC", 6, 4},       {"EQUALS", 6, 5},   {"PLUS", 6, 6},      {"SLASH", 6, 7},
    {"1", 7, 0},         {"HOME", 7, 1},     {"CTRL", 7, 2},      {"2", 7, 3},
    {"SPACE", 7, 4},     {"CBM", 7, 5},      {"Q", 7, 6},         {"STOP", 7, 7},
};

// UP and LEFT are missing here because the 264 has them as keys of their own.
constexpr KeyAlias kAliases264[] = {
    {"INST", "DEL"}, {"CLR", "HOME"}, {"F4", "F1"}, {"F5", "F2"}, {"F6", "F3"}, {"F7", "HELP"},
};

// Each keyboard: its keys, its SHIFT chords and the SHIFT key they use.
// The joysticks' switches, the same on every computer.
constexpr KeyInfo kJoystickKeys[] = {
    {"JOY1UP", kJoystickColumn, 0},     {"JOY1DOWN", kJoystickColumn, 1}, {"JOY1LEFT", kJoystickColumn, 2},
    {"JOY1RIGHT", kJoystickColumn, 3},  {"JOY1FIRE", kJoystickColumn, 4}, {"JOY2UP", kJoystickColumn, 8},
    {"JOY2DOWN", kJoystickColumn, 9},   {"JOY2LEFT", kJoystickColumn, 10}, {"JOY2RIGHT", kJoystickColumn, 11},
    {"JOY2FIRE", kJoystickColumn, 12},
};

struct KeyLayout {
  Model model;
  std::span<const KeyInfo> keys;
  std::span<const KeyAlias> aliases;
  // Must name an entry of `keys`; it is looked up for each alias and the result is not checked.
  const char* shift;
};
constexpr KeyLayout kLayouts[] = {
    {Model::kC64, kKeys, kAliases, "LSHIFT"},
    {Model::kC128, kKeys128, kAliases, "LSHIFT"},
    {Model::k264, kKeys264, kAliases264, "SHIFT"},
};

const KeyLayout& LayoutOf(Model model) {
  for (const KeyLayout& layout : kLayouts) {
    if (layout.model == model) return layout;
  }
  // A model without a row in kLayouts gets the C64's layout, so callers always have a valid
  // reference.
  return kLayouts[0];
}

// Only `given` is upper-cased, so table names must be stored in upper case.
bool SameName(std::string_view given, const char* name) {
  size_t i = 0;
  for (; i < given.size(); ++i) {
    // The terminator test comes first and stops the scan before it can run past the end of `name`.
    // The cast is needed because toupper is undefined for negative char values.
    if (name[i] == '\0' || std::toupper(static_cast<unsigned char>(given[i])) != name[i]) return false;
  }
  // Rejects a mere prefix: "F" matches the first letter of "F1" but leaves '1' unread.
  return name[i] == '\0';
}
}  // namespace

std::span<const KeyInfo> KeyTable(Model model) { return LayoutOf(model).keys; }

const KeyInfo* FindKey(std::string_view name, Model model) {
  // The temporary list holds only spans; the entries they view are static, so the returned pointer
  // stays valid for the whole run.
  for (const std::span<const KeyInfo> table : {LayoutOf(model).keys, std::span<const KeyInfo>(kJoystickKeys)}) {
    for (const KeyInfo& key : table) {
      if (SameName(name, key.name)) return &key;
    }
  }
  return nullptr;
}

std::span<const KeyAlias> KeyAliases(Model model) { return LayoutOf(model).aliases; }

int KeyListParse(std::string_view text, std::vector<KeyChord>& out, std::string& unknown, Model model,
                 std::vector<uint64_t>* holds) {
  const KeyLayout& layout = LayoutOf(model);
  // Chords and times are built locally, in step with one entry each per chord, and reach the
  // caller only after the whole list has parsed. "UP,A:5" on the C64 gives the chords LSHIFT+DOWN
  // and A with the times 0 and 5.
  std::vector<KeyChord> chords(1);
  std::vector<uint64_t> times(1, 0);
  for (size_t start = 0;;) {
    const size_t end = text.find_first_of(",+", start);
    std::string_view name = text.substr(start, end == std::string_view::npos ? end : end - start);
    if (const size_t colon = name.find(':'); colon != std::string_view::npos) {
      const std::string_view hold = name.substr(colon + 1);
      const ParsedNumber n = ParseNumber(hold);
      // The number must use up all the text after the colon. Zero is refused because a stored 0
      // means that no hold was given.
      if (n.consumed == 0 || n.consumed != hold.size() || n.value <= 0) {
        unknown = std::string(name);
        return -1;
      }
      // The hold belongs to the chord, not the key, so in "A:5+B:7" the later 7 replaces the 5.
      times.back() = static_cast<uint64_t>(n.value);
      name = name.substr(0, colon);
    }
    if (const KeyInfo* key = FindKey(name, model)) {
      chords.back().push_back(key);
    } else {
      const KeyAlias* alias = nullptr;
      for (const KeyAlias& a : layout.aliases) {
        if (SameName(name, a.name)) alias = &a;
      }
      if (!alias) {
        unknown = std::string(name);
        return -1;
      }
      // SHIFT goes in ahead of the key it modifies. An alias can share a chord with other keys:
      // "F2+A" on the C64 becomes LSHIFT, F1, A.
      chords.back().push_back(FindKey(layout.shift, model));
      chords.back().push_back(FindKey(alias->key, model));
    }
    if (end == std::string_view::npos) break;
    if (text[end] == ',') {
      chords.emplace_back();
      times.push_back(0);
    }
    // After a trailing separator `start` equals the text's size, which substr accepts; the empty
    // name then matches nothing and the list is refused.
    start = end + 1;
  }
  out.insert(out.end(), chords.begin(), chords.end());
  if (holds) holds->insert(holds->end(), times.begin(), times.end());
  return 0;
}

uint8_t KeyboardPortA(const KeyMatrix& keys, uint8_t aOut, uint8_t bOut) {
  uint8_t value = aOut;
  for (int column = 0; column < kCiaKeyColumns; ++column) {
    // Any pressed key on a low row is enough to pull its column down. With A held (column 1, row
    // 2) keys[1] is 0x04, so bOut 0xFB turns an aOut of 0xFF into 0xFD.
    if (keys[column] & ~bOut) value &= static_cast<uint8_t>(~(1u << column));
  }
  return value;
}

uint8_t KeyboardPortB(const KeyMatrix& keys, uint8_t aOut, uint8_t bOut, uint8_t extraOut) {
  uint8_t value = bOut;
  for (int column = 0; column < kKeyColumns; ++column) {
    // Columns 8-10 take their level from bits 0-2 of `extraOut`: ESC in column 9 is read when bit
    // 1 is 0.
    const bool driven = column < kCiaKeyColumns ? !(aOut & (1u << column))
                                                : !(extraOut & (1u << (column - kCiaKeyColumns)));
    if (driven) value &= static_cast<uint8_t>(~keys[column]);
  }
  return value;
}

// The array index is the port number less one, hence joy[1] for port 2. The switch bits already
// match the port's lines, so fire (0x10) turns 0xFF into 0xEF.
uint8_t JoystickPortA(const Joysticks& joy, uint8_t aOut) { return static_cast<uint8_t>(aOut & ~joy[1]); }

uint8_t JoystickPortB(const Joysticks& joy, uint8_t bOut) { return static_cast<uint8_t>(bOut & ~joy[0]); }

uint8_t JoystickRows(const Joysticks& joy, uint8_t rows, uint8_t written) {
  constexpr uint8_t kDirections = kJoyUp | kJoyDown | kJoyLeft | kJoyRight;
  // Directions keep their bits while fire moves from bit 4 to the bit passed in: up and fire on
  // port 1 (0x11) become 0x41, which turns rows of 0xFF into 0xBE.
  const auto lines = [&joy](int port, uint8_t fire) {
    return static_cast<uint8_t>((joy[port] & kDirections) | ((joy[port] & kJoyFire) ? fire : 0));
  };
  // The two selects are independent, so a written value with both bits 0 merges both joysticks.
  if (!(written & 0x04)) rows &= static_cast<uint8_t>(~lines(0, 0x40));
  if (!(written & 0x02)) rows &= static_cast<uint8_t>(~lines(1, 0x80));
  return rows;
}

uint8_t KeyboardRows(const KeyMatrix& keys, uint8_t columns) {
  uint8_t rows = 0xFF;
  for (int column = 0; column < 8; ++column) {
    // Several columns may be selected at once and their keys are merged; with `columns` 0 any key
    // in the eight shows. SPACE (column 7, row 4) with `columns` 0x7F gives 0xEF.
    if (!(columns & (1u << column))) rows &= static_cast<uint8_t>(~keys[column]);
  }
  return rows;
}

}  // namespace zq::machine
