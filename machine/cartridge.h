// Cartridge hardware: the ROM (and RAM) a CRT file describes and its
// registers. On the C64 the cartridge drives /EXROM and /GAME and has its
// registers in IO1/IO2. The C128's function ROMs (machine/c128/c128_cartridge.h)
// are cartridges too: the MMU selects their 16K halves at $8000 and $C000
// (FunctionRom), and in C64 mode they show as the lines they leave
// released. On the 264 a cartridge is a pair of ROMs in one of the slots
// the ROM bank select picks (machine/264/264.h) with its registers in the
// I/O the computer leaves open. One class per hardware type, registered by
// the CRT list and hardware type number.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/crt.h"
#include "machine/c64/pla.h"

namespace zq::machine {

// What a read returns where no chip answers.
inline constexpr uint8_t kOpenBus = 0xFF;

// Result codes of CartCreate and the attach calls (machine/machine.h).
inline constexpr int kCartNoModel = -20;  // hardware type without a model
inline constexpr int kCartBadChip = -21;  // a CHIP packet that does not fit the hardware
inline constexpr int kCartNoLoader = -22;  // a C128 image without a loader naming its cartridge type
inline constexpr int kCartWrongComputer = -23;  // a CRT file for another computer than the machine

struct CartRegister {
  std::string name;
  uint8_t value;
  friend bool operator==(const CartRegister&, const CartRegister&) = default;
};

struct CartState {
  uint16_t hardwareType = 0;
  std::string model;
  CartMode mode = CartMode::kOff;
  uint32_t bank = 0;        // as the software selects it
  uint32_t crtBank = 0;     // the CRT bank number that shows
  bool sramRead = false;    // cartridge RAM instead of ROM
  bool sramWrite = false;
  bool locked = false;      // register gone until the next hardware reset
  std::vector<CartRegister> registers;  // as last written (reset values first)
};

class Cartridge {
 public:
  virtual ~Cartridge() = default;
  // The hardware reset line: every register to its power-up value.
  virtual void Reset() = 0;
  virtual CartMode Mode() const = 0;
  // The 8K that shows as ROML ($8000) and ROMH ($A000 or $E000) now, or
  // null where nothing answers. On the 264: the 16K of the slot's low ROM
  // ($8000) and high ROM ($C000).
  virtual const uint8_t* Roml() const = 0;
  virtual const uint8_t* Romh() const = 0;
  // IO1/IO2 ($DE00-$DFFF); on the 264 the addresses of $FD00-$FEFF the
  // computer does not decode itself.
  virtual uint8_t ReadIo(uint16_t address) { (void)address; return kOpenBus; }
  virtual void WriteIo(uint16_t address, uint8_t value) { (void)address; (void)value; }
  // Whether the cartridge also sees CPU writes to 4K page `page` outside
  // Ultimax (where they go to RAM as well).
  virtual bool SeesWrites(int page) const { (void)page; return false; }
  // A write the cartridge sees: pages SeesWrites names, and in Ultimax the
  // ROML and ROMH windows (where no RAM is written).
  virtual void WriteMemory(uint16_t address, uint8_t value) { (void)address; (void)value; }
  // The C128 function ROM as the MMU selects it: the 8K block `block` (0 at
  // $8000, 1 at $A000 for the low half; 2 at $C000, 3 at $E000 for the high
  // half), or null where nothing answers.
  virtual const uint8_t* FunctionRom(int block) const { (void)block; return nullptr; }
  // The page (address high byte) of the function ROM's window that gives no
  // ROM data while selected, or -1.
  virtual int FunctionHole() const { return -1; }
  // Whether the cartridge takes a CPU write to the page of `address` while
  // its high half is selected there (the RAM underneath is written too), and
  // the write.
  virtual bool SeesFunctionWrite(uint16_t address) const { (void)address; return false; }
  virtual void WriteFunction(uint16_t address, uint8_t value) { (void)address; (void)value; }
  virtual CartState State() const = 0;
};

// The models, one row per hardware type of a CRT list.
struct CartModel {
  CrtList list;
  uint16_t hardwareType;
  const char* name;
  int (*create)(const CrtHeader& crt, std::unique_ptr<Cartridge>& out);
};
std::span<const CartModel> CartModels();
const CartModel* FindCartModel(uint16_t hardwareType, CrtList list = CrtList::kC64);

// Builds the cartridge a parsed CRT file of `list` describes, copying the
// chip data. 0; kCartNoModel for a hardware type without a model;
// kCartBadChip for a packet whose bank, load address or size the hardware
// cannot hold.
[[nodiscard]] int CartCreate(const CrtHeader& crt, std::unique_ptr<Cartridge>& out,
                             CrtList list = CrtList::kC64);

// The ZQ-2 board as the C128's external function ROM (ZQ-2 128): the ZQ-2's
// registers and RAM, its 16K bank at $8000-$BFFF. It powers up with both
// lines released (control byte $C0), so that the C128 starts in its own mode
// and finds the ROM; the control byte's EXROM and GAME bits then drive the
// lines as on the C64 (a reset with one asserted goes to C64 mode). The CRT
// holds 16K chips at $8000. 0 or kCartBadChip.
[[nodiscard]] int CartCreateZq2For128(const CrtHeader& crt, std::unique_ptr<Cartridge>& out);

}  // namespace zq::machine
