#include "preview/menu_run.h"

#include <algorithm>
#include <cstdio>

#include "machine/rom_points.h"

namespace zq::preview {

namespace {

using machine::Machine;
using machine::MachineEvent;

constexpr uint16_t kGetinBody = 0xF13E;   // where ($032A) leads in the KERNAL
constexpr uint16_t kInputDevice = 0x99;   // DFLTN: 0 = keyboard
constexpr uint16_t kKeyCount = 0xC6;      // NDX: keys in the buffer
constexpr uint16_t kKeyBuffer = 0x0277;   // KEYD
constexpr uint16_t kKeyBufferMax = 0x0289;  // XMAX: the most keys the buffer takes

// The run goes in slices so that the watch is looked at between them.
constexpr uint64_t kSlice = 10'000;

// A look at the buffer where the ROM's GETIN is about to read it.
void WatchGetin(const Machine& m, KeyWatch& watch) {
  if (m.ram[kInputDevice] != 0) {
    watch.foreignDevice = m.ram[kInputDevice];
  } else if (m.ram[kKeyCount] == 0) {
    ++watch.emptyPolls;
  } else {
    watch.emptyPolls = 0;
  }
}

}  // namespace

void KeyWatchInstall(Machine& m, KeyWatch& watch) {
  watch = KeyWatch{};
  machine::MachineSetBreakpoint(m, kGetinBody, true);
}

int RunUntilWaiting(Machine& m, KeyWatch& watch, uint64_t cycles, std::string& why) {
  const uint64_t end = m.cpu.cycles + cycles;
  watch.emptyPolls = 0;
  while (m.cpu.cycles < end) {
    MachineEvent event;
    const machine::EventKind kind = machine::MachineRun(m, std::min(kSlice, end - m.cpu.cycles), event);
    const bool getin = kind == machine::EventKind::kBreakpoint && event.address == kGetinBody;
    const bool kernalReset = kind == machine::EventKind::kHandOver && event.address == machine::kKernalReset;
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
  const uint8_t count = m.ram[kKeyCount];
  if (count >= m.ram[kKeyBufferMax] || kKeyBuffer + count >= kKeyBufferMax) return -1;
  m.ram[kKeyBuffer + count] = code;
  m.ram[kKeyCount] = static_cast<uint8_t>(count + 1);
  return 0;
}

}  // namespace zq::preview
