// Program placement: ROM programs aligned in the banks by cartridge type,
// load mode and size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/image_fixture.h"
#include "image/program_placement.h"

namespace zq {
namespace {

using zqtest::TestBuild;

// position is the earliest place the program could start, placed the one PlaceProgram picks. The
// two fields ending in After are checked because the call also rewrites the node.
struct PlaceCase {
  const char* name;
  int32_t cartType;
  int32_t loadMode;
  int32_t cartMode;
  uint32_t size;
  uint32_t position;
  uint32_t placed;
  int32_t loadModeAfter;
  uint32_t effectiveAfter;
};

class PlaceProgramTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceProgramTest, Aligns) {
  const PlaceCase& c = GetParam();
  TestBuild build(c.cartType);
  FPropNode& node = build.Entry("p", std::vector<uint8_t>(c.size, 0), c.loadMode, c.cartMode);
  // The call comes first because the two checks below read what it left in the node; effectiveSize
  // may grow past the content, as with 4K raised to 8K.
  EXPECT_EQ(PlaceProgram(build.Geometry(), node, c.position), c.placed);
  EXPECT_EQ(node.loadMode, c.loadModeAfter);
  EXPECT_EQ(node.effectiveSize, c.effectiveAfter);
}

constexpr int32_t kRom = kLoadZqRom, kXrom = kLoadZqXrom, kRam = kLoadC64Ram;

// With 16K banks a ROM program moves up to a bank start ($2345 to $4000) and an XROM program to
// the next upper half ($2001 to $6000, since $2000 is passed). Ultimax swaps the two for programs
// up to 8K and raises smaller sizes to $2000. A 16K XROM program becomes a ROM one, as it fills
// the whole bank. Type 8 aligns ROM programs to $2000 steps; the RAM program on type 1 and the ROM
// program on type 10 keep their position.
INSTANTIATE_TEST_SUITE_P(
    Rules, PlaceProgramTest,
    testing::Values(
        PlaceCase{"RomToNextBank", 1, kRom, kCart8K, 0x2000, 0x2345, 0x4000, kRom, 0x2000},
        PlaceCase{"RomAtBankStart", 1, kRom, kCart16K, 0x4000, 0x8000, 0x8000, kRom, 0x4000},
        PlaceCase{"UltimaxRomUpperHalfNextBank", 1, kRom, kCartUltimax, 0x2000, 0x2345, 0x6000, kRom, 0x2000},
        PlaceCase{"UltimaxRomUpperHalf", 1, kRom, kCartUltimax, 0x2000, 0x1000, 0x2000, kRom, 0x2000},
        PlaceCase{"UltimaxRomAtUpperHalf", 1, kRom, kCartUltimax, 0x2000, 0x6000, 0x6000, kRom, 0x2000},
        PlaceCase{"Ultimax4KExpanded", 1, kRom, kCartUltimax, 0x1000, 0x8000, 0xA000, kRom, 0x2000},
        PlaceCase{"UltimaxXromAtBankStart", 2, kXrom, kCartUltimax, 0x800, 0x4000, 0x4000, kXrom, 0x2000},
        PlaceCase{"UltimaxXromToNextBank", 2, kXrom, kCartUltimax, 0x2000, 0x4001, 0x8000, kXrom, 0x2000},
        PlaceCase{"Ultimax16KIsARom", 1, kRom, kCartUltimax, 0x4000, 0x2000, 0x4000, kRom, 0x4000},
        PlaceCase{"XromUpperHalf", 1, kXrom, kCart8K, 0x2000, 0x1000, 0x2000, kXrom, 0x2000},
        PlaceCase{"XromAtUpperHalf", 1, kXrom, kCart8K, 0x2000, 0x2000, 0x2000, kXrom, 0x2000},
        PlaceCase{"XromPastUpperHalf", 1, kXrom, kCart8K, 0x2000, 0x2001, 0x6000, kXrom, 0x2000},
        PlaceCase{"Xrom16KBecomesRom", 1, kXrom, kCart16K, 0x4000, 0x1000, 0x4000, kRom, 0x4000},
        PlaceCase{"RamNotAligned", 1, kRam, kCartOff, 0x2000, 0x2345, 0x2345, kRam, 0x2000},
        PlaceCase{"MagicDeskRom", 8, kRom, kCart8K, 0x2000, 0x2100, 0x4000, kRom, 0x2000},
        PlaceCase{"MagicDeskRomAligned", 8, kRom, kCart8K, 0x2000, 0x6000, 0x6000, kRom, 0x2000},
        PlaceCase{"MagicDeskXromNotAligned", 8, kXrom, kCart8K, 0x2000, 0x2100, 0x2100, kXrom, 0x2000},
        PlaceCase{"MegaBitNotAligned", 10, kRom, kCart8K, 0x2000, 0x2100, 0x2100, kRom, 0x2000}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq
