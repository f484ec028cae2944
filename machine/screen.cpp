#include "machine/screen.h"

namespace zq::machine {

ScreenInfo ScreenLayout(const Machine& m) {
  ScreenInfo info;
  const uint8_t bankBits = CiaPortAOut(m.cia2) & 0x03;
  info.vicBank = static_cast<uint16_t>((3 - bankBits) * 0x4000);
  const uint8_t d018 = m.vic.reg[0x18];
  info.screenBase = static_cast<uint16_t>(info.vicBank + (d018 >> 4) * 0x400);
  const uint16_t charOffset = static_cast<uint16_t>(((d018 >> 1) & 7) * 0x800);
  info.charBase = static_cast<uint16_t>(info.vicBank + charOffset);
  info.charset = (charOffset & 0x800) ? Charset::kLowerUpper : Charset::kUpperGraphics;
  info.charRom = (info.vicBank & 0x4000) == 0 && (charOffset & 0x3000) == 0x1000;
  return info;
}

std::array<uint8_t, kScreenCells> ScreenCodes(const Machine& m) {
  const ScreenInfo info = ScreenLayout(m);
  std::array<uint8_t, kScreenCells> codes{};
  for (int i = 0; i < kScreenCells; ++i) codes[i] = m.ram[m.vicRam + static_cast<uint16_t>(info.screenBase + i)];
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
  c.border = m.vic.reg[0x20] & 0x0F;
  c.background = m.vic.reg[0x21] & 0x0F;
  for (int i = 0; i < kScreenCells; ++i) c.cells[i] = m.colour[m.vicColour + i] & 0x0F;
  return c;
}

}  // namespace zq::machine
