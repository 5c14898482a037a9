// The colour type check over pages painted in the colour spaces of each
// case.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckColorType.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/elements/XAElement.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

class ColorTypeTest : public CheckTest {
 protected:
  // One page with named colour spaces, an RGB image /Im, a coloured tiling
  // pattern /CP, a shading /Sh and the font /F; objects from 5 on.
  PDDoc Page(const std::string& content) {
    const std::string spaces =
        "/ColorSpace << /IdxRGB [/Indexed /DeviceRGB 1 <000000FFFFFF>] /IdxCMYK [/Indexed /DeviceCMYK 1 "
        "<00000000FFFFFFFF>] /CalG [/CalGray << /WhitePoint [0.95 1 1.09] >>] /LabS [/Lab << /WhitePoint [0.95 1 "
        "1.09] >>] /All [/Separation /All /DeviceGray " + std::string(kGrayTint) +
        "] /NoneS [/Separation /None /DeviceGray " + kGrayTint +
        "] /Spot [/Separation /Gold /DeviceGray " + kGrayTint +
        "] /CyanSpot [/DeviceN [/Cyan /Gold] /DeviceCMYK 7 0 R] /Process [/DeviceN [/Cyan /Magenta /Yellow "
        "/Black] /DeviceCMYK 8 0 R] >> ";
    return Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 4 0 R /Resources << " + spaces +
                     "/XObject << /Im 5 0 R >> /Pattern << /CP 6 0 R >> /Font << /F 9 0 R >> /Shading << /Sh 10 0 R "
                     ">> >> >>",
                 StreamObject("", content),
                 /* 5 */
                 StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB "
                              "/BitsPerComponent 8",
                              "abc"),
                 /* 6 */
                 StreamObject("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                              "/YStep 10 /Resources << >>",
                              "1 0 0 rg 0 0 5 5 re f"),
                 /* 7 */ StreamObject("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{pop 0 0 0}"),
                 /* 8 */
                 StreamObject("/FunctionType 4 /Domain [0 1 0 1 0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{}"),
                 /* 9 */ "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                 /* 10 */
                 "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType 2 "
                 "/Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >> >>"});
  }
  std::unique_ptr<XAVCheckColorType> Check(int32_t objectClass, int32_t kind, bool warn = false, bool ignore = false) {
    auto check = std::make_unique<XAVCheckColorType>(objectClass, kind, warn, ignore);
    check->SetSeverity(2);
    return check;
  }
  // The number of hits the check records for the content.
  int32_t Hits(const std::string& content, XAVCheckColorType& check) {
    PDDoc pdf = Page(content);
    EXPECT_NE(pdf, nullptr) << content;
    if (pdf == nullptr) return -1;
    RunChecks(pdf, {&check});
    const int32_t code = check.GetTypeCode();
    XACosDict record = XACosDict::OpenChildAt(records.get(), code, 0);
    if (record.CountChildren(code) == 0) return 0;
    return OccurrencesOf(record);
  }
};

TEST_F(ColorTypeTest, KindsMatchTheirFamilies) {
  struct Case {
    int32_t objectClass;
    int32_t kind;
    std::string content;
    int32_t hits;
  };
  const Case cases[] = {
      // RGB for text and line art: a filled path, text in Indexed over RGB;
      // not the RGB image.
      {0, 0, "1 0 0 rg 10 10 50 50 re f q 10 0 0 10 100 100 cm /Im Do Q", 1},
      {0, 0, "/IdxRGB cs 1 sc BT /F 12 Tf 10 10 Td (A) Tj ET", 1},
      {1, 0, "1 0 0 rg 10 10 50 50 re f q 10 0 0 10 100 100 cm /Im Do Q", 1},
      // Indexed judges the colour's own family.
      {2, 2, "/IdxCMYK cs 1 sc 10 10 50 50 re f 0 0 0 1 k 100 100 10 10 re f", 1},
      {2, 3, "0.5 g 10 10 5 5 re f 1 0 0 rg 20 20 5 5 re f 0 0 0 1 k 30 30 5 5 re f /CalG cs 0.5 sc 40 40 5 5 re f", 3},
      {2, 4, "/CalG cs 0.5 sc 40 40 5 5 re f /LabS cs 50 0 0 sc 50 50 5 5 re f 0.5 g 10 10 5 5 re f", 2},
      // Spot colours: All and None do not count, DeviceN of Cyan and a spot
      // does.
      {2, 12, "/All cs 1 sc 10 10 5 5 re f /NoneS cs 1 sc 20 20 5 5 re f /Spot cs 1 sc 30 30 5 5 re f", 1},
      {2, 12, "/CyanSpot cs 1 1 sc 10 10 5 5 re f /Process cs 1 1 1 1 sc 20 20 5 5 re f", 2},
      // Pattern or shading: the shading element and the pattern fill.
      {2, 11, "/Sh sh /Pattern cs /CP scn 10 10 5 5 re f 0.5 g 30 30 5 5 re f", 2},
  };
  for (const Case& c : cases) {
    auto check = Check(c.objectClass, c.kind);
    EXPECT_EQ(Hits(c.content, *check), c.hits) << c.objectClass << "/" << c.kind << ": " << c.content;
  }
  // With process colourants ignored, the process DeviceN is no spot.
  auto ignore = Check(2, 12, false, true);
  EXPECT_EQ(Hits("/CyanSpot cs 1 1 sc 10 10 5 5 re f /Process cs 1 1 1 1 sc 20 20 5 5 re f", *ignore), 1);
}

TEST_F(ColorTypeTest, GreyAndBlackOfPaintedColours) {
  struct Case {
    int32_t kind;
    const char* paint;
    bool hit;
  };
  const Case cases[] = {
      {13, "0.5 0.505 0.498 rg", true}, {13, "0.3 0.3 0.3 0 k", true},  {13, "0 0 0 0.8 k", false},
      {14, "0 0 0.005 rg", true},       {14, "1 1 1 0 k", true},        {14, "0 0 0 1 k", false},
      {14, "0.01 0 0 1 k", true},       {14, "0.3 0.3 0.3 1 k", true},  {14, "0.2 0.2 0.2 1 k", false},
  };
  for (const Case& c : cases) {
    auto check = Check(2, c.kind);
    EXPECT_EQ(Hits(std::string(c.paint) + " 10 10 50 50 re f", *check), c.hit ? 1 : 0) << c.kind << " " << c.paint;
  }
  // An image has no fill flag: never grey or black.
  auto images = Check(1, 14);
  EXPECT_EQ(Hits("q 10 0 0 10 100 100 cm /Im Do Q", *images), 0);
}

// The checks of one profile run on the same elements one after the other,
// and what the first worked out about an element's colours serves the
// others: each must find what it finds alone, the spot check that ignores
// the process colorants beside the one that does not among them.
TEST_F(ColorTypeTest, ChecksRunTogetherFindWhatEachFindsAlone) {
  const std::string content =
      "1 0 0 rg 10 10 5 5 re f 0.3 0.3 0.3 0 k 20 20 5 5 re f 0 0 0.005 rg 30 30 5 5 re f "
      "/CyanSpot cs 1 1 sc 40 40 5 5 re f /Process cs 1 1 1 1 sc 50 50 5 5 re f /Spot CS 1 SC 60 60 5 5 re S "
      "/Pattern cs /CP scn 70 70 5 5 re f /IdxRGB cs 1 sc BT /F 12 Tf 10 100 Td (A) Tj ET "
      "q 10 0 0 10 100 100 cm /Im Do Q";
  struct Setting {
    int32_t objectClass, kind;
    bool ignore;
  };
  const Setting settings[] = {{2, 0, false},  {2, 1, false},  {2, 2, false},  {2, 11, false}, {2, 12, false},
                              {2, 12, true},  {2, 13, false}, {2, 14, false}, {2, 15, false}, {2, 6, false}};
  // The hits of a setting's record among the records of a run.
  auto hitsOf = [&](const Setting& setting) {
    XACosDict record = XACosDict::OpenChildAt(records.get(), kCheckColorTypeSettingCode, 0);
    const int32_t count = record.CountChildren(kCheckColorTypeSettingCode);
    for (int32_t i = 0; i < count; ++i) {
      record.SelectChild(kCheckColorTypeSettingCode, i);
      int32_t kind = -1, objectClass = -1;
      if (record.GetInt(17, kind) && record.GetInt(20, objectClass) && kind == setting.kind &&
          objectClass == setting.objectClass)
        return OccurrencesOf(record);
    }
    return 0;
  };
  std::vector<int32_t> alone;
  for (const Setting& setting : settings) {
    auto check = Check(setting.objectClass, setting.kind, false, setting.ignore);
    PDDoc pdf = Page(content);
    ASSERT_NE(pdf, nullptr);
    RunChecks(pdf, {check.get()});
    alone.push_back(hitsOf(setting));
  }
  // The two spot settings share one record: alone, each finds its own.
  EXPECT_EQ(alone[4], 3);
  EXPECT_EQ(alone[5], 2);
  // Together, each finds what it found alone; the two spot settings share
  // one record, so each runs in a round of its own, reading what the checks
  // before it worked out.
  for (const bool ignoring : {false, true}) {
    std::vector<std::unique_ptr<XAVCheckColorType>> checks;
    std::vector<XAVOperation*> operations;
    std::vector<size_t> which;
    for (size_t i = 0; i < std::size(settings); ++i) {
      if (settings[i].kind == 12 && settings[i].ignore != ignoring) continue;
      checks.push_back(Check(settings[i].objectClass, settings[i].kind, false, settings[i].ignore));
      operations.push_back(checks.back().get());
      which.push_back(i);
    }
    PDDoc pdf = Page(content);
    ASSERT_NE(pdf, nullptr);
    {
      // As a run shares the elements' reads among the items of a page.
      XAElementSharedReads shared;
      RunChecks(pdf, operations);
    }
    for (size_t i : which)
      EXPECT_EQ(hitsOf(settings[i]), alone[i]) << settings[i].objectClass << "/" << settings[i].kind
                                               << (settings[i].ignore ? " ignoring process" : "");
  }
}

TEST_F(ColorTypeTest, LinesOfTheFixedCodesAndOfSettings) {
  PDDoc pdf = Page("1 0 0 rg 10 10 50 50 re f 0 1 0 rg 60 60 5 5 re f 0.5 g 100 100 5 5 re f "
                   "/LabS cs 50 0 0 sc 200 200 5 5 re f");
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> rgb = Make(1135, 3);
  ASSERT_NE(rgb, nullptr);
  RunChecks(pdf, {rgb.get()});
  EXPECT_EQ(ReportLines(), Lines{"Error: RGB color is used for text and line art (2x)"});
  // Two settings of code 2078 in one run: two records, two lines; a third
  // check of the first setting shares its record.
  auto gray = Check(0, 6);
  auto lab = Check(2, 9);
  auto grayAgain = Check(0, 6);
  EXPECT_EQ(gray->GetTypeCode(), kCheckColorTypeSettingCode);
  RunChecks(pdf, {gray.get(), lab.get(), grayAgain.get()});
  EXPECT_EQ(ReportLines(), (Lines{"Caution: Gray color is used for text and line-art (2x)", "Caution: Lab is used"}));
  GText text;
  lab->GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Lab is not used for Any object");
}

TEST_F(ColorTypeTest, UnknownColourSpacesGetARecordEach) {
  // Three objects filled with a shading pattern (base family Pattern), one
  // with a coloured tiling pattern (skipped).
  const std::string content =
      "/Pattern cs /SP scn 10 10 5 5 re f 20 20 5 5 re f 30 30 5 5 re f /CP scn 40 40 5 5 re f";
  PDDoc pdf = Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 4 0 R /Resources << /Pattern << "
                    "/SP << /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /Pattern /Coords [0 0 1 0] "
                    "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >> >> /CP 5 0 R >> >> >>",
                    StreamObject("", content),
                    StreamObject("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] "
                                 "/XStep 10 /YStep 10 /Resources << >>",
                                 "1 0 0 rg 0 0 5 5 re f")});
  ASSERT_NE(pdf, nullptr);
  // The prototype of 1240 does not warn and records nothing.
  std::unique_ptr<XAVOperation> prototype = Make(kCheckUnknownColorSpaceCode);
  ASSERT_NE(prototype, nullptr);
  RunChecks(pdf, {prototype.get()});
  EXPECT_EQ(ReportLines(), Lines{});
  auto warn = Check(0, 0, true);
  RunChecks(pdf, {warn.get()});
  XACosDict record = XACosDict::OpenChildAt(records.get(), kCheckUnknownColorSpaceCode, 0);
  const int32_t unknown = record.CountChildren(kCheckUnknownColorSpaceCode);
  EXPECT_EQ(unknown, 3);
  EXPECT_EQ(ReportLines(), Lines{"Caution: Document uses an unknown color space"});
}

TEST_F(ColorTypeTest, SettingsAreStoredByVersion) {
  struct Case {
    int32_t kind;
    int32_t version;
  };
  for (const Case& c : {Case{15, 3}, Case{12, 2}}) {
    auto check = Check(2, c.kind, true, true);
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    check->WriteProperties(dict, nullptr);
    GArray<int32_t> versions;
    ASSERT_TRUE(dict.GetIntList(kVersionListKey, versions));
    EXPECT_EQ(versions[0], c.version);
    XAVCheckColorType back(0, 0, false, false);
    back.ReadProperties(dict, nullptr);
    GText text;
    back.GetDescription(text);
    EXPECT_EQ(Utf8Of(text), "Check " + std::string(c.kind == 15 ? "NChannel" : "Spot color") +
                                " is not used for Any object");
    // Stored as version 1, process colourants count again.
    GArray<int32_t> old;
    old.Append(1);
    dict.SetIntList(kVersionListKey, old);
    back.ReadProperties(dict, nullptr);
    back.SetKind(2, 12);
    back.SetSeverity(2);
    EXPECT_EQ(Hits("/Process cs 1 1 1 1 sc 20 20 5 5 re f", back), 1);
  }
  // A refused pair keeps the type code -1.
  XAVCheckColorType refused(7, 0, false, false);
  EXPECT_EQ(refused.GetTypeCode(), -1);
  EXPECT_FALSE(refused.SetKind(0, 16));
  EXPECT_EQ(Make(2078)->GetListCategory(), 4);
  EXPECT_EQ(Make(1135)->GetListCategory(), 1);
}

}  // namespace
