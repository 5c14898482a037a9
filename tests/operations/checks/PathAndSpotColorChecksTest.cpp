// The path length and spot colour count checks, run over small documents.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckMaximumPathLength.h"
#include "operations/checks/XAVCheckNumberOfSpotColors.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

class PathAndSpotTest : public CheckTest {
 protected:
  PDDoc Pages(const std::vector<std::string>& contents, const std::string& resources,
              const std::vector<std::string>& more = {}) {
    const int count = static_cast<int>(contents.size());
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < count; ++i) {
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " + std::to_string(4 + 2 * i) +
                        " 0 R /Resources << " + resources + " >> >>");
      objects.push_back(StreamObject("", contents[i]));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
    objects.insert(objects.end(), more.begin(), more.end());
    return Open(objects);
  }
  static std::string Ref(int pages, int k) { return std::to_string(3 + 2 * pages + k) + " 0 R"; }
  // A stroked path of one moveto and n - 1 linetos.
  static std::string Polyline(int n) {
    std::string ops = "10 10 m ";
    for (int i = 1; i < n; ++i) ops += std::to_string(10 + i % 100) + " " + std::to_string(20 + i % 50) + " l ";
    return ops + "S ";
  }
  Lines RunOne(PDDoc pdf, XAVOperation& check) {
    RunChecks(pdf, {&check});
    return ReportLines();
  }
};

TEST_F(PathAndSpotTest, PathsOverTheMaximumAreReported) {
  struct Case {
    std::string content;
    Lines lines;
  };
  const Case cases[] = {
      {Polyline(1000), {}},
      {Polyline(1001), {"Caution: The number of nodes (1001) in the single path is more than 1000"}},
      // Path data far beyond the reading buffer.
      {Polyline(60000), {"Caution: The number of nodes (60000) in the single path is more than 1000"}},
  };
  for (const Case& c : cases) {
    PDDoc pdf = Pages({c.content}, "");
    ASSERT_NE(pdf, nullptr);
    std::unique_ptr<XAVOperation> check = Make(kCheckMaximumPathLengthCode);
    EXPECT_EQ(RunOne(pdf, *check), c.lines);
  }
}

TEST_F(PathAndSpotTest, NodesCountOverAllSubPathsRectanglesAsFourClosepathsAsNone) {
  // One path: a rectangle (4), a closed triangle (3) and a curve (2): 9.
  PDDoc pdf = Pages({"10 10 20 20 re 50 50 m 60 50 l 55 60 l h 100 100 m 110 120 130 120 140 100 c f"}, "");
  ASSERT_NE(pdf, nullptr);
  auto check = std::make_unique<XAVCheckMaximumPathLength>(8);
  check->SetSeverity(3);
  EXPECT_EQ(RunOne(pdf, *check), Lines{"Error: The number of nodes (9) in the single path is more than 8"});
  auto nine = std::make_unique<XAVCheckMaximumPathLength>(9);
  nine->SetSeverity(2);
  EXPECT_EQ(RunOne(pdf, *nine), Lines{});
}

TEST_F(PathAndSpotTest, HitsOnSeveralPagesShareOneLineWithTheLatestCountLinkedToTheFirst) {
  PDDoc pdf = Pages({Polyline(5), Polyline(20), Polyline(3) + Polyline(30), Polyline(12)}, "");
  ASSERT_NE(pdf, nullptr);
  // A stored maximum is used as stored.
  std::unique_ptr<XAVOperation> check = Make(kCheckMaximumPathLengthCode);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  check->WriteProperties(dict, nullptr);
  int32_t stored = 0;
  ASSERT_TRUE(dict.GetInt(1, stored));
  EXPECT_EQ(stored, 1000);
  dict.SetInt(1, 10);
  check->ReadProperties(dict, nullptr);
  EXPECT_EQ(RunOne(pdf, *check), Lines{"Caution: The number of nodes (12) in the single path is more than 10 (3x)"});
  ASSERT_EQ(ReportWriter::Get().GetLocations().size(), 1u);
  EXPECT_EQ(ReportWriter::Get().GetLocations()[0].page, 2);
  GText text;
  check->GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Path Length is Less than 10");
  check->GetName(text);
  EXPECT_EQ(Utf8Of(text), "Check Maximum Path Length");
  // A maximum of 0 reports every path; the data mode gives each its line.
  SetReportDataMode(true);
  dict.SetInt(1, 0);
  check->ReadProperties(dict, nullptr);
  RunChecks(pdf, {check.get()});
  XACosDict record = XACosDict::OpenChildAt(records.get(), kCheckMaximumPathLengthCode, 0);
  EXPECT_EQ(record.CountChildren(kCheckMaximumPathLengthCode), 5);
}

// Separation "Gold" and "Silver", DeviceN [Cyan Gold2], a coloured and an
// uncoloured tiling pattern, an image in Separation "Ink" and a Type 3 font.
// The further objects of a document of n pages are numbered from 3 + 2n.

std::string SpotResources(int pages) {
  auto ref = [pages](int k) { return std::to_string(3 + 2 * pages + k) + " 0 R"; };
  return "/ColorSpace << /Gold [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
         "/C1 [0.2 0.3 0.9 0] /N 1 >>] /Silver [/Separation /Silver /DeviceGray " +
         std::string(kGrayTint) + "] /Duo [/DeviceN [/Cyan /Gold2] /DeviceCMYK " + ref(4) +
         "] /UP [/Pattern [/Separation /Lead /DeviceGray " + kGrayTint + "]] >> /Pattern << /CP " + ref(0) +
         " /UT " + ref(1) + " >> /XObject << /Im " + ref(2) + " >> /Font << /T3 " + ref(3) + " >>";
}
std::vector<std::string> SpotObjects(int pages) {
  const std::string glyph = std::to_string(3 + 2 * pages + 5) + " 0 R";
  return {StreamObject("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                       "/YStep 10 /Resources << /ColorSpace << /Cell [/Separation /Cell /DeviceGray " +
                           std::string(kGrayTint) + "] >> >>",
                       "/Cell cs 1 scn 0 0 5 5 re f"),
          StreamObject("/Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                       "/YStep 10 /Resources << >>",
                       "0 0 5 5 re f"),
          StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 "
                       "/ColorSpace [/Separation /Ink /DeviceGray " +
                           std::string(kGrayTint) + "]",
                       "\x80"),
          "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
          "/CharProcs << /sq " + glyph + " >> /Encoding << /Type /Encoding /Differences [65 /sq] >> "
          "/FirstChar 65 /LastChar 65 /Widths [1000] /Resources << >> >>",
          StreamObject("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{pop pop 0 0 0 0}"),
          StreamObject("", "1000 0 d0 0 0 1000 1000 re f")};
}

TEST_F(PathAndSpotTest, SpotColourNamesAreCountedOnceAcrossObjectsAndPages) {
  struct Case {
    std::vector<std::string> pages;
    int32_t found;
  };
  const Case cases[] = {
      {{"0 0 1 0 k 10 10 20 20 re f"}, 0},
      // Fill and stroke in Gold on two pages: one name.
      {{"/Gold cs /Gold CS 1 scn 0.5 SCN 10 10 20 20 re B", "/Gold cs 0.3 scn 10 10 5 5 re f"}, 1},
      // DeviceN adds each colourant; Gold again adds nothing.
      {{"/Duo cs 1 1 scn 10 10 20 20 re f /Gold cs 1 scn 0 0 5 5 re f"}, 3},
      // A coloured tiling pattern adds nothing; an uncoloured one over Lead
      // counts its Separation.
      {{"/Pattern cs /CP scn 10 10 20 20 re f", "/UP cs 1 /UT scn 10 10 20 20 re f"}, 1},
      // Stroked with a coloured tiling pattern, the object's Gold fill is
      // not counted either.
      {{"/Pattern CS /CP SCN /Gold cs 1 scn 10 10 20 20 re B"}, 0},
      // An image counts the colour space it is drawn in; so does Type 3 text
      // in Silver.
      {{"q 10 0 0 10 0 0 cm /Im Do Q", "/Silver cs 1 scn BT /T3 12 Tf 10 10 Td (A) Tj ET"}, 2},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.pages.size());
    PDDoc pdf = Pages(c.pages, SpotResources(n), SpotObjects(n));
    ASSERT_NE(pdf, nullptr) << c.pages[0];
    auto check = std::make_unique<XAVCheckNumberOfSpotColors>(0);
    check->SetSeverity(2);
    const Lines lines = RunOne(pdf, *check);
    EXPECT_EQ(check->GetFoundCount(), c.found) << c.pages[0];
    const Lines expected =
        c.found == 0 ? Lines{}
                     : Lines{"Caution: Document has " + std::to_string(c.found) +
                             " spot colors, document should have 0 spot colors"};
    EXPECT_EQ(lines, expected) << c.pages[0];
  }
}

TEST_F(PathAndSpotTest, TheExpectedCountPassesAndEachRunStartsAfresh) {
  PDDoc pdf = Pages({"/Gold cs 1 scn 10 10 20 20 re f /Silver CS 1 SCN 30 30 m 40 40 l S"}, SpotResources(1),
                    SpotObjects(1));
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> check = Make(kCheckNumberOfSpotColorsCode, 3);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  check->WriteProperties(dict, nullptr);
  dict.SetInt(1, 2);
  check->ReadProperties(dict, nullptr);
  GText text;
  check->GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check for 2 Spot Colors");
  // Run again over a document with one of the names, the check does not
  // count the first run's colours.
  EXPECT_EQ(RunOne(pdf, *check), Lines{});
  PDDoc silver = Pages({"/Silver cs 1 scn 10 10 20 20 re f"}, SpotResources(1), SpotObjects(1));
  ASSERT_NE(silver, nullptr);
  EXPECT_EQ(RunOne(silver, *check), Lines{"Error: Document has 1 spot colors, document should have 2 spot colors"});
  dict.SetInt(1, 5);
  check->ReadProperties(dict, nullptr);
  bool allWarnings = true;
  RunChecks(pdf, {check.get()});
  EXPECT_EQ(ReportLines(&allWarnings), Lines{"Error: Document has 2 spot colors, document should have 5 spot colors"});
  EXPECT_FALSE(allWarnings);
  // Switched off, it writes nothing.
  check->SetSeverity(1);
  EXPECT_EQ(RunOne(pdf, *check), Lines{});
}

}  // namespace
