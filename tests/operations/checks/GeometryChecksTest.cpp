// The XY scaling, skew and flip light checks over placed images, paths and
// text.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/base/GRangeList.h"
#include "operations/checks/XAVGeometryChecks.h"
#include "operations/framework/XAVFormFindings.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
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

TEST_F(GeometryTest, AFormDrawnAgainIsJudgedByTheScaleOfEachUse) {
  // A form of a path, a text run and a 10 x 5 image drawn as it is, mirrored,
  // sheared and stretched, again and again on later pages and twice on one:
  // a run that only reads (where a use placed at the same scale takes an
  // earlier use's findings) finds exactly what a run that walks every use
  // finds.
  const std::string plain = "q 1 0 0 1 20 20 cm /Fm Do Q ", mirrored = "q -1 0 0 1 300 20 cm /Fm Do Q ",
                    sheared = "q 1 0 0.5 1 20 200 cm /Fm Do Q ", stretched = "q 2 0 0 1 200 200 cm /Fm Do Q ";
  const std::vector<std::string> pages = {plain,    mirrored, sheared + plain, stretched, plain + mirrored,
                                          mirrored, sheared,  stretched,       plain};
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  const int first = 3, form = first + 2 * static_cast<int>(pages.size());
  std::string kids;
  for (size_t i = 0; i < pages.size(); ++i) {
    kids += std::to_string(first + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents " + std::to_string(first + 2 * i + 1) +
                      " 0 R /Resources << /XObject << /Fm " + std::to_string(form) + " 0 R >> >> >>");
    objects.push_back(StreamObject("", pages[i]));
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  objects.push_back(StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /XObject << /Im " +
                                     std::to_string(form + 1) + " 0 R >> /Font << /F " + std::to_string(form + 2) +
                                     " 0 R >> >>",
                                 "0 0 10 10 re f BT /F 12 Tf 1 0 0 1 20 20 Tm (A) Tj ET q 40 0 0 20 40 40 cm /Im Do Q"));
  objects.push_back(StreamObject("/Type /XObject /Subtype /Image /Width 10 /Height 5 /ColorSpace /DeviceGray "
                                 "/BitsPerComponent 8",
                                 std::string(50, '\x80')));
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  PDDoc pdf = Open(objects);
  ASSERT_NE(pdf, nullptr);
  struct Found {
    Lines lines;
    std::vector<std::vector<bool>> pages;
    bool operator==(const Found&) const = default;
  };
  const int32_t codes[] = {kCheckFlippedObjectsCode, kCheckSkewedObjectsCode, kCheckXYScalingDifferenceCode};
  auto run = [&](bool keep) {
    std::vector<std::unique_ptr<XAVOperation>> checks;
    std::vector<XAVOperation*> list;
    for (int32_t code : codes) {
      checks.push_back(Make(code));
      list.push_back(checks.back().get());
    }
    {
      const XAVFormFindings findings(keep);
      RunChecks(pdf, list);
    }
    Found found{ReportLines(), {}};
    for (int32_t code : codes) {
      GRangeList on;
      std::vector<bool> flags;
      if (XACosDict::OpenChildAt(records.get(), code, 0).GetRangeList(kRecordPageRangeKey, on))
        for (size_t page = 0; page < pages.size(); ++page) flags.push_back(on.Contains(static_cast<int32_t>(page)));
      found.pages.push_back(flags);
    }
    return found;
  };
  const Found everyUse = run(false);
  // Mirrored on pages 2, 5 and 6 (the form, its path, run and image each
  // time), sheared on 3 and 7, stretched on 4 and 8 (the image).
  EXPECT_EQ(everyUse.lines, (Lines{"Caution: Image is skewed (8x)", "Caution: X and Y scaling of image differs 100 % (2x)",
                                   "Caution: Image is flipped (12x)"}));
  ASSERT_EQ(everyUse.pages.size(), 3u);
  EXPECT_EQ(everyUse.pages[0], (std::vector<bool>{false, true, false, false, true, true, false, false, false}));
  EXPECT_EQ(everyUse.pages[1], (std::vector<bool>{false, false, true, false, false, false, true, false, false}));
  EXPECT_EQ(everyUse.pages[2], (std::vector<bool>{false, false, false, true, false, false, false, true, false}));
  EXPECT_EQ(run(true), everyUse);
}

}  // namespace
