// Hotkeys: the key alphabet, key names, the three-byte key encoding and the
// list of keys offered for automatic assignment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zq {

struct HotKey {
  uint8_t label = 0;  // keyLabel
  uint8_t alt = 0;    // keyAlt
  uint8_t code = 0;   // keyCode
};

// 0, or -9 after "error: no valid key: '%c' ...\n".
[[nodiscard]] int KeyFromChar(HotKey& out, uint8_t character);
// 0, or -9 after "error: no valid key: %s ...\n".
[[nodiscard]] int KeyFromName(HotKey& out, std::string_view name);
// The 62 keys of the alphabet without its lower-case letters. Returns 0.
int KeyFreeList(std::string& out);

}  // namespace zq
