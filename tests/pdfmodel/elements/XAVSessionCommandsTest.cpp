// The session's element commands walking real page contents and annotations
// opened through the host.
#include "operations/framework/XAVSessionCommands.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XAAnnotationList.h"
#include "pdfmodel/elements/XAPage.h"
#include "platform/win/Windows.h"
#include "tests/pdfmodel/elements/DocumentFixture.h"
#include "tests/pdfmodel/elements/ElementFixture.h"

namespace {

// Publishes an edit as the current one for the length of a scope.
class CurrentEdit {
 public:
  // The end of the scope sets no current edit at all instead of bringing back an earlier one, so
  // two of these must not be nested.
  explicit CurrentEdit(XAEditContext& edit) { XAEditContext::SetCurrent(&edit); }
  ~CurrentEdit() { XAEditContext::SetCurrent(nullptr); }
  CurrentEdit(const CurrentEdit&) = delete;
  CurrentEdit& operator=(const CurrentEdit&) = delete;
};

// Three black squares on a white page.
class SessionCommandsTest : public ElementTest {
 protected:
  // Each rectangle has its own fill, so the content holds three elements. The squares span x 10 to
  // 30, 40 to 60 and 70 to 90, all at y 10 to 30, which puts the sample points (20, 20), (50, 20)
  // and (80, 20) inside them.
  void SetUp() override {
    ElementTest::SetUp();
    OpenPage("", "0 g 10 10 20 20 re f 40 10 20 20 re f 70 10 20 20 re f");
    ASSERT_EQ(PDEContentGetNumElems(content), 3);
    tree = std::make_unique<TestContent>(content);
    tree->Build();
  }
  // The nodes were built on the page content, so they go before the base fixture tears down.
  void TearDown() override {
    tree.reset();
    ElementTest::TearDown();
  }
  XAElement* Child(int i) { return tree->GetChild(i, -2); }

  std::unique_ptr<TestContent> tree;
};

// Counts the elements that the finder looks at.
class CountingFinder : public XAVUnselectedFinder {
 public:
  // Counts before handing on to the base class, so the element that ends the search is included in
  // the count.
  void VisitGraphicObject(XAElement& e) override {
    ++visited;
    XAVUnselectedFinder::VisitGraphicObject(e);
  }
  int visited = 0;
};

TEST_F(SessionCommandsTest, TheFinderStopsAtTheFirstUnselectedElement) {
  for (int i = 0; i < 3; ++i) Child(i)->PushBit(true);
  CountingFinder all;
  tree->AcceptExecute(all);
  EXPECT_FALSE(all.FoundUnselected());
  EXPECT_EQ(all.visited, 3);
  // Popping first replaces the true bit instead of stacking a false one over it. The walk then
  // passes the first square, finds the second unselected and stops with a count of 2.
  Child(1)->PopBit();
  Child(1)->PushBit(false);
  CountingFinder second;
  tree->AcceptExecute(second);
  EXPECT_TRUE(second.FoundUnselected());
  EXPECT_EQ(second.visited, 2);  // the third is not looked at
}

TEST_F(SessionCommandsTest, InvisibleElementsAreMarkedAndGathered) {
  Child(1)->SetVisible(false);
  XAVSelectInvisible bare;
  tree->AcceptExecute(bare);
  EXPECT_FALSE(Child(0)->TopBit());
  EXPECT_TRUE(Child(1)->TopBit());
  EXPECT_FALSE(Child(2)->TopBit());
  EXPECT_EQ(tree->GetBitStack(), 0);  // the container got false
  // The second walk pushes onto the same stacks without clearing them. The hidden square has then
  // received true twice, binary 11, which is the 3 checked at the end.
  GPtrArray found;
  XAVSelectInvisible gathering;
  gathering.SetResultList(&found);
  tree->AcceptExecute(gathering);
  ASSERT_EQ(found.Count(), 1);
  EXPECT_EQ(found[0], Child(1));
  EXPECT_EQ(Child(1)->GetBitStack(), 3);  // one bit per walk
}

TEST_F(SessionCommandsTest, HidingTakesElementsOutOfThePicture) {
  XAVChangeVisibility hide(false);
  // No edit is current and no bit was pushed, so the command takes every square, whatever its
  // selection.
  tree->AcceptExecute(hide);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Child(i)->IsVisible());
  // Saved while the nodes keep the elements out of the picture.
  SaveAndRender();
  // A gray above 200 means that the white page shows where a square was; below 50 means that the
  // black fill is drawn.
  EXPECT_GT(GrayAt(20, 20), 200);
  EXPECT_GT(GrayAt(80, 20), 200);
}

TEST_F(SessionCommandsTest, WhileAnEditRunsOnlySelectedElementsChange) {
  Child(0)->PushBit(true);
  Child(1)->PushBit(false);
  Child(2)->PushBit(true);
  XAEditContext edit(pageDoc, 0, page, content, {});
  // With a current edit the command obeys the top bit of each element, so the second square,
  // pushed false, stays visible. Up to the reset below there are only EXPECT checks, which do not
  // leave the test early and so cannot skip it.
  XAEditContext::SetCurrent(&edit);
  XAVChangeVisibility hide(false);
  tree->AcceptExecute(hide);
  EXPECT_FALSE(Child(0)->IsVisible());
  EXPECT_TRUE(Child(1)->IsVisible());
  EXPECT_FALSE(Child(2)->IsVisible());
  // Shown again where the next selection says so: the first square only.
  Child(0)->PushBit(true);
  // Every square gets a fresh bit, so the second walk follows these values whatever the first one
  // left on the stacks.
  Child(1)->PushBit(false);
  Child(2)->PushBit(false);
  // The command being cloned is a temporary that dies at the end of this statement, so the clone
  // must carry the value true itself. The pointer owns the clone.
  std::unique_ptr<XAVOperation> show(XAVChangeVisibility(true).Clone());
  tree->AcceptExecute(*show);
  // The edit is a local object, so the shared pointer to it has to be cleared before the test
  // returns.
  XAEditContext::SetCurrent(nullptr);
  EXPECT_TRUE(Child(0)->IsVisible());
  EXPECT_FALSE(Child(2)->IsVisible());
  SaveAndRender();
  // The first square was hidden and shown again, the second was never hidden, and the third was
  // hidden and not selected for showing.
  EXPECT_LT(GrayAt(20, 20), 50);
  EXPECT_LT(GrayAt(50, 20), 50);
  EXPECT_GT(GrayAt(80, 20), 200);
}

TEST_F(SessionCommandsTest, HiddenElementsAreRecordedUndoneAndRedone) {
  Child(0)->PushBit(true);
  Child(1)->PushBit(false);
  Child(2)->PushBit(true);
  Child(2)->SetVisible(false);  // hidden already: undo must keep it hidden
  XAEditContext edit(pageDoc, 0, page, content, {});
  // Leads from a page index and a path of indexes back to a node. The squares lie directly under
  // the tree, so the first entry of the first array is enough; another page, an empty path or an
  // index outside 0 to 2 gives null.
  edit.SetElementFinder([this](int32_t pageIndex, const GArray<int32_t>& a, const GArray<int32_t>&,
                               const GArray<int32_t>&) -> XAElement* {
    if (pageIndex != 0 || a.Count() < 1 || a[0] < 0 || a[0] >= 3) return nullptr;
    return Child(a[0]);
  });
  edit.SetShownPage(0);
  // Held by pointer so that it can be ended before the last checks, while a failing ASSERT on the
  // way still clears the current edit. It is declared after the edit and therefore destroyed
  // before it.
  auto current = std::make_unique<CurrentEdit>(edit);
  XAVChangeVisibility hide(false);
  tree->AcceptExecute(hide);
  // The selected squares are the first and the third. The third counts although it was hidden
  // already, because its record is what lets undo restore the hidden state.
  ASSERT_EQ(edit.RecordedCount(), 2);
  // Each changed element's box is redrawn, before and after: first the
  // first square's.
  ASSERT_EQ(edit.GetRedrawAreas().size(), 4u);
  // Entries 0 and 2 of an area are its left and right sides: the square starts at x 10 and is 20
  // wide, so they are 10 and 30, give or take 1.
  EXPECT_NEAR(edit.GetRedrawAreas()[0][0], 10, 1);
  EXPECT_NEAR(edit.GetRedrawAreas()[0][2], 30, 1);
  EXPECT_FALSE(Child(0)->IsVisible());
  EXPECT_TRUE(Child(1)->IsVisible());
  // Undo runs from the last record to the first and redo from the first to the last, as a session
  // would step through them.
  for (int i = edit.RecordedCount() - 1; i >= 0; --i) edit.RecordedAt(i)->UndoChange();
  // The states are copied here because the redo below changes them again, and the checks wait
  // until the edit is no longer current.
  const bool undone[3] = {Child(0)->IsVisible(), Child(1)->IsVisible(), Child(2)->IsVisible()};
  for (int i = 0; i < edit.RecordedCount(); ++i) edit.RecordedAt(i)->RedoChange();
  const bool redone[3] = {Child(0)->IsVisible(), Child(1)->IsVisible(), Child(2)->IsVisible()};
  current.reset();
  // Two changed elements with two areas each make 4 for the first walk; undo and redo add 4 each,
  // which gives 12.
  EXPECT_EQ(edit.GetRedrawAreas().size(), 12u);  // and again on undo and on redo
  EXPECT_TRUE(undone[0]);
  EXPECT_TRUE(undone[1]);
  EXPECT_FALSE(undone[2]);
  EXPECT_FALSE(redone[0]);
  EXPECT_TRUE(redone[1]);
  EXPECT_FALSE(redone[2]);
  SaveAndRender();
  EXPECT_GT(GrayAt(20, 20), 200);
  EXPECT_LT(GrayAt(50, 20), 50);
  EXPECT_GT(GrayAt(80, 20), 200);
}

TEST_F(SessionCommandsTest, TheWireframeIsDrawnForTheVisibleElements) {
  AVDoc av = AVDocOpenFromPDDoc(pageDoc, "wireframe");
  ASSERT_NE(av, nullptr);
  AVPageView view = AVDocGetPageView(av);
  AVPlatformPort* port = AVPageViewAcquireMachinePort(view);
  void* dc = port->deviceContext;
  AVPageViewReleaseMachinePort(view, port);
  auto lines = [&] {
    int n = 0;
    for (const WinGdiRecord& r : WinGdiDrawing(dc)) n += r.call == "line" ? 1 : 0;
    return n;
  };
  const FeedbackColor frame{0, 1, 0}, mapped{1, 0, 0};
  // Clearing the record first keeps anything drawn while the view was opened out of the count.
  WinGdiClearDrawing(dc);
  XAVWireframeVisitor wire(view, frame, mapped);
  Child(0)->AcceptExecute(wire);
  // The lines needed for one square serve as the unit, so the test does not depend on how many
  // calls a frame takes. Three squares less the invisible one must give twice that number.
  const int one = lines();
  EXPECT_GT(one, 0);
  WinGdiClearDrawing(dc);
  Child(1)->SetVisible(false);
  tree->AcceptExecute(wire);
  EXPECT_EQ(lines(), 2 * one);  // the invisible one draws nothing
  WinGdiClearDrawing(dc);
  // Undoing the same visitor must leave the drawing record empty, since a wireframe changes
  // nothing in the page.
  tree->AcceptUndo(wire);
  EXPECT_EQ(lines(), 0);
  AVDocClose(av, true);
}

class AnnotationFlagsTest : public DocumentTest {
 protected:
  // Objects are numbered from 1 in list order, so 4 0 R to 6 0 R are the three annotations. They
  // cover the starting cases: flags without Hidden (4), flags with it (6 = 4 + 2) and no F entry
  // at all.
  void SetUp() override {
    DocumentTest::SetUp();
    d = Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Annots [4 0 R 5 0 R 6 0 R] >>",
              "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /F 4 >>",
              "<< /Type /Annot /Subtype /Text /Rect [20 0 30 10] /F 6 >>",
              "<< /Type /Annot /Subtype /Link /Rect [40 0 50 10] >>"});
    ASSERT_NE(d, nullptr);
    page = PDDocAcquirePage(d, 0);
    list = std::make_unique<XAAnnotationList>(node, page);
  }
  // The list was built on the page and goes before the page is released. The page is still null
  // when the set-up stopped at its ASSERT.
  void TearDown() override {
    list.reset();
    if (page != nullptr) PDPageRelease(page);
    DocumentTest::TearDown();
  }
  int32_t Flags(int i) {
    // Starting from -1 makes a call that writes nothing show up as a wrong value instead of
    // passing for 0.
    int32_t flags = -1;
    list->At(i)->GetAnnotationFlags(flags);
    return flags;
  }

  TestPageNode node{0};
  PDDoc d = nullptr;
  PDPage page = nullptr;
  std::unique_ptr<XAAnnotationList> list;
};

TEST_F(AnnotationFlagsTest, HiddenIsSetAndClearedOnlyWhereItChanges) {
  XAVChangeAnnotationFlags hide(kAnnotFlagHidden, true);
  EXPECT_EQ(hide.GetTypeCode(), 2064);
  EXPECT_TRUE(hide.Apply(*list->At(0)));   // 4 -> 6
  EXPECT_FALSE(hide.Apply(*list->At(1)));  // already 6
  EXPECT_EQ(Flags(0), 6);
  // The first two annotations are at 6 by now, so the walk changes only the Link, from 0 to 2.
  list->AcceptExecute(hide);
  EXPECT_EQ(Flags(2), 2);
  XAVChangeAnnotationFlags show(kAnnotFlagHidden, false);
  // Showing clears the bit wherever it is set and does not remember who set it: the second
  // annotation, hidden from the start, also goes from 6 to 4.
  list->AcceptExecute(show);
  EXPECT_EQ(Flags(0), 4);
  EXPECT_EQ(Flags(1), 4);
  EXPECT_EQ(Flags(2), 0);
  // The Link had no flags: hiding wrote 2, showing wrote 0.
  CosObj link;
  list->At(2)->GetCosObj(link);
  EXPECT_EQ(CosIntegerValue(CosDictGet(link, ASAtomFromString("F"))), 0);
  const std::string path = Save(d);
  EXPECT_TRUE(QpdfCheck(path));
}

TEST_F(AnnotationFlagsTest, AnInvalidAnnotationReadsZeroAndTakesNoChange) {
  CosObj text;
  list->At(1)->GetCosObj(text);
  // Without Subtype and Type the annotation no longer counts as valid, though its F entry still
  // holds 6. A true result from Apply therefore means that a change was called for, not that it
  // was stored, and the test reads the dictionary itself to tell.
  CosDictRemove(text, ASAtomFromString("Subtype"));
  CosDictRemove(text, ASAtomFromString("Type"));
  XAVChangeAnnotationFlags hide(kAnnotFlagHidden, true);
  EXPECT_TRUE(hide.Apply(*list->At(1)));  // 0 -> 2 asked, but nothing is written
  EXPECT_EQ(CosIntegerValue(CosDictGet(text, ASAtomFromString("F"))), 6);
}

TEST_F(AnnotationFlagsTest, WhileAnEditRunsOnlySelectedAnnotationsChange) {
  // The first annotation starts at 4 and must stay there; the Link starts without flags and must
  // reach 2.
  list->At(0)->PushBit(false);
  list->At(2)->PushBit(true);
  XAEditContext edit(d, 0, page, nullptr, {});
  XAEditContext::SetCurrent(&edit);
  XAVChangeAnnotationFlags hide(kAnnotFlagHidden, true);
  list->AcceptExecute(hide);
  XAEditContext::SetCurrent(nullptr);
  EXPECT_EQ(Flags(0), 4);
  EXPECT_EQ(Flags(2), 2);
}

TEST_F(AnnotationFlagsTest, TheCommandNamesItsReportLines) {
  ASSERT_TRUE(InitOperationLibrary());
  XAVChangeAnnotationFlags hide(kAnnotFlagHidden, true);
  GText name;
  // The text's id is the report base plus the command's type code, here 2064, so code and text
  // must change together. The name is copied while the library is still set up and compared after
  // it is closed.
  CopyLocalizedText(kReportNameBase + static_cast<uint32_t>(hide.GetTypeCode()), name);
  TermOperationLibrary();
  EXPECT_EQ(name, GText("Change Annotation Flags"));
}

}  // namespace

namespace {

// The commands walking a page node the way the session hands them its
// current page: two black squares and one annotation.
class PageCommandsTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    d = Open(objects);
    ASSERT_NE(d, nullptr);
  }
  // Kept as a member because one test opens a second document from the same objects. The squares
  // span x 10 to 30 and 60 to 80, so they are sampled at 20 and 70.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R /Annots [5 0 R] >>",
      StreamObject("", "0 g 10 10 20 20 re f 60 10 20 20 re f"),
      "<< /Type /Annot /Subtype /Square /Rect [0 80 10 90] /F 4 >>"};
  PDDoc d = nullptr;
};

TEST_F(PageCommandsTest, HiddenAndShownAgainThroughThePage) {
  {
    XAPage page(d, 0);
    XAVChangeVisibility hide(false);
    page.AcceptExecute(hide);
    // Hiding works on the page's nodes; the content has to be written back to the document before
    // the document itself is saved.
    ASSERT_TRUE(page.SaveContent(false));
  }
  ASSERT_TRUE(Render(Save(d)));
  EXPECT_GT(GrayAt(20, 20), 200);
  EXPECT_GT(GrayAt(70, 20), 200);
  {
    // The session's "show invisible" on the same page node: mark the
    // invisible elements, then show them.
    PDDoc other = Open(objects);
    ASSERT_NE(other, nullptr);
    XAPage page(other, 0);
    XAVChangeVisibility hide(false);
    page.AcceptExecute(hide);
    XAVSelectInvisible mark;
    page.AcceptExecute(mark);
    XAVUnselectedFinder finder;
    page.AcceptExecute(finder);
    EXPECT_FALSE(finder.FoundUnselected());  // every element is marked
    // No edit is current, so this command does not depend on the marks; the finder above is what
    // checks them.
    XAVChangeVisibility show(true);
    page.AcceptExecute(show);
    ASSERT_TRUE(page.SaveContent(false));
    // From here on the second document is the one that is saved and judged.
    d = other;
  }
  const std::string path = Save(d);
  EXPECT_TRUE(QpdfCheck(path));
  ASSERT_TRUE(Render(path));
  EXPECT_LT(GrayAt(20, 20), 50);
  EXPECT_LT(GrayAt(70, 20), 50);
}

TEST_F(PageCommandsTest, AnnotationFlagsChangeThroughThePageAlone) {
  XAPage page(d, 0);
  XAVUnselectedFinder finder;
  page.AcceptExecute(finder);
  EXPECT_TRUE(finder.FoundUnselected());  // nothing is selected yet
  XAVChangeAnnotationFlags hide(kAnnotFlagHidden, true);
  page.AcceptExecute(hide);
  int32_t flags = 0;
  ASSERT_EQ(page.GetAnnotations()->Count(), 1);
  page.GetAnnotations()->At(0)->GetAnnotationFlags(flags);
  EXPECT_EQ(flags, 6);
  // The command's mask offers the annotations only: the content is not
  // built for it.
  XAPage fresh(d, 0);
  // The document already holds 6 for this annotation, so a new page node over it finds nothing
  // left to change.
  fresh.AcceptExecute(hide);
  EXPECT_TRUE(QpdfCheck(Save(d)));
}

TEST_F(PageCommandsTest, AnnotationFlagsAreUndoneAndRedoneOnThePage) {
  XAPage page(d, 0);
  ASSERT_NE(page.GetAnnotations(), nullptr);
  ASSERT_EQ(page.GetAnnotations()->Count(), 1);
  XAAnnotation* annotation = page.GetAnnotations()->At(0);
  annotation->PushBit(true);
  XAEditContext edit(d, 0, nullptr, nullptr, {});
  // The record finds its page through this function, and any index but 0 gives null. It holds a
  // reference to the page, which is declared before the edit and so outlives it.
  edit.SetPageFinder([&page](int32_t index) -> XANode* { return index == 0 ? &page : nullptr; });
  auto current = std::make_unique<CurrentEdit>(edit);
  XAVChangeAnnotationFlags hide(kAnnotFlagHidden, true);
  page.AcceptExecute(hide);
  const int32_t recorded = edit.RecordedCount();
  int32_t applied = 0, undone = 0, redone = 0;
  annotation->GetAnnotationFlags(applied);
  // The count is tested with a plain condition here, so that a wrong number reaches the ASSERT
  // below only after the current edit has been cleared.
  if (recorded == 1) edit.RecordedAt(0)->UndoChange();
  annotation->GetAnnotationFlags(undone);
  if (recorded == 1) edit.RecordedAt(0)->RedoChange();
  annotation->GetAnnotationFlags(redone);
  current.reset();
  ASSERT_EQ(recorded, 1);
  EXPECT_EQ(edit.RecordedAt(0)->GetChangePage(), 0);
  EXPECT_EQ(applied, 6);
  EXPECT_EQ(undone, 4);
  EXPECT_EQ(redone, 6);
  const std::string path = Save(d);
  EXPECT_TRUE(QpdfCheck(path));
  // The saved annotation carries the redone flags.
  PDDoc saved = Reopen(path);
  ASSERT_NE(saved, nullptr);
  XAPage reread(saved, 0);
  int32_t flags = 0;
  ASSERT_EQ(reread.GetAnnotations()->Count(), 1);
  reread.GetAnnotations()->At(0)->GetAnnotationFlags(flags);
  EXPECT_EQ(flags, 6);
}

}  // namespace
