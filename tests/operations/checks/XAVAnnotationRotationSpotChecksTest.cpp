// The annotation type check, the rotated objects check and the spot colour
// ambiguity check.
#include <gtest/gtest.h>

#include <cmath>

#include "operations/checks/XAVCheckAnnotationsType.h"
#include "operations/checks/XAVCheckRotatedObjects.h"
#include "operations/checks/XAVCheckSpotColorAmbiguity.h"
#include "operations/framework/XAVFormFindings.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

std::string Separation(const std::string& name, const std::string& cmyk) {
  return "[/Separation /" + name + " /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [" + cmyk +
         "] /N 1 >>]";
}

class AnnotationRotationSpotTest : public CheckTest {
 protected:
  // Pages of (page dictionary text, content) with shared resources and
  // further objects from number 3 + 2 * pages on.
  PDDoc Pages(const std::vector<std::pair<std::string, std::string>>& pages, const std::string& resources = "",
              const std::vector<std::string>& more = {}) {
    const int count = static_cast<int>(pages.size());
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < count; ++i) {
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " + pages[i].first + " /Contents " +
                        std::to_string(4 + 2 * i) + " 0 R /Resources << " + resources + " >> >>");
      objects.push_back(StreamObject("", pages[i].second));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
    objects.insert(objects.end(), more.begin(), more.end());
    return Open(objects);
  }
  static std::string Ref(int pages, int k) { return std::to_string(3 + 2 * pages + k) + " 0 R"; }
};

TEST_F(AnnotationRotationSpotTest, AnnotationsOfTheChosenTypesAreCountedPerType) {
  auto annot = [](const std::string& subtype) {
    return "<< /Type /Annot /Subtype /" + subtype + " /Rect [0 0 10 10] >>";
  };
  PDDoc pdf = Pages({{"/Annots [" + Ref(2, 0) + " " + Ref(2, 1) + " " + Ref(2, 2) + "]", ""},
                     {"/Annots [" + Ref(2, 3) + " " + Ref(2, 4) + " " + Ref(2, 5) + "]", ""}},
                    "", {annot("Link"), annot("Widget"), annot("Link"), annot("Link"), annot("Widget"), annot("Odd")});
  ASSERT_NE(pdf, nullptr);
  XAVCheckAnnotationsType links(0x2);
  links.SetSeverity(2);
  RunChecks(pdf, {&links});
  EXPECT_EQ(ReportLines(), Lines{"Caution: Document contains Link annotation(s) (3x)"});
  auto all = Make(kCheckAnnotationsTypeCode, 3);
  RunChecks(pdf, {all.get()});
  EXPECT_EQ(ReportLines(), (Lines{"Error: Document contains Link annotation(s) (3x)",
                                  "Error: Document contains Widget annotation(s) (2x)",
                                  "Error: Document contains Custom annotation(s)"}));
}

TEST_F(AnnotationRotationSpotTest, AnnotationMasksAreStoredForTheOldestVersionThatReadsThem) {
  struct Case {
    uint32_t mask;
    int32_t version;
  } cases[] = {{kCustomAnnotationBit | 0x1FF0000 | 0x2, 1}, {kCustomAnnotationBit | 0x1F80000 | 0x2, 2},
               {0x2, 1}, {0x10000 | 0x2, 2}, {0x100000, 3}, {kCustomAnnotationBit | 0x2, 3}};
  for (const Case& c : cases) {
    XAVCheckAnnotationsType check(c.mask);
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    check.WriteProperties(dict, nullptr);
    XAVCheckAnnotationsType back(0);
    EXPECT_EQ(back.GetStoredVersion(dict), c.version) << std::hex << c.mask;
    back.ReadProperties(dict, nullptr);
    EXPECT_EQ(back.GetMask(), c.mask) << std::hex << c.mask;
  }
  // An old setting with "Custom" counts the newer subtypes as custom.
  XAVPropertyDictionary old(CosNewDict(cos, false, 8));
  XAVCheckAnnotationsType(0).WriteProperties(old, nullptr);
  old.SetInt(1, static_cast<int32_t>(kCustomAnnotationBit | 0x2));
  GArray<int32_t> one;
  one.Append(1);
  old.SetIntList(kVersionListKey, one);
  XAVCheckAnnotationsType read(0);
  read.ReadProperties(old, nullptr);
  EXPECT_EQ(read.GetMask(), kCustomAnnotationBit | 0x1FF0000 | 0x2);
}

TEST_F(AnnotationRotationSpotTest, RotationsAreReducedToTheNearestRightAngle) {
  struct Case {
    int32_t tolerance;
    bool onlySmall;
    double angle;
    bool hit;
  } cases[] = {
      {0, false, 90.003, false}, {0, false, 30, true},  {10, true, 30, false}, {10, true, 5, true},
      {10, true, 10, true},      {0, false, 0, false},  {0, false, -179.999, false}, {0, false, 135, true},
      {45, true, 44, true},      {0, false, NAN, false},
  };
  for (const Case& c : cases) {
    XAVCheckRotatedObjects check(c.tolerance, c.onlySmall);
    double reduced = 0;
    EXPECT_EQ(check.IsHit(c.angle, reduced), c.hit) << c.tolerance << " " << c.onlySmall << " " << c.angle;
  }
  PDDoc pdf = Pages({{"", "q 0.866 0.5 -0.5 0.866 50 50 cm 0 0 10 10 re f Q q 0 1 -1 0 50 50 cm 0 0 10 10 re f Q "
                          "0 0 10 10 re f"}});
  ASSERT_NE(pdf, nullptr);
  auto check = Make(kCheckRotatedObjectsCode);
  RunChecks(pdf, {check.get()});
  EXPECT_EQ(ReportLines(), Lines{"Caution: Image is rotated"});
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  XAVCheckRotatedObjects(7, true).WriteProperties(dict, nullptr);
  XAVCheckRotatedObjects back(0, false);
  back.ReadProperties(dict, nullptr);
  EXPECT_EQ(back.GetTolerance(), 7);
  EXPECT_TRUE(back.GetOnlySmall());
}

TEST_F(AnnotationRotationSpotTest, AFormDrawnAgainIsRotatedAsEachUsePlacesIt) {
  // One square form drawn upright, turned by 30 degrees and by a right
  // angle, at several places: only the uses turned by 30 degrees are hits
  // (the form and its square each), also in a run that only reads (where a use placed at the scale and turn
  // of an earlier one takes its findings).
  const std::string form = "/XObject << /Fm " + Ref(4, 0) + " >>";
  const auto use = [](const std::string& matrix) { return "q " + matrix + " cm /Fm Do Q "; };
  const std::string upright = "1 0 0 1 ", turned = "0.866 0.5 -0.5 0.866 ", right = "0 1 -1 0 ";
  PDDoc pdf = Pages({{"", use(upright + "10 10") + use(turned + "50 50")},
                     {"", use(turned + "100 20")},
                     {"", use(right + "60 60") + use(upright + "80 30")},
                     {"", use(upright + "10 10") + use(turned + "50 50") + use(turned + "20 120")}},
                    form, {StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 0 10 10 re f")});
  ASSERT_NE(pdf, nullptr);
  auto check = Make(kCheckRotatedObjectsCode);
  for (const bool keep : {false, true}) {
    {
      const XAVFormFindings findings(keep);
      RunChecks(pdf, {check.get()});
    }
    EXPECT_EQ(ReportLines(), Lines{"Caution: Image is rotated (8x)"}) << keep;
  }
}

TEST_F(AnnotationRotationSpotTest, SpotColourAmbiguitiesAreReportedAtTheEndOfTheRun) {
  const std::string resources = "/ColorSpace << /A " + Separation("Gold", "0 0.2 1 0") + " /B " +
                                Separation("Gold", "0.01 0.2 1 0") + " /C " + Separation("Sun", "0 0.2 1 0") +
                                " /D " + Separation("Sky", "1 0 0 0") + " >>";
  PDDoc pdf = Pages({{"", "/A cs 1 scn 0 0 5 5 re f /B cs 1 scn 0 0 5 5 re f"},
                     {"", "/C CS 1 SCN 0 0 m 5 5 l S /D cs 1 scn 0 0 5 5 re f"}},
                    resources);
  ASSERT_NE(pdf, nullptr);
  auto check = Make(kCheckSpotColorAmbiguityCode, 3);
  RunChecks(pdf, {check.get()});
  EXPECT_EQ(ReportLines(), (Lines{"Error: Spot color Gold has different CMYK values (2x)",
                                  "Error: Spot color Gold and spot color Sun have the same CMYK values"}));
  // A second run of the same object starts from an empty list.
  PDDoc single = Pages({{"", "/D cs 1 scn 0 0 5 5 re f"}}, resources);
  ASSERT_NE(single, nullptr);
  RunChecks(single, {check.get()});
  EXPECT_EQ(ReportLines(), Lines{});
}

TEST_F(AnnotationRotationSpotTest, AFormDrawnAgainAddsTheSpotColoursOfEachUse) {
  // One form whose square takes its fill from where it is drawn: in one Gold
  // on the first page (twice), in another Gold on the second, in the first
  // Gold and in Sun (the first Gold's CMYK) on the third. A run that only
  // reads (where a use in the same state takes an earlier use's findings)
  // finds what a run that walks every use finds, and a use in a state of
  // its own adds its colour.
  const std::string resources = "/ColorSpace << /A " + Separation("Gold", "0 0.2 1 0") + " /B " +
                                Separation("Gold", "0.01 0.2 1 0") + " /C " + Separation("Sun", "0 0.2 1 0") +
                                " >> /XObject << /Fm " + Ref(3, 0) + " >>";
  const auto use = [](const std::string& space, int x) {
    return "q /" + space + " cs 1 scn 1 0 0 1 " + std::to_string(x) + " 0 cm /Fm Do Q ";
  };
  const std::vector<std::string> form = {
      StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 0 10 10 re f")};
  struct Case {
    std::vector<std::pair<std::string, std::string>> pages;
    Lines lines;
  };
  const Case cases[] = {
      {{{"", use("A", 0) + use("A", 20)}, {"", use("B", 0)}, {"", use("A", 0) + use("C", 20)}},
       {"Error: Spot color Gold has different CMYK values (2x)",
        "Error: Spot color Gold and spot color Sun have the same CMYK values"}},
      {{{"", use("A", 0) + use("A", 20)}, {"", use("A", 0)}, {"", use("A", 0) + use("A", 20)}}, {}},
  };
  auto check = Make(kCheckSpotColorAmbiguityCode, 3);
  for (const Case& c : cases) {
    PDDoc pdf = Pages(c.pages, resources, form);
    ASSERT_NE(pdf, nullptr);
    for (const bool keep : {false, true}) {
      {
        const XAVFormFindings findings(keep);
        RunChecks(pdf, {check.get()});
      }
      EXPECT_EQ(ReportLines(), c.lines) << keep;
    }
  }
}

}  // namespace
