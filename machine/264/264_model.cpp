// The 264 model (machine/264/264.h): the memory map over the ROM/RAM switch,
// the bank latch and the cartridge's slot, the I/O at $FD00-$FF3F with the
// TED and the keyboard latch, and the cartridge attach.
#include <algorithm>
#include <memory>

#include "core/fprop.h"
#include "formats/crt.h"
#include "formats/crt_hardware.h"
#include "machine/model.h"
#include "machine/264/264.h"
#include "machine/264/264_rom.h"
#include "machine/rom_set.h"

namespace zq::machine {

namespace {

constexpr uint16_t kIoStart = 0xFD00;
constexpr uint16_t kIoEnd = 0xFF40;         // the first address above the I/O
constexpr uint16_t kKernalWindow = 0xFC00;  // $FC00-$FCFF: the KERNAL in every configuration
constexpr uint16_t kKeyLatch = 0xFD30;      // $FD30-$FD3F
constexpr uint16_t kBankLatch = 0xFDD0;     // $FDD0-$FDDF
constexpr uint16_t kTedRegisters = 0xFF00;  // $FF00-$FF1F
constexpr uint16_t kRomOn = 0xFF3E;
constexpr uint16_t kRamOn = 0xFF3F;
constexpr size_t k16K = 0x4000;

Slot264 LowSlot(const Io264& io) { return static_cast<Slot264>(io.romSelect & 0x03); }
Slot264 HighSlot(const Io264& io) { return static_cast<Slot264>((io.romSelect >> 2) & 0x03); }

// The 16K a slot shows at $8000 (low) or $C000 (high), or null for none.
// The Plus/4 (64K) has its built-in function ROM in the function slot
// where the ROM set has it and no cartridge takes the slot's place.
const uint8_t* SlotRom(const Machine& m, Slot264 slot, bool high) {
  if (slot == Slot264::kSystem) return m.roms->tedRom.data() + (high ? k16K : 0);
  if (m.cart && m.t264->io.slot == slot) return high ? m.cart->Romh() : m.cart->Roml();
  if (slot == Slot264::kFunction && m.ramSize == 0x10000 && !m.roms->tedFunctionLow.empty()) {
    return high ? m.roms->tedFunctionHigh.data() : m.roms->tedFunctionLow.data();
  }
  return nullptr;
}

uint32_t RamOffset(const Machine& m, uint16_t address) { return address & (m.ramSize - 1); }

// The byte the ROMs or RAM give at $FF40-$FFFF (no I/O there).
uint8_t TopByte(const Machine& m, uint16_t address) {
  if (!m.t264->ted.romOn) return m.ram[RamOffset(m, address)];
  const uint8_t* rom = SlotRom(m, HighSlot(m.t264->io), true);
  return rom ? rom[address - 0xC000] : kOpenBus;
}

bool IsIo(uint16_t address) { return address >= kIoStart && address < kIoEnd; }

// The I/O the machine does not model: the Plus/4's serial chip (the ACIA at
// $FD00-$FD0F), which the C16 does not have, and the TED's horizontal
// position and blink counter ($FF1E, $FF1F). The port at $FD10 with the
// cassette's sense line reads $FF: nothing plugged in, no tape key down.
bool IoModelled(const Machine& m, uint16_t address) {
  if (address < 0xFD10) return m.ramSize != 0x10000;
  return address != 0xFF1E && address != 0xFF1F;
}

void RebuildMap(Machine& m) {
  const uint8_t* low = SlotRom(m, LowSlot(m.t264->io), false);
  const uint8_t* high = SlotRom(m, HighSlot(m.t264->io), true);
  const uint8_t* kernal = SlotRom(m, Slot264::kSystem, true);
  for (int page = 0; page < 256; ++page) {
    const uint16_t base = static_cast<uint16_t>(page << 8);
    uint8_t* ram = m.ram.data() + RamOffset(m, base);
    if (base >= kIoStart) {  // the I/O pages, and the page they share with ROM/RAM
      m.readPage[page] = nullptr;
      m.writePage[page] = nullptr;
      continue;
    }
    m.writePage[page] = ram;
    const uint8_t* read = ram;
    if (base >= 0x8000 && m.t264->ted.romOn) {
      if (base == kKernalWindow) {
        read = kernal + (base - 0xC000);
      } else if (base < 0xC000) {
        read = low ? low + (base - 0x8000) : nullptr;
      } else {
        read = high ? high + (base - 0xC000) : nullptr;
      }
    }
    m.readPage[page] = read;
  }
}

uint8_t ReadSlow(Machine& m, uint16_t address) {
  if (address >= kIoEnd) return TopByte(m, address);
  if (address < kIoStart) return kOpenBus;  // a slot without a ROM
  if (!IoModelled(m, address)) MachineNoteUnmodelled(m, address);
  if (address >= kTedRegisters && address < kTedRegisters + ted::kRegisters) {
    return TedRead(m.t264->ted, static_cast<uint8_t>(address));
  }
  if ((address & 0xFFF0) == kKeyLatch) return m.t264->io.keyLatch;
  return kOpenBus;
}

void WriteSlow(Machine& m, uint16_t address, uint8_t value) {
  if (!IsIo(address)) {
    m.ram[RamOffset(m, address)] = value;
    return;
  }
  if (address >= kTedRegisters && address < kTedRegisters + ted::kRegisters) {
    TedWrite(m.t264->ted, static_cast<uint8_t>(address), value,
             JoystickRows(m.joysticks, KeyboardRows(m.keys, m.t264->io.keyLatch), value));
    return;
  }
  if (address == kRomOn || address == kRamOn) {
    m.t264->ted.romOn = address == kRomOn;
    RebuildMap(m);
    return;
  }
  if ((address & 0xFFF0) == kKeyLatch) {
    m.t264->io.keyLatch = value;
    return;
  }
  if ((address & 0xFFF0) == kBankLatch) {
    m.t264->io.romSelect = static_cast<uint8_t>(address & 0x0F);
    RebuildMap(m);
    return;
  }
  if (address < kTedRegisters && m.cart) {
    m.cart->WriteIo(address, value);
    RebuildMap(m);
  }
}

// The ROMs or RAM at $FF40-$FFFF; every I/O register as $FF.
uint8_t PeekSlow(const Machine& m, uint16_t address) {
  return address >= kIoEnd ? TopByte(m, address) : kOpenBus;
}

void ResetChips(Machine& m) {
  m.t264->io.romSelect = 0;
  m.t264->io.keyLatch = 0xFF;
}

void AdvanceChips(Machine& m, int cycles) { TedAdvance(m.t264->ted, cycles); }

void UpdateInterrupts(Machine& m) {
  m.cpu.irqLine = TedIrq(m.t264->ted);
  CpuSetNmi(m.cpu, false);  // no NMI source
}

bool InSystemRom(const Machine& m, uint16_t pc) {
  if (!m.t264->ted.romOn || pc < 0x8000 || IsIo(pc)) return false;
  if ((pc & 0xFF00) == kKernalWindow) return true;
  return (pc < 0xC000 ? LowSlot(m.t264->io) : HighSlot(m.t264->io)) == Slot264::kSystem;
}

// A parsed CRT header of the 264 into the machine.
int Attach(Machine& m, const CrtHeader& crt, Slot264 slot) {
  std::unique_ptr<Cartridge> cart;
  if (int rc = CartCreate(crt, cart, CrtList::k264); rc != 0) return rc;
  if (crt.hardwareType == CrtHardwareType(CrtBoard::kMagicCart264)) slot = Slot264::kCartridge1;
  m.cart = std::move(cart);
  m.t264->io.slot = slot;
  MachineReset(m);
  return 0;
}

// `board` names C128 boards only.
int AttachCrt(Machine& m, Bytes crtImage, C128Cart board) {
  (void)board;
  return MachineAttach264Crt(m, crtImage, Slot264::kFunction);
}

// The KERNAL's file calls read the name and load through the CPU's view.
uint8_t ReadName(Machine& m, uint16_t address) { return m.Read(address); }
void WriteLoad(Machine& m, uint16_t address, uint8_t value) { m.Write(address, value); }

// The reference does not say which of the 7501's port lines read 1 as
// inputs; the machine takes the 6510's.
constexpr uint8_t k264PortPullUps = 0x17;

}  // namespace

const ModelOps k264Model = {
    Model::k264,     "264",        ResetChips,       RebuildMap,       ReadSlow,      WriteSlow,
    PeekSlow,        AdvanceChips, UpdateInterrupts, InSystemRom,      &k264StandInProfile, &k264RealProfile,
    ReadName,        WriteLoad,    k264Reset,  2 * kTedFrameCycles + kTedFrameCycles / 4,
    2 * kTedFrameCycles + kTedFrameCycles / 4, AttachCrt, k264PortPullUps,
};

const char* SlotName264(Slot264 slot) {
  constexpr const char* kNames[] = {"system", "function ROM", "cartridge 1", "cartridge 2"};
  return kNames[static_cast<size_t>(slot) & 3];
}

int MachineSetRamSize(Machine& m, uint32_t bytes) {
  if (m.model != Model::k264 || (bytes != 0x4000 && bytes != 0x8000 && bytes != 0x10000)) return -1;
  m.ramSize = bytes;
  MachineReset(m);
  return 0;
}

int MachineAttach264Crt(Machine& m, Bytes crtImage, Slot264 slot) {
  if (m.model != Model::k264) return kCartWrongComputer;
  if (slot == Slot264::kSystem) return -1;
  std::unique_ptr<CrtHeader> crt;
  if (int rc = CrtReadBufAnySystem(crt, crtImage); rc != 0) return rc;
  if (crt->system != kSystem264) return kCartWrongComputer;
  return Attach(m, *crt, slot);
}

int MachineAttach264Image(Machine& m, Bytes image, Image264 kind, Slot264 slot) {
  if (m.model != Model::k264) return kCartWrongComputer;
  if (slot == Slot264::kSystem) return -1;
  CrtHeader crt;
  crt.system = kSystem264;
  if (image.empty()) return kCartBadChip;
  const auto chip = [&crt](Bytes data, uint16_t bank, uint16_t load) {
    CrtChip c;
    c.bank = bank;
    c.loadAddr = load;
    c.dataSize = static_cast<uint16_t>(data.size());
    c.data = data;
    crt.chips.push_back(c);
  };
  if (kind == Image264::kFunctionRom) {
    if (image.size() > 2 * k16K) return kCartBadChip;
    crt.hardwareType = CrtHardwareType(CrtBoard::kPlain264);
    chip(image.first(std::min(image.size(), k16K)), 0, 0x8000);
    if (image.size() > k16K) chip(image.subspan(k16K), 0, 0xC000);
  } else {
    if (image.size() % k16K != 0 || image.size() / k16K > 128) return kCartBadChip;
    crt.hardwareType = CrtHardwareType(CrtBoard::kMagicCart264);
    for (size_t bank = 0; bank < image.size() / k16K; ++bank) {
      chip(image.subspan(bank * k16K, k16K), static_cast<uint16_t>(bank), 0x8000);
    }
  }
  return Attach(m, crt, slot);
}

}  // namespace zq::machine
