// The root interface: its defaults, how the nodes' callbacks reach the
// visits (forwarding to the graphic-object and any-node visits), texts and
// their runs walked whole or by run, descriptions in every language, and the
// small visitors over real pages.
#include "operations/framework/XAVOperation.h"

#include <functional>

#include "color/XAColor.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVSequenceSeparator.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/framework/XAVVisitors.h"
#include "pdfmodel/cos/XACosDict.h"
#include "foundation/base/XARect.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XAText.h"
#include "tests/operations/framework/FrameworkFixture.h"

namespace {

// Records which visit was reached.
class GraphicRecorder : public XAVOperation {
 public:
  // Each override appends its own letter, so the string shows which visits ran, how often and in
  // what order. Overriding this visit also cuts the way on to VisitItem, so a graphic callback
  // leaves "G" and not "GI".
  void VisitGraphicObject(XAElement&) override { seen += "G"; }
  void VisitItem(XANode&) override { seen += "I"; }
  void VisitText(XAElement&) override { seen += "r"; }
  void VisitTextElement(XAElement&) override { seen += "T"; }
  void UndoTextElement(XAElement&) override { seen += "u"; }
  void RedoTextElement(XAElement&) override { seen += "d"; }
  uint32_t GetObjectMask() const override { return mask; }
  // Decides whether a text is handed over as one element (letters T, u, d) or as its runs (letter
  // r).
  bool TakeTextWhole(XAElement&) const override { return whole; }
  // The result depends on the language current at the moment of the call, so a caller that
  // switches languages gets a different text for each one.
  void GetDescription(GText& out) const override {
    GText language;
    GetCurrentLanguage(language);
    out = GText::Concat(GText("weight in "), language);
  }
  std::string seen;
  uint32_t mask = 0xFFFFFFFF;
  bool whole = false;
};

class OperationTest : public FrameworkTest {
 protected:
  // The font size changes from 12 to 20 between the two strings, which splits the text object into
  // at least two runs. The text is built directly on the first page element, so these tests use
  // the text and leave the tree unset.
  void OpenText() {
    OpenPage("/Font << /F1 5 0 R >>", "BT /F1 12 Tf 10 10 Td (AB) Tj /F1 20 Tf (CD) Tj ET",
             {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"});
    text = std::make_unique<XAText>(static_cast<PDEText>(Element(0)), 0);
  }
  std::unique_ptr<XAText> text;
};

TEST_F(OperationTest, AFreshRootIsDisabledWithoutTypeOrName) {
  GraphicRecorder op;
  EXPECT_EQ(op.GetTypeCode(), -1);
  EXPECT_FALSE(op.IsEnabled());
  EXPECT_EQ(op.GetKind(), 0);
  EXPECT_EQ(op.Clone(), nullptr);
  // 2147483632 is 0x7FFFFFF0, 15 below the largest 32-bit signed integer.
  EXPECT_EQ(op.GetRepositoryKey(), 2147483632);
  EXPECT_EQ(op.GetChangePage(), -1);
  EXPECT_EQ(op.GetTargetDepth(), 1);
  EXPECT_EQ(op.GetSeverity(), 1);
  GText name;
  // The qualified call bypasses virtual dispatch, so this checks the root's own name even if the
  // recorder later gains an override.
  op.XAVOperation::GetName(name);
  EXPECT_EQ(name, GText("Unknown Action"));
  // The report name is looked up by type code, so the code has to be set first and must match the
  // number the record is opened under.
  op.SetTypeCode(3194);
  XACosDict record = XACosDict::OpenChild(&Records(), 3194, false);
  op.GetReportName(record, name);
  EXPECT_EQ(name, GText("Restored signatures"));
}

TEST_F(OperationTest, ElementKindsForwardToTheGraphicObjectVisit) {
  OpenTree("0 0 10 10 re f");
  // The callbacks are called directly, all with the same path element. The callback alone
  // therefore decides the visit, not the real kind of the element.
  XAElement& e = At(0);
  using Call = std::function<void(XANodeVisitor&)>;
  // An empty expectation means that none of the recorded visits is reached, neither the graphic
  // one nor the any-node one.
  const std::vector<std::pair<Call, std::string>> cases = {
      {[&](XANodeVisitor& v) { v.ExecutePlace(e); }, "G"},
      {[&](XANodeVisitor& v) { v.ExecuteMarkedContent(e); }, "G"},
      {[&](XANodeVisitor& v) { v.ExecuteGroup(e); }, "G"},
      {[&](XANodeVisitor& v) { v.ExecuteXObject(e); }, "G"},
      {[&](XANodeVisitor& v) { v.ExecuteShading(e); }, "G"},
      {[&](XANodeVisitor& v) { v.ExecuteSubPath(e); }, "G"},
      {[&](XANodeVisitor& v) { v.ExecutePath(e); }, "G"},
      {[&](XANodeVisitor& v) { v.ExecuteImage(e); }, "G"},
      {[&](XANodeVisitor& v) { v.ExecuteForm(e); }, "G"},
      {[&](XANodeVisitor& v) { v.ExecuteAnyGraphic(e); }, "G"},
      {[&](XANodeVisitor& v) { v.ExecuteTextRun(e); }, "r"},
      {[&](XANodeVisitor& v) { v.ExecuteText(e); }, "T"},
      {[&](XANodeVisitor& v) { v.ExecuteLayer(e); }, ""},
      {[&](XANodeVisitor& v) { v.ExecuteUnknownElement(e); }, ""},
      {[&](XANodeVisitor& v) { v.ExecuteClip(e); }, "I"},
      {[&](XANodeVisitor& v) { v.ExecuteContent(e); }, "I"},
      {[&](XANodeVisitor& v) { v.ExecutePage(e); }, "I"},
      {[&](XANodeVisitor& v) { v.ExecuteDocument(e); }, "I"},
      {[&](XANodeVisitor& v) { v.ExecuteAfterPage(e); }, ""},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // A fresh recorder for each case keeps the letters of one callback out of the next comparison.
    GraphicRecorder op;
    cases[i].first(op);
    EXPECT_EQ(op.seen, cases[i].second) << "case " << i;
  }
  // A plain operation's graphic visit reaches its any-node visit.
  struct ItemOnly : XAVOperation {
    void VisitItem(XANode&) override { ++items; }
    int items = 0;
  } items;
  e.AcceptExecute(items);
  // Undo must not fall through to VisitItem: the count stays at 1 after one execute and one undo.
  e.AcceptUndo(items);
  EXPECT_EQ(items.items, 1);
}

TEST_F(OperationTest, TextsAreWalkedWholeOrByRun) {
  OpenText();
  ASSERT_GE(text->GetPartCount(), 2);
  GraphicRecorder runs;
  text->AcceptExecute(runs);
  // One r for each run and no T: a text walked by run does not report itself as well.
  EXPECT_EQ(runs.seen, std::string(static_cast<size_t>(text->GetPartCount()), 'r'));
  GraphicRecorder whole;
  whole.whole = true;
  text->AcceptExecute(whole);
  text->AcceptUndo(whole);
  text->AcceptRedo(whole);
  // One letter for each walk, execute then undo then redo, with no r between them: a text taken
  // whole does not visit its runs.
  EXPECT_EQ(whole.seen, "Tud");
  GraphicRecorder none;
  // A zero mask shuts the text out before any visit, although every override is still in place.
  none.mask = 0;
  text->AcceptExecute(none);
  text->AcceptUndo(none);
  EXPECT_EQ(none.seen, "");

  // The separator takes the text whole and gives each run its own mark.
  text->SetMark(true);  // marks the runs too
  // This has to follow the call on the whole text, which would otherwise overwrite the cleared
  // mark. The runs now differ, so a separator that copied the text's mark to both would fail
  // below.
  text->GetPart(1)->SetMark(false);
  XAVSequenceSeparator separator;
  text->AcceptExecute(separator);
  EXPECT_TRUE(text->GetPart(0)->TopBit());
  EXPECT_FALSE(text->GetPart(1)->TopBit());
}

TEST_F(OperationTest, DescriptionsComeInEveryLanguageAndLeaveTheCurrentOne) {
  // Called for its effect, not its result: deDE must be among the known languages for the check on
  // german below.
  GetLanguageTable(GText("deDE"));
  SetCurrentLanguage(GText("enUS"));
  GraphicRecorder op;
  GArray<GTextPair> pairs;
  op.GetDescriptions(pairs);
  ASSERT_EQ(pairs.Count(), GetKnownLanguages().Count());
  bool german = false;
  for (const GTextPair& p : pairs) {
    // The find half holds the language and the replacement half the description made while it was
    // current, so deDE pairs with "weight in deDE".
    EXPECT_EQ(p.replacement, GText::Concat(GText("weight in "), p.find));
    german = german || p.find == GText("deDE");
  }
  EXPECT_TRUE(german);
  GText current;
  GetCurrentLanguage(current);
  EXPECT_EQ(current, GText("enUS"));
  // The language list outlives this operation, so the added language is taken out again for the
  // tests that follow.
  RemoveLanguage(GText("deDE"));
}

TEST_F(OperationTest, ValueVisitorSetsMarksAndTopBits) {
  OpenTree("0 0 10 10 re f 20 20 10 10 re f");
  // The first argument picks the target: 0 writes the element's mark, 1 overwrites the top bit of
  // its stack.
  XAVValueVisitor mark(0, true);
  tree->AcceptExecute(mark);
  EXPECT_TRUE(At(0).GetMark());
  EXPECT_TRUE(At(1).GetMark());
  // Two bits, true below false, let the checks tell overwriting from pushing.
  At(0).PushBit(true);
  At(0).PushBit(false);
  At(1).PushBit(true);
  const int32_t depth0 = At(0).GetBitStack();
  XAVValueVisitor off(1, false);
  tree->AcceptExecute(off);
  EXPECT_FALSE(At(0).TopBit());
  EXPECT_FALSE(At(1).TopBit());
  EXPECT_EQ(At(0).GetBitStack(), depth0);  // the stack keeps its depth
  XAVValueVisitor on(1, true);
  tree->AcceptExecute(on);
  EXPECT_TRUE(At(0).TopBit());
  // If the visitor pushed its values, the stack would now be true, false, false, true and this pop
  // would uncover false. Overwriting leaves true, true, so the pop uncovers the first bit.
  At(0).PopBit();
  EXPECT_TRUE(At(0).TopBit());  // the bit below is untouched
}

TEST_F(OperationTest, PageContentTestStopsAtTheFirstHit) {
  OpenTree("0 0 10 10 re f 20 20 10 10 re f 40 40 10 10 re f");
  // The hit lies in the middle, so the walk has an element before it to pass and one after it to
  // skip.
  for (int i = 0; i < 3; ++i) At(i).PushBit(i == 1);
  At(2).SetMark(true);
  // The second argument chooses what counts as a hit: false asks for a set top bit, true for a set
  // mark. The image test finds nothing because the page holds only paths.
  XAVPageContentTest selected(kElementKind, false), marked(kElementKind, true), none(kImageKind, false);
  tree->AcceptExecute(selected);
  tree->AcceptExecute(marked);
  tree->AcceptExecute(none);
  EXPECT_TRUE(selected.Found());
  EXPECT_TRUE(marked.Found());
  EXPECT_FALSE(none.Found());
  // After a hit the visitor asks the walk to end, so Found must be read from the visitor and not
  // inferred from a completed walk.
  EXPECT_FALSE(selected.ContinueWalk());
}

TEST_F(OperationTest, ObjectRefVisitorIgnoresDeviceColours) {
  OpenTree("1 0 0 rg 0 0 10 10 re f 0.5 g 0 0 1 RG 20 20 10 10 re B");
  GArray<XAColor> colors;
  XAVObjectRefVisitor visitor(&colors);
  for (int i = 0; i < 2; ++i) {
    XASubPath path(static_cast<PDEPath>(Element(i)), 0);
    // Without a fill there would be no fill colour to ignore, and the empty result below would
    // prove nothing.
    ASSERT_TRUE(path.HasFill());
    path.AcceptExecute(visitor);
  }
  EXPECT_EQ(colors.Count(), 0);
}

TEST_F(OperationTest, KindSelectionPushesItsVerdictAndCollects) {
  OpenTree("0 0 10 10 re f 20 20 10 10 re f 40 40 10 10 re f");
  At(1).SetMapped(true);
  XAElementCollector picked;
  XAVKindSelection graphics(kElementKind, &picked);
  tree->AcceptExecute(graphics);
  EXPECT_FALSE(tree->TopBit());  // the content is no graphic element
  EXPECT_TRUE(At(0).TopBit());
  EXPECT_FALSE(At(1).TopBit());  // mapped, and the mask lacks 0x2
  EXPECT_TRUE(At(2).TopBit());
  ASSERT_EQ(picked.Count(), 2);
  // The skipped mapped element leaves no gap in the list: the second entry is the third child.
  EXPECT_EQ(picked.At(1), &At(2));
  XAVKindSelection withMapped(kElementKind | 0x2);
  tree->AcceptExecute(withMapped);
  EXPECT_TRUE(At(1).TopBit());
  // Clone hands back an object the caller owns, hence the unique_ptr.
  std::unique_ptr<XAVOperation> copy(graphics.Clone());
  auto* clone = dynamic_cast<XAVKindSelection*>(copy.get());
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(clone->GetItems(), nullptr);
  // The clone gets a collector of its own with the same two entries, so later picks by one
  // selection do not show up in the other.
  EXPECT_NE(clone->GetItems(), &picked);
  EXPECT_EQ(clone->GetItems()->Count(), 2);
  EXPECT_EQ(clone->GetKind(), 1);
}

// Selects only what its one visit picks; everything else is left to the base.
class EverySecondElement : public XAVSelectionBase2 {
 public:
  void VisitGraphicObject(XAElement& e) override { e.PushBit(e.GetIndex() % 2 == 0); }
};

TEST_F(OperationTest, SelectionBaseLeavesUnvisitedKindsUnselected) {
  OpenTree("0 0 10 10 re f 20 20 10 10 re f 40 40 10 10 re f");
  EverySecondElement selection;
  EXPECT_EQ(selection.GetKind(), 1);
  EXPECT_EQ(selection.GetListCategory(), 2);
  EXPECT_EQ(selection.GetObjectMask(), 0xFFFFFFFFu);
  // Starting from true makes the later false meaningful: it can only come from the base's verdict,
  // not from an empty stack.
  tree->PushBit(true);
  tree->AcceptExecute(selection);
  EXPECT_FALSE(tree->TopBit());  // the content reaches the any-node visit
  EXPECT_TRUE(At(0).TopBit());
  EXPECT_FALSE(At(1).TopBit());
  EXPECT_TRUE(At(2).TopBit());
  EXPECT_EQ(XAVKindSelection(kPageKind).GetListCategory(), 0);
}

TEST_F(OperationTest, KindSelectionTakesTextsWholeOnlyForTheTextKind) {
  OpenText();
  XAVKindSelection runs(kTextRunKind), texts(kTextKind);
  text->AcceptExecute(runs);
  EXPECT_TRUE(text->GetPart(0)->TopBit());
  // Removes the verdicts of the first walk, so the run stacks are back to empty before the second
  // selection starts.
  text->GetPart(0)->PopBit();
  text->GetPart(1)->PopBit();
  EXPECT_FALSE(text->GetPart(0)->TopBit());
  text->AcceptExecute(texts);
  // With the text kind the verdict lands on the text element itself, not on its runs.
  EXPECT_TRUE(text->TopBit());
}

TEST_F(OperationTest, ColorInfoCollectorKeepsOneColourPerFamilyAndEveryValue) {
  OpenTree("1 0 0 rg 0 0 10 10 re f 0 1 0 rg 20 20 10 10 re f 0.5 G 40 40 10 10 re S "
           "1 0 0 rg 60 60 10 10 re f 1 0.004 0 rg 80 80 10 10 re f");
  GArray<XAColor> colors, values;
  XAVColorInfoCollector collector(&colors, &values, false);
  EXPECT_EQ(collector.GetTypeCode(), 3106);
  for (int i = 0; i < 5; ++i) {
    XASubPath path(static_cast<PDEPath>(Element(i)), 0);
    path.AcceptExecute(collector);
  }
  // Three families' worth of paint operators are not needed: four paths share RGB and one is gray,
  // so only the first colour of each is kept, in page order.
  ASSERT_EQ(colors.Count(), 2);
  EXPECT_EQ(colors[0].GetFamily(), 2);
  EXPECT_EQ(colors[1].GetFamily(), 1);
  ASSERT_EQ(values.Count(), 3);  // red, green, gray: the repeated and the nearly equal red are one
  double rgb[3] = {0, 0, 0};
  values[1].GetComponents(rgb, 3);
  EXPECT_NEAR(rgb[1], 1, 0.001);
}

}  // namespace

TEST_F(OperationTest, ToolSelectionPicksTheTopmostLayerOncePerRun) {
  OpenPage("", "/SCTX_TagLayer BMC 0 0 50 50 re f EMC /SCTX_TagLayer BMC 20 20 50 50 re f EMC 200 200 5 5 re f");
  XAContent page(pageDoc, 0);
  ASSERT_EQ(page.GetCount(), 3);
  ASSERT_EQ(page.Children().At(1)->GetKind(), kLayerKind);
  // A non-null start value shows that the constructor itself clears the result.
  XANode* picked = reinterpret_cast<XANode*>(1);
  // The point is in 16.16 fixed point, so 30 << 16 means 30 units. (30, 30) lies in both layers, 0
  // to 50 and 20 to 70.
  XAVToolSelection tool(&picked, 30 << 16, 30 << 16, 0);
  EXPECT_EQ(picked, nullptr);
  EXPECT_EQ(tool.Clone(), nullptr);
  tool.BeginRun();
  page.AcceptExecute(tool);
  EXPECT_EQ(picked, page.Children().At(1));  // both lie under the point: the later one is on top
  EXPECT_TRUE(page.Children().At(1)->TopBit());
  EXPECT_FALSE(page.Children().At(0)->TopBit());
  EXPECT_FALSE(page.Children().At(2)->TopBit());
  // Without a new run nothing more is picked.
  page.AcceptExecute(tool);
  // The walk still pushes a verdict, now false, which covers the true bit from the first walk.
  EXPECT_FALSE(page.Children().At(1)->TopBit());
  tool.BeginRun();
  // (10, 10) lies only in the first layer, since the second starts at 20. A newly built visitor
  // can pick without a call to BeginRun.
  XAVToolSelection lower(&picked, 10 << 16, 10 << 16, 0);
  page.AcceptExecute(lower);
  EXPECT_EQ(picked, page.Children().At(0));
  XAVToolSelection none(&picked, 150 << 16, 150 << 16, 0);
  page.AcceptExecute(none);
  EXPECT_EQ(picked, nullptr);
}

TEST_F(OperationTest, PageVisitorFindsTheSmallestAndLargestBox) {
  const std::filesystem::path file = WriteFile("boxes.pdf", HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /TrimBox [10 10 190 290] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 100] /TrimBox [-50 5 350 95] /UserUnit 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /TrimBox [200 200 300 300] >>",
  }));
  ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), file.c_str(), nullptr);
  PDDoc d = PDDocOpen(p, ASGetDefaultFileSys(), nullptr, true);
  ASFileSysReleasePath(ASGetDefaultFileSys(), p);
  ASSERT_NE(d, nullptr);
  opened.push_back(d);
  XADocument document(d);
  struct Case {
    int32_t kind;
    bool noUserUnit;
    // Width and height are judged apart, so the largest box can mix pages. For kind 4 with user
    // units, page 2 gives the widest span, 0 to 700, and page 1 the tallest, 10 to 290, which
    // makes {0, 10, 700, 290}.
    XARect smallest, largest;
  };
  // Page 3's trim box lies outside its media box: all zero. Page 2's is
  // clipped to [0 5 350 95] and doubled by its user unit.
  for (const Case& c : std::vector<Case>{
           {4, false, {0, 0, 0, 0}, {0, 10, 700, 290}},
           {4, true, {0, 0, 0, 0}, {0, 10, 350, 290}},
           {9, true, {0, 0, 100, 100}, {0, 0, 400, 300}},  // a kind outside 1 to 5: the media box
       }) {
    XARect small{}, large{};
    XAVPageVisitor visitor(&small, &large, c.kind, c.noUserUnit);
    visitor.VisitDocument(document);
    EXPECT_TRUE(visitor.FoundBox());
    const std::vector<double> expectSmall{c.smallest.left, c.smallest.bottom, c.smallest.right, c.smallest.top};
    const std::vector<double> expectLarge{c.largest.left, c.largest.bottom, c.largest.right, c.largest.top};
    EXPECT_EQ((std::vector<double>{small.left, small.bottom, small.right, small.top}), expectSmall) << c.kind;
    EXPECT_EQ((std::vector<double>{large.left, large.bottom, large.right, large.top}), expectLarge) << c.kind;
  }
  XARect only{};
  XAVPageVisitor largestOnly(nullptr, &only, 1, false);
  largestOnly.VisitDocument(document);
  // Each flag belongs to one output: with no rectangle for the smallest box its flag stays false,
  // while the largest is still found.
  EXPECT_FALSE(largestOnly.FoundBox());
  EXPECT_TRUE(largestOnly.FoundBox2());
}
