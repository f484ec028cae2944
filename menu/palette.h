// The menu colours carried in every page header: their defaults per
// computer, the palette option and the system-variable lines that set them.
// The twelve values are process-global, owned by this module.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zq {

enum ColourId : int {
  kColKeyA, kColKeyP, kColPageA, kColPageP, kColStat, kColEntry, kColHelp, kColBorder, kColBack,
  kColBack1, kColBack2, kColBack3, kColourCount
};

// The nine colours the palette option sets, in the order of its pairs
// (kColKeyA .. kColBack).
inline constexpr int kPaletteColourCount = 9;

// One colour variable and its defaults per computer.
struct ColourInfo {
  ColourId id;
  const char* label;  // as the palette line shows it; null for the last three
  uint16_t defaultC64;
  uint16_t defaultC128;
  uint16_t default264;
};

// One name a system-variable line may set; compared without regard to case.
struct SysVarName {
  const char* name;
  ColourId id;
};

// One colour byte of a page header, in the header's order: a colour
// variable, or a fixed value.
struct HeaderColour {
  bool variable;
  ColourId id;    // when `variable`
  uint8_t fixed;  // otherwise
};
// The menu colours (14 bytes) and the screen colours (5 bytes) of every page
// header, in their stored order.
std::span<const HeaderColour> MenuHeaderColours();
std::span<const ColourId> ScreenHeaderColours();

// The colour table, indexed by ColourId.
std::span<const ColourInfo> ColourTable();
// The SysVar table in its look-up order (colBack1 is not in it).
std::span<const SysVarName> SysVarTable();

uint16_t Colour(ColourId id);
void SetColour(ColourId id, uint16_t value);
// Sets all twelve to the defaults of `systemType` (64, 128 or 16; any other
// value gets the C64 column).
void ColourDefaults(int32_t systemType);
// Writes the nine palette values over kColKeyA .. kColBack.
void SetPaletteColours(std::span<const uint8_t, kPaletteColourCount> values);

// One field of a system-variable line: assignments "name = number"
// separated by ":", blanks (bytes up to 0x20) allowed around each part.
// Assigns as it goes and advances `cursor`. Returns 0, -1 unknown
// identifier, -2 missing "=", -3 value expected, -5 anything but ":" or the
// end after an assignment.
[[nodiscard]] int SysVarParseLine(std::string_view& cursor);

// One assignment at `cursor`: stores the number (as 16 bits) in the named
// variable and traces "SysVar: %s = %d\n" at verbosity 4; skips the blanks
// behind it. Returns 0, -1 (no identifier or an unknown one), -2 (no "="
// behind the name), -3 (no number behind the "=").
[[nodiscard]] int SysVarAssign(std::string_view& cursor);

// Reads an identifier at `cursor` (at most 15 characters kept) and returns
// its index in the SysVar table, or -1 when there is none or it is unknown.
[[nodiscard]] int SysVarLookup(std::string_view& cursor);

// Skips blanks, reads an identifier (a letter or "_", then letters, digits
// or "_"), skips the blanks behind it. `out` keeps at most size - 1 of its
// characters. Returns the number of identifier characters read.
size_t ReadIdentifier(std::string_view& cursor, std::string& out, size_t size);

}  // namespace zq
