/*
 * Copies the codes, colours and, where needed, the glyphs of the current screen out of the
 * machine; the three renderers then work from that copy alone and never see the machine. The
 * picture is drawn from glyph bits, taken from the given character set or from the copied RAM. The
 * two text forms ignore glyph shapes: they map each screen code to Unicode and append it as UTF-8.
 */
#include "preview/screen_shot.h"

#include <cstdio>
#include <utility>

namespace zq::preview {

namespace {

using machine::kScreenColumns;
using machine::kScreenRows;

bool Reversed(uint8_t code) { return (code & machine::kReverseBit) != 0; }

// `layer` is the first parameter of the escape code: 38 sets the foreground, 48 the background.
// With three-digit components the code has 19 characters, so the buffer holds it with its
// terminator.
void AppendColour(std::string& out, int layer, machine::Rgb rgb) {
  char text[32];
  std::snprintf(text, sizeof text, "\x1b[%d;2;%u;%u;%um", layer, rgb.r, rgb.g, rgb.b);
  out += text;
}

}  // namespace

ScreenShot ScreenShotOf(const machine::Machine& m) {
  const machine::ScreenInfo info = machine::ScreenLayout(m);
  const machine::ScreenColours colours = machine::ScreenColoursOf(m);
  ScreenShot shot;
  shot.model = m.model;
  shot.codes = machine::ScreenCodes(m);
  shot.colours = colours.cells;
  shot.border = colours.border;
  shot.background = colours.background;
  shot.charset = info.charset;
  shot.charRom = info.charRom;
  if (!shot.charRom) {
    // The TED reverses in hardware: 128 glyphs, codes $80-$FF inverted.
    const size_t own = m.model == machine::Model::k264 ? shot.ramGlyphs.size() / 2 : shot.ramGlyphs.size();
    for (size_t i = 0; i < shot.ramGlyphs.size(); ++i) {
      // On the 264 `own` is 1024, so the second half reads the first again and inverts it: index
      // 1032, the top row of code $81, is the complement of index 8, the top row of code $01. The
      // cast wraps the address within 64K.
      const uint8_t row = machine::ScreenRam(m, static_cast<uint16_t>(info.charBase + i % own));
      shot.ramGlyphs[i] = i < own ? row : static_cast<uint8_t>(~row);
    }
  }
  return shot;
}

RgbImage RenderScreen(const ScreenShot& shot, const Chargen& chargen) {
  RgbImage image;
  image.width = kImageWidth;
  image.height = kImageHeight;
  image.rgb.resize(static_cast<size_t>(kImageWidth) * kImageHeight * 3);
  const auto put = [&image](int x, int y, machine::Rgb c) {
    // Rows follow each other without padding: pixel (0, 1) starts at byte 384 * 3 = 1152.
    uint8_t* p = &image.rgb[(static_cast<size_t>(y) * kImageWidth + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  };
  const auto rgb = [&shot](uint8_t colour) { return machine::ScreenRgb(shot.model, colour); };
  const machine::Rgb border = rgb(shot.border);
  // The border colour fills the whole picture first; the cells then cover the middle 320 x 200 and
  // leave the frame.
  for (int y = 0; y < kImageHeight; ++y) {
    for (int x = 0; x < kImageWidth; ++x) put(x, y, border);
  }
  const machine::Rgb background = rgb(shot.background);
  for (int cell = 0; cell < machine::kScreenCells; ++cell) {
    const uint8_t code = shot.codes[cell];
    const uint8_t* glyph = shot.charRom ? ChargenGlyph(chargen, shot.charset, code).data()
                                        : shot.ramGlyphs.data() + size_t{code} * kGlyphBytes;
    const machine::Rgb ink = rgb(shot.colours[cell]);
    // Cell 41 is column 1 of row 1, so its top left pixel is at (32 + 8, 36 + 8) = (40, 44).
    const int left = kBorderLeft + (cell % kScreenColumns) * 8;
    const int top = kBorderTop + (cell / kScreenColumns) * 8;
    for (int row = 0; row < 8; ++row) {
      for (int bit = 0; bit < 8; ++bit) {
        // Bit 7 is the leftmost pixel of a glyph row.
        put(left + bit, top + row, (glyph[row] & (0x80 >> bit)) ? ink : background);
      }
    }
  }
  return image;
}

std::vector<std::string> ScreenTextLines(const ScreenShot& shot) {
  std::vector<std::string> lines(kScreenRows);
  for (int row = 0; row < kScreenRows; ++row) {
    std::string& line = lines[row];
    for (int column = 0; column < kScreenColumns; ++column) {
      AppendUtf8(line, machine::ScreenCodeToUnicode(shot.codes[row * kScreenColumns + column], shot.charset));
    }
    // On a line of blanks only, the search gives `npos`, and adding 1 wraps to 0, so the whole
    // line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
  }
  return lines;
}

std::vector<std::string> ScreenAnsiLines(const ScreenShot& shot) {
  std::vector<std::string> lines(kScreenRows);
  const uint8_t paper = shot.background;
  for (int row = 0; row < kScreenRows; ++row) {
    std::string& line = lines[row];
    // -1 equals no colour, so the first cell of each line writes both codes. That is needed
    // because the line before ended with a reset.
    int shownInk = -1, shownPaper = -1;
    for (int column = 0; column < kScreenColumns; ++column) {
      const int cell = row * kScreenColumns + column;
      const uint8_t code = shot.codes[cell];
      uint8_t ink = shot.colours[cell];
      uint8_t back = paper;
      // Swapped before the comparison, so `shownInk` and `shownPaper` track what the terminal
      // really has set.
      if (Reversed(code)) std::swap(ink, back);
      if (ink != shownInk) AppendColour(line, 38, machine::ScreenRgb(shot.model, ink));
      if (back != shownPaper) AppendColour(line, 48, machine::ScreenRgb(shot.model, back));
      shownInk = ink;
      shownPaper = back;
      AppendUtf8(line, machine::ScreenCodeToUnicode(code, shot.charset));
    }
    line += "\x1b[0m";
  }
  return lines;
}

// The lead byte tells the length and each further byte carries 6 bits: U+2592 takes the three-byte
// branch and becomes E2 96 92.
void AppendUtf8(std::string& out, char32_t ch) {
  const auto unit = [&out](uint32_t v) { out += static_cast<char>(v); };
  const uint32_t c = ch;
  if (c < 0x80) {
    unit(c);
  } else if (c < 0x800) {
    unit(0xC0 | (c >> 6));
    unit(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    unit(0xE0 | (c >> 12));
    unit(0x80 | ((c >> 6) & 0x3F));
    unit(0x80 | (c & 0x3F));
  } else {
    unit(0xF0 | (c >> 18));
    unit(0x80 | ((c >> 12) & 0x3F));
    unit(0x80 | ((c >> 6) & 0x3F));
    unit(0x80 | (c & 0x3F));
  }
}

}  // namespace zq::preview
