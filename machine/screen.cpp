/*
 * Turns the video chip's registers and memory into a text screen. ScreenLayout decodes the
 * registers into addresses; ScreenCodes fetches the cells from there through ScreenRam, and
 * ScreenText decodes them with the layout's character set. Nothing is cached, so a call shows the
 * registers and RAM as they stand at that moment.
 */
#include "machine/screen.h"

namespace zq::machine {

namespace {

constexpr uint16_t kC64ColourRam = 0xD800;
constexpr uint16_t kTedMatrixOffset = 0x400;  // the screen codes above the attributes
constexpr uint16_t kTedLowerUpper = 0x0400;   // the character base bit of the second set

ScreenInfo C64Layout(const Machine& m) {
  ScreenInfo info;
  const uint8_t bankBits = CiaPortAOut(m.c64->cia2) & 0x03;
  // Port bits %11 give bank $0000 and %00 gives $C000.
  info.vicBank = static_cast<uint16_t>((3 - bankBits) * 0x4000);
  const uint8_t d018 = m.c64->vic.reg[0x18];
  info.screenBase = static_cast<uint16_t>(info.vicBank + (d018 >> 4) * 0x400);
  info.colourBase = kC64ColourRam;
  const uint16_t charOffset = static_cast<uint16_t>(((d018 >> 1) & 7) * 0x800);
  info.charBase = static_cast<uint16_t>(info.vicBank + charOffset);
  info.charset = (charOffset & 0x800) ? Charset::kLowerUpper : Charset::kUpperGraphics;
  // Bit 14 is clear only in banks 0 and 2, and the $3000 mask accepts both $1000 and $1800. In
  // bank 0, $D018 = $15 gives offset $1000, so ROM; $1D gives $3000, so RAM.
  info.charRom = (info.vicBank & 0x4000) == 0 && (charOffset & 0x3000) == 0x1000;
  return info;
}

ScreenInfo Layout264(const Machine& m) {
  ScreenInfo info;
  info.vicBank = 0;
  // A register value of $08 puts the attributes at $0800 and the screen codes at $0C00.
  info.colourBase = static_cast<uint16_t>((m.t264->ted.reg[ted::kVideoBase] & 0xF8) << 8);
  info.screenBase = static_cast<uint16_t>(info.colourBase + kTedMatrixOffset);
  info.charBase = static_cast<uint16_t>((m.t264->ted.reg[ted::kCharBase] & 0xFC) << 8);
  info.charset = (info.charBase & kTedLowerUpper) ? Charset::kLowerUpper : Charset::kUpperGraphics;
  info.charRom = (m.t264->ted.reg[ted::kCharFetch] & 0x04) != 0;
  return info;
}

}  // namespace

uint8_t ScreenRam(const Machine& m, uint16_t address) {
  const uint32_t bank = m.c64 ? m.c64->vicRam : 0;  // the C128's VIC bank
  // The mask wraps correctly only for a power-of-two RAM size: with 16K, $4C00 reads $0C00. The
  // bank is added after it, so wrapping stays inside the bank.
  return m.ram[bank + (address & (m.ramSize - 1))];
}

ScreenInfo ScreenLayout(const Machine& m) { return m.model == Model::k264 ? Layout264(m) : C64Layout(m); }

std::array<uint8_t, kScreenCells> ScreenCodes(const Machine& m) {
  const ScreenInfo info = ScreenLayout(m);
  std::array<uint8_t, kScreenCells> codes{};
  for (int i = 0; i < kScreenCells; ++i) codes[i] = ScreenRam(m, static_cast<uint16_t>(info.screenBase + i));
  return codes;
}

std::vector<std::string> ScreenText(const Machine& m) {
  const ScreenInfo info = ScreenLayout(m);
  const auto codes = ScreenCodes(m);
  std::vector<std::string> lines(kScreenRows, std::string(kScreenColumns, ' '));
  for (int i = 0; i < kScreenCells; ++i) {
    lines[i / kScreenColumns][i % kScreenColumns] = ScreenCodeToAscii(codes[i], info.charset);
  }
  return lines;
}

ScreenColours ScreenColoursOf(const Machine& m) {
  ScreenColours c;
  if (m.model == Model::k264) {
    const ScreenInfo info = ScreenLayout(m);
    c.border = m.t264->ted.reg[ted::kBorder] & 0x7F;
    c.background = m.t264->ted.reg[ted::kBackground] & 0x7F;
    for (int i = 0; i < kScreenCells; ++i) c.cells[i] = ScreenRam(m, static_cast<uint16_t>(info.colourBase + i));
    return c;
  }
  c.border = m.c64->vic.reg[0x20] & 0x0F;
  c.background = m.c64->vic.reg[0x21] & 0x0F;
  for (int i = 0; i < kScreenCells; ++i) c.cells[i] = m.c64->colour[m.c64->vicColour + i] & 0x0F;
  return c;
}

Rgb ScreenRgb(Model model, uint8_t colour) {
  // ColourRgb keeps only the low nybble, which would lose a TED byte's luminance.
  return model == Model::k264 ? TedColourRgb(colour) : ColourRgb(colour);
}

}  // namespace zq::machine
