/*
 * Holds what the builder knows about each cartridge type as constant tables, and answers lookups
 * on them by type code. Small shared rule sets (ConfREG checks, output files, size lines, menu
 * starts) are built first and copied into one row per type. FindCartType scans the rows; the other
 * code lookups go through it and differ in what they return for a code without a row. CartPropInit
 * turns a row and a chosen ROM size into bank counts and byte sizes, and BuildCartOf joins that
 * geometry with the row. Nothing here changes at run time, so the functions can be called in any
 * order.
 */
#include "carts/cart_types.h"

#include <iterator>

namespace zq {
namespace {

using EP = EmbeddedProgram;

// ConfREG rules.
constexpr ConfRegRules kConfigByte = {
    .cartMode = CartModeRule::kAny, .loadMode = LoadModeRule::kAny, .value = ConfRegValue::kConfig};
// Used by the UniProm-64 row alone. Both mode rules accept any value, so no refusal text is set.
constexpr ConfRegRules kAlwaysZero = {
    .cartMode = CartModeRule::kAny, .loadMode = LoadModeRule::kAny, .value = ConfRegValue::kZero};
// Each rule that can refuse an entry comes with its own text. The texts are printf formats with
// one %s for the entry, so a rewording has to keep that conversion.
constexpr ConfRegRules kHucky = {
    .cartMode = CartModeRule::kOnly8kOrOff,
    .cartModeRefused = "Only Cartridge Type '8K' is allowed for Hucky-64!  entry: %s\n",
    .loadMode = LoadModeRule::kNoZqRamNoXrom,
    .zqRamRefused = "Load option 'ZQ-RAM' not allowed for Hucky-64!  entry: %s\n",
    .xromRefused = "Load option 'XROM' not allowed for Hucky-64!  entry: %s\n",
    .value = ConfRegValue::kOffValue,
    .offValue = 0x08};
// The same two mode rules as kHucky; what differs is the type named in the texts and the off
// value, 0x80 here against 0x08 there.
constexpr ConfRegRules kMagicDesk = {
    .cartMode = CartModeRule::kOnly8kOrOff,
    .cartModeRefused = "Only Cartridge Type '8K' is allowed for Magic-Desk!  entry: %s\n",
    .loadMode = LoadModeRule::kNoZqRamNoXrom,
    .zqRamRefused = "Load option 'ZQ-RAM' not allowed for Magic-Desk!  entry: %s\n",
    .xromRefused = "Load option 'XROM' not allowed for Magic-Desk!  entry: %s\n",
    .value = ConfRegValue::kOffValue,
    .offValue = 0x80};
// Any cartridge mode passes, so there is no cartModeRefused text, and the EasyFlash row lists 8K,
// 16K and Ultimax as ROM entry modes. The value comes from kExromGame, which is why no offValue is
// given.
constexpr ConfRegRules kEasyFlash = {
    .cartMode = CartModeRule::kAny,
    .loadMode = LoadModeRule::kNoZqRamNoXrom,
    .zqRamRefused = "Load option 'ZQ-RAM' not allowed for EasyFlash!  entry: %s\n",
    .xromRefused = "Load option 'XROM' not allowed for EasyFlash!  entry: %s\n",
    .value = ConfRegValue::kExromGame};
// The onlyLoadRefused text takes two arguments, the type as %d and then the entry as %s, while
// cartModeRefused takes the entry alone. Keep this order in every kOnlyLoad set: a %s that
// receives the number is undefined behaviour in printf.
constexpr ConfRegRules kMegaBit = {
    .cartMode = CartModeRule::k8kAsLoad,
    .cartModeRefused = "Only Cartridge Type '8K' is allowed for MegaBit 128!  entry: %s\n",
    .loadMode = LoadModeRule::kOnlyLoad,
    .onlyLoadRefused = "Only load option 'LOAD' is allowed for MegaBit 128!\ntype=%d; entry: %s\n",
    .value = ConfRegValue::kFixed};
// Differs from kMegaBit in its texts and in the value rule, kWas8k instead of kFixed.
constexpr ConfRegRules kFRom128 = {
    .cartMode = CartModeRule::k8kAsLoad,
    .cartModeRefused = "Only LOAD as memory option is allowed for U36!  entry: %s\n",
    .loadMode = LoadModeRule::kOnlyLoad,
    .onlyLoadRefused = "Only load option 'LOAD' is allowed for U36!\ntype=%d; entry: %s\n",
    .value = ConfRegValue::kWas8k};
// Has the same three rules as kFRom128; the sets are separate so that the messages can name the
// plus/4 function ROM.
constexpr ConfRegRules kFRom264 = {
    .cartMode = CartModeRule::k8kAsLoad,
    .cartModeRefused = "Only Cartridge Type '8K' is allowed for plus/4 function ROM!  entry: %s\n",
    .loadMode = LoadModeRule::kOnlyLoad,
    .onlyLoadRefused = "Only load option 'LOAD' is allowed for plus/4 function ROM!\ntype=%d; entry: %s\n",
    .value = ConfRegValue::kWas8k};
// Two rows share this set, MagicDesk 128 and MagicDesk 264, so a change to a rule or a text here
// shows up in both.
constexpr ConfRegRules kMagicDeskC128 = {
    .cartMode = CartModeRule::k8kAsLoad,
    .cartModeRefused = "Only Cartridge Type '8K' is allowed for MagicDesk 128!  entry: %s\n",
    .loadMode = LoadModeRule::kOnlyLoad,
    .onlyLoadRefused = "Only load option 'LOAD' is allowed for MagicDesk 128!\ntype=%d; entry: %s\n",
    .value = ConfRegValue::kFixed};

// Output files.
constexpr BankFiles kZqFiles = {
    .maxBanks = 32, .parts = 2, .loadAddr = {0x8000, 0xA000}, .order = BankOrder::kNatural};
constexpr BankFiles kHuckyFiles = {.maxBanks = 0,
                                   .parts = 1,
                                   .loadAddr = {0x8000, 0},
                                   .order = BankOrder::kNatural};  // reversed by its board
// The bank limit agrees with the MagicDesk row: 128 banks of 0x2000 bytes are 0x100000, its
// romSizeMax. Raise one and the other two numbers have to follow.
constexpr BankFiles kMagicDeskFiles = {
    .maxBanks = 128, .parts = 1, .loadAddr = {0x8000, 0}, .order = BankOrder::kNatural};
// A 16K bank is split into two 8K halves, as in kZqFiles, but the second one loads at $E000, where
// the C64's Ultimax mode maps the high ROM, and not at $A000.
constexpr BankFiles kEasyFlashFiles = {
    .maxBanks = 64, .parts = 2, .loadAddr = {0x8000, 0xE000}, .order = BankOrder::kNatural};
// This progress text takes two arguments, the bank count as %d and a size as %X. The other
// progress texts take the count alone, so they can't be exchanged without changing what is passed.
constexpr BankFiles kMegaBitFiles = {.maxBanks = 32,
                                     .parts = 1,
                                     .loadAddr = {0x8000, 0},
                                     .order = BankOrder::kNatural,
                                     .progress = "writing MegaBit 128 imagefile: banks=%d  (size=%X)\n"};
constexpr BankFiles kFRom128Files = {.maxBanks = 1,
                                     .parts = 1,
                                     .loadAddr = {0x8000, 0},
                                     .order = BankOrder::kNatural,
                                     .progress = "writing U36 imagefile: banks=%d\n"};
constexpr BankFiles kFRom264Files = {.maxBanks = 1,
                                     .parts = 1,
                                     .loadAddr = {0x8000, 0},
                                     .order = BankOrder::kNatural,
                                     .progress = "writing plus/4 function ROM: banks=%d\n"};
// A bank is one part of 0x4000 bytes here, where the C64 ZQ-2 splits the same bank size into two.
// The limit of 32 banks is the same for both, 32 * 0x4000 = 0x80000.
constexpr BankFiles kZq2C128Files = {
    .maxBanks = 32, .parts = 1, .loadAddr = {0x8000, 0}, .order = BankOrder::kNatural};
constexpr BankFiles kMagicDeskC128Files = {
    .maxBanks = 64, .parts = 1, .loadAddr = {0x8000, 0}, .order = BankOrder::kNatural};
// 128 banks of 0x4000 bytes make 0x200000, the largest image in the table; the next largest types
// stop at 0x100000.
constexpr BankFiles kMagicDesk264Files = {.maxBanks = 128,
                                          .parts = 1,
                                          .loadAddr = {0x8000, 0},
                                          .order = BankOrder::kNatural,
                                          .progress = "writing MD-264 imagefile: banks=%d\n"};
// Serves the UniProm-64 row and the fallback kOtherType, neither of which has a bank size.
constexpr BankFiles kOtherFiles = {
    .maxBanks = 0, .parts = 1, .loadAddr = {0x8000, 0}, .order = BankOrder::kFirstChipOnly};

// Image-size lines.
constexpr SizeLine kSizeZq1 = {
    .showsFree = true, .blankAfterFree = false, .usesRomSizeSet = true, .freeKb = {128, 64, 0}};
// Shared by ZQ-2 and ZQ-1.5. As in the other lines that show free space, the first freeKb figure
// is the row's romSizeMax in KB: 0x80000 / 1024 = 512. Keep the two in step when a size changes.
constexpr SizeLine kSizeZq2 = {
    .showsFree = true, .blankAfterFree = true, .usesRomSizeSet = true, .freeKb = {512, 256, 128}};
constexpr SizeLine kSizeHucky = {
    .showsFree = true, .blankAfterFree = true, .usesRomSizeSet = true, .freeKb = {64, 32, 16}};
constexpr SizeLine kSizeMagicDesk = {
    .showsFree = true, .blankAfterFree = true, .usesRomSizeSet = true, .freeKb = {1024, 512, 128}};
// Ignores the chosen ROM size, so a single figure is filled in and the other two stay 0.
constexpr SizeLine kSizeEasyFlash = {
    .showsFree = true, .blankAfterFree = true, .usesRomSizeSet = false, .freeKb = {1024, 0, 0}};
// With showsFree off the zero figures carry no meaning. The C128 and 264 rows, UniProm-64 and the
// fallback use it.
constexpr SizeLine kSizePlain = {
    .showsFree = false, .blankAfterFree = false, .usesRomSizeSet = false, .freeKb = {0, 0, 0}};

// What the menus start: the C64 ZQ menus programs and every cartridge load
// mode, the other C64 menus programs and ROM entries, the C128 menus C64 and
// C128 programs (the ZQ-2 128's also C64 cartridge entries), the 264's menus
// 264 programs.
constexpr uint8_t kC64 = SystemBit(kSystemC64);
// These are bit masks and not system codes, which lets one menu name several systems, as kC64 |
// kC128 does below. Compare them with SystemBit of a code, not with the code itself.
constexpr uint8_t kC128 = SystemBit(kSystemC128);
constexpr uint8_t k264 = SystemBit(kSystem264);
constexpr uint8_t kCartLoads = LoadModeBit(kLoadZqRam) | LoadModeBit(kLoadZqRom) | LoadModeBit(kLoadZqXrom);
constexpr MenuStarts kZqMenu = {.ramSystems = kC64, .romLoadModes = kCartLoads, .romSystems = kC64};
// Allows the one cartridge load mode that the ConfREG rules of its three rows (Hucky-64K,
// MagicDesk, EasyFlash) leave open, since those refuse ZQ-RAM and XROM. Widening one side without
// the other would make the two disagree.
constexpr MenuStarts kRomMenu = {
    .ramSystems = kC64, .romLoadModes = LoadModeBit(kLoadZqRom), .romSystems = kC64};
// The ROM members are left at their defaults. This fits the rows that use it, whose ConfREG rules
// all accept LOAD and nothing else.
constexpr MenuStarts kC128Menu = {.ramSystems = kC64 | kC128};
constexpr MenuStarts kZqC128Menu = {
    .ramSystems = kC64 | kC128, .romLoadModes = kCartLoads, .romSystems = kC64};
constexpr MenuStarts k264Menu = {.ramSystems = k264};
// Codes without a row start what the ZQ-1 menu starts.

constexpr const char* kZq1Loader = "ZQ1-loader.bin";
// This name is shared by rows with different browsers, for instance kBrowserC64 at $0801,
// kBrowserC128 at $1C01 and kBrowser264 at $1001. The file name alone therefore doesn't tell which
// browser is meant; the row's browser and browserLoadAddr do.
constexpr const char* kFb = "FB.prg";

// Codes have to be unique, because a search stops at the first match, and none may be 0, which
// CartPropInit refuses. Where bankSizeP is set, bankSizeP * bankCountMax equals romSizeMax, e.g.
// 0x8000 * 32 = 0x100000 for MegaBit-128. bankSizeL is what counts towards the effective size and
// may be smaller, 0x7E00 there. Designated initializers must follow the order in which
// CartTypeInfo declares its members. onC128 and on264 name another row's code, or the row's own as
// in MegaBit-128.
constexpr CartTypeInfo kCartTypes[] = {
    {.code = kCartZq1,
     .longName = "ZQ-1",
     .shortName = "zq-1",
     .system = kSystemC64,
     .bankSizeP = 0x4000,
     .bankSizeL = 0x4000,
     .bankCountMax = 8,
     .romSizeMax = 0x20000,
     .zqFamily = 1,
     .loaderFile = kZq1Loader,
     .loader = EP::kLoaderZq1,
     .loaderRevision1 = EP::kLoaderZq1,
     .propertyBlock = false,
     .ultimaxVectors = false,
     .browserFile = "ZQ1-FB.prg",
     .browser = EP::kBrowserC64Large,
     .browserLoadAddr = 0x0801,
     .hasVariant = true,
     .variant = EP::kBrowserCartA,
     .programStart = 0,
     .crtKind = 4,
     .confReg = kConfigByte,
     .files = kZqFiles,
     .sizeLine = kSizeZq1,
     .starts = kZqMenu,
     .options = "-1"},
    {.code = kCartZq2,
     .longName = "ZQ-2",
     .shortName = "zq-2",
     .system = kSystemC64,
     .bankSizeP = 0x4000,
     .bankSizeL = 0x4000,
     .bankCountMax = 32,
     .romSizeMax = 0x80000,
     .zqFamily = 1,
     .loaderFile = "ZQ2-loader.bin",
     .loader = EP::kLoaderZq2,
     .loaderRevision1 = EP::kLoaderZq2,
     .propertyBlock = false,
     .ultimaxVectors = false,
     .browserFile = "ZQ2-FB.prg",
     .browser = EP::kBrowserC64Large,
     .browserLoadAddr = 0x0801,
     .hasVariant = true,
     .variant = EP::kBrowserCartB,
     .programStart = 0,
     .crtKind = 6,
     .confReg = kConfigByte,
     .files = kZqFiles,
     .sizeLine = kSizeZq2,
     .onC128 = kCartZq2_128,
     .starts = kZqMenu,
     .options = "-2"},
    {.code = kCartZq15,
     .longName = "ZQ-1.5",
     .shortName = "zq-1.5",
     .system = kSystemC64,
     .bankSizeP = 0x4000,
     .bankSizeL = 0x4000,
     .bankCountMax = 32,
     .romSizeMax = 0x80000,
     .zqFamily = 1,
     .loaderFile = "ZQ1-5-loader.bin",
     .loader = EP::kLoaderZq2,
     .loaderRevision1 = EP::kLoaderZq2,
     .propertyBlock = false,
     .ultimaxVectors = false,
     .browserFile = "ZQ1-5-FB.prg",
     .browser = EP::kBrowserC64Large,
     .browserLoadAddr = 0x0801,
     .hasVariant = true,
     .variant = EP::kBrowserCartB,
     .programStart = 0,
     .crtKind = 5,
     .confReg = kConfigByte,
     .files = kZqFiles,
     .sizeLine = kSizeZq2,
     .starts = kZqMenu,
     .options = "-5"},
    {.code = kCartUniProm64,
     .longName = "UniProm-64",
     .shortName = "uNIpRom64",
     .system = kSystemC64,
     .bankSizeP = 0,
     .bankSizeL = 0,
     .bankCountMax = 0,
     .romSizeMax = 0x10000,
     .zqFamily = 0,
     .loaderFile = kZq1Loader,
     .loader = EP::kLoaderZq1,
     .loaderRevision1 = EP::kLoaderZq1,
     .propertyBlock = false,
     .ultimaxVectors = false,
     .browserFile = kFb,
     .browser = EP::kBrowserCartA,
     .browserLoadAddr = 0,
     .hasVariant = false,
     .variant = EP::kBrowserCartA,
     .programStart = 0,
     .crtKind = -1,
     .confReg = kAlwaysZero,
     .files = kOtherFiles,
     .sizeLine = kSizePlain,
     .starts = kZqMenu,
     .options = "-6"},
    {.code = kCartHucky64,
     .longName = "Hucky-64K",
     .shortName = "hUCKY-64k",
     .system = kSystemC64,
     .bankSizeP = 0x2000,
     .bankSizeL = 0x2000,
     .bankCountMax = 8,
     .romSizeMax = 0x10000,
     .zqFamily = 0,
     .loaderFile = kZq1Loader,
     .loader = EP::kLoaderHucky64,
     .loaderRevision1 = EP::kLoaderHucky64,
     .propertyBlock = false,
     .ultimaxVectors = false,
     .browserFile = kFb,
     .browser = EP::kBrowserC64,
     .browserLoadAddr = 0x0801,
     .hasVariant = false,
     .variant = EP::kBrowserCartA,
     .programStart = 0,
     .crtKind = 9,
     .confReg = kHucky,
     .files = kHuckyFiles,
     .sizeLine = kSizeHucky,
     .romEntryModes = CartModeBit(kCart8K),
     .starts = kRomMenu,
     .options = "-7"},
    {.code = kCartMagicDesk,
     .longName = "MagicDesk",
     .shortName = "mAGICdESK",
     .system = kSystemC64,
     .bankSizeP = 0x2000,
     .bankSizeL = 0x2000,
     .bankCountMax = 128,
     .romSizeMax = 0x100000,
     .zqFamily = 0,
     .loaderFile = kZq1Loader,
     .loader = EP::kLoaderMagicDesk,
     .loaderRevision1 = EP::kLoaderMagicDesk,
     .propertyBlock = false,
     .ultimaxVectors = false,
     .browserFile = kFb,
     .browser = EP::kBrowserC64,
     .browserLoadAddr = 0x0801,
     .hasVariant = false,
     .variant = EP::kBrowserCartA,
     .programStart = 0,
     .crtKind = 7,
     .confReg = kMagicDesk,
     .files = kMagicDeskFiles,
     .sizeLine = kSizeMagicDesk,
     .romEntryModes = CartModeBit(kCart8K),
     .onC128 = kCartMagicDesk128,
     .on264 = kCartMagicDesk264,
     .starts = kRomMenu,
     .options = "-8"},
    {.code = kCartEasyFlash,
     .longName = "EasyFlash",
     .shortName = "eASYfLASH",
     .system = kSystemC64,
     .bankSizeP = 0x4000,
     .bankSizeL = 0x4000,
     .bankCountMax = 64,
     .romSizeMax = 0x100000,
     .zqFamily = 0,
     .loaderFile = kZq1Loader,
     .loader = EP::kLoaderEasyFlash,
     .loaderRevision1 = EP::kLoaderEasyFlash,
     .propertyBlock = false,
     .ultimaxVectors = true,
     .browserFile = kFb,
     .browser = EP::kBrowserC64,
     .browserLoadAddr = 0x0801,
     .hasVariant = false,
     .variant = EP::kBrowserCartA,
     .programStart = 0x4000,
     .crtKind = 8,
     .confReg = kEasyFlash,
     .files = kEasyFlashFiles,
     .sizeLine = kSizeEasyFlash,
     .romEntryModes = CartModeBit(kCart8K) | CartModeBit(kCart16K) | CartModeBit(kCartUltimax),
     .starts = kRomMenu,
     .options = "-9"},
    {.code = kCartMegaBit128,
     .longName = "MegaBit-128",
     .shortName = "mEGAbIT",
     .system = kSystemC128,
     .bankSizeP = 0x8000,
     .bankSizeL = 0x7E00,
     .bankCountMax = 32,
     .romSizeMax = 0x100000,
     .zqFamily = 0,
     .loaderFile = kZq1Loader,
     .loader = EP::kLoaderMegaBit128,
     .loaderRevision1 = EP::kLoaderMegaBit128R1,
     .propertyBlock = true,
     .ultimaxVectors = false,
     .browserFile = kFb,
     .browser = EP::kBrowserC128,
     .browserLoadAddr = 0x1C01,
     .hasVariant = false,
     .variant = EP::kBrowserCartA,
     .programStart = 0,
     .crtKind = 10,
     .confReg = kMegaBit,
     .files = kMegaBitFiles,
     .sizeLine = kSizePlain,
     .romEntryModes = 0,
     .onC128 = kCartMegaBit128,
     .selectsC128 = true,
     .starts = kC128Menu,
     .options = "-0"},
    {.code = kCartFRom128,
     .longName = "F-ROM 128",
     .shortName = "u36",
     .system = kSystemC128,
     .bankSizeP = 0x8000,
     .bankSizeL = 0x7F00,
     .bankCountMax = 1,
     .romSizeMax = 0x8000,
     .zqFamily = 0,
     .loaderFile = kZq1Loader,
     .loader = EP::kLoaderFRom128,
     .loaderRevision1 = EP::kLoaderFRom128,
     .propertyBlock = true,
     .ultimaxVectors = false,
     .browserFile = kFb,
     .browser = EP::kBrowserC128,
     .browserLoadAddr = 0x1C01,
     .hasVariant = false,
     .variant = EP::kBrowserCartA,
     .programStart = 0,
     .crtKind = 10,
     .confReg = kFRom128,
     .files = kFRom128Files,
     .sizeLine = kSizePlain,
     .romEntryModes = 0,
     .onC128 = kCartFRom128,
     .selectsC128 = true,
     .starts = kC128Menu,
     .options = "--U36"},
    {.code = kCartFRom264,
     .longName = "F-ROM 264",
     .shortName = "fu-rom",
     .system = kSystem264,
     .bankSizeP = 0x8000,
     .bankSizeL = 0x7800,
     .bankCountMax = 1,
     .romSizeMax = 0x8000,
     .zqFamily = 0,
     .loaderFile = kZq1Loader,
     .loader = EP::kLoaderFRom264,
     .loaderRevision1 = EP::kLoaderFRom264,
     .propertyBlock = false,
     .ultimaxVectors = false,
     .browserFile = kFb,
     .browser = EP::kBrowser264,
     .browserLoadAddr = 0x1001,
     .hasVariant = false,
     .variant = EP::kBrowserCartA,
     .programStart = 0,
     .crtKind = 12,
     .confReg = kFRom264,
     .files = kFRom264Files,
     .sizeLine = kSizePlain,
     .romEntryModes = 0,
     .on264 = kCartFRom264,
     .starts = k264Menu,
     .options = "--c16 --F-ROM"},
    {.code = kCartZq2_128,
     .longName = "ZQ-2 128",
     .shortName = "zq-2 128",
     .system = kSystemC128,
     .bankSizeP = 0x4000,
     .bankSizeL = 0x4000,
     .bankCountMax = 32,
     .romSizeMax = 0x80000,
     .zqFamily = 1,
     .loaderFile = kZq1Loader,
     .loader = EP::kLoaderZq2_128,
     .loaderRevision1 = EP::kLoaderZq2_128,
     .propertyBlock = true,
     .ultimaxVectors = false,
     .browserFile = kFb,
     .browser = EP::kBrowserC128,
     .browserLoadAddr = 0x1C01,
     .hasVariant = false,
     .variant = EP::kBrowserCartA,
     .programStart = 0,
     .crtKind = 11,
     .confReg = kConfigByte,
     .files = kZq2C128Files,
     .sizeLine = kSizePlain,
     .starts = kZqC128Menu,
     .options = "--c128 -2"},
    {.code = kCartMagicDesk128,
     .longName = "MagicDesk 128",
     .shortName = "md-128",
     .system = kSystemC128,
     .bankSizeP = 0x4000,
     .bankSizeL = 0x4000,
     .bankCountMax = 64,
     .romSizeMax = 0x100000,
     .zqFamily = 0,
     .loaderFile = kZq1Loader,
     .loader = EP::kLoaderMagicDesk128,
     .loaderRevision1 = EP::kLoaderMagicDesk128,
     .propertyBlock = true,
     .ultimaxVectors = false,
     .browserFile = kFb,
     .browser = EP::kBrowserC128,
     .browserLoadAddr = 0x1C01,
     .hasVariant = false,
     .variant = EP::kBrowserCartA,
     .programStart = 0,
     .crtKind = 11,
     .confReg = kMagicDeskC128,
     .files = kMagicDeskC128Files,
     .sizeLine = kSizePlain,
     .starts = kC128Menu,
     .options = "--c128 -8"},
    {.code = kCartMagicDesk264,
     .longName = "MagicDesk 264",
     .shortName = "md-264",
     .system = kSystem264,
     .bankSizeP = 0x4000,
     .bankSizeL = 0x4000,
     .bankCountMax = 128,
     .romSizeMax = 0x200000,
     .zqFamily = 0,
     .loaderFile = kZq1Loader,
     .loader = EP::kLoaderMagicDesk264,
     .loaderRevision1 = EP::kLoaderMagicDesk264,
     .propertyBlock = false,
     .ultimaxVectors = false,
     .browserFile = kFb,
     .browser = EP::kBrowser264,
     .browserLoadAddr = 0x1001,
     .hasVariant = false,
     .variant = EP::kBrowserCartA,
     .programStart = 0,
     .crtKind = 17,
     .confReg = kMagicDeskC128,
     .files = kMagicDesk264Files,
     .sizeLine = kSizePlain,
     .starts = k264Menu,
     .options = "--c16 -8"},
};

// The rules of every code without a row of its own; it has no geometry.
constexpr CartTypeInfo kOtherType = {.code = 0,
                                     .longName = "-",
                                     .shortName = "-",
                                     .system = 0,
                                     .bankSizeP = 0,
                                     .bankSizeL = 0,
                                     .bankCountMax = 0,
                                     .romSizeMax = 0,
                                     .zqFamily = 0,
                                     .loaderFile = kZq1Loader,
                                     .loader = EP::kLoaderZq1,
                                     .loaderRevision1 = EP::kLoaderZq1,
                                     .propertyBlock = false,
                                     .ultimaxVectors = false,
                                     .browserFile = kFb,
                                     .browser = EP::kBrowserCartA,
                                     .browserLoadAddr = 0,
                                     .hasVariant = false,
                                     .variant = EP::kBrowserCartA,
                                     .programStart = 0,
                                     .crtKind = 1,
                                     .confReg = kConfigByte,
                                     .files = kOtherFiles,
                                     .sizeLine = kSizePlain,
                                     .starts = kZqMenu};

}  // namespace

// Returns a pointer into the static table, so it stays valid for the whole run and must not be
// freed. A code without a row gives null; callers that can't handle that use CartTypeRules.
const CartTypeInfo* FindCartType(int32_t code) {
  for (const CartTypeInfo& row : kCartTypes)
    if (row.code == code) return &row;
  return nullptr;
}

// Revision 0 exists for every row. Revision 1 exists where loaderRevision1 names another program
// than loader, which in this table is MegaBit-128 alone; the other rows repeat their loader to say
// they have none. Any other number, negative ones included, gives false.
bool CartTypeHasRevision(const CartTypeInfo& row, int32_t revision) {
  return revision == 0 || (revision == 1 && row.loaderRevision1 != row.loader);
}

// Gives a usable row for every code. A caller can't take the result as proof that the type is
// known: for an unknown code the returned row has code 0 and not the code asked for.
const CartTypeInfo& CartTypeRules(int32_t code) {
  const CartTypeInfo* row = FindCartType(code);
  return row ? *row : kOtherType;
}

// Lets a caller walk the rows in table order. The fallback kOtherType is not among them, and the
// count follows the array, so a new row is included without a change here.
const CartTypeInfo* CartTypeTable(size_t& count) {
  count = std::size(kCartTypes);
  return kCartTypes;
}

// An unknown code gives "-" and not null, so the result can go straight into a %s.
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
    case kSystemC64:
      return "C64";
    case kSystemC128:
      return "c128";
    case kSystem264:
      return "264";
    default:
      return "*unknown";
  }
}

const char* CartModeName(int32_t mode) {
  // The position in the array is the mode number, so the order matters: 2 gives "Ultimax". A name
  // added here also needs the bound 4 below raised, or it stays unreachable.
  static constexpr const char* kNames[] = {"8KB", "16KB", "Ultimax", "OFF"};
  // The mode is signed, so both ends are checked before indexing; -1 and 4 both give "*unknown".
  return mode >= 0 && mode < 4 ? kNames[mode] : "*unknown";
}

// Fills the record from the type's row and the chosen ROM size, where 0 means no choice and
// selects the full bank count. It returns -1 for type 0 alone. A nonzero code without a row still
// returns 0, with its geometry left at the defaults, so success doesn't prove that the type
// exists.
int CartPropInit(CartProp& record, uint32_t romSizeSet, int32_t cartType) {
  // Resets the whole record first, so a reused one can't keep the geometry of an earlier type when
  // no row is found below.
  record = CartProp{};
  record.cartType = static_cast<uint32_t>(cartType);
  record.romSizeSet = romSizeSet;
  // Comes after the type and size are stored, so even a refused record shows what was asked for.
  if (cartType == 0) return -1;
  if (const CartTypeInfo* row = FindCartType(cartType)) {
    record.system = static_cast<uint32_t>(row->system);
    record.bankCountMax = row->bankCountMax;
    record.bankSizeP = row->bankSizeP;
    record.bankSizeL = row->bankSizeL;
    record.romSizeMax = row->romSizeMax;
    record.zqFamily = row->zqFamily;
  }
  // The bankSizeP test guards the division, since UniProm-64 has a bank size of 0. A MagicDesk set
  // to 0x80000 gets 0x80000 / 0x2000 = 64 banks instead of its 128. The division rounds down and
  // the count isn't capped at bankCountMax, so the caller has to pass a size that fits the type.
  if (romSizeSet != 0 && record.bankSizeP != 0)
    record.bankCountEff = static_cast<uint16_t>(romSizeSet / record.bankSizeP);
  else
    record.bankCountEff = record.bankCountMax;
  // Counts usable bytes with bankSizeL, while the bank count came from bankSizeP. For a
  // MegaBit-128 set to 0x40000 that is 8 banks of 0x7E00, or 0x3F000 bytes, less than the size
  // set.
  record.romSizeEff = static_cast<uint32_t>(record.bankSizeL) * record.bankCountEff;
  return 0;
}

// Works for every code and reports no error. For an unknown one the row is the fallback with code
// 0, while geometry.cartType still holds the code that was asked for.
BuildCart BuildCartOf(int32_t cartType, uint32_t romSizeSet) {
  BuildCart cart;
  // Storing the address is fine because CartTypeRules returns a reference to a static row, so a
  // BuildCart can be copied and kept without owning it.
  cart.row = &CartTypeRules(cartType);
  (void)CartPropInit(cart.geometry, romSizeSet, cartType);  // type 0 gives a geometry without banks
  return cart;
}

}  // namespace zq
