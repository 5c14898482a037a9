// The Edit menu's path, compound-path, mask and layer commands and Undo and
// Redo, in process: a document with three paths made through the host
// stand-in's editing layer, an editing session over it and a selection of
// its sub-paths; the page content the host saves is compared after each
// command, undo and redo.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/ViewCalls.h"
#include "color/XAUndoEntry.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPrefs.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVOperation.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XATextRun.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostContentParser.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostMenus.h"
#include "platform/win/WinStandIn.h"
#include "plugin/EditCommands.h"
#include "plugin/Menus.h"
#include "plugin/StringTables.h"
#include "plugin/services/CommandGuards.h"
#include "plugin/services/EngineLink.h"
#include "session/XABatchState.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XAUndoManager.h"
#include "tools/XAVPathCommands.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/PresentLink.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/support/AlertToolkit.h"
#include "pdfmodel/elements/XAPathNodeEditor.h"

namespace {
constexpr ASInt32 F(int v) { return v * 65536; }

// The three paths of the page, bottom to top: A a closed square (stroked),
// B an open polyline (stroked), C two closed triangles (filled).
const std::vector<ASInt32> kPathA = {0, F(10), F(10), 1, F(50), F(10), 1, F(50), F(50), 1, F(10), F(50), 6};
const std::vector<ASInt32> kPathB = {0, F(100), F(10), 1, F(150), F(10), 1, F(150), F(60)};
const std::vector<ASInt32> kPathC = {0, F(200), F(10), 1, F(250), F(10), 1, F(225), F(40), 6,
                                     0, F(300), F(10), 1, F(350), F(10), 1, F(325), F(40), 6};

class EditCommandsTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    InitPrefsStores(GText("Dorvane"));
    EnginePrivateLink::Set(new PresentLink());
    RegisterBuiltinStringTables();
    pd_ = PDDocCreate();
    PDPage page = PDDocCreatePage(pd_, -1, ASFixedRect{0, F(200), F(400), 0});
    PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    AddPath(content, kPathA, kPDEStroke);
    AddPath(content, kPathB, kPDEStroke);
    AddPath(content, kPathC, kPDEFill);
    PDPageSetPDEContent(page, gHostBinding.extension);
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
    view_ = HostApplication::Handle(&host_->App().OpenDoc(pd_, "edit"));
    XADocumentRecord* record = OnDocumentOpened(view_);
    ASSERT_NE(record, nullptr);
    SetCurrentDocumentRecord(record);
    session_ = GetCurrentDocumentSession();
    ASSERT_NE(session_, nullptr);
    Hold();
  }
  void TearDown() override {
    Release();
    if (XADocumentRecord* record = GetDocumentRecordOfView(view_)) RemoveDocumentRecord(record);
    host_->App().Close(host_->App().Doc(view_), true);
    PDDocClose(pd_);
    EnginePrivateLink::Set(nullptr);
    host_.reset();
    StartedFoundation::TearDown();
  }
  static void AddPath(PDEContent content, const std::vector<ASInt32>& data, ASUns32 paint) {
    PDEPath path = PDEPathCreate();
    PDEPathSetData(path, data.data(), static_cast<ASUns32>(data.size() * 4));
    PDEPathSetPaintOp(path, paint);
    PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, path);
    PDERelease(path);
  }
  // The page's content as the session holds it while the user selects.
  void Hold() {
    page_ = PDDocAcquirePage(pd_, 0);
    content_ = PDPageAcquirePDEContent(page_, gHostBinding.extension);
  }
  void Release() {
    session_->GetSelection().Clear();
    elements_.clear();
    if (!page_) return;
    PDPageReleasePDEContent(page_, gHostBinding.extension);
    PDPageRelease(page_);
    page_ = nullptr;
  }
  PDEPath Path(ASInt32 i) { return static_cast<PDEPath>(PDEContentGetElem(content_, i)); }
  // Selects sub-paths (element index, sub-path index) in this order.
  void Select(std::initializer_list<std::pair<ASInt32, ASInt32>> picks) {
    GPtrArray list;
    for (auto [element, sub] : picks) {
      elements_.push_back(std::make_unique<XASubPath>(Path(element), sub));
      list.Append(elements_.back().get());
    }
    session_->GetSelection().SetList(list);
  }
  // The operators and operands of the saved page content, one line per
  // painted or clipping path ("m", "l", "c", "h", then the paint operator).
  std::string Saved(ASInt32 index = 0) {
    PDPage page = PDDocAcquirePage(pd_, index);
    std::string bytes = HostContentBytes(host_->Documents().PageDict(page).getKey("/Contents"), nullptr);
    PDPageRelease(page);
    std::istringstream in(bytes);
    std::string token, out, line;
    std::vector<std::string> operands;
    while (in >> token) {
      const bool isOperator = std::isalpha(static_cast<unsigned char>(token[0])) || token == "W*";
      if (!isOperator) {
        operands.push_back(token);
        continue;
      }
      if (token == "q" || token == "Q" || token == "cm" || token == "w" || token == "gs" || token == "RG" ||
          token == "rg" || token == "G" || token == "g" || token == "J" || token == "j" || token == "M" ||
          token == "d" || token == "i" || token == "ri" || token == "cs" || token == "CS" || token == "sc" ||
          token == "SC" || token == "scn" || token == "SCN" || token == "k" || token == "K") {
        operands.clear();
        continue;
      }
      for (const std::string& o : operands) line += o + " ";
      operands.clear();
      line += token;
      if (token == "S" || token == "f" || token == "f*" || token == "n" || token == "B" || token == "s" ||
          token == "b") {
        out += line + "\n";
        line.clear();
      } else {
        line += " ";
      }
    }
    return out;
  }
  std::string UndoTitle(bool redo) {
    AVMenuItem item = AVMenuItemNew("Dorvane Can't Undo", redo ? "shelledit:Redo" : "shelledit:Undo", nullptr, 0, 0,
                                    gHostBinding.extension);
    const ASBool enabled = redo ? RedoEnabledWithTitle(item) : UndoEnabledWithTitle(item);
    std::string title = host_->App().Menus().Item(item).title;
    AVMenuItemRelease(item);
    return (enabled ? "+" : "-") + title;
  }
  void Undo() {
    Release();
    MenuUndo(nullptr);
    Hold();
  }
  void Redo() {
    Release();
    MenuRedo(nullptr);
    Hold();
  }

  std::unique_ptr<Host> host_;
  PDDoc pd_ = nullptr;
  AVDoc view_ = nullptr;
  XADocSession* session_ = nullptr;
  PDPage page_ = nullptr;
  PDEContent content_ = nullptr;
  std::vector<std::unique_ptr<XASubPath>> elements_;
};

const std::string kA = "10 10 m 50 10 l 50 50 l 10 50 l h S\n";
const std::string kB = "100 10 m 150 10 l 150 60 l S\n";
const std::string kC = "200 10 m 250 10 l 225 40 l h 300 10 m 350 10 l 325 40 l h f\n";
}  // namespace

TEST_F(EditCommandsTest, TheDocumentStartsWithThreePathsAndNothingToUndo) {
  EXPECT_EQ(Saved(), kA + kB + kC);
  EXPECT_EQ(UndoTitle(false), "-Can't Undo");
  EXPECT_EQ(UndoTitle(true), "-Can't Redo");
}

TEST_F(EditCommandsTest, OpenClosePathChangeTheSavedContentAndUndoRedoRestoreIt) {
  Select({{0, 0}});
  EXPECT_TRUE(MenuOpenPathEnabled(nullptr));
  EXPECT_FALSE(MenuClosePathEnabled(nullptr));
  MenuOpenPath(nullptr);
  const std::string opened = "10 10 m 50 10 l 50 50 l 10 50 l S\n";
  EXPECT_EQ(Saved(), opened + kB + kC);
  EXPECT_EQ(UndoTitle(false), "+Undo Open Path");
  EXPECT_EQ(UndoTitle(true), "-Can't Redo");
  Undo();
  EXPECT_EQ(Saved(), kA + kB + kC);
  EXPECT_EQ(UndoTitle(false), "-Can't Undo");
  EXPECT_EQ(UndoTitle(true), "+Redo Open Path");
  Redo();
  EXPECT_EQ(Saved(), opened + kB + kC);

  // The open polyline closes; the filled triangles' second one is closed.
  Select({{1, 0}});
  EXPECT_FALSE(MenuOpenPathEnabled(nullptr));
  ASSERT_TRUE(MenuClosePathEnabled(nullptr));
  MenuClosePath(nullptr);
  EXPECT_EQ(Saved(), opened + "100 10 m 150 10 l 150 60 l h S\n" + kC);
  EXPECT_EQ(UndoTitle(false), "+Undo Close Path");
  Undo();
  Undo();
  EXPECT_EQ(Saved(), kA + kB + kC);
}

// The path commands describe themselves, and the path tools' edits show
// their progress, in the product's words.
TEST_F(EditCommandsTest, ThePathCommandsAndEditsAreNamed) {
  // The texts come with the edit library's start, as the plug-in's start
  // brings them.
  ASSERT_TRUE(InitOperationLibrary());
  const std::pair<const XAVOperation*, const char*> described[] = {
      {new XAVOpenPath, "Open Path"},
      {new XAVClosePath, "Close Path"},
      {new XAVReversePath, "Reverse Path"},
      {new XAVSmoothenPathnode, "Smoothen Pathnode"}};
  for (const auto& [command, text] : described) {
    GText out;
    command->GetDescription(out);
    EXPECT_EQ(S(out), text);
    delete command;
  }
  for (const auto& [id, text] : {std::pair<uint32_t, const char*>{121080, "Adding Node"},
                                 {121078, "Moving Node"}, {101080, "Add Node"}, {101079, "Remove Node"}}) {
    GText out;
    CopyLocalizedText(id, out);
    EXPECT_EQ(S(out), text) << id;
  }
  TermOperationLibrary();
}

TEST_F(EditCommandsTest, ReversePathRunsTheSubPathBackwards) {
  Select({{1, 0}});
  ASSERT_TRUE(MenuReversePathEnabled(nullptr));
  MenuReversePath(nullptr);
  EXPECT_EQ(Saved(), kA + "150 60 m 150 10 l 100 10 l S\n" + kC);
  Undo();
  EXPECT_EQ(Saved(), kA + kB + kC);
}

TEST_F(EditCommandsTest, CompoundPathMakeMergesIntoTheFirstPathAndReleaseSplitsIt) {
  Select({{0, 0}, {2, 1}, {1, 0}});
  ASSERT_TRUE(MenuMakeCompoundPathEnabled(nullptr));
  MenuMakeCompoundPath(nullptr);
  // Later sub-paths go in front of earlier ones: C's second triangle, then B,
  // then A's own square; B goes, C keeps its first triangle.
  EXPECT_EQ(Saved(),
            "300 10 m 350 10 l 325 40 l h 100 10 m 150 10 l 150 60 l 10 10 m 50 10 l 50 50 l 10 50 l h S\n"
            "200 10 m 250 10 l 225 40 l h f\n");
  EXPECT_EQ(UndoTitle(false), "+Undo Combine Subpaths");
  Undo();
  EXPECT_EQ(Saved(), kA + kB + kC);

  Select({{2, 0}});
  ASSERT_TRUE(MenuReleaseCompoundPathEnabled(nullptr));
  MenuReleaseCompoundPath(nullptr);
  EXPECT_EQ(Saved(), kA + kB + "200 10 m 250 10 l 225 40 l h f\n300 10 m 350 10 l 325 40 l h f\n");
  EXPECT_EQ(UndoTitle(false), "+Undo Split Subpaths");
  Undo();
  EXPECT_EQ(Saved(), kA + kB + kC);
  Redo();
  EXPECT_EQ(Saved(), kA + kB + "200 10 m 250 10 l 225 40 l h f\n300 10 m 350 10 l 325 40 l h f\n");
}

TEST_F(EditCommandsTest, MaskMakeClipsTheOtherObjectsAndReleaseGivesTheClipBack) {
  // A lone path has nothing to clip: it stays on the page.
  Select({{0, 0}});
  ASSERT_TRUE(MenuMakeMaskEnabled(nullptr));
  MenuMakeMask(nullptr);
  EXPECT_EQ(Saved(), kA + kB + kC);
  Select({{1, 0}, {2, 0}, {0, 0}});
  ASSERT_TRUE(MenuMakeMaskEnabled(nullptr));
  MenuMakeMask(nullptr);
  // A (first in content order) is the mask: it leaves the page and clips B and C.
  const std::string clip = "10 10 m 50 10 l 50 50 l 10 50 l h W n\n";
  const std::string masked = clip + kB + clip + kC;
  EXPECT_EQ(Saved(), masked);
  EXPECT_EQ(UndoTitle(false), "+Undo Make Mask");

  Select({{0, 0}, {1, 0}});
  ASSERT_TRUE(MenuReleaseMaskEnabled(nullptr));
  MenuReleaseMask(nullptr);
  // The clipping square comes back once, at the end, painted as it was.
  EXPECT_EQ(Saved(), kB + kC + kA);
  EXPECT_EQ(UndoTitle(false), "+Undo Release Mask");
  Undo();
  EXPECT_EQ(Saved(), masked);
  Undo();
  EXPECT_EQ(Saved(), kA + kB + kC);
}

TEST_F(EditCommandsTest, LayerCommandsMoveTheSelectedObjects) {
  struct Case {
    const char* name;
    void (*command)(void*);
    std::initializer_list<std::pair<ASInt32, ASInt32>> picks;
    std::string expected;
  } cases[] = {
      {"forward", &MenuBringForward, {{0, 0}}, kB + kA + kC},
      {"forward at the top", &MenuBringForward, {{2, 1}}, kA + kB + kC},
      {"forward with the top selected", &MenuBringForward, {{0, 0}, {2, 0}}, kA + kB + kC},
      {"forward of neighbours", &MenuBringForward, {{0, 0}, {1, 0}}, kC + kA + kB},
      {"backward at the bottom", &MenuSendBackward, {{2, 0}, {0, 0}}, kA + kB + kC},
      {"backward", &MenuSendBackward, {{2, 0}}, kA + kC + kB},
      {"to front", &MenuBringToFront, {{0, 0}, {1, 0}}, kC + kA + kB},
      {"to back", &MenuSendToBack, {{2, 0}}, kC + kA + kB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.picks);
    ASSERT_TRUE(MenuArrangeEnabled(nullptr));
    c.command(nullptr);
    EXPECT_EQ(Saved(), c.expected);
    if (c.expected != kA + kB + kC) {
      EXPECT_EQ(UndoTitle(false), "+Undo Bring to Front");
      Undo();
    }
    EXPECT_EQ(Saved(), kA + kB + kC);
  }
}

TEST_F(EditCommandsTest, AnchorPointCommandsChangeTheSegmentAtTheSelectedAnchor) {
  // Node editing on B with the anchor of its last lineto selected (offset 28).
  Select({{1, 0}});
  XAPathNodeEditor& editor = *elements_[0]->BeginNodeEditing();
  editor.ResetNodeLists();
  editor.SelectAnchor(28);
  session_->GetSelection().Notify();
  EXPECT_FALSE(MenuSetLineAnchorPointEnabled(nullptr));
  ASSERT_TRUE(MenuSetCurveAnchorPointEnabled(nullptr));
  MenuSetCurveAnchorPoint(nullptr);
  // The line from (150, 10) to (150, 60) as a curve of the same shape.
  const std::string curved = "100 10 m 150 10 l 150 26.66667 150 43.33333 150 60 c S\n";
  EXPECT_EQ(Saved(), kA + curved + kC);
  EXPECT_EQ(UndoTitle(false), "+Undo Change to Curve Node");
  // The curve's anchor moved to offset 44 and the node selection followed
  // it: the same anchor is still the selected one.
  EXPECT_EQ(editor.GetSelectedAnchors(), (std::vector<ASInt32>{44}));
  ASSERT_TRUE(MenuSetLineAnchorPointEnabled(nullptr));
  MenuSetLineAnchorPoint(nullptr);
  EXPECT_EQ(Saved(), kA + kB + kC);
  EXPECT_EQ(editor.GetSelectedAnchors(), (std::vector<ASInt32>{28}));
  elements_[0]->EndNodeEditing();
  Undo();
  EXPECT_EQ(Saved(), kA + curved + kC);
}

TEST_F(EditCommandsTest, EnableProceduresFollowTheSelectionKindsAndTheBatch) {
  // Nothing selected: every command is off.
  for (auto enabled : {&MenuOpenPathEnabled, &MenuClosePathEnabled, &MenuReversePathEnabled,
                       &MenuMakeCompoundPathEnabled, &MenuReleaseCompoundPathEnabled, &MenuMakeMaskEnabled,
                       &MenuReleaseMaskEnabled, &MenuArrangeEnabled, &MenuSetTrimBoxEnabled,
                       &MenuSetLineAnchorPointEnabled})
    EXPECT_FALSE(enabled(nullptr));
  // One sub-path: no compound path to make; two: no single path to open.
  Select({{0, 0}});
  EXPECT_FALSE(MenuMakeCompoundPathEnabled(nullptr));
  EXPECT_TRUE(MenuReleaseCompoundPathEnabled(nullptr));
  Select({{0, 0}, {1, 0}});
  EXPECT_TRUE(MenuMakeCompoundPathEnabled(nullptr));
  EXPECT_FALSE(MenuOpenPathEnabled(nullptr));
  EXPECT_FALSE(MenuClosePathEnabled(nullptr));
  EXPECT_TRUE(MenuReversePathEnabled(nullptr));
  EXPECT_TRUE(MenuArrangeEnabled(nullptr));
  // While a batch runs every Edit item is off, Undo too.
  MenuOpenPath(nullptr);  // a refused open changes nothing and adds nothing
  Select({{1, 0}});
  MenuClosePath(nullptr);
  ASSERT_EQ(UndoTitle(false), "+Undo Close Path");
  XABatchState::Instance().Begin();
  EXPECT_FALSE(MenuReversePathEnabled(nullptr));
  EXPECT_FALSE(MenuArrangeEnabled(nullptr));
  EXPECT_FALSE(MenuSetTrimBoxEnabled(nullptr));
  EXPECT_FALSE(UndoEnabledWithTitle(nullptr));
  XABatchState::Instance().End();
  EXPECT_TRUE(UndoEnabledWithTitle(nullptr));
  // With a preflight report as the current record the commands are off; Undo
  // follows the host's active document, which is still the session's.
  XADocumentRecord report(kReportDocument, static_cast<XADocument*>(nullptr));
  SetCurrentDocumentRecord(&report);
  EXPECT_FALSE(MenuReversePathEnabled(nullptr));
  EXPECT_FALSE(MenuArrangeEnabled(nullptr));
  EXPECT_FALSE(MenuMakeCompoundPathEnabled(nullptr));
  EXPECT_TRUE(UndoEnabledWithTitle(nullptr));
  SetCurrentDocumentRecord(session_);
  EXPECT_TRUE(MenuReversePathEnabled(nullptr));
}

TEST_F(EditCommandsTest, WithoutTheCertificationPluginCommandsAlertAndChangeNothing) {
  EnginePrivateLink::Set(nullptr);
  Select({{0, 0}});
  MenuOpenPath(nullptr);
  MenuBringToFront(nullptr);
  EXPECT_EQ(Saved(), kA + kB + kC);
  EXPECT_EQ(host_->App().Alerts().Shown().size(), 2u);
  EXPECT_EQ(UndoTitle(false), "-Can't Undo");
}

namespace {
// An operation that tries to start a second edit while its own runs.
class NestedEdit : public XAVOperation {
 public:
  XAVOperation* Clone() const override { return new NestedEdit(*this); }
  int32_t GetTypeCode() const override { return 1084; }
  bool ExecuteOnSelection(XAEditContext&) override {
    inner = RunActionAsEdit(new NestedEdit, 0, 2, -1, -1);
    return false;
  }
  static inline int32_t inner = -1;
};
}  // namespace

TEST_F(EditCommandsTest, ASecondEditWhileOneRunsIsRefusedWithABeep) {
  const int beeps = StandInBeepCount();
  EXPECT_EQ(RunActionAsEdit(new NestedEdit, 0, 2, -1, -1), 0);
  EXPECT_EQ(NestedEdit::inner, 1);
  EXPECT_EQ(StandInBeepCount(), beeps + 1);
  EXPECT_FALSE(IsEditRunning());
  EXPECT_EQ(Saved(), kA + kB + kC);
}

TEST_F(EditCommandsTest, SetTrimBoxTakesTheSelectionBoxGrownByTheStoredMargins) {
  Select({{0, 0}, {1, 0}});
  ASSERT_TRUE(MenuSetTrimBoxEnabled(nullptr));
  GPrefs::Set(kMemoryPrefsStore, GBytes("Dorvane"), 28, GText("2 3"));
  MenuSetTrimBox(nullptr);
  CosObj trim = CosDictGet(PDPageGetCosObj(page_), ASAtomFromString("TrimBox"));
  ASSERT_EQ(CosObjGetType(trim), CosArray);
  std::vector<double> box;
  for (int i = 0; i < 4; ++i) box.push_back(CosFixedValue(CosArrayGet(trim, i)) / 65536.0);
  // The strokes' box is the paths' box grown by half the line width.
  EXPECT_NEAR(box[0], 10 - 2 - 0.5, 0.01);
  EXPECT_NEAR(box[1], 10 - 3 - 0.5, 0.01);
  EXPECT_NEAR(box[2], 150 + 2 + 0.5, 0.01);
  EXPECT_NEAR(box[3], 60 + 3 + 0.5, 0.01);
}

TEST_F(EditCommandsTest, SplitInWordsAndCharactersMakeRunsOfTheSelectedText) {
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
  const ASFixedMatrix tm{fixedOne, 0, 0, fixedOne, F(20), F(150)}, id{fixedOne, 0, 0, fixedOne, 0, 0};
  PDETextAdd(text, kPDETextRun, 0, reinterpret_cast<const ASUns8*>("one two  three"), 14, font, &gs, sizeof gs, &ts,
             sizeof ts, &tm, &id);
  PDEContentAddElem(content_, 2, text);
  PDERelease(text);
  PDERelease(font);
  PDPageSetPDEContent(page_, gHostBinding.extension);
  auto shown = [&] {
    PDPage page = PDDocAcquirePage(pd_, 0);
    std::istringstream in(HostContentBytes(host_->Documents().PageDict(page).getKey("/Contents"), nullptr));
    PDPageRelease(page);
    int n = 0;
    for (std::string token; in >> token;) n += token == "Tj" || token == "TJ";
    return n;
  };
  ASSERT_EQ(shown(), 1);
  EXPECT_FALSE(MenuSplitInWordsEnabled(nullptr));  // nothing selected
  Select({{0, 0}});
  EXPECT_FALSE(MenuSplitInWordsEnabled(nullptr));  // no text run among it
  auto run = std::make_unique<XATextRun>(static_cast<PDEText>(PDEContentGetElem(content_, 3)), 0);
  GPtrArray list;
  list.Append(elements_[0].get());
  list.Append(run.get());
  session_->GetSelection().SetList(list);
  ASSERT_TRUE(MenuSplitInWordsEnabled(nullptr));
  ASSERT_TRUE(MenuSplitInCharactersEnabled(nullptr));
  MenuSplitInWords(nullptr);
  EXPECT_EQ(shown(), 3);
  EXPECT_EQ(PDETextGetNumRuns(static_cast<PDEText>(PDEContentGetElem(content_, 3))), 3);
  EXPECT_EQ(UndoTitle(false), "+Undo Split In Words");
  session_->GetSelection().Clear();
  run.reset();
  Undo();
  EXPECT_EQ(shown(), 1);
  Redo();
  EXPECT_EQ(shown(), 3);
  // The second word, "two  ", becomes five runs. (The words came back as
  // runs of their own: a run element past the host's run list would be
  // refused as the selection draws it.)
  ASSERT_EQ(PDETextGetNumRuns(static_cast<PDEText>(PDEContentGetElem(content_, 3))), 3);
  run = std::make_unique<XATextRun>(static_cast<PDEText>(PDEContentGetElem(content_, 3)), 1);
  list.RemoveAll();
  list.Append(run.get());
  session_->GetSelection().SetList(list);
  MenuSplitInCharacters(nullptr);
  EXPECT_EQ(shown(), 7);
  EXPECT_EQ(UndoTitle(false), "+Undo Split In Characters");
  session_->GetSelection().Clear();
}

TEST_F(EditCommandsTest, SmoothenAnchorPointPutsTheOutgoingHandleOnTheIncomingHandlesLine) {
  // Two curves meeting at (50, 50): incoming handle (40, 40), outgoing (60, 50).
  const std::vector<ASInt32> kPathD = {0, F(10), F(50), 2, F(20), F(50), F(40), F(40), F(50), F(50),
                                       2, F(60), F(50), F(80), F(50), F(90), F(50)};
  AddPath(content_, kPathD, kPDEStroke);
  PDPageSetPDEContent(page_, gHostBinding.extension);
  const std::string before = Saved();
  Select({{3, 0}});
  XAPathNodeEditor& editor = *elements_[0]->BeginNodeEditing();
  editor.ResetNodeLists();
  editor.SelectAnchor(32);
  editor.RebuildControlPointList();
  ASSERT_EQ(editor.GetShownControlPoints(), (std::vector<ASInt32>{24, 44}));
  session_->GetSelection().Notify();
  EXPECT_FALSE(MenuSetCurveAnchorPointEnabled(nullptr));  // no lineto ends there
  EXPECT_TRUE(MenuSetLineAnchorPointEnabled(nullptr));
  ASSERT_TRUE(MenuSmoothenAnchorPointEnabled(nullptr));
  MenuSmoothenAnchorPoint(nullptr);
  ASInt32 data[17];
  ASSERT_EQ(PDEPathGetData(Path(3), data, sizeof data), sizeof data);
  // At its old distance 10 from the anchor, opposite the incoming handle.
  EXPECT_NEAR(data[11] / 65536.0, 50 + 10 / std::sqrt(2.0), 0.001);
  EXPECT_NEAR(data[12] / 65536.0, 50 + 10 / std::sqrt(2.0), 0.001);
  EXPECT_NE(Saved(), before);
  EXPECT_FALSE(MenuSmoothenAnchorPointEnabled(nullptr));  // smooth now
  EXPECT_EQ(UndoTitle(false), "+Undo Smoothen Curve Node");
  elements_[0]->EndNodeEditing();
  Undo();
  EXPECT_EQ(Saved(), before);
}

namespace {
// An entry of the history whose undo or redo raises a host error, as a
// page the host refuses to read or write back would.
class RaisingEntry : public XAUndoable {
 public:
  explicit RaisingEntry(bool onRedo) : fOnRedo(onRedo) {}
  void Apply() override {
    if (fRan && fOnRedo) ASRaise(0x40000001);
    fRan = fApplied = true;
  }
  void Revert() override {
    if (!fOnRedo) ASRaise(0x40000001);
    fApplied = false;
  }
  bool IsApplied() const override { return fApplied; }
  int32_t GetNameCode() const override { return 1083; }

 private:
  bool fOnRedo, fRan = false, fApplied = false;
};

// The undo-failure alert, shown once more than before.
void ExpectUndoFailedAlert(const std::vector<HostAlerts::Alert>& shown, size_t before) {
  ASSERT_EQ(shown.size(), before + 1);
  EXPECT_NE(shown.back().text.find("Undo failed"), std::string::npos) << shown.back().text;
  EXPECT_NE(shown.back().text.find("Can't perform undo due to internal error."), std::string::npos)
      << shown.back().text;
}
}  // namespace

// The user picks Undo or Redo and the step cannot be taken: an undo shows
// the undo-failure alert, a redo is refused with a beep; nothing of the
// history is offered any more (Undo and Redo both off), the document keeps
// what it had, and the next edit is undone as usual.
TEST_F(EditCommandsTest, AnUndoOrRedoThatRaisesIsReportedAndEmptiesTheHistory) {
  AlertToolkit toolkit;
  ASSERT_TRUE(toolkit.Start());
  const std::string opened = "10 10 m 50 10 l 50 50 l 10 50 l S\n";
  for (const bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "redo" : "undo");
    Select({{0, 0}});
    MenuOpenPath(nullptr);
    ASSERT_EQ(Saved(), opened + kB + kC);
    session_->GetUndoManager()->Push(new RaisingEntry(redo));
    ASSERT_EQ(UndoTitle(false), "+Undo Close Path");
    if (redo) {
      Undo();
      ASSERT_EQ(UndoTitle(true), "+Redo Close Path");
    }
    const size_t alerts = host_->App().Alerts().Shown().size();
    const int beeps = StandInBeepCount();
    if (redo)
      Redo();
    else
      Undo();
    const auto& shown = host_->App().Alerts().Shown();
    if (redo) {
      EXPECT_EQ(shown.size(), alerts);
      EXPECT_EQ(StandInBeepCount(), beeps + 1);
    } else {
      ExpectUndoFailedAlert(shown, alerts);
    }
    EXPECT_EQ(UndoTitle(false), "-Can't Undo");
    EXPECT_EQ(UndoTitle(true), "-Can't Redo");
    EXPECT_EQ(GetPendingFlag(), 0);
    EXPECT_EQ(Saved(), opened + kB + kC);
    Select({{0, 0}});
    MenuClosePath(nullptr);
    ASSERT_EQ(Saved(), kA + kB + kC);
    EXPECT_EQ(UndoTitle(false), "+Undo Close Path");
    Undo();
    EXPECT_EQ(Saved(), opened + kB + kC);
    EXPECT_EQ(UndoTitle(true), "+Redo Close Path");
    Redo();
    ASSERT_EQ(Saved(), kA + kB + kC);
  }
}

// The edited page is no longer where the edit left it (a page put in front
// of it by the host's own page insertion, which leaves the history as it
// is): the undo finds another page at the edit's place before it changes
// anything. The user sees the undo-failure alert, Undo and Redo are off,
// and neither page is touched.
TEST_F(EditCommandsTest, AnUndoThatFindsAnotherPageChangesNothingAndEmptiesTheHistory) {
  AlertToolkit toolkit;
  ASSERT_TRUE(toolkit.Start());
  Select({{0, 0}});
  MenuOpenPath(nullptr);
  const std::string opened = "10 10 m 50 10 l 50 50 l 10 50 l S\n";
  ASSERT_EQ(Saved(), opened + kB + kC);
  Release();
  PDPage front = PDDocCreatePage(pd_, -1, ASFixedRect{0, F(200), F(400), 0});
  PDPageRelease(front);
  ASSERT_EQ(PDDocGetNumPages(pd_), 2);
  Hold();
  ASSERT_EQ(UndoTitle(false), "+Undo Open Path");
  const size_t alerts = host_->App().Alerts().Shown().size();
  Undo();
  ExpectUndoFailedAlert(host_->App().Alerts().Shown(), alerts);
  EXPECT_EQ(UndoTitle(false), "-Can't Undo");
  EXPECT_EQ(UndoTitle(true), "-Can't Redo");
  EXPECT_EQ(GetPendingFlag(), 0);
  EXPECT_EQ(Saved(1), opened + kB + kC);
  EXPECT_EQ(Saved(0), "");
}
