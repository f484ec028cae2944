// The table of the cartridge models and the chips' placement the boards
// share; the boards themselves are each computer's (machine/c64/,
// machine/c128/, machine/264/).
#include "machine/cartridge.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "formats/crt_hardware.h"
#include "machine/264/264_cartridges.h"
#include "machine/c64/c64_cartridges.h"
#include "machine/cartridge_rom.h"

namespace zq::machine {

namespace {

// Creates a half on first use, filled with $FF, so that gaps between packets read as open bus. A
// half nobody asks for stays empty, which Lo and Hi report as null.
uint8_t* Half(std::vector<std::vector<uint8_t>>& halves, uint32_t bank, size_t size) {
  if (halves.size() <= bank) halves.resize(bank + 1);
  if (halves[bank].empty()) halves[bank].assign(size, kOpenBus);
  return halves[bank].data();
}

}  // namespace

int LoadChips(const CrtHeader& crt, uint32_t maxBanks, RomBanks& rom) {
  const size_t half = rom.half;
  for (const CrtChip& chip : crt.chips) {
    // The smaller of the stated and the actual size keeps the copy below inside the packet's data.
    const size_t size = std::min<size_t>(chip.dataSize, chip.data.size());
    if (chip.bank >= maxBanks) return kCartBadChip;
    const uint16_t load = chip.loadAddr;
    size_t offset;  // within the two halves of a bank
    if (load >= 0x8000 && load < 0x8000 + 2 * half) {
      offset = load - 0x8000u;
    } else if (half == k8K && load >= 0xE000) {
      // $E000 is the Ultimax place of ROMH and shares the high half with $A000: a packet at $F000
      // gets offset $3000.
      offset = k8K + (load - 0xE000u);
    } else {
      return kCartBadChip;
    }
    // Both branches leave the offset below two halves, so the subtraction cannot wrap.
    if (size > 2 * half - offset) return kCartBadChip;
    for (size_t done = 0; done < size;) {
      const size_t at = offset + done;
      // Stops at the end of the current half: with 8K halves, 8K at $9000 is copied as $1000 bytes
      // to the low half and $1000 to the high one.
      const size_t n = std::min(size - done, half - at % half);
      uint8_t* dest = Half(at < half ? rom.lo : rom.hi, chip.bank, half);
      std::memcpy(dest + at % half, chip.data.data() + done, n);
      done += n;
    }
    rom.count = std::max<uint32_t>(rom.count, chip.bank + 1u);
  }
  // Rounds up to a mask of all ones: 5 banks take it through 1 and 3 to 7, while a single bank
  // leaves 0.
  uint32_t mask = 0;
  while (mask + 1 < rom.count) mask = mask * 2 + 1;
  rom.mask = mask;
  return 0;
}

namespace {

constexpr CartModel kModels[] = {
    {CrtList::kC64, CrtHardwareType(CrtBoard::kGeneric), "generic", CreateGeneric},
    {CrtList::kC64, CrtHardwareType(CrtBoard::kMagicDesk), "MagicDesk", CreateMagicDesk},
    {CrtList::kC64, CrtHardwareType(CrtBoard::kEasyFlash), "EasyFlash", CreateEasyFlash},
    {CrtList::kC64, CrtHardwareType(CrtBoard::k64K), "Hucky-64K", CreateHucky64},  // both revisions
    {CrtList::kC64, CrtHardwareType(CrtBoard::kZq1), "ZQ-1", CreateZq},
    {CrtList::kC64, CrtHardwareType(CrtBoard::kZq15), "ZQ-1.5", CreateZq},
    {CrtList::kC64, CrtHardwareType(CrtBoard::kZq2), "ZQ-2", CreateZq},
    {CrtList::k264, CrtHardwareType(CrtBoard::kPlain264), "function ROM", CreateFunctionRom264},
    {CrtList::k264, CrtHardwareType(CrtBoard::kMagicCart264), "MagicDesk 264", CreateMagicDesk264},
};

}  // namespace

std::span<const CartModel> CartModels() { return kModels; }

const CartModel* FindCartModel(uint16_t hardwareType, CrtList list) {
  for (const CartModel& model : kModels) {
    // Both must match, as a hardware type number counts only within its CRT list.
    if (model.list == list && model.hardwareType == hardwareType) return &model;
  }
  return nullptr;
}

int CartCreate(const CrtHeader& crt, std::unique_ptr<Cartridge>& out, CrtList list) {
  const CartModel* model = FindCartModel(crt.hardwareType, list);
  if (!model) return kCartNoModel;
  std::unique_ptr<Cartridge> cart;
  if (int rc = model->create(crt, cart); rc != 0) return rc;
  // Power-up values are set before anyone sees the cartridge. `out` is assigned last, so a failure
  // leaves the caller's old cartridge in place.
  cart->Reset();
  out = std::move(cart);
  return 0;
}

}  // namespace zq::machine
