// The safe type zone and outside-page-box checks, run as an edit runs them:
// each in place of its program of selections, with the editing tools'
// rectangle selection.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckPageRegions.h"
#include "foundation/base/GRangeList.h"
#include "operations/framework/XAVFormFindings.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "tests/operations/checks/CheckRun.h"
#include "tools/XAVRectSelection.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {

using Lines = std::vector<std::string>;

class PageRegionChecksTest : public CheckTest {
 protected:
  void SetUp() override {
    CheckTest::SetUp();
    RegisterToolServices();
  }
  void TearDown() override {
    UnregisterToolServices();
    CheckTest::TearDown();
  }
  // Pages of 200 x 200 points with a CropBox of [20 20 180 180], one content
  // each, Helvetica as F1.
  // With a form, each page has it as /F.
  PDDoc Pages(const std::vector<std::string>& contents, const std::string& form = "") {
    const int count = static_cast<int>(contents.size());
    const int font = 3 + 2 * count;
    const std::string xobjects = form.empty() ? "" : " /XObject << /F " + std::to_string(font + 1) + " 0 R >>";
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < count; ++i) {
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /CropBox [20 20 180 180] /Contents " +
                        std::to_string(4 + 2 * i) + " 0 R /Resources << /Font << /F1 " + std::to_string(font) +
                        " 0 R >>" + xobjects + " >> >>");
      objects.push_back(StreamObject("", contents[i]));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    if (!form.empty()) objects.push_back(StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", form));
    return Open(objects);
  }
  // Runs the safe type zone (5 points in) and outside-the-page checks over
  // the pages, uses of a form answered from earlier findings or not; for
  // each check, the pages its record names.
  std::vector<std::vector<bool>> ZoneAndOutsidePages(PDDoc pdf, int32_t pageCount, bool keep) {
    XAVCheckPageSafeTypeZone zone(1, 5, 5, 5, 5);
    zone.SetSeverity(2);
    XAVCheckObjectOutsidePageBox outside(1, false);
    outside.SetSeverity(3);
    {
      const XAVFormFindings findings(keep);
      RunPrograms(pdf, {&zone, &outside});
    }
    std::vector<std::vector<bool>> found;
    for (int32_t code : {kCheckPageSafeTypeZoneCode, kCheckObjectOutsidePageBoxCode}) {
      const XACosDict record = XACosDict::OpenChildAt(records.get(), code, 0);
      GRangeList pages;
      std::vector<bool> on;
      if (record.GetRangeList(kRecordPageRangeKey, pages))
        for (int32_t page = 0; page < pageCount; ++page) on.push_back(pages.Contains(page));
      found.push_back(on);
    }
    return found;
  }
  // The operations in place of each check's program, as the action sequence
  // expands them; the lists are freed, the operations stay with the checks.
  void RunPrograms(PDDoc pdf, const std::vector<XAVOperation*>& checks, std::vector<XAVOperation*> after = {},
                   RunOptions options = {}) {
    std::vector<XAVOperation*> ops;
    for (XAVOperation* check : checks) {
      std::unique_ptr<GPtrArray> list(XAVActionSequence::ExpandDependencies(check));
      ASSERT_NE(list, nullptr);
      for (int i = 0; i < list->Count(); ++i) ops.push_back(static_cast<XAVOperation*>((*list)[i]));
    }
    ops.insert(ops.end(), after.begin(), after.end());
    RunChecks(pdf, ops, options);
  }
  std::vector<int32_t> LinkedPages() {
    std::vector<int32_t> pages;
    for (const ReportLocation& l : ReportWriter::Get().GetLocations()) pages.push_back(l.page);
    return pages;
  }
};

// Inside the CropBox (30..40), sticking out of the MediaBox (190..210),
// wholly outside it (250..260).
const char kThreeSquares[] = "30 30 10 10 re f 190 100 20 20 re f 250 100 10 10 re f";

TEST_F(PageRegionChecksTest, SafeTypeZoneReportsWhatSticksOutButTouchesThePage) {
  PDDoc pdf = Pages({kThreeSquares});
  ASSERT_NE(pdf, nullptr);
  XAVCheckPageSafeTypeZone zone;
  zone.SetSeverity(3);
  RunPrograms(pdf, {&zone});
  EXPECT_EQ(ReportLines(), Lines{"Error: Object overlaps page safe type zone"});
  EXPECT_EQ(LinkedPages(), std::vector<int32_t>{1});
  const double expected[4] = {0, 0, 200, 200};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(zone.GetZone()[i], expected[i]) << i;

  // A zone cut from the CropBox (20..180) with margins of 15: the square at
  // 30..40 crosses its edge; the square at 190..210 no longer touches the
  // box, so it does not count.
  XAVCheckPageSafeTypeZone crop(2, 15, 15, 15, 15, false, false);
  crop.SetSeverity(2);
  RunPrograms(pdf, {&crop});
  EXPECT_EQ(ReportLines(), Lines{"Caution: Object overlaps page safe type zone"});
  const double cut[4] = {35, 35, 165, 165};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(crop.GetZone()[i], cut[i]) << i;
}

TEST_F(PageRegionChecksTest, MirroredMarginsSwapOnEvenPages) {
  // A square at 20..30: inside the zone of even pages (18 .. 164), across
  // the left edge of the zone of odd pages (36 .. 182).
  const std::string square = "20 100 10 10 re f";
  PDDoc pdf = Pages({square, square, square});
  ASSERT_NE(pdf, nullptr);
  XAVCheckPageSafeTypeZone zone(1, 36, 18, 0, 0, true, false);
  zone.SetSeverity(3);
  RunPrograms(pdf, {&zone});
  EXPECT_EQ(ReportLines(), Lines{"Error: Object overlaps page safe type zone (2x)"});
  EXPECT_EQ(zone.GetZone()[0], 36);  // the last page visited is page 3
  EXPECT_EQ(zone.GetZone()[2], 182);

  XAVCheckPageSafeTypeZone plain(1, 36, 18, 0, 0, false, false);
  plain.SetSeverity(3);
  RunPrograms(pdf, {&plain});
  EXPECT_EQ(ReportLines(), Lines{"Error: Object overlaps page safe type zone (3x)"});
}

TEST_F(PageRegionChecksTest, TextOnlyLeavesOtherObjectsAlone) {
  PDDoc pdf = Pages({"q 40 0 0 40 170 20 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI Q "
                     "BT /F1 12 Tf 170 100 Td (Crossing) Tj ET BT /F1 12 Tf 50 100 Td (Inside) Tj ET"});
  ASSERT_NE(pdf, nullptr);
  XAVCheckPageSafeTypeZone all(1, 20, 20, 20, 20, false, false);
  XAVCheckPageSafeTypeZone text(1, 20, 20, 20, 20, false, true);
  all.SetSeverity(3);
  text.SetSeverity(3);
  RunPrograms(pdf, {&all});
  EXPECT_EQ(ReportLines(), Lines{"Error: Object overlaps page safe type zone (2x)"});
  RunPrograms(pdf, {&text});
  EXPECT_EQ(ReportLines(), Lines{"Error: Object overlaps page safe type zone"});
}

TEST_F(PageRegionChecksTest, OutsidePageBoxReportsWhatDoesNotTouchTheBox) {
  PDDoc pdf = Pages({kThreeSquares});
  ASSERT_NE(pdf, nullptr);
  struct Case {
    int32_t box;
    Lines lines;
  } cases[] = {
      {1, {"Error: Object completely outside MediaBox"}},
      // The square across the MediaBox's edge lies beyond the CropBox.
      {2, {"Error: Object completely outside CropBox (2x)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    XAVCheckObjectOutsidePageBox check(c.box, false);
    check.SetSeverity(3);
    RunPrograms(pdf, {&check});
    EXPECT_EQ(ReportLines(), c.lines);
  }
  XAVCheckObjectOutsidePageBox custom(-1, false);
  const double box[4] = {0, 0, 50, 50};
  custom.SetRect(box);
  custom.SetSeverity(2);
  RunPrograms(pdf, {&custom});
  EXPECT_EQ(ReportLines(), Lines{"Caution: Object completely outside custom box (2x)"});
}

TEST_F(PageRegionChecksTest, AFormDrawnAgainIsJudgedWhereItLies) {
  // One square form drawn inside the MediaBox and beyond it, each placement
  // again on later pages: a run that only reads takes an earlier use's
  // findings only for a use placed alike.
  const std::string inside = "q 1 0 0 1 30 30 cm /F Do Q", outside = "q 1 0 0 1 250 100 cm /F Do Q";
  PDDoc pdf = Pages({inside, outside, inside, outside, outside, inside}, "0 0 10 10 re f");
  ASSERT_NE(pdf, nullptr);
  XAVCheckObjectOutsidePageBox check(1, false);
  check.SetSeverity(3);
  {
    const XAVFormFindings findings(true);
    RunPrograms(pdf, {&check});
  }
  EXPECT_EQ(ReportLines(), Lines{"Error: Object completely outside MediaBox (3x)"});
  EXPECT_EQ(LinkedPages(), std::vector<int32_t>{2});
  const XACosDict record = XACosDict::OpenChildAt(records.get(), kCheckObjectOutsidePageBoxCode, 0);
  GRangeList pages;
  ASSERT_TRUE(record.GetRangeList(kRecordPageRangeKey, pages));
  for (int32_t page = 0; page < 6; ++page) EXPECT_EQ(pages.Contains(page), page == 1 || page == 3 || page == 4) << page;
}

TEST_F(PageRegionChecksTest, AFormDrawnAtManyPlacesIsJudgedAsEachUseLies) {
  // A form of a square and a line of text drawn at many places: within the
  // zone, across the edges of the page and of the zone, wholly beyond them,
  // and a thousandth of a point from touching or leaving them. A run that
  // only reads (where later uses are told from the boxes an earlier use
  // measured, or take the findings of one placed alike on the same page)
  // finds exactly what a run that tests every use finds.
  auto at = [](const std::string& x, const std::string& y) { return "q 1 0 0 1 " + x + " " + y + " cm /F Do Q\n"; };
  const std::vector<std::string> uses = {
      "195 150 10 10 re f 250 150 10 10 re f\n" + at("250", "100") + at("60", "60") + at("250", "100"),
      at("100", "100"),    at("195", "100"),    at("250", "100"),
      at("-9.999", "50"),  at("-10.001", "50"), at("50", "200.001"),  at("50", "199.999"),
      at("185", "60"),     at("185.001", "60"), at("60", "4.999"),    at("60", "5.001"),
      at("100", "100"),    at("250", "250"),    at("2", "2"),         at("70", "-30")};
  const std::string form = "0 0 10 10 re f BT /F1 6 Tf 1 2 Td (Ab) Tj ET";
  PDDoc pdf = Pages(uses, form);
  ASSERT_NE(pdf, nullptr);
  struct Found {
    Lines lines;
    std::vector<std::vector<bool>> pages;
    bool operator==(const Found&) const = default;
  };
  auto run = [&](bool keep) {
    std::vector<std::vector<bool>> pages = ZoneAndOutsidePages(pdf, static_cast<int32_t>(uses.size()), keep);
    return Found{ReportLines(), std::move(pages)};
  };
  const Found everyUse = run(false);
  // Wholly outside the MediaBox (0..200): x 250, -10.001, y 200.001, 250 250,
  // 70 -30, and the text alone at x -9.999 and y 199.999; the first page
  // draws it twice at x 250, after squares of its own across the page's edge
  // and beyond it (the records exist before the form's first use).
  std::vector<bool> outsideOn(uses.size(), false);
  for (int page : {0, 3, 4, 5, 6, 7, 13, 15}) outsideOn[page] = true;
  ASSERT_EQ(everyUse.pages.size(), 2u);
  EXPECT_EQ(everyUse.pages[1], outsideOn);
  // Out of the zone (5..195) while touching the page: x 195, -9.999, y
  // 199.999, x 185.001, y 4.999, 2 2 (not x 185 or y 5.001, on its edge and
  // within it), and the first page's own square at x 195.
  std::vector<bool> zoneOn(uses.size(), false);
  for (int page : {0, 2, 4, 7, 9, 10, 14}) zoneOn[page] = true;
  EXPECT_EQ(everyUse.pages[0], zoneOn);
  EXPECT_EQ(run(true), everyUse);
}

TEST_F(PageRegionChecksTest, FormUsesWhollyInsideOrWhollyApartTakeEachOthersFindings) {
  // A form of a square and a line of text drawn once a page, each time at
  // another place: wholly within the zone, wholly beyond the page, or
  // across an edge. A run that only reads lets a use whose measured
  // elements all lie clearly inside (or all clearly apart from) the
  // selection's rectangle take the findings of an earlier use that lay so
  // too, wherever that lay; each use still gets its own findings.
  auto at = [](const std::string& x, const std::string& y) { return "q 1 0 0 1 " + x + " " + y + " cm /F Do Q\n"; };
  const std::vector<std::string> uses = {at("40", "40"),   at("60", "60"),   at("250", "100"), at("80", "120"),
                                         at("300", "40"),  at("195", "100"), at("120", "30"),  at("260", "260"),
                                         at("-50", "50"),  at("100", "100"), at("60", "196"),  at("30", "150")};
  PDDoc pdf = Pages(uses, "0 0 10 10 re f BT /F1 6 Tf 1 2 Td (Ab) Tj ET");
  ASSERT_NE(pdf, nullptr);
  std::vector<bool> zoneOn(uses.size(), false), outsideOn(uses.size(), false);
  for (int page : {5, 10}) zoneOn[page] = true;
  for (int page : {2, 4, 7, 8}) outsideOn[page] = true;
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    const auto found = ZoneAndOutsidePages(pdf, static_cast<int32_t>(uses.size()), keep);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], zoneOn);
    EXPECT_EQ(found[1], outsideOn);
  }
}

TEST_F(PageRegionChecksTest, SelectLeavesExactlyTheObjectsOutsideSelected) {
  PDDoc pdf = Pages({kThreeSquares});
  ASSERT_NE(pdf, nullptr);
  for (bool selectedBefore : {true, false}) {
    SCOPED_TRACE(selectedBefore);
    XAVCheckObjectOutsidePageBox check(1, true);
    check.SetSeverity(3);
    // Notes the graphic objects left selected after the check's program,
    // while the page's nodes still live.
    struct Selected : XAVOperation {
      uint32_t GetObjectMask() const override { return 0x210; }
      void VisitGraphicObject(XAElement& e) override {
        if (!e.TopBit()) return;
        ASFixedRect bounds;
        e.GetBBox(bounds);
        found.push_back({e.GetKind(), bounds.left});
      }
      std::vector<std::pair<uint32_t, ASFixed>> found;
    } selected;
    RunOptions options;
    options.selectAll = selectedBefore;
    RunPrograms(pdf, {&check}, {&selected}, options);
    const std::vector<std::pair<uint32_t, ASFixed>> outside = {{kSubPathKind, ASFixed(250 << 16)}};
    EXPECT_EQ(selected.found, outside);
    EXPECT_EQ(ReportLines(), Lines{"Error: Object completely outside MediaBox"});
  }
}

TEST_F(PageRegionChecksTest, TwoOutsideChecksShareOneRecordNamedByTheLastHit) {
  PDDoc pdf = Pages({"250 100 10 10 re f 10 10 5 5 re f 50 50 5 5 re f"});
  ASSERT_NE(pdf, nullptr);
  XAVCheckObjectOutsidePageBox media(1, false);
  XAVCheckObjectOutsidePageBox crop(2, false);
  media.SetSeverity(3);
  crop.SetSeverity(3);
  RunPrograms(pdf, {&media, &crop});
  EXPECT_EQ(ReportLines(), Lines{"Error: Object completely outside CropBox (3x)"});
}

TEST_F(PageRegionChecksTest, SettingsAreStoredAndPrototypesRegistered) {
  XAVCheckPageSafeTypeZone zone(4, 1.5, 2.5, 3.5, 4.5, true, true);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 16));
  zone.WriteProperties(dict, nullptr);
  XAVCheckPageSafeTypeZone back;
  back.ReadProperties(dict, nullptr);
  XAVPropertyDictionary again(CosNewDict(cos, false, 16));
  back.WriteProperties(again, nullptr);
  for (int32_t key = 1; key <= 11; ++key) {
    double a = -1, b = -2;
    bool fa = false, fb = true;
    int32_t ia = -1, ib = -2;
    if (key == 1) {
      ASSERT_TRUE(dict.GetInt(key, ia) && again.GetInt(key, ib));
      EXPECT_EQ(ia, 4);
      EXPECT_EQ(ia, ib);
    } else if (key >= 10) {
      ASSERT_TRUE(dict.GetBool(key, fa) && again.GetBool(key, fb));
      EXPECT_TRUE(fa);
      EXPECT_EQ(fa, fb);
    } else {
      ASSERT_TRUE(dict.GetReal(key, a) && again.GetReal(key, b));
      EXPECT_EQ(a, b) << key;
    }
  }
  // Missing keys read as 0 and false.
  XAVCheckPageSafeTypeZone empty(3, 9, 9, 9, 9, true, true);
  empty.ReadProperties(XAVPropertyDictionary(CosNewDict(cos, false, 4)), nullptr);
  XAVPropertyDictionary cleared(CosNewDict(cos, false, 16));
  empty.WriteProperties(cleared, nullptr);
  int32_t box = -1;
  bool mirror = true;
  double margin = -1;
  EXPECT_TRUE(cleared.GetInt(1, box) && cleared.GetBool(10, mirror) && cleared.GetReal(6, margin));
  EXPECT_EQ(box, 0);
  EXPECT_FALSE(mirror);
  EXPECT_EQ(margin, 0);

  for (int32_t code : {kCheckPageSafeTypeZoneCode, kCheckObjectOutsidePageBoxCode}) {
    auto check = Make(code);
    ASSERT_NE(check, nullptr) << code;
    GText name;
    check->GetName(name);
    EXPECT_EQ(Utf8Of(name), code == kCheckPageSafeTypeZoneCode ? "Check Page Safe Type Zone"
                                                               : "Check object completely outside page box");
    const XAVEditorTable* table = nullptr;
    check->GetEditorTable(&table);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetViewId(), code == kCheckPageSafeTypeZoneCode ? 500106 : 500100);
  }

  // Without the tools' rectangle selection there is no program.
  UnregisterToolServices();
  XAVCheckObjectOutsidePageBox alone;
  EXPECT_EQ(alone.GetDependencies(), nullptr);
  RegisterToolServices();
}

}  // namespace
