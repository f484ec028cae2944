/*
 * Keeps the twelve menu colours as 16-bit values in one process-wide array indexed by ColourId,
 * next to the constant tables that give their defaults, their place in the page header and their
 * names in system-variable lines. The array can be written as a whole column of defaults, as nine
 * palette bytes, one value at a time, or from text. The text route is a chain: the line parser
 * calls the assignment parser, which calls the name look-up, which calls the identifier reader.
 * All four share one cursor and strip what they have consumed, so after an error the cursor stands
 * where parsing stopped.
 */
#include "menu/palette.h"

#include <iterator>

#include "core/number.h"
#include "core/verbosity.h"

namespace zq {
namespace {

// Rows must follow the order of ColourId, because the table is handed out as one to be indexed by
// id.
constexpr ColourInfo kColours[] = {
    //                 label  C64    C128   264
    {kColKeyA, "KyA", 0x01, 0x01, 0x00},
    {kColKeyP, "KyP", 0x0C, 0x0C, 0x46},
    {kColPageA, "PgA", 0x0F, 0x0F, 0x2E},
    {kColPageP, "PgP", 0x0B, 0x0C, 0x46},
    {kColStat, "Sta", 0x05, 0x0D, 0x46},
    {kColEntry, "Etr", 0x05, 0x0D, 0x46},
    {kColHelp, "Hlp", 0x07, 0x07, 0x48},
    {kColBorder, "Brd", 0x0B, 0x0D, 0xEE},
    {kColBack, "Bck", 0x00, 0x0B, 0xF1},
    {kColBack1, nullptr, 0x00, 0x0B, 0xDB},
    {kColBack2, nullptr, 0x00, 0x0B, 0xF5},
    {kColBack3, nullptr, 0x00, 0x0B, 0xF7},
};
// The array takes its length from its rows, so a ColourId added without a row stops the build
// here.
static_assert(std::size(kColours) == kColourCount);

constexpr bool ColourTableInIdOrder() {
  for (int i = 0; i < kColourCount; ++i)
    if (kColours[i].id != i) return false;
  return true;
}
static_assert(ColourTableInIdOrder());

// The page header's colours: the colour variables, then the seven fixed
// entries; the screen's five.
constexpr HeaderColour kMenuHeaderColours[] = {
    {true, kColKeyA, 0},   {true, kColKeyP, 0},   {true, kColStat, 0},   {true, kColEntry, 0},
    {true, kColHelp, 0},   {true, kColPageA, 0},  {true, kColPageP, 0},  {false, kColKeyA, 15},
    {false, kColKeyA, 14}, {false, kColKeyA, 4},  {false, kColKeyA, 5},  {false, kColKeyA, 13},
    {false, kColKeyA, 15}, {false, kColKeyA, 14}};
constexpr ColourId kScreenHeaderColours[] = {kColBorder, kColBack, kColBack1, kColBack2, kColBack3};

// SysVarLookup returns a position in this table, not a ColourId; the two orders differ. colHelp,
// for example, is index 6 here and so is kColHelp, but colBack is index 0 and kColBack is 8.
constexpr SysVarName kSysVars[] = {
    {"colBack", kColBack},   {"colBack2", kColBack2}, {"colBack3", kColBack3}, {"colBorder", kColBorder},
    {"colStat", kColStat},   {"colEntry", kColEntry}, {"colHelp", kColHelp},   {"colKeyA", kColKeyA},
    {"colKeyP", kColKeyP},   {"colPageA", kColPageA}, {"colPageP", kColPageP},
};

// Identifiers are looked up by their first 15 characters.
constexpr size_t kIdentifierBuffer = 16;

// Starts with the C64 column, so Colour gives usable values even before ColourDefaults has run.
std::array<uint16_t, kColourCount> g_colours = [] {
  std::array<uint16_t, kColourCount> values{};
  for (const ColourInfo& row : kColours) values[row.id] = row.defaultC64;
  return values;
}();

// The cast keeps bytes from 0x80 up out of the blanks where char is signed: 0xA0 would otherwise
// compare as -96. NUL is no blank, so it ends a run of them.
bool IsBlank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= 0x20; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

void SkipBlanks(std::string_view& cursor) {
  while (!cursor.empty() && IsBlank(cursor.front())) cursor.remove_prefix(1);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace

std::span<const ColourInfo> ColourTable() { return kColours; }
std::span<const SysVarName> SysVarTable() { return kSysVars; }
std::span<const HeaderColour> MenuHeaderColours() { return kMenuHeaderColours; }
std::span<const ColourId> ScreenHeaderColours() { return kScreenHeaderColours; }

// An id outside the table reads as 0, and SetColour ignores one, so neither reaches past the
// array.
uint16_t Colour(ColourId id) { return id >= 0 && id < kColourCount ? g_colours[id] : 0; }

void SetColour(ColourId id, uint16_t value) {
  if (id >= 0 && id < kColourCount) g_colours[id] = value;
}

void ColourDefaults(int32_t systemType) {
  for (const ColourInfo& row : kColours) {
    switch (systemType) {
      case 128: g_colours[row.id] = row.defaultC128; break;
      case 16: g_colours[row.id] = row.default264; break;
      default: g_colours[row.id] = row.defaultC64; break;
    }
  }
}

// Relies on the palette's nine colours being ids 0 to 8; kColBack1 to kColBack3 keep their values.
void SetPaletteColours(std::span<const uint8_t, kPaletteColourCount> values) {
  for (int i = 0; i < kPaletteColourCount; ++i) g_colours[i] = values[static_cast<size_t>(i)];
}

size_t ReadIdentifier(std::string_view& cursor, std::string& out, size_t size) {
  out.clear();
  SkipBlanks(cursor);
  size_t count = 0;
  while (count < cursor.size()) {
    char c = cursor[count];
    // A digit counts only behind the first character, so "2col" reads as no identifier and returns
    // 0.
    if (!(IsLetter(c) || c == '_' || (count > 0 && IsDigit(c)))) break;
    // Characters that do not fit are still counted and consumed: with size 16, a name of 20
    // characters returns 20 and leaves 15 in `out`. The test for size 0 keeps size - 1 from
    // wrapping round.
    if (size > 0 && out.size() < size - 1) out.push_back(c);
    ++count;
  }
  cursor.remove_prefix(count);
  SkipBlanks(cursor);
  return count;
}

int SysVarLookup(std::string_view& cursor) {
  std::string name;
  // Cutting at 15 characters cannot produce a false match, since the longest name in the table has
  // 9. An unknown name has already been consumed when -1 is returned.
  if (ReadIdentifier(cursor, name, kIdentifierBuffer) == 0) return -1;
  for (size_t i = 0; i < std::size(kSysVars); ++i)
    if (EqualNoCase(name, kSysVars[i].name)) return static_cast<int>(i);
  return -1;
}

int SysVarAssign(std::string_view& cursor) {
  int index = SysVarLookup(cursor);
  if (index < 0) return -1;
  if (cursor.empty() || cursor.front() != '=') return -2;
  cursor.remove_prefix(1);
  SkipBlanks(cursor);
  ParsedNumber number = ParseNumber(cursor);
  // Nothing is stored before this point, so a failed assignment leaves its variable as it was.
  if (number.consumed == 0) return -3;
  cursor.remove_prefix(number.consumed);
  const SysVarName& var = kSysVars[index];
  auto value = static_cast<uint16_t>(number.value);
  g_colours[var.id] = value;
  Out(4, "SysVar: %s = %d\n", var.name, value);
  SkipBlanks(cursor);
  return 0;
}

// Assignments made before an error stay in force. A ":" must be followed by another assignment:
// "colBack=1:" stores 1 and then returns -1, as an empty line does at once.
int SysVarParseLine(std::string_view& cursor) {
  for (;;) {
    if (int rc = SysVarAssign(cursor); rc != 0) return rc;
    if (cursor.empty()) return 0;
    if (cursor.front() != ':') return -5;
    cursor.remove_prefix(1);
  }
}

}  // namespace zq
