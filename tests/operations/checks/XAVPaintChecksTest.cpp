// The checks on how objects paint: invisible text and paths, and objects
// that overprint or knock out against the wanted setting.
#include <gtest/gtest.h>

#include "operations/actions/XAVChangeOverprint.h"
#include "operations/checks/XAVCheckInvisibleObjects.h"
#include "operations/checks/XAVCheckOverprintKnockout.h"
#include "operations/framework/XAVFormFindings.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/elements/XAPath.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

class PaintChecksTest : public CheckTest {
 protected:
  PDDoc Pages(const std::vector<std::string>& contents) {
    const int count = static_cast<int>(contents.size());
    const int font = 3 + 2 * count;
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < count; ++i) {
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " + std::to_string(4 + 2 * i) +
                        " 0 R /Resources << /Font << /F1 " + std::to_string(font) +
                        " 0 R >> /ExtGState << /OP << /OP true >> /op << /op true /OP false >> >> >> >>");
      objects.push_back(StreamObject("", contents[i]));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    return Open(objects);
  }
  // Pages that draw /Fm, a form of the given content with Helvetica as /F1.
  PDDoc FormPages(const std::vector<std::string>& contents, const std::string& formContent) {
    const int font = 3 + 2 * static_cast<int>(contents.size()), form = font + 1;
    std::vector<std::string> objects =
        PageTreeObjects(contents, "0 0 200 200", "<< /XObject << /Fm " + std::to_string(form) + " 0 R >> >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    objects.push_back(StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /Font << /F1 " +
                                       std::to_string(font) + " 0 R >> >>",
                                   formContent));
    return Open(objects);
  }
};

TEST_F(PaintChecksTest, InvisibleTextAndUnpaintedPathsAreReported) {
  PDDoc pdf = Pages({"BT /F1 12 Tf 3 Tr 10 10 Td (a) Tj ET BT /F1 12 Tf 7 Tr 10 30 Td (b) Tj ET "
                     "BT /F1 12 Tf 0 Tr 10 50 Td (c) Tj ET 0 0 10 10 re f",
                     "BT /F1 12 Tf 3 Tr 10 10 Td (d) Tj ET"});
  ASSERT_NE(pdf, nullptr);
  auto check = Make(kCheckInvisibleObjectsCode, 3);
  RunChecks(pdf, {check.get()});
  bool warnings = true;
  EXPECT_EQ(ReportLines(&warnings), Lines{"Error: Document contains invisible objects (2x)"});
  EXPECT_FALSE(warnings);
  ASSERT_EQ(ReportWriter::Get().GetLocations().size(), 1u);
  EXPECT_EQ(ReportWriter::Get().GetLocations()[0].page, 1);
  // The host drops paths that a page paints with "n"; a path whose paint
  // operator is taken away on the way is tested as the walk hands it over.
  struct Unpaint : XAVOperation {
    uint32_t GetObjectMask() const override { return kPathKind; }
    bool TakePathWhole(XAElement&) const override { return true; }
    void VisitPath(XAElement& e) override {
      static_cast<XAPath&>(e).SetPaintOp(0);
      check->TestObject(e, XAEditContext::Current()->GetReportTarget());
    }
    XAVCheckInvisibleObjects* check = nullptr;
  } unpaint;
  unpaint.check = dynamic_cast<XAVCheckInvisibleObjects*>(check.get());
  PDDoc paths = Pages({"0 0 10 10 re f"});
  ASSERT_NE(paths, nullptr);
  RunChecks(paths, {&unpaint});
  EXPECT_EQ(ReportLines(), Lines{"Error: Document contains invisible objects"});
  GText name;
  check->GetName(name);
  EXPECT_EQ(Utf8Of(name), "Check Invisible Objects");
}

TEST_F(PaintChecksTest, AFormDrawnAgainIsInvisibleAsItsOwnContentSaysAtEachUse) {
  // A form of an invisible run, a visible one and a filled square, drawn
  // after the page set a render mode of its own and without: its runs start
  // from the initial text state at every use, so each use adds its
  // invisible run, also in a run that only reads (where a use in the state
  // of an earlier one takes its findings).
  PDDoc pdf = FormPages({"/Fm Do", "3 Tr /Fm Do /Fm Do", "q 1 0 0 rg /Fm Do Q", "7 Tr /Fm Do"},
                        "BT /F1 12 Tf 10 30 Td (b) Tj ET BT /F1 12 Tf 3 Tr 10 10 Td (a) Tj ET 0 0 5 5 re f");
  ASSERT_NE(pdf, nullptr);
  auto check = Make(kCheckInvisibleObjectsCode, 3);
  for (const bool keep : {false, true}) {
    {
      const XAVFormFindings findings(keep);
      RunChecks(pdf, {check.get()});
    }
    EXPECT_EQ(ReportLines(), Lines{"Error: Document contains invisible objects (5x)"}) << keep;
  }
}

TEST_F(PaintChecksTest, OverprintAndKnockoutFollowTheGraphicsState) {
  PDDoc pdf = Pages({
      // No overprint setting: a fill and a stroke that knock out.
      "0 0 10 10 re f 0 0 m 10 10 l S "
      // "OP" alone makes fill and stroke overprint.
      "q /OP gs 0 0 10 10 re f 0 0 m 10 10 l S Q "
      // "op" true with "OP" false: only the fill overprints.
      "q /op gs 0 0 10 10 re B Q",
  });
  ASSERT_NE(pdf, nullptr);
  struct Case {
    int32_t selector, paint;
    Lines lines;
  } cases[] = {
      {kOverprintSelector, 2, {"Caution: Object does not overprint (3x)"}},
      {kOverprintSelector, 1, {"Caution: Object does not overprint"}},
      {kOverprintSelector, 0, {"Caution: Object does not overprint (2x)"}},
      {kKnockoutSelector, 2, {"Caution: Object does not knock-out (3x)"}},
      {kKnockoutSelector, 0, {"Caution: Object does not knock-out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selector) + "/" + std::to_string(c.paint));
    XAVCheckOverprintKnockout check(c.selector, c.paint, kOverprintDefaultMask);
    check.SetSeverity(2);
    RunChecks(pdf, {&check});
    EXPECT_EQ(ReportLines(), c.lines);
  }
}

TEST_F(PaintChecksTest, AUseAFixChangedIsNotAnsweredByAUseItLeftAlone) {
  // One form of black text drawn twice in the same state. The fix sets the
  // fill to overprint where the elements are selected: only in the left
  // use. With that selection taken off, the two uses agree on their state
  // and flags, and the check of text that does not overprint must still
  // find the right use's text alone, also while findings are kept and
  // placed (a use is told by the changes it holds).
  PDDoc pdf = FormPages({"/Fm Do q 1 0 0 1 100 0 cm /Fm Do Q"},
                        "BT /F1 12 Tf 0 g 10 10 Td (a) Tj ET BT /F1 12 Tf 0 g 10 40 Td (b) Tj ET");
  ASSERT_NE(pdf, nullptr);
  // A selection by place on the page (in the test only): what lies left of x 50.
  struct SelectLeft : XAVOperation {
    int32_t GetKind() const override { return kSelectionOperation; }
    uint32_t GetObjectMask() const override { return 0xFFFFFFFF; }
    void VisitGraphicObject(XAElement& e) override {
      double box[4];
      e.GetBoundingBox(box);
      e.PushBit(box[0] < 50);
    }
  } left;
  XAVChangeOverprint fix(2, XAVChangeOverprint::kNoChange, 2);
  // Its bit taken off again: both uses' flags are what they were before it.
  XAVSelectionOperator pop(5);
  XAVCheckOverprintKnockout check(kOverprintSelector, 1, kTextRunKind);
  check.SetSeverity(2);
  for (const bool keep : {false, true}) {
    {
      const XAVFormFindings findings(keep, true);
      RunChecks(pdf, {&left, &fix, &pop, &check});
    }
    EXPECT_EQ(ReportLines(), Lines{"Caution: Text does not overprint (2x)"}) << keep;
  }
}

TEST_F(PaintChecksTest, OneRecordPerTypeNamedByTheLastMask) {
  PDDoc pdf = Pages({"0 0 10 10 re f BT /F1 12 Tf 10 10 Td (a) Tj ET"});
  ASSERT_NE(pdf, nullptr);
  XAVCheckOverprintKnockout objects(kOverprintSelector, 2, kSubPathKind);
  XAVCheckOverprintKnockout text(kOverprintSelector, 2, kTextRunKind);
  objects.SetSeverity(2);
  text.SetSeverity(2);
  RunChecks(pdf, {&objects, &text});
  EXPECT_EQ(ReportLines(), Lines{"Caution: Text does not overprint (4x)"});
  RunChecks(pdf, {&text, &objects});
  EXPECT_EQ(ReportLines(), Lines{"Caution: Object does not overprint (4x)"});
}

TEST_F(PaintChecksTest, OverprintSettingsAreStoredAndPrototypesRegistered) {
  XAVCheckOverprintKnockout check(kKnockoutSelector, 1, kTextRunKind);
  EXPECT_TRUE(check.ChecksFill());
  EXPECT_FALSE(check.ChecksStroke());
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  check.WriteProperties(dict, nullptr);
  XAVCheckOverprintKnockout back(kKnockoutSelector, 2, 0);
  back.ReadProperties(dict, nullptr);
  EXPECT_FALSE(back.ChecksStroke());
  EXPECT_EQ(back.GetObjectMask(), kTextRunKind);
  // Without its keys a check tests nothing.
  XAVPropertyDictionary empty(CosNewDict(cos, false, 8));
  back.ReadProperties(empty, nullptr);
  EXPECT_FALSE(back.ChecksFill() || back.ChecksStroke());
  for (int32_t code : {kCheckOverprintCode, kCheckKnockoutCode}) {
    auto proto = Make(code);
    ASSERT_NE(proto, nullptr) << code;
    EXPECT_EQ(proto->GetTypeCode(), code);
    EXPECT_EQ(proto->GetObjectMask(), kOverprintDefaultMask);
  }
  GText name;
  Make(kCheckKnockoutCode)->GetName(name);
  EXPECT_EQ(Utf8Of(name), "Check if Object does Knock-out");
}

}  // namespace
