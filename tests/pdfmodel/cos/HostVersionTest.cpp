/*
 * Checks the code that adapts to the version the host reports: the version flags, the clamping of
 * device coordinates to 16 bits, and the page view wrappers that use it on older hosts. The tests
 * that need a host create it with a chosen version, load the test plugin and then call
 * StartCosUtilities, after which the flags and wrappers are used until StopCosUtilities.
 */
#include "pdfmodel/cos/HostVersion.h"

#include "binding/PDModelCalls.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/support/EncodingEnvironment.h"

namespace {

// A reported version and the flags expected for it. The flags are cumulative, and the minor number
// counts in hundredths: major 4 with minor 5 satisfies the 405 check, while 4 with 0 satisfies
// none.
struct VersionCase {
  ASInt16 major, minor;
  bool at405, at5, at6, at7;
};

class HostVersionTest : public ::testing::TestWithParam<VersionCase> {};

HostSettings Version(ASInt16 major, ASInt16 minor) {
  HostSettings s;
  s.appMajor = major;
  s.appMinor = minor;
  return s;
}

TEST_P(HostVersionTest, FlagsFollowTheReportedVersion) {
  const VersionCase c = GetParam();
  CosTestRoot root;
  Host host(Version(c.major, c.minor));
  ASSERT_TRUE(LoadTestPlugin(host).loaded);
  StartCosUtilities();
  EXPECT_EQ(HostIsAtLeast405(), c.at405);
  EXPECT_EQ(HostIsAtLeast5(), c.at5);
  EXPECT_EQ(HostIsAtLeast6(), c.at6);
  EXPECT_EQ(HostIsAtLeast7(), c.at7);
  StopCosUtilities();
  // Stopping resets the flag, even after a version that had set it.
  EXPECT_FALSE(HostIsAtLeast405());
}

INSTANTIATE_TEST_SUITE_P(Versions, HostVersionTest,
                         ::testing::Values(VersionCase{4, 0, false, false, false, false},
                                           VersionCase{4, 5, true, false, false, false},
                                           VersionCase{5, 1, true, true, false, false},
                                           VersionCase{6, 0, true, true, true, false},
                                           VersionCase{7, 0, true, true, true, true}));

// A plain cast to 16 bits would turn 40000 into -25536, moving a point to the opposite side;
// clamping keeps it at the nearer limit, 32767.
TEST(DeviceCoordinates, ClampInsteadOfWrapping) {
  const struct {
    int32_t in;
    ASInt16 out;
  } cases[] = {{40000, 32767}, {-40000, -32768}, {32767, 32767}, {-32768, -32768}, {12, 12}};
  for (const auto& c : cases) {
    ASInt16 s = 0;
    IntToShortSaturated(c.in, s);
    EXPECT_EQ(s, c.out) << c.in;
  }
  AVDevRect big{-70000, 70000, 5, -5};
  AVRect16 small;
  IntRectToShortRect(big, small);
  AVDevRect back;
  ShortRectToIntRect(small, back);
  EXPECT_EQ(back.left, -32768);
  EXPECT_EQ(back.top, 32767);
  EXPECT_EQ(back.right, 5);
}

class PageViewTest : public ::testing::TestWithParam<ASInt16> {};

TEST_P(PageViewTest, WrappersAgreeAcrossHostGenerations) {
  CosTestRoot root;
  Host host(Version(GetParam(), 0));
  ASSERT_TRUE(LoadTestPlugin(host).loaded);
  StartCosUtilities();
  PDDoc doc = PDDocCreate();
  ASFixedRect media;
  media.right = 612 << 16, media.top = 792 << 16;
  // The document keeps the page, so the reference returned by the creation is released at once.
  PDPageRelease(PDDocCreatePage(doc, -1, media));
  AVDoc av = AVDocOpenFromPDDoc(doc, "test");
  ASSERT_NE(av, nullptr);
  AVPageView view = AVDocGetPageView(av);
  ASFixedRect page;
  page.left = 0, page.bottom = 0, page.right = 100 << 16, page.top = 100 << 16;
  AVDevRect device;
  PageViewRectToDevice(view, &page, &device);
  EXPECT_NE(device.right, device.left);
  ASFixedRect back;
  PageViewDeviceRectToPage(view, &device, &back);
  // Device coordinates are whole pixels, so the round trip loses fractions and is compared with a
  // tolerance of 1.5 units.
  EXPECT_NEAR(back.right / 65536.0, 100, 1.5);
  // Far outside the 16-bit range: clamped on older hosts, kept on newer ones.
  ASFixedPoint far, edge;
  PageViewDevicePointToPage(view, 40000, 0, &far);
  PageViewDevicePointToPage(view, 32767, 0, &edge);
  // Once clamped, 40000 becomes 32767 and both calls give the same horizontal page position.
  if (GetParam() < 6) EXPECT_EQ(far.h, edge.h);
  else EXPECT_NE(far.h, edge.h);
  PageViewInvalidateRect(view, nullptr);  // the whole view, both generations
  AVDevRect aperture;
  PageViewGetAperture(view, &aperture);
  EXPECT_GT(aperture.right, aperture.left);
  StopCosUtilities();
}

// One version on each side of the switch at 6.
INSTANTIATE_TEST_SUITE_P(Generations, PageViewTest, ::testing::Values(ASInt16{5}, ASInt16{7}));

}  // namespace
