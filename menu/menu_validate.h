// Gives the rows of the menu description their meaning: headings, comments,
// system-variable lines, help and text lines, the F1 row and program entries,
// which become checked FPropNodes with their files loaded.
#pragma once

#include <string_view>

#include "driver/fprop.h"
#include "menu/csv.h"

namespace zq {

// 0, or the first negative result (-2, -4, -5, -6, -9).
[[nodiscard]] int MenuValidate(CsvList& csvList, FPropList& list);

// True when `text` begins with `keyword` (any letter case) and the character
// after it is the end of the text or a character up to 0x20.
bool MatchKeyword(std::string_view text, std::string_view keyword);

}  // namespace zq
