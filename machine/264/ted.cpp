/*
 * Emulates the TED's registers, timers and raster counter on a plain Ted struct that the caller
 * owns. Reads are computed from live state where the chip has it, and writes change that state or
 * the stored register. TedAdvance moves time on, and it shares the compare check with TedWrite, so
 * a raster match is flagged whichever side moved.
 */
#include "machine/264/ted.h"

namespace zq::machine {

namespace {

// The bits of each register that do not exist and read as 1.
uint8_t UnusedBits(uint8_t reg) {
  switch (reg) {
    case ted::kIrqStatus: return 0x25;
    case ted::kIrqMask: return 0xA4;
    case ted::kCharFetch: return 0xC0;  // bits 5-3 bitmap base, 2 ROM, 1-0 voice 1
    case ted::kVideoBase: return 0x07;
    case ted::kRasterHigh: return 0xFE;
    default:
      if (reg >= ted::kBackground && reg <= ted::kBorder) return 0x80;
      return 0x00;
  }
}

// Runs only when the line or the compare value moves, so a flag acknowledged in mid-line is not
// raised again by that same line.
void CheckCompare(Ted& ted) {
  if (ted.line == TedCompareLine(ted)) ted.irqFlags |= kTedIrqRaster;
}

constexpr uint8_t kTimerIrq[3] = {kTedIrqTimer1, kTedIrqTimer2, kTedIrqTimer3};

}  // namespace

void TedPowerOn(Ted& ted) { ted = Ted{}; }

uint16_t TedCompareLine(const Ted& ted) {
  return static_cast<uint16_t>(((ted.reg[ted::kIrqMask] & 0x01) << 8) | ted.reg[ted::kRasterCompare]);
}

uint8_t TedRead(const Ted& ted, uint8_t reg) {
  reg &= 0x1F;
  if (reg <= ted::kTimer3High) {
    const uint16_t count = ted.timer[reg / 2];
    return static_cast<uint8_t>((reg & 1) ? count >> 8 : count);
  }
  uint8_t value = ted.reg[reg];
  switch (reg) {
    case ted::kKeyboard: value = ted.keyRows; break;
    case ted::kIrqStatus:
      value = static_cast<uint8_t>(ted.irqFlags | (TedIrq(ted) ? 0x80 : 0));
      break;
    case ted::kCharBase: value = static_cast<uint8_t>((value & 0xFE) | (ted.romOn ? 1 : 0)); break;
    case ted::kRasterHigh: value = static_cast<uint8_t>(ted.line >> 8); break;
    case ted::kRasterLow: value = static_cast<uint8_t>(ted.line); break;
    default: break;
  }
  return static_cast<uint8_t>(value | UnusedBits(reg));
}

void TedWrite(Ted& ted, uint8_t reg, uint8_t value, uint8_t keyRows) {
  reg &= 0x1F;
  if (reg <= ted::kTimer3High) {
    const int n = reg / 2;
    uint16_t& count = ted.timer[n];
    if (reg & 1) {
      count = static_cast<uint16_t>((count & 0x00FF) | (value << 8));
      ted.running[n] = true;
    } else {
      count = static_cast<uint16_t>((count & 0xFF00) | value);
      ted.running[n] = false;
    }
    // Both halves update the reload value, so a low byte written alone already pairs with the old
    // high byte.
    if (n == 0) ted.reload1 = count;
    return;
  }
  switch (reg) {
    case ted::kKeyboard:
      ted.keyRows = keyRows;
      return;
    case ted::kIrqStatus:
      ted.irqFlags &= static_cast<uint8_t>(~value);
      return;
    case ted::kRasterHigh:
      ted.line = static_cast<uint16_t>(((value & 1) << 8) | (ted.line & 0xFF));
      break;
    case ted::kRasterLow:
      ted.line = static_cast<uint16_t>((ted.line & 0x100) | value);
      break;
    default:
      break;
  }
  // Compares with the old mask register, so it must come before the store; changing only enable
  // bits does not repeat the compare.
  const bool compareMoved = reg == ted::kRasterCompare || reg == ted::kRasterHigh || reg == ted::kRasterLow ||
                            (reg == ted::kIrqMask && ((ted.reg[reg] ^ value) & 0x01));
  ted.reg[reg] = value;
  if (compareMoved) CheckCompare(ted);
}

void TedAdvance(Ted& ted, int cycles) {
  for (int n = 0; n < 3; ++n) {
    if (!ted.running[n]) continue;
    uint32_t left = static_cast<uint32_t>(cycles);
    while (left > 0) {
      uint16_t& count = ted.timer[n];
      // Reaching 0 is not yet an underflow. With a count of 2 and 10 cycles left, 3 cycles pass to
      // the underflow and 7 go on from the reloaded value.
      if (left <= count) {
        count = static_cast<uint16_t>(count - left);
        break;
      }
      // Down through 0 to the underflow.
      left -= static_cast<uint32_t>(count) + 1;
      ted.irqFlags |= kTimerIrq[n];
      count = n == 0 ? ted.reload1 : 0xFFFF;
    }
  }
  ted.lineCycle = static_cast<uint16_t>(ted.lineCycle + cycles);
  while (ted.lineCycle >= kTedCyclesPerLine) {
    ted.lineCycle = static_cast<uint16_t>(ted.lineCycle - kTedCyclesPerLine);
    ted.line = static_cast<uint16_t>(ted.line + 1 >= kTedLines ? 0 : ted.line + 1);
    CheckCompare(ted);
  }
}

}  // namespace zq::machine
