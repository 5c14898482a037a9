// The shell's command guards, view buttons and tools, in process: the shared
// binding loaded as a test plug-in into a host stand-in.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/system/GPrefs.h"
#include "panels/InspectorPalette.h"
#include "panels/NavigatorPanel.h"
#include "pdfmodel/cos/HostVersion.h"
#include "platform/host/HostApplication.h"
#include "platform/win/WinStandIn.h"
#include "platform/win/Windows.h"
#include "plugin/PluginSelectionServer.h"
#include "plugin/PluginTool.h"
#include "plugin/StringTables.h"
#include "plugin/Toolbars.h"
#include "plugin/services/CommandGuards.h"
#include "plugin/services/EngineLink.h"
#include "plugin/services/PageBoxTool.h"
#include "session/XABatchState.h"
#include "session/XABroadcaster.h"
#include "session/XADocSession.h"
#include "session/XADocumentRecord.h"
#include "session/XAToolHandler.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/PresentLink.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/support/AlertToolkit.h"
#include "ui/toolkit/UIBitmap.h"

namespace {
// A private link whose table counts as found.
// A tool handler that counts what the sessions tell it.
struct CountingHandler : XAToolHandler {
  // Counts, not flags, so that a test can tell a second call from the first.
  int starts = 0, finishes = 0, lefts = 0, downs = 0;
  // The answer HoldsArea gives; the test sets it to steer what the Control key does with the area
  // tool.
  bool area = false;
  void Start(XADocSession&) override { ++starts; }
  void Finish(XADocSession&) override { ++finishes; }
  void Left(XADocSession&) override { ++lefts; }
  // The comparison follows the increment and so is true from the first press on: one expression
  // counts the click and reports it as handled.
  bool MouseDown(XADocSession&, ASInt32, ASInt32, ASInt16, ASInt16) override { return ++downs > 0; }
  bool HoldsArea(const XADocSession&) const override { return area; }
};

// Records the tool changes posted from its construction on. They are posted even when the same
// tool is chosen again, which the handlers do not hear of, so the two are counted apart.
struct ToolEvents : XABroadcastListener {
  ToolEvents() { ListenNow(kBroadcastTool); }
  void OnEvent(int32_t, intptr_t value) override { values.push_back(value); }
  std::vector<intptr_t> values;
};

// Collects the document named by each event on one channel, in order of arrival, so the last entry
// belongs to the latest event.
struct ChannelCount : GEventListener {
  explicit ChannelCount(int32_t id) { Subscribe(id); }
  void OnEvent(int32_t, const void* record) override {
    // The record points at an integer that holds the document handle, so it is read through the
    // pointer first and turned into a handle after that.
    docs.push_back(reinterpret_cast<AVDoc>(*static_cast<const uintptr_t*>(record)));
  }
  std::vector<AVDoc> docs;
};

// A 24-bit bottom-up bitmap file of the given size.
std::string Bitmap(int32_t width, int32_t height) {
  // Bitmap rows are padded to whole groups of four bytes. A width of 16 gives (384 + 31) / 32 = 12
  // groups, 48 bytes; a width of 20 gives 511 / 32 = 15 groups, 60 bytes.
  const int32_t row = (24 * width + 31) / 32 * 4;
  std::string data(static_cast<size_t>(row * height), '\x40');
  // Numbers go in with the low byte first, as the bitmap format stores them; each conversion to
  // char keeps the lowest eight bits.
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // The pixels start at byte 54, after a file header of 14 bytes and an info header of 40. The
  // compression field lies at byte 30, which the icon test overwrites to get a damaged file.
  return "BM" + u32(54 + data.size()) + u32(0) + u32(54) + u32(40) + u32(width) + u32(height) + u16(1) + u16(24) +
         u32(0) + u32(data.size()) + u32(2835) + u32(2835) + u32(0) + u32(0) + data;
}

// The string tables hand out line breaks in the system's form.
const char kLayoutAlert[] =
    "Layout mode warning\n\nDorvane requires 'Single Page' layout mode for this document.\r\n\r\n"
    "Do you want to switch the document to this layout mode?";

// Documents come in two kinds here, and their clean-up differs. OpenWithRecord registers a bare
// record that the fixture owns in open_; OpenSession lets the plug-in make a session, which the
// registry holds and TearDown removes through it. Tests of the guards need no more than SetUp
// gives; those that use tools or buttons call RegisterUI first. Tool, batch, key and palette state
// is shared by the process, so TearDown puts it back for the next test.
class ShellToolsTest : public StartedFoundation {
 protected:
  // The foundation starts first and the host is created before the plug-in is loaded into it. The
  // tool and the buttons are left to RegisterUI, since some tests check the guards without them.
  void SetUp() override {
    StartedFoundation::SetUp();
    InitPrefsStores(GText("Dorvane"));
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    ASSERT_TRUE(toolkit_.Start());
    RegisterBuiltinStringTables();
  }
  // Takes things down from the users to what they use: handlers and tools, then records and views,
  // then the documents, and the host and the foundation last.
  void TearDown() override {
    while (XABatchState::Instance().IsRunning()) XABatchState::Instance().End();
    // The handlers are local to the test bodies and already destroyed here, so they must be
    // unregistered before the calls below, which change the tool and could otherwise reach them.
    for (int tool : {1, 2, 4, 12, 17, 50}) RegisterToolHandler(tool, nullptr);
    DeactivatePluginTool();
    ForgetPluginTool();
    ReleaseToolbarButtons();
    ClearHostVersion();
    SetPageBoxToolEngaged(false);
    StandInResetKeys();
    InspectorPalette::Instance().Hide();
    NavigatorPanel::Instance().Close();
    EnginePrivateLink::Set(nullptr);
    for (AVDoc view : sessions_) {
      // The record goes while its view still exists, because it is looked up by the view.
      RemoveDocumentRecord(GetDocumentRecordOfView(view));
      host_->App().Close(host_->App().Doc(view), true);
    }
    sessions_.clear();
    for (PDDoc pd : documents_) PDDocClose(pd);
    documents_.clear();
    for (auto& [pd, record] : open_) {
      // The registry holds a bare pointer to the record, so the entry is dropped before
      // open_.clear() destroys the record.
      UnregisterDocumentRecord(PDDocGetCosDoc(pd));
      PDDocClose(pd);
    }
    open_.clear();
    toolkit_.Stop();
    // The clean-up above still calls into the host, so it may go no earlier than this.
    host_.reset();
    StartedFoundation::TearDown();
  }
  // A new document of one page in front with a record of the given kind.
  AVDoc OpenWithRecord(int32_t kind, const char* title = "tools") {
    PDDoc pd = PDDocCreate();
    // The coordinates are 16.16 fixed-point numbers in the order left, top, right, bottom: 612 <<
    // 16 stands for 612 points. Page number -1 inserts before the first page, which suits an empty
    // document.
    PDDocCreatePage(pd, -1, ASFixedRect{0, 792 << 16, 612 << 16, 0});
    AVDoc doc = HostApplication::Handle(&host_->App().OpenDoc(pd, title));
    auto record = std::make_unique<XADocumentRecord>(doc, kind);
    // The registry gets the address and open_ the ownership. Moving the unique_ptr does not move
    // the record, so the registered address stays good.
    RegisterDocumentRecord(PDDocGetCosDoc(pd), record.get());
    open_.emplace_back(pd, std::move(record));
    return doc;
  }
  // A new document of one page in front, with its session.
  AVDoc OpenSession(const char* title = "session") {
    PDDoc pd = PDDocCreate();
    PDDocCreatePage(pd, -1, ASFixedRect{0, 792 << 16, 612 << 16, 0});
    AVDoc view = HostApplication::Handle(&host_->App().OpenDoc(pd, title));
    // An ASSERT cannot be used in a function that returns a value, so a failure is recorded and
    // the helper goes on.
    EXPECT_NE(OnDocumentOpened(view), nullptr);
    sessions_.push_back(view);
    documents_.push_back(pd);
    return view;
  }
  // For views from OpenSession. OpenWithRecord registers a plain record even for the ordinary
  // kind, and the static cast would not notice the difference.
  XADocSession* Session(AVDoc view) {
    return static_cast<XADocSession*>(GetDocumentRecordOfViewKind(view, kOrdinaryDocument));
  }
  // The plug-in's host tool, selection server, strings and toolbars as the
  // menu set-up registers them, the certification plug-in present.
  void RegisterUI() {
    // The host version and the private link are set before the tool and the buttons are
    // registered; a test that wants the certification plug-in missing clears the link afterwards.
    DetectHostVersion();
    EnginePrivateLink::Set(new PresentLink());
    RegisterToolbarStrings();
    RegisterPluginTool();
    RegisterSelectionServer();
    AddViewButtons(true);
    AddUndoRedoButtons(true);
  }
  // Needs the button to be registered already: by RegisterUI, or by AddEditingToolButtons for the
  // editing tools.
  HostToolButton& Button(const char* name) {
    HostToolButton* b = host_->App().Toolbars().FindButton(name);
    EXPECT_NE(b, nullptr) << name;
    return *b;
  }
  // Preference 23 holds the mask that decides which tools open the Inspector when chosen.
  void SetMask(int32_t mask) { Remember(23, mask); }

  HostDocView& View(AVDoc doc) { return host_->App().Doc(doc); }
  const std::vector<HostAlerts::Alert>& Alerts() { return host_->App().Alerts().Shown(); }
  // Stores a preference as text, which the tests read back with ToInteger. For the alerts, under
  // keys 19 to 21, 0 means ask, 1 a remembered OK and 2 a remembered Cancel.
  void Remember(int32_t key, int32_t answer) {
    GPrefs::Set(kUserPrefsStore, GBytes("Dorvane"), key, GText(answer));
  }

  std::unique_ptr<Host> host_;
  AlertToolkit toolkit_;
  // Owns the records; the address of each is also in the registry until TearDown takes it out.
  std::vector<std::pair<PDDoc, std::unique_ptr<XADocumentRecord>>> open_;
  // Views and documents are kept in separate lists so that TearDown can close the views first and
  // the documents behind them afterwards.
  std::vector<AVDoc> sessions_;
  std::vector<PDDoc> documents_;
};
}  // namespace

// Each condition is put back before the next one is tried, so a refusal comes from one cause at a
// time.
TEST_F(ShellToolsTest, OrdinaryDocumentEnableFollowsKindSelectionPermissionAndBatch) {
  EXPECT_FALSE(EnableForOrdinaryDocument(true));  // no document at all
  // With a report in front even the read-only use is refused.
  AVDoc report = OpenWithRecord(2, "report");
  EXPECT_FALSE(EnableForOrdinaryDocument(true));
  AVDoc doc = OpenWithRecord(1);
  // The guard goes by the document in front, so the one opened last must be it.
  ASSERT_EQ(AVAppGetActiveDoc(), doc);
  EXPECT_TRUE(EnableForOrdinaryDocument(false));
  EXPECT_TRUE(EnableForOrdinaryDocument(true));

  View(doc).modifyAllowed = false;  // read-only: only the read-only use passes
  EXPECT_FALSE(EnableForOrdinaryDocument(false));
  EXPECT_TRUE(EnableForOrdinaryDocument(true));
  View(doc).modifyAllowed = true;

  View(doc).selectionType = ASAtomFromString("Text");  // another server's selection
  EXPECT_FALSE(EnableForOrdinaryDocument(true));
  // The plug-in's own selection counts like no selection at all.
  View(doc).selectionType = DorvaneSelectionType();
  EXPECT_TRUE(EnableForOrdinaryDocument(false));

  XABatchState::Instance().Begin();
  XABatchState::Instance().Begin();
  EXPECT_TRUE(IsBatchRunning());
  EXPECT_FALSE(EnableForOrdinaryDocument(true));
  XABatchState::Instance().End();
  EXPECT_TRUE(IsBatchRunning());  // batches nest
  XABatchState::Instance().End();
  XABatchState::Instance().End();  // one end too many does no harm
  EXPECT_FALSE(IsBatchRunning());
  EXPECT_TRUE(EnableForOrdinaryDocument(false));
  (void)report;
}

TEST_F(ShellToolsTest, SinglePageLayoutPassesSilentlyOrAsksToSwitch) {
  // Without a record there is no document to switch, so the answer is no.
  EXPECT_FALSE(RequireSinglePageLayout(nullptr));
  AVDoc doc = OpenWithRecord(1);
  XADocumentRecord* record = GetCurrentDocumentRecord();
  ASSERT_NE(record, nullptr);
  // A new view starts in the single-page layout, so there is nothing to ask.
  EXPECT_TRUE(RequireSinglePageLayout(record));
  EXPECT_TRUE(Alerts().empty());

  // The first two rows are answered in the alert. In the last two the preference decides without
  // one: 1 passes and switches the layout, 2 refuses and leaves it.
  struct Case {
    const char* answer;  // scripted; null: the remembered answer decides
    int32_t remembered;
    bool passes;
    bool alerted;
  } cases[] = {
      {"Cancel", 0, false, true}, {"OK", 0, true, true}, {nullptr, 1, true, false}, {nullptr, 2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "remembered");
    // The scripted rows need 0 here, or the remembered answer would be taken and no alert would
    // appear.
    Remember(19, c.remembered);
    View(doc).pageView->layout = kAVLayoutContinuous;
    if (c.answer) host_->App().Alerts().ScriptAnswer(c.answer);
    // The host's list of alerts grows through the whole test, so each row compares with the count
    // before its call.
    const size_t before = Alerts().size();
    EXPECT_EQ(RequireSinglePageLayout(record), c.passes);
    ASSERT_EQ(Alerts().size(), before + (c.alerted ? 1 : 0));
    if (c.alerted) {
      EXPECT_EQ(Alerts().back().text, kLayoutAlert);
      EXPECT_EQ(Alerts().back().buttons, (std::vector<std::string>{"OK", "Cancel"}));
    }
    // The call does more than answer: when it passes, it has switched the view; when it refuses,
    // the view is as it was.
    EXPECT_EQ(View(doc).pageView->layout, c.passes ? kAVLayoutSinglePage : kAVLayoutContinuous);
  }
}

TEST_F(ShellToolsTest, TickingDontShowAgainRemembersTheAnswerForLaterAlerts) {
  AVDoc doc = OpenWithRecord(kOrdinaryDocument);
  XADocumentRecord* record = GetCurrentDocumentRecord();
  Remember(19, 0);
  View(doc).pageView->layout = kAVLayoutFacing;
  host_->App().Alerts().ScriptAnswer("Cancel+");  // ticked: the refusal is kept
  EXPECT_FALSE(RequireSinglePageLayout(record));
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0].checkBox, "Don't show this message again");
  EXPECT_TRUE(Alerts()[0].checked);
  // The value kept tells which button was pressed: 2 is Cancel, so the later refusal needs no
  // alert.
  EXPECT_EQ(GPrefs::Get(GBytes("Dorvane"), 19).ToInteger(), 2);
  EXPECT_FALSE(RequireSinglePageLayout(record));  // answered from the preference
  EXPECT_EQ(Alerts().size(), 1u);

  // Back to asking; the 2 kept above would otherwise refuse before the scripted OK is used.
  Remember(19, 0);
  host_->App().Alerts().ScriptAnswer("OK");  // not ticked: nothing kept
  // The refusals above left the layout at facing pages, so there is still a switch to ask about.
  EXPECT_TRUE(RequireSinglePageLayout(record));
  EXPECT_FALSE(Alerts().back().checked);
  EXPECT_EQ(GPrefs::Get(GBytes("Dorvane"), 19).ToInteger(), 0);
}

// Follows one chain of tool changes; the counts build up, so the steps cannot be reordered without
// new numbers.
TEST_F(ShellToolsTest, ToolsRegisterSwitchAndDeactivateThroughTheHost) {
  RegisterUI();
  AVTool tool = GetPluginHostTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(AVAppGetToolByName(ASAtomFromString("KWEL:Dorvane_AcrobatTool")), tool);
  AVDoc doc = OpenSession();
  // The page-box tool hears when it is chosen and left; a path tool when it
  // is left for another tool.
  CountingHandler pageBox, path;
  RegisterToolHandler(kToolPageBox, &pageBox);
  RegisterToolHandler(kToolNodeCreate, &path);
  // Made before the first choice of a tool, as it hears nothing that was posted earlier.
  ToolEvents events;
  // 0 stands for no tool of the plug-in.
  EXPECT_EQ(GetToolState(), 0);

  // Choosing a tool does three things checked below: it activates the plug-in's host tool, starts
  // the handler and claims the selection of the open document.
  SetCurrentTool(kToolPageBox);
  EXPECT_EQ(AVAppGetActiveTool(), tool);
  EXPECT_EQ(GetToolState(), kToolPageBox);
  EXPECT_TRUE(IsCurrentTool(kToolPageBox));
  EXPECT_FALSE(IsCurrentTool(kToolNodeCreate));
  EXPECT_EQ(GetCurrentToolId(), kToolPageBox);
  EXPECT_EQ(pageBox.starts, 1);
  EXPECT_EQ(AVDocGetSelectionType(doc), DorvaneSelectionType());

  // The same tool again is posted again, but the sessions are not told.
  SetCurrentTool(kToolPageBox);
  EXPECT_EQ(events.values, (std::vector<intptr_t>{kToolPageBox, kToolPageBox}));
  EXPECT_EQ(pageBox.starts, 1);
  SetCurrentTool(kToolNodeCreate);
  EXPECT_EQ(pageBox.finishes, 1);
  // The path tool was chosen but not told so; it hears of being left.
  EXPECT_EQ(path.starts, 0);

  // Another tool chosen in the host leaves the plug-in's tool.
  AVAppSetActiveTool(AVAppGetToolByName(ASAtomFromString("Hand")), true);
  EXPECT_EQ(GetToolState(), 0);
  EXPECT_EQ(GetCurrentToolId(), 0);
  EXPECT_FALSE(IsCurrentTool(kToolNodeCreate));
  // Leaving for a tool of the host reaches the path tool as Left, not as Finish, which stays at 0
  // below.
  EXPECT_EQ(path.lefts, 1);
  // Choosing a tool again makes the plug-in's tool active; the old tool
  // counts as none, so the path tool's editing is not ended by the change.
  SetCurrentTool(kToolPageBox);
  EXPECT_EQ(AVAppGetActiveTool(), tool);
  // Starting from none makes this a real change, unlike the repeated choice above, so the handler
  // starts a second time.
  EXPECT_EQ(pageBox.starts, 2);
  EXPECT_EQ(path.finishes, 0);

  DeactivatePluginTool();
  EXPECT_EQ(AVAppGetActiveTool(), AVAppGetDefaultTool());
  EXPECT_EQ(GetToolState(), 0);
  SetCurrentTool(kToolNodeCreate);
  EXPECT_EQ(pageBox.finishes, 1);  // from none, not from the page-box tool
}

// Three questions get different answers while Control is held: which tool is in effect, which kind
// counts as active, and which tool the user chose.
TEST_F(ShellToolsTest, CtrlKeyAndPageBoxToolChangeTheToolInEffect) {
  RegisterUI();
  OpenSession();
  CountingHandler area;
  RegisterToolHandler(kToolRectArea, &area);
  // With Control the Select tool becomes Move, while Rotate and Move become Select. The area tool
  // becomes Move if it holds an area and Select if not, yet its own kind stays active. The line
  // editing tool is not changed.
  struct Case {
    int current;
    bool ctrl, holdsArea;
    int effective;
    int kindActive;
  } cases[] = {
      {kToolSelect, false, false, kToolSelect, kToolSelect}, {kToolSelect, true, false, kToolMove, kToolMove},
      {kToolRotate, true, false, kToolSelect, kToolSelect},  {kToolMove, true, false, kToolSelect, kToolSelect},
      {kToolRectArea, true, false, kToolSelect, kToolRectArea},
      {kToolRectArea, true, true, kToolMove, kToolRectArea}, {kToolEditLine, true, false, kToolEditLine, kToolEditLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << c.current << (c.ctrl ? " ctrl" : "") << (c.holdsArea ? " area" : ""));
    SetCurrentTool(c.current);
    // Set before the tool in effect is asked for, since the handler is consulted for the area tool
    // with Control held.
    area.area = c.holdsArea;
    StandInSetKeyState(VK_CONTROL, c.ctrl);
    EXPECT_EQ(GetCurrentToolId(), c.effective);
    EXPECT_TRUE(IsToolKindActive(c.kindActive));
    EXPECT_EQ(GetToolState(), c.current);  // the Inspector sees the chosen tool
  }
  // The last row left the line editing tool chosen and Control down; the engaged page-box tool
  // goes before both.
  SetPageBoxToolEngaged(true);
  EXPECT_EQ(GetCurrentToolId(), kToolPageBox);
  EXPECT_TRUE(IsToolKindActive(kToolPageBox));
  EXPECT_FALSE(IsToolKindActive(kToolEditLine));
  SetPageBoxToolEngaged(false);
  StandInSetKeyState(VK_CONTROL, false);
  // The line editing tool is still the chosen one here, so this is what makes its kind inactive.
  DeactivatePluginTool();
  EXPECT_FALSE(IsToolKindActive(kToolEditLine));
}

// Every row chooses a tool from none with the palette hidden, and looks at whether the palette
// then shows.
TEST_F(ShellToolsTest, ChoosingAToolOpensTheInspectorByTheAutoOpenMask) {
  RegisterUI();
  OpenSession();
  // The mask works by bits, one for a group of tools: Rotate answers to 1 but not to 2, which
  // belongs to Rectangle. With 127, the seven lowest bits are set, and the pixel selection tool
  // still opens nothing.
  struct Case {
    int32_t mask;
    int tool;
    bool opens;
  } cases[] = {{1, kToolRotate, true}, {2, kToolRotate, false}, {2, kToolRectangle, true}, {8, kToolEyeDropper, true},
               {64, kToolSelectSimilar, true}, {127, kToolPixelSelect, false}, {0, kToolSelect, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask << " tool " << c.tool);
    // Without hiding it, a palette opened by one row would still show in the next.
    InspectorPalette::Instance().Hide();
    // Makes the coming choice a change from no tool, whatever the row before chose.
    DeactivatePluginTool();
    SetMask(c.mask);
    SetCurrentTool(c.tool);
    EXPECT_EQ(InspectorPalette::Instance().IsShown(), c.opens);
  }
}

TEST_F(ShellToolsTest, ToolButtonsChooseTheirToolAndFollowTheDocument) {
  RegisterUI();
  // These buttons are not among those RegisterUI adds.
  AddEditingToolButtons(true);
  HostToolbars& bars = host_->App().Toolbars();
  // This button chooses kToolSelectSimilar, as the tool state below shows, although its name
  // speaks of pixels.
  HostToolButton& similar = Button("KWEL:Dorvane_PixelSelect");
  EXPECT_FALSE(bars.ComputeEnabled(similar));  // no document
  AVDoc doc = OpenSession();
  EXPECT_EQ(bars.Execute(similar, nullptr), HostToolbars::Run::Ran);
  EXPECT_EQ(GetToolState(), kToolSelectSimilar);
  EXPECT_TRUE(bars.ComputeMarked(similar));
  // The mark follows the tool in effect, so the other tool buttons stay unmarked.
  EXPECT_FALSE(bars.ComputeMarked(Button("KWEL:Dorvane_ToolSelect")));

  View(doc).modifyAllowed = false;  // read-only: only the tools that change nothing
  EXPECT_FALSE(bars.ComputeEnabled(Button("KWEL:Dorvane_ToolRotate")));
  EXPECT_TRUE(bars.ComputeEnabled(Button("KWEL:Dorvane_ToolMeasure")));
  EXPECT_TRUE(bars.ComputeEnabled(Button("KWEL:Dorvane_ToolEyeDropper")));
  View(doc).modifyAllowed = true;
  EXPECT_TRUE(bars.ComputeEnabled(Button("KWEL:Dorvane_ToolRotate")));
  XABatchState::Instance().Begin();
  // Measure passed on the read-only document, but a running batch stops even the tools that change
  // nothing.
  EXPECT_FALSE(bars.ComputeEnabled(Button("KWEL:Dorvane_ToolMeasure")));
  XABatchState::Instance().End();
}

namespace {
// A one-page file encrypted with an empty user password and the owner's
// password ("": whoever opens it is its owner), copying allowed or not.
void WriteEncryptedFile(const std::filesystem::path& path, const char* owner, bool copy) {
  QPDF q;
  q.emptyPDF();
  QPDFPageDocumentHelper(q).addPage(
      q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] >>")), false);
  QPDFWriter w(q, path.c_str());
  // The fourth argument is the right to extract content. The other rights stay granted, so the
  // files of a test differ in that right and the owner's password alone.
  w.setR4EncryptionParametersInsecure("", owner, true, copy, true, true, true, true, qpdf_r3p_full, true, true);
  w.write();
}
}  // namespace

TEST_F(ShellToolsTest, TheEyeDropperNeedsTheRightToCopyTheContentOrTheOwnersAccess) {
  RegisterUI();
  AddEditingToolButtons(true);
  // In the first row the copy flag is unused: without encryption there are no rights to withhold.
  const struct {
    const char* file;
    const char* owner;  // null: not encrypted
    bool copy, enabled;
  } cases[] = {
      {"plain.pdf", nullptr, false, true},
      {"copying.pdf", "owner", true, true},
      {"no-copying.pdf", "owner", false, false},
      {"owners.pdf", "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::filesystem::path path = StartedFoundation::root_ / c.file;
    if (c.owner) {
      WriteEncryptedFile(path, c.owner, c.copy);
    } else {
      QPDF q;
      q.emptyPDF();
      QPDFPageDocumentHelper(q).addPage(
          q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] >>")), false);
      QPDFWriter(q, path.c_str()).write();
    }
    ASPathName name =
        ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), path.c_str(), nullptr);
    PDDoc pd = PDDocOpen(name, ASGetDefaultFileSys(), nullptr, false);
    // The path name is the caller's to release, and it is not needed once the open call has
    // returned.
    ASFileSysReleasePath(ASGetDefaultFileSys(), name);
    ASSERT_NE(pd, nullptr);
    AVDoc view = HostApplication::Handle(&host_->App().OpenDoc(pd, c.file));
    ASSERT_NE(OnDocumentOpened(view), nullptr);
    // Listed for TearDown. The documents of earlier rows stay open, and the button goes by the one
    // just opened in front.
    sessions_.push_back(view);
    documents_.push_back(pd);
    EXPECT_EQ(host_->App().Toolbars().ComputeEnabled(Button("KWEL:Dorvane_ToolEyeDropper")), c.enabled);
    // The record gives the same answer as the button, so both follow one rule.
    EXPECT_EQ(GetDocumentRecordOfView(view)->CanCopy(), c.enabled);
  }
}

TEST_F(ShellToolsTest, ButtonIconsAreTheBitmapsOfThePluginResources) {
  // The qualified name is needed: the fixture's own host_ hides this path of the base class.
  const std::filesystem::path bitmaps = StartedFoundation::host_.parent_path() / "Resources" / "Bitmaps";
  // The files must be in place before RegisterUI adds the buttons, as their icons are looked at
  // straight after it.
  std::filesystem::create_directories(bitmaps);
  std::ofstream(bitmaps / "5203.bmp", std::ios::binary) << Bitmap(16, 16);  // View Problems
  std::ofstream(bitmaps / "5031.bmp", std::ios::binary) << Bitmap(20, 18);  // Redo
  // Damaged: cut short, compressed, too large, not a bitmap.
  const std::string good = Bitmap(16, 16);
  std::string compressed = good;
  // Byte 30 is the low byte of the compression field; any value but 0 there says that the pixels
  // are not plain rows.
  compressed[30] = 1;
  // A whole file of 16 by 16 has 54 + 16 * 48 = 822 bytes, so the first one, cut to 100, keeps its
  // headers and loses most of its pixels.
  const struct {
    int32_t id;
    std::string bytes;
  } damaged[] = {{5202, good.substr(0, 100)}, {5201, compressed}, {5200, Bitmap(300, 2)}, {5030, "GIF89a"}};
  for (const auto& d : damaged) std::ofstream(bitmaps / (std::to_string(d.id) + ".bmp"), std::ios::binary) << d.bytes;

  RegisterUI();
  // The host keeps an icon as an untyped pointer; the plug-in's icons are UIBitmap objects, which
  // is what makes the cast valid.
  const auto* problems = static_cast<const UIBitmap*>(Button("KWEL:Dorvane_View_Problems").icon);
  ASSERT_NE(problems, nullptr);
  EXPECT_EQ(problems->id, 5203);
  EXPECT_EQ(problems->width, 16);
  // 16 rows of 48 bytes.
  EXPECT_EQ(problems->pixels.size(), 16u * 48u);
  const auto* redo = static_cast<const UIBitmap*>(Button("KWEL:Toolbar:UndoRedo:Redo").icon);
  ASSERT_NE(redo, nullptr);
  EXPECT_EQ(redo->height, 18);
  EXPECT_EQ(redo->pixels.size(), 18u * 60u);  // rows padded to four bytes
  // A damaged file costs the button its icon but not its place in the toolbar, as Button finds
  // each of them.
  for (const char* name : {"KWEL:Dorvane_View_Wireframe", "KWEL:Dorvane_View_PageBoxes",
                           "KWEL:Dorvane_View_Annotations", "KWEL:Toolbar:UndoRedo:Undo"})
    EXPECT_EQ(Button(name).icon, nullptr) << name;
  EXPECT_EQ(LoadResourceBitmap(5999), nullptr);  // missing
}

// Each view is switched on and off again, so the next row begins with no view on.
TEST_F(ShellToolsTest, ViewButtonsToggleAndMarkTheOrdinaryDocumentsViews) {
  RegisterUI();
  HostToolbars& bars = host_->App().Toolbars();
  AVDoc doc = OpenSession();
  XADocSession* session = Session(doc);
  ASSERT_NE(session, nullptr);
  // Pairs a button with the session's own getter, so the mark in the toolbar is checked against
  // the state it should mirror.
  struct Case {
    const char* button;
    bool (XADocSession::*on)() const;
  } cases[] = {{"KWEL:Dorvane_View_Wireframe", &XADocSession::IsViewWireframe},
               {"KWEL:Dorvane_View_PageBoxes", &XADocSession::IsViewPageBoxes},
               {"KWEL:Dorvane_View_Annotations", &XADocSession::IsViewAnnotations},
               {"KWEL:Dorvane_View_Problems", &XADocSession::IsViewProblems}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    HostToolButton& button = Button(c.button);
    EXPECT_FALSE(bars.ComputeMarked(button));
    ASSERT_EQ(bars.Execute(button, nullptr), HostToolbars::Run::Ran);
    EXPECT_TRUE((session->*c.on)());
    EXPECT_TRUE(bars.ComputeMarked(button));
    ASSERT_EQ(bars.Execute(button, nullptr), HostToolbars::Run::Ran);
    EXPECT_FALSE((session->*c.on)());
    EXPECT_FALSE(bars.ComputeMarked(button));
  }
  // Only the Navigator spoke: View Problems found no profile chosen to
  // check the page with.
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_NE(Alerts()[0].text.find("Select a PDF Profile"), std::string::npos) << Alerts()[0].text;

  // The problem view shows the Navigator while it is marked.
  NavigatorPanel::Instance().Close();
  // Called directly and not through the toolbar: with the panel closed just before, the press
  // itself must bring it back.
  PressViewProblemsButton();
  EXPECT_TRUE(session->IsViewProblems());
  EXPECT_TRUE(bars.ComputeMarked(Button("KWEL:Dorvane_View_Problems")));
  EXPECT_TRUE(NavigatorPanel::Instance().IsShown());
  ReleaseHostTool();  // before a run: the same button switches the view off
  EXPECT_FALSE(session->IsViewProblems());

  // A view switched on claims the document's selection for the plug-in.
  View(doc).selectionType = ASAtomNull;
  bars.Execute(Button("KWEL:Dorvane_View_Wireframe"), nullptr);
  // The selection was set to none beforehand, so the type found here was put there by the button.
  EXPECT_EQ(AVDocGetSelectionType(doc), DorvaneSelectionType());
}

TEST_F(ShellToolsTest, ViewButtonsAskForTheSinglePageLayoutAndTheCertificationPlugin) {
  RegisterUI();
  HostToolbars& bars = host_->App().Toolbars();
  AVDoc doc = OpenSession();
  XADocSession* session = Session(doc);
  HostToolButton& wireframe = Button("KWEL:Dorvane_View_Wireframe");

  // A layout other than single page makes the first press ask; after the OK the later press has no
  // layout to ask about.
  View(doc).pageView->layout = kAVLayoutFacing;
  host_->App().Alerts().ScriptAnswer("Cancel");
  bars.Execute(wireframe, nullptr);
  EXPECT_FALSE(session->IsViewWireframe());
  EXPECT_EQ(View(doc).pageView->layout, kAVLayoutFacing);
  host_->App().Alerts().ScriptAnswer("OK");
  bars.Execute(wireframe, nullptr);
  EXPECT_TRUE(session->IsViewWireframe());
  EXPECT_EQ(View(doc).pageView->layout, kAVLayoutSinglePage);
  ASSERT_EQ(Alerts().size(), 2u);
  EXPECT_EQ(Alerts()[0].text, kLayoutAlert);

  EnginePrivateLink::Set(nullptr);  // the certification plug-in is missing
  bars.Execute(wireframe, nullptr);
  // The press was refused before it could toggle: had it gone through, the wireframe view would
  // now be off.
  EXPECT_TRUE(session->IsViewWireframe());
  ASSERT_EQ(Alerts().size(), 3u);
  // Searching backwards from position 0 can match only at the start, so this tests how the text
  // begins.
  EXPECT_EQ(Alerts().back().text.rfind("Required plug-in missing", 0), 0u);
}

TEST_F(ShellToolsTest, ViewButtonsEnableForOrdinaryDocumentsOnly) {
  RegisterUI();
  HostToolbars& bars = host_->App().Toolbars();
  // These buttons need a document that may be modified; the annotations button also works on a
  // read-only one.
  const char* const modifying[] = {"KWEL:Dorvane_View_Problems", "KWEL:Dorvane_View_Wireframe",
                                   "KWEL:Dorvane_View_PageBoxes", "KWEL:Dorvane_Alternate_Images"};
  HostToolButton& annotations = Button("KWEL:Dorvane_View_Annotations");
  // Nothing is open yet, so every button is disabled.
  for (const char* name : modifying) EXPECT_FALSE(bars.ComputeEnabled(Button(name))) << name;
  EXPECT_FALSE(bars.ComputeEnabled(annotations));
  AVDoc doc = OpenSession();
  for (const char* name : modifying) EXPECT_TRUE(bars.ComputeEnabled(Button(name))) << name;
  EXPECT_TRUE(bars.ComputeEnabled(annotations));
  View(doc).modifyAllowed = false;  // E(false) refuses, E(true) allows
  for (const char* name : modifying) EXPECT_FALSE(bars.ComputeEnabled(Button(name))) << name;
  EXPECT_TRUE(bars.ComputeEnabled(annotations));
  // The document is still read-only, and annotations were enabled a moment ago, so the batch alone
  // disables them.
  XABatchState::Instance().Begin();
  EXPECT_FALSE(bars.ComputeEnabled(annotations));
  XABatchState::Instance().End();
  // A report in front: none.
  OpenWithRecord(kReportDocument, "report");
  EXPECT_FALSE(bars.ComputeEnabled(annotations));
}

TEST_F(ShellToolsTest, AlternateImagesButtonFlipsTheSpeedUpPreference) {
  RegisterUI();
  OpenSession();
  HostToolbars& bars = host_->App().Toolbars();
  HostToolButton& button = Button("KWEL:Dorvane_Alternate_Images");
  // Preference 36 is the whole state of this button: a press flips it between 0 and 1, and the
  // mark follows it.
  Remember(36, 0);
  EXPECT_FALSE(bars.ComputeMarked(button));
  bars.Execute(button, nullptr);
  EXPECT_EQ(GPrefs::Get(GBytes("Dorvane"), 36).ToInteger(), 1);
  EXPECT_TRUE(bars.ComputeMarked(button));
  bars.Execute(button, nullptr);
  EXPECT_EQ(GPrefs::Get(GBytes("Dorvane"), 36).ToInteger(), 0);
  EXPECT_FALSE(bars.ComputeMarked(button));
}

TEST_F(ShellToolsTest, EditingAReportAsksAndTurnsItIntoAnOrdinaryDocument) {
  RegisterUI();
  // Subscribed before the first conversion. Two of the three rows convert their document, hence
  // the two events counted at the end.
  ChannelCount converted(1000049);
  // The rows cover a refusal in the alert, an OK in the alert, and an OK remembered from earlier,
  // which converts without asking.
  struct Case {
    int32_t kind;
    const char* answer;  // null: remembered OK
    bool edits;
    const char* alertStart;
  } cases[] = {{kReportDocument, "Cancel", false, "Report document warning\n\nThe document 'report' is a preflight report."},
               {kEditLogDocument, "OK", true, "Edit Log document warning\n\nThe document 'report' is an Edit Log"},
               {kReportDocument, nullptr, true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    AVDoc doc = OpenWithRecord(c.kind, "report");
    XADocumentRecord* record = GetCurrentDocumentRecord();
    // WarnEditingReport takes the pointer by reference and replaces it on conversion, so the old
    // address is kept to compare with.
    XADocumentRecord* const before = record;
    // Reports and edit logs have separate remembered answers, under 20 and 21. 0 brings up the
    // alert, 1 stands for OK.
    Remember(c.kind == kReportDocument ? 20 : 21, c.answer ? 0 : 1);
    if (c.answer) host_->App().Alerts().ScriptAnswer(c.answer);
    const size_t alerts = Alerts().size();
    EXPECT_EQ(WarnEditingReport(record), c.edits);
    ASSERT_EQ(Alerts().size(), alerts + (c.alertStart ? 1 : 0));
    if (c.alertStart) {
      EXPECT_EQ(Alerts().back().text.rfind(c.alertStart, 0), 0u) << Alerts().back().text;
    }
    if (!c.edits) {
      // After a refusal both the caller's pointer and the registry still name the old record.
      EXPECT_EQ(record, before);
      EXPECT_EQ(GetDocumentRecordOfView(doc), before);
      continue;
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetKind(), kOrdinaryDocument);
    // The caller's pointer, the view and the document in front must agree on the new record, or a
    // caller would go on with the old one.
    EXPECT_EQ(GetDocumentRecordOfView(doc), record);
    EXPECT_EQ(GetCurrentDocumentRecord(), record);
    EXPECT_EQ(AVDocGetSelectionType(doc), DorvaneSelectionType());
    EXPECT_EQ(converted.docs.back(), doc);
    sessions_.push_back(doc);  // the session is the registry's now
  }
  EXPECT_EQ(converted.docs.size(), 2u);

  // A document that may not be modified is refused at once.
  AVDoc locked = OpenWithRecord(kReportDocument, "locked");
  // The last row left a remembered OK under key 20, so an unlocked report would be converted
  // silently here. The false result thus comes from the lock and not from an answer.
  View(locked).modifyAllowed = false;
  XADocumentRecord* record = GetCurrentDocumentRecord();
  const size_t alerts = Alerts().size();
  EXPECT_FALSE(WarnEditingReport(record));
  EXPECT_EQ(Alerts().size(), alerts);
  // A named variable is needed because the parameter is a reference to the pointer; a null record
  // is refused.
  XADocumentRecord* none = nullptr;
  EXPECT_FALSE(WarnEditingReport(none));
}

TEST_F(ShellToolsTest, ClicksGoToTheToolOfAnOrdinaryDocumentAndAskOnReports) {
  RegisterUI();
  CountingHandler select;
  RegisterToolHandler(kToolSelect, &select);
  AVDoc doc = OpenSession();
  SetCurrentTool(kToolSelect);
  HostTools& tools = host_->App().Tools();
  // The return value says whether the plug-in handled the click.
  EXPECT_TRUE(tools.Click(AVDocGetPageView(doc), 100, 100, 0, 1));
  EXPECT_EQ(select.downs, 1);

  AVDoc report = OpenWithRecord(kReportDocument, "report");
  // Makes sure that the question is asked; a remembered OK would convert the report.
  Remember(20, 0);
  host_->App().Alerts().ScriptAnswer("Cancel");
  // The user declined, so the click is neither handled nor passed to the tool, and the document
  // stays a report.
  EXPECT_FALSE(tools.Click(AVDocGetPageView(report), 100, 100, 0, 1));
  EXPECT_EQ(select.downs, 1);
  EXPECT_EQ(GetDocumentRecordOfView(report)->GetKind(), kReportDocument);
  EXPECT_EQ(Alerts().size(), 1u);

  // A click on a link of a report is the host's: no question, no tool.
  PDDoc linked = AVDocGetPDDoc(OpenWithRecord(kReportDocument, "linked"));
  PDPage page = PDDocAcquirePage(linked, 0);
  // The link covers the whole page, so the click at 100,100 lands on it without any calculation of
  // the view's position.
  PDPageCreateAnnot(page, 0, ASAtomFromString("Link"), ASFixedRect{0, 792 << 16, 612 << 16, 0});
  PDPageRelease(page);
  AVDoc front = AVAppGetActiveDoc();
  EXPECT_FALSE(tools.Click(AVDocGetPageView(front), 100, 100, 0, 1));
  // Still the one alert from the first report.
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(select.downs, 1);
}

namespace {
// The least a selection server can offer, its type: enough for the host to let another party own
// the selection.
struct TextServer {
  static ASAtom GetType() { return ASAtomFromString("Text"); }
};
}  // namespace

// Lets another party set the selection while different tools are active, and checks whether the
// plug-in takes it back.
TEST_F(ShellToolsTest, SelectionServerKeepsOrGivesUpTheDocumentsSelection) {
  RegisterUI();
  AVDocSelectionServerRec text;
  // The host's record stores callbacks under one general type, so the typed function is cast to
  // it.
  text.getType = reinterpret_cast<ASCallback>(&TextServer::GetType);
  ASSERT_TRUE(AVDocRegisterSelectionServer(&text));
  AVDoc doc = OpenSession();
  const ASAtom own = DorvaneSelectionType(), hand = ASAtomFromString("Hand"), zoom = ASAtomFromString("Zoom");
  ToolEvents events;
  // Clearing the selection under Hand and taking it while the plug-in's tool is active both leave
  // the plug-in's selection in place. It is given up when Hand is active and a text selection
  // comes, or when Zoom is active and the selection is cleared.
  struct Case {
    ASAtom activeTool;  // null: the plug-in's tool
    ASAtom taken;       // the selection type another party makes current
    bool kept;
  } cases[] = {{hand, ASAtomNull, true}, {ASAtomNull, ASAtomFromString("Text"), true},
               {hand, ASAtomFromString("Text"), false}, {zoom, ASAtomNull, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << ASAtomGetString(c.taken == ASAtomNull ? hand : c.taken));
    // Each row must begin with the plug-in as owner, since the row before may have ended with the
    // selection given up.
    ClaimDocumentSelection(doc);
    if (c.activeTool == ASAtomNull) SetCurrentTool(kToolSelect);
    else AVAppSetActiveTool(AVAppGetToolByName(c.activeTool), true);
    // Choosing the tool may post events of its own; cleared here, the list holds just what the
    // selection change causes.
    events.values.clear();
    AVDocSetSelection(doc, c.taken, nullptr, false);
    EXPECT_EQ(AVDocGetSelectionType(doc), c.kept ? own : c.taken);
    // Given up: no tool is current for the plug-in any more.
    EXPECT_EQ(events.values, c.kept ? std::vector<intptr_t>{} : std::vector<intptr_t>{0});
  }
  HostSelectionServer* server = host_->App().Tools().Server(own);
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(server->record.size, kAVSelectionServerSize);  // the record of hosts of version 5 or later
}

TEST_F(ShellToolsTest, RefreshAllPageViewsInvalidatesEveryVisibleViewAndRedrawsOnRequest) {
  RegisterUI();
  const AVDoc docs[] = {OpenSession("one"), OpenSession("two")};
  // Opening and claiming may have marked areas already, so both logs start empty for the counts
  // below.
  for (AVDoc doc : docs) View(doc).pageView->invalidLog.clear(), View(doc).pageView->invalid.clear();
  RefreshAllPageViews(false);
  for (AVDoc doc : docs) {
    HostPageView& view = *View(doc).pageView;
    ASSERT_EQ(view.invalidLog.size(), 1u);
    // The logged rectangle must be the whole visible area of the view, not a part of it.
    const AVDevRect aperture = view.Aperture(), invalid = view.invalidLog[0];
    EXPECT_EQ(std::tie(invalid.left, invalid.top, invalid.right, invalid.bottom),
              std::tie(aperture.left, aperture.top, aperture.right, aperture.bottom));
    EXPECT_FALSE(view.invalid.empty());  // waiting for the host's next redraw
  }
  RefreshAllPageViews(true);
  for (AVDoc doc : docs) {
    // One further entry for each view: the second call invalidates again before it redraws.
    EXPECT_EQ(View(doc).pageView->invalidLog.size(), 2u);
    EXPECT_TRUE(View(doc).pageView->invalid.empty());  // redrawn at once
  }
}
