#include "machine/machine.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "core/file_io.h"
#include "formats/crt.h"
#include "machine/basic_state.h"
#include "machine/cpu6510_core.h"
#include "machine/drive.h"
#include "machine/rom_points.h"

namespace zq::machine {

namespace {

const uint8_t* BasicRom() { return SyntheticRom().data(); }
const uint8_t* KernalRom() { return SyntheticRom().data() + kRomHalfSize; }

CartMode ModeOf(const Machine& m) { return m.cart ? m.cart->Mode() : CartMode::kOff; }

// Recomputes the page tables after a change of the port, the cartridge
// lines or its banks.
void RebuildMap(Machine& m) {
  const uint8_t portBits = static_cast<uint8_t>((m.portLatch | ~m.portDdr) & 0x07);
  const CartMode mode = ModeOf(m);
  m.map = PlaCompute(portBits, mode);
  const uint8_t* roml = m.cart ? m.cart->Roml() : nullptr;
  const uint8_t* romh = m.cart ? m.cart->Romh() : nullptr;
  for (int page = 0; page < 16; ++page) {
    const size_t base = static_cast<size_t>(page) * 0x1000;
    const uint8_t* read = nullptr;
    switch (m.map[page]) {
      case Area::kRam: read = m.ram.data() + base; break;
      case Area::kBasic: read = BasicRom() + (base - kBasicStart); break;
      case Area::kKernal: read = KernalRom() + (base - kKernalStart); break;
      case Area::kChar: read = SyntheticCharRom().data(); break;
      case Area::kRoml: read = roml ? roml + (page - 8) * 0x1000 : nullptr; break;
      case Area::kRomh: read = romh ? romh + (page & 1) * 0x1000 : nullptr; break;
      case Area::kIo:
      case Area::kOpen: break;
    }
    m.readPage[page] = read;
    uint8_t* write = nullptr;
    if (mode != CartMode::kUltimax || page == 0) {
      const bool seen = m.cart && m.cart->SeesWrites(page);
      if (m.map[page] != Area::kIo && !seen) write = m.ram.data() + base;
    }
    m.writePage[page] = write;
  }
}

void UpdateInterrupts(Machine& m) {
  m.cpu.irqLine = VicIrq(m.vic) || CiaIrq(m.cia1);
  bool restore = false;
  for (const HeldKey& h : m.held) restore |= h.key->column == kRestoreColumn;
  CpuSetNmi(m.cpu, CiaIrq(m.cia2) || restore);
}

void RebuildKeys(Machine& m) {
  m.keys.fill(0);
  for (const HeldKey& h : m.held) {
    if (h.key->column >= 0) m.keys[h.key->column] |= static_cast<uint8_t>(1u << h.key->row);
  }
}

void ReleaseDueKeys(Machine& m) {
  const uint64_t now = m.cpu.cycles;
  const auto due = [now](const HeldKey& h) { return h.releaseAt != 0 && h.releaseAt <= now; };
  if (std::none_of(m.held.begin(), m.held.end(), due)) return;
  m.held.erase(std::remove_if(m.held.begin(), m.held.end(), due), m.held.end());
  RebuildKeys(m);
}

void Hold(Machine& m, const KeyInfo* key, uint64_t releaseAt) {
  auto it = std::find_if(m.held.begin(), m.held.end(), [key](const HeldKey& h) { return h.key == key; });
  if (it != m.held.end()) {
    it->releaseAt = releaseAt;
  } else {
    m.held.push_back(HeldKey{key, releaseAt});
  }
}

// Presses the typed chords whose time has come.
void PressDueChords(Machine& m) {
  while (!m.typing.empty() && m.typing.front().pressAt <= m.cpu.cycles) {
    const TypedChord chord = std::move(m.typing.front());
    m.typing.pop_front();
    for (const KeyInfo* key : chord.keys) Hold(m, key, chord.releaseAt);
  }
  m.typeAt = m.typing.empty() ? UINT64_MAX : m.typing.front().pressAt;
  RebuildKeys(m);
}

void Advance(Machine& m, int cycles) {
  VicAdvance(m.vic, cycles);
  CiaAdvance(m.cia1, cycles);
  CiaAdvance(m.cia2, cycles);
  if (m.cpu.cycles >= m.typeAt) PressDueChords(m);
  if (!m.held.empty()) ReleaseDueKeys(m);
  UpdateInterrupts(m);
}

bool IsRom(Area area) { return area == Area::kBasic || area == Area::kKernal; }

const RomServe* FindService(const Machine& m, uint16_t address) {
  for (const auto& [at, serve] : m.services) {
    if (at == address) return &serve;
  }
  return nullptr;
}

// The SID's registers as the CPU reads them: the paddle inputs (no paddles:
// $FF) and voice 3's oscillator and envelope (silent: 0) are readable; every
// other register is write-only and reads as open bus.
uint8_t SidRead(uint8_t reg) {
  switch (reg) {
    case 0x19: case 0x1A: return 0xFF;
    case 0x1B: case 0x1C: return 0x00;
    default: return kOpenBus;
  }
}

// Returns to the caller of a served routine as its RTS would.
void ReturnFromService(Machine& m) {
  const uint8_t lo = m.Read(static_cast<uint16_t>(0x100 + ++m.cpu.sp));
  const uint8_t hi = m.Read(static_cast<uint16_t>(0x100 + ++m.cpu.sp));
  m.cpu.pc = static_cast<uint16_t>(((hi << 8) | lo) + 1);
}

// The cycles a served routine counts as: an RTS.
constexpr int kServiceCycles = 6;

}  // namespace

uint8_t Machine::ReadSlow(uint16_t address) {
  if (map[address >> 12] != Area::kIo) return kOpenBus;  // open, or a cartridge window without a chip
  switch ((address >> 8) & 0x0F) {
    case 0x0: case 0x1: case 0x2: case 0x3:
      return VicRead(vic, static_cast<uint8_t>(address));
    case 0x4: case 0x5: case 0x6: case 0x7:
      return SidRead(static_cast<uint8_t>(address & 0x1F));
    case 0x8: case 0x9: case 0xA: case 0xB:
      return static_cast<uint8_t>(0xF0 | colour[address & 0x3FF]);
    case 0xC: {
      const uint8_t aOut = CiaPortAOut(cia1), bOut = CiaPortBOut(cia1);
      return CiaRead(cia1, static_cast<uint8_t>(address), KeyboardPortA(keys, aOut, bOut),
                     KeyboardPortB(keys, aOut, bOut));
    }
    case 0xD:
      return CiaRead(cia2, static_cast<uint8_t>(address), CiaPortAOut(cia2), CiaPortBOut(cia2));
    default:
      return cart ? cart->ReadIo(address) : kOpenBus;
  }
}

void Machine::WriteSlow(uint16_t address, uint8_t value) {
  if (address < 2) {
    (address == 0 ? portDdr : portLatch) = value;
    RebuildMap(*this);
    return;
  }
  const int page = address >> 12;
  const Area area = map[page];
  if (area == Area::kIo) {
    switch ((address >> 8) & 0x0F) {
      case 0x0: case 0x1: case 0x2: case 0x3:
        VicWrite(vic, static_cast<uint8_t>(address), value);
        break;
      case 0x4: case 0x5: case 0x6: case 0x7:
        sid[address & 0x1F] = value;
        break;
      case 0x8: case 0x9: case 0xA: case 0xB:
        colour[address & 0x3FF] = value & 0x0F;
        break;
      case 0xC:
        CiaWrite(cia1, static_cast<uint8_t>(address), value);
        break;
      case 0xD:
        CiaWrite(cia2, static_cast<uint8_t>(address), value);
        break;
      default:
        if (cart) {
          cart->WriteIo(address, value);
          RebuildMap(*this);
        }
        break;
    }
    return;
  }
  const bool ultimax = ModeOf(*this) == CartMode::kUltimax;
  const bool romWindow = area == Area::kRoml || area == Area::kRomh;
  // Outside Ultimax every non-I/O write reaches RAM (under a ROM too); in
  // Ultimax only the first 4K is RAM and the ROM windows belong to the cartridge.
  if (!ultimax || page == 0) ram[address] = value;
  if (cart && (cart->SeesWrites(page) || (ultimax && romWindow))) {
    cart->WriteMemory(address, value);
  }
}

std::string MachineEventText(const MachineEvent& e) {
  char text[160];
  switch (e.kind) {
    case EventKind::kCycles:
      std::snprintf(text, sizeof text, "cycle limit reached at $%04X", e.address);
      break;
    case EventKind::kBreakpoint:
      std::snprintf(text, sizeof text, "breakpoint at $%04X", e.address);
      break;
    case EventKind::kHandOver:
      std::snprintf(text, sizeof text, "%s at $%04X", e.name ? e.name : "system entry", e.address);
      break;
    case EventKind::kBadBasicState:
      std::snprintf(text, sizeof text, "%s at $%04X with a bad BASIC state: ", e.name ? e.name : "system entry",
                    e.address);
      return text + e.problems;
    case EventKind::kUnmodelledRom:
      if (e.name) {
        std::snprintf(text, sizeof text, "unmodelled ROM routine %s at $%04X", e.name, e.address);
      } else {
        std::snprintf(text, sizeof text, "unmodelled ROM address $%04X", e.address);
      }
      break;
    case EventKind::kUndocumented:
      std::snprintf(text, sizeof text, "undocumented opcode $%02X at $%04X", e.opcode, e.address);
      break;
  }
  return text;
}

int MachineNew(std::unique_ptr<Machine>& out) {
  auto m = std::make_unique<Machine>();
  for (size_t a = 0; a < m->ram.size(); ++a) m->ram[a] = (a & 0x40) ? 0xFF : 0x00;
  CpuPowerOn(m->cpu);
  DriveBusInstall(*m);
  MachineReset(*m);
  out = std::move(m);
  return 0;
}

void MachineReset(Machine& m) {
  m.portDdr = 0;
  m.portLatch = 0x3F;
  CiaReset(m.cia1);
  CiaReset(m.cia2);
  VicReset(m.vic);
  m.sid.fill(0);
  if (m.cart) m.cart->Reset();
  DriveBusReset(m);
  RebuildMap(m);
  UpdateInterrupts(m);
  m.cpu.nmiPending = false;
  (void)CpuReset(m.cpu, m);
  m.resumeAt = m.cpu.pc;  // the reset target runs even if it is a stop
}

int MachineAttachCrt(Machine& m, Bytes crtImage) {
  std::unique_ptr<CrtHeader> crt;
  if (int rc = CrtReadBuf(crt, crtImage); rc != 0) return rc;
  std::unique_ptr<Cartridge> cart;
  if (int rc = CartCreate(*crt, cart); rc != 0) return rc;
  m.cart = std::move(cart);
  MachineReset(m);
  return 0;
}

int MachineAttachCrtFile(Machine& m, const std::string& path) {
  std::vector<uint8_t> image;
  if (int rc = ReadWholeFile(path, image); rc != 0) return rc;
  return MachineAttachCrt(m, image);
}

void MachineDetach(Machine& m) {
  m.cart.reset();
  MachineReset(m);
}

EventKind MachineRun(Machine& m, uint64_t cycles, MachineEvent& event) {
  const uint64_t end = m.cpu.cycles + cycles;
  int32_t resume = m.resumeAt;
  m.resumeAt = -1;
  event = MachineEvent{};
  const auto stop = [&](EventKind kind, uint16_t pc) {
    event.kind = kind;
    event.address = pc;
    event.cycle = m.cpu.cycles;
    m.resumeAt = pc;
    return kind;
  };
  while (m.cpu.cycles < end) {
    const uint16_t pc = m.cpu.pc;
    // Breakpoints, and the named system entries that hold real code.
    if ((m.breakpoints[pc] || IsCodeHandOver(pc)) && resume != pc) {
      if (m.breakpoints[pc]) return stop(EventKind::kBreakpoint, pc);
      if (IsRom(m.map[pc >> 12])) {
        const RomPoint* point = FindRomPoint(pc);
        event.name = point ? point->name : nullptr;
        event.problems = point ? BasicStateProblems(m, point->checks) : "";
        return stop(event.problems.empty() ? EventKind::kHandOver : EventKind::kBadBasicState, pc);
      }
    }
    resume = -1;
    const int n = detail::CpuStepOn(m.cpu, m);
    if (n < 0) {
      const uint8_t opcode = MachinePeek(m, pc);
      event.opcode = opcode;
      if (IsRom(m.map[pc >> 12]) && opcode == kRomFill) {
        const RomPoint* point = FindRomPoint(pc);
        const RomServe* serve = FindService(m, pc);
        // An attached service may decline the call; the built-in one of a
        // served point (CLALL, CLRCHN) stands in while none is attached.
        bool served = false;
        if (serve) {
          served = (*serve)(m);
        } else if (point && point->builtin) {
          point->builtin(m);
          served = true;
        }
        if (served) {
          ReturnFromService(m);
          m.cpu.cycles += kServiceCycles;
          Advance(m, kServiceCycles);
          continue;
        }
        event.name = point ? point->name : nullptr;
        if (!point || point->kind != RomPointKind::kHandOver) return stop(EventKind::kUnmodelledRom, pc);
        event.problems = BasicStateProblems(m, point->checks);
        return stop(event.problems.empty() ? EventKind::kHandOver : EventKind::kBadBasicState, pc);
      }
      return stop(EventKind::kUndocumented, pc);
    }
    Advance(m, n);
  }
  event.kind = EventKind::kCycles;
  event.address = m.cpu.pc;
  event.cycle = m.cpu.cycles;
  return EventKind::kCycles;
}

EventKind MachineRunFollowing(Machine& m, uint64_t cycles, MachineEvent& event) {
  const uint64_t end = m.cpu.cycles + cycles;
  for (;;) {
    const EventKind kind = MachineRun(m, end > m.cpu.cycles ? end - m.cpu.cycles : 0, event);
    if (kind != EventKind::kHandOver || !IsCodeHandOver(event.address) || m.cpu.cycles >= end) return kind;
  }
}

void MachineSetBreakpoint(Machine& m, uint16_t address, bool on) { m.breakpoints[address] = on; }

void MachineServe(Machine& m, uint16_t address, RomServe serve) {
  auto& s = m.services;
  s.erase(std::remove_if(s.begin(), s.end(), [address](const auto& e) { return e.first == address; }), s.end());
  if (serve) s.emplace_back(address, std::move(serve));
}

int MachinePressKey(Machine& m, std::string_view name, uint64_t holdCycles) {
  const KeyInfo* key = FindKey(name);
  if (!key) return -1;
  Hold(m, key, holdCycles ? m.cpu.cycles + holdCycles : 0);
  RebuildKeys(m);
  UpdateInterrupts(m);
  return 0;
}

int MachineReleaseKey(Machine& m, std::string_view name) {
  const KeyInfo* key = FindKey(name);
  if (!key) return -1;
  m.held.erase(std::remove_if(m.held.begin(), m.held.end(), [key](const HeldKey& h) { return h.key == key; }),
               m.held.end());
  RebuildKeys(m);
  UpdateInterrupts(m);
  return 0;
}

int MachineTypeChords(Machine& m, std::span<const KeyChord> chords, uint64_t holdCycles, uint64_t gapCycles) {
  if (holdCycles == 0) return -1;
  uint64_t at = std::max(m.cpu.cycles, m.typedUntil);
  for (const KeyChord& chord : chords) {
    m.typing.push_back(TypedChord{chord, at, at + holdCycles});
    at += holdCycles + gapCycles;
  }
  m.typedUntil = at;
  if (!m.typing.empty()) m.typeAt = m.typing.front().pressAt;
  return 0;
}

int MachineTypeKeys(Machine& m, std::string_view keys, uint64_t holdCycles, uint64_t gapCycles) {
  std::vector<KeyChord> chords;
  std::string unknown;
  if (KeyListParse(keys, chords, unknown) != 0) return -1;
  return MachineTypeChords(m, chords, holdCycles, gapCycles);
}

bool MachineTyping(const Machine& m) { return m.cpu.cycles < m.typedUntil; }

CartState MachineCartState(const Machine& m) {
  if (m.cart) return m.cart->State();
  CartState none;
  none.model = "none";
  return none;
}

uint8_t MachinePeek(const Machine& m, uint16_t address) {
  if (address < 2) return address == 0 ? m.portDdr : m.PortRead();
  if (const uint8_t* page = m.readPage[address >> 12]) return page[address & 0x0FFF];
  if (m.map[address >> 12] == Area::kIo && address >= 0xD800 && address < 0xDC00) {
    return static_cast<uint8_t>(0xF0 | m.colour[address & 0x3FF]);
  }
  return kOpenBus;
}

}  // namespace zq::machine
