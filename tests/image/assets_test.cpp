// The embedded loaders and file browsers against the contracts the builder
// and the computer rely on: PRG size and load address, the header of the
// program's form, the offsMagic pointer, the cartridge property block, the
// EasyFlash Ultimax vectors, and the BASIC start line or the cartridge
// signature of the browsers. Expected values come from those rules, not
// from the binaries.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_order.h"
#include "image/assets/embedded.h"
#include "support/test_support.h"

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
  size_t prgSize;        // the one place of each program's size
  uint16_t loadAddr;
  Form form;
  Props props;
  const char* config;    // the ld65 configuration, below image/assets
};

// Failures name the program instead of dumping the row's bytes.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

constexpr uint16_t kRomBase = 0x8000;
constexpr uint8_t kFill = 0xFF;
constexpr size_t kPropBlockSize = 12;

constexpr ProgramCase kCases[] = {
    {"LoaderZq1", EmbeddedProgram::kLoaderZq1, 2115, 0x8000, Form::kC64Named,
     {1, 0x4000, 0x8000, 0xC000, 0, 0}, "loaders/loader_zq1.cfg"},
    {"LoaderZq2", EmbeddedProgram::kLoaderZq2, 2044, 0x8000, Form::kC64Named,
     {2, 0x4000, 0x8000, 0xC000, 0, 0}, "loaders/loader_zq2.cfg"},
    {"LoaderHucky64", EmbeddedProgram::kLoaderHucky64, 1859, 0x8000, Form::kC64Named,
     {7, 0x2000, 0x8000, 0xA000, 0, 0}, "loaders/loader_hucky64.cfg"},
    {"LoaderMagicDesk", EmbeddedProgram::kLoaderMagicDesk, 1858, 0x8000, Form::kC64Named,
     {8, 0x2000, 0x8000, 0xA000, 0, 0}, "loaders/loader_magicdesk.cfg"},
    {"LoaderEasyFlash", EmbeddedProgram::kLoaderEasyFlash, 1872, 0x8000, Form::kC64Named,
     {9, 0x4000, 0x8000, 0xC000, 0, 0}, "loaders/loader_easyflash.cfg"},
    {"LoaderMegaBit128", EmbeddedProgram::kLoaderMegaBit128, 2386, 0x8000, Form::kC128,
     {10, 0x8000, 0x8000, 0xFF00, 0xD700, 0xD800}, "loaders/loader_megabit128.cfg"},
    {"LoaderMegaBit128R1", EmbeddedProgram::kLoaderMegaBit128R1, 2380, 0x8000, Form::kC128,
     {10, 0x8000, 0x8000, 0xFF00, 0, 0}, "loaders/loader_megabit128_r1.cfg"},
    {"LoaderFRom128", EmbeddedProgram::kLoaderFRom128, 2325, 0x8000, Form::kC128,
     {11, 0x8000, 0x8000, 0xFF00, 0, 0}, "loaders/loader_from128.cfg"},
    {"LoaderFRom264", EmbeddedProgram::kLoaderFRom264, 2084, 0x8000, Form::k264FunctionRom,
     {12, 0x8000, 0x8000, 0xF800, 0, 0}, "loaders/loader_from264.cfg"},
    {"LoaderZq2_128", EmbeddedProgram::kLoaderZq2_128, 2270, 0x8000, Form::kC128,
     {22, 0x4000, 0x8000, 0xC000, 0, 0}, "loaders/loader_zq2_128.cfg"},
    {"LoaderMagicDesk128", EmbeddedProgram::kLoaderMagicDesk128, 2270, 0x8000, Form::kC128,
     {28, 0x4000, 0x8000, 0xC000, 0, 0}, "loaders/loader_magicdesk128.cfg"},
    {"LoaderMagicDesk264", EmbeddedProgram::kLoaderMagicDesk264, 1894, 0x8000, Form::k264,
     {38, 0x4000, 0x8000, 0xC000, 0, 0}, "loaders/loader_magicdesk264.cfg"},
    {"BrowserC64Large", EmbeddedProgram::kBrowserC64Large, 2323, 0x0801, Form::kBasic, {},
     "browsers/browser_c64_large.cfg"},
    {"BrowserC64", EmbeddedProgram::kBrowserC64, 2066, 0x0801, Form::kBasic, {}, "browsers/browser_c64.cfg"},
    {"BrowserC128", EmbeddedProgram::kBrowserC128, 2218, 0x1C01, Form::kBasic, {}, "browsers/browser_c128.cfg"},
    {"Browser264", EmbeddedProgram::kBrowser264, 2306, 0x1001, Form::kBasic, {}, "browsers/browser_264.cfg"},
    {"BrowserCartA", EmbeddedProgram::kBrowserCartA, 1552, 0x8000, Form::kCartridge, {},
     "browsers/browser_cart_a.cfg"},
    {"BrowserCartB", EmbeddedProgram::kBrowserCartB, 1555, 0x8000, Form::kCartridge, {},
     "browsers/browser_cart_b.cfg"},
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

// One memory area of an ld65 configuration.
struct MemoryArea {
  std::string name;
  std::map<std::string, std::string> attributes;
};

std::string Trimmed(const std::string& text) {
  const size_t from = text.find_first_not_of(" \t\r\n");
  if (from == std::string::npos) return "";
  return text.substr(from, text.find_last_not_of(" \t\r\n") - from + 1);
}

// The areas of the MEMORY block of the configuration `text`, in order
// (comments dropped); empty when there is no such block.
std::vector<MemoryArea> MemoryAreas(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    }
    if (i < text.size()) plain += text[i];
  }
  std::vector<MemoryArea> areas;
  const size_t memory = plain.find("MEMORY");
  if (memory == std::string::npos) return areas;
  const size_t open = plain.find('{', memory);
  const size_t close = plain.find('}', open);
  if (open == std::string::npos || close == std::string::npos) return areas;
  std::stringstream body(plain.substr(open + 1, close - open - 1));
  for (std::string definition; std::getline(body, definition, ';');) {
    const size_t colon = definition.find(':');
    if (colon == std::string::npos) continue;
    MemoryArea area{Trimmed(definition.substr(0, colon)), {}};
    std::stringstream list(definition.substr(colon + 1));
    for (std::string attribute; std::getline(list, attribute, ',');) {
      const size_t equals = attribute.find('=');
      if (equals != std::string::npos)
        area.attributes[Trimmed(attribute.substr(0, equals))] = Trimmed(attribute.substr(equals + 1));
    }
    areas.push_back(area);
  }
  return areas;
}

// The value of an area's attribute, "" when it has none.
std::string Attribute(const MemoryArea& area, const std::string& name) {
  const auto it = area.attributes.find(name);
  return it == area.attributes.end() ? "" : it->second;
}

// A number as ld65 writes it: decimal or "$" hexadecimal; -1 for anything else.
long Number(const std::string& text) {
  const bool hex = !text.empty() && text[0] == '$';
  const std::string digits = hex ? text.substr(1) : text;
  if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
    return -1;
  return std::stol(digits, nullptr, hex ? 16 : 10);
}

class LinkerConfigTest : public testing::TestWithParam<ProgramCase> {};

// The configuration writes what the table says: the load address (2 bytes,
// just below the program) and the program's area, filled to its size, so
// that the PRG file has the table's size.
TEST_P(LinkerConfigTest, WritesTheProgramOfItsSize) {
  const ProgramCase& c = GetParam();
  const std::string path = zqtest::SourceDir() + "/image/assets/" + c.config;
  ASSERT_TRUE(zqtest::FileExists(path)) << path;
  std::vector<MemoryArea> written;
  for (const MemoryArea& area : MemoryAreas(zqtest::ReadText(path)))
    if (Attribute(area, "file") == "%O") written.push_back(area);
  ASSERT_EQ(written.size(), 2u) << "a load address and the program";
  const MemoryArea& address = written[0];
  const MemoryArea& program = written[1];
  EXPECT_EQ(Number(Attribute(address, "start")), c.loadAddr - 2) << address.name;
  EXPECT_EQ(Number(Attribute(address, "size")), 2) << address.name;
  EXPECT_EQ(Number(Attribute(program, "start")), c.loadAddr) << program.name;
  EXPECT_EQ(Number(Attribute(program, "size")), static_cast<long>(c.prgSize) - 2) << program.name;
  EXPECT_EQ(Attribute(program, "fill"), "yes") << program.name;
}

INSTANTIATE_TEST_SUITE_P(All, LinkerConfigTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ProgramCase>& info) {
                           return std::string(info.param.name);
                         });

// Every configuration of the loaders' and browsers' rooms has its row.
TEST(LinkerConfig, EveryConfigurationHasACase) {
  for (const char* room : {"loaders", "browsers"}) {
    const std::filesystem::path dir = std::filesystem::path(zqtest::SourceDir()) / "image/assets" / room;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() != ".cfg") continue;
      const std::string config = std::string(room) + "/" + entry.path().filename().string();
      bool found = false;
      for (const ProgramCase& c : kCases) found = found || config == c.config;
      EXPECT_TRUE(found) << config;
    }
  }
}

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
