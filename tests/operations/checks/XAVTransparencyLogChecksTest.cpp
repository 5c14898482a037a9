// The transparency check over pages, annotations, forms and graphic
// elements, and Log Selection, which reports what a selection selected.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckTransparentObjects.h"
#include "operations/checks/XAVLogSelection.h"
#include "operations/framework/XAVFormFindings.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// Graphics states and colour spaces the pages share.
const char kResources[] =
    "/ExtGState << /T << /ca 0.5 /CA 0.5 >> /TO << /ca 0.5 /op true >> /TS << /CA 0.5 /OP true >> >> "
    "/ColorSpace << /Sp [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
    "/C1 [0 0.2 1 0] /N 1 >>] /Dn [/DeviceN [/Gold /Red] /DeviceCMYK << /FunctionType 4 /Domain [0 1 0 1] "
    "/Range [0 1 0 1 0 1 0 1] /Length 24 >>] >>";

// Each test builds a small PDF with Pages, hands it with one or more checks to RunChecks, and
// compares the text from ReportLines, where several hits show as "(5x)" and a single hit has no
// count. The expected count is the sum of the hits over the pages, so a change to a page's content
// means working it out again. Severity 2 reads as "Caution" and 3 as "Error". Language and report
// data mode are set through free functions, so the tests that change them also set them back.
class TransparencyLogTest : public CheckTest {
 protected:
  // One page per entry (extra page dictionary text, content), resources as
  // above plus extra, further objects from number 3 + 2 * pages on.
  PDDoc Pages(const std::vector<std::pair<std::string, std::string>>& pages, const std::string& extra = "",
              const std::vector<std::string>& more = {}) {
    const int count = static_cast<int>(pages.size());
    // An object's number is its position in this list plus one: the catalog is 1, the page tree 2.
    // The tree's text needs the kids gathered in the loop, but its place must be taken now or all
    // page numbers would shift.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < count; ++i) {
      // Page i takes two numbers, 3 + 2i for its dictionary and 4 + 2i for its content, so the
      // third page (i = 2) is objects 7 and 8.
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      // The extra text lands in the same resource dictionary as kResources, so it should bring
      // other keys, such as /XObject, and not a second /ExtGState or /ColorSpace.
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] " + pages[i].first + " /Contents " +
                        std::to_string(4 + 2 * i) + " 0 R /Resources << " + kResources + " " + extra + " >> >>");
      objects.push_back(StreamObject("", pages[i].second));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
    // The further objects have to follow the last page, because Ref works out their numbers from
    // the page count alone.
    objects.insert(objects.end(), more.begin(), more.end());
    return Open(objects);
  }
  // Reference to the further object k, counted from 0. The page count must be the one given to
  // Pages: Ref(1, 2) gives 3 + 2 + 2, "7 0 R", while a wrong count would silently name another
  // object.
  static std::string Ref(int pages, int k) { return std::to_string(3 + 2 * pages + k) + " 0 R"; }
};

TEST_F(TransparencyLogTest, TransparentObjectsShareOneCountedLine) {
  const std::string group = "/Group << /S /Transparency >>";
  // The first page gives two hits, its group and the square under /T; the square after Q is opaque
  // again and adds nothing. The second page gives one and the third two, so 2 + 1 + 2 = 5.
  PDDoc pdf = Pages({{group, "q /T gs 0 0 10 10 re f Q 0 0 10 10 re f"},
                     {"", "q /T gs 0 0 10 10 re f Q"},
                     {"", "q /T gs 0 0 10 10 re f 20 20 10 10 re f Q"}});
  ASSERT_NE(pdf, nullptr);
  auto check = Make(kCheckTransparentObjectsCode);
  RunChecks(pdf, {check.get()});
  EXPECT_EQ(ReportLines(), Lines{"Caution: Found objects with transparency settings (5x)"});
  // The five hits come from three pages but share one record, which keeps a single location.
  ASSERT_EQ(ReportWriter::Get().GetLocations().size(), 1u);
  EXPECT_EQ(ReportWriter::Get().GetLocations()[0].page, 1);
}

TEST_F(TransparencyLogTest, ConditionsNarrowTheGraphicElements) {
  const std::string group = "/Group << /S /Transparency >>";
  PDDoc pdf = Pages({{group,
                      // Transparent without overprint; with fill overprint.
                      "q /T gs 0 0 10 10 re f Q q /TO gs 0 0 10 10 re f Q "
                      // Stroke overprint with a spot stroke, then a DeviceN stroke.
                      "q /TS gs /Sp CS 1 SCN 0 0 m 10 10 l S Q q /TS gs /Dn CS 1 1 SCN 0 0 m 10 10 l S Q"}});
  ASSERT_NE(pdf, nullptr);
  // An element has to meet every condition that is set. With none set, the page's group, two fills
  // and two strokes make 5. Any condition drops the group. Fill overprint then finds the /TO fill
  // and both /TS strokes, stroke overprint only the two strokes, since /TO sets no "OP", and spot
  // colour only the /Sp stroke, as the DeviceN one does not count.
  struct Case {
    bool fill, stroke, spot;
    Lines lines;
  } cases[] = {
      {false, false, false, {"Error: Found objects with transparency settings (5x)"}},
      // The fill falls back to the stroke's "OP" without its own "op".
      {true, false, false, {"Error: Found objects with transparency settings (3x)"}},
      {false, true, false, {"Error: Found objects with transparency settings (2x)"}},
      {false, false, true, {"Error: Found objects with transparency settings"}},
      {true, true, true, {"Error: Found objects with transparency settings"}},
      {true, false, true, {"Error: Found objects with transparency settings"}},
  };
  for (const Case& c : cases) {
    XAVCheckTransparentObjects check(c.fill, c.stroke, c.spot);
    check.SetSeverity(3);
    RunChecks(pdf, {&check});
    // Starts as true so that the false expected below has to come from ReportLines, here for a
    // report that holds errors only.
    bool warnings = true;
    EXPECT_EQ(ReportLines(&warnings), c.lines);
    EXPECT_FALSE(warnings);
  }
}

TEST_F(TransparencyLogTest, FormsAndAnnotationsWithGroupsAreReported) {
  // With one page the further objects are 5, the form, 6, the annotation, and 7, the annotation's
  // appearance. The two groups make the count of 2; the square inside the form is opaque and the
  // page has no group of its own.
  PDDoc pdf = Pages({{"/Annots [" + Ref(1, 1) + "]", "/Fm Do"}}, "/XObject << /Fm " + Ref(1, 0) + " >>",
                    {StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 50 50] /Group << /S /Transparency >>",
                                  "0 0 10 10 re f"),
                     "<< /Type /Annot /Subtype /Square /Rect [0 0 20 20] /AP << /N " + Ref(1, 2) + " >> >>",
                     StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 20 20] /Group << /S /Transparency >>",
                                  "")});
  ASSERT_NE(pdf, nullptr);
  auto check = Make(kCheckTransparentObjectsCode);
  RunChecks(pdf, {check.get()});
  EXPECT_EQ(ReportLines(), Lines{"Caution: Found objects with transparency settings (2x)"});
  // A spot colour condition leaves out both the form and the annotation, although their groups are
  // still there.
  XAVCheckTransparentObjects spot(false, false, true);
  spot.SetSeverity(2);
  RunChecks(pdf, {&spot});
  EXPECT_EQ(ReportLines(), Lines{});
}

TEST_F(TransparencyLogTest, FormsDrawnAgainAddTheirTransparentElementsAtEachUse) {
  // A form with one square under a transparent state of its own and an
  // opaque form, each drawn several times: every use of the first adds its
  // square to the count, also in a run that only reads (where a use without
  // hits in the state of an earlier one takes its findings).
  const std::string see = "/See Do", opaque = "/Opaque Do";
  // /See is drawn once on page 1, twice on page 3 and once on page 5, which makes 4; its second
  // square lies outside the transparent state and adds nothing. Ref is given 5 for the five pages,
  // so the forms are objects 13 and 14.
  PDDoc pdf = Pages({{"", see + " " + opaque},
                     {"", opaque + " " + opaque},
                     {"", see + " q 1 0 0 1 30 30 cm " + see + " Q"},
                     {"", "q 1 0 0 rg " + opaque + " Q"},
                     {"", see}},
                    "/XObject << /See " + Ref(5, 0) + " /Opaque " + Ref(5, 1) + " >>",
                    {StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 50 50] /Resources << " +
                                      std::string(kResources) + " >>",
                                  "q /T gs 0 0 10 10 re f Q 20 20 5 5 re f"),
                     StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 50 50]", "0 0 10 10 re f")});
  ASSERT_NE(pdf, nullptr);
  auto check = Make(kCheckTransparentObjectsCode);
  // Also with the hits kept in memory while the pages are walked, as an
  // edit keeps them.
  for (const int way : {0, 1, 2}) {
    {
      // Way 0 runs with the findings switched off, way 1 with them on, and way 2 adds the batch.
      // The count must not depend on the way.
      const XAVFormFindings findings(way > 0);
      // Optional, so that a batch exists only for way 2. Declared after the findings, it is
      // destroyed before them, and the report is read only when both are gone.
      std::optional<XARecordHitBatch> batch;
      if (way == 2) batch.emplace();
      RunChecks(pdf, {check.get()});
    }
    EXPECT_EQ(ReportLines(), Lines{"Caution: Found objects with transparency settings (4x)"}) << way;
  }
}

TEST_F(TransparencyLogTest, TransparencyConditionsAreStoredAsBits) {
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  // Key 1 holds the conditions as bits: 1 for fill, 2 for stroke, 4 for spot colour. 5 is
  // therefore fill and spot, and reading it must also clear the stroke condition the check was
  // made with.
  dict.SetInt(1, 5);
  XAVCheckTransparentObjects check(false, true, false);
  check.ReadProperties(dict, nullptr);
  EXPECT_TRUE(check.GetFillOverprint());
  EXPECT_FALSE(check.GetStrokeOverprint());
  EXPECT_TRUE(check.GetSpotColor());
  XAVPropertyDictionary empty(CosNewDict(cos, false, 8));
  // A dictionary without the key clears all three conditions instead of keeping those read before.
  check.ReadProperties(empty, nullptr);
  EXPECT_FALSE(check.GetFillOverprint() || check.GetStrokeOverprint() || check.GetSpotColor());
  XAVCheckTransparentObjects stroke(false, true, false);
  XAVPropertyDictionary out(CosNewDict(cos, false, 8));
  stroke.WriteProperties(out, nullptr);
  int32_t bits = 0;
  EXPECT_TRUE(out.GetInt(1, bits));
  EXPECT_EQ(bits, 2);
  // Pins the mask with no condition set; a change to the kinds this check asks for has to change
  // this value too.
  EXPECT_EQ(check.GetObjectMask(), 0x209C810u);
}

TEST_F(TransparencyLogTest, LogSelectionGroupsTheSelectedItemsByMessage) {
  const std::string two = "0 0 10 10 re f 20 20 10 10 re f";
  // The first page has two sub-paths and the last one; the empty page and the empty text object
  // add none, so a log sees 3 items.
  PDDoc pdf = Pages({{"", two}, {"", ""}, {"", "BT ET"}, {"", "0 0 10 10 re f"}});
  ASSERT_NE(pdf, nullptr);
  XAVKindSelection subPaths(kSubPathKind);
  XAVLogSelection log;
  log.SetSeverity(3);
  log.SetMessage(0, GText("Paths are not allowed"));
  // The copy takes severity and message along. Both logs then report the same text and meet in one
  // line, 2 x 3 = 6.
  XAVLogSelection same(log);
  // With selectAll off, the logs get just what subPaths selects, so it stands ahead of them in the
  // list.
  RunChecks(pdf, {&subPaths, &log, &same}, {.selectAll = false});
  const Lines expected = {"Error: Paths are not allowed (6x)"};
  EXPECT_EQ(ReportLines(), expected);
  // A second run starts with an empty list.
  RunChecks(pdf, {&subPaths, &log}, {.selectAll = false});
  EXPECT_EQ(ReportLines(), Lines{"Error: Paths are not allowed (3x)"});
  // Another message has its own record.
  XAVLogSelection other(log);
  other.SetMessage(0, GText("Check the paths"));
  other.SetSeverity(2);
  RunChecks(pdf, {&subPaths, &log, &other}, {.selectAll = false});
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces. The caution is expected first although its log runs last.
  EXPECT_EQ(ReportLines(), (Lines{"Caution: Check the paths (3x)", "Error: Paths are not allowed (3x)"}));
}

TEST_F(TransparencyLogTest, LogSelectionTakesTheMessageOfTheInterfaceLanguage) {
  PDDoc pdf = Pages({{"", "0 0 10 10 re f"}});
  ASSERT_NE(pdf, nullptr);
  GetLanguageTable(GText("deDE"));
  SetCurrentLanguage(GText("deDE"));
  XAVKindSelection subPaths(kSubPathKind);
  XAVLogSelection log;
  log.SetSeverity(2);
  // Only index 0 has a text while the language is German, so the report falls back to it. Once
  // index 2, the German one, is filled, that text wins.
  log.SetMessage(0, GText("English"));
  RunChecks(pdf, {&subPaths, &log}, {.selectAll = false});
  EXPECT_EQ(ReportLines(), Lines{"Caution: English"});
  log.SetMessage(2, GText("Deutsch"));
  RunChecks(pdf, {&subPaths, &log}, {.selectAll = false});
  EXPECT_EQ(ReportLines(), Lines{"Caution: Deutsch"});
  // A language table made later is offered by new objects.
  XAVLogSelection fresh;
  const std::vector<int32_t>& available = fresh.GetAvailableIndexes();
  EXPECT_NE(std::find(available.begin(), available.end(), 2), available.end());
  // The language is not a member of the fixture, so the test itself switches back to enUS.
  SetCurrentLanguage(GText("enUS"));
  // Stored messages read back; missing keys are empty.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  log.WriteProperties(dict, nullptr);
  XAVLogSelection back;
  // Without this leftover, the check for an empty message 4 would pass even if reading left
  // missing keys alone.
  back.SetMessage(4, GText("stale"));
  back.ReadProperties(dict, nullptr);
  EXPECT_EQ(Utf8Of(back.GetMessage(2)), "Deutsch");
  EXPECT_EQ(Utf8Of(back.GetMessage(4)), "");
  EXPECT_EQ(LanguageIndexOf(GText("jaJA")), 4);
  // A language without an index gives -1, so the result needs a test before it is used as an
  // index.
  EXPECT_EQ(LanguageIndexOf(GText("itIT")), -1);
  GText name;
  LanguageDisplayName(GText("frFR"), name);
  EXPECT_EQ(Utf8Of(name), "French");
}

TEST_F(TransparencyLogTest, LogSelectionInReportDataModeGivesEveryItemARecord) {
  PDDoc pdf = Pages({{"", "0 0 10 10 re f 20 20 10 10 re f"}});
  ASSERT_NE(pdf, nullptr);
  // Switched on only after the fatal assertion above, whose early return could otherwise leave the
  // mode on for later tests.
  SetReportDataMode(true);
  XAVKindSelection subPaths(kSubPathKind);
  XAVLogSelection log;
  log.SetSeverity(2);
  log.SetMessage(0, GText("Seen"));
  RunChecks(pdf, {&subPaths, &log}, {.selectAll = false});
  SetReportDataMode(false);
  // Equal messages stay two lines here instead of one with "(2x)". The mode is already off when
  // the lines are read, so the records were kept apart during the run.
  EXPECT_EQ(ReportLines(), (Lines{"Caution: Seen", "Caution: Seen"}));
}

}  // namespace
