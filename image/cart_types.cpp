/*
 * Holds the per-type rules of the builder as constant tables and derives a build's image geometry
 * from them. Small rule sets for control register values, output files and size lines are named
 * first and then put together in one row per cartridge type. FindCartType searches the rows by
 * code, and the other lookups by type code go through it; CartTypeRules adds a fallback for codes
 * without a row. CartPropNew creates the record of a list, and CartPropInit fills it from the row
 * and the requested ROM size.
 */
#include "image/cart_types.h"

#include <iterator>

namespace zq {
namespace {

using EP = EmbeddedProgram;

// ConfREG rules.
constexpr ConfRegRules kConfigByte = {CartModeRule::kAny, nullptr, LoadModeRule::kAny, nullptr, nullptr,
                                      nullptr, ConfRegValue::kConfig, 0};
constexpr ConfRegRules kAlwaysZero = {CartModeRule::kAny, nullptr, LoadModeRule::kAny, nullptr, nullptr,
                                      nullptr, ConfRegValue::kZero, 0};
// An 8KB entry gets 0 and an OFF entry the last column, $08. Two load mode messages are set
// because kNoZqRamNoXrom refuses two modes with a text each; the kOnlyLoad message stays null.
constexpr ConfRegRules kHucky = {
    CartModeRule::kOnly8kOrOff, "Only Cartridge Type '8K' is allowed for Hucky-64!  entry: %s\n",
    LoadModeRule::kNoZqRamNoXrom, "Load option 'ZQ-RAM' not allowed for Hucky-64!  entry: %s\n",
    "Load option 'XROM' not allowed for Hucky-64!  entry: %s\n", nullptr, ConfRegValue::kOffValue, 0x08};
constexpr ConfRegRules kMagicDesk = {
    CartModeRule::kOnly8kOrOff, "Only Cartridge Type '8K' is allowed for Magic-Desk!  entry: %s\n",
    LoadModeRule::kNoZqRamNoXrom, "Load option 'ZQ-RAM' not allowed for Magic-Desk!  entry: %s\n",
    "Load option 'XROM' not allowed for Magic-Desk!  entry: %s\n", nullptr, ConfRegValue::kOffValue, 0x80};
// All cartridge modes pass here, and the value follows from the entry's EXROM and GAME bits, so
// offValue has no effect.
constexpr ConfRegRules kEasyFlash = {
    CartModeRule::kAny, nullptr, LoadModeRule::kNoZqRamNoXrom,
    "Load option 'ZQ-RAM' not allowed for EasyFlash!  entry: %s\n",
    "Load option 'XROM' not allowed for EasyFlash!  entry: %s\n", nullptr, ConfRegValue::kExromGame, 0};
// The last message takes the load mode before the entry name, so the printf arguments must come in
// that order.
constexpr ConfRegRules kMegaBit = {
    CartModeRule::k8kAsLoad, "Only Cartridge Type '8K' is allowed for MegaBit 128!  entry: %s\n",
    LoadModeRule::kOnlyLoad, nullptr, nullptr,
    "Only load option 'LOAD' is allowed for MegaBit 128!\ntype=%d; entry: %s\n", ConfRegValue::kFixed, 0};
// kWas8k gives $3F to an entry that came as 8KB and 0 to one that came as OFF, so the mode from
// before the k8kAsLoad change decides; afterwards both are OFF.
constexpr ConfRegRules kFRom128 = {
    CartModeRule::k8kAsLoad, "Only LOAD as memory option is allowed for U36!  entry: %s\n",
    LoadModeRule::kOnlyLoad, nullptr, nullptr,
    "Only load option 'LOAD' is allowed for U36!\ntype=%d; entry: %s\n", ConfRegValue::kWas8k, 0};
constexpr ConfRegRules kFRom264 = {
    CartModeRule::k8kAsLoad, "Only Cartridge Type '8K' is allowed for plus/4 function ROM!  entry: %s\n",
    LoadModeRule::kOnlyLoad, nullptr, nullptr,
    "Only load option 'LOAD' is allowed for plus/4 function ROM!\ntype=%d; entry: %s\n",
    ConfRegValue::kWas8k, 0};
constexpr ConfRegRules kMagicDeskC128 = {
    CartModeRule::k8kAsLoad, "Only Cartridge Type '8K' is allowed for MagicDesk 128!  entry: %s\n",
    LoadModeRule::kOnlyLoad, nullptr, nullptr,
    "Only load option 'LOAD' is allowed for MagicDesk 128!\ntype=%d; entry: %s\n", ConfRegValue::kFixed, 0};

// Output files.
constexpr BankFiles kZqFiles = {32, 2, {0x8000, 0xA000}, BankOrder::kNatural, nullptr};
constexpr BankFiles kHuckyFiles = {0, 1, {0x8000, 0}, BankOrder::kNatural, nullptr};  // reversed by its board
constexpr BankFiles kMagicDeskFiles = {128, 1, {0x8000, 0}, BankOrder::kNatural, nullptr};
constexpr BankFiles kEasyFlashFiles = {64, 2, {0x8000, 0xE000}, BankOrder::kNatural, nullptr};
// One part per bank is enough here although a bank has $8000 bytes, because ImageWriteBank splits
// that size into two $4000 packets itself.
constexpr BankFiles kMegaBitFiles = {32, 1, {0x8000, 0}, BankOrder::kNatural,
                                     "writing MegaBit 128 imagefile: banks=%d  (size=%X)\n"};
constexpr BankFiles kFRom128Files = {1, 1, {0x8000, 0}, BankOrder::kNatural, "writing U36 imagefile: banks=%d\n"};
constexpr BankFiles kFRom264Files = {1, 1, {0x8000, 0}, BankOrder::kNatural,
                                     "writing plus/4 function ROM: banks=%d\n"};
constexpr BankFiles kZq2C128Files = {32, 1, {0x8000, 0}, BankOrder::kNatural, nullptr};
constexpr BankFiles kMagicDeskC128Files = {64, 1, {0x8000, 0}, BankOrder::kNatural, nullptr};
constexpr BankFiles kMagicDesk264Files = {128, 1, {0x8000, 0}, BankOrder::kNatural,
                                          "writing MD-264 imagefile: banks=%d\n"};
constexpr BankFiles kOtherFiles = {0, 1, {0x8000, 0}, BankOrder::kFirstChipOnly, nullptr};

// Image-size lines.
constexpr SizeLine kSizeZq1 = {true, false, true, {128, 64, 0}};
constexpr SizeLine kSizeZq2 = {true, true, true, {512, 256, 128}};
constexpr SizeLine kSizeHucky = {true, true, true, {64, 32, 16}};
constexpr SizeLine kSizeMagicDesk = {true, true, true, {1024, 512, 128}};
// The list ends at the first 0, so only the free amount for 1024 KB is shown, and a requested ROM
// size does not replace it.
constexpr SizeLine kSizeEasyFlash = {true, true, false, {1024, 0, 0}};
constexpr SizeLine kSizePlain = {false, false, false, {0, 0, 0}};

// Shared by the rows except ZQ-2 and ZQ-1.5, and by kOtherType. As the loader file is tried in the
// working directory first, a file of this name takes the place of the embedded loader for all
// those types.
constexpr const char* kZq1Loader = "ZQ1-loader.bin";
constexpr const char* kFb = "FB.prg";

// Rows are filled by position, so a new column must go in at the same place in every row and in
// kOtherType; only the trailing members with defaults can be left out. Where a type has banks, the
// ROM size equals the physical bank size times the bank count, as in $4000 * 32 = $80000.
// MegaBit-128 and both F-ROM rows have a logical bank size below the physical one.
constexpr CartTypeInfo kCartTypes[] = {
    // code, long name, short name, system, bank size P/L, bank count, ROM size, zq family;
    // loader file, embedded loader (revision 1), property block, Ultimax vectors;
    // browser file, embedded browser, its load address, variant;
    // first program, CRT kind, ConfREG rules, output files, image-size line
    {kCartZq1, "ZQ-1", "zq-1", 64, 0x4000, 0x4000, 8, 0x20000, 1,
     kZq1Loader, EP::kLoaderZq1, EP::kLoaderZq1, false, false,
     "ZQ1-FB.prg", EP::kBrowserC64Large, 0x0801, true, EP::kBrowserCartA,
     0, 4, kConfigByte, kZqFiles, kSizeZq1},
    {kCartZq2, "ZQ-2", "zq-2", 64, 0x4000, 0x4000, 32, 0x80000, 1,
     "ZQ2-loader.bin", EP::kLoaderZq2, EP::kLoaderZq2, false, false,
     "ZQ2-FB.prg", EP::kBrowserC64Large, 0x0801, true, EP::kBrowserCartB,
     0, 6, kConfigByte, kZqFiles, kSizeZq2, 0, kCartZq2_128},
    {kCartZq15, "ZQ-1.5", "zq-1.5", 64, 0x4000, 0x4000, 32, 0x80000, 1,
     "ZQ1-5-loader.bin", EP::kLoaderZq2, EP::kLoaderZq2, false, false,
     "ZQ1-5-FB.prg", EP::kBrowserC64Large, 0x0801, true, EP::kBrowserCartB,
     0, 5, kConfigByte, kZqFiles, kSizeZq2},
    {kCartUniProm64, "UniProm-64", "uNIpRom64", 64, 0, 0, 0, 0x10000, 0,
     kZq1Loader, EP::kLoaderZq1, EP::kLoaderZq1, false, false,
     kFb, EP::kBrowserCartA, 0, false, EP::kBrowserCartA,
     0, -1, kAlwaysZero, kOtherFiles, kSizePlain},
    {kCartHucky64, "Hucky-64K", "hUCKY-64k", 64, 0x2000, 0x2000, 8, 0x10000, 0,
     kZq1Loader, EP::kLoaderHucky64, EP::kLoaderHucky64, false, false,
     kFb, EP::kBrowserC64, 0x0801, false, EP::kBrowserCartA,
     0, 9, kHucky, kHuckyFiles, kSizeHucky, CartModeBit(kCart8K)},
    {kCartMagicDesk, "MagicDesk", "mAGICdESK", 64, 0x2000, 0x2000, 128, 0x100000, 0,
     kZq1Loader, EP::kLoaderMagicDesk, EP::kLoaderMagicDesk, false, false,
     kFb, EP::kBrowserC64, 0x0801, false, EP::kBrowserCartA,
     0, 7, kMagicDesk, kMagicDeskFiles, kSizeMagicDesk, CartModeBit(kCart8K),
     kCartMagicDesk128, kCartMagicDesk264},
    {kCartEasyFlash, "EasyFlash", "eASYfLASH", 64, 0x4000, 0x4000, 64, 0x100000, 0,
     kZq1Loader, EP::kLoaderEasyFlash, EP::kLoaderEasyFlash, false, true,
     kFb, EP::kBrowserC64, 0x0801, false, EP::kBrowserCartA,
     0x4000, 8, kEasyFlash, kEasyFlashFiles, kSizeEasyFlash,
     CartModeBit(kCart8K) | CartModeBit(kCart16K) | CartModeBit(kCartUltimax)},
    {kCartMegaBit128, "MegaBit-128", "mEGAbIT", 128, 0x8000, 0x7E00, 32, 0x100000, 0,
     kZq1Loader, EP::kLoaderMegaBit128, EP::kLoaderMegaBit128R1, true, false,
     kFb, EP::kBrowserC128, 0x1C01, false, EP::kBrowserCartA,
     0, 10, kMegaBit, kMegaBitFiles, kSizePlain, 0, kCartMegaBit128, 0, true},
    {kCartFRom128, "F-ROM 128", "u36", 128, 0x8000, 0x7F00, 1, 0x8000, 0,
     kZq1Loader, EP::kLoaderFRom128, EP::kLoaderFRom128, true, false,
     kFb, EP::kBrowserC128, 0x1C01, false, EP::kBrowserCartA,
     0, 10, kFRom128, kFRom128Files, kSizePlain, 0, kCartFRom128, 0, true},
    {kCartFRom264, "F-ROM 264", "fu-rom", 16, 0x8000, 0x7800, 1, 0x8000, 0,
     kZq1Loader, EP::kLoaderFRom264, EP::kLoaderFRom264, false, false,
     kFb, EP::kBrowser264, 0x1001, false, EP::kBrowserCartA,
     0, 12, kFRom264, kFRom264Files, kSizePlain, 0, 0, kCartFRom264},
    {kCartZq2_128, "ZQ-2 128", "zq-2 128", 128, 0x4000, 0x4000, 32, 0x80000, 1,
     kZq1Loader, EP::kLoaderZq2_128, EP::kLoaderZq2_128, true, false,
     kFb, EP::kBrowserC128, 0x1C01, false, EP::kBrowserCartA,
     0, 11, kConfigByte, kZq2C128Files, kSizePlain},
    {kCartMagicDesk128, "MagicDesk 128", "md-128", 128, 0x4000, 0x4000, 64, 0x100000, 0,
     kZq1Loader, EP::kLoaderMagicDesk128, EP::kLoaderMagicDesk128, true, false,
     kFb, EP::kBrowserC128, 0x1C01, false, EP::kBrowserCartA,
     0, 11, kMagicDeskC128, kMagicDeskC128Files, kSizePlain},
    {kCartMagicDesk264, "MagicDesk 264", "md-264", 16, 0x4000, 0x4000, 128, 0x200000, 0,
     kZq1Loader, EP::kLoaderMagicDesk264, EP::kLoaderMagicDesk264, false, false,
     kFb, EP::kBrowser264, 0x1001, false, EP::kBrowserCartA,
     0, 17, kMagicDeskC128, kMagicDesk264Files, kSizePlain},
};

// The rules of every code without a row of its own; it has no geometry.
constexpr CartTypeInfo kOtherType = {
    0, "-", "-", 0, 0, 0, 0, 0, 0,
    kZq1Loader, EP::kLoaderZq1, EP::kLoaderZq1, false, false,
    kFb, EP::kBrowserCartA, 0, false, EP::kBrowserCartA,
    0, 1, kConfigByte, kOtherFiles, kSizePlain};

}  // namespace

const CartTypeInfo* FindCartType(int32_t code) {
  for (const CartTypeInfo& row : kCartTypes)
    if (row.code == code) return &row;
  return nullptr;
}

// Never null, so callers can read a column without a check. For an unknown code bankSizeP is 0,
// and Fits in bank_geometry.cpp then refuses any window, as even one byte is more than 0.
const CartTypeInfo& CartTypeRules(int32_t code) {
  const CartTypeInfo* row = FindCartType(code);
  return row ? *row : kOtherType;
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

// The range test keeps a negative or large mode from indexing outside kNames; its 4 must grow with
// the list.
const char* CartModeName(int32_t mode) {
  static constexpr const char* kNames[] = {"8KB", "16KB", "Ultimax", "OFF"};
  return mode >= 0 && mode < 4 ? kNames[mode] : "*unknown";
}

// Starts from an empty record, so a reused one loses its window, hole, gapMode and loader code.
// The window stays 0 until BankWindowOfRow or CartPropTakeBlock sets it. A nonzero code without a
// row still returns 0, with a geometry of zeros.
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
  // The request is divided by the physical bank size and the remainder is dropped: $12000 bytes
  // with $4000 banks give 4 banks. The test of bankSizeP avoids a division by zero for types
  // without banks.
  if (romSizeSet != 0 && record.bankSizeP != 0)
    record.bankCountEff = static_cast<uint16_t>(romSizeSet / record.bankSizeP);
  else
    record.bankCountEff = record.bankCountMax;
  // Counts usable bytes only: 32 banks of $7E00 give $FC000, where romSizeMax is $100000. The cast
  // makes the product unsigned 32-bit, since two uint16_t values would be multiplied as int.
  // CartPropTakeBlock can change bankSizeL later and leaves this value as it is.
  record.romSizeEff = static_cast<uint32_t>(record.bankSizeL) * record.bankCountEff;
  return 0;
}

// list.cartType must be set before the call, as it selects the row. A record the list already
// holds is replaced by the new one.
int CartPropNew(FPropList& list, uint32_t romSizeSet) {
  list.cprop = std::make_shared<CartProp>();
  if (!list.cprop) return -2;
  (void)CartPropInit(*list.cprop, romSizeSet, list.cartType);  // type 0 cannot arrive here
  return 0;
}

}  // namespace zq
