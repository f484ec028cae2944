/*
 * Builds C128 function ROM cartridges from the packets of a CRT image or from a raw internal ROM.
 * Packets are checked and gathered into 32K banks of four 8K blocks, which the cartridge object
 * then owns and serves by block number. Banked boards keep one register that is masked to the size
 * of the ROM on each lookup. A table links model ids, option names, loader types and CRT boards,
 * and when no model is given the loader's own header in bank 0 picks the row.
 */
#include "machine/c128/c128_cartridge.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "formats/crt_hardware.h"
#include "core/cart_type.h"
#include "image_format/loader_layout.h"

namespace zq::machine {

namespace {

constexpr size_t k8K = 0x2000;
constexpr size_t k16K = 0x4000;
constexpr size_t kBankBytes = 0x8000;  // a bank: the low and the high half
using Bank = std::array<uint8_t, kBankBytes>;

// The ROM as 32K banks; an 8K block no packet filled is absent (open).
struct FunctionBanks {
  std::vector<std::unique_ptr<Bank>> banks;
  std::vector<uint8_t> present;  // bit b: block b holds data
  uint32_t mask = 0;             // the bank lines a board of this size decodes

  // Null stands for open bus and covers three cases: a bank past the end, a bank number that was
  // skipped, and a block that no packet filled.
  const uint8_t* Block(uint32_t bank, int block) const {
    if (bank >= banks.size() || !banks[bank] || !(present[bank] & (1u << block))) return nullptr;
    return banks[bank]->data() + static_cast<size_t>(block) * k8K;
  }
  // Copies without a bounds check, so callers must make sure that offset plus size stays within
  // 32K. Banks may arrive in any order; numbers skipped on the way stay null.
  void Fill(uint32_t bank, size_t offset, Bytes data) {
    if (banks.size() <= bank) {
      banks.resize(bank + 1);
      present.resize(bank + 1, 0);
    }
    if (!banks[bank]) {
      banks[bank] = std::make_unique<Bank>();
      banks[bank]->fill(kOpenBus);
    }
    std::copy(data.begin(), data.end(), banks[bank]->begin() + static_cast<std::ptrdiff_t>(offset));
    // A 16K packet at offset $4000 passes $4000 and $6000 here and so sets bits 2 and 3.
    for (size_t at = offset; at < offset + data.size(); at += k8K) present[bank] |= static_cast<uint8_t>(1u << (at / k8K));
  }
  void SetMask() {
    // Finds the smallest run of one bits that covers the highest bank. Five banks give 0, 1, 3,
    // then 7, so selecting bank 6 finds an absent bank, while 8 comes round to bank 0.
    mask = 0;
    while (mask + 1 < banks.size()) mask = mask * 2 + 1;
  }
};

// Places every packet: from $8000 (up to 32K, into the high half beyond
// 16K) or from $C000 (up to 16K); `maxBanks` bounds the bank number and
// `lowOnly` keeps the packets in the low half.
int LoadFunctionChips(const CrtHeader& crt, uint32_t maxBanks, bool lowOnly, FunctionBanks& rom) {
  for (const CrtChip& chip : crt.chips) {
    // The packet's declared size can exceed the bytes it really has, so the smaller of the two
    // counts.
    const size_t size = std::min<size_t>(chip.dataSize, chip.data.size());
    if (chip.bank >= maxBanks) return kCartBadChip;
    size_t offset;
    if (chip.loadAddr == 0x8000) {
      offset = 0;
    } else if (chip.loadAddr == 0xC000) {
      offset = k16K;
    } else {
      return kCartBadChip;
    }
    // With the low half only, room equals the offset of a $C000 packet, which leaves 0 bytes and
    // refuses such a packet whatever its size. The offset never exceeds the room, so the
    // subtraction below cannot wrap.
    const size_t room = lowOnly ? k16K : kBankBytes;
    if (size == 0 || size > room - offset || size % k8K != 0) return kCartBadChip;
    rom.Fill(chip.bank, offset, chip.data.first(size));
  }
  rom.SetMask();
  return 0;
}

CartRegister Reg(const char* name, uint8_t value) { return CartRegister{name, value}; }

// --------------------------------------------------- plain function ROM
class PlainFunctionRom final : public Cartridge {
 public:
  PlainFunctionRom(FunctionBanks rom, CartMode lines) : rom_(std::move(rom)), lines_(lines) {}
  void Reset() override {}
  CartMode Mode() const override { return lines_; }
  const uint8_t* Roml() const override { return nullptr; }
  const uint8_t* Romh() const override { return nullptr; }
  // There is no bank register, so bank 0 is always the one shown; its loader accepts no other.
  const uint8_t* FunctionRom(int block) const override { return rom_.Block(0, block); }
  CartState State() const override {
    CartState s;
    s.hardwareType = CrtHardwareType(CrtBoard::kC128Plain);
    s.model = FindC128Cart(C128Cart::kFRom128)->name;
    s.mode = lines_;
    return s;
  }

 private:
  FunctionBanks rom_;
  CartMode lines_;
};

// ---------------------------------------------------------- MegaBit-128
constexpr uint8_t kMegaBitRegisterPage = 0xD7;

class MegaBitCart final : public Cartridge {
 public:
  MegaBitCart(FunctionBanks rom, CartMode lines, bool revision1)
      : rom_(std::move(rom)), lines_(lines), revision1_(revision1) {}
  void Reset() override { reg_ = 0; }
  CartMode Mode() const override { return lines_; }
  const uint8_t* Roml() const override { return nullptr; }
  const uint8_t* Romh() const override { return nullptr; }
  const uint8_t* FunctionRom(int block) const override { return rom_.Block(CrtBank(), block); }
  // Revision 1 reports no hole, yet it still takes register writes in the same page.
  int FunctionHole() const override { return revision1_ ? -1 : kMegaBitRegisterPage; }
  bool SeesFunctionWrite(uint16_t address) const override { return (address >> 8) == kMegaBitRegisterPage; }
  void WriteFunction(uint16_t address, uint8_t value) override {
    // Only the page is decoded, so each address from $D700 to $D7FF reaches the register. Five
    // bits select 32 banks, the same limit C128CartCreate sets when loading.
    if ((address >> 8) == kMegaBitRegisterPage) reg_ = value & 0x1F;
  }
  CartState State() const override {
    CartState s;
    s.hardwareType = CrtHardwareType(CrtBoard::kC128Plain);
    s.model = FindC128Cart(revision1_ ? C128Cart::kMegaBit128R1 : C128Cart::kMegaBit128)->name;
    s.mode = lines_;
    s.bank = reg_;
    // The raw register and the bank it really selects are reported separately: a register of $13
    // on a four-bank ROM shows bank 3.
    s.crtBank = CrtBank();
    s.registers = {Reg("$D700", reg_)};
    return s;
  }

 private:
  uint32_t CrtBank() const { return reg_ & rom_.mask; }
  FunctionBanks rom_;
  CartMode lines_;
  bool revision1_;
  uint8_t reg_ = 0;
};

// -------------------------------------------------------- MagicDesk 128
class MagicDesk128Cart final : public Cartridge {
 public:
  MagicDesk128Cart(FunctionBanks rom, CartMode lines) : rom_(std::move(rom)), lines_(lines) {}
  void Reset() override { reg_ = 0; }
  CartMode Mode() const override { return lines_; }
  const uint8_t* Roml() const override { return nullptr; }
  const uint8_t* Romh() const override { return nullptr; }
  // This board fills only the low half, blocks 0 and 1; the upper two are absent in every bank.
  const uint8_t* FunctionRom(int block) const override { return block < 2 ? rom_.Block(CrtBank(), block) : nullptr; }
  // A read of $DE00-$DEFF latches what is on the data bus: nothing drives
  // it, so the open-bus value.
  uint8_t ReadIo(uint16_t address) override {
    // Reading is not free of side effects here: it can switch the bank. Addresses from $DF00 up
    // leave the register alone.
    if (address < 0xDF00) reg_ = kOpenBus & 0x3F;
    return kOpenBus;
  }
  void WriteIo(uint16_t address, uint8_t value) override {
    if (address < 0xDF00) reg_ = value & 0x3F;
  }
  CartState State() const override {
    CartState s;
    s.hardwareType = CrtHardwareType(CrtBoard::kMagicDesk128);
    s.model = FindC128Cart(C128Cart::kMagicDesk128)->name;
    s.mode = lines_;
    s.bank = reg_;
    s.crtBank = CrtBank();
    s.registers = {Reg("$DE00", reg_)};
    return s;
  }

 private:
  uint32_t CrtBank() const { return reg_ & rom_.mask; }
  FunctionBanks rom_;
  CartMode lines_;
  uint8_t reg_ = 0;
};

// Row order matters, because searches return the first match. Both MegaBit-128 rows share a loader
// type, so detection by type yields the first and revision 1 has to be chosen by id or option. The
// State methods use the rows they look up without a null check, so their ids must stay in the
// table.
constexpr C128CartInfo kCarts[] = {
    // id, name, --cart value, loader's cartridge type, CRT board, internal socket
    {C128Cart::kFRom128, "F-ROM 128", "from128", kCartFRom128, CrtBoard::kC128Plain, true},
    {C128Cart::kMegaBit128, "MegaBit-128", "megabit128", kCartMegaBit128, CrtBoard::kC128Plain, false},
    {C128Cart::kMegaBit128R1, "MegaBit-128 rev 1", "megabit128r1", kCartMegaBit128, CrtBoard::kC128Plain, false},
    {C128Cart::kZq2_128, "ZQ-2 128", "zq2-128", kCartZq2_128, CrtBoard::kMagicDesk128, false},
    {C128Cart::kMagicDesk128, "MagicDesk 128", "magicdesk128", kCartMagicDesk128, CrtBoard::kMagicDesk128, false},
};

}  // namespace

std::span<const C128CartInfo> C128Carts() { return kCarts; }

const C128CartInfo* FindC128Cart(C128Cart id) {
  for (const C128CartInfo& row : kCarts)
    if (row.id == id) return &row;
  return nullptr;
}

const C128CartInfo* FindC128CartOption(const char* option) {
  for (const C128CartInfo& row : kCarts)
    if (std::strcmp(row.option, option) == 0) return &row;
  return nullptr;
}

const C128CartInfo* FindC128CartForType(int32_t cartType) {
  for (const C128CartInfo& row : kCarts)
    if (row.cartType == cartType) return &row;
  return nullptr;
}

// Reads the cartridge type from the loader's property block, or gives -1 when the header does not
// fit. The result is otherwise a single byte, so it cannot be mistaken for -1.
int32_t C128LoaderCartType(Bytes rom) {
  namespace ld = loader;
  const auto same = [&](size_t at, const char* text, size_t n) {
    return InBounds(rom.size(), at, n) && std::memcmp(rom.data() + at, text, n) == 0;
  };
  if (!same(ld::kSystemName, ld::kShortNameText, ld::kShortNameSize)) return -1;
  // These two 264 names are turned away even though the short name has already matched.
  if (same(ld::kSystemName, ld::k264NameText, ld::kSystemNameSize) ||
      same(ld::kSystemName, ld::k264FunctionRomNameText, ld::kSystemNameSize)) {
    return -1;
  }
  size_t pointer = ld::kShortCartProp;
  if (same(ld::kSystemName, ld::kC128NameText, ld::kSystemNameSize)) {
    // In a loader with the C128 name the property pointer follows a zero-terminated text of
    // variable length, so its place is counted from the terminator. Other accepted names have it
    // at a fixed offset.
    size_t p = ld::kTextStart;
    while (p <= ld::kScanLimit && p < rom.size() && rom[p] != 0) ++p;
    if (p > ld::kScanLimit || p >= rom.size()) return -1;
    pointer = p + ld::kTextCartProp;
  }
  if (!InBounds(rom.size(), pointer, 2)) return -1;
  const uint16_t address = Le16(rom, pointer);
  // The pointer is a CPU address; one below the ROM base would wrap in the subtraction that
  // follows.
  if (address < ld::kRomBase) return -1;
  const size_t block = address - ld::kRomBase;
  // The block must lie inside the image and state its own expected size before its type byte is
  // believed.
  if (!InBounds(rom.size(), block, ld::prop::kSize) || rom[block + ld::prop::kBlockSize] != ld::prop::kSize) return -1;
  return rom[block + ld::prop::kCartType];
}

// A model named by the caller is taken as it is, without comparing it with the image's hardware
// type. Only automatic detection makes that comparison, and it returns null on a mismatch.
const C128CartInfo* C128CartFor(const CrtHeader& crt, C128Cart id) {
  if (id != C128Cart::kAuto) return FindC128Cart(id);
  // The loader lies at the start of bank 0's low half.
  std::vector<uint8_t> low(k16K, kOpenBus);
  for (const CrtChip& chip : crt.chips) {
    if (chip.bank != 0 || chip.loadAddr != 0x8000) continue;
    // Limits the copy to the 16K buffer, so a 32K packet contributes just its first half.
    const size_t size = std::min<size_t>({chip.dataSize, chip.data.size(), k16K});
    std::copy_n(chip.data.begin(), size, low.begin());
  }
  const C128CartInfo* row = FindC128CartForType(C128LoaderCartType(low));
  return row && CrtHardwareType(row->board) == crt.hardwareType ? row : nullptr;
}

int C128CartCreate(const CrtHeader& crt, C128Cart id, std::unique_ptr<Cartridge>& out) {
  const CartMode lines = CartModeFromLines(crt.exrom, crt.game);
  FunctionBanks rom;
  int rc = 0;
  std::unique_ptr<Cartridge> cart;
  switch (id) {
    case C128Cart::kFRom128:
      // A bank limit of 1 means that any packet outside bank 0 is refused.
      if ((rc = LoadFunctionChips(crt, 1, false, rom)) == 0) cart = std::make_unique<PlainFunctionRom>(std::move(rom), lines);
      break;
    case C128Cart::kMegaBit128:
    case C128Cart::kMegaBit128R1:
      if ((rc = LoadFunctionChips(crt, 32, false, rom)) == 0)
        cart = std::make_unique<MegaBitCart>(std::move(rom), lines, id == C128Cart::kMegaBit128R1);
      break;
    case C128Cart::kMagicDesk128:
      // The 64 banks match the six bits of the board's register, and packets at $C000 are refused.
      if ((rc = LoadFunctionChips(crt, 64, true, rom)) == 0) cart = std::make_unique<MagicDesk128Cart>(std::move(rom), lines);
      break;
    case C128Cart::kZq2_128:
      // This model is built elsewhere and returns directly, skipping the shared reset and
      // hand-over below.
      return CartCreateZq2For128(crt, out);
    case C128Cart::kAuto:
      return kCartNoModel;
  }
  // After a failed load there is no cartridge object, so this must return before the reset; the
  // caller's pointer is left untouched.
  if (rc != 0) return rc;
  cart->Reset();
  out = std::move(cart);
  return 0;
}

int C128InternalRomCreate(Bytes rom, std::unique_ptr<Cartridge>& out) {
  // The size check also keeps Fill inside its bank. A 16K ROM fills blocks 0 and 1 and leaves the
  // upper two absent.
  if (rom.size() != k16K && rom.size() != kBankBytes) return kCartBadChip;
  FunctionBanks banks;
  banks.Fill(0, 0, rom);
  banks.SetMask();
  out = std::make_unique<PlainFunctionRom>(std::move(banks), CartMode::kOff);
  return 0;
}

}  // namespace zq::machine
