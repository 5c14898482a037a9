/*
 * Checks a vector of three doubles used as a colour: reading and writing it as text, its
 * luminance, a tolerant comparison, and conversion to and from hue, saturation and value. Hue is
 * measured in turns, so one third is green and two thirds is blue.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/base/GText.h"
#include "foundation/base/GVector3.h"
#include "foundation/base/UnicodeEncoding.h"
#include "tests/support/EncodingEnvironment.h"

namespace {
std::string Ascii(const GText& t) {
  GBytes out;
  t.ConvertTo(out, ASCIIEncoding::Instance());
  return std::string(out.CStr());
}
}  // namespace

TEST(GVector3Test, ReadsAndWritesItsTextForm) {
  const struct {
    const char* text;
    // Missing numbers become 0, and reading stops at the first item that is not a number, so "2 -1
    // x" keeps its first two values.
    double x, y, z;
  } reads[] = {{"0.5 1", 0.5, 1, 0}, {"", 0, 0, 0}, {"0.25 0.5 0.75", 0.25, 0.5, 0.75},
               {"junk", 0, 0, 0},    {"2 -1 x", 2, -1, 0}};
  for (const auto& c : reads) {
    const GVector3 v{GText(c.text)};
    EXPECT_EQ(v.x, c.x) << c.text;
    EXPECT_EQ(v.y, c.y) << c.text;
    EXPECT_EQ(v.z, c.z) << c.text;
  }
  GText out;
  // One third is cut to nine decimals, and trailing zeros are not written.
  EXPECT_EQ(Ascii(GVector3(1.0 / 3, 0.1, 1).ToText(out)), "0.333333333 0.1 1");
  EXPECT_EQ(out.Encoding(), ASCIIEncoding::Instance());
  // The text form of a UTF-16 text reads the same.
  const GVector3 wide{GText(u"0.5 0.25 1")};
  EXPECT_TRUE(GVector3::NearlyEqual(wide, GVector3(0.5, 0.25, 1)));
}

TEST(GVector3Test, LuminanceAndNearlyEqual) {
  EXPECT_DOUBLE_EQ(GVector3(0, 0, 1).Luminance(), 0.11);
  EXPECT_DOUBLE_EQ(GVector3(1, 0, 0).Luminance(), 0.30);
  EXPECT_DOUBLE_EQ(GVector3(0, 1, 0).Luminance(), 0.59);
  EXPECT_TRUE(GVector3::NearlyEqual(GVector3(0.5, 0.5, 0.5), GVector3(0.50001, 0.5, 0.49999)));
  // A difference of 0.00001 passes above, but 0.00002 in a single component is already too much.
  EXPECT_FALSE(GVector3::NearlyEqual(GVector3(0.5, 0.5, 0.5), GVector3(0.5, 0.5, 0.50002)));
}

TEST(GVector3Test, ToHSV) {
  // For (1, 0, 0.5) the raw hue is (0 - 0.5) / 6 = -1/12, and one turn is added to give 11/12.
  // Greys have no hue and report 0 for hue and saturation.
  const struct {
    GVector3 rgb;
    double h, s, v;
  } cases[] = {{{0.2, 0.2, 0.2}, 0, 0, 0.2}, {{0, 0, 1}, 2.0 / 3, 1, 1},
               {{1, 0, 0}, 0, 1, 1},         {{1, 0, 0.5}, 11.0 / 12, 1, 1},
               {{0, 1, 0}, 1.0 / 3, 1, 1},   {{0, 0, 0}, 0, 0, 0}};
  for (const auto& c : cases) {
    double h, s, v;
    c.rgb.ToHSV(h, s, v);
    EXPECT_NEAR(h, c.h, 1e-12) << c.rgb.x << " " << c.rgb.y << " " << c.rgb.z;
    EXPECT_NEAR(s, c.s, 1e-12);
    EXPECT_NEAR(v, c.v, 1e-12);
  }
}

TEST(GVector3Test, SetFromHSVRoundTripsAndWrapsAtOneTurn) {
  // A hue of 1 is a full turn and gives the same red as 0. A hue of -0.1 is used as it stands, so
  // green becomes 6 * -0.1 = -0.6.
  const struct {
    double h, s, v;
    GVector3 rgb;
  } cases[] = {{1, 1, 0.7, {0.7, 0, 0}},       {0, 0, 0.4, {0.4, 0.4, 0.4}},
               {0.5, 1, 1, {0, 1, 1}},          {2.0 / 3, 1, 1, {0, 0, 1}},
               {1.0 / 6, 1, 1, {1, 1, 0}},      {-0.1, 1, 1, {1, -0.6, 0}}};
  for (const auto& c : cases) {
    GVector3 v;
    v.SetFromHSV(c.h, c.s, c.v);
    EXPECT_NEAR(v.x, c.rgb.x, 1e-12) << c.h;
    EXPECT_NEAR(v.y, c.rgb.y, 1e-12) << c.h;
    EXPECT_NEAR(v.z, c.rgb.z, 1e-12) << c.h;
  }
  for (const GVector3& rgb : {GVector3(0.2, 0.4, 0.6), GVector3(0.9, 0.1, 0.3)}) {
    double h, s, v;
    rgb.ToHSV(h, s, v);
    GVector3 back;
    back.SetFromHSV(h, s, v);
    EXPECT_TRUE(GVector3::NearlyEqual(rgb, back));
  }
}
