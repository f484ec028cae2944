#include "preview/menu_run.h"

#include <algorithm>
#include <cstdio>

#include "machine/c128/c128_rom.h"
#include "machine/264/264_rom.h"
#include "machine/c64/c64_rom.h"
#include "machine/system_cells.h"

namespace zq::preview {

namespace {

using machine::Machine;
using machine::MachineEvent;

// Each KERNAL's keyboard: where GETIN's body starts (where its vector
// leads), the input device (0 = keyboard), the keys in the buffer, the
// buffer and the most keys it takes, and the characters of a function key
// string still to come (0: none; the C128 in its own mode and the 264).
struct KeyboardCells {
  machine::Model model;
  uint16_t getinBody, inputDevice, keyCount, keyBuffer, keyBufferMax, stringCount;
};
constexpr KeyboardCells kKeyboards[] = {
    {machine::Model::kC64, 0xF13E, 0x99, 0xC6, 0x0277, 0x0289, 0},
    {machine::Model::kC128, machine::kC128GetinBody, 0x99, machine::kC128Ndx, machine::kC128Keyd, machine::kC128Xmax,
     machine::kC128Kyndx},
    {machine::Model::k264, machine::k264GetinBody, machine::c264::kDfltn, machine::c264::kNdx,
     machine::c264::kKeyd, machine::c264::kXmax, machine::c264::kKyndx},
};

const KeyboardCells& CellsOf(const Machine& m) {
  for (const KeyboardCells& cells : kKeyboards) {
    if (cells.model == m.model) return cells;
  }
  return kKeyboards[0];
}

// The buffer's size in RAM: never more keys than that, whatever XMAX says.
constexpr uint8_t kKeyBufferSize = 10;

// The run goes in slices so that the watch is looked at between them.
constexpr uint64_t kSlice = 10'000;

// A look at the buffer where the ROM's GETIN is about to read it.
void WatchGetin(const Machine& m, KeyWatch& watch) {
  const KeyboardCells& c = CellsOf(m);
  if (m.ram[c.inputDevice] != 0) {
    watch.foreignDevice = m.ram[c.inputDevice];
  } else if (m.ram[c.keyCount] == 0 && (c.stringCount == 0 || m.ram[c.stringCount] == 0)) {
    ++watch.emptyPolls;
  } else {
    watch.emptyPolls = 0;
  }
}

}  // namespace

void KeyWatchInstall(Machine& m, KeyWatch& watch) {
  watch = KeyWatch{};
  machine::MachineSetBreakpoint(m, CellsOf(m).getinBody, true);
}

int RunUntilWaiting(Machine& m, KeyWatch& watch, uint64_t cycles, std::string& why) {
  const uint64_t end = m.cpu.cycles + cycles;
  watch.emptyPolls = 0;
  while (m.cpu.cycles < end) {
    MachineEvent event;
    const machine::EventKind kind = machine::MachineRun(m, std::min(kSlice, end - m.cpu.cycles), event);
    const bool getin = kind == machine::EventKind::kBreakpoint && event.address == CellsOf(m).getinBody;
    const bool kernalReset =
        kind == machine::EventKind::kHandOver && event.address == machine::MachineResetPoint(m);
    if (getin) {
      WatchGetin(m, watch);
    } else if (kind != machine::EventKind::kCycles && !kernalReset) {
      why = machine::MachineEventText(event);
      return 1;
    }
    if (watch.foreignDevice >= 0) {
      char text[64];
      std::snprintf(text, sizeof text, "KERNAL GETIN from input device %d", watch.foreignDevice);
      why = text;
      return 1;
    }
    if (watch.emptyPolls >= kWaitPolls) return 0;
  }
  MachineEvent limit;
  limit.address = m.cpu.pc;
  why = machine::MachineEventText(limit);
  return 1;
}

int TypeKey(Machine& m, uint8_t code) {
  const KeyboardCells& c = CellsOf(m);
  const uint8_t count = m.ram[c.keyCount];
  if (count >= m.ram[c.keyBufferMax] || count >= kKeyBufferSize) return -1;
  m.ram[c.keyBuffer + count] = code;
  m.ram[c.keyCount] = static_cast<uint8_t>(count + 1);
  return 0;
}

}  // namespace zq::preview
