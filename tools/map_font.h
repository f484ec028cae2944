// The text of the bank map: the printable ASCII characters drawn from the
// C-64 font of Debian's fonts-sixtyfour through FreeType, one 8 x 8 cell per
// character (the preview draws its characters from the same font).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zq {

// The cells of the characters $20-$7E: row y of a character is a byte whose
// bit 7 is its left pixel.
struct MapFont {
  bool loaded = false;
  std::array<std::array<uint8_t, 8>, 95> cells{};
};

// The font file the build names (ZQ_MAP_FONT).
const char* MapFontPath();

// Renders the characters of the font file at `path` into `out`. 0; -1 there
// is no FreeType in this build, or the file cannot be read or rendered (then
// `out` stays unloaded and the map shows no text).
[[nodiscard]] int MapFontLoad(const std::string& path, MapFont& out);

}  // namespace zq
