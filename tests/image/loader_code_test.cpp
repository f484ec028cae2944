// Choosing the loader and file-browser code, completing the geometry from
// the loader's header and property block, and the EasyFlash vectors.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/verbosity.h"
#include "image/assets/embedded.h"
#include "image/image_fixture.h"
#include "image/loader_code.h"

namespace zq {
namespace {

using zqtest::C128Block;
using zqtest::FakeLoader;
using zqtest::FakeLoaderRom;
using zqtest::PropBlock;
using zqtest::TestBuild;

// Tests how a build obtains its loader and browser code and what it learns from them. TestBuild
// runs in a fresh temporary directory, so the embedded code is used unless a test first writes
// ZQ1-loader.bin or ZQ1-FB.prg there. Loading the loader fills the LoaderCode and also completes
// the cartridge geometry, which for the C128 types comes from a property block inside the loader
// ROM. The tables cover good geometry, refused blocks and the program chosen per type. Verbosity
// is shared state, so tests that raise it set it back to 0.
struct GeometryCase {
  const char* name;
  int32_t cartType;
  int revision;
  uint32_t system;        // the record's system when completed
  int headerSystem;       // the header form of the type's loaders: 64, 128 (function ROM) or 16 (264)
  bool propertyBlock;     // the geometry comes from the loader's property block
  // In the property-block rows bankSizeL is the window less the hole: MegaBit has $FF00 - $8000 -
  // $100 = $7E00. FRom264 doesn't follow this rule, as its usable size is $7800 in a window of
  // $8000.
  uint16_t bankSizeP, bankSizeL, bankLB, bankUB, gapLB, gapUB, gapSize;
  // Nonzero just for types 10 and 11, where it equals the cartridge type. It doesn't depend on a
  // hole being present: revision 1 of type 10 has no hole and still expects 10.
  uint32_t gapMode;
};

class LoaderGeometryTest : public testing::TestWithParam<GeometryCase> {};

TEST_P(LoaderGeometryTest, FromTheLoader) {
  const GeometryCase& c = GetParam();
  TestBuild build(c.cartType, static_cast<int32_t>(c.system));
  build.Settings().revision = c.revision;
  // For types outside the C128 group this is an empty block with cartType 0, which makes
  // FakeLoader write a zero property pointer.
  const PropBlock block = C128Block(c.cartType, c.revision);
  ASSERT_EQ(build.Loader(FakeLoader(c.headerSystem, 0x900, block)), 0);
  const CartProp& p = build.Geometry();
  EXPECT_EQ(p.system, c.system);
  EXPECT_EQ(p.bankSizeP, c.bankSizeP);
  EXPECT_EQ(p.bankSizeL, c.bankSizeL);
  EXPECT_EQ(p.bankLB, c.bankLB);
  EXPECT_EQ(p.bankUB, c.bankUB);
  EXPECT_EQ(p.gap0_LB, c.gapLB);
  EXPECT_EQ(p.gap0_UB, c.gapUB);
  EXPECT_EQ(p.gap0_size, c.gapSize);
  EXPECT_EQ(p.gapMode, c.gapMode);
  // The loader ROM goes into the image without its load address.
  const FPropNode& loader = *build.Code().loaderNode;
  EXPECT_EQ(loader.effectiveSize, 0x900u);
  EXPECT_EQ(std::vector<uint8_t>(loader.content, loader.content + 0x900), FakeLoaderRom(c.headerSystem, 0x900, block));
  if (c.propertyBlock) {
    // The header holds addresses, the geometry holds ROM offsets: the end pointer $8900 less the
    // load address $8000 gives $900, and the block lies at $8E8. codeSize counts the PRG form, so
    // it is two bytes more than the ROM.
    EXPECT_EQ(p.offsMagic, 0x900);
    EXPECT_EQ(p.cartProp, 0x900 - 24);
    EXPECT_EQ(p.codeSize, 0x902u);
    EXPECT_EQ(p.codeStart, 0x8000);
  } else {
    EXPECT_EQ(p.cartProp, 0);  // the header is not read
    EXPECT_EQ(p.codeSize, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, LoaderGeometryTest,
    testing::Values(
        GeometryCase{"Zq1", 1, 0, 64, 64, false, 0x4000, 0x4000, 0x8000, 0xC000, 0, 0, 0, 0},
        GeometryCase{"Hucky", 7, 0, 64, 64, false, 0x2000, 0x2000, 0x8000, 0xA000, 0, 0, 0, 0},
        GeometryCase{"EasyFlash", 9, 0, 64, 64, false, 0x4000, 0x4000, 0x8000, 0xC000, 0, 0, 0, 0},
        // $8000 + $8000 in 16 bits: the window is still $8000 wide.
        GeometryCase{"FRom264", 12, 0, 16, 16, false, 0x8000, 0x7800, 0x8000, 0x0000, 0, 0, 0, 0},
        GeometryCase{"MagicDesk264", 38, 0, 16, 16, false, 0x4000, 0x4000, 0x8000, 0xC000, 0, 0, 0, 0},
        GeometryCase{"MegaBit", 10, 0, 128, 128, true, 0x8000, 0x7E00, 0x8000, 0xFF00, 0xD700, 0xD800, 0x100, 10},
        GeometryCase{"MegaBitRevision1", 10, 1, 128, 128, true, 0x8000, 0x7F00, 0x8000, 0xFF00, 0, 0, 0, 10},
        GeometryCase{"FRom128", 11, 0, 128, 128, true, 0x8000, 0x7F00, 0x8000, 0xFF00, 0, 0, 0, 11},
        GeometryCase{"Zq2C128", 22, 0, 128, 128, true, 0x4000, 0x4000, 0x8000, 0xC000, 0, 0, 0, 0},
        GeometryCase{"MagicDesk128", 28, 0, 128, 128, true, 0x4000, 0x4000, 0x8000, 0xC000, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

TEST(LoaderCode, GeometryTraceLines) {
  // A MegaBit-128 loader of $900 ROM bytes, its block 24 bytes before the end.
  const std::string pointers =
      "cprop->codeSize    =  902\n"
      "cprop->codeStart   = 8000\n"
      "cprop->cartProp    =  8E8\n"
      "cprop->offsMagic   =  900\n";
  const std::string geometry =
      "cprop->bankSizeP   = 8000\n"
      "cprop->bankSizeL   = 7E00\n"
      "cprop->bankLB      = 8000\n"
      "cprop->bankUB      = FF00\n"
      "cprop->gap0_LB     = D700\n"
      "cprop->gap0_UB     = D800\n"
      "cprop->gap0_size   =  100\n";
  // Level 3 prints nothing here, level 4 adds the geometry and level 5 puts the header pointers in
  // front of it.
  for (int verbosity : {3, 4, 5}) {
    TestBuild build(kCartMegaBit128, 128);
    ASSERT_EQ(build.Loader(zqtest::FakeLoaderFor(kCartMegaBit128, 0x900)), 0);
    SetVerbosity(verbosity);
    // Loader() has already completed this geometry once at verbosity 0. Calling CartPropFromLoader
    // again on the same cartridge isolates its trace, and also requires that a second pass gives
    // the same values.
    zqtest::Captured c = zqtest::CaptureOutput([&] { return CartPropFromLoader(build.Cart(), *build.Code().loaderNode); });
    SetVerbosity(0);
    EXPECT_EQ(c.rc, 0);
    EXPECT_EQ(c.out, verbosity == 5 ? pointers + geometry : verbosity == 4 ? geometry : "") << verbosity;
    EXPECT_EQ(c.err, "");
  }
}

TEST(LoaderCode, LoaderFileIsReadFromItsFirstByte) {
  // A loader file is the ROM without load address: its header and property
  // block are found from the file's start.
  TestBuild build(kCartZq2_128, 128);
  std::vector<uint8_t> rom = FakeLoaderRom(128, 0x700, C128Block(kCartZq2_128));
  // TestBuild has already changed into its temporary directory, so the build finds this file by
  // its bare name. The build must therefore be constructed before the file is written.
  zqtest::WriteFile(build.Dir().File("ZQ1-loader.bin"), rom);
  SetVerbosity(3);
  testing::internal::CaptureStdout();
  // The embedded loader is passed empty, so the content and geometry checked below can only come
  // from the file.
  int rc = build.Loader({});
  std::string out = testing::internal::GetCapturedStdout();
  // Reset before the ASSERT, which would leave the test on failure and carry verbosity 3 into
  // later tests.
  SetVerbosity(0);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(out, "read startcode okay: ZQ1-loader.bin\n");
  const FPropNode& loader = *build.Code().loaderNode;
  EXPECT_EQ(std::vector<uint8_t>(loader.content, loader.content + loader.effectiveSize), rom);
  // The end pointer is $8700, so the offset is $700, the full file length. No two bytes are taken
  // off for a load address.
  EXPECT_EQ(build.Geometry().offsMagic, 0x700);
  EXPECT_EQ(build.Geometry().bankSizeL, 0x4000);
  EXPECT_FALSE(build.Code().ultimaxVectors.set);
}

struct RefusalCase {
  const char* name;
  int32_t cartType;
  std::vector<uint8_t> loader;
  std::string message;
};

class LoaderRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(LoaderRefusalTest, EndsTheBuild) {
  const RefusalCase& c = GetParam();
  TestBuild build(c.cartType, 128);
  testing::internal::CaptureStderr();
  EXPECT_EQ(build.Loader(c.loader), kResultFatal);
  // The whole of stderr is compared, so a refusal must print exactly one message and nothing after
  // it.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
}

std::vector<uint8_t> PointerPastEnd() {
  // The block itself is valid for this type, so the moved pointer is the sole reason for the
  // refusal.
  std::vector<uint8_t> prg = FakeLoader(128, 0x400, C128Block(kCartMegaBit128));
  // Index 2 skips the load address and 23 is the header's property pointer, low byte first. The
  // 12-byte block would run from offset $3FA to $406 in a ROM of $400 bytes.
  prg[2 + 23] = 0xFA;  // cartProp pointer $83FA: the block would end past the ROM
  prg[2 + 24] = 0x83;
  return prg;
}

// Used when no block can be located at all: a zero pointer, no header, or a block that runs past
// the ROM.
const std::string kNoProps = "** error: no cart properties in c128 HEX file.\n";
// Used when the block is found and its type matches, but its sizes or bounds contradict the
// cartridge or each other.
const std::string kInvalid = "** error: invalid cart properties in c128 HEX file.\n";

// Each block breaks one rule. The type message prints the wanted type, then the one found: 22/2.
// OtherBankSize has a window that fits its own $2000 bank, but the cartridge has $4000.
// WindowBeyondBank spans $8000 to $D000, $5000 bytes in a $4000 bank. EmptyWindow has equal
// bounds. The last two put the hole above the window end $FF00, and its end below its start.
INSTANTIATE_TEST_SUITE_P(
    Loaders, LoaderRefusalTest,
    testing::Values(
        RefusalCase{"NoPropertyPointer", kCartZq2_128, FakeLoader(128, 0x400), kNoProps},
        RefusalCase{"NoHeader", kCartFRom128, zqtest::Prg(0x8000, zqtest::Filled(0x400, 0xEA)), kNoProps},
        RefusalCase{"BlockPastTheEnd", kCartMegaBit128, PointerPastEnd(), kNoProps},
        RefusalCase{"OtherCartType", kCartZq2_128, FakeLoader(128, 0x400, {2, 0x4000, 0x8000, 0xC000, 0, 0}),
                    "** error: incorrect cart type in HEX file. 22/2\n"},
        RefusalCase{"OtherBankSize", kCartZq2_128, FakeLoader(128, 0x400, {22, 0x2000, 0x8000, 0xA000, 0, 0}),
                    kInvalid},
        RefusalCase{"WindowBeyondBank", kCartMagicDesk128,
                    FakeLoader(128, 0x400, {28, 0x4000, 0x8000, 0xD000, 0, 0}), kInvalid},
        RefusalCase{"EmptyWindow", kCartFRom128, FakeLoader(128, 0x400, {11, 0x8000, 0x8000, 0x8000, 0, 0}),
                    kInvalid},
        RefusalCase{"HoleOutsideWindow", kCartMegaBit128,
                    FakeLoader(128, 0x400, {10, 0x8000, 0x8000, 0xFF00, 0xFF80, 0xFFC0}), kInvalid},
        RefusalCase{"HoleUpsideDown", kCartMegaBit128,
                    FakeLoader(128, 0x400, {10, 0x8000, 0x8000, 0xFF00, 0xD800, 0xD700}), kInvalid}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(LoaderCode, EasyFlashVectorsComeFromTheEmbeddedLoader) {
  TestBuild build(kCartEasyFlash);
  std::vector<uint8_t> prg = FakeLoader(64, 0x750);
  ASSERT_EQ(build.Loader(prg), 0);
  const UltimaxVectors& v = build.Code().ultimaxVectors;
  ASSERT_TRUE(v.set);
  // The offset counts in the PRG form, load address included: $752 - 10 = $748. Six bytes are
  // taken from there and the last four of the loader are left out. The fake ROM counts upwards, so
  // a copy shifted by one byte would fail the comparison.
  EXPECT_EQ(v.offset, prg.size() - 10);
  EXPECT_EQ(std::vector<uint8_t>(v.bytes.begin(), v.bytes.end()),
            std::vector<uint8_t>(prg.end() - 10, prg.end() - 4));
}

// The same ROM is offered both as a file and as the embedded loader. The embedded one alone would
// set the vectors, as the test above shows, so the clear flag proves that the file wins.
TEST(LoaderCode, EasyFlashLoaderFileHasNoVectors) {
  TestBuild build(kCartEasyFlash);
  zqtest::WriteFile(build.Dir().File("ZQ1-loader.bin"), FakeLoaderRom(64, 0x750));
  ASSERT_EQ(build.Loader(FakeLoader(64, 0x750)), 0);
  EXPECT_FALSE(build.Code().ultimaxVectors.set);
}

// The embedded programs chosen for each type.
struct ChoiceCase {
  int32_t cartType;
  int revision;
  EmbeddedProgram loader;
  EmbeddedProgram browser;
  uint16_t browserLoadAddr;
  int32_t browserLoadMode;
  // The second browser, in cartridge form at $8000. Without a value, browserNode2 must be the same
  // node as browserNode.
  std::optional<EmbeddedProgram> variant;
};

// The PRG form of `program`, whole and without its load address.
std::vector<uint8_t> Prg(EmbeddedProgram program) {
  const Bytes code = EmbeddedCode(program);
  // Copies the load address too, so callers compare this with fileData and skip two bytes to
  // compare it with content.
  return std::vector<uint8_t>(code.begin(), code.end());
}
std::vector<uint8_t> Content(const FPropNode& node) {
  return std::vector<uint8_t>(node.content, node.content + node.effectiveSize);
}

TEST(LoaderCode, EmbeddedProgramsByType) {
  using EP = EmbeddedProgram;
  for (const ChoiceCase& c : {
           ChoiceCase{1, 0, EP::kLoaderZq1, EP::kBrowserC64Large, 0x0801, kLoadC64Ram, EP::kBrowserCartA},
           ChoiceCase{2, 0, EP::kLoaderZq2, EP::kBrowserC64Large, 0x0801, kLoadC64Ram, EP::kBrowserCartB},
           ChoiceCase{3, 0, EP::kLoaderZq2, EP::kBrowserC64Large, 0x0801, kLoadC64Ram, EP::kBrowserCartB},
           ChoiceCase{6, 0, EP::kLoaderZq1, EP::kBrowserCartA, 0x8000, kLoadZqRam, std::nullopt},
           ChoiceCase{7, 0, EP::kLoaderHucky64, EP::kBrowserC64, 0x0801, kLoadC64Ram, std::nullopt},
           ChoiceCase{8, 0, EP::kLoaderMagicDesk, EP::kBrowserC64, 0x0801, kLoadC64Ram, std::nullopt},
           ChoiceCase{9, 0, EP::kLoaderEasyFlash, EP::kBrowserC64, 0x0801, kLoadC64Ram, std::nullopt},
           ChoiceCase{10, 0, EP::kLoaderMegaBit128, EP::kBrowserC128, 0x1C01, kLoadC64Ram, std::nullopt},
           ChoiceCase{10, 1, EP::kLoaderMegaBit128R1, EP::kBrowserC128, 0x1C01, kLoadC64Ram, std::nullopt},
           ChoiceCase{11, 0, EP::kLoaderFRom128, EP::kBrowserC128, 0x1C01, kLoadC64Ram, std::nullopt},
           ChoiceCase{12, 0, EP::kLoaderFRom264, EP::kBrowser264, 0x1001, kLoadC64Ram, std::nullopt},
           ChoiceCase{22, 0, EP::kLoaderZq2_128, EP::kBrowserC128, 0x1C01, kLoadC64Ram, std::nullopt},
           ChoiceCase{28, 0, EP::kLoaderMagicDesk128, EP::kBrowserC128, 0x1C01, kLoadC64Ram, std::nullopt},
           ChoiceCase{38, 0, EP::kLoaderMagicDesk264, EP::kBrowser264, 0x1001, kLoadC64Ram, std::nullopt},
           // A code without a row takes the ZQ-1 loader and the cartridge-form browser.
           ChoiceCase{4, 0, EP::kLoaderZq1, EP::kBrowserCartA, 0x8000, kLoadZqRam, std::nullopt},
       }) {
    SCOPED_TRACE(c.cartType);
    // The system stays at its default of 64 even for the C128 and 264 rows, so the expected
    // programs must follow from the cartridge type and revision, not from systemType.
    TestBuild build(c.cartType);
    build.Settings().revision = c.revision;
    ASSERT_EQ(ReadLoaderCode(build.Settings(), build.Cart(), build.Code()), 0);
    ASSERT_EQ(ReadFbCode(build.Settings(), build.Row(), build.Code()), 0);
    const LoaderCode& code = build.Code();
    const std::vector<uint8_t> loader = Prg(c.loader);
    EXPECT_EQ(code.loaderNode->fileData, loader);
    // fileData keeps the complete PRG, while content starts after the two address bytes. Only
    // content goes into the image.
    EXPECT_EQ(Content(*code.loaderNode), std::vector<uint8_t>(loader.begin() + 2, loader.end()));
    const FPropNode& fb = *code.browserNode;
    const std::vector<uint8_t> browser = Prg(c.browser);
    EXPECT_EQ(fb.fileData, browser);
    EXPECT_EQ(Content(fb), std::vector<uint8_t>(browser.begin() + 2, browser.end()));
    EXPECT_EQ(fb.loadAddr, c.browserLoadAddr);
    EXPECT_EQ(fb.loadMode, c.browserLoadMode);
    EXPECT_EQ(fb.startMode, c.browserLoadMode == kLoadZqRam ? kStartReset : kStartRun);
    // The cartridge form: 8K mode with the cartridge's RAM read ($60); a
    // browser in C64 RAM: the cartridge off ($C0); flag1 clear in both.
    EXPECT_EQ(fb.config & 0xFF, c.browserLoadMode == kLoadZqRam ? 0x60u : 0xC0u);
    EXPECT_EQ(fb.flag1, 0);
    if (c.variant) {
      const FPropNode& variant = *code.browserNode2;
      // Checked with ASSERT because the checks below would otherwise examine the main browser
      // again under the variant's name.
      ASSERT_NE(&variant, &fb);
      const std::vector<uint8_t> bytes = Prg(*c.variant);
      EXPECT_EQ(variant.fileData, bytes);
      EXPECT_EQ(Content(variant), std::vector<uint8_t>(bytes.begin() + 2, bytes.end()));
      EXPECT_EQ(variant.loadAddr, 0x8000);
      EXPECT_EQ(variant.loadMode, kLoadZqRam);
      EXPECT_EQ(variant.startMode, kStartReset);
      EXPECT_EQ(variant.config & 0xFF, 0x60u);
    } else {
      EXPECT_EQ(code.browserNode2, code.browserNode);
    }
  }
}

TEST(LoaderCode, BrowserFileIsTakenWhole) {
  TestBuild build(kCartZq1);
  std::vector<uint8_t> file = zqtest::Prg(0x0801, zqtest::Filled(300, 0x60));
  zqtest::WriteFile(build.Dir().File("ZQ1-FB.prg"), file);
  // Both embedded programs are supplied, so the checks below also show that the file replaces the
  // main browser and the variant alike.
  ASSERT_EQ(build.Browser(FakeLoader(64, 0x100), FakeLoader(64, 0x80)), 0);
  const FPropNode& fb = *build.Code().browserNode;
  // Unlike an embedded browser, whose content skips the load address, a browser file keeps those
  // two bytes in its content.
  EXPECT_EQ(std::vector<uint8_t>(fb.content, fb.content + fb.effectiveSize), file);
  EXPECT_EQ(fb.loadAddr, 0x0801);
  EXPECT_EQ(fb.flag1, 0);
  // The user's browser serves the "FB1" selection as well.
  EXPECT_EQ(build.Code().browserNode2, build.Code().browserNode);
}

}  // namespace
}  // namespace zq
