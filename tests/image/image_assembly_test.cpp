// Image assembly: the image-size line and the limits of the front area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/image_assembly.h"
#include "image/image_fixture.h"

namespace zq {
namespace {

using zqtest::TestBuild;

// Checks how the builder reports image sizes and when it refuses a front area. The first test runs
// a table through CartTypeRules and ImageSizeLine. The second builds one image per row with
// TestBuild and compares the error text, the return code and whether the image file exists. In the
// size line, a capacity the image exceeds prints as -----, while an exact fit prints $0, as $20000
// bytes do against 128K.
TEST(ImageSize, Lines) {
  struct Case {
    int32_t cartType;
    uint32_t size, set;
    std::string line;
  };
  for (const Case& c : {
           Case{2, 0x5000, 0, "Image size:         $5000    (free: 512K:$7B000  256K:$3B000  128K:$1B000)\n"},
           Case{3, 0x5000, 0, "Image size:         $5000    (free: 512K:$7B000  256K:$3B000  128K:$1B000)\n"},
           Case{1, 0x25000, 0, "Image size:         $25000    (free:128K:-----  64K:-----)\n"},
           Case{1, 0x1000, 64 * 1024, "Image size:         $1000    (free:64K:$F000)\n"},
           Case{1, 0x20000, 0, "Image size:         $20000    (free:128K:$0  64K:-----)\n"},
           Case{2, 0x1000, 4096, "Image size:         $1000    (free: 4096K:$3FF000)\n"},
           Case{7, 0x6000, 0, "Image size:         $6000    (free: 64K:$A000  32K:$2000  16K:-----)\n"},
           Case{8, 0x1000, 0, "Image size:         $1000    (free: 1024K:$FF000  512K:$7F000  128K:$1F000)\n"},
           Case{9, 0x4000, 0x20000, "Image size:         $4000    (free: 1024K:$FC000)\n"},
           Case{10, 0x1234, 0, "Image size:         $1234 \n"},
           Case{22, 0x1234, 0x20000, "Image size:         $1234 \n"},
       }) {
    EXPECT_EQ(ImageSizeLine(CartTypeRules(c.cartType), c.size, c.set), c.line);
  }
}

// The front area (loader, menu block, file browser) is refused where it
// would not fit in front of the programs.
TEST(PlaceImage, FrontAreaLimits) {
  struct Case {
    const char* name;
    int32_t cartType;
    int32_t system;
    size_t loaderRom;
    bool embeddedVectors;
    std::string message;  // empty: the build succeeds
  };
  // 300 text lines of 100 characters: 8 pages, 8 * 68 + 300 * 122 = $9118 bytes of menu block.
  const int textLines = 300;
  // No browser is set, so the front area is loader plus menu block: $6EE7 + $9118 = $FFFF just
  // fits, and one byte more gives $10000. The $3FFA limit is $4000 less the six vector bytes;
  // $5700 is the distance from the window start $8000 to the hole at $D700.
  for (const Case& c : {
           Case{"ZQ1Fits", kCartZq1, 64, 0x6EE7, false, ""},
           Case{"Past64K", kCartZq2, 64, 0x6EE8, false,
                "** error: loader, menu and file browser are too big: $10000 bytes, max: $FFFF\n"},
           Case{"EasyFlashVectors", kCartEasyFlash, 64, 0x100, true,
                "** error: loader, menu and file browser are too big: $9218 bytes, max: $3FFA\n"},
           Case{"EasyFlashLoaderFile", kCartEasyFlash, 64, 0x100, false,
                "** error: loader, menu and file browser are too big: $9218 bytes, max: $4000\n"},
           Case{"MegaBitHole", kCartMegaBit128, 128, 0x100, false,
                "** error: loader, menu and file browser are too big: $9218 bytes, max: $5700\n"},
       }) {
    SCOPED_TRACE(c.name);
    TestBuild build(c.cartType, c.system);
    ASSERT_EQ(build.Loader(zqtest::FakeLoaderFor(c.cartType, c.loaderRom)), 0);
    // Loader() fills the vectors from the embedded EasyFlash loader. Clearing the flag gives the
    // state a loader file leaves behind, so the limit becomes the full $4000.
    if (!c.embeddedVectors) build.Code().ultimaxVectors.set = false;
    for (int i = 0; i < textLines; ++i) build.Text(std::string(100, 't'));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int rc = build.PlaceAndWrite();
    (void)testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, c.message);
    EXPECT_EQ(rc, c.message.empty() ? 0 : -2);
    // PlaceAndWrite returns before WriteImage when PlaceImage fails, so a refused build must leave
    // no image. The row's own temporary directory keeps files of earlier rows out of this check.
    EXPECT_EQ(zqtest::FileExists(build.Settings().imageFileName), c.message.empty());
  }
}

}  // namespace
}  // namespace zq
