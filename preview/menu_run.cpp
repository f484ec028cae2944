#include "preview/menu_run.h"

#include <algorithm>
#include <cstdio>

#include "machine/rom_points.h"

namespace zq::preview {

namespace {

using machine::Machine;
using machine::MachineEvent;

constexpr uint16_t kGetinEntry = 0xFFE4;  // the jump-table entry programs call
constexpr uint16_t kGetinBody = 0xF13E;   // where ($032A) leads in the KERNAL
constexpr uint16_t kInputDevice = 0x99;   // DFLTN: 0 = keyboard
constexpr uint16_t kKeyCount = 0xC6;      // NDX: keys in the buffer
constexpr uint16_t kKeyBuffer = 0x0277;   // KEYD
constexpr uint16_t kKeyBufferMax = 0x0289;  // XMAX: the most keys the buffer takes

// The run goes in slices so that the watch is looked at between them.
constexpr uint64_t kSlice = 10'000;

// The KERNAL's GETIN from the keyboard: A = 0 when the buffer is empty;
// otherwise A = the first key, the buffer moves down one and its count
// goes down. Carry clear. Z and N follow A, which key loops test after the
// call (the hardware reference names A and the carry only); X and Y are
// left as they were.
void ServeGetin(Machine& m, KeyWatch& watch) {
  auto& cpu = m.cpu;
  uint8_t a = 0;
  if (m.ram[kInputDevice] != 0) {
    watch.foreignDevice = m.ram[kInputDevice];
  } else if (const uint8_t count = m.ram[kKeyCount]; count == 0) {
    ++watch.emptyPolls;
  } else {
    watch.emptyPolls = 0;
    a = m.ram[kKeyBuffer];
    std::copy(&m.ram[kKeyBuffer + 1], &m.ram[kKeyBuffer + count], &m.ram[kKeyBuffer]);
    m.ram[kKeyCount] = static_cast<uint8_t>(count - 1);
  }
  cpu.a = a;
  cpu.p = static_cast<uint8_t>(cpu.p & ~(machine::kFlagC | machine::kFlagZ | machine::kFlagN));
  if (a == 0) cpu.p |= machine::kFlagZ;
  cpu.p |= a & machine::kFlagN;
}

// The same look at the buffer where the ROM's GETIN is about to read it.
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
  // The ROM's own byte, whatever the cartridge maps over it now (EasyFlash
  // boots in Ultimax mode, its ROM in the KERNAL's place).
  watch.served = machine::SyntheticRom()[machine::kRomHalfSize + (kGetinEntry - machine::kKernalStart)] ==
                 machine::kRomFill;
  if (watch.served) {
    machine::MachineServe(m, kGetinEntry, [&watch](Machine& machine) { ServeGetin(machine, watch); });
  } else {
    machine::MachineSetBreakpoint(m, kGetinBody, true);
  }
}

int RunUntilWaiting(Machine& m, KeyWatch& watch, uint64_t cycles, std::string& why) {
  const uint64_t end = m.cpu.cycles + cycles;
  watch.emptyPolls = 0;
  while (m.cpu.cycles < end) {
    MachineEvent event;
    const machine::EventKind kind = machine::MachineRun(m, std::min(kSlice, end - m.cpu.cycles), event);
    const bool getin = kind == machine::EventKind::kBreakpoint && event.address == kGetinBody && !watch.served;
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
