// The 264's cartridge boards: a function ROM without a register (in the
// internal function slot or in cartridge slot 1) and MagicDesk 264.
#include "machine/264/264_cartridges.h"

#include <memory>
#include <utility>

#include "formats/crt_hardware.h"
#include "machine/cartridge_rom.h"

namespace zq::machine {

namespace {

// ---------------------------------------------------- 264 function ROM
// A ROM without a register: 16K low and 16K high in the slot it is plugged
// into (machine/264/264.h).
class FunctionRom264Cart final : public Cartridge {
 public:
  explicit FunctionRom264Cart(RomBanks rom) : rom_(std::move(rom)) {}
  void Reset() override {}
  CartMode Mode() const override { return CartMode::kOff; }
  const uint8_t* Roml() const override { return rom_.Lo(0); }
  const uint8_t* Romh() const override { return rom_.Hi(0); }
  CartState State() const override {
    CartState s;
    s.hardwareType = CrtHardwareType(CrtBoard::kPlain264);
    s.model = "function ROM";
    return s;
  }

 private:
  RomBanks rom_;
};

}  // namespace

int CreateFunctionRom264(const CrtHeader& crt, std::unique_ptr<Cartridge>& out) {
  RomBanks rom;
  rom.half = k16K;
  if (int rc = LoadChips(crt, 1, rom); rc != 0) return rc;
  out = std::make_unique<FunctionRom264Cart>(std::move(rom));
  return 0;
}

namespace {

// ---------------------------------------------------- MagicDesk 264
// 16K banks as the low ROM of cartridge 1; $FDFE, write-only: bits 0-6 the
// bank. No high ROM.
class MagicDesk264Cart final : public Cartridge {
 public:
  explicit MagicDesk264Cart(RomBanks rom) : rom_(std::move(rom)) {}
  void Reset() override { reg_ = 0; }
  CartMode Mode() const override { return CartMode::kOff; }
  const uint8_t* Roml() const override { return rom_.Lo(Bank()); }
  const uint8_t* Romh() const override { return nullptr; }
  void WriteIo(uint16_t address, uint8_t value) override {
    if (address == kBankRegister) reg_ = value;
  }
  CartState State() const override {
    CartState s;
    s.hardwareType = CrtHardwareType(CrtBoard::kMagicCart264);
    s.model = "MagicDesk 264";
    s.bank = reg_ & 0x7Fu;
    s.crtBank = Bank();
    s.registers = {Reg("$FDFE", reg_)};
    return s;
  }

 private:
  static constexpr uint16_t kBankRegister = 0xFDFE;
  uint32_t Bank() const { return (reg_ & 0x7Fu) & rom_.mask; }
  RomBanks rom_;
  uint8_t reg_ = 0;
};

}  // namespace

int CreateMagicDesk264(const CrtHeader& crt, std::unique_ptr<Cartridge>& out) {
  RomBanks rom;
  rom.half = k16K;
  if (int rc = LoadChips(crt, 128, rom); rc != 0) return rc;
  if (!rom.hi.empty()) return kCartBadChip;  // 16K banks at $8000 only
  out = std::make_unique<MagicDesk264Cart>(std::move(rom));
  return 0;
}

}  // namespace zq::machine
