// Hide Selection and Show All of the Edit menu, in process: a document of
// two pages made through the host stand-in's editing layer, an editing
// session over it and a selection of its paths. What the host holds of the
// page, the temporary-change record and the saved file are checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "color/XAColor.h"
#include "foundation/system/GPrefs.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostContentParser.h"
#include "platform/host/HostDocuments.h"
#include "plugin/EditCommands.h"
#include "plugin/Menus.h"
#include "plugin/Notifications.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/EngineLink.h"
#include "session/XABatchState.h"
#include "session/XADocSession.h"
#include "session/XAUndoManager.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/PresentLink.h"
#include "tests/plugin/TestPlugin.h"

namespace fs = std::filesystem;

namespace {
constexpr ASInt32 F(int v) { return v * 65536; }

// Two stroked squares on each page: A at (10, 10), B at (100, 10).
const std::vector<ASInt32> kPathA = {0, F(10), F(10), 1, F(50), F(10), 1, F(50), F(50), 1, F(10), F(50), 6};
const std::vector<ASInt32> kPathB = {0, F(100), F(10), 1, F(150), F(10), 1, F(150), F(50), 1, F(100), F(50), 6};

bool IsIdentity(const ASFixedMatrix& m) {
  return m.a == F(1) && m.b == 0 && m.c == 0 && m.d == F(1) && m.h == 0 && m.v == 0;
}
bool IsOutOfPage(const ASFixedMatrix& m) { return m.h < F(-900) && m.v < F(-900); }

class ShellHideTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    root_ = fs::temp_directory_path() / ("shellhide-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_);
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    // The colour library: the varnish's spot colour.
    StartCosUtilities();
    ASSERT_TRUE(StartEngine());
    InitPrefsStores(GText("Dorvane"));
    EnginePrivateLink::Set(new PresentLink());
    pd_ = PDDocCreate();
    for (int i = 0; i < 2; ++i) {
      PDPage page = PDDocCreatePage(pd_, i - 1, ASFixedRect{0, F(200), F(400), 0});
      PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
      AddPath(content, kPathA);
      AddPath(content, kPathB);
      PDPageSetPDEContent(page, gHostBinding.extension);
      PDPageReleasePDEContent(page, gHostBinding.extension);
      PDPageRelease(page);
    }
    PDDocClearFlags(pd_, PDDocNeedsSave);
    view_ = HostApplication::Handle(&host_->App().OpenDoc(pd_, "hide"));
    XADocumentRecord* record = OnDocumentOpened(view_);
    ASSERT_NE(record, nullptr);
    SetCurrentDocumentRecord(record);
    session_ = GetCurrentDocumentSession();
    ASSERT_NE(session_, nullptr);
    // The host's save and page notifications reach the session.
    ASSERT_TRUE(Notifications::Install());
  }
  void TearDown() override {
    Release();
    Notifications::Unregister();
    PrefTextList::Cached().RemoveAll();
    PrefTextList::Cached().SetCurrent(-1);
    if (XADocumentRecord* record = GetDocumentRecordOfView(view_)) RemoveDocumentRecord(record);
    host_->App().Close(host_->App().Doc(view_), true);
    PDDocClose(pd_);
    EnginePrivateLink::Set(nullptr);
    StopEngine();
    StopCosUtilities();
    host_.reset();
    StartedFoundation::TearDown();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  static void AddPath(PDEContent content, const std::vector<ASInt32>& data) {
    PDEPath path = PDEPathCreate();
    PDEPathSetData(path, data.data(), static_cast<ASUns32>(data.size() * 4));
    PDEPathSetPaintOp(path, kPDEStroke);
    PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, path);
    PDERelease(path);
  }
  // Selects the given paths of the current page, as the user's tool does:
  // the page model's sub-paths, marked.
  void Select(std::initializer_list<ASInt32> indices) {
    Release();
    XAContent* content = session_->GetCurrentPageContent();
    ASSERT_NE(content, nullptr);
    GPtrArray list;
    for (ASInt32 i : indices) {
      XAElement* path = content->GetChild(i, kWholeElement);
      ASSERT_NE(path, nullptr);
      list.Append(path->GetPart(0));
    }
    session_->GetSelection().SetList(list);
  }
  void Release() {
    if (session_) session_->GetSelection().Clear();
  }
  // The matrix the host holds for a top-level element of a page.
  static ASFixedMatrix MatrixOf(PDDoc doc, ASInt32 pageNumber, ASInt32 index) {
    PDPage page = PDDocAcquirePage(doc, pageNumber);
    PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    ASFixedMatrix m{};
    PDEElementGetMatrix(PDEContentGetElem(content, index), &m);
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
    return m;
  }
  ASFixedMatrix Matrix(ASInt32 index, ASInt32 page = 0) { return MatrixOf(pd_, page, index); }
  std::string Contents(ASInt32 pageNumber = 0) {
    PDPage page = PDDocAcquirePage(pd_, pageNumber);
    std::string bytes = HostContentBytes(host_->Documents().PageDict(page).getKey("/Contents"), nullptr);
    PDPageRelease(page);
    return bytes;
  }
  // The keys of the temporary-change record that are present, in the order
  // "P", "Hi"; "none" when the record does not exist.
  static std::string RecordKeys(PDDoc doc) {
    CosObj level = CosDocGetRoot(PDDocGetCosDoc(doc));
    for (const char* key : {"KWEL:Tarlemo", "Dorvane", "CC"}) {
      level = CosDictGet(level, ASAtomFromString(key));
      if (CosObjGetType(level) != CosDict) return "none";
    }
    std::string out;
    for (const char* key : {"P", "Hi"})
      if (CosDictKnown(level, ASAtomFromString(key))) out += std::string(out.empty() ? "" : " ") + key;
    return out;
  }
  bool NeedsSave() const { return (PDDocGetFlags(pd_) & PDDocNeedsSave) != 0; }

  fs::path root_;
  std::unique_ptr<Host> host_;
  PDDoc pd_ = nullptr;
  AVDoc view_ = nullptr;
  XADocSession* session_ = nullptr;
};

TEST_F(ShellHideTest, HideMovesTheSelectionOutOfThePageAndShowAllPutsItBack) {
  const std::string before = Contents();
  Select({1});
  MenuHideSelection(nullptr);
  EXPECT_EQ(session_->GetSelection().Count(), 0);
  EXPECT_TRUE(session_->HasHidden());
  // The object stays in the page content, moved out of the picture; the
  // other object keeps its place.
  EXPECT_TRUE(IsOutOfPage(Matrix(1)));
  EXPECT_TRUE(IsIdentity(Matrix(0)));
  EXPECT_NE(Contents(), before);
  EXPECT_EQ(RecordKeys(pd_), "P Hi");
  EXPECT_TRUE(session_->IsCorrupted());
  EXPECT_FALSE(NeedsSave());  // a view change never makes the document look modified

  MenuShowAll(nullptr);
  EXPECT_FALSE(session_->HasHidden());
  EXPECT_TRUE(IsIdentity(Matrix(1)));
  EXPECT_EQ(Contents().find(" cm"), std::string::npos);
  EXPECT_EQ(RecordKeys(pd_), "P");
  EXPECT_FALSE(session_->IsCorrupted());
  EXPECT_FALSE(NeedsSave());
}

TEST_F(ShellHideTest, HidingTwiceKeepsEachRealPlace) {
  Select({0});
  MenuHideSelection(nullptr);
  Select({1});
  MenuHideSelection(nullptr);
  EXPECT_TRUE(IsOutOfPage(Matrix(0)));
  EXPECT_TRUE(IsOutOfPage(Matrix(1)));
  MenuShowAll(nullptr);
  EXPECT_TRUE(IsIdentity(Matrix(0)));
  EXPECT_TRUE(IsIdentity(Matrix(1)));
}

// Each hidden object keeps its own place: after another object is sent to
// the back, the hidden ones stand one place further on, and Show All gives
// each its own matrix, not the one of the object that stood at its place.
TEST_F(ShellHideTest, HiddenObjectsComeBackToTheirOwnPlacesAfterAnotherIsSentToTheBack) {
  // Three squares, each under a matrix of its own: A, B and C (a copy of A).
  const ASFixedMatrix placed[3] = {{F(1), 0, 0, F(1), 0, F(100)}, {F(1), 0, 0, F(1), 0, F(50)},
                                   {F(2), 0, 0, F(2), F(200), 0}};
  PDPage page = PDDocAcquirePage(pd_, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  AddPath(content, kPathA);
  for (ASInt32 i = 0; i < 3; ++i) PDEElementSetMatrix(PDEContentGetElem(content, i), placed[i]);
  PDPageSetPDEContent(page, gHostBinding.extension);
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  auto same = [](const ASFixedMatrix& a, const ASFixedMatrix& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.h == b.h && a.v == b.v;
  };

  Select({0, 1});
  MenuHideSelection(nullptr);
  ASSERT_TRUE(IsOutOfPage(Matrix(0)));
  ASSERT_TRUE(IsOutOfPage(Matrix(1)));
  Select({2});
  ASSERT_TRUE(MenuArrangeEnabled(nullptr));
  MenuSendToBack(nullptr);
  Release();
  MenuShowAll(nullptr);
  EXPECT_FALSE(session_->HasHidden());
  // C, then A and B, each under its own matrix.
  EXPECT_TRUE(same(Matrix(0), placed[2]));
  EXPECT_TRUE(same(Matrix(1), placed[0]));
  EXPECT_TRUE(same(Matrix(2), placed[1]));
}

// An edit made while an object is hidden cannot be undone after Show All:
// its saved page would hide the object again for good.
TEST_F(ShellHideTest, ShowAllForgetsEditsMadeWhileHidden) {
  Select({0});
  MenuHideSelection(nullptr);
  Select({1});
  MenuBringToFront(nullptr);  // B is on top already: a second path to reorder
  MenuSendToBack(nullptr);
  Release();
  ASSERT_TRUE(session_->GetUndoManager()->CanUndo());
  // While hidden, the history would put back pages that hold the objects
  // out of the picture: Undo waits.
  EXPECT_FALSE(MenuUndoEnabled(nullptr));
  MenuUndo(nullptr);
  EXPECT_TRUE(session_->HasHidden());
  EXPECT_TRUE(session_->GetUndoManager()->CanUndo());
  MenuShowAll(nullptr);
  EXPECT_FALSE(session_->GetUndoManager()->CanUndo());
  for (ASInt32 i : {0, 1}) EXPECT_TRUE(IsIdentity(Matrix(i))) << i;
}

TEST_F(ShellHideTest, ADocumentThatNeededSavingStillNeedsIt) {
  PDDocSetFlags(pd_, PDDocNeedsSave);
  Select({0});
  MenuHideSelection(nullptr);
  MenuShowAll(nullptr);
  EXPECT_TRUE(NeedsSave());
}

TEST_F(ShellHideTest, ASaveWritesHiddenObjectsInPlaceAndTheyStayVisible) {
  Select({0, 1});
  MenuHideSelection(nullptr);
  ASSERT_TRUE(IsOutOfPage(Matrix(0)));
  const fs::path file = root_ / "saved.pdf";
  ASPathName path = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), file.c_str(), nullptr);
  PDDocSave(pd_, PDSaveFull, path, ASGetDefaultFileSys(), nullptr, nullptr);
  EXPECT_FALSE(session_->HasHidden());
  EXPECT_EQ(Contents().find(" cm"), std::string::npos);

  PDDoc reopened = PDDocOpen(path, ASGetDefaultFileSys(), nullptr, false);
  ASFileSysReleasePath(ASGetDefaultFileSys(), path);
  ASSERT_NE(reopened, nullptr);
  for (ASInt32 i : {0, 1}) EXPECT_TRUE(IsIdentity(MatrixOf(reopened, 0, i))) << i;
  // Nothing is applied any more: the record leaves the file.
  EXPECT_EQ(RecordKeys(reopened), "none");
  PDDocClose(reopened);
}

TEST_F(ShellHideTest, ChangingThePageOrEndingTheSessionShowsHiddenObjects) {
  Select({0});
  MenuHideSelection(nullptr);
  Release();
  session_->SetCurrentPage(1);
  EXPECT_FALSE(session_->HasHidden());
  EXPECT_TRUE(IsIdentity(Matrix(0, 0)));
  EXPECT_EQ(RecordKeys(pd_), "none");

  // Hidden on the second page, then the session goes with its document.
  Select({1});
  MenuHideSelection(nullptr);
  Release();
  ASSERT_TRUE(IsOutOfPage(Matrix(1, 1)));
  RemoveDocumentRecord(GetDocumentRecordOfView(view_));
  session_ = nullptr;
  EXPECT_TRUE(IsIdentity(Matrix(1, 1)));
  EXPECT_EQ(RecordKeys(pd_), "P");
}

TEST_F(ShellHideTest, TheHostChangingPagesShowsHiddenObjectsFirst) {
  Select({1});
  MenuHideSelection(nullptr);
  Release();
  session_->OnPagesWillChange(0, -1);
  EXPECT_FALSE(session_->HasHidden());
  EXPECT_TRUE(IsIdentity(Matrix(1)));
}

TEST_F(ShellHideTest, EnableAnswers) {
  // Nothing selected: nothing to hide; nothing hidden: nothing to show.
  EXPECT_FALSE(MenuHideSelectionEnabled(nullptr));
  EXPECT_FALSE(MenuShowAllEnabled(nullptr));
  MenuHideSelection(nullptr);  // an empty selection hides nothing
  EXPECT_FALSE(session_->HasHidden());
  EXPECT_EQ(RecordKeys(pd_), "none");

  Select({0});
  EXPECT_TRUE(MenuHideSelectionEnabled(nullptr));
  XABatchState::Instance().Begin();
  EXPECT_FALSE(MenuHideSelectionEnabled(nullptr));
  XABatchState::Instance().End();
  MenuHideSelection(nullptr);
  EXPECT_FALSE(MenuHideSelectionEnabled(nullptr));  // the selection went
  EXPECT_TRUE(MenuShowAllEnabled(nullptr));
  XABatchState::Instance().Begin();
  EXPECT_FALSE(MenuShowAllEnabled(nullptr));
  XABatchState::Instance().End();

  // A preflight report in front: both disabled, and the session keeps its
  // hidden objects.
  XADocumentRecord report(kReportDocument, nullptr);
  SetCurrentDocumentRecord(&report);
  EXPECT_FALSE(MenuShowAllEnabled(nullptr));
  EXPECT_FALSE(MenuHideSelectionEnabled(nullptr));
  MenuShowAll(nullptr);
  EXPECT_TRUE(session_->HasHidden());
  SetCurrentDocumentRecord(session_);
  EXPECT_TRUE(MenuShowAllEnabled(nullptr));
}

TEST_F(ShellHideTest, WithoutTheCertificationPluginNothingIsHidden) {
  EnginePrivateLink::Set(nullptr);
  Select({0});
  MenuHideSelection(nullptr);
  EXPECT_FALSE(session_->HasHidden());
  EXPECT_TRUE(IsIdentity(Matrix(0)));
}
// Duplicate paints the selection over with the spot colour list's current
// entry: a copy of each selected path in front of it, in the entry's
// Separation colour, overprinting as the entry says.
TEST_F(ShellHideTest, DuplicateVarnishesTheSelectionWithTheCurrentSpotEntry) {
  for (const bool overprint : {true, false}) {
    SCOPED_TRACE(overprint);
    PrefTextList::Cached().RemoveAll();
    PrefTextList::Cached().Append({GBytes("Other"), 0});
    PrefTextList::Cached().Append({GBytes("Varnish"), static_cast<uint8_t>(overprint ? 1 : 0)});
    PrefTextList::Cached().SetCurrent(1);
    Select({0});
    ASSERT_TRUE(MenuDuplicateEnabled(nullptr));
    MenuDuplicate(nullptr);
    // The varnish object is the selection now.
    ASSERT_EQ(session_->GetSelection().Count(), 1);
    XAElement* selected = session_->GetSelection().Item(0);
    ASSERT_NE(selected->GetWhole(), nullptr);
    EXPECT_EQ(selected->GetWhole()->GetIndex(), 1);
    Release();

    PDPage page = PDDocAcquirePage(pd_, 0);
    PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    ASSERT_EQ(PDEContentGetNumElems(content), 3);
    PDEElement varnish = PDEContentGetElem(content, 1);
    EXPECT_EQ(PDEPathGetPaintOp(varnish), kPDEStroke);
    PDEGraphicState gs;
    PDEElementGetGState(varnish, &gs, sizeof gs);
    XAColor stroke;
    stroke.InitFrom(gs.strokeColorSpec);
    EXPECT_EQ(stroke.GetFamily(), kColorFamilySeparation);
    GBytes name;
    stroke.GetColorantNames(&name, 1);
    EXPECT_STREQ(name.CStr(), "Varnish");
    ASSERT_NE(gs.extGState, nullptr);
    CosObj dict;
    PDEExtGStateGetCosObj(gs.extGState, &dict);
    ASSERT_TRUE(CosDictKnown(dict, ASAtomFromString("OP")));
    EXPECT_EQ(CosBooleanValue(CosDictGet(dict, ASAtomFromString("OP"))), overprint);
    // The path is not filled: its fill overprint stays the original's (off).
    const CosObj fillOverprint = CosDictGet(dict, ASAtomFromString("op"));
    EXPECT_TRUE(CosObjGetType(fillOverprint) == CosNull || !CosBooleanValue(fillOverprint));
    // The original keeps its own paint, and the unselected path is untouched.
    PDEGraphicState original;
    PDEElementGetGState(PDEContentGetElem(content, 0), &original, sizeof original);
    XAColor kept;
    kept.InitFrom(original.strokeColorSpec);
    EXPECT_NE(kept.GetFamily(), kColorFamilySeparation);
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);

    // One edit: undo takes the varnish away.
    ASSERT_TRUE(session_->GetUndoManager()->CanUndo());
    session_->BeginLock();
    session_->GetUndoManager()->Undo();
    session_->EndLock();
    page = PDDocAcquirePage(pd_, 0);
    content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    EXPECT_EQ(PDEContentGetNumElems(content), 2);
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
    session_->ClearUndo();
  }
}

// A text object whose runs are partly selected gets a copy of only those
// runs in front of it, filled in the varnish.
TEST_F(ShellHideTest, DuplicateOfSelectedTextRunsHoldsOnlyThoseRuns) {
  PDPage page = PDDocAcquirePage(pd_, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  PDEFontAttrs attrs;
  attrs.name = ASAtomFromString("Helvetica");
  attrs.type = ASAtomFromString("Type1");
  attrs.charSet = ASAtomFromString("Roman");
  PDEFont font = PDEFontCreate(&attrs, sizeof attrs, 0, 255, nullptr, nullptr);
  PDEText text = PDETextCreate();
  PDEGraphicState gs;
  PDEDefaultGState(&gs, sizeof gs);
  PDETextState ts;
  ts.fontSize = F(12);
  const ASFixedMatrix id{F(1), 0, 0, F(1), 0, 0};
  const ASFixedMatrix first{F(1), 0, 0, F(1), F(20), F(150)}, second{F(1), 0, 0, F(1), F(80), F(150)};
  PDETextAdd(text, kPDETextRun, 0, reinterpret_cast<const ASUns8*>("one"), 3, font, &gs, sizeof gs, &ts, sizeof ts,
             &first, &id);
  PDETextAdd(text, kPDETextRun, 1, reinterpret_cast<const ASUns8*>("two"), 3, font, &gs, sizeof gs, &ts, sizeof ts,
             &second, &id);
  PDEContentAddElem(content, 1, text);
  PDERelease(text);
  PDERelease(font);
  PDPageSetPDEContent(page, gHostBinding.extension);
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);

  PrefTextList::Cached().Append({GBytes("Varnish"), 0});
  PrefTextList::Cached().SetCurrent(0);
  Release();
  // The second run of the page model's text.
  XAContent* model = session_->GetCurrentPageContent();
  ASSERT_NE(model, nullptr);
  XAElement* modelText = model->GetChild(2, kWholeElement);
  ASSERT_NE(modelText, nullptr);
  ASSERT_EQ(modelText->GetPartCount(), 2);
  GPtrArray list;
  list.Append(modelText->GetPart(1));
  session_->GetSelection().SetList(list);
  ASSERT_TRUE(MenuDuplicateEnabled(nullptr));
  MenuDuplicate(nullptr);
  Release();

  page = PDDocAcquirePage(pd_, 0);
  content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  ASSERT_EQ(PDEContentGetNumElems(content), 4);
  PDEText original = static_cast<PDEText>(PDEContentGetElem(content, 2));
  PDEText varnish = static_cast<PDEText>(PDEContentGetElem(content, 3));
  ASSERT_EQ(PDEObjectGetType(varnish), kPDEText);
  EXPECT_EQ(PDETextGetNumRuns(original), 2);
  ASSERT_EQ(PDETextGetNumRuns(varnish), 1);
  char chars[8] = {};
  PDETextGetText(varnish, kPDETextRun, 0, reinterpret_cast<ASUns8*>(chars));
  EXPECT_STREQ(chars, "two");
  PDEGraphicState runState;
  PDETextGetGState(varnish, kPDETextRun, 0, &runState, sizeof runState);
  XAColor fill;
  fill.InitFrom(runState.fillColorSpec);
  EXPECT_EQ(fill.GetFamily(), kColorFamilySeparation);
  ASSERT_NE(runState.extGState, nullptr);
  CosObj dict;
  PDEExtGStateGetCosObj(runState.extGState, &dict);
  ASSERT_TRUE(CosDictKnown(dict, ASAtomFromString("op")));
  EXPECT_FALSE(CosBooleanValue(CosDictGet(dict, ASAtomFromString("op"))));  // explicitly not overprinting
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
}

TEST_F(ShellHideTest, DuplicateEnableAnswers) {
  Select({0});
  EXPECT_FALSE(MenuDuplicateEnabled(nullptr));  // the spot colour list is empty
  PrefTextList::Cached().Append({GBytes("Varnish"), 1});
  EXPECT_FALSE(MenuDuplicateEnabled(nullptr));  // no current entry
  MenuDuplicate(nullptr);
  EXPECT_FALSE(session_->GetUndoManager()->CanUndo());
  PrefTextList::Cached().SetCurrent(0);
  EXPECT_TRUE(MenuDuplicateEnabled(nullptr));
  XABatchState::Instance().Begin();
  EXPECT_FALSE(MenuDuplicateEnabled(nullptr));
  XABatchState::Instance().End();
  Release();  // nothing selected
  EXPECT_FALSE(MenuDuplicateEnabled(nullptr));
}
}  // namespace
