// The XY scaling, skew and flip light checks over placed images, paths and
// text.
#include <gtest/gtest.h>

#include <cmath>

#include "operations/checks/XAVGeometryChecks.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

class GeometryTest : public CheckTest {
 protected:
  // One page with a w x h image /Im (object 5) and Helvetica /F (object 6).
  PDDoc Page(const std::string& content, int w = 1, int h = 1) {
    return Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 4 0 R /Resources << /XObject << "
                 "/Im 5 0 R >> /Font << /F 6 0 R >> >> >>",
                 StreamObject("", content),
                 StreamObject("/Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " +
                                  std::to_string(h) + " /ColorSpace /DeviceGray /BitsPerComponent 8",
                              std::string(static_cast<size_t>(w * h), '\x80')),
                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
  }
  Lines RunOne(PDDoc pdf, XAVOperation& check) {
    RunChecks(pdf, {&check});
    return ReportLines();
  }
  double Value(int32_t code) {
    double v = 0;
    XACosDict::OpenChildAt(records.get(), code, 0).GetReal(17, v);
    return v;
  }
};

TEST_F(GeometryTest, ScalingDifferencesOfImages) {
  struct Case {
    int w, h;
    const char* matrix;
    Lines lines;
  };
  const Case cases[] = {
      {300, 200, "300 0 0 200 10 10", {}},
      {300, 100, "300 0 0 200 10 10", {"Caution: X and Y scaling of image differs 100 %"}},
      // 15.04 % and 15.06 % against 15 %: whole percent would read as
      // the limit, so 15.06 shows its decimal and 15.9 its nearest whole.
      {100, 100, "115.04 0 0 100 10 10", {}},
      {100, 100, "115.06 0 0 100 10 10", {"Caution: X and Y scaling of image differs 15.1 %"}},
      {100, 100, "100 0 0 115.9 10 10", {"Caution: X and Y scaling of image differs 16 %"}},
      {100, 100, "117.9 0 0 100 10 10", {"Caution: X and Y scaling of image differs 17 %"}},
  };
  for (const Case& c : cases) {
    PDDoc pdf = Page(std::string("q ") + c.matrix + " cm /Im Do Q", c.w, c.h);
    ASSERT_NE(pdf, nullptr);
    std::unique_ptr<XAVOperation> check = Make(kCheckXYScalingDifferenceCode);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(RunOne(pdf, *check), c.lines) << c.matrix << " " << c.w << "x" << c.h;
  }
  // Both scalings 0 give no difference to judge; one of them 0 an infinite
  // one, beyond every limit.
  EXPECT_TRUE(std::isnan(XAVCheckXYScalingDifference::ScalingDifference(0, 0)));
  EXPECT_TRUE(std::isinf(XAVCheckXYScalingDifference::ScalingDifference(1, 0)));
  // A stored limit is used as stored.
  std::unique_ptr<XAVOperation> check = Make(kCheckXYScalingDifferenceCode, 3);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  check->WriteProperties(dict, nullptr);
  dict.SetInt(1, 120);
  check->ReadProperties(dict, nullptr);
  check->SetSeverity(3);
  EXPECT_EQ(RunOne(Page("q 300 0 0 200 10 10 cm /Im Do Q", 300, 100), *check), Lines{});
}

TEST_F(GeometryTest, SkewedObjectsHaveAxesOffTheRightAngle) {
  // A sheared text run and a sheared path are skewed; a rotated image is
  // not.
  PDDoc pdf = Page(
      "BT /F 12 Tf 1 0 0.2 1 10 10 Tm (A) Tj ET q 1 0 0.2 1 0 0 cm 10 10 50 50 re f Q "
      "q 70.71 70.71 -70.71 70.71 200 200 cm /Im Do Q");
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> check = Make(kCheckSkewedObjectsCode);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(RunOne(pdf, *check), Lines{"Caution: Image is skewed (2x)"});
  EXPECT_NEAR(Value(kCheckSkewedObjectsCode), 78.69, 0.01);
  PDDoc straight = Page("q 0 100 -100 0 200 200 cm /Im Do Q 10 10 50 50 re f");
  EXPECT_EQ(RunOne(straight, *check), Lines{});
}

TEST_F(GeometryTest, FlippedObjectsMirror) {
  PDDoc pdf = Page("q -100 0 0 100 200 10 cm /Im Do Q q -100 0 0 -100 200 300 cm /Im Do Q "
                   "BT /F 12 Tf -12 0 0 12 100 100 Tm (A) Tj ET");
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> check = Make(kCheckFlippedObjectsCode, 3);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(RunOne(pdf, *check), Lines{"Error: Image is flipped (2x)"});
  GText name;
  check->GetName(name);
  EXPECT_EQ(Utf8Of(name), "Check for Flipped Objects");
  EXPECT_EQ(check->GetListCategory(), 4);
}

}  // namespace
