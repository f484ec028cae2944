// Helpers of the preview tests: the picture a screen must give, worked out
// from the machine's memory by the VIC-II's rules, PNG decoding with
// libpng, the tests' own cartridges and running zq-preview.
#pragma once

#include "machine/test_roms.h"
#include "preview/charset.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/screen_codes.h"
#include "machine/machine_fixtures.h"
#include "preview/charset.h"
#include "support/test_support.h"

namespace zqtest {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows from the top, 3 bytes a pixel
};

// The colours of the palette the preview documents (Pepto's PAL
// measurement), in colour-number order.
inline constexpr uint8_t kPepto[16][3] = {
    {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0x68, 0x37, 0x2B}, {0x70, 0xA4, 0xB2},
    {0x6F, 0x3D, 0x86}, {0x58, 0x8D, 0x43}, {0x35, 0x28, 0x79}, {0xB8, 0xC7, 0x6F},
    {0x6F, 0x4F, 0x25}, {0x43, 0x39, 0x00}, {0x9A, 0x67, 0x59}, {0x44, 0x44, 0x44},
    {0x6C, 0x6C, 0x6C}, {0x9A, 0xD2, 0x84}, {0x6C, 0x5E, 0xB5}, {0x95, 0x95, 0x95},
};

// The picture of the machine's text screen: 384 x 272 pixels, the 40 x 25
// cells at (32, 36) inside the border colour ($D020). The VIC bank is
// $DD00's bits 1-0 inverted (as outputs, else bank 0), the screen
// ($D018 >> 4) x $400 into it, the glyphs ((($D018 >> 1) & 7) x $800): the
// character ROM's set (`chargen`, upper-case/graphics at $1000, lower/upper
// at $1800) in banks 0 and 2, RAM otherwise. A glyph pixel is the cell's
// colour RAM colour, any other the background ($D021). On the C128 the RAM
// and colour RAM are the banks the VIC is given.
inline Picture ExpectedPicture(const zq::machine::Machine& m, const zq::preview::Chargen& chargen) {
  const uint8_t ddr = m.c64->cia2.ddra;
  const uint8_t dd00 = static_cast<uint8_t>((m.c64->cia2.pra & ddr) | ~ddr);
  const uint32_t bank = (3u - (dd00 & 3u)) * 0x4000u;
  const uint8_t d018 = m.c64->vic.reg[0x18];
  const uint32_t screen = bank + (d018 >> 4) * 0x400u;
  const uint32_t chars = ((d018 >> 1) & 7u) * 0x800u;
  const bool rom = (bank == 0 || bank == 0x8000) && (chars == 0x1000 || chars == 0x1800);
  Picture p{384, 272, std::vector<uint8_t>(384 * 272 * 3)};
  for (int y = 0; y < 272; ++y) {
    for (int x = 0; x < 384; ++x) {
      uint8_t colour = m.c64->vic.reg[0x20] & 15;
      const int tx = x - 32, ty = y - 36;
      if (tx >= 0 && tx < 320 && ty >= 0 && ty < 200) {
        const int cell = (ty / 8) * 40 + tx / 8;
        const uint8_t code = m.ram[m.c64->vicRam + ((screen + cell) & 0xFFFF)];
        const uint8_t row = rom ? chargen[(chars - 0x1000) + code * 8u + ty % 8]
                                : m.ram[m.c64->vicRam + ((bank + chars + code * 8u + ty % 8) & 0xFFFF)];
        colour = (row >> (7 - tx % 8)) & 1 ? m.c64->colour[m.c64->vicColour + cell] & 15 : m.c64->vic.reg[0x21] & 15;
      }
      for (int c = 0; c < 3; ++c) p.rgb[(y * 384 + x) * 3 + c] = kPepto[colour][c];
    }
  }
  return p;
}

// The same for the 264's TED: the border $FF19 and background $FF15, the
// video matrix at $FF14 bits 7-3 (attributes there, screen codes $400
// above), the glyphs of the character ROM's set (`chargen`: lower/upper
// when $FF13 bit 2 is set) with bit 7 of a code the inverted glyph; each
// colour a TED colour byte in the machine's 264 palette.
inline Picture ExpectedTedPicture(const zq::machine::Machine& m, const zq::preview::Chargen& chargen) {
  const uint16_t attributes = static_cast<uint16_t>((m.t264->ted.reg[0x14] & 0xF8) << 8);
  const uint16_t screen = static_cast<uint16_t>(attributes + 0x400);
  const size_t set = (m.t264->ted.reg[0x13] & 0x04) ? 0x800 : 0;
  Picture p{384, 272, std::vector<uint8_t>(384 * 272 * 3)};
  for (int y = 0; y < 272; ++y) {
    for (int x = 0; x < 384; ++x) {
      uint8_t colour = m.t264->ted.reg[0x19];
      const int tx = x - 32, ty = y - 36;
      if (tx >= 0 && tx < 320 && ty >= 0 && ty < 200) {
        const int cell = (ty / 8) * 40 + tx / 8;
        const uint8_t code = m.ram[screen + cell];
        uint8_t row = chargen[set + (code & 0x7F) * 8u + ty % 8];
        if (code & 0x80) row = static_cast<uint8_t>(~row);
        colour = (row >> (7 - tx % 8)) & 1 ? m.ram[attributes + cell] : m.t264->ted.reg[0x15];
      }
      const zq::machine::Rgb rgb = zq::machine::TedColourRgb(colour);
      p.rgb[(y * 384 + x) * 3] = rgb.r;
      p.rgb[(y * 384 + x) * 3 + 1] = rgb.g;
      p.rgb[(y * 384 + x) * 3 + 2] = rgb.b;
    }
  }
  return p;
}

// Decodes a PNG file's bytes to 8-bit RGB with libpng; false when libpng
// cannot read them.
inline bool DecodePng(const std::vector<uint8_t>& bytes, Picture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

// The first pixel where two pictures differ, as "x,y", or "" when they are
// the same (sizes included).
inline std::string FirstDifference(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return "size";
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) {
      const size_t pixel = i / 3;
      return std::to_string(pixel % a.width) + "," + std::to_string(pixel / a.width);
    }
  }
  return "";
}

// A cartridge program assembled from tests/preview/NAME.s (empty when missing).
inline std::vector<uint8_t> PreviewProgram(const std::string& name) {
  return ReadFile(std::string(ZQ_PREVIEW_PROGRAMS) + "/" + name + ".bin");
}

// An 8K cartridge ($8000, CRT hardware type 0) holding `rom`.
inline std::vector<uint8_t> Crt8K(const std::vector<uint8_t>& rom) { return MakeCrt(0, 0, 1, 0, {{0, 0x8000, rom}}); }

// Runs zq-preview with `args` in `workDir` (with --roms on the run on the
// computers' own ROMs).
inline RunResult RunPreview(std::vector<std::string> args, const std::string& workDir) {
  if (TestsOnRealRoms()) args.insert(args.end(), {"--roms", TestRomFolder()});
  return RunProgram(ZQ_PREVIEW_PATH, args, workDir);
}

// The glyphs the preview draws `model`'s screens with: the preview's own,
// or on the run on the computers' own ROMs their character ROM's.
inline zq::preview::Chargen PreviewChargen(zq::machine::Model model) {
  zq::preview::Chargen chargen = zq::preview::kFontChargen;
  if (TestsOnRealRoms()) {
    EXPECT_EQ(zq::preview::ChargenFromRoms(*TestRomSet(), model, chargen), 0);
  }
  return chargen;
}

}  // namespace zqtest
