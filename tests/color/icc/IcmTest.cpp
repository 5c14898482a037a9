// The binding of the system colour management by name, its stand-ins, the
// counted starts, and profiles and transforms over the bound table, with the
// transform's numbers checked against Little CMS over the same profiles.
#include <cstdlib>

#include "binding/HostFrame.h"
#include "color/XAColorSystem.h"
#include "platform/hostapi/HostError.h"
#include "platform/win/WinSystem.h"
#include "tests/color/icc/IccTestSupport.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/TestPlugin.h"

#include "tests/support/LittleCms.h"

namespace {

using namespace icctest;

int32_t EntryIndex(const char* name) {
  // The names expand from the same DV_ICM_ENTRIES list that names the entries, so a new entry
  // shows up here by itself. The tests need the list's order to be the table's order, since they
  // hand these positions to IcmEntryIsUnbound.
  static const char* const kNames[] = {
#define DV_ICM_TEST_NAME(entry, module) #entry,
      DV_ICM_ENTRIES(DV_ICM_TEST_NAME)
#undef DV_ICM_TEST_NAME
  };
  for (int32_t i = 0; i < kIcmEntryCount; ++i)
    if (std::strcmp(kNames[i], name) == 0) return i;
  return -1;
}

// IcmEntryIsUnbound counts as 1 or 0 in the sum, so the result runs from 0, fully bound, to
// kIcmEntryCount.
int32_t UnboundCount() {
  int32_t n = 0;
  for (int32_t i = 0; i < kIcmEntryCount; ++i) n += IcmEntryIsUnbound(i);
  return n;
}

class IcmTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    ASSERT_TRUE(LoadTestPlugin(host).loaded);
  }
  // A test that stops at a failed ASSERT may leave starts open, so they are stopped here until the
  // count is 0. The variable goes too, or the next test's binding would still miss modules. Both
  // happen before the foundation itself is taken down.
  void TearDown() override {
    while (GetColorSystemUseCount() > 0) XAColorSystemStop();
    unsetenv("DV_ICM_ABSENT");
    StartedFoundation::TearDown();
  }
  static std::string Path(const char* generic) { return GenericProfile(generic).string(); }

  Host host;
};

TEST_F(IcmTest, UnboundEntriesFailAsMissingFunctions) {
  ASSERT_FALSE(IcmAvailable);
  EXPECT_EQ(UnboundCount(), kIcmEntryCount);
  // Clearing the last error first makes sure that the code read below was set by this call.
  SetLastError(0);
  PROFILE profile{PROFILE_FILENAME, nullptr, 0};
  EXPECT_EQ(IcmApi.OpenColorProfileA(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CALL_NOT_IMPLEMENTED);
  SetLastError(0);
  EXPECT_EQ(IcmApi.TranslateColors(nullptr, nullptr, 0, COLOR_RGB, nullptr, COLOR_CMYK), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_CALL_NOT_IMPLEMENTED);
  // The palette entry fails without a last-error value.
  SetLastError(5);
  EXPECT_EQ(IcmApi.ColorCorrectPalette(nullptr, nullptr, 0, 0), FALSE);
  EXPECT_EQ(GetLastError(), 5u);
  // Without the binding nothing is made.
  EXPECT_EQ(IcmCreateTransform(Path("Generic Tarlemo RGB.icm").c_str(), Path("Generic Tarlemo CMYK.icm").c_str()),
            nullptr);
}

TEST_F(IcmTest, BindingNeedsEveryModuleAndEntry) {
  // When entry number i is the first one missing, the i entries before it stay bound and the rest
  // do not, so the unbound count is the total less i. With 10 entries and the missing one at
  // position 3, that would be 7. A missing module leaves the whole table unbound instead.
  const struct {
    const char* absent;
    bool available;
    const char* firstUnbound;  // null: every entry bound
    int32_t unbound;
  } cases[] = {
      {"", true, nullptr, 0},
      {"1", false, "OpenColorProfileA", kIcmEntryCount},
      // The first library present is not enough: nothing is looked up.
      {"ICMUI.DLL", false, "OpenColorProfileA", kIcmEntryCount},
      // Entries before the missing one stay bound.
      {"MSCMS.DLL:SetStandardColorSpaceProfileW", false, "SetStandardColorSpaceProfileW",
       kIcmEntryCount - EntryIndex("SetStandardColorSpaceProfileW")},
      {"GDI32", false, "OpenColorProfileA", kIcmEntryCount},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.absent);
    setenv("DV_ICM_ABSENT", c.absent, 1);
    // The start reports success even when the binding is incomplete; IcmAvailable alone tells
    // whether the functions can be used.
    ASSERT_TRUE(IcmStart());
    EXPECT_EQ(IcmAvailable, c.available);
    EXPECT_EQ(UnboundCount(), c.unbound);
    if (c.firstUnbound) {
      const int32_t first = EntryIndex(c.firstUnbound);
      EXPECT_TRUE(IcmEntryIsUnbound(first));
      // When the very first entry is unbound there is no entry before it to look at, and the index
      // would be -1.
      if (first > 0) {
        EXPECT_FALSE(IcmEntryIsUnbound(first - 1));
      }
    }
    // A single byte is no profile, so the answer is null with the full binding as well as without
    // it.
    EXPECT_EQ(IcmOpenProfileMemory("x", 1), nullptr);
    const HTRANSFORM transform =
        IcmCreateTransform(Path("Generic Tarlemo RGB.icm").c_str(), Path("Generic Tarlemo CMYK.icm").c_str());
    // A partial binding must not be used, even though some of its entries are real functions:
    // transforms are made when the table is complete or not at all.
    EXPECT_EQ(transform != nullptr, c.available);
    if (transform) IcmApi.DeleteColorTransform(transform);
    IcmStop();
    EXPECT_FALSE(IcmAvailable);
    EXPECT_EQ(UnboundCount(), kIcmEntryCount);
  }
}

TEST_F(IcmTest, StartsAndStopsCount) {
  // A stop without a start must leave the count at 0. If it went to -1, the two starts below would
  // bring it to 1 and the first stop would already unbind the table.
  XAColorSystemStop();
  EXPECT_EQ(GetColorSystemUseCount(), 0);
  EXPECT_TRUE(XAColorSystemStart());
  EXPECT_TRUE(XAColorSystemStart());
  EXPECT_TRUE(IcmAvailable);
  // Two starts need two stops: this one leaves a single user and the table stays bound, and the
  // next one releases it.
  XAColorSystemStop();
  EXPECT_TRUE(IcmAvailable);
  EXPECT_EQ(GetColorSystemUseCount(), 1);
  XAColorSystemStop();
  EXPECT_FALSE(IcmAvailable);
  EXPECT_EQ(GetColorSystemUseCount(), 0);
}

TEST_F(IcmTest, ColourTypesAndSampleScaling) {
  const struct {
    const char* signature;
    COLORTYPE type;
  } cases[] = {{"GRAY", 1}, {"RGB ", 2}, {"XYZ ", 3}, {"Yxy ", 4}, {"Lab ", 5}, {"3CLR", 6},
               {"CMYK", 7}, {"5CLR", 8}, {"6CLR", 9}, {"7CLR", 10}, {"8CLR", 11}};
  for (const auto& c : cases) {
    const std::string s = c.signature;
    // The four characters are packed with the first one highest, so "RGB " becomes 0x52474220.
    // Going through uint8_t keeps a character above 127 from spreading its sign over the upper
    // bits.
    const uint32_t sig = (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
                         (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
    EXPECT_EQ(IcmColorType(sig), c.type) << c.signature;
  }
  // The types run on from 3CLR to CMYK and 5CLR, and there is none for 4CLR. It must raise just as
  // 0 does, and not fall to a neighbouring type.
  for (uint32_t sig : {0u, 0x34434C52u /* 4CLR */}) {
    COLORTYPE type = 0;
    // The raised error leaves the lambda before the assignment, so type keeps its 0.
    EXPECT_EQ(RunInHostFrame([&] { type = IcmColorType(sig); }), kErrNoColorConverter);
    EXPECT_EQ(type, 0u);
  }
  // The sample is moved up by 8 bits and the low byte stays 0: 255 * 256 = 65280, not 65535. Going
  // down drops the low byte, so 65535 and 65280 both give 255, and an 8-bit value survives the way
  // up and back.
  EXPECT_EQ(IcmSampleTo16(255), 65280);
  EXPECT_EQ(IcmSampleTo8(65535), 255);
  EXPECT_EQ(IcmSampleTo16(128), 32768);
  EXPECT_EQ(IcmSampleTo8(IcmSampleTo16(128)), 128);
}

TEST_F(IcmTest, ProfilesThatDoNotOpenRaiseOrGiveNull) {
  // Without the binding a transform would be null for good profiles too, and the nulls below would
  // prove nothing.
  ASSERT_TRUE(XAColorSystemStart());
  Write(root_ / "text.icc", "not a profile at all");
  const std::string text = (root_ / "text.icc").string();
  // The three paths are a file that is no profile, a file that does not exist and no path at all.
  // The cast gives the null the type of the other two, which the braced list needs.
  for (const char* path : {text.c_str(), "/no/such/profile.icc", static_cast<const char*>(nullptr)}) {
    HPROFILE handle = nullptr;
    EXPECT_EQ(RunInHostFrame([&] { handle = IcmOpenProfileFile(path); }), kErrNoMemory);
    EXPECT_EQ(handle, nullptr);
    // The bad path is tried as source and as destination, with a good profile on the other side.
    // Opening a file raises, but making a transform from it answers null without raising.
    EXPECT_EQ(IcmCreateTransform(path, Path("Generic Tarlemo CMYK.icm").c_str()), nullptr);
    EXPECT_EQ(IcmCreateTransform(Path("Generic Tarlemo RGB.icm").c_str(), path), nullptr);
  }
  const std::string bytes = "not a profile";
  EXPECT_EQ(IcmOpenProfileMemory(bytes.data(), uint32_t(bytes.size())), nullptr);
}

// Translates colours through a transform of the four forms and through Little
// CMS over the same profiles, intents and record layout.
TEST_F(IcmTest, TransformsGiveLittleCMSNumbers) {
  ASSERT_TRUE(XAColorSystemStart());
  const std::string rgbPath = Path("Generic Tarlemo RGB.icm");
  const std::string cmykPath = Path("Generic Tarlemo CMYK.icm");
  const std::string cmykBytes = ReadFile(cmykPath);
  // One handle comes from a file and the other from memory, so both ways of opening a profile feed
  // the transforms below.
  HPROFILE rgb = IcmOpenProfileFile(rgbPath.c_str());
  HPROFILE cmyk = IcmOpenProfileMemory(cmykBytes.data(), uint32_t(cmykBytes.size()));
  ASSERT_NE(rgb, nullptr);
  ASSERT_NE(cmyk, nullptr);

  COLOR in[6] = {};
  // The samples are 16-bit words: black, white, pure red, and mixed values that include 65280, the
  // word for an 8-bit 255.
  const WORD samples[6][3] = {{0, 0, 0},         {65535, 65535, 65535}, {65535, 0, 0},
                              {0, 32768, 65535}, {12345, 54321, 40000}, {65280, 32768, 256}};
  for (int i = 0; i < 6; ++i) in[i].rgb = {samples[i][0], samples[i][1], samples[i][2]};

  cmsHPROFILE chain[2] = {cmsOpenProfileFromFile(rgbPath.c_str(), "r"), cmsOpenProfileFromFile(cmykPath.c_str(), "r")};
  // The reference takes each profile's own intent from its header, without black point
  // compensation and with full adaptation. The numbers below are compared for equality, so a
  // change to one of these settings can break the match.
  cmsUInt32Number intents[2] = {cmsGetHeaderRenderingIntent(chain[0]), cmsGetHeaderRenderingIntent(chain[1])};
  cmsBool bpc[2] = {FALSE, FALSE};
  cmsFloat64Number adaptation[2] = {1.0, 1.0};
  // COLOR records: RGB as three words and one spare, CMYK as four words.
  const cmsUInt32Number rgbRecord = COLORSPACE_SH(PT_RGB) | CHANNELS_SH(3) | BYTES_SH(2) | EXTRA_SH(1);
  // Both formats step 8 bytes per colour, the size of a COLOR here: three words and a spare for
  // RGB, four words for CMYK. Without the spare, the second colour would be read from the fourth
  // word of the first record.
  cmsHTRANSFORM reference = cmsCreateExtendedTransform(nullptr, 2, chain, bpc, intents, adaptation, nullptr, 0,
                                                       rgbRecord, TYPE_CMYK_16, cmsFLAGS_HIGHRESPRECALC);
  ASSERT_NE(reference, nullptr);
  COLOR expected[6] = {};
  cmsDoTransform(reference, in, expected, 6);

  // Source and destination can each be a path or an open handle, which gives four forms that must
  // agree.
  const HTRANSFORM transforms[4] = {
      IcmCreateTransform(rgbPath.c_str(), cmykPath.c_str()), IcmCreateTransform(rgbPath.c_str(), cmyk),
      IcmCreateTransform(rgb, cmykPath.c_str()), IcmCreateTransform(rgb, cmyk)};
  for (int form = 0; form < 4; ++form) {
    SCOPED_TRACE(form);
    ASSERT_NE(transforms[form], nullptr);
    COLOR out[6] = {};
    ASSERT_TRUE(IcmApi.TranslateColors(transforms[form], in, 6, COLOR_RGB, out, COLOR_CMYK));
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(out[i].cmyk.cyan, expected[i].cmyk.cyan) << i;
      EXPECT_EQ(out[i].cmyk.magenta, expected[i].cmyk.magenta) << i;
      EXPECT_EQ(out[i].cmyk.yellow, expected[i].cmyk.yellow) << i;
      EXPECT_EQ(out[i].cmyk.black, expected[i].cmyk.black) << i;
    }
    IcmApi.DeleteColorTransform(transforms[form]);
  }
  // White takes no ink, black is mostly black ink.
  EXPECT_EQ(expected[1].cmyk.cyan + expected[1].cmyk.magenta + expected[1].cmyk.yellow + expected[1].cmyk.black, 0);
  // Colour 0 is RGB black. The checks on the reference guard against two sides that agree on
  // useless numbers, such as zeros throughout.
  EXPECT_GT(expected[0].cmyk.black, 60000);
  // The caller's handles stay open and usable.
  const HTRANSFORM again = IcmCreateTransform(rgb, cmyk);
  EXPECT_NE(again, nullptr);
  IcmApi.DeleteColorTransform(again);
  // Closing succeeds here because deleting the transforms made from these handles did not close
  // them.
  EXPECT_TRUE(IcmApi.CloseColorProfile(rgb));
  EXPECT_TRUE(IcmApi.CloseColorProfile(cmyk));
  cmsDeleteTransform(reference);
  cmsCloseProfile(chain[0]);
  cmsCloseProfile(chain[1]);
}

}  // namespace
