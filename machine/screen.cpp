#include "machine/screen.h"

namespace zq::machine {

namespace {
// Screen codes $00-$7F per character set.
constexpr std::array<char, 128> BuildTable(Charset set) {
  std::array<char, 128> table{};
  for (int code = 0; code < 128; ++code) {
    char c = '~';
    if (code == 0x00) {
      c = '@';
    } else if (code <= 0x1A) {
      c = static_cast<char>((set == Charset::kLowerUpper ? 'a' : 'A') + code - 1);
    } else if (code <= 0x1F) {
      c = "[\\]^_"[code - 0x1B];
    } else if (code <= 0x3F) {
      c = static_cast<char>(code);
    } else if (set == Charset::kLowerUpper && code >= 0x41 && code <= 0x5A) {
      c = static_cast<char>('A' + code - 0x41);
    }
    table[code] = c;
  }
  return table;
}
constexpr std::array<char, 128> kUpperGraphics = BuildTable(Charset::kUpperGraphics);
constexpr std::array<char, 128> kLowerUpper = BuildTable(Charset::kLowerUpper);
}  // namespace

ScreenInfo ScreenLayout(const Machine& m) {
  ScreenInfo info;
  const uint8_t bankBits = CiaPortAOut(m.cia2) & 0x03;
  info.vicBank = static_cast<uint16_t>((3 - bankBits) * 0x4000);
  const uint8_t d018 = m.vic.reg[0x18];
  info.screenBase = static_cast<uint16_t>(info.vicBank + (d018 >> 4) * 0x400);
  const uint16_t charOffset = static_cast<uint16_t>(((d018 >> 1) & 7) * 0x800);
  info.charBase = static_cast<uint16_t>(info.vicBank + charOffset);
  info.charset = (charOffset & 0x800) ? Charset::kLowerUpper : Charset::kUpperGraphics;
  return info;
}

std::array<uint8_t, kScreenCells> ScreenCodes(const Machine& m) {
  const ScreenInfo info = ScreenLayout(m);
  std::array<uint8_t, kScreenCells> codes{};
  for (int i = 0; i < kScreenCells; ++i) codes[i] = m.ram[static_cast<uint16_t>(info.screenBase + i)];
  return codes;
}

char ScreenCodeToAscii(uint8_t code, Charset charset) {
  return (charset == Charset::kLowerUpper ? kLowerUpper : kUpperGraphics)[code & 0x7F];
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
  for (int i = 0; i < kScreenCells; ++i) c.cells[i] = m.colour[i] & 0x0F;
  return c;
}

}  // namespace zq::machine
