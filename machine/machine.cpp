/*
 * Builds a headless computer, resets it and runs it one instruction at a time until a cycle budget
 * ends or something worth reporting happens. The run loop tests the PC for stops and served
 * routines, steps the CPU, then passes the cycles spent to the chips, the key queues and the
 * interrupt lines in that order. Whatever differs between computers goes through the row of
 * operations in m.ops, which can change while the machine lives. Typing only queues chords by CPU
 * cycle, so keys go down and up as later runs reach those cycles. Stops are remembered in the
 * machine, so the next run can go on from the same instruction.
 */
#include "machine/machine.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "core/file_io.h"
#include "machine/basic_state.h"
#include "machine/cpu/cpu6510_core.h"
#include "machine/drives/drive.h"
#include "machine/model.h"
#include "machine/c64/c64_rom.h"
#include "machine/rom_set.h"

namespace zq::machine {

namespace {

// Rebuilds both matrices from the held list instead of clearing single bits, so releasing one key
// cannot drop a bit that another held key also sets. Whoever changes m.held must call this
// afterwards. A key with a negative column sets no bit in the keyboard matrix.
void RebuildKeys(Machine& m) {
  m.keys.fill(0);
  m.joysticks.fill(0);
  for (const HeldKey& h : m.held) {
    if (h.key->column >= 0) m.keys[h.key->column] |= static_cast<uint8_t>(1u << h.key->row);
    // The row packs the port and the switch: row 10 gives joysticks[1], bit 2.
    if (h.key->column == kJoystickColumn) m.joysticks[h.key->row >> 3] |= static_cast<uint8_t>(1u << (h.key->row & 7));
  }
}

// Runs after each instruction while a key is held, so it leaves early unless a release is due. A
// releaseAt of 0 never falls due; such a key waits for MachineReleaseKey.
void ReleaseDueKeys(Machine& m) {
  const uint64_t now = m.cpu.cycles;
  const auto due = [now](const HeldKey& h) { return h.releaseAt != 0 && h.releaseAt <= now; };
  if (std::none_of(m.held.begin(), m.held.end(), due)) return;
  m.held.erase(std::remove_if(m.held.begin(), m.held.end(), due), m.held.end());
  RebuildKeys(m);
}

// Keeps one entry per key: pressing a held key replaces its release time, even with an earlier
// one. The matrix is not touched here, so callers follow with RebuildKeys.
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
    // Moved out before the pop, because pop_front destroys the element.
    const TypedChord chord = std::move(m.typing.front());
    m.typing.pop_front();
    for (const KeyInfo* key : chord.keys) Hold(m, key, chord.releaseAt);
  }
  // Caching the front's time lets Advance decide with one comparison; UINT64_MAX stands for an
  // empty queue.
  m.typeAt = m.typing.empty() ? UINT64_MAX : m.typing.front().pressAt;
  RebuildKeys(m);
}

// The CPU's cycle count must already include `cycles`, since the key times are compared with it.
// Interrupts come last so that they reflect both the chips and the keys as they now stand.
void Advance(Machine& m, int cycles) {
  m.ops->advanceChips(m, cycles);
  // Presses go before releases. With a gap of 0, a key typed twice in a row gets its new release
  // time before the old one is tested, so it stays down across both chords.
  if (m.cpu.cycles >= m.typeAt) PressDueChords(m);
  if (!m.held.empty()) ReleaseDueKeys(m);
  m.ops->updateInterrupts(m);
}

// The pointer returned leads into m.services and holds only until MachineServe next changes that
// list.
const RomServe* FindService(const Machine& m, uint16_t address) {
  for (const auto& [at, serve] : m.services) {
    if (at == address) return &serve;
  }
  return nullptr;
}

// Returns to the caller of a served routine as its RTS would.
void ReturnFromService(Machine& m) {
  // JSR pushes the address of its own last byte, high byte first, hence the low byte comes off
  // first and 1 is added. A JSR at $0810 leaves $0812 on the stack and the run goes on at $0813.
  const uint8_t lo = m.Read(static_cast<uint16_t>(0x100 + ++m.cpu.sp));
  const uint8_t hi = m.Read(static_cast<uint16_t>(0x100 + ++m.cpu.sp));
  m.cpu.pc = static_cast<uint16_t>(((hi << 8) | lo) + 1);
}

// Whether code at `pc` is the system's: its ROM as mapped now, or its code
// in RAM.
bool InSystemCode(const Machine& m, uint16_t pc) {
  if (m.ops->inSystemRom(m, pc)) return true;
  for (const AddressRange& r : MachineProfile(m).systemRam) {
    if (pc >= r.first && pc <= r.last) return true;
  }
  return false;
}

// Whether the run enters the system's code at this instruction from
// outside it: the last instruction ran outside, or it was a JMP the run
// entered the same way (a jump table's entry, a vector's JMP).
bool EnteredFromOutside(const Machine& m) {
  // Walks from the newest noted instruction to the oldest, so it must run before the current PC is
  // noted. With a system JMP at $FF81 reached from $0810, the first pass sees the $4C and goes on,
  // and the second finds $0810 outside and returns true. Four system JMPs in a row count as
  // inside.
  for (int back = 0; back < static_cast<int>(m.lastPcs.size()); ++back) {
    // The mask also wraps negative indexes: with lastPcAt 1 and back 3, -2 & 3 gives slot 2.
    const uint16_t pc = m.lastPcs[(m.lastPcAt - back) & 3];
    if (!InSystemCode(m, pc)) return true;
    const uint8_t opcode = MachinePeek(m, pc);
    if (opcode != 0x4C && opcode != 0x6C) return false;  // not a JMP
  }
  return false;
}

// Where a run comes from that its caller placed (the processor port: never
// the system's code).
constexpr uint16_t kPlacedFrom = 0x0000;

void NoteLastPc(Machine& m, uint16_t pc) {
  m.lastPcAt = static_cast<uint8_t>((m.lastPcAt + 1) & 3);
  m.lastPcs[m.lastPcAt] = pc;
}

// The cycles a served routine counts as: an RTS.
constexpr int kServiceCycles = 6;

}  // namespace

// Goes by the current row, so a C128 in C64 mode gets the C64's profile.
const RomProfile& MachineProfile(const Machine& m) {
  return m.roms->standIn ? *m.ops->standInProfile : *m.ops->realProfile;
}

const RomPoint* MachineFindPoint(const Machine& m, uint16_t address) {
  const RomProfile& profile = MachineProfile(m);
  // The binary search below needs the real ROM's points sorted by address; only an exact match
  // counts.
  if (!profile.realRom) return FindRomPointIn(profile.points, address);
  const auto it = std::lower_bound(profile.points.begin(), profile.points.end(), address,
                                   [](const RomPoint& p, uint16_t a) { return p.address < a; });
  return it != profile.points.end() && it->address == address ? &*it : nullptr;
}

const ModelOps* FindModel(Model model) {
  static const ModelOps* const kModels[] = {&kC64Model, &kC128Model, &k264Model};
  for (const ModelOps* row : kModels) {
    if (row->model == model) return row;
  }
  return nullptr;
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
      // The problem list can be of any length, so it is appended to a string and not formatted
      // into the fixed buffer.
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

int MachineNew(std::unique_ptr<Machine>& out) { return MachineNewModel(Model::kC64, out); }

int MachineNewModel(Model model, std::unique_ptr<Machine>& out) { return MachineNewWithRoms(model, nullptr, out); }

// Works on a local machine and sets `out` only at the end, so a failure leaves the caller's
// pointer as it was.
int MachineNewWithRoms(Model model, std::shared_ptr<const RomSet> roms, std::unique_ptr<Machine>& out) {
  const ModelOps* ops = FindModel(model);
  if (!ops) return -1;
  if (!roms) roms = RomSetStandIn();
  std::string missing;
  if (RomSetCheck(*roms, model, missing) != 0) return -2;
  auto m = std::make_unique<Machine>();
  m->model = model;
  m->ops = ops;
  m->roms = std::move(roms);
  // The chips must exist before MachineReset, which resets them through the model's row.
  if (model == Model::k264) {
    m->t264 = std::make_unique<Chips264>();
  } else {
    m->c64 = std::make_unique<C64Chips>();
    if (model == Model::kC128) m->c128 = std::make_unique<C128Chips>();
  }
  for (size_t a = 0; a < m->ram.size(); ++a) m->ram[a] = (a & 0x40) ? 0xFF : 0x00;
  CpuPowerOn(m->cpu);
  // Must come before MachineReset, which resets the drive bus too.
  DriveBusInstall(*m);
  MachineReset(*m);
  out = std::move(m);
  return 0;
}

// The order matters: the row is chosen first because the later steps call through it, and the map
// is rebuilt only after the port, chips and cartridges are back in their reset state. The CPU
// comes last, since it fetches its reset vector through that map.
void MachineReset(Machine& m) {
  m.ops = FindModel(m.model);  // the C128 leaves C64 mode
  m.portPullUps = m.ops->portPullUps;
  m.portDdr = 0;
  m.portLatch = 0x3F;
  if (m.c64) {
    m.c64->vicRam = 0;
    m.c64->vicColour = 0;
  }
  m.ops->resetChips(m);
  if (m.cart) m.cart->Reset();
  if (m.c128 && m.c128->internalRom) m.c128->internalRom->Reset();
  DriveBusReset(m);
  m.ops->rebuildMap(m);
  m.ops->updateInterrupts(m);
  // Cleared after the interrupt update, so that whatever that call leaves pending is dropped as
  // well.
  m.cpu.nmiPending = false;
  (void)CpuReset(m.cpu, m);
  m.resumeAt = m.cpu.pc;  // the reset target runs even if it is a stop
  m.ranToPc = m.cpu.pc;
}

int MachineAttachCrt(Machine& m, Bytes crtImage) { return MachineAttachCrtAs(m, crtImage, C128Cart::kAuto); }

// The computer's own row, in C64 mode too.
int MachineAttachCrtAs(Machine& m, Bytes crtImage, C128Cart board) {
  return FindModel(m.model)->attachCrt(m, crtImage, board);
}

uint16_t MachineResetPoint(const Machine& m) { return m.ops->resetPoint; }

int MachineAttachInternalRom(Machine& m, Bytes rom) {
  if (m.model != Model::kC128) return kCartWrongComputer;
  std::unique_ptr<Cartridge> cart;
  // The new cartridge is built aside first, so a bad image leaves the socket and the running
  // machine alone.
  if (int rc = C128InternalRomCreate(rom, cart); rc != 0) return rc;
  m.c128->internalRom = std::move(cart);
  MachineReset(m);
  return 0;
}

// The model stays kC128 for the machine's whole life; the switch to C64 mode shows only in the
// row.
bool MachineInC64Mode(const Machine& m) { return m.model == Model::kC128 && m.ops == &kC64Model; }

// A bad BASIC state has its own event kind and so gives false here, which is what ends
// MachineRunFollowing at such a point.
bool MachineStopsInCode(const Machine& m, const MachineEvent& event) {
  return event.kind == EventKind::kHandOver && MachineProfile(m).isCodeHandOver(event.address);
}

int MachineAttachCrtFile(Machine& m, const std::string& path) {
  std::vector<uint8_t> image;
  if (int rc = ReadFileAtMost(path, crt::kMaxFileSize, image); rc != 0) return rc;
  return MachineAttachCrt(m, image);
}

void MachineDetach(Machine& m) {
  m.cart.reset();
  if (m.c128) m.c128->internalRom.reset();
  MachineReset(m);
}

EventKind MachineRun(Machine& m, uint64_t cycles, MachineEvent& event) {
  const uint64_t end = m.cpu.cycles + cycles;
  // Taken and cleared at once, so the permission to pass a stop serves one run only.
  int32_t resume = m.resumeAt;
  m.resumeAt = -1;
  event = MachineEvent{};
  if (m.cpu.pc != m.ranToPc) NoteLastPc(m, kPlacedFrom);
  const auto stop = [&](EventKind kind, uint16_t pc) {
    event.kind = kind;
    event.address = pc;
    event.cycle = m.cpu.cycles;
    m.resumeAt = pc;
    m.ranToPc = pc;
    return kind;
  };
  // The point's state checks choose the event: no problems found gives a plain hand-over. Without
  // a point there is no name and nothing to check.
  const auto handOver = [&](const RomPoint* point, uint16_t pc) {
    event.name = point ? point->name : nullptr;
    event.problems = point ? BasicStateProblems(m, point->checks) : "";
    return stop(event.problems.empty() ? EventKind::kHandOver : EventKind::kBadBasicState, pc);
  };
  // A served point: true when the service (an attached one, else the
  // point's built-in one) took the call and the CPU is back at its caller.
  const auto serve = [&](const RomPoint* point, uint16_t pc) {
    const RomServe* service = FindService(m, pc);
    bool served = false;
    if (service) {
      served = (*service)(m);
    } else if (point && point->builtin) {
      point->builtin(m);
      served = true;
    }
    if (!served) return false;
    ReturnFromService(m);
    // No instruction was stepped, so the cycles are added by hand before the chips are told of
    // them.
    m.cpu.cycles += kServiceCycles;
    Advance(m, kServiceCycles);
    return true;
  };
  while (m.cpu.cycles < end) {
    const uint16_t pc = m.cpu.pc;
    const RomProfile& profile = MachineProfile(m);
    // Breakpoints, and the points of the system ROM the run checks before
    // it runs them.
    if ((m.breakpoints[pc] || (*profile.checked)[pc]) && resume != pc) {
      if (m.breakpoints[pc]) return stop(EventKind::kBreakpoint, pc);
      // The checked table goes by address alone; RAM or a cartridge may be mapped there now, and
      // then the point does not apply.
      if (m.ops->inSystemRom(m, pc)) {
        const RomPoint* point = MachineFindPoint(m, pc);
        if (!profile.realRom) {  // a code hand-over of the stand-in, met as the real ones are
          if (EnteredFromOutside(m) || (point && point->fromAnywhere)) return handOver(point, pc);
          resume = -1;
          NoteLastPc(m, pc);
          const int n = detail::CpuStepOn(m.cpu, m);
          if (n > 0) {
            Advance(m, n);
            continue;
          }
          return stop(EventKind::kUndocumented, pc);
        }
        // With a real ROM the service replaces the routine's code. If it declines, the run stops
        // before the routine; resuming from that stop skips this test and executes the ROM's own
        // code.
        if (point && point->kind == RomPointKind::kServed) {
          if (serve(point, pc)) {
            NoteLastPc(m, pc);
            continue;
          }
          event.name = point->name;
          return stop(EventKind::kUnmodelledRom, pc);
        }
        // Reached from within the system, such a point is no hand-over, and its instruction runs
        // below like any other.
        if (point && point->kind == RomPointKind::kHandOver && (point->fromAnywhere || EnteredFromOutside(m))) {
          return handOver(point, pc);
        }
      }
    }
    // Cleared as soon as one instruction is let through, so a loop that comes back to the same
    // breakpoint stops there again.
    resume = -1;
    NoteLastPc(m, pc);
    const int n = detail::CpuStepOn(m.cpu, m);
    if (n < 0) {
      const uint8_t opcode = MachinePeek(m, pc);
      event.opcode = opcode;
      if (!profile.realRom && m.ops->inSystemRom(m, pc) && opcode == kRomFill) {
        const RomPoint* point = MachineFindPoint(m, pc);
        // An attached service may decline the call; the built-in one of a
        // served point (CLALL, CLRCHN) stands in while none is attached.
        if (serve(point, pc)) continue;
        event.name = point ? point->name : nullptr;
        if (!point || point->kind != RomPointKind::kHandOver) return stop(EventKind::kUnmodelledRom, pc);
        return handOver(point, pc);
      }
      return stop(EventKind::kUndocumented, pc);
    }
    Advance(m, n);
  }
  // Unlike `stop`, this leaves resumeAt unset: no stop was reported for this PC, so a breakpoint
  // on it must still stop the next run.
  event.kind = EventKind::kCycles;
  event.address = m.cpu.pc;
  event.cycle = m.cpu.cycles;
  m.ranToPc = m.cpu.pc;
  return EventKind::kCycles;
}

// The end is fixed once, so the hand-overs passed share one budget: asked for 1000 cycles and
// stopped after 400, the next run gets 600. Each stop sets resumeAt, which carries the following
// run past it.
EventKind MachineRunFollowing(Machine& m, uint64_t cycles, MachineEvent& event) {
  const uint64_t end = m.cpu.cycles + cycles;
  for (;;) {
    const EventKind kind = MachineRun(m, end > m.cpu.cycles ? end - m.cpu.cycles : 0, event);
    if (!MachineStopsInCode(m, event) || m.cpu.cycles >= end) return kind;
  }
}

void MachineSetBreakpoint(Machine& m, uint16_t address, bool on) { m.breakpoints[address] = on; }

void MachineServe(Machine& m, uint16_t address, RomServe serve) {
  auto& s = m.services;
  // Removing first keeps one service per address. With an empty function nothing is added, and a
  // point's built-in service applies again.
  s.erase(std::remove_if(s.begin(), s.end(), [address](const auto& e) { return e.first == address; }), s.end());
  if (serve) s.emplace_back(address, std::move(serve));
}

int MachinePressKey(Machine& m, std::string_view name, uint64_t holdCycles) {
  const KeyInfo* key = FindKey(name, m.model);
  if (!key) return -1;
  Hold(m, key, holdCycles ? m.cpu.cycles + holdCycles : 0);
  RebuildKeys(m);
  // Updates the lines at once, so a key that acts on an interrupt does not wait for the next
  // instruction.
  m.ops->updateInterrupts(m);
  return 0;
}

// Chords still waiting in m.typing are left alone and will press the key again when their time
// comes.
int MachineReleaseKey(Machine& m, std::string_view name) {
  const KeyInfo* key = FindKey(name, m.model);
  if (!key) return -1;
  m.held.erase(std::remove_if(m.held.begin(), m.held.end(), [key](const HeldKey& h) { return h.key == key; }),
               m.held.end());
  RebuildKeys(m);
  m.ops->updateInterrupts(m);
  return 0;
}

// Queues entries with absolute cycle times and presses nothing itself. With a hold, gap and model
// hold of 40000 from cycle 0, LSHIFT+A puts LSHIFT down at 0 and A at 10000, releases both at
// 40000 and starts the next chord at 80000. An empty chord presses nothing but takes its time, as
// a pause.
int MachineTypeChords(Machine& m, std::span<const KeyChord> chords, uint64_t holdCycles, uint64_t gapCycles,
                      std::span<const uint64_t> holds) {
  if (holdCycles == kModelKeyTiming) holdCycles = m.ops->keyHoldCycles;
  if (gapCycles == kModelKeyTiming) gapCycles = m.ops->keyGapCycles;
  if (holdCycles == 0) return -1;
  uint64_t at = std::max(m.cpu.cycles, m.typedUntil);
  const uint64_t defaultHold = holdCycles;
  for (size_t i = 0; i < chords.size(); ++i) {
    const KeyChord& chord = chords[i];
    holdCycles = i < holds.size() && holds[i] != 0 ? holds[i] : defaultHold;
    // As a typist does, the chord's last key comes after the others (SHIFT
    // first): a keyboard scan that ran while they went down together could
    // read the key in one column before the SHIFT in another.
    if (chord.size() > 1) {
      // The model's hold caps the lead, so a very long hold does not delay the last key in
      // proportion. The lead stays below the hold, which keeps the queue in order of pressAt;
      // PressDueChords looks only at the front.
      const uint64_t lead = std::min(holdCycles, m.ops->keyHoldCycles) / 4;
      m.typing.push_back(TypedChord{KeyChord(chord.begin(), chord.end() - 1), at, at + holdCycles});
      m.typing.push_back(TypedChord{KeyChord{chord.back()}, at + lead, at + holdCycles});
    } else {
      m.typing.push_back(TypedChord{chord, at, at + holdCycles});
    }
    at += holdCycles + gapCycles;
  }
  m.typedUntil = at;
  // The front may belong to an earlier call whose chords are still waiting.
  if (!m.typing.empty()) m.typeAt = m.typing.front().pressAt;
  return 0;
}

int MachineTypeKeys(Machine& m, std::string_view keys, uint64_t holdCycles, uint64_t gapCycles) {
  std::vector<KeyChord> chords;
  std::vector<uint64_t> holds;
  std::string unknown;
  // The whole list is parsed before anything is queued, so an unknown name types nothing.
  if (KeyListParse(keys, chords, unknown, m.model, &holds) != 0) return -1;
  return MachineTypeChords(m, chords, holdCycles, gapCycles, holds);
}

bool MachineTyping(const Machine& m) { return m.cpu.cycles < m.typedUntil; }

// Keeps one record per register: a repeated read only raises its count, and the cycle of the first
// read stays.
void MachineNoteUnmodelled(Machine& m, uint16_t address) {
  for (UnmodelledRead& r : m.unmodelledReads) {
    if (r.address == address) {
      ++r.count;
      return;
    }
  }
  m.unmodelledReads.push_back(UnmodelledRead{address, 1, m.cpu.cycles});
}

CartState MachineCartState(const Machine& m) {
  if (m.cart) return m.cart->State();
  if (m.c128 && m.c128->internalRom) return m.c128->internalRom->State();
  CartState none;
  none.model = "none";
  return none;
}

uint8_t MachinePeek(const Machine& m, uint16_t address) {
  // Tested before the page table, whose page 0 would give the RAM beneath the processor port.
  if (address < 2) return address == 0 ? m.portDdr : m.PortRead();
  if (const uint8_t* page = m.readPage[address >> 8]) return page[address & 0xFF];
  return m.ops->peekSlow(m, address);
}

uint8_t Machine::ReadSlow(uint16_t address) { return ops->readSlow(*this, address); }

void Machine::WriteSlow(uint16_t address, uint8_t value) {
  if (address < 2) {
    (address == 0 ? portDdr : portLatch) = value;
    // The port's lines take part in banking and depend on both registers, so a write to either one
    // must renew the page tables before the next access.
    ops->rebuildMap(*this);
    return;
  }
  ops->writeSlow(*this, address, value);
}

}  // namespace zq::machine
