// The headless C64, C128 and 264: CPU, RAM, colour RAM, the processor port
// and the memory map (the C64's PLA, the C128's MMU), VIC-II registers and
// raster, two CIAs with the keyboard, SID registers, the synthetic ROM, a
// cartridge (on the C128 also the internal function ROM) and disk drives
// 8-11 (machine/drives/drive.h: served at the level of the KERNAL's file calls; the
// serial bus is not modelled). The same machine is a 264 (C16, Plus/4: the
// TED, its ROM banking and cartridges, its own synthetic ROM;
// machine/264/264.h) or a C128 when made with MachineNewModel. Each computer
// is a row of operations (machine/model.h). The driver API below is what
// tests and the command-line runner use: attach a CRT, reset, run for a
// number of cycles or until an event, press keys or type key lists, serve
// ROM routines in C++, read RAM, the screen and the cartridge's state.
//
// The C128 (machine/c128/c128_model.cpp) has 128K in two RAM banks, the MMU, the
// VIC-II's 40-column screen with two colour-RAM banks, the C128's extra
// keyboard lines and the 80-column VDC's registers and video RAM
// (machine/c128/vdc.h; no picture). A C128 cartridge that asserts /EXROM or /GAME at reset, the C=
// key held through the reset, or the switch to C64 mode turn it into the
// C64 (the C64's row and ROM, RAM bank 0) until the next hardware reset.
//
// A run stops at the system's hand-over points (BASIC RUN and READY, the
// KERNAL reset, ...); at the BASIC ones it checks the state a real BASIC
// needs there and reports a bad one as its own event.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_order.h"
#include "machine/c128/c128_cartridge.h"
#include "machine/cartridge.h"
#include "machine/chips/cia.h"
#include "machine/cpu/cpu6510.h"
#include "machine/chips/keyboard.h"
#include "machine/c128/mmu.h"
#include "machine/model_id.h"
#include "machine/c64/pla.h"
#include "machine/264/264_io.h"
#include "machine/264/ted.h"
#include "machine/c128/vdc.h"
#include "machine/chips/vic.h"

namespace zq::machine {

enum class EventKind : uint8_t {
  kCycles,         // the cycles asked for have run
  kBreakpoint,     // PC reached a breakpoint
  kHandOver,       // PC reached a named system entry (BASIC RUN, READY, KERNAL reset ...)
  kBadBasicState,  // PC reached a BASIC entry whose state a real BASIC would choke on
  kUnmodelledRom,  // PC reached a ROM address the synthetic ROM does not model
  kUndocumented,   // an undocumented opcode
};

struct MachineEvent {
  EventKind kind = EventKind::kCycles;
  uint16_t address = 0;        // PC at the stop (the instruction is not executed)
  uint8_t opcode = 0;          // kUndocumented
  const char* name = nullptr;  // kHandOver, kBadBasicState, kUnmodelledRom (null: no name known)
  uint64_t cycle = 0;          // the CPU's cycle count at the stop
  std::string problems;        // kBadBasicState: what is wrong (see BasicStateProblems)
};

// One line describing the event, e.g. "KERNAL reset at $FCE2",
// "undocumented opcode $02 at $0812" or "BASIC run program at $A7AE with a
// bad BASIC state: vector $0318 is $1234, not $FE47".
std::string MachineEventText(const MachineEvent& event);

// A ROM routine the machine serves in C++ (the disk drive's file calls,
// machine/drives/drive.h): when the CPU reaches `address` in the synthetic ROM
// (which holds the fill byte there), `serve` runs with the machine — it
// sets the registers, flags and memory the routine's caller expects — and
// returns true; the CPU then returns as from an RTS. A serve that returns
// false declines the call (a case it does not model) and must leave the
// machine as it was: the run then stops there as at any unmodelled routine.
// The points of kind RomPointKind::kServed (the default targets of the
// KERNAL's file vectors) are the routines meant for it; CLALL and CLRCHN
// have built-in services until one is attached.
using RomServe = std::function<bool(struct Machine&)>;

struct DriveBus;  // machine/drives/drive.h

struct ModelOps;  // machine/model.h

struct HeldKey {
  const KeyInfo* key;
  uint64_t releaseAt;  // CPU cycle; 0 = until released
};

// A chord of a typed key list, waiting for its time.
struct TypedChord {
  KeyChord keys;
  uint64_t pressAt, releaseAt;  // CPU cycles
};

// How long MachineTypeKeys holds each chord and waits after it on the C64:
// each spans two of the KERNAL's keyboard scans (one every 1/60 s, 16421
// cycles on PAL) and stays below its repeat delay. Each model has its own
// (machine/model.h); kModelKeyTiming asks for the machine's.
inline constexpr uint64_t kKeyHoldCycles = 40'000;
inline constexpr uint64_t kKeyGapCycles = 40'000;
inline constexpr uint64_t kModelKeyTiming = UINT64_MAX;

struct RomSet;  // machine/rom_set.h

// Reads of a chip register the machine does not model (a light pen latch,
// the time of day, the 264's serial chip): the register, how often it was
// read and when first. The machine gives what was last written there, or
// open bus, and notes the read so that a run never depends on it silently.
struct UnmodelledRead {
  uint16_t address;
  uint64_t count;
  uint64_t firstCycle;
};

// The chips of the C64, which the C128 has too (its C64 mode is a C64): the
// VIC-II and its colour RAM, the CIAs, the SID's registers, the PLA's map.
struct C64Chips {
  Vic vic;
  Cia cia1, cia2;
  std::array<uint8_t, 0x20> sid{};
  // Colour RAM, low nybbles only: two banks of 1K on the C128, the C64 has
  // the first.
  std::array<uint8_t, 0x800> colour{};
  // Where the VIC reads: the RAM bank's offset in the machine's RAM and the
  // colour bank's in `colour` (0 on the C64; the C128's row sets them).
  uint32_t vicRam = 0;
  uint16_t vicColour = 0;
  PlaMap map{};  // the C64's map from the port, the cartridge and its registers
};

// What only the C128 has: the MMU and its map, the 80-column controller, the
// internal function ROM socket U36.
struct C128Chips {
  Mmu mmu;
  C128Map mmuMap{};  // the map of mmu.cr
  Vdc vdc;
  std::unique_ptr<Cartridge> internalRom;
};

// The 264's chips: the TED and the I/O beside it (machine/264/264.h).
struct Chips264 {
  Ted ted;
  Io264 io;
};

struct Machine final : CpuBus {
  Model model = Model::kC64;
  const ModelOps* ops = nullptr;
  // The system ROMs: the stand-in's or a ROM set's (machine/rom_set.h).
  std::shared_ptr<const RomSet> roms;
  Cpu cpu;
  // RAM bank 0, then bank 1 (the C128's; the C64 has bank 0 only).
  std::array<uint8_t, 0x20000> ram{};
  // The RAM fitted: 64K, or on the 264 16K or 32K, which repeat every
  // ramSize bytes (and the C128's second bank beside its first).
  uint32_t ramSize = 0x10000;
  uint8_t portDdr = 0, portLatch = 0x3F;
  uint8_t portPullUps = 0x17;  // the row's (ModelOps::portPullUps)
  // Each computer's own chips: the C64's and the C128's c64; the C128's
  // c128; the 264's t264 (null where the computer has none).
  std::unique_ptr<C64Chips> c64;
  std::unique_ptr<C128Chips> c128;
  std::unique_ptr<Chips264> t264;
  std::unique_ptr<Cartridge> cart;
  KeyMatrix keys{};
  Joysticks joysticks{};  // the switches held on port 1 and port 2
  std::vector<HeldKey> held;
  std::deque<TypedChord> typing;     // in order of pressAt
  uint64_t typeAt = UINT64_MAX;      // pressAt of the first, or none
  uint64_t typedUntil = 0;           // the end of the last chord's gap
  std::array<bool, 0x10000> breakpoints{};
  std::vector<std::pair<uint16_t, RomServe>> services;  // see MachineServe
  std::shared_ptr<DriveBus> drives;  // the disk drives and the KERNAL's open files
  // 256 pages of 256 bytes each: what a read or write of the page reaches
  // directly, null where it needs ReadSlow or WriteSlow.
  std::array<const uint8_t*, 256> readPage{};
  std::array<uint8_t*, 256> writePage{};
  // The stop the next run starts from: its instruction runs without
  // stopping again.
  int32_t resumeAt = -1;
  // Where the last instructions ran, the latest at lastPcs[lastPcAt & 3] (a
  // hand-over of the computer's own ROM stops where the run enters the ROM
  // from outside it).
  std::array<uint16_t, 4> lastPcs{};
  uint8_t lastPcAt = 0;
  // The PC where the last run ended (or the reset put it): a run that
  // starts elsewhere was placed there by its caller, as by a jump from
  // outside the system's code.
  uint16_t ranToPc = 0;
  std::vector<UnmodelledRead> unmodelledReads;  // in order of their first read

  uint8_t Read(uint16_t address) override {
    if (address < 2) return address == 0 ? portDdr : PortRead();
    if (const uint8_t* page = readPage[address >> 8]) return page[address & 0xFF];
    return ReadSlow(address);
  }
  void Write(uint16_t address, uint8_t value) override {
    if (uint8_t* page = writePage[address >> 8]; page && address >= 2) {
      page[address & 0xFF] = value;
      return;
    }
    WriteSlow(address, value);
  }
  uint8_t PortRead() const {
    return static_cast<uint8_t>((portLatch & portDdr) | (~portDdr & portPullUps));
  }
  // The accesses the page tables do not serve: the processor port, and
  // through the model's row I/O, open addresses ($FF; writes lost) and
  // writes a cartridge sees. Never fail.
  uint8_t ReadSlow(uint16_t address);
  void WriteSlow(uint16_t address, uint8_t value);
};

// A powered-on C64 without a cartridge: RAM holds its power-up pattern
// (bytes $00 where address bit 6 is clear, $FF where it is set), the chips
// are in their reset state, and the CPU has read the reset vector. Its
// drives 8-11 are empty (machine/drives/drive.h: they serve the KERNAL's file
// routines; a disk is attached with MachineAttachDisk). 0.
[[nodiscard]] int MachineNew(std::unique_ptr<Machine>& out);
// The same for another computer (the C128; the 264 with 64K of RAM): 0, or
// -1 for a computer not modelled.
[[nodiscard]] int MachineNewModel(Model model, std::unique_ptr<Machine>& out);
// The same running the ROMs of `roms` (machine/rom_set.h; null: the
// stand-in's): also -2 when the set lacks an image the computer needs
// (RomSetCheck).
[[nodiscard]] int MachineNewWithRoms(Model model, std::shared_ptr<const RomSet> roms,
                                     std::unique_ptr<Machine>& out);

// Plugs in the cartridge a CRT file image describes (the data is copied).
// The machine is then given a hardware reset. A C64 CRT fits the C64 and
// the C128 (the C128 goes to C64 mode at reset when it asserts a line); a
// C128 CRT only the C128, where the board is the one the image's loader
// names (machine/c128/c128_cartridge.h) and F-ROM 128 goes into the internal
// socket; a 264 CRT only the 264 (machine/264/264.h: the function ROM in the
// internal function ROM slot). Returns 0; the CrtReadBuf codes (-2 too
// short, -1 not a CRT, -9 no memory); kCartNoModel; kCartBadChip;
// kCartNoLoader (a C128 image whose loader names no board of its type);
// kCartWrongComputer (a CRT file of another computer). On failure the
// machine is unchanged.
[[nodiscard]] int MachineAttachCrt(Machine& m, Bytes crtImage);
// The same with the C128 board named by the caller (kAuto: as above); a C64
// or 264 CRT ignores `board`.
[[nodiscard]] int MachineAttachCrtAs(Machine& m, Bytes crtImage, C128Cart board);
// The same from a file: also -99 (cannot open) and ReadWholeFile's -9.
[[nodiscard]] int MachineAttachCrtFile(Machine& m, const std::string& path);
// Puts a raw ROM image of 16K or 32K (copied) into the C128's internal
// function ROM socket and resets. 0; kCartBadChip for another size;
// kCartWrongComputer on a C64.
[[nodiscard]] int MachineAttachInternalRom(Machine& m, Bytes rom);
// Unplugs the cartridge (and empties the internal socket) and resets. Never
// fails.
void MachineDetach(Machine& m);

// The address of the computer's KERNAL reset hand-over (machine/model.h):
// a run stops there unless it starts there.
uint16_t MachineResetPoint(const Machine& m);
// Whether the machine runs as the C128 in C64 mode.
bool MachineInC64Mode(const Machine& m);
// Whether the event is a hand-over at a point that holds real code (the
// KERNAL reset, BASIC's interpreter loop, the C128's switch to C64 mode),
// which a run can go on through: resuming runs its code.
bool MachineStopsInCode(const Machine& m, const MachineEvent& event);

// The hardware reset line: CPU, processor port, CIAs, VIC, SID, the
// cartridge's registers and the drives (every file and channel closed; the
// disks stay in); RAM and colour RAM keep their contents. Keys stay held.
// Never fails.
void MachineReset(Machine& m);

// Runs until `cycles` more cycles have passed (the last instruction may
// overrun by a few) or an event stops the run; fills `event` and returns its
// kind. A run that starts where the previous one stopped executes that
// instruction first (so a hand-over can be followed by resuming).
EventKind MachineRun(Machine& m, uint64_t cycles, MachineEvent& event);

// The same, going on through the hand-overs whose code the synthetic ROM
// holds (IsCodeHandOver: the KERNAL reset, BASIC's interpreter loop) as
// long as the state there is good: the run then shows what they start (a
// cartridge through its CBM80 header, a program whose first line is a
// SYS). Every other event ends it, as does a bad BASIC state at those points.
EventKind MachineRunFollowing(Machine& m, uint64_t cycles, MachineEvent& event);

// Serves the ROM routine at `address` with `serve` from now on (replacing
// an earlier one; an empty function removes it). The address must hold the
// ROM's fill byte, i.e. be a routine the synthetic ROM does not model in
// 6502 code. Never fails.
void MachineServe(Machine& m, uint16_t address, RomServe serve);

// Sets or clears a breakpoint: a run stops before the instruction at
// `address`, whatever is mapped there. Never fails.
void MachineSetBreakpoint(Machine& m, uint16_t address, bool on);

// Presses the key of `name` (see the KeyTable of the machine's model; the
// C64's RESTORE gives an NMI) for `holdCycles` CPU cycles, or until
// released when 0. 0, or -1 for an unknown name.
[[nodiscard]] int MachinePressKey(Machine& m, std::string_view name, uint64_t holdCycles);
// Releases the key. 0, or -1 for an unknown name (a key not held is fine).
[[nodiscard]] int MachineReleaseKey(Machine& m, std::string_view name);

// Types `chords` one after another: each chord's keys are held for
// `holdCycles` (its last key, the one the others modify, goes down a quarter
// of that or of the model's hold, whichever is less, later than the others)
// and released together for `gapCycles`
// (kModelKeyTiming: the
// model's times, machine/model.h). The first starts now, or
// when the chords typed earlier are done; MachineRun presses and releases
// them as the cycles pass (a run that stops leaves the rest for the next).
// `holds`, where given, holds chord i for holds[i] cycles instead (0: the
// hold above). 0; -1 for a hold of 0 cycles (nothing is typed).
[[nodiscard]] int MachineTypeChords(Machine& m, std::span<const KeyChord> chords,
                                    uint64_t holdCycles = kModelKeyTiming, uint64_t gapCycles = kModelKeyTiming,
                                    std::span<const uint64_t> holds = {});
// The same for a key list as KeyListParse reads it for the machine's
// keyboard ("DOWN,DOWN,RETURN", "LSHIFT+A"). 0; -1 for an unknown key name
// or a hold of 0 (nothing is typed).
[[nodiscard]] int MachineTypeKeys(Machine& m, std::string_view keys, uint64_t holdCycles = kModelKeyTiming,
                                  uint64_t gapCycles = kModelKeyTiming);
// True until the last typed chord's gap is over.
bool MachineTyping(const Machine& m);

// Notes a read of an unmodelled register (Machine::unmodelledReads). Never
// fails.
void MachineNoteUnmodelled(Machine& m, uint16_t address);

// The cartridge's state; a record with model "none" without a cartridge.
// On the C128 without an expansion-port cartridge: the internal socket's.
CartState MachineCartState(const Machine& m);

// The RAM byte at `address`, whatever is mapped over it (RAM smaller than
// 64K, as a 264 may have, repeats). For inspection.
inline uint8_t MachineRam(const Machine& m, uint16_t address) {
  return m.ram[address & (m.ramSize - 1)];
}

// What the CPU would read at `address` now (RAM, ROM, cartridge), without
// touching any chip: in the I/O page only colour RAM is shown (upper nybble
// set), the registers read as $FF. For inspection.
uint8_t MachinePeek(const Machine& m, uint16_t address);

}  // namespace zq::machine
