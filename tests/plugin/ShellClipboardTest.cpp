// The session's clipboard and selection commands, in process: two documents
// made through the host stand-in's editing layer, each with an editing
// session; objects are selected, copied, cut, deleted, pasted and replaced,
// through the session, the plug-in's selection server behind the host's Edit
// menu and the Replace item, and the page content the host saves is read
// back after each step.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/system/GPrefs.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostContentParser.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostMenus.h"
#include "platform/win/Windows.h"
#include "plugin/EditCommands.h"
#include "plugin/Menus.h"
#include "plugin/PluginSelectionServer.h"
#include "plugin/PluginTool.h"
#include "plugin/StringTables.h"
#include "plugin/services/CommandGuards.h"
#include "plugin/services/EngineLink.h"
#include "session/ClipboardDocument.h"
#include "session/XABroadcaster.h"
#include "session/XADocSession.h"
#include "session/XARepositoryDocument.h"
#include "session/XAUndoManager.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/PresentLink.h"
#include "tests/plugin/TestPlugin.h"

namespace {
constexpr ASInt32 F(int v) { return v * 65536; }

// A square (stroked) and a polyline (stroked) on the first document.
const std::vector<ASInt32> kSquare = {0, F(10), F(10), 1, F(50), F(10), 1, F(50), F(50), 1, F(10), F(50), 6};
const std::vector<ASInt32> kLine = {0, F(100), F(10), 1, F(150), F(10), 1, F(150), F(60)};
const std::string kA = "10 10 m 50 10 l 50 50 l 10 50 l h S\n";
const std::string kB = "100 10 m 150 10 l 150 60 l S\n";

class ClipboardTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    // As the plug-in does: the page model moves and scales what is pasted.
    StartCosUtilities();
    ASSERT_TRUE(StartEngine());
    InitPrefsStores(GText("Dorvane"));
    EnginePrivateLink::Set(new PresentLink());
    RegisterBuiltinStringTables();
    RegisterSelectionServer();
    // As the plug-in's start does: an edit of actions begins by selecting
    // all (paste is one).
    RegisterSelectionOperatorMaker();
    second_ = MakeDoc({}, "second");
    first_ = MakeDoc({kSquare, kLine}, "first");
    Use(first_);
  }
  void TearDown() override {
    for (Doc* d : {&first_, &second_}) {
      Release(*d);
      if (XADocumentRecord* record = GetDocumentRecordOfView(d->view)) RemoveDocumentRecord(record);
      host_->App().Close(host_->App().Doc(d->view), true);
      PDDocClose(d->pd);
    }
    FreeClipboardDocument();
    EnginePrivateLink::Set(nullptr);
    StopEngine();
    StopCosUtilities();
    host_.reset();
    StartedFoundation::TearDown();
  }

  struct Doc {
    PDDoc pd = nullptr;
    AVDoc view = nullptr;
    XADocSession* session = nullptr;
    PDPage page = nullptr;
    PDEContent content = nullptr;
  };
  Doc MakeDoc(const std::vector<std::vector<ASInt32>>& paths, const char* title) {
    Doc d;
    d.pd = PDDocCreate();
    PDPage page = PDDocCreatePage(d.pd, -1, ASFixedRect{0, F(200), F(400), 0});
    PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    for (const auto& data : paths) {
      PDEPath path = PDEPathCreate();
      PDEPathSetData(path, data.data(), static_cast<ASUns32>(data.size() * 4));
      PDEPathSetPaintOp(path, kPDEStroke);
      PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, path);
      PDERelease(path);
    }
    PDPageSetPDEContent(page, gHostBinding.extension);
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
    d.view = HostApplication::Handle(&host_->App().OpenDoc(d.pd, title));
    d.session = dynamic_cast<XADocSession*>(OnDocumentOpened(d.view));
    EXPECT_NE(d.session, nullptr);
    return d;
  }
  // Makes the document the front one and its session the current record,
  // with the plug-in's selection type on it.
  void Use(Doc& d) {
    host_->App().Activate(host_->App().Doc(d.view));
    SetCurrentDocumentRecord(d.session);
    AVDocSetSelection(d.view, DorvaneSelectionType(), nullptr, false);
  }
  // The page's content as the user's selection tool holds it.
  void Hold(Doc& d) {
    if (d.page) return;
    d.page = PDDocAcquirePage(d.pd, 0);
    d.content = PDPageAcquirePDEContent(d.page, gHostBinding.extension);
  }
  void Release(Doc& d) {
    if (d.session) d.session->Deselect();
    d.session->GetSelection().Clear();
    if (!d.page) return;
    PDPageReleasePDEContent(d.page, gHostBinding.extension);
    PDPageRelease(d.page);
    d.page = nullptr;
  }
  // Selects whole paths of the first document's page by their index, as
  // the page model holds them.
  void Select(std::initializer_list<ASInt32> picks) {
    XAContent* content = first_.session->GetCurrentPageContent();
    ASSERT_NE(content, nullptr);
    GPtrArray list;
    for (ASInt32 i : picks) list.Append(content->GetChild(i, kWholeElement));
    // A new selection, as the selection tool makes it.
    first_.session->GetSelection().Clear();
    first_.session->GetSelection().SetList(list);
  }
  // The saved page content, one line per painted path, with the "cm"
  // operands in front of the path they move ("[a b c d e f] ").
  std::string Saved(const Doc& d) {
    PDPage page = PDDocAcquirePage(d.pd, 0);
    std::string bytes = HostContentBytes(host_->Documents().PageDict(page).getKey("/Contents"), nullptr);
    PDPageRelease(page);
    std::istringstream in(bytes);
    std::string token, out, line;
    std::vector<std::string> operands;
    while (in >> token) {
      if (!std::isalpha(static_cast<unsigned char>(token[0]))) {
        operands.push_back(token);
        continue;
      }
      if (token == "cm") {
        line += "[";
        for (size_t i = 0; i < operands.size(); ++i) line += (i ? " " : "") + operands[i];
        line += "] ";
      } else if (token == "m" || token == "l" || token == "c" || token == "h" || token == "S" || token == "f") {
        for (const std::string& o : operands) line += o + " ";
        line += token;
        if (token == "S" || token == "f") {
          out += line + "\n";
          line.clear();
        } else {
          line += " ";
        }
      }
      operands.clear();
    }
    return out;
  }
  void Remember(int32_t key, int32_t value) { GPrefs::Set(kUserPrefsStore, GBytes("Dorvane"), key, GText(value)); }
  HostMenus::Run Edit(const char* item) {
    std::string failure;
    HostMenus::Run run = host_->App().Menus().Execute(*host_->App().Menus().FindItem(item), &failure);
    EXPECT_TRUE(failure.empty()) << failure;
    return run;
  }
  bool EditEnabled(const char* item) {
    return host_->App().Menus().ComputeEnabled(*host_->App().Menus().FindItem(item));
  }
  // The Undo item's title as the Edit menu shows it now.
  std::string UndoTitle() {
    AVMenuItem item = AVMenuItemNew("Dorvane Can't Undo", "sessclip:Undo", nullptr, 0, 0, gHostBinding.extension);
    UndoEnabledWithTitle(item);
    std::string title = host_->App().Menus().Item(item).title;
    AVMenuItemRelease(item);
    return title;
  }
  void Undo(Doc& d) {
    Release(d);
    MenuUndo(nullptr);
  }
  void Redo(Doc& d) {
    Release(d);
    MenuRedo(nullptr);
  }

  std::unique_ptr<Host> host_;
  Doc first_, second_;
};
}  // namespace

TEST_F(ClipboardTest, WithNothingSelectedOrCopiedTheCommandsAreDisabled) {
  XADocSession& s = *first_.session;
  EXPECT_FALSE(s.HasSelection());
  EXPECT_FALSE(s.CanCopy());
  EXPECT_FALSE(s.CanCut());
  EXPECT_FALSE(s.CanDelete());
  EXPECT_FALSE(s.CanPaste());
  EXPECT_FALSE(s.CanPasteInto());
  EXPECT_TRUE(s.CanSelectAll());
  EXPECT_FALSE(second_.session->CanSelectAll());  // an empty page
  for (const char* item : {"Cut", "Copy", "Paste", "Clear"}) EXPECT_FALSE(EditEnabled(item)) << item;
  EXPECT_TRUE(EditEnabled("SelectAll"));
  EXPECT_FALSE(MenuReplaceEnabled(nullptr));
  // Copying nothing puts nothing on the clipboard.
  s.Copy();
  EXPECT_FALSE(s.CanPaste());
  EXPECT_EQ(Saved(first_), kA + kB);
}

TEST_F(ClipboardTest, CopyThenPasteIntoAnotherDocumentAddsThePathToItsSavedPage) {
  Select({1});
  EXPECT_TRUE(first_.session->HasSelection());
  ASSERT_TRUE(EditEnabled("Copy"));
  EXPECT_EQ(Edit("Copy"), HostMenus::Run::Ran);
  EXPECT_EQ(Saved(first_), kA + kB);  // copying changes nothing
  Release(first_);

  Use(second_);
  ASSERT_TRUE(EditEnabled("Paste"));
  EXPECT_EQ(Edit("Paste"), HostMenus::Run::Ran);
  EXPECT_EQ(Saved(second_), kB);
  EXPECT_EQ(UndoTitle(), "Undo Paste");
  // The pasted path is selected, and the paste is one edit.
  ASSERT_EQ(second_.session->GetSelection().Count(), 1);
  EXPECT_EQ(second_.session->GetUndoManager()->CanUndo(), true);

  // Saved and opened again, the page still holds it.
  const std::string path = ::testing::TempDir() + "sessclip_paste_" + std::to_string(::getpid()) + ".pdf";
  ASPathName name = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), path.c_str(), nullptr);
  PDDocSave(second_.pd, PDSaveFull, name, ASGetDefaultFileSys(), nullptr, nullptr);
  PDDoc reopened = PDDocOpen(name, ASGetDefaultFileSys(), nullptr, true);
  ASFileSysReleasePath(ASGetDefaultFileSys(), name);
  ASSERT_NE(reopened, nullptr);
  PDPage page = PDDocAcquirePage(reopened, 0);
  std::string bytes = HostContentBytes(host_->Documents().PageDict(page).getKey("/Contents"), nullptr);
  PDPageRelease(page);
  PDDocClose(reopened);
  std::remove(path.c_str());
  EXPECT_NE(bytes.find("100 10 m"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("150 60 l"), std::string::npos) << bytes;

  // Undo takes the pasted path off again.
  Undo(second_);
  EXPECT_EQ(Saved(second_), "");
}

TEST_F(ClipboardTest, CutRemovesTheSelectionUndoRestoresItAndThePasteComesBack) {
  Select({0});
  ASSERT_TRUE(EditEnabled("Cut"));
  EXPECT_EQ(Edit("Cut"), HostMenus::Run::Ran);
  EXPECT_EQ(Saved(first_), kB);
  EXPECT_EQ(UndoTitle(), "Undo Cut");
  EXPECT_FALSE(first_.session->HasSelection());
  Undo(first_);
  EXPECT_EQ(Saved(first_), kA + kB);
  Redo(first_);
  EXPECT_EQ(Saved(first_), kB);
  // What was cut is on the clipboard.
  EXPECT_TRUE(first_.session->CanPaste());
}

TEST_F(ClipboardTest, DeleteRemovesOnlyTheSelectionAndLeavesTheClipboardAlone) {
  Select({1});
  first_.session->Copy();
  Select({0});
  ASSERT_TRUE(EditEnabled("Clear"));
  EXPECT_EQ(Edit("Clear"), HostMenus::Run::Ran);
  EXPECT_EQ(Saved(first_), kB);
  EXPECT_EQ(UndoTitle(), "Undo Delete");
  Undo(first_);
  EXPECT_EQ(Saved(first_), kA + kB);
  // The clipboard still holds the polyline copied before.
  Use(second_);
  second_.session->Paste();
  EXPECT_EQ(Saved(second_), kB);
}

TEST_F(ClipboardTest, SelectAllSelectsEveryObjectOfThePageAndDeleteTakesThemAll) {
  ASSERT_TRUE(EditEnabled("SelectAll"));
  EXPECT_EQ(Edit("SelectAll"), HostMenus::Run::Ran);
  const XASelection& selection = first_.session->GetSelection();
  EXPECT_EQ(selection.Count(), 2);
  // The page model's own sub-paths, marked as the page's selection.
  XAContent* content = first_.session->GetCurrentPageContent();
  ASSERT_NE(content, nullptr);
  for (int32_t i = 0; i < selection.Count(); ++i) {
    EXPECT_TRUE(selection.Item(i)->IsKindOf(kSubPathKind));
    EXPECT_TRUE(selection.Item(i)->GetMark());
    EXPECT_EQ(selection.Item(i)->GetHostElement(), content->GetChild(i, kWholeElement)->GetHostElement());
  }
  EXPECT_TRUE(EditEnabled("Clear"));
  first_.session->Delete();
  EXPECT_EQ(Saved(first_), "");
  EXPECT_FALSE(first_.session->CanSelectAll());
  Undo(first_);
  EXPECT_EQ(Saved(first_), kA + kB);
  // Select all again after the undo reads the restored page.
  first_.session->SelectAll();
  EXPECT_EQ(first_.session->GetSelection().Count(), 2);
  first_.session->Deselect();
  EXPECT_FALSE(first_.session->HasSelection());
}

TEST_F(ClipboardTest, PastingAgainOnThePageOfTheCopyMovesEachPasteOneStepFurther) {
  Remember(17, 10);
  Remember(18, 20);
  Select({0});
  first_.session->Copy();
  Release(first_);
  first_.session->Paste();
  first_.session->Paste();
  // The page model moves them: a negative number crosses into 16.16 fixed
  // point as the nearest value, as a positive one does.
  EXPECT_EQ(Saved(first_), kA + kB + "[1 0 0 1 10 -20] " + kA + "[1 0 0 1 20 -40] " + kA);
  // Another document keeps the count of the last paste.
  Release(first_);
  Use(second_);
  second_.session->Paste();
  EXPECT_EQ(Saved(second_), "[1 0 0 1 20 -40] " + kA);
}

TEST_F(ClipboardTest, ObjectsPastedEntirelyOffThePageComeBackOnThatAxisOnly) {
  Remember(17, 500);
  Remember(18, 0);
  Select({0});
  first_.session->Copy();
  Release(first_);
  first_.session->Paste();
  // Moved 500 to the right, beyond the right edge (400): shifted back so that
  // its box's right edge (50.5 with the line width) is on the page's right
  // edge; vertically unchanged.
  EXPECT_EQ(Saved(first_), kA + kB + "[1 0 0 1 349.5 0] " + kA);
}

TEST_F(ClipboardTest, ReplaceScalesTheClipboardIntoTheSelectionsBoxInItsPlace) {
  Select({1});
  first_.session->Copy();
  Select({0});
  ASSERT_TRUE(MenuReplaceEnabled(nullptr));
  Hold(first_);
  MenuReplace(nullptr);
  Release(first_);
  // The polyline's box (99.5..150.5 x 9.5..60.5 with its line width)
  // scaled into the square's (9.5..50.5 x 9.5..50.5) takes the square's place
  // (the negative offset the nearest 16.16 value).
  EXPECT_EQ(Saved(first_), kB + "[0.80392 0 0 0.80392 -70.49019 1.86275] " + kB);
  Undo(first_);
  EXPECT_EQ(Saved(first_), kA + kB);
}

TEST_F(ClipboardTest, WithAReportInFrontOrWithoutASessionNothingRuns) {
  Select({0});
  first_.session->Copy();
  SetCurrentDocumentRecord(nullptr);
  EXPECT_FALSE(MenuReplaceEnabled(nullptr));
  MenuReplace(nullptr);
  EXPECT_EQ(Saved(first_), kA + kB);
}

namespace {
// The events of one broadcaster number, as they are posted.
struct Posted : XABroadcastListener {
  explicit Posted(int32_t event) { ListenNow(event); }
  void OnEvent(int32_t, intptr_t value) override { values.push_back(value); }
  std::vector<intptr_t> values;
};

// The lines drawn into a page view's port since it was last cleared.
std::vector<WinGdiRecord> Lines(AVDoc view, bool clear) {
  AVPageView pageView = AVDocGetPageView(view);
  AVPlatformPort* port = AVPageViewAcquireMachinePort(pageView);
  HDC dc = static_cast<HDC>(port->deviceContext);
  AVPageViewReleaseMachinePort(pageView, port);
  std::vector<WinGdiRecord> lines;
  for (const WinGdiRecord& r : WinGdiDrawing(dc))
    if (r.call == "line") lines.push_back(r);
  if (clear) WinGdiClearDrawing(dc);
  return lines;
}
}  // namespace

TEST_F(ClipboardTest, LosingTheSelectionFollowsTheToolThatTookIt) {
  RegisterPluginTool();
  const ASAtom own = DorvaneSelectionType();
  // The feedback of the two selected paths as the session draws it.
  Select({0, 1});
  Lines(first_.view, true);
  first_.session->RedrawSelectionFeedback();
  const std::vector<WinGdiRecord> feedback = Lines(first_.view, true);
  ASSERT_FALSE(feedback.empty());

  const struct {
    const char* tool;  // the host's tool, or "" for the plug-in's own
    bool kept;
  } cases[] = {{"Hand", true}, {"", true}, {"Zoom", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.tool ? c.tool : "plug-in tool");
    Select({0, 1});
    AVAppSetActiveTool(*c.tool ? AVAppGetToolByName(ASAtomFromString(c.tool)) : GetPluginHostTool(), true);
    Lines(first_.view, true);
    Posted tool(kBroadcastTool);
    // The host's own selection tool clicks beside the objects: no selection.
    AVDocSetSelection(first_.view, ASAtomNull, nullptr, false);
    if (c.kept) {
      EXPECT_EQ(AVDocGetSelectionType(first_.view), own);
      EXPECT_EQ(first_.session->GetSelection().Count(), 2);
      EXPECT_TRUE(tool.values.empty());
      // Only under the plug-in's tool is the feedback drawn again.
      const std::vector<WinGdiRecord> drawn = Lines(first_.view, true);
      ASSERT_EQ(drawn.size(), *c.tool ? 0u : feedback.size());
      for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].color, feedback[i].color);
        ASSERT_EQ(drawn[i].points.size(), feedback[i].points.size());
        for (size_t k = 0; k < drawn[i].points.size(); ++k) {
          EXPECT_EQ(drawn[i].points[k].x, feedback[i].points[k].x);
          EXPECT_EQ(drawn[i].points[k].y, feedback[i].points[k].y);
        }
      }
    } else {
      EXPECT_EQ(AVDocGetSelectionType(first_.view), ASAtomNull);
      EXPECT_FALSE(first_.session->HasSelection());
      EXPECT_EQ(tool.values, std::vector<intptr_t>{0});
    }
    Release(first_);
    AVDocSetSelection(first_.view, own, nullptr, false);
  }
  DeactivatePluginTool();
  ForgetPluginTool();
}
