// The default colour space check over pages and forms that paint in device
// spaces, with and without default spaces and PDF/X output intents.
#include <gtest/gtest.h>

#include <optional>

#include "operations/checks/XAVCheckDefaultColorSpaces.h"
#include "foundation/base/GRangeList.h"
#include "operations/framework/PDFXOutputIntent.h"
#include "operations/framework/XAVElementColorMatch.h"
#include "operations/framework/XAVFormFindings.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/elements/XAElement.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kCalRGB = "[/CalRGB << /WhitePoint [0.9505 1 1.089] >>]";
const std::string kCalGray = "[/CalGray << /WhitePoint [0.9505 1 1.089] >>]";
const char kUsed[] = "Caution: Page contains a default color space";
const char kMissing[] = "Caution: Default color spaces was not checked because of a missing PDF/X output intent";
const char kRequired[] = "Caution: Missing default color spaces but required by PDF/X-3:2002";

class DefaultColorSpacesCheckTest : public CheckTest {
 protected:
  // Pages of (default spaces, content) with the catalog's output intents.
  PDDoc Pages(const std::vector<std::pair<std::string, std::string>>& pages, const std::string& intents = "",
              const std::vector<std::string>& more = {}) {
    const int count = static_cast<int>(pages.size());
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R " + (intents.empty() ? "" : "/OutputIntents [" + intents + "]") + " >>", ""};
    std::string kids;
    for (int i = 0; i < count; ++i) {
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /ColorSpace << " +
                        pages[i].first +
                        " /Gold [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                        "/C1 [0 0.2 1 0] /N 1 >>] >> /XObject << /F " +
                        std::to_string(3 + 2 * count) + " 0 R >> >> /Contents " + std::to_string(4 + 2 * i) +
                        " 0 R >>");
      objects.push_back(StreamObject("", pages[i].second));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
    objects.insert(objects.end(), more.begin(), more.end());
    if (more.empty())
      objects.push_back(StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 1 1]", ""));
    return Open(objects);
  }
  Lines Run(PDDoc pdf, bool pdfxMode) {
    XAVCheckDefaultColorSpaces check(pdfxMode);
    check.SetSeverity(2);
    RunChecks(pdf, {&check});
    return ReportLines();
  }
  XACosDict Record(int32_t n) { return XACosDict::OpenChildAt(records.get(), kCheckDefaultColorSpacesCode, n); }
  static int32_t IntOf(const XACosDict& record, int32_t key) {
    int32_t value = -1;
    record.GetInt(key, value);
    return value;
  }
  static std::string Registered(const std::string& id) {
    return "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (" + id + ") /RegistryName (" +
           kOutputConditionRegistry + ") >>";
  }
};

TEST_F(DefaultColorSpacesCheckTest, UsedDefaultSpacesAreReported) {
  const struct {
    const char* what;
    std::string defaults;
    std::string content;
    bool hit;
  } cases[] = {
      {"RGB under DefaultRGB", "/DefaultRGB " + kCalRGB, "1 0 0 rg 0 0 5 5 re f", true},
      {"RGB under DefaultCMYK only", "/DefaultCMYK " + kCalRGB, "1 0 0 rg 0 0 5 5 re f", false},
      {"gray under DefaultGray", "/DefaultGray " + kCalGray, "0.5 G 0 0 m 5 5 l S", true},
      {"CMYK without defaults", "", "0 0 0 1 k 0 0 5 5 re f", false},
      // A spot colour counts by its process alternate.
      {"spot over CMYK under DefaultCMYK", "/DefaultCMYK " + kCalRGB, "/Gold cs 1 scn 0 0 5 5 re f", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PDDoc pdf = Pages({{c.defaults, c.content}});
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(Run(pdf, false), c.hit ? Lines{kUsed} : Lines{});
  }
}

TEST_F(DefaultColorSpacesCheckTest, OneLinePerResultClassCountsThePages) {
  const std::pair<std::string, std::string> hit = {"/DefaultRGB " + kCalRGB, "1 0 0 rg 0 0 5 5 re f"};
  PDDoc pdf = Pages({{"", "0 0 0 1 k 0 0 5 5 re f"}, hit, hit, hit});
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(Run(pdf, false), Lines{std::string(kUsed) + " (3x)"});
  // The record keeps the first hit's page and box.
  EXPECT_EQ(Record(0).CountChildren(kCheckDefaultColorSpacesCode), 1);
  EXPECT_EQ(IntOf(Record(0), 16), 1);
  EXPECT_EQ(IntOf(Record(0), 20), 3);
  GText box;
  ASSERT_TRUE(Record(0).GetText(17, box));
  EXPECT_EQ(Utf8Of(box), "0 0 300 200");
}

TEST_F(DefaultColorSpacesCheckTest, PDFXModeAsksTheOutputIntent) {
  const std::string cmyk = Registered("FOGRA27");
  const struct {
    const char* what;
    std::string intents;
    std::string defaults;
    std::string content;
    Lines lines;
  } cases[] = {
      {"CMYK intent, CMYK and gray", cmyk, "", "0 0 0 1 k 0 0 5 5 re f 0.5 g 9 9 5 5 re f", {}},
      {"CMYK intent, RGB without DefaultRGB", cmyk, "", "0 0 0 1 k 0 0 5 5 re f 1 0 0 rg 9 9 5 5 re f", {kRequired}},
      {"CMYK intent, RGB with DefaultRGB", cmyk, "/DefaultRGB " + kCalRGB, "1 0 0 rg 9 9 5 5 re f", {}},
      {"no intent, gray", "", "", "0.5 g 0 0 5 5 re f", {kMissing}},
      {"no intent, no device colours", "", "", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PDDoc pdf = Pages({{c.defaults, c.content}}, c.intents);
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(Run(pdf, true), c.lines);
  }
}

TEST_F(DefaultColorSpacesCheckTest, FormsAreJudgedWithTheirOwnResources) {
  // The page paints CMYK only; its form paints RGB under its own DefaultRGB.
  const std::string form = StreamObject(
      "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /ColorSpace << /DefaultRGB " + kCalRGB +
          " >> >>",
      "1 0 0 rg 0 0 5 5 re f");
  PDDoc pdf = Pages({{"", "0 0 0 1 k 0 0 5 5 re f /F Do"}}, "", {form});
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(Run(pdf, false), Lines{kUsed});
  EXPECT_EQ(IntOf(Record(0), 16), 0);
}

TEST_F(DefaultColorSpacesCheckTest, AFormDrawnAgainIsJudgedInTheColourItInherits) {
  // The form paints in the colour it inherits, under its own DefaultRGB:
  // drawn in the initial gray it passes, drawn after an RGB colour it is a
  // hit. A run that only reads keeps a form's families for its later uses
  // in the same state, never across states.
  const std::string form = StreamObject(
      "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /ColorSpace << /DefaultRGB " + kCalRGB +
          " >> >>",
      "0 0 5 5 re f");
  const std::string gray = "/F Do", rgb = "1 0 0 rg /F Do";
  PDDoc pdf = Pages({{"", gray}, {"", rgb}, {"", gray}, {"", rgb}, {"", gray}}, "", {form});
  ASSERT_NE(pdf, nullptr);
  const XAVFormFindings findings(true);
  EXPECT_EQ(Run(pdf, false), Lines{std::string(kUsed) + " (2x)"});
  EXPECT_EQ(IntOf(Record(0), 16), 1);
  GRangeList pages;
  ASSERT_TRUE(Record(0).GetRangeList(kRecordPageRangeKey, pages));
  EXPECT_TRUE(pages.Contains(1) && pages.Contains(3));
  EXPECT_FALSE(pages.Contains(0) || pages.Contains(2) || pages.Contains(4));
}

TEST_F(DefaultColorSpacesCheckTest, AFormDrawnAgainCountsThePatternsOfEachUse) {
  // The form fills one square in the colour it inherits and one with a
  // tiling pattern of its own. Drawn under a pattern fill, both squares are
  // pattern-painted objects; drawn in gray, only the second. A run that
  // only reads (where a use in the state of an earlier one takes its
  // findings) counts what a run that walks every use counts.
  const std::string tiling =
      StreamObject("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                   "/YStep 10 /Resources << >>",
                   "1 0 0 rg 0 0 5 5 re f");
  const std::string gray = "/F Do", pattern = "/Pattern cs /P scn /F Do";
  const std::vector<std::string> contents = {gray, pattern, gray, gray, pattern, gray, gray + " q " + pattern + " Q " + gray};
  const int count = static_cast<int>(contents.size());
  const int form = 3 + 2 * count, patternObject = form + 1;
  std::vector<std::string> objects =
      PageTreeObjects(contents, "0 0 300 200",
                      "<< /Pattern << /P " + std::to_string(patternObject) + " 0 R >> /XObject << /F " +
                          std::to_string(form) + " 0 R >> >>");
  objects.push_back(StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /Pattern << /P " +
                                     std::to_string(patternObject) + " 0 R >> >>",
                                 "0 0 5 5 re f /Pattern cs /P scn 6 6 3 3 re f"));
  objects.push_back(tiling);
  PDDoc pdf = Open(objects);
  ASSERT_NE(pdf, nullptr);
  // Also while the elements share their reads, as a run of items that
  // only read has them, and each use's inherited state is read once.
  for (const int way : {0, 1, 2}) {
    SCOPED_TRACE(way);
    const XAVFormFindings findings(way > 0);
    std::optional<XAElementSharedReads> shared;
    if (way == 2) shared.emplace();
    EXPECT_EQ(Run(pdf, false), Lines{});
    XACosDict record = XACosDict::OpenChildAt(records.get(), kUnsupportedColouredPatternKey, 0);
    EXPECT_EQ(IntOf(record, kRecordOccurrencesKey), 12);
    GRangeList pages;
    ASSERT_TRUE(record.GetRangeList(kRecordPageRangeKey, pages));
    for (int i = 0; i < count; ++i) EXPECT_TRUE(pages.Contains(i)) << i;
  }
}

TEST_F(DefaultColorSpacesCheckTest, ModeIsStoredAndEdited) {
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  XAVCheckDefaultColorSpaces(true).WriteProperties(dict, nullptr);
  XAVCheckDefaultColorSpaces read(false);
  read.ReadProperties(dict, nullptr);
  EXPECT_TRUE(read.GetPDFXMode());
  std::unique_ptr<XAVOperation> copy(read.Clone());
  EXPECT_TRUE(dynamic_cast<XAVCheckDefaultColorSpaces&>(*copy).GetPDFXMode());
  std::unique_ptr<XAVOperation> prototype = Make(kCheckDefaultColorSpacesCode);
  ASSERT_NE(prototype, nullptr);
  EXPECT_FALSE(dynamic_cast<XAVCheckDefaultColorSpaces&>(*prototype).GetPDFXMode());
  EXPECT_EQ(prototype->GetObjectMask(), 0x10210u);
}

TEST_F(DefaultColorSpacesCheckTest, DamagedContentPasses) {
  PDDoc pdf = Pages({{"/DefaultRGB " + kCalRGB, "1 0 0 rg 0 0 5 5 re f BT ( broken"}});
  ASSERT_NE(pdf, nullptr);
  const Lines lines = Run(pdf, false);
  EXPECT_LE(lines.size(), 1u);
}

}  // namespace
