// The embedded loaders and file browsers against the contracts the builder
// and the computer rely on: PRG size and load address, the header of the
// program's form, the offsMagic pointer, the cartridge property block, the
// EasyFlash Ultimax vectors, and the BASIC start line or the cartridge
// signature of the browsers. Expected values come from those rules, not
// from the binaries.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "core/byte_order.h"
#include "image/assets/embedded.h"

namespace zq {
namespace {

enum class Form {
  kC64Named,        // CBM80 at 4, "CBM64" at 9, offsMagic at 14, cartProp at 16
  kC128,            // "CBM128" at 7, text, 00 at p, offsMagic at p+1, cartProp at p+3
  k264,             // the same with "CBM8BI"
  k264FunctionRom,  // the same with "CBMf-r"
  kBasic,           // a BASIC line that SYSes into the code behind it
  kCartridge,       // C64 cartridge: start vectors, CBM80 at 4
};

// The property block a loader carries (cartridge type 0: no loader).
struct Props {
  uint8_t cartType = 0;
  uint16_t bankSizeP = 0, bankLB = 0, bankUB = 0, gapLB = 0, gapUB = 0;
};

struct ProgramCase {
  const char* name;
  EmbeddedProgram program;
  size_t prgSize;
  uint16_t loadAddr;
  Form form;
  Props props;
};

// Failures name the program instead of dumping the row's bytes.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

constexpr uint16_t kRomBase = 0x8000;
constexpr uint8_t kFill = 0xFF;
constexpr size_t kPropBlockSize = 12;

constexpr ProgramCase kCases[] = {
    {"LoaderZq1", EmbeddedProgram::kLoaderZq1, 2115, 0x8000, Form::kC64Named,
     {1, 0x4000, 0x8000, 0xC000, 0, 0}},
    {"LoaderZq2", EmbeddedProgram::kLoaderZq2, 2044, 0x8000, Form::kC64Named,
     {2, 0x4000, 0x8000, 0xC000, 0, 0}},
    {"LoaderHucky64", EmbeddedProgram::kLoaderHucky64, 1859, 0x8000, Form::kC64Named,
     {7, 0x2000, 0x8000, 0xA000, 0, 0}},
    {"LoaderMagicDesk", EmbeddedProgram::kLoaderMagicDesk, 1858, 0x8000, Form::kC64Named,
     {8, 0x2000, 0x8000, 0xA000, 0, 0}},
    {"LoaderEasyFlash", EmbeddedProgram::kLoaderEasyFlash, 1872, 0x8000, Form::kC64Named,
     {9, 0x4000, 0x8000, 0xC000, 0, 0}},
    {"LoaderMegaBit128", EmbeddedProgram::kLoaderMegaBit128, 2386, 0x8000, Form::kC128,
     {10, 0x8000, 0x8000, 0xFF00, 0xD700, 0xD800}},
    {"LoaderMegaBit128R1", EmbeddedProgram::kLoaderMegaBit128R1, 2380, 0x8000, Form::kC128,
     {10, 0x8000, 0x8000, 0xFF00, 0, 0}},
    {"LoaderFRom128", EmbeddedProgram::kLoaderFRom128, 2325, 0x8000, Form::kC128,
     {11, 0x8000, 0x8000, 0xFF00, 0, 0}},
    {"LoaderFRom264", EmbeddedProgram::kLoaderFRom264, 2084, 0x8000, Form::k264FunctionRom,
     {12, 0x8000, 0x8000, 0xF800, 0, 0}},
    {"LoaderZq2_128", EmbeddedProgram::kLoaderZq2_128, 2270, 0x8000, Form::kC128,
     {22, 0x4000, 0x8000, 0xC000, 0, 0}},
    {"LoaderMagicDesk128", EmbeddedProgram::kLoaderMagicDesk128, 2270, 0x8000, Form::kC128,
     {28, 0x4000, 0x8000, 0xC000, 0, 0}},
    {"LoaderMagicDesk264", EmbeddedProgram::kLoaderMagicDesk264, 1894, 0x8000, Form::k264,
     {38, 0x4000, 0x8000, 0xC000, 0, 0}},
    {"BrowserC64Large", EmbeddedProgram::kBrowserC64Large, 2323, 0x0801, Form::kBasic, {}},
    {"BrowserC64", EmbeddedProgram::kBrowserC64, 2066, 0x0801, Form::kBasic, {}},
    {"BrowserC128", EmbeddedProgram::kBrowserC128, 2218, 0x1C01, Form::kBasic, {}},
    {"Browser264", EmbeddedProgram::kBrowser264, 2306, 0x1001, Form::kBasic, {}},
    {"BrowserCartA", EmbeddedProgram::kBrowserCartA, 1552, 0x8000, Form::kCartridge, {}},
    {"BrowserCartB", EmbeddedProgram::kBrowserCartB, 1555, 0x8000, Form::kCartridge, {}},
};

bool HasText(Bytes b, size_t offset, std::string_view text) {
  if (!InBounds(b.size(), offset, text.size())) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (b[offset + i] != static_cast<uint8_t>(text[i])) return false;
  }
  return true;
}

const std::string_view kCbm80("\xC3\xC2\xCD\x38\x30", 5);

// An address the CPU jumps to must lie in the program's code: inside the
// ROM, behind its header, before its tail, and not on fill bytes.
void ExpectCodeAddress(Bytes rom, uint16_t addr, size_t codeBegin, size_t codeEnd,
                       const char* what) {
  ASSERT_GE(addr, kRomBase) << what;
  const size_t offset = addr - kRomBase;
  EXPECT_GE(offset, codeBegin) << what;
  ASSERT_LT(offset, codeEnd) << what;
  EXPECT_NE(rom[offset], kFill) << what;
}

class EmbeddedProgramTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(EmbeddedProgramTest, KeepsItsContracts) {
  const ProgramCase& c = GetParam();
  const Bytes prg = EmbeddedCode(c.program);
  ASSERT_EQ(prg.size(), c.prgSize);
  EXPECT_EQ(Le16(prg, 0), c.loadAddr);
  const Bytes rom = prg.subspan(2);
  const size_t romLength = rom.size();

  if (c.form == Form::kBasic) {
    // 10 SYS <addr>: link, line number, SYS token, digits, 00, then the
    // end of the program (00 00), with the code right behind it.
    const uint16_t link = Le16(rom, 0);
    ASSERT_GT(link, c.loadAddr + 5);
    const size_t end = link - c.loadAddr;  // ROM offset of the end marker
    ASSERT_TRUE(InBounds(romLength, end, 2));
    EXPECT_EQ(Le16(rom, end), 0) << "end of program";
    EXPECT_EQ(rom[end - 1], 0) << "end of line";
    EXPECT_EQ(rom[4], 0x9E) << "SYS token";
    unsigned sys = 0;
    for (size_t i = 5; i < end - 1; ++i) {
      ASSERT_TRUE(rom[i] >= '0' && rom[i] <= '9') << "digit at " << i;
      sys = sys * 10 + (rom[i] - '0');
    }
    EXPECT_EQ(sys, link + 2u) << "SYS into the code behind the BASIC program";
    ASSERT_LT(sys - c.loadAddr, romLength);
    EXPECT_NE(rom[sys - c.loadAddr], kFill);
    return;
  }

  if (c.form == Form::kCartridge) {
    EXPECT_TRUE(HasText(rom, 4, kCbm80));
    ExpectCodeAddress(rom, Le16(rom, 0), 9, romLength, "cold start");
    ExpectCodeAddress(rom, Le16(rom, 2), 9, romLength, "warm start");
    return;
  }

  // Loaders: find the pointers of the header form.
  size_t pointers = 0;  // ROM offset of the offsMagic pointer
  size_t codeBegin = 0;
  if (c.form == Form::kC64Named) {
    EXPECT_TRUE(HasText(rom, 4, kCbm80));
    EXPECT_TRUE(HasText(rom, 9, "CBM64"));
    pointers = 14;
    codeBegin = 18;
  } else {
    const char* tag = c.form == Form::kC128 ? "CBM128" : c.form == Form::k264 ? "CBM8BI" : "CBMf-r";
    EXPECT_TRUE(HasText(rom, 7, tag)) << tag;
    size_t p = 13;
    while (p <= 1024 && p < romLength && rom[p] != 0) ++p;
    ASSERT_TRUE(p <= 1024 && p < romLength) << "no 00 byte ending the header text";
    pointers = p + 1;
    codeBegin = p + 5;
    // The KERNAL calls offset 0; an ID of 0 is never called, an ID of 1
    // before the machine is set up.
    EXPECT_NE(rom[6], 0);
    EXPECT_NE(rom[6], 1);
  }
  ASSERT_TRUE(InBounds(romLength, pointers, 4));
  EXPECT_EQ(Le16(rom, pointers), kRomBase + romLength) << "offsMagic";

  const uint16_t cartPropAddr = Le16(rom, pointers + 2);
  ASSERT_GE(cartPropAddr, kRomBase);
  const size_t cartProp = cartPropAddr - kRomBase;
  ASSERT_GE(cartProp, codeBegin);
  ASSERT_TRUE(InBounds(romLength, cartProp, kPropBlockSize));
  EXPECT_EQ(rom[cartProp], kPropBlockSize);
  EXPECT_EQ(rom[cartProp + 1], c.props.cartType);
  EXPECT_EQ(Le16(rom, cartProp + 2), c.props.bankSizeP);
  EXPECT_EQ(Le16(rom, cartProp + 4), c.props.bankLB);
  EXPECT_EQ(Le16(rom, cartProp + 6), c.props.bankUB);
  EXPECT_EQ(Le16(rom, cartProp + 8), c.props.gapLB);
  EXPECT_EQ(Le16(rom, cartProp + 10), c.props.gapUB);

  if (c.form == Form::kC64Named) {
    ExpectCodeAddress(rom, Le16(rom, 0), codeBegin, cartProp, "cold start");
    ExpectCodeAddress(rom, Le16(rom, 2), codeBegin, cartProp, "warm start");
  } else {
    EXPECT_EQ(rom[0], 0x4C) << "JMP at the cold-start entry";
    ExpectCodeAddress(rom, Le16(rom, 1), codeBegin, cartProp, "cold start");
  }

  if (c.program == EmbeddedProgram::kLoaderEasyFlash) {
    // NMI, RESET, IRQ at ROM length - 10, right behind the property block;
    // in Ultimax mode only ROML ($8000-$9FFF) holds this code.
    const size_t vectors = romLength - 10;
    EXPECT_EQ(cartProp + kPropBlockSize, vectors);
    const char* names[] = {"NMI", "RESET", "IRQ"};
    for (size_t i = 0; i < 3; ++i) {
      const uint16_t target = Le16(rom, vectors + 2 * i);
      EXPECT_LT(target, 0xA000) << names[i];
      ExpectCodeAddress(rom, target, codeBegin, cartProp, names[i]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, EmbeddedProgramTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ProgramCase>& info) {
                           return std::string(info.param.name);
                         });

// Every program the builder can ask for is embedded and checked above.
TEST(EmbeddedProgramTable, EveryProgramHasACase) {
  for (int id = 0; id <= static_cast<int>(EmbeddedProgram::kBrowserCartB); ++id) {
    const auto program = static_cast<EmbeddedProgram>(id);
    bool found = false;
    for (const ProgramCase& c : kCases) found = found || c.program == program;
    EXPECT_TRUE(found) << "program " << id;
    EXPECT_FALSE(EmbeddedCode(program).empty()) << "program " << id;
  }
}

}  // namespace
}  // namespace zq
