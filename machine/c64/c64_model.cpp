// The C64 model: the PLA's memory map over the processor port and the
// cartridge lines, and the I/O page with the VIC-II, the SID, colour RAM,
// the two CIAs (the keyboard on CIA 1) and the cartridge's IO1/IO2.
#include <algorithm>
#include <memory>

#include "core/fprop.h"
#include "formats/crt.h"

#include "machine/chips/chips.h"
#include "machine/machine.h"
#include "machine/model.h"
#include "machine/c64/c64_rom.h"
#include "machine/rom_set.h"

namespace zq::machine {

namespace {

// The C64 has no keyboard lines beyond CIA 1's.
constexpr uint8_t kNoExtraLines = 0xFF;
// The 6510's port: LORAM, HIRAM, CHAREN and the cassette sense read 1 as inputs.
constexpr uint8_t kC64PortPullUps = 0x17;

// The character ROM the C64's CPU and VIC see: the C64's own, or on a
// C128 in C64 mode the first half of the C128's (its C64 sets).
const uint8_t* CharRom(const Machine& m) {
  return m.model == Model::kC128 ? m.roms->c128Char.data() : m.roms->c64Char.data();
}

CartMode ModeOf(const Machine& m) { return m.cart ? m.cart->Mode() : CartMode::kOff; }

// Recomputes the page tables after a change of the port, the cartridge
// lines or its banks.
void RebuildMap(Machine& m) {
  const uint8_t portBits = static_cast<uint8_t>((m.portLatch | ~m.portDdr) & 0x07);
  const CartMode mode = ModeOf(m);
  m.c64->map = PlaCompute(portBits, mode);
  const uint8_t* roml = m.cart ? m.cart->Roml() : nullptr;
  const uint8_t* romh = m.cart ? m.cart->Romh() : nullptr;
  for (int page = 0; page < 16; ++page) {
    const size_t base = static_cast<size_t>(page) * 0x1000;
    const uint8_t* read = nullptr;
    switch (m.c64->map[page]) {
      case Area::kRam: read = m.ram.data() + base; break;
      case Area::kBasic: read = m.roms->c64Basic.data() + (base - kBasicStart); break;
      case Area::kKernal: read = m.roms->c64Kernal.data() + (base - kKernalStart); break;
      case Area::kChar: read = CharRom(m); break;
      case Area::kRoml: read = roml ? roml + (page - 8) * 0x1000 : nullptr; break;
      case Area::kRomh: read = romh ? romh + (page & 1) * 0x1000 : nullptr; break;
      case Area::kIo:
      case Area::kOpen: break;
    }
    for (int i = 0; i < 16; ++i) m.readPage[page * 16 + i] = read ? read + i * 0x100 : nullptr;
    uint8_t* write = nullptr;
    if (mode != CartMode::kUltimax || page == 0) {
      const bool seen = m.cart && m.cart->SeesWrites(page);
      if (m.c64->map[page] != Area::kIo && !seen) write = m.ram.data() + base;
    }
    for (int i = 0; i < 16; ++i) m.writePage[page * 16 + i] = write ? write + i * 0x100 : nullptr;
  }
}

bool IsRom(Area area) { return area == Area::kBasic || area == Area::kKernal; }

// The reads and writes the page tables do not serve: I/O (VIC, SID,
// colour RAM as a nybble with the upper bits read as 1, the CIAs, IO1/IO2),
// open addresses ($FF; writes lost), and writes a cartridge sees.
uint8_t ReadSlow(Machine& m, uint16_t address) {
  if (m.c64->map[address >> 12] != Area::kIo) return kOpenBus;  // open, or a cartridge window without a chip
  const int chip = (address >> 8) & 0x0F;
  if ((chip < 0x4 && !VicRegisterModelled(static_cast<uint8_t>(address))) ||
      ((chip == 0xC || chip == 0xD) && !CiaRegisterModelled(static_cast<uint8_t>(address)))) {
    MachineNoteUnmodelled(m, address);
  }
  switch (chip) {
    case 0x0: case 0x1: case 0x2: case 0x3:
      return VicRead(m.c64->vic, static_cast<uint8_t>(address));
    case 0x4: case 0x5: case 0x6: case 0x7:
      return SidRead(static_cast<uint8_t>(address & 0x1F));
    case 0x8: case 0x9: case 0xA: case 0xB:
      return static_cast<uint8_t>(0xF0 | m.c64->colour[address & 0x3FF]);
    case 0xC:
      return Cia1Read(m, static_cast<uint8_t>(address), kNoExtraLines);
    case 0xD:
      return CiaRead(m.c64->cia2, static_cast<uint8_t>(address), CiaPortAOut(m.c64->cia2), CiaPortBOut(m.c64->cia2));
    default:
      return m.cart ? m.cart->ReadIo(address) : kOpenBus;
  }
}

void WriteSlow(Machine& m, uint16_t address, uint8_t value) {
  const int page = address >> 12;
  const Area area = m.c64->map[page];
  if (area == Area::kIo) {
    switch ((address >> 8) & 0x0F) {
      case 0x0: case 0x1: case 0x2: case 0x3:
        VicWrite(m.c64->vic, static_cast<uint8_t>(address), value);
        break;
      case 0x4: case 0x5: case 0x6: case 0x7:
        m.c64->sid[address & 0x1F] = value;
        break;
      case 0x8: case 0x9: case 0xA: case 0xB:
        m.c64->colour[address & 0x3FF] = value & 0x0F;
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
    return;
  }
  const bool ultimax = ModeOf(m) == CartMode::kUltimax;
  const bool romWindow = area == Area::kRoml || area == Area::kRomh;
  // Outside Ultimax every non-I/O write reaches RAM (under a ROM too); in
  // Ultimax only the first 4K is RAM and the ROM windows belong to the cartridge.
  if (!ultimax || page == 0) m.ram[address] = value;
  if (m.cart && (m.cart->SeesWrites(page) || (ultimax && romWindow))) {
    m.cart->WriteMemory(address, value);
  }
}

bool InSystemRom(const Machine& m, uint16_t pc) { return IsRom(m.c64->map[pc >> 12]); }

// Colour RAM as the CPU would read it; every other I/O register as $FF.
uint8_t PeekSlow(const Machine& m, uint16_t address) {
  if (m.c64->map[address >> 12] == Area::kIo && address >= 0xD800 && address < 0xDC00) {
    return static_cast<uint8_t>(0xF0 | m.c64->colour[address & 0x3FF]);
  }
  return kOpenBus;
}

uint8_t ReadName(Machine& m, uint16_t address) { return m.Read(address); }
void WriteLoad(Machine& m, uint16_t address, uint8_t value) { m.Write(address, value); }

// A C64 CRT file; the C128's row hands its C64 files here too. `board`
// names C128 boards only.
int AttachCrt(Machine& m, Bytes crtImage, C128Cart board) {
  (void)board;
  std::unique_ptr<CrtHeader> crt;
  if (int rc = CrtReadBufAnySystem(crt, crtImage); rc != 0) return rc;
  if (crt->system != kSystemC64) return kCartWrongComputer;
  std::unique_ptr<Cartridge> cart;
  if (int rc = CartCreate(*crt, cart); rc != 0) return rc;
  m.cart = std::move(cart);
  MachineReset(m);
  return 0;
}

}  // namespace

const ModelOps kC64Model = {
    Model::kC64,     "C64",        ChipsReset,     RebuildMap,      ReadSlow,     WriteSlow,
    PeekSlow,        ChipsAdvance, ChipsUpdateInterrupts, InSystemRom, &kC64StandInProfile, &kC64RealProfile,
    ReadName,        WriteLoad,    kKernalReset,   kKeyHoldCycles,  kKeyGapCycles, AttachCrt,
    kC64PortPullUps,
};

}  // namespace zq::machine
