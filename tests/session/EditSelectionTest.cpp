// What an edit command records and how the session's selection follows it:
// the changes and the changed areas of the shown page while a run goes on,
// the selection rebuilt from the marks after a run, an undo and a redo, the
// objects an edit adds selected through their last-added flag, and a
// cleared selection leaving no element selected for the next visit.
#include <algorithm>

#include "color/EditLibrary.h"
#include "color/XAColorSettings.h"
#include "color/XAScratchStack.h"
#include "operations/actions/XAVAddObjects.h"
#include "operations/actions/XAVSelectionVisitor.h"
#include "operations/selections/XAVSelectLastAddedObjects.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAPage.h"
#include "session/XASelection.h"
#include "tests/session/EditFixture.h"

namespace edit_test {
namespace {

// The edit's state as the second item of a run finds it on each page: the
// first item has visited the whole page by then.
class EditProbe : public XAVOperation {
 public:
  struct Seen {
    int32_t page;
    bool haveAreas;
    ASFixedRect before, after;
    int32_t changes;
    std::vector<int32_t> changePages;
  };
  uint32_t GetObjectMask() const override { return kPageKind; }
  void VisitPage(XANode& page) override {
    XAEditCommand* edit = GetCurrentEdit();
    if (!edit) return;
    Seen s{page.GetPageNumber(), edit->HasChangedAreas(), edit->AreaBefore(), edit->AreaAfter(), edit->ChangeCount(),
           {}};
    for (int32_t i = 0; i < s.changes; ++i) s.changePages.push_back(edit->ChangeAt(i)->GetChangePage());
    seen->push_back(s);
  }
  std::vector<Seen>* seen = nullptr;
};

// Every graphic element of a page in page order.
std::vector<XAElement*> Elements(XAPage& page) {
  struct Collect : XAVOperation {
    uint32_t GetObjectMask() const override { return 0x210; }
    void VisitGraphicObject(XAElement& e) override { found.push_back(&e); }
    std::vector<XAElement*> found;
  } collect;
  page.AcceptExecute(collect);
  return collect.found;
}

std::vector<bool> SelectedFlags(XAPage& page) {
  std::vector<bool> out;
  for (XAElement* e : Elements(page)) out.push_back(e->TopBit());
  return out;
}

ASFixed Fixed(double v) { return static_cast<ASFixed>(v * 65536.0 + (v < 0 ? -0.5 : 0.5)); }

// The union of the elements' bounds in the edit's 16.16 form.
ASFixedRect Union(const std::vector<XAElement*>& elements) {
  ASFixedRect out{};
  bool first = true;
  for (XAElement* e : elements) {
    double b[4];
    e->GetBoundingBox(b);
    ASFixedRect r{Fixed(b[0]), Fixed(b[3]), Fixed(b[2]), Fixed(b[1])};
    if (first) {
      out = r;
      first = false;
      continue;
    }
    out.left = std::min(out.left, r.left);
    out.bottom = std::min(out.bottom, r.bottom);
    out.right = std::max(out.right, r.right);
    out.top = std::max(out.top, r.top);
  }
  return out;
}

void ExpectRect(const ASFixedRect& actual, const ASFixedRect& expected, const char* what) {
  EXPECT_EQ(actual.left, expected.left) << what;
  EXPECT_EQ(actual.top, expected.top) << what;
  EXPECT_EQ(actual.right, expected.right) << what;
  EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

// The list of the selection, as pointers.
std::vector<XAElement*> Listed(const XASelection& selection) {
  std::vector<XAElement*> out;
  for (int32_t i = 0; i < selection.Count(); ++i) out.push_back(selection.Item(i));
  return out;
}

// A filled square as a free host element.
PDEElement Square(int x, int y) {
  PDEPath path = PDEPathCreate();
  const std::vector<ASInt32> data = {0, F(x), F(y), 1, F(x + 20), F(y), 1, F(x + 20), F(y + 20), 1, F(x), F(y + 20), 6};
  PDEPathSetData(path, data.data(), static_cast<ASUns32>(data.size() * 4));
  PDEPathSetPaintOp(path, kPDEFill);
  return reinterpret_cast<PDEElement>(path);
}

TEST_F(EditTest, ChangesAndChangedAreasAreRecordedForTheShownPageOnly) {
  Open(3, 1);
  // The two stroked paths of the shown page change; the filled one not.
  std::vector<XAElement*> shown = Elements(*session_->GetCurrentPage());
  ASSERT_EQ(shown.size(), 3u);
  const ASFixedRect expectedBefore = Union({shown[0], shown[1]});

  std::vector<EditProbe::Seen> seen;
  auto* probe = new EditProbe;
  probe->seen = &seen;
  XAVActionSequence sequence(1010, 0, -1, -1);
  sequence.AppendLight(new LineWeightFix(5));
  sequence.Append(probe);
  RunEditCommand(&sequence, nullptr);

  ASSERT_EQ(seen.size(), 3u);
  // Page 0 is not shown: changes are kept, no area. The structure record of
  // each changed page follows its two changes.
  EXPECT_EQ(seen[0].page, 0);
  EXPECT_FALSE(seen[0].haveAreas);
  EXPECT_EQ(seen[0].changes, 2);
  EXPECT_EQ(seen[0].changePages, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(seen[1].page, 1);
  EXPECT_TRUE(seen[1].haveAreas);
  EXPECT_EQ(seen[1].changes, 5);
  EXPECT_EQ(seen[1].changePages, (std::vector<int32_t>{0, 0, 0, 1, 1}));
  ExpectRect(seen[1].before, expectedBefore, "before");
  // The wider strokes after the change, over the same two paths.
  std::vector<XAElement*> after = Elements(*session_->GetCurrentPage());
  ASSERT_EQ(after.size(), 3u);
  ExpectRect(seen[1].after, Union({after[0], after[1]}), "after");
  EXPECT_LE(seen[1].after.left, seen[1].before.left);
  EXPECT_GE(seen[1].after.right, seen[1].before.right);
  // The filled path at x 200 and more is not part of it.
  EXPECT_LT(seen[1].after.right, F(200));
  // Page 2 keeps the areas of the shown page and adds none.
  EXPECT_EQ(seen[2].changes, 8);
  ExpectRect(seen[2].before, seen[1].before, "page 2 before");
  ExpectRect(seen[2].after, seen[1].after, "page 2 after");

  // The view was refreshed: nothing is left of the areas.
  History().MarkUndoPosition();
  XAEditCommand* command = dynamic_cast<XAEditCommand*>(History().PeekLast());
  ASSERT_NE(command, nullptr);
  EXPECT_FALSE(command->HasChangedAreas());
  EXPECT_EQ(command->ChangeCount(), 9);
}

TEST_F(EditTest, AWholePageChangeMakesTheMediaBoxTheArea) {
  Open(2, 0);
  std::vector<EditProbe::Seen> seen;
  auto* probe = new EditProbe;
  probe->seen = &seen;
  auto* add = new XAVAddObjects;
  PDEElement square = Square(300, 100);
  add->Assign(square, 1, -3);
  PDERelease(reinterpret_cast<PDEObject>(square));
  XAVActionSequence sequence(1020, 1, -1, -1);
  sequence.Append(add);
  sequence.Append(probe);
  RunEditCommand(&sequence, nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].page, 0);
  ASSERT_TRUE(seen[0].haveAreas);
  const ASFixedRect media{0, F(200), F(400), 0};
  ExpectRect(seen[0].before, media, "before");
  ExpectRect(seen[0].after, media, "after");
  EXPECT_EQ(seen[0].changePages, (std::vector<int32_t>{0}));
  EXPECT_EQ(Elements(*session_->GetCurrentPage()).size(), 4u);
}

TEST_F(EditTest, TheSelectionIsRebuiltAfterARunAnUndoAndARedo) {
  Open(2, 0);
  XASelection& selection = session_->GetSelection();
  ASSERT_EQ(XASelection::GetCurrentRaw(), &selection);
  std::vector<XAElement*> elements = Elements(*session_->GetCurrentPage());
  ASSERT_EQ(elements.size(), 3u);
  // The thicker stroked path and the filled one.
  selection.Add(elements[1], false);
  selection.Add(elements[2], false);

  ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, 0, -1, -1), 0);
  std::vector<XAElement*> now = Elements(*session_->GetCurrentPage());
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(Listed(selection), (std::vector<XAElement*>{now[1], now[2]}));

  // The undo puts the page's content back: other elements, the same marks.
  History().Undo();
  now = Elements(*session_->GetCurrentPage());
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(Listed(selection), (std::vector<XAElement*>{now[1], now[2]}));
  EXPECT_EQ(Widths(0), (std::vector<std::string>{"1", "2", "1"}));

  History().Redo();
  now = Elements(*session_->GetCurrentPage());
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(Listed(selection), (std::vector<XAElement*>{now[1], now[2]}));
  EXPECT_EQ(Widths(0), (std::vector<std::string>{"5", "1"}));

  // The selection's elements are the page's, and they work: the selected
  // flags follow the marks.
  selection.SelectOnPage();
  EXPECT_EQ(SelectedFlags(*session_->GetCurrentPage()), (std::vector<bool>{false, true, true}));
}

// A run on the current page's selection: an operation without a command of
// its own on the selection visits the page and changes only the selected
// elements; undo and redo take the page back and forth.
TEST_F(EditTest, ARunOnTheSelectionChangesOnlyTheSelectedElements) {
  Open(2, 0);
  XASelection& selection = session_->GetSelection();
  std::vector<XAElement*> elements = Elements(*session_->GetCurrentPage());
  ASSERT_EQ(elements.size(), 3u);
  // The thin stroked path and the filled one: the thicker path stays.
  selection.Add(elements[0], false);
  selection.Add(elements[2], false);

  ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, 2, -1, -1), 0);
  EXPECT_EQ(Widths(0), (std::vector<std::string>{"5", "2", "1"}));
  History().Undo();
  EXPECT_EQ(Widths(0), (std::vector<std::string>{"1", "2", "1"}));
  History().Redo();
  EXPECT_EQ(Widths(0), (std::vector<std::string>{"5", "2", "1"}));
}

TEST_F(EditTest, AddedObjectsAreSelectedThroughTheirLastAddedFlag) {
  Open(1, 0);
  XASelection& selection = session_->GetSelection();
  std::vector<XAElement*> elements = Elements(*session_->GetCurrentPage());
  ASSERT_EQ(elements.size(), 3u);
  selection.Add(elements[0], false);
  selection.Clear();

  // Add, select the added objects, take the selected flags as marks.
  auto* add = new XAVAddObjects;
  PDEElement square = Square(300, 100);
  add->Assign(square, 1, -3);
  PDERelease(reinterpret_cast<PDEObject>(square));
  XAVActionSequence sequence(1020, 1, -1, -1);
  sequence.Append(add);
  sequence.Append(new XAVSelectLastAddedObjects);
  sequence.Append(new XAVSelectionVisitor);
  RunEditCommand(&sequence, nullptr);

  std::vector<XAElement*> now = Elements(*session_->GetCurrentPage());
  ASSERT_EQ(now.size(), 4u);
  EXPECT_EQ(Listed(selection), (std::vector<XAElement*>{now[3]}));
  ASFixedRect bounds{};
  XASelection::GetFixedBounds(selection, bounds);
  EXPECT_EQ(bounds.left, F(300));
  EXPECT_EQ(bounds.right, F(320));

  // Undo takes the object away and the selection with it.
  History().Undo();
  EXPECT_EQ(Elements(*session_->GetCurrentPage()).size(), 3u);
  EXPECT_EQ(selection.Count(), 0);

  // Redo inserts a fresh copy, flagged as last added: selecting the last
  // added objects finds it again, and only it.
  History().Redo();
  now = Elements(*session_->GetCurrentPage());
  ASSERT_EQ(now.size(), 4u);
  GPtrArray found;
  XAVSelectLastAddedObjects select;
  select.SetResultList(&found);
  session_->GetCurrentPage()->AcceptExecute(select);
  ASSERT_EQ(found.Count(), 1);
  EXPECT_EQ(found[0], now[3]);
  EXPECT_EQ(SelectedFlags(*session_->GetCurrentPage()), (std::vector<bool>{false, false, false, true}));
  selection.Rebuild(true);
  EXPECT_EQ(Listed(selection), (std::vector<XAElement*>{now[3]}));
}

// The left edges of the page's elements in page order: the squares added
// below are told apart by where they stand.
std::vector<int> Lefts(const std::vector<XAElement*>& elements) {
  std::vector<int> out;
  for (XAElement* e : elements) {
    double b[4];
    e->GetBoundingBox(b);
    out.push_back(static_cast<int>(b[0] + 0.5));
  }
  return out;
}

// Add Objects puts its copies at the index it names (-3 on top, -2 at the
// bottom, else the index), undo takes out as many at that index (so not
// the elements that were there before), redo puts fresh copies back. The
// page's three paths stand at x 9, 99 and 200 (the stroked ones' bounds take
// in their line widths); the squares at 300 and 330.
TEST_F(EditTest, AddedObjectsGoInAtTheIndexAndUndoTakesOutThoseOnly) {
  const struct {
    int32_t index;
    int squares;
    std::vector<int> after;
  } cases[] = {
      {XAVAddObjects::kAtEnd, 1, {9, 99, 200, 300}},
      {XAVAddObjects::kAtFront, 1, {300, 9, 99, 200}},
      {0, 2, {300, 330, 9, 99, 200}},
      {1, 1, {9, 300, 99, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    Open(1, 0);
    PDEContent objects = PDEContentCreate();
    for (int i = 0; i < c.squares; ++i) {
      PDEElement square = Square(300 + 30 * i, 100);
      PDEContentAddElem(objects, i - 1, square);
      PDERelease(reinterpret_cast<PDEObject>(square));
    }
    XAVActionSequence sequence(1020, 1, -1, -1);
    sequence.Append(new XAVAddObjects(objects, XAVAddObjects::kPageContent, c.index, 1, 1020, 1));
    PDERelease(objects);
    RunEditCommand(&sequence, nullptr);
    EXPECT_EQ(Lefts(Elements(*session_->GetCurrentPage())), c.after);
    History().Undo();
    EXPECT_EQ(Lefts(Elements(*session_->GetCurrentPage())), (std::vector<int>{9, 99, 200}));
    History().Redo();
    EXPECT_EQ(Lefts(Elements(*session_->GetCurrentPage())), c.after);
    Close();
  }
}

// A container number other than 1 names a container inside the page's
// content by the number the page's element map gives it: a square added
// with the number of a marked-content container goes inside it, at its
// front, and undo takes it out of there again.
TEST_F(EditTest, AContainerNumberPutsTheObjectsIntoThatContainer) {
  Open(1, 0);
  // A marked-content container with one square (x 300) on top of the page.
  PDEContent inner = PDEContentCreate();
  PDEElement first = Square(300, 100);
  PDEContentAddElem(inner, -1, first);
  PDERelease(reinterpret_cast<PDEObject>(first));
  PDEContainer marked = PDEContainerCreate(ASAtomFromString("Span"), nullptr, true);
  PDEContainerSetContent(marked, inner);
  PDERelease(inner);
  {
    XAVActionSequence sequence(1020, 1, -1, -1);
    sequence.Append(new XAVAddObjects(reinterpret_cast<PDEElement>(marked), 1, -3, 1, 1020, 1));
    RunEditCommand(&sequence, nullptr);
  }
  PDERelease(reinterpret_cast<PDEObject>(marked));
  XAContent* content = session_->GetCurrentPage()->GetContent();
  ASSERT_NE(content, nullptr);
  XAElementMap* map = content->GetElementMap();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->GetContainerByIndex(1), static_cast<XAContainer*>(content));
  ASSERT_TRUE(map->IsValidContainerIndex(2));
  XAContainer* container = map->GetContainerByIndex(2);
  ASSERT_NE(container, nullptr);
  ASSERT_EQ(container->GetCount(), 1);

  PDEElement second = Square(330, 100);
  XAVActionSequence sequence(1020, 1, -1, -1);
  sequence.Append(new XAVAddObjects(second, 2, XAVAddObjects::kAtFront, 1, 1020, 1));
  PDERelease(reinterpret_cast<PDEObject>(second));
  RunEditCommand(&sequence, nullptr);
  container = session_->GetCurrentPage()->GetContent()->GetElementMap()->GetContainerByIndex(2);
  ASSERT_NE(container, nullptr);
  ASSERT_EQ(container->GetCount(), 2);
  EXPECT_EQ(Lefts({container->GetChild(0, kWholeElement), container->GetChild(1, kWholeElement)}),
            (std::vector<int>{330, 300}));
  EXPECT_EQ(Lefts(Elements(*session_->GetCurrentPage())), (std::vector<int>{9, 99, 200, 330, 300}));
  History().Undo();
  EXPECT_EQ(Lefts(Elements(*session_->GetCurrentPage())), (std::vector<int>{9, 99, 200, 300}));
  // A number no container has adds nothing.
  PDEElement third = Square(360, 100);
  XAVActionSequence none(1020, 1, -1, -1);
  none.Append(new XAVAddObjects(third, 9, XAVAddObjects::kAtEnd, 1, 1020, 1));
  PDERelease(reinterpret_cast<PDEObject>(third));
  RunEditCommand(&none, nullptr);
  EXPECT_EQ(Lefts(Elements(*session_->GetCurrentPage())), (std::vector<int>{9, 99, 200, 300}));
}

// Select Last Added Objects after two adds in one run: the first add's
// square stays marked when the second add leaves the marks alone (clear
// marks 0), so both are selected; with clear marks only the second one is.
TEST_F(EditTest, ClearMarksDecidesWhetherEarlierAddedObjectsStaySelectable) {
  for (const auto& [clearMarks, selected] :
       {std::pair{1, std::vector<int>{330}}, std::pair{0, std::vector<int>{300, 330}}}) {
    SCOPED_TRACE(clearMarks);
    Open(1, 0);
    XAVActionSequence sequence(1020, 1, -1, -1);
    for (int i = 0; i < 2; ++i) {
      PDEElement square = Square(300 + 30 * i, 100);
      sequence.Append(new XAVAddObjects(square, 1, XAVAddObjects::kAtEnd, i == 0 ? 1 : clearMarks, 1020, 1));
      PDERelease(reinterpret_cast<PDEObject>(square));
    }
    sequence.Append(new XAVSelectLastAddedObjects);
    sequence.Append(new XAVSelectionVisitor);
    RunEditCommand(&sequence, nullptr);
    session_->GetSelection().Rebuild(true);
    EXPECT_EQ(Lefts(Listed(session_->GetSelection())), selected);
    Close();
  }
}

// The command's name follows its edit code; Assign takes another command's
// objects, container, index and edit code, and keeps its own clear-marks.
TEST_F(EditTest, AddObjectsIsNamedByItsEditCodeAndAssignTakesTheOthersPlacement) {
  for (const auto& [code, name] : {std::pair{1075, "Create New Rectangle"}, std::pair{1076, "Create New Ellipse"},
                                   std::pair{1020, "Add Object"}, std::pair{0, "Add Object"}}) {
    GText text;
    XAVAddObjects(code, 1).GetName(text);
    EXPECT_EQ(text, GText(name)) << code;
  }
  PDEElement square = Square(300, 100);
  XAVAddObjects other(square, 2, 5, 1, 1076, 1);
  PDERelease(reinterpret_cast<PDEObject>(square));
  ASSERT_NE(other.GetObjects(), nullptr);
  EXPECT_EQ(PDEContentGetNumElems(other.GetObjects()), 1);
  XAVAddObjects mine(nullptr, 1, -3, 0, 1020, 1);
  mine.Assign(other);
  EXPECT_EQ(mine.GetObjects(), other.GetObjects());
  EXPECT_EQ(mine.GetContainerNumber(), 2);
  EXPECT_EQ(mine.GetInsertIndex(), 5);
  EXPECT_EQ(mine.GetEditCode(), 1076);
  EXPECT_FALSE(mine.ClearsMarks());
  mine.Assign(mine);
  EXPECT_EQ(mine.GetObjects(), other.GetObjects());
}

TEST_F(EditTest, ClearingTheSelectionLeavesNoElementSelected) {
  Open(1, 0);
  XASelection& selection = session_->GetSelection();
  std::vector<XAElement*> elements = Elements(*session_->GetCurrentPage());
  ASSERT_EQ(elements.size(), 3u);
  selection.Add(elements[0], false);
  selection.Add(elements[2], false);
  selection.SelectOnPage();
  ASSERT_EQ(SelectedFlags(*session_->GetCurrentPage()), (std::vector<bool>{true, false, true}));
  selection.Clear();
  EXPECT_EQ(SelectedFlags(*session_->GetCurrentPage()), (std::vector<bool>{false, false, false}));
  for (XAElement* e : elements) EXPECT_FALSE(e->GetMark());
}

// Sets an explicit RGB source profile in the edit's colour settings on the
// first page it visits, and notes what the colour-settings stack answers.
class ColorSettingsProbe : public XAVOperation {
 public:
  uint32_t GetObjectMask() const override { return kPageKind; }
  void VisitPage(XANode&) override {
    XAColorSettings* settings = GetCurrentEditManager();
    if (!settings) return;
    XAScratchStack& stack = XAScratchStack::Instance();
    depth.push_back(stack.Count());
    stateAtStart.push_back(settings->GetSourceStateRGB());
    if (!setDone) {
      settings->SetSourceTextRGB(GText("sRGB IEC61966-2.1"));
      setDone = true;
    }
    GText name;
    stack.GetSourceProfile(2, name);
    names.push_back(name);
  }
  bool setDone = false;
  std::vector<int> depth;
  std::vector<int32_t> stateAtStart;
  std::vector<GText> names;
};

TEST_F(EditTest, TheEditColourSettingsRuleTheRestOfTheirRunOnly) {
  Open(2, 0);
  const int depthBefore = XAScratchStack::Instance().Count();
  ColorSettingsProbe* probes[2] = {new ColorSettingsProbe, new ColorSettingsProbe};
  RunActionAsEdit(probes[0], 1010, 0, -1, -1);
  ASSERT_EQ(probes[0]->depth, (std::vector<int>{depthBefore + 1, depthBefore + 1}));
  // Default at the start, explicit from the setting on, for both pages.
  EXPECT_EQ(probes[0]->stateAtStart, (std::vector<int32_t>{kOptionStateDefault, kOptionStateExplicit}));
  ASSERT_EQ(probes[0]->names.size(), 2u);
  for (const GText& name : probes[0]->names) EXPECT_EQ(name, GText("sRGB IEC61966-2.1"));
  // Off the stack after the run; the next run starts from Default again.
  EXPECT_EQ(XAScratchStack::Instance().Count(), depthBefore);
  GText after;
  XAScratchStack::Instance().GetSourceProfile(2, after);
  EXPECT_TRUE(after.IsEmpty());
  RunActionAsEdit(probes[1], 1010, 1, -1, -1);
  ASSERT_EQ(probes[1]->stateAtStart.size(), 1u);
  EXPECT_EQ(probes[1]->stateAtStart[0], kOptionStateDefault);
}

TEST(SelectLastAddedObjects, NamesAndKind) {
  XAVSelectLastAddedObjects select;
  EXPECT_EQ(select.GetTypeCode(), 2082);
  EXPECT_EQ(select.GetKind(), kSelectionOperation);
  EXPECT_EQ(select.GetObjectMask(), 0xFFFFFFFFu);
  std::unique_ptr<XAVOperation> copy(select.Clone());
  ASSERT_NE(dynamic_cast<XAVSelectLastAddedObjects*>(copy.get()), nullptr);
  EXPECT_EQ(copy->GetTypeCode(), 2082);
}

}  // namespace
}  // namespace edit_test
