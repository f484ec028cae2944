// The C128 model in C128 mode: the MMU's map over 128K of RAM, the system
// ROMs (machine/c128/c128_rom.h), the function ROM sockets (the internal U36 and
// the expansion port's, machine/c128/c128_cartridge.h), and the I/O page with the
// VIC-II and its two registers of the C128 ($D02F keyboard lines, $D030
// clock), the SID, the MMU at $D500, the 80-column VDC at $D600
// (machine/c128/vdc.h), colour RAM in two banks, the CIAs with the extra keyboard
// columns, and the cartridge's IO1/IO2.
//
// Colour RAM: the processor port's bit 0 picks the bank the CPU reaches at
// $D800, bit 1 the bank the VIC shows. The VIC reads the RAM bank RCR bits
// 6-7 name.
//
// C64 mode: MCR bit 6 set (the KERNAL's C64MODE) hands the machine to the
// C64's row (machine/c64/c64_model.cpp), on RAM bank 0 and colour bank 0, until
// the next hardware reset; the MMU and the function ROMs are out of reach
// then.
#include <algorithm>
#include <memory>

#include "core/fprop.h"
#include "formats/crt.h"
#include "machine/c128/c128_rom.h"
#include "machine/chips/chips.h"
#include "machine/machine.h"
#include "machine/model.h"
#include "machine/rom_set.h"

namespace zq::machine {

namespace {

constexpr uint32_t kBankBytes = 0x10000;
constexpr uint16_t kC128RomStart = 0x4000;
constexpr size_t kC128ModeChars = 0x1000;  // the character ROM's C128 sets
constexpr uint8_t kMmuPage = 0xFF;       // $FF00-$FF04 show the MMU in every configuration
constexpr uint16_t kMmuHighLast = 0xFF04;
// The 8502's port: bits 0-2 and 4 as on the 6510, bit 6 CAPS LOCK (1 = up).
constexpr uint8_t kC128PortPullUps = 0x57;

const uint8_t* FunctionBlock(const Cartridge* rom, int block) { return rom ? rom->FunctionRom(block) : nullptr; }

// What a read of `address` reaches with map `map` and RAM bank `bank` when
// no chip is in the way: the byte's address, or null (open bus, I/O).
const uint8_t* ReadSource(const Machine& m, const C128Map& map, int bank, uint16_t address) {
  const uint16_t inBlock = address & 0x1FFF;
  switch (map[address >> 12]) {
    case C128Area::kRam:
      return m.ram.data() + static_cast<uint32_t>(bank) * kBankBytes + address;
    case C128Area::kBasicLow:
    case C128Area::kBasicHigh:
    case C128Area::kKernal:
      return m.roms->c128Rom.data() + (address - kC128RomStart);
    case C128Area::kChar:
      return m.roms->c128Char.data() + kC128ModeChars + (address & 0x0FFF);
    case C128Area::kIo:
      return nullptr;
    case C128Area::kInternalLow:
    case C128Area::kInternalHigh: {
      const uint8_t* block = FunctionBlock(m.c128->internalRom.get(), (address - 0x8000) >> 13);
      return block ? block + inBlock : nullptr;
    }
    case C128Area::kExternalLow:
    case C128Area::kExternalHigh: {
      if (m.cart && m.cart->FunctionHole() == (address >> 8)) return nullptr;
      const uint8_t* block = FunctionBlock(m.cart.get(), (address - 0x8000) >> 13);
      return block ? block + inBlock : nullptr;
    }
  }
  return nullptr;
}

// Whether the cartridge takes the CPU's writes to the page of `address`
// (the RAM below is written all the same).
bool CartSeesWrite(const Machine& m, const C128Map& map, uint16_t address) {
  if (!m.cart) return false;
  if (m.cart->SeesWrites(address >> 12)) return true;
  return map[address >> 12] == C128Area::kExternalHigh && m.cart->SeesFunctionWrite(address);
}

void RebuildMap(Machine& m) {
  m.c128->mmuMap = MmuCompute(m.c128->mmu.cr);
  const C128Map& map = m.c128->mmuMap;
  for (int page = 0; page < 256; ++page) {
    const uint16_t address = static_cast<uint16_t>(page << 8);
    const int bank = MmuRamBank(m.c128->mmu.cr, m.c128->mmu.rcr, address);
    const bool special = page == kMmuPage || map[page >> 4] == C128Area::kIo;
    m.readPage[page] = special ? nullptr : ReadSource(m, map, bank, address);
    m.writePage[page] = special || CartSeesWrite(m, map, address)
                            ? nullptr
                            : m.ram.data() + static_cast<uint32_t>(bank) * kBankBytes + address;
  }
  m.c64->vicRam = static_cast<uint32_t>(MmuVicBank(m.c128->mmu.rcr)) * kBankBytes;
  m.c64->vicColour = (m.PortRead() & 0x02) ? 0x400 : 0;
}

uint16_t CpuColourBank(const Machine& m) { return (m.PortRead() & 0x01) ? 0x400 : 0; }

// The levels of /GAME (bit 4) and /EXROM (bit 5) as MCR reads them.
uint8_t CartLines(const Machine& m) {
  const CartMode mode = m.cart ? m.cart->Mode() : CartMode::kOff;
  const bool exrom = mode == CartMode::k8K || mode == CartMode::k16K;
  const bool game = mode == CartMode::k16K || mode == CartMode::kUltimax;
  return static_cast<uint8_t>((game ? 0 : 0x10) | (exrom ? 0 : 0x20));
}

// C64 mode: the C64's row from now on, on RAM bank 0.
void EnterC64Mode(Machine& m) {
  m.ops = &kC64Model;
  m.portPullUps = kC64Model.portPullUps;
  m.c64->vicRam = 0;
  m.c64->vicColour = 0;
  m.ops->rebuildMap(m);
  m.ops->updateInterrupts(m);
}

uint8_t VicRead128(Machine& m, uint8_t reg) {
  switch (reg & 0x3F) {
    case 0x2F: return static_cast<uint8_t>(m.c128->mmu.keyLines | 0xF8);
    case 0x30: return static_cast<uint8_t>(m.c128->mmu.clock | 0xFC);
    default: return VicRead(m.c64->vic, reg);
  }
}

uint8_t ReadIo(Machine& m, uint16_t address) {
  const int chip = (address >> 8) & 0x0F;
  if ((chip < 0x4 && !VicRegisterModelled(static_cast<uint8_t>(address))) ||
      ((chip == 0xC || chip == 0xD) && !CiaRegisterModelled(static_cast<uint8_t>(address)))) {
    MachineNoteUnmodelled(m, address);
  }
  switch (chip) {
    case 0x0: case 0x1: case 0x2: case 0x3:
      return VicRead128(m, static_cast<uint8_t>(address));
    case 0x4:
      return SidRead(static_cast<uint8_t>(address & 0x1F));
    case 0x5:
      return MmuReadIo(m.c128->mmu, static_cast<uint8_t>(address), CartLines(m));
    case 0x6:
      return VdcRead(m.c128->vdc, address);
    case 0x7:
      return kOpenBus;
    case 0x8: case 0x9: case 0xA: case 0xB:
      return static_cast<uint8_t>(0xF0 | m.c64->colour[CpuColourBank(m) + (address & 0x3FF)]);
    case 0xC:
      return Cia1Read(m, static_cast<uint8_t>(address), m.c128->mmu.keyLines);
    case 0xD:
      return CiaRead(m.c64->cia2, static_cast<uint8_t>(address), CiaPortAOut(m.c64->cia2), CiaPortBOut(m.c64->cia2));
    default: {
      if (!m.cart) return kOpenBus;
      const uint8_t value = m.cart->ReadIo(address);
      RebuildMap(m);  // a read may set a register (MagicDesk 128)
      return value;
    }
  }
}

void WriteIo(Machine& m, uint16_t address, uint8_t value) {
  switch ((address >> 8) & 0x0F) {
    case 0x0: case 0x1: case 0x2: case 0x3:
      if ((address & 0x3F) == 0x2F) {
        m.c128->mmu.keyLines = value;
      } else if ((address & 0x3F) == 0x30) {
        m.c128->mmu.clock = value;
      } else {
        VicWrite(m.c64->vic, static_cast<uint8_t>(address), value);
      }
      break;
    case 0x4:
      m.c64->sid[address & 0x1F] = value;
      break;
    case 0x5:
      if (MmuWriteIo(m.c128->mmu, static_cast<uint8_t>(address), value)) {
        if (m.c128->mmu.mcr & 0x40) {
          EnterC64Mode(m);
          return;
        }
        RebuildMap(m);
      }
      break;
    case 0x6:
      VdcWrite(m.c128->vdc, address, value);
      break;
    case 0x7:
      break;
    case 0x8: case 0x9: case 0xA: case 0xB:
      m.c64->colour[CpuColourBank(m) + (address & 0x3FF)] = value & 0x0F;
      break;
    case 0xC:
      CiaWrite(m.c64->cia1, static_cast<uint8_t>(address), value);
      break;
    case 0xD:
      CiaWrite(m.c64->cia2, static_cast<uint8_t>(address), value);
      break;
    default:
      if (m.cart) {
        m.cart->WriteIo(address, value);
        RebuildMap(m);
      }
      break;
  }
}

uint8_t ReadSlow(Machine& m, uint16_t address) {
  if (address >= 0xFF00 && address <= kMmuHighLast) return MmuReadHigh(m.c128->mmu, static_cast<uint8_t>(address));
  if (m.c128->mmuMap[address >> 12] == C128Area::kIo) return ReadIo(m, address);
  const uint8_t* source = ReadSource(m, m.c128->mmuMap, MmuRamBank(m.c128->mmu.cr, m.c128->mmu.rcr, address), address);
  return source ? *source : kOpenBus;
}

void WriteSlow(Machine& m, uint16_t address, uint8_t value) {
  if (address >= 0xFF00 && address <= kMmuHighLast) {
    MmuWriteHigh(m.c128->mmu, static_cast<uint8_t>(address), value);
    RebuildMap(m);
    return;
  }
  if (m.c128->mmuMap[address >> 12] == C128Area::kIo) {
    WriteIo(m, address, value);
    return;
  }
  // Every other write reaches the RAM of the bank, under a ROM too.
  const int bank = MmuRamBank(m.c128->mmu.cr, m.c128->mmu.rcr, address);
  m.ram[static_cast<uint32_t>(bank) * kBankBytes + address] = value;
  if (!CartSeesWrite(m, m.c128->mmuMap, address)) return;
  if (m.cart->SeesWrites(address >> 12)) m.cart->WriteMemory(address, value);
  if (m.c128->mmuMap[address >> 12] == C128Area::kExternalHigh && m.cart->SeesFunctionWrite(address)) {
    m.cart->WriteFunction(address, value);
  }
  RebuildMap(m);
}

// The MMU's registers and colour RAM as the CPU would read them; every
// other I/O register as $FF.
uint8_t PeekSlow(const Machine& m, uint16_t address) {
  if (address >= 0xFF00 && address <= kMmuHighLast) return MmuReadHigh(m.c128->mmu, static_cast<uint8_t>(address));
  if (m.c128->mmuMap[address >> 12] == C128Area::kIo) {
    if (address >= 0xD800 && address < 0xDC00) {
      return static_cast<uint8_t>(0xF0 | m.c64->colour[CpuColourBank(m) + (address & 0x3FF)]);
    }
    return kOpenBus;
  }
  const uint8_t* source = ReadSource(m, m.c128->mmuMap, MmuRamBank(m.c128->mmu.cr, m.c128->mmu.rcr, address), address);
  return source ? *source : kOpenBus;
}

void ResetChips(Machine& m) {
  ChipsReset(m);
  m.c128->mmu = Mmu{};
}

bool InSystemRom(const Machine& m, uint16_t pc) {
  switch (m.c128->mmuMap[pc >> 12]) {
    case C128Area::kBasicLow:
    case C128Area::kBasicHigh:
    case C128Area::kKernal:
      return pc < 0xFF00 || pc > kMmuHighLast;
    default:
      return false;
  }
}

// The CR value of bank `bank` (0-15) in GETCFG's table of the ROM.
uint8_t BankConfig(const Machine& m, uint8_t bank) {
  return m.roms->c128Rom[kC128BankConfigs + (bank & 0x0F) - kC128RomStart];
}

// Runs `access` with CR set to the configuration of `bank` (0-15, GETCFG's
// table), as the KERNAL's FETCH and STASH do, and restores it.
template <typename Access>
auto InBank(Machine& m, uint8_t bank, Access access) {
  const uint8_t saved = m.c128->mmu.cr;
  m.c128->mmu.cr = BankConfig(m, bank);
  RebuildMap(m);
  auto result = access();
  m.c128->mmu.cr = saved;
  RebuildMap(m);
  return result;
}

// The file name is read in the bank SETBNK gave ($C7), LOAD's data go to
// the bank in $C6.
uint8_t ReadName(Machine& m, uint16_t address) {
  return InBank(m, m.ram[kC128Fnbank], [&] { return m.Read(address); });
}

void WriteLoad(Machine& m, uint16_t address, uint8_t value) {
  const uint8_t cr = BankConfig(m, m.ram[kC128Ba]);
  const bool mmu = address >= 0xFF00 && address <= kMmuHighLast;
  if (mmu || MmuCompute(cr)[address >> 12] == C128Area::kIo) {
    (void)InBank(m, m.ram[kC128Ba], [&] {
      m.Write(address, value);
      return 0;
    });
    return;
  }
  m.ram[static_cast<uint32_t>(MmuRamBank(cr, m.c128->mmu.rcr, address)) * kBankBytes + address] = value;
}

// A C128 CRT file into the board its loader (or `board`) names; a C64
// file as on the C64, the C128 then going to C64 mode at reset when the
// cartridge asserts a line.
int AttachCrt(Machine& m, Bytes crtImage, C128Cart board) {
  std::unique_ptr<CrtHeader> crt;
  if (int rc = CrtReadBufAnySystem(crt, crtImage); rc != 0) return rc;
  if (crt->system != kSystemC128) return kC64Model.attachCrt(m, crtImage, board);
  const C128CartInfo* row = C128CartFor(*crt, board);
  if (!row) return kCartNoLoader;
  std::unique_ptr<Cartridge> cart;
  if (int rc = C128CartCreate(*crt, row->id, cart); rc != 0) return rc;
  (row->internal ? m.c128->internalRom : m.cart) = std::move(cart);
  MachineReset(m);
  return 0;
}

}  // namespace

const ModelOps kC128Model = {
    Model::kC128,    "C128",       ResetChips,        RebuildMap,      ReadSlow,      WriteSlow,
    PeekSlow,        ChipsAdvance, ChipsUpdateInterrupts, InSystemRom, &kC128StandInProfile, &kC128RealProfile,
    ReadName,        WriteLoad,    kC128Reset,   kKeyHoldCycles,  kKeyGapCycles, AttachCrt,
    kC128PortPullUps,
};

}  // namespace zq::machine
