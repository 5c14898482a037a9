// The text element over a host text of four runs: its runs as sub-elements
// with indexes equal to their places, copies of selected runs, splits,
// runs moved between texts, replaced host texts, visits and the layout of
// the text tools; saved pages judged by pdftotext.
#include "pdfmodel/elements/XAVItemTest.h"
#include "tests/pdfmodel/elements/TextFixture.h"

namespace {

class TextElementTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    OpenTextPage("BT /F1 20 Tf 10 150 Td (abc) Tj ( de fg) Tj (h) Tj (ij) Tj ET BT /F3 20 Tf 10 50 Td (AA) Tj ET");
    ASSERT_EQ(PDEContentGetNumElems(content), 2);
    ASSERT_EQ(PDETextGetNumRuns(Text(0)), 4);
  }
  // Run indexes and their host bytes, in list order.
  static std::string Runs(const XAText& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetRunCount(); ++i) {
      XATextRun* run = text.GetRun(i);
      GBytes bytes;
      run->GetTextBytes(bytes);
      out += std::to_string(run->GetRunIndex()) + (run->TopBit() ? "*" : "") + ":" +
             std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Length()) + "|";
    }
    return out;
  }
};

TEST_F(TextElementTest, RunsKeepTheirPlacesAsIndexes) {
  XAText text(Text(0), 0);
  EXPECT_EQ(text.GetKind(), kTextKind);
  EXPECT_TRUE(text.IsKindOf(kTextKind));
  EXPECT_TRUE(text.IsKindOf(kElementKind));
  EXPECT_FALSE(text.IsKindOf(kTextRunKind));
  EXPECT_EQ(text.Clone(), nullptr);
  EXPECT_EQ(Runs(text), "0:abc|1: de fg|2:h|3:ij|");
  EXPECT_EQ(text.GetRun(1)->GetText(), &text);
  EXPECT_EQ(text.GetRun(4), nullptr);
  EXPECT_EQ(text.DeleteRun(0), 3);
  EXPECT_EQ(Runs(text), "0: de fg|1:h|2:ij|");
  EXPECT_EQ(PDETextGetNumRuns(Text(0)), 3);
  SaveAndRender();
  const std::string words = Tool("pdftotext");
  EXPECT_EQ(words.find("abc"), std::string::npos);
  EXPECT_NE(words.find("de fghij"), std::string::npos);
}

TEST_F(TextElementTest, BoxesAndSelectionOfTheRuns) {
  XAText text(Text(0), 0);
  ASFixedRect box, first, last;
  text.GetBBox(box);
  text.GetRun(0)->GetBBox(first);
  text.GetRun(3)->GetBBox(last);
  EXPECT_EQ(box.left, first.left);
  EXPECT_EQ(box.right, last.right);
  EXPECT_FALSE(text.AreAllRunsSelected());
  text.GetRun(2)->PushBit(true);
  EXPECT_TRUE(text.TopBit());
  text.PushBit(true);
  EXPECT_TRUE(text.AreAllRunsSelected());
  text.PopBit();
  EXPECT_EQ(Runs(text), "0:abc|1: de fg|2*:h|3:ij|");
  // Without runs: an empty box, and every run (none) is selected.
  while (text.GetRunCount() > 0) text.DeleteRun(0);
  text.GetBBox(box);
  EXPECT_TRUE(Same(box, ASFixedRect{}));
  EXPECT_TRUE(text.AreAllRunsSelected());
}

TEST_F(TextElementTest, CopiesTakeTheSelectedRunsOnly) {
  XAText text(Text(0), 0);
  text.GetRun(0)->PushBit(true);
  text.GetRun(2)->PushBit(true);
  text.GetRun(3)->SetVisible(false);
  text.SetHidden(true);
  std::unique_ptr<XAText> selected(text.CloneSelectedRuns());
  EXPECT_EQ(Runs(*selected), "0:abc|1:h|");
  EXPECT_NE(selected->GetHostText(), text.GetHostText());
  std::unique_ptr<XAElement> all(text.CloneDetached());
  EXPECT_EQ(Runs(static_cast<XAText&>(*all)), "0:abc|1: de fg|2:h|3:ij|");
  // The copies hold the runs where they are; the original stays hidden.
  ASFixedMatrix m;
  PDETextGetTextMatrix(selected->GetHostText(), kPDETextRun, 1, &m);
  EXPECT_FALSE(Same(m, kParkingMatrix));
  EXPECT_TRUE(text.IsHidden());
  EXPECT_FALSE(text.GetRun(3)->IsVisible());
  text.GetRun(0)->PopBit();
  text.GetRun(2)->PopBit();
  std::unique_ptr<XAText> none(text.CloneSelectedRuns());
  EXPECT_EQ(none->GetRunCount(), 0);
}

TEST_F(TextElementTest, SelectedRunsSplitIntoCharactersOrWords) {
  XAText text(Text(0), 0);
  text.GetRun(0)->PushBit(true);
  text.SplitSelectedRunsIntoCharacters();
  EXPECT_EQ(Runs(text), "0*:a|1*:b|2*:c|3: de fg|4:h|5:ij|");
  for (int i = 0; i < 3; ++i) text.GetRun(i)->PopBit();
  text.GetRun(3)->PushBit(true);
  text.SplitSelectedRunsAtSpaces();
  EXPECT_EQ(Runs(text), "0:a|1:b|2:c|3*: de|4*: fg|5:h|6:ij|");
  text.SplitRunAt(6, 1);
  EXPECT_EQ(Runs(text), "0:a|1:b|2:c|3: de|4: fg|5:h|6:i|7:j|");
  SaveAndRender();
  EXPECT_NE(Tool("pdftotext").find("abc de fghij"), std::string::npos);
}

TEST_F(TextElementTest, RunsMoveBetweenTextsAsDetachedRuns) {
  XAText text(Text(0), 0), squares(Text(1), 0);
  XATextRun* run = text.GetRun(1);
  EXPECT_EQ(text.DetachRun(1), 3);
  EXPECT_EQ(Runs(text), "0:abc|1:h|2:ij|");
  EXPECT_EQ(PDETextGetNumRuns(Text(0)), 3);
  // The detached run stands alone on its own copy of the host text.
  EXPECT_EQ(run->GetText(), nullptr);
  EXPECT_EQ(run->GetRunCount(), 1);
  EXPECT_EQ(run->GetRunIndex(), 0);
  squares.InsertRun(run, 1);
  EXPECT_EQ(Runs(squares), "0:AA|1: de fg|");
  EXPECT_EQ(run->GetText(), &squares);
  EXPECT_EQ(run->GetHostText(), Text(1));
  // Back into a hidden text: it is hidden with it, and the later runs move
  // up; on the page it stays where it was.
  run = squares.GetRun(1);
  squares.DetachRun(1);
  text.SetHidden(true);
  text.InsertRun(run, 0);
  EXPECT_TRUE(run->IsHidden());
  EXPECT_EQ(Runs(text), "0: de fg|1:abc|2:h|3:ij|");
  text.SetHidden(false);
  SaveAndRender();
  EXPECT_NE(Tool("pdftotext").find("abc de fghij"), std::string::npos);
}

// Makes text elements of host texts.
class TextFactory : public TestFactory {
 public:
  XANode* Create(PDEElement host) override {
    if (PDEObjectGetType(host) != kPDEText) return TestFactory::Create(host);
    auto* text = new XAText(static_cast<PDEText>(host), 0);
    text->SetParent(fParent);
    text->SetClip(fClip);
    return text;
  }
};

TEST_F(TextElementTest, AContainerSeesTheRunsAsPartsOfItsText) {
  TestContent page(content);
  TextFactory factory;
  page.BuildChildren(factory);
  auto* text = static_cast<XAText*>(page.GetChild(0, kWholeElement));
  ASSERT_TRUE(text->IsKindOf(kTextKind));
  EXPECT_EQ(page.GetChild(0, 2), text->GetRun(2));
  EXPECT_EQ(page.GetChild(0, -1), text->GetRun(0));
  EXPECT_EQ(text->GetRun(2)->GetIndex(), 0);
  EXPECT_EQ(text->GetRun(2)->GetParent(), &page);
  EXPECT_EQ(page.GetChild(1, 0)->GetSubIndex(), -1);  // the only run names the whole text
  // A run taken out goes in again as a text of its own.
  XAElement* run = text->GetRun(1);
  int32_t index = kLookUpIndex;
  page.Remove(run, index);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(text->GetRunCount(), 3);
  index = kLastChild;
  page.Insert(run, index, kWholeElement);
  ASSERT_EQ(page.GetCount(), 3);
  auto* alone = static_cast<XAText*>(page.GetChild(2, kWholeElement));
  EXPECT_TRUE(alone->IsKindOf(kTextKind));
  EXPECT_EQ(alone->GetRun(0), run);
  EXPECT_EQ(run->GetWhole(), alone);
  // Deleting a part deletes the run; the last part takes its text with it.
  XAElement* part = text->GetRun(0);
  index = 0;
  page.Delete(part, index);
  EXPECT_EQ(text->GetRunCount(), 2);
  part = alone->GetRun(0);
  index = 2;
  page.Delete(part, index);
  EXPECT_EQ(page.GetCount(), 2);
  SaveAndRender();
  EXPECT_NE(Tool("pdftotext").find("hij"), std::string::npos);
  EXPECT_EQ(Tool("pdftotext").find("de fg"), std::string::npos);
}

TEST_F(TextElementTest, AReplacedHostTextKeepsPlaceClipAndSelection) {
  OpenTextPage("q 0 0 200 160 re W n BT /F1 20 Tf 10 150 Td (abc) Tj ( de) Tj ET Q 0 0 10 10 re f");
  TestContent page(content);
  TextFactory factory;
  page.BuildChildren(factory);
  auto* text = static_cast<XAText*>(page.GetChild(0, kWholeElement));
  XAClip* clip = text->GetClip();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(text->GetRun(0)->GetClip(), clip);
  const int32_t refs = page.GetElementMap()->GetClipRefCount(clip);
  text->PushBit(true);
  PDEText replacement = PDETextCreate();
  PDEGraphicState gs;
  PDETextState ts;
  const ASFixedMatrix m{20 * fixedOne, 0, 0, 20 * fixedOne, 10 * fixedOne, 100 * fixedOne}, id{fixedOne, 0, 0, fixedOne, 0, 0};
  PDEDefaultGState(&gs, sizeof gs);
  PDETextAdd(replacement, kPDETextRun, 0, reinterpret_cast<const ASUns8*>("xyz"), 3,
             PDETextGetFont(Text(0), kPDETextRun, 0), &gs, sizeof gs, &ts, sizeof ts, &m, &id);
  PDEElement old = text->ReplaceHostText(replacement);
  EXPECT_NE(old, nullptr);
  EXPECT_EQ(Element(0), replacement);
  EXPECT_EQ(PDEElementGetClip(replacement), clip->GetHostClipObject());
  EXPECT_EQ(Runs(*text), "0*:xyz|");
  // The map counts one holder per run: two before, one after, two again
  // after the split.
  EXPECT_EQ(refs, 2);
  EXPECT_EQ(page.GetElementMap()->GetClipRefCount(clip), 1);
  text->SplitRunAt(0, 1);
  EXPECT_EQ(Runs(*text), "0:x|1:yz|");
  EXPECT_EQ(page.GetElementMap()->GetClipRefCount(clip), 2);
  PDERelease(old);
  SaveAndRender();
  EXPECT_NE(Tool("pdftotext").find("xyz"), std::string::npos);
  EXPECT_EQ(Tool("pdftotext").find("abc"), std::string::npos);
}

// Records what a walk visits.
class Recorder : public XANodeVisitor {
 public:
  uint32_t GetObjectKindMask() const override { return mask; }
  bool AcceptsWholeText(XAElement&) const override { return whole; }
  void ExecuteText(XAElement&) override { seen += "text "; }
  void ExecuteTextRun(XAElement& e) override { seen += "run" + std::to_string(static_cast<XATextRun&>(e).GetRunIndex()) + " "; }
  void UndoTextObject(XAElement&) override { seen += "undo "; }
  void RedoTextObject(XAElement&) override { seen += "redo "; }
  uint32_t mask = 0;
  bool whole = false;
  std::string seen;
};

TEST_F(TextElementTest, VisitorsMeetTheRunsUnlessTheyAskForTheText) {
  XAText text(Text(0), 0);
  const struct {
    uint32_t mask;
    bool whole;
    const char* seen;
  } cases[] = {{0, false, "undo redo "},
               {kTextRunKind, false, "run0 run1 run2 run3 undo redo "},
               {kTextKind, false, "run0 run1 run2 run3 undo redo "},
               {kTextKind, true, "text undo redo "}};
  for (const auto& c : cases) {
    Recorder r;
    r.mask = c.mask;
    r.whole = c.whole;
    text.AcceptExecute(r);
    text.AcceptUndo(r);
    text.AcceptRedo(r);
    const std::string expected = (c.mask & kTextKind) != 0 ? c.seen : std::string(c.seen).substr(0, std::string(c.seen).find("undo"));
    EXPECT_EQ(r.seen, expected) << c.mask << " " << c.whole;
  }
}

// The added mark goes on the text itself as well as on its runs, so that a
// selection that takes the text as one object finds it; cleared the same
// way.
TEST_F(TextElementTest, TheAddedMarkCoversTheTextAndEveryRun) {
  XAText text(Text(0), 0);
  for (const bool value : {true, false}) {
    XAVItemCounter mark(value);
    text.AcceptExecute(mark);
    EXPECT_EQ(text.GetFlag4(), value);
    for (int32_t i = 0; i < text.GetRunCount(); ++i) EXPECT_EQ(text.GetRun(i)->GetFlag4(), value) << i;
  }
}

// A layout double that counts its drawings and deletions.
int gLayoutsAlive = 0;
struct CountingLayout : XATextLayout {
  explicit CountingLayout(const XATextLayoutArgs& a) : args(a) { ++gLayoutsAlive; }
  ~CountingLayout() override { --gLayoutsAlive; }
  void Draw(AVPageView, const ASFixedMatrix&) const override { ++draws; }
  XATextLayoutArgs args;
  mutable int draws = 0;
};

TEST_F(TextElementTest, TheTextToolsLayoutLivesInTheText) {
  SetTextLayoutMaker([](XAText&, const XATextLayoutArgs& a) -> XATextLayout* { return new CountingLayout(a); });
  {
    XAText text(Text(0), 0);
    const ASFixedMatrix id{fixedOne, 0, 0, fixedOne, 0, 0};
    EXPECT_TRUE(text.CreateLineLayout(nullptr, ASFixedPoint{1, 2}, id, Rect(0, 0, 10, 10), true));
    auto* line = static_cast<CountingLayout*>(text.GetLayout());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->args.vertical);
    EXPECT_FALSE(line->args.paragraph);
    EXPECT_TRUE(text.GetMark());
    EXPECT_TRUE(text.TopBit());
    EXPECT_FALSE(text.GetRun(0)->TopBit());  // only the text's own stack
    text.DrawHandles(nullptr, id);
    EXPECT_EQ(line->draws, 1);
    text.DeleteLayout();
    EXPECT_EQ(text.GetLayout(), nullptr);
    EXPECT_FALSE(text.GetMark());
    EXPECT_EQ(gLayoutsAlive, 0);
    EXPECT_TRUE(text.CreateParagraphLayout(nullptr, ASFixedPoint{}, id, Rect(0, 0, 10, 10), 4, 20 * fixedOne));
    auto* paragraph = static_cast<CountingLayout*>(text.GetLayout());
    EXPECT_TRUE(paragraph->args.paragraph);
    EXPECT_EQ(paragraph->args.alignment, 4);
    EXPECT_EQ(paragraph->args.indent, 20 * fixedOne);
    EXPECT_EQ(gLayoutsAlive, 1);
  }
  EXPECT_EQ(gLayoutsAlive, 0);  // the text deletes its layout
  SetTextLayoutMaker(nullptr);
}

}  // namespace
