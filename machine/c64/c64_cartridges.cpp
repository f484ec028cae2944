// The C64's cartridge boards: generic 8K and 16K, Magic Desk, EasyFlash,
// the 64K boards (Hucky's revision among them) and the ZQ boards, which the
// C128 takes in its external socket too (CartCreateZq2For128).
#include "machine/c64/c64_cartridges.h"

#include <memory>
#include <utility>
#include <vector>

#include "formats/crt_hardware.h"
#include "machine/cartridge_rom.h"

namespace zq::machine {

namespace {

// ---------------------------------------------------------------- generic
class GenericCart final : public Cartridge {
 public:
  GenericCart(RomBanks rom, CartMode mode) : rom_(std::move(rom)), mode_(mode) {}
  void Reset() override {}
  CartMode Mode() const override { return mode_; }
  const uint8_t* Roml() const override { return rom_.Lo(0); }
  const uint8_t* Romh() const override { return rom_.Hi(0); }
  CartState State() const override {
    CartState s;
    s.hardwareType = CrtHardwareType(CrtBoard::kGeneric);
    s.model = "generic";
    s.mode = mode_;
    return s;
  }

 private:
  RomBanks rom_;
  CartMode mode_;
};

}  // namespace

int CreateGeneric(const CrtHeader& crt, std::unique_ptr<Cartridge>& out) {
  RomBanks rom;
  if (int rc = LoadChips(crt, 1, rom); rc != 0) return rc;
  out = std::make_unique<GenericCart>(std::move(rom), CartModeFromLines(crt.exrom, crt.game));
  return 0;
}

namespace {

// ---------------------------------------------------------------- Magic Desk
// $DE00-$DEFF, write-only: bits 0-6 bank, bit 7 = cartridge off.
class MagicDeskCart final : public Cartridge {
 public:
  explicit MagicDeskCart(RomBanks rom) : rom_(std::move(rom)) {}
  void Reset() override { reg_ = 0; }
  CartMode Mode() const override { return (reg_ & 0x80) ? CartMode::kOff : CartMode::k8K; }
  const uint8_t* Roml() const override { return rom_.Lo(Bank()); }
  const uint8_t* Romh() const override { return nullptr; }
  void WriteIo(uint16_t address, uint8_t value) override {
    if (address < 0xDF00) reg_ = value;
  }
  CartState State() const override {
    CartState s;
    s.hardwareType = CrtHardwareType(CrtBoard::kMagicDesk);
    s.model = "MagicDesk";
    s.mode = Mode();
    s.bank = reg_ & 0x7Fu;
    s.crtBank = Bank();
    s.registers = {Reg("$DE00", reg_)};
    return s;
  }

 private:
  uint32_t Bank() const { return (reg_ & 0x7Fu) & rom_.mask; }
  RomBanks rom_;
  uint8_t reg_ = 0;
};

}  // namespace

int CreateMagicDesk(const CrtHeader& crt, std::unique_ptr<Cartridge>& out) {
  RomBanks rom;
  if (int rc = LoadChips(crt, 128, rom); rc != 0) return rc;
  if (!rom.hi.empty()) return kCartBadChip;  // 8K banks at $8000 only
  out = std::make_unique<MagicDeskCart>(std::move(rom));
  return 0;
}

namespace {

// ---------------------------------------------------------------- EasyFlash
// $DExx with address bit 1 clear: bank (bits 0-5); with bit 1 set: control
// (bit 7 LED, bit 2 GAME from bit 0 instead of the boot jumper, bit 1
// asserts /EXROM, bit 0 /GAME). 256 bytes of RAM at $DF00. The jumper is in
// its boot position, so reset comes up in Ultimax on bank 0.
class EasyFlashCart final : public Cartridge {
 public:
  explicit EasyFlashCart(RomBanks rom) : rom_(std::move(rom)) { ram_.fill(0); }
  void Reset() override { bank_ = control_ = 0; }
  CartMode Mode() const override {
    const bool game = (control_ & 0x04) ? (control_ & 0x01) != 0 : true;
    const bool exrom = (control_ & 0x02) != 0;
    return CartModeFromLines(exrom ? 0 : 1, game ? 0 : 1);
  }
  const uint8_t* Roml() const override { return rom_.Lo(bank_); }
  const uint8_t* Romh() const override { return rom_.Hi(bank_); }
  uint8_t ReadIo(uint16_t address) override {
    return address >= 0xDF00 ? ram_[address & 0xFF] : kOpenBus;
  }
  void WriteIo(uint16_t address, uint8_t value) override {
    if (address >= 0xDF00) {
      ram_[address & 0xFF] = value;
    } else if (address & 0x02) {
      control_ = value & 0x87;
    } else {
      bank_ = value & 0x3F;
    }
  }
  // Ultimax writes to the flash chips are taken and dropped: programming
  // the flash is not modelled.
  CartState State() const override {
    CartState s;
    s.hardwareType = CrtHardwareType(CrtBoard::kEasyFlash);
    s.model = "EasyFlash";
    s.mode = Mode();
    s.bank = s.crtBank = bank_;
    s.registers = {Reg("$DE00", bank_), Reg("$DE02", control_)};
    return s;
  }

 private:
  RomBanks rom_;
  std::array<uint8_t, 256> ram_{};
  uint8_t bank_ = 0, control_ = 0;
};

}  // namespace

int CreateEasyFlash(const CrtHeader& crt, std::unique_ptr<Cartridge>& out) {
  RomBanks rom;
  if (int rc = LoadChips(crt, 64, rom); rc != 0) return rc;
  out = std::make_unique<EasyFlashCart>(std::move(rom));
  return 0;
}

namespace {

// ---------------------------------------------------- 64K, 8 x 8K banks
// $DE00-$DEFF: bits 0-2 bank, bit 3 switches ROM and register off until a
// hardware reset. The Hucky revision inverts the bank lines: its CRT file
// holds the banks reversed (formats/crt_hardware.h).
class Hucky64Cart final : public Cartridge {
 public:
  Hucky64Cart(RomBanks rom, bool inverted) : rom_(std::move(rom)), inverted_(inverted) {}
  void Reset() override { reg_ = 0; }
  CartMode Mode() const override { return (reg_ & 0x08) ? CartMode::kOff : CartMode::k8K; }
  const uint8_t* Roml() const override { return rom_.Lo(CrtBank()); }
  const uint8_t* Romh() const override { return nullptr; }
  void WriteIo(uint16_t address, uint8_t value) override {
    if (address < 0xDF00 && !(reg_ & 0x08)) reg_ = value & 0x0F;
  }
  CartState State() const override {
    CartState s;
    s.hardwareType = CrtHardwareType(CrtBoard::k64K);
    s.model = inverted_ ? "Hucky-64K" : "64K";
    s.mode = Mode();
    s.bank = reg_ & 0x07u;
    s.crtBank = CrtBank();
    s.locked = (reg_ & 0x08) != 0;
    s.registers = {Reg("$DE00", reg_)};
    return s;
  }

 private:
  uint32_t CrtBank() const { return ((reg_ & 0x07u) ^ (inverted_ ? 7u : 0u)) & rom_.mask; }
  RomBanks rom_;
  bool inverted_;
  uint8_t reg_ = 0;
};

}  // namespace

int CreateHucky64(const CrtHeader& crt, std::unique_ptr<Cartridge>& out) {
  RomBanks rom;
  if (int rc = LoadChips(crt, 8, rom); rc != 0) return rc;
  if (!rom.hi.empty()) return kCartBadChip;
  out = std::make_unique<Hucky64Cart>(std::move(rom),
                                      CrtBanksReversed(CrtList::kC64, crt.hardwareType, crt.revision));
  return 0;
}

namespace {

// ------------------------------------------------------ ZQ-1, ZQ-1.5, ZQ-2
// 16K ROM banks and cartridge RAM (SRAM). The control byte: bit 7 EXROM
// level, bit 6 GAME level, bit 5 SRAM instead of ROM, bit 4 SRAM writable
// (not while off), bit 3 register gone until reset.
struct ZqVariant {
  CrtBoard board;
  const char* name;
  uint32_t romBanks;
  uint32_t sramSize;
  bool oneRegister;   // ZQ-1: bank and control in $DE00
  bool readable;      // ZQ-2: both registers read back
  uint8_t resetControl;  // the control byte after a hardware reset
};

constexpr ZqVariant kZqVariants[] = {
    {CrtBoard::kZq1, "ZQ-1", 8, 0x8000, true, false, 0},
    {CrtBoard::kZq15, "ZQ-1.5", 32, 0x80000, false, false, 0},
    {CrtBoard::kZq2, "ZQ-2", 32, 0x80000, false, true, 0},
};
// The ZQ-2 board in a C128 (CartCreateZq2For128): its file is a C128 CRT of
// the board type the builder writes for it.
constexpr ZqVariant kZq2For128 = {CrtBoard::kMagicDesk128, "ZQ-2 128", 32, 0x80000, false, true, 0xC0};

class ZqCart final : public Cartridge {
 public:
  ZqCart(RomBanks rom, const ZqVariant& variant)
      : rom_(std::move(rom)), v_(variant), sram_(variant.sramSize, 0) {}
  void Reset() override {
    bank_ = flag_ = 0;
    control_ = v_.resetControl;
  }
  CartMode Mode() const override { return CartModeFromLines((control_ >> 7) & 1, (control_ >> 6) & 1); }
  const uint8_t* Roml() const override {
    return SramRead() ? &sram_[SramBase()] : rom_.Lo(bank_ & rom_.mask);
  }
  const uint8_t* Romh() const override {
    return SramRead() ? &sram_[SramBase() + k8K] : rom_.Hi(bank_ & rom_.mask);
  }
  uint8_t ReadIo(uint16_t address) override {
    if (!v_.readable || Locked()) return kOpenBus;
    if (address == 0xDE02) return bank_;
    if (address == 0xDE03) return static_cast<uint8_t>(control_ | flag_);
    return kOpenBus;
  }
  void WriteIo(uint16_t address, uint8_t value) override {
    if (Locked()) return;
    if (v_.oneRegister) {
      if (address == 0xDE00) {
        bank_ = value & 0x07;
        control_ = value & 0xF8;
      }
    } else if (address == 0xDE02) {
      bank_ = value & 0x1F;
    } else if (address == 0xDE03) {
      control_ = value & 0xF8;
      flag_ = value & 0x04;
    }
  }
  // In a C128 the 16K bank is the external function ROM's low half.
  const uint8_t* FunctionRom(int block) const override {
    return block == 0 ? Roml() : block == 1 ? Romh() : nullptr;
  }
  bool SeesWrites(int page) const override { return SramWrite() && page >= 0x4 && page <= 0xB; }
  void WriteMemory(uint16_t address, uint8_t value) override {
    if (!SramWrite()) return;
    size_t offset;
    if (address >= 0x4000 && address < 0x8000) {
      offset = address - 0x4000u;  // low 8K from $4000, high 8K from $6000
    } else if (address >= 0x8000 && address < 0xC000) {
      offset = address - 0x8000u;
    } else if (address >= 0xE000) {
      offset = k8K + (address - 0xE000u);
    } else {
      return;
    }
    sram_[SramBase() + offset] = value;
  }
  CartState State() const override {
    CartState s;
    s.hardwareType = CrtHardwareType(v_.board);
    s.model = v_.name;
    s.mode = Mode();
    s.bank = bank_;
    s.crtBank = bank_ & rom_.mask;
    s.sramRead = SramRead();
    s.sramWrite = SramWrite();
    s.locked = Locked();
    if (v_.oneRegister) {
      s.registers = {Reg("$DE00", static_cast<uint8_t>(control_ | bank_))};
    } else {
      s.registers = {Reg("$DE02", bank_), Reg("$DE03", static_cast<uint8_t>(control_ | flag_))};
    }
    return s;
  }

 private:
  bool SramRead() const { return (control_ & 0x20) != 0; }
  bool SramWrite() const { return (control_ & 0x10) && Mode() != CartMode::kOff; }
  bool Locked() const { return (control_ & 0x08) != 0; }
  size_t SramBase() const {
    const uint32_t bank = v_.oneRegister ? bank_ % 2u : bank_;
    return static_cast<size_t>(bank) * 2 * k8K;
  }
  RomBanks rom_;
  const ZqVariant& v_;
  std::vector<uint8_t> sram_;
  uint8_t bank_ = 0, control_ = 0, flag_ = 0;
};

}  // namespace

int CreateZq(const CrtHeader& crt, std::unique_ptr<Cartridge>& out) {
  for (const ZqVariant& variant : kZqVariants) {
    if (CrtHardwareType(variant.board) != crt.hardwareType) continue;
    RomBanks rom;
    if (int rc = LoadChips(crt, variant.romBanks, rom); rc != 0) return rc;
    out = std::make_unique<ZqCart>(std::move(rom), variant);
    return 0;
  }
  return kCartNoModel;
}

int CartCreateZq2For128(const CrtHeader& crt, std::unique_ptr<Cartridge>& out) {
  RomBanks rom;
  if (int rc = LoadChips(crt, kZq2For128.romBanks, rom); rc != 0) return rc;
  auto cart = std::make_unique<ZqCart>(std::move(rom), kZq2For128);
  cart->Reset();
  out = std::move(cart);
  return 0;
}

}  // namespace zq::machine
