// The menu colours carried in every page header: their defaults per
// computer, the palette option and the system-variable lines that set them.
#pragma once

#include <cstdint>
#include <string_view>

namespace zq {

enum ColourId : int {
  kColKeyA, kColKeyP, kColPageA, kColPageP, kColStat, kColEntry, kColHelp, kColBorder, kColBack,
  kColBack1, kColBack2, kColBack3, kColourCount
};

uint16_t Colour(ColourId id);
void SetColour(ColourId id, uint16_t value);
// Sets all twelve to the defaults of `systemType` (64, 128 or 16).
void ColourDefaults(int32_t systemType);

// One field of a system-variable line (an assignment list), consuming from
// `cursor`. 0, -1 unknown identifier, -2 missing "=", -3 value expected,
// -5 missing ":".
[[nodiscard]] int SysVarParseLine(std::string_view& cursor);

}  // namespace zq
