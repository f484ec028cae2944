/*
 * Draws the characters $20-$7E of a font file into 8 x 8 one-bit cells. MapFontLoad opens the
 * face, sets the pixel size and has RenderCell fill one cell after another; the first character
 * that fails ends the work. Without ZQ_MAP_FREETYPE every load fails.
 */
#include "tools/map_font.h"

#ifdef ZQ_MAP_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace zq {
namespace {

constexpr int kCell = 8;
constexpr int kBaselineRow = 7;  // the first row below the baseline

#ifdef ZQ_MAP_FREETYPE
// Renders character `c` into its cell; false when it cannot be.
bool RenderCell(FT_Face face, char c, std::array<uint8_t, 8>& rows) {
  rows.fill(0);
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(static_cast<unsigned char>(c)));
  // Index 0 means that the font has no such glyph. Only the blank may be missing, as its empty
  // cell is already right.
  if (index == 0) return c == ' ';
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_TARGET_MONO) != 0 ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
    return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  for (unsigned r = 0; r < bitmap.rows; ++r) {
    for (unsigned col = 0; col < bitmap.width; ++col) {
      const uint8_t byte =
          bitmap.buffer[static_cast<size_t>(r) * static_cast<size_t>(bitmap.pitch) + col / 8];
      if (!(byte & (0x80 >> (col % 8)))) continue;
      // bitmap_top counts rows upward from the baseline: with a top of 7, glyph row 0 lands at y =
      // 0 and row 7, below the baseline, at y = 7.
      const int y = kBaselineRow - slot->bitmap_top + static_cast<int>(r);
      const int x = slot->bitmap_left + static_cast<int>(col);
      if (y >= 0 && y < kCell && x >= 0 && x < kCell)
        rows[static_cast<size_t>(y)] |= static_cast<uint8_t>(0x80 >> x);
    }
  }
  return true;
}
#endif

}  // namespace

const char* MapFontPath() {
#ifdef ZQ_MAP_FONT
  return ZQ_MAP_FONT;
#else
  return "";
#endif
}

int MapFontLoad(const std::string& path, MapFont& out) {
  // Reset first, so that each failing return leaves `out` unloaded.
  out = MapFont{};
#ifdef ZQ_MAP_FREETYPE
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return -1;
  FT_Face face;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(library);
    return -1;
  }
  bool ok = FT_Set_Pixel_Sizes(face, 0, kCell) == 0;
  MapFont font;
  for (size_t i = 0; ok && i < font.cells.size(); ++i)
    ok = RenderCell(face, static_cast<char>(0x20 + i), font.cells[i]);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (!ok) return -1;
  font.loaded = true;
  out = font;
  return 0;
#else
  (void)path;
  return -1;
#endif
}

}  // namespace zq
