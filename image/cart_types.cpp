#include "image/cart_types.h"

#include <iterator>

namespace zq {
namespace {

constexpr CartTypeInfo kCartTypes[] = {
    // code              long name        short name   system  bankP   bankL   count  romMax     zq
    {kCartZq1,          "ZQ-1",          "zq-1",      64,  0x4000, 0x4000, 8,   0x20000,  1},
    {kCartZq2,          "ZQ-2",          "zq-2",      64,  0x4000, 0x4000, 32,  0x80000,  1},
    {kCartZq15,         "ZQ-1.5",        "zq-1.5",    64,  0x4000, 0x4000, 32,  0x80000,  1},
    {kCartUniProm64,    "UniProm-64",    "uNIpRom64", 64,  0,      0,      0,   0x10000,  0},
    {kCartHucky64,      "Hucky-64K",     "hUCKY-64k", 64,  0x2000, 0x2000, 8,   0x10000,  0},
    {kCartMagicDesk,    "MagicDesk",     "mAGICdESK", 64,  0x2000, 0x2000, 128, 0x100000, 0},
    {kCartEasyFlash,    "EasyFlash",     "eASYfLASH", 64,  0x4000, 0x4000, 64,  0x100000, 0},
    {kCartMegaBit128,   "MegaBit-128",   "mEGAbIT",   128, 0x8000, 0x7E00, 32,  0x100000, 0},
    {kCartFRom128,      "F-ROM 128",     "u36",       128, 0x8000, 0x7F00, 1,   0x8000,   0},
    {kCartFRom264,      "F-ROM 264",     "fu-rom",    16,  0x8000, 0x7800, 1,   0x8000,   0},
    {kCartZq2_128,      "ZQ-2 128",      "zq-2 128",  128, 0x4000, 0x4000, 32,  0x80000,  1},
    {kCartMagicDesk128, "MagicDesk 128", "md-128",    128, 0x4000, 0x4000, 64,  0x100000, 0},
    {kCartMagicDesk264, "MagicDesk 264", "md-264",    16,  0x4000, 0x4000, 128, 0x200000, 0},
};

}  // namespace

const CartTypeInfo* FindCartType(int32_t code) {
  for (const CartTypeInfo& row : kCartTypes)
    if (row.code == code) return &row;
  return nullptr;
}

const CartTypeInfo* CartTypeTable(size_t& count) {
  count = std::size(kCartTypes);
  return kCartTypes;
}

const char* CartTypeName(int32_t code) {
  const CartTypeInfo* row = FindCartType(code);
  return row ? row->longName : "-";
}

const char* CartTypeShortName(int32_t code) {
  const CartTypeInfo* row = FindCartType(code);
  return row ? row->shortName : "-";
}

const char* SystemTypeName(int32_t system) {
  switch (system) {
    case kSystemC64: return "C64";
    case kSystemC128: return "c128";
    case kSystem264: return "264";
    default: return "*unknown";
  }
}

const char* CartModeName(int32_t mode) {
  static constexpr const char* kNames[] = {"8KB", "16KB", "Ultimax", "OFF"};
  return mode >= 0 && mode < 4 ? kNames[mode] : "*unknown";
}

int CartPropInit(CartProp& record, uint32_t romSizeSet, int32_t cartType) {
  record = CartProp{};
  record.cartType = static_cast<uint32_t>(cartType);
  record.romSizeSet = romSizeSet;
  if (cartType == 0) return -1;
  if (const CartTypeInfo* row = FindCartType(cartType)) {
    record.system = static_cast<uint32_t>(row->system);
    record.bankCountMax = row->bankCountMax;
    record.bankSizeP = row->bankSizeP;
    record.bankSizeL = row->bankSizeL;
    record.romSizeMax = row->romSizeMax;
    record.zqFamily = row->zqFamily;
  }
  if (romSizeSet != 0 && record.bankSizeP != 0)
    record.bankCountEff = static_cast<uint16_t>(romSizeSet / record.bankSizeP);
  else
    record.bankCountEff = record.bankCountMax;
  record.romSizeEff = static_cast<uint32_t>(record.bankSizeL) * record.bankCountEff;
  return 0;
}

int CartPropNew(FPropList& list, uint32_t romSizeSet) {
  list.cprop = std::make_shared<CartProp>();
  if (!list.cprop) return -2;
  (void)CartPropInit(*list.cprop, romSizeSet, list.cartType);  // type 0 cannot arrive here
  return 0;
}

}  // namespace zq
