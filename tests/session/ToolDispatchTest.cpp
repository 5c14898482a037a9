// The tool dispatch of a document session and its on-page feedback, on real
// documents opened in the host stand-in: which tool handler an event
// reaches, the markers, guides and area tracker and what they draw on the
// page view (the recorded drawing), the wireframe view's temporary change of
// the page content, the certified bracket and the idle steps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/resources/XAFont.h"
#include "binding/HostFrame.h"
#include "platform/host/HostApplication.h"
#include "platform/win/WinStandIn.h"
#include "platform/win/Windows.h"
#include "plugin/services/CommandGuards.h"
#include "eggs/XAEasterEgg.h"
#include "session/CoreLibrary.h"
#include "session/XAChangeLog.h"
#include "session/XADocSession.h"
#include "session/XAToolHandler.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/session/OpenViewsFixture.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"
#include "ui/toolkit/UICursor.h"

static bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

namespace {

ASAtom A(const char* name) { return ASAtomFromString(name); }

// One page with two filled squares, drawn by a content stream as the writer
// of the editing layer would leave it after a first write.
std::string SquaresDocument() {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << >> >>",
      "<< /Length 52 >>\nstream\n0 0 1 rg 60 60 50 50 re f\n1 0 0 rg 150 150 40 40 re f\nendstream",
  });
}

// A handler that records what reached it and answers as told.
struct RecordingHandler : XAToolHandler {
  explicit RecordingHandler(int32_t id) : id(id) {}
  bool MouseDown(XADocSession&, ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clicks) override {
    log.push_back("down " + std::to_string(id) + " " + std::to_string(x) + "," + std::to_string(y) + " f" +
                  std::to_string(flags) + " c" + std::to_string(clicks));
    return consumes;
  }
  bool MouseMove(XADocSession&, ASInt32 x, ASInt32 y) override {
    log.push_back("move " + std::to_string(id) + " " + std::to_string(x) + "," + std::to_string(y));
    return consumes;
  }
  bool KeyDown(XADocSession&, ASUns16 key, ASInt16) override {
    log.push_back("key " + std::to_string(id) + " " + std::to_string(key));
    return consumes;
  }
  void Start(XADocSession&) override { log.push_back("start " + std::to_string(id)); }
  void Finish(XADocSession&) override { log.push_back("finish " + std::to_string(id)); }
  void EndInteraction(XADocSession&) override { log.push_back("end " + std::to_string(id)); }

  static inline std::vector<std::string> log;
  int32_t id;
  bool consumes = true;
};

// A tracker of the tests' own kind: a closed square of device points.
struct SquareTracker : ShapeTracker {
  SquareTracker(XADocSession* session, int32_t x, int32_t y, int32_t side) : ShapeTracker(session) {
    AddDevicePoint(x, y);
    AddDevicePoint(x, y + side);
    AddDevicePoint(x + side, y + side);
    AddDevicePoint(x + side, y);
    Close();
  }
  uint32_t TypeTag() const override { return kRectTag; }
  void Reset() override { ++resets; }
  int resets = 0;
};

// A certification engine that counts the batches it is told of.
struct CountingEngine : XACertificationLink {
  bool IsCertified(PDDoc) override { return certified; }
  int32_t GetApplicationIndex() override { return 7; }
  void BeginChanges(PDDoc, int32_t application) override { begun += application == 7; }
  void EndChanges(PDDoc, int32_t application) override { ended += application == 7; }
  int32_t AddChangeDescription(PDDoc, int32_t, const XAChangeDescription&) override { return -1; }
  bool RemoveChangeDescription(PDDoc, int32_t, int32_t) override { return false; }
  bool certified = true;
  int begun = 0, ended = 0;
};

int32_t gToolInEffect = 0;
int32_t gStoredTool = 0;
std::vector<int32_t> gToolsMadeCurrent;
AVDoc gRestoredView = nullptr;
std::vector<bool> gNavigator;
bool gGreeked = false;

class ToolDispatchTest : public OpenViewsTest {
 protected:
  void SetUp() override {
    OpenViewsTest::SetUp();
    RecordingHandler::log.clear();
    gToolInEffect = gStoredTool = 0;
    gToolsMadeCurrent.clear();
    gRestoredView = nullptr;
    gNavigator.clear();
    gGreeked = false;
    for (int32_t id : {1, 2, 4, 5, 6, 9, 13, 14, 17, 18, 19, 21, 22, 50}) {
      handlers_.push_back(std::make_unique<RecordingHandler>(id));
      RegisterToolHandler(id, handlers_.back().get());
    }
    SetToolInEffect([] { return gToolInEffect; });
    XAToolShell shell;
    shell.isCurrentTool = [](int32_t tool) { return tool == gStoredTool; };
    shell.setCurrentTool = [](int32_t tool) { gToolsMadeCurrent.push_back(tool); };
    shell.restorePageViewMode = [](AVDoc view) { gRestoredView = view; };
    shell.feedbackColor = [](int32_t key, FeedbackColor& out) {
      // Red key * 10 (out of 255), whether the drawing rounds or truncates.
      out = FeedbackColor{(key * 10 + 0.25) / 255.0, 0, 1};
      return true;
    };
    shell.feedbackFlag = [](int32_t key) { return key == 18 || (key == 17 && gGreeked); };
    shell.showNavigator = [](bool show) { gNavigator.push_back(show); };
    SetToolShell(shell);
    Write(Path("squares.pdf"), SquaresDocument());
    session_ = Open("squares.pdf");
    ASSERT_NE(session_, nullptr);
    view_ = AVDocGetPageView(session_->GetView());
    AVPlatformPort* port = AVPageViewAcquireMachinePort(view_);
    dc_ = static_cast<HDC>(port->deviceContext);
    AVPageViewReleaseMachinePort(view_, port);
    WinGdiClearDrawing(dc_);
  }
  void TearDown() override {
    StandInSetKeyState(VK_CONTROL, false);
    StandInSetKeyState(VK_MENU, false);
    SetCertificationLink(nullptr);
    OpenViewsTest::TearDown();
    for (auto& h : handlers_) RegisterToolHandler(h->id, nullptr);
    SetToolInEffect(nullptr);
    SetToolShell(XAToolShell{});
    SetEasterEggHooks(XAEasterEggHooks{});
  }
  XADocSession* Open(const std::string& name) {
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), A("Cstring"), Path(name).c_str(), nullptr);
    AVDoc view = AVDocOpenFromFile(p, ASGetDefaultFileSys(), nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    views_.push_back(view);
    return dynamic_cast<XADocSession*>(OnDocumentOpened(view));
  }
  HostPageView& PageView() { return *host_->App().Doc(session_->GetView()).pageView; }
  POINT Device(double x, double y) {
    const ASFixedPoint p{static_cast<ASFixed>(x * 65536), static_cast<ASFixed>(y * 65536)};
    int32_t dx = 0, dy = 0;
    PageViewPointToDevice(view_, &p, &dx, &dy);
    return {dx, dy};
  }
  std::vector<WinGdiRecord> Drawn(const char* call) {
    std::vector<WinGdiRecord> out;
    for (const WinGdiRecord& r : WinGdiDrawing(dc_))
      if (r.call == call) out.push_back(r);
    return out;
  }
  // The page's content stream as the host document holds it now.
  std::string ContentBytes() {
    PDPage page = PDDocAcquirePage(session_->GetHostDocument(), 0);
    CosObj contents = CosDictGet(PDPageGetCosObj(page), A("Contents"));
    PDPageRelease(page);
    return CosStreamBytes(contents);
  }
  static std::string CosStreamBytes(CosObj stream) {
    if (CosObjGetType(stream) != CosStream) return "";
    ASStm stm = CosStreamOpenStm(stream, cosOpenFiltered);
    std::string out;
    char buffer[512];
    for (ASInt32 n; (n = ASStmRead(buffer, 1, sizeof buffer, stm)) > 0;) out.append(buffer, static_cast<size_t>(n));
    ASStmClose(stm);
    return out;
  }
  // The points of the recorded lines in one colour.
  std::vector<std::vector<POINT>> LinesIn(COLORREF colour) {
    std::vector<std::vector<POINT>> out;
    for (const WinGdiRecord& r : Drawn("line"))
      if (r.color == colour) out.push_back(r.points);
    return out;
  }

  std::vector<std::unique_ptr<RecordingHandler>> handlers_;
  XADocSession* session_ = nullptr;
  AVPageView view_ = nullptr;
  HDC dc_ = nullptr;
};

// ---- Dispatch.

TEST_F(ToolDispatchTest, SmallMovesOfTheStoredToolAreIgnoredButNotThoseOfCopyAndPasteAttributes) {
  const struct {
    int32_t tool;
    bool secondReaches;
  } cases[] = {{1, false}, {13, true}};
  for (const auto& c : cases) {
    RecordingHandler::log.clear();
    gToolInEffect = gStoredTool = c.tool;
    session_->ToolMouseMove(100, 100);
    session_->ToolMouseMove(101, 101);
    session_->ToolMouseMove(103, 101);
    const size_t expected = c.secondReaches ? 3u : 2u;
    EXPECT_EQ(RecordingHandler::log.size(), expected) << "tool " << c.tool;
    session_->ToolMouseMove(-32000, -32000);  // far away for the next case
  }
  // A tool that stands in for the stored one (a held modifier) is never
  // filtered.
  RecordingHandler::log.clear();
  gStoredTool = 1, gToolInEffect = 19;
  session_->ToolMouseMove(50, 50);
  session_->ToolMouseMove(51, 50);
  EXPECT_EQ(RecordingHandler::log, (std::vector<std::string>{"move 19 50,50", "move 19 51,50"}));
}

TEST_F(ToolDispatchTest, EventsReachTheHandlerOfTheToolInEffectAsTheTableSays) {
  const struct {
    int32_t tool;
    bool declines;
    std::vector<std::string> moves;
    int32_t cursor;  // -1: left alone
  } cases[] = {
      {2, false, {"move 2 10,20"}, -1},
      {22, false, {"move 22 10,20"}, -1},                  // the vertical text tool
      {17, true, {"move 17 10,20", "move 18 10,20"}, -1},  // the polygon tool's feedback next
      {19, true, {"move 19 10,20"}, 3014},                 // the move tool's cursor
      {21, false, {}, 0},                                  // no handler: the arrow
      {50, false, {}, 0},
      {0, false, {}, 0},
  };
  gStoredTool = -1;  // no stored tool: no move is filtered
  for (const auto& c : cases) {
    RecordingHandler::log.clear();
    for (auto& h : handlers_) h->consumes = !c.declines;
    gToolInEffect = c.tool;
    SetResourceCursor(3001);
    session_->ToolMouseMove(10, 20);
    EXPECT_EQ(RecordingHandler::log, c.moves) << "tool " << c.tool;
    if (c.cursor >= 0) {
      EXPECT_EQ(GetShownCursor(), c.cursor) << "tool " << c.tool;
    }
  }
  // Clicks: the handler's answer, without the modifier flags; keys only for
  // the tools that take them.
  for (auto& h : handlers_) h->consumes = true;
  RecordingHandler::log.clear();
  gToolInEffect = 5;
  EXPECT_TRUE(session_->ToolMouseDown(7, 8, 4, 2));
  EXPECT_TRUE(session_->ToolKeyDown('A', 0));
  gToolInEffect = 2;
  EXPECT_FALSE(session_->ToolKeyDown('A', 0));
  gToolInEffect = 21;
  EXPECT_FALSE(session_->ToolMouseDown(7, 8, 0, 1));
  EXPECT_EQ(RecordingHandler::log, (std::vector<std::string>{"down 5 7,8 f0 c2", "key 5 65"}));
}

TEST_F(ToolDispatchTest, WhileTheHostSavesNoToolHearsAnything) {
  gToolInEffect = gStoredTool = 1;
  session_->SetKindFlags(0);
  session_->WillSave();
  // The save ends what the tool was doing, then nothing reaches it.
  EXPECT_EQ(RecordingHandler::log, (std::vector<std::string>{"end 1"}));
  RecordingHandler::log.clear();
  SetResourceCursor(3014);
  EXPECT_FALSE(session_->ToolMouseMove(200, 200));
  EXPECT_EQ(GetShownCursor(), 0);
  EXPECT_TRUE(session_->ToolMouseDown(200, 200, 0, 1));
  EXPECT_FALSE(session_->ToolKeyDown('A', 0));
  EXPECT_TRUE(RecordingHandler::log.empty());
  session_->DidSave();
  session_->ToolMouseMove(200, 200);
  EXPECT_EQ(RecordingHandler::log, (std::vector<std::string>{"move 1 200,200"}));
}

TEST_F(ToolDispatchTest, TheEyeDropperPassesItsEventsToARunningEgg) {
  static std::vector<std::string> egg;
  egg.clear();
  static bool running = false;
  XAEasterEggHooks hooks;
  hooks.active = [] { return running; };
  hooks.tick = [] { egg.push_back("tick"); };
  hooks.mouseMove = [](int32_t x, int32_t y) { egg.push_back("move " + std::to_string(x) + "," + std::to_string(y)); };
  hooks.mouseDown = [](int32_t x, int32_t y, ASInt16 flags, ASInt16 clicks) {
    egg.push_back("down " + std::to_string(x) + "," + std::to_string(y) + " f" + std::to_string(flags) + " c" +
                  std::to_string(clicks));
    return true;
  };
  SetEasterEggHooks(hooks);
  gToolInEffect = 14;
  session_->ToolMouseMove(30, 40);
  session_->EggIdle();
  EXPECT_EQ(RecordingHandler::log, (std::vector<std::string>{"move 14 30,40"}));
  EXPECT_TRUE(egg.empty());
  running = true;
  session_->ToolMouseMove(60, 40);
  EXPECT_TRUE(session_->ToolMouseDown(60, 40, 4, 1));
  session_->OnIdle();
  running = false;
  EXPECT_EQ(egg, (std::vector<std::string>{"move 60,40", "down 60,40 f4 c1", "tick"}));
  EXPECT_EQ(RecordingHandler::log.size(), 1u);
}

// An egg that logs what reaches it.
class LoggingEgg : public XAEasterEgg {
 public:
  explicit LoggingEgg(std::vector<std::string>& log) : XAEasterEgg(nullptr), log_(log) {}
  void OnMouseMove(int x, int y) override { log_.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
  void OnMouseDown(int x, int y, ASInt16 flags, ASInt16 clicks) override {
    log_.push_back("down " + std::to_string(x) + "," + std::to_string(y) + " f" + std::to_string(flags) + " c" +
                   std::to_string(clicks));
  }
  void OnTick() override { log_.push_back("tick"); }

 private:
  std::vector<std::string>& log_;
};

TEST_F(ToolDispatchTest, WhileTheCoreLibraryRunsTheSessionsReachTheRunningEgg) {
  ASSERT_TRUE(CoreLibrary::Start());
  std::vector<std::string> log;
  gToolInEffect = 14;
  EXPECT_TRUE(session_->ToolMouseDown(5, 6, 0, 1));  // no egg: the eyedropper takes it
  StartEasterEgg(new LoggingEgg(log));
  session_->ToolMouseMove(20, 30);
  EXPECT_TRUE(session_->ToolMouseDown(20, 30, 8, 2));
  session_->EggIdle();
  DestroyEasterEgg();
  session_->ToolMouseMove(40, 30);
  CoreLibrary::Stop();
  // Stopped, nothing reaches an egg.
  StartEasterEgg(new LoggingEgg(log));
  session_->EggIdle();
  DestroyEasterEgg();
  EXPECT_EQ(log, (std::vector<std::string>{"move 20,30", "down 20,30 f8 c2", "tick"}));
  EXPECT_EQ(RecordingHandler::log, (std::vector<std::string>{"down 14 5,6 f0 c1", "move 14 40,30"}));
}

// ---- Tool changes: the transform tools' reference point, the tracker.

TEST_F(ToolDispatchTest, TheTransformToolsShareTheCentreOfTheSelection) {
  // An empty selection: no marker, the cursor without a centre.
  session_->OnToolChanged(1, 4);
  EXPECT_EQ(session_->MarkerCount(), 0);
  EXPECT_EQ(session_->GetTransformCursor(), 3001);
  session_->OnToolChanged(4, 1);

  session_->SelectAll();
  ASSERT_EQ(session_->GetSelection().Count(), 2);
  session_->OnToolChanged(1, 4);
  ASSERT_EQ(session_->MarkerCount(), 1);
  EXPECT_EQ(session_->GetTransformCursor(), 3002);
  // The squares span 60..190 in both directions: the centre is 125, 125.
  const XAMarker* centre = session_->GetMarker(0);
  EXPECT_EQ(centre->GetPoint().h, 125 << 16);
  EXPECT_EQ(centre->GetPoint().v, 125 << 16);
  EXPECT_DOUBLE_EQ(centre->GetColor().red, 100.25 / 255.0);  // cached preference 10
  // Rotate to Scale keeps it; Scale to Select takes it away.
  session_->OnToolChanged(4, 6);
  EXPECT_EQ(session_->GetMarker(0), centre);
  session_->OnToolChanged(6, 1);
  EXPECT_EQ(session_->MarkerCount(), 0);
  // Each change ends the old tool's interaction; only the path tools and
  // the page-box tool hear of being left or chosen.
  EXPECT_EQ(RecordingHandler::log, (std::vector<std::string>{"end 1", "end 4", "end 1", "end 4", "end 6"}));
  // A path tool lets the selection go; leaving it ends its path editing.
  RecordingHandler::log.clear();
  session_->OnToolChanged(1, 9);
  EXPECT_EQ(session_->GetSelection().Count(), 0);
  session_->OnToolChanged(9, 50);
  session_->OnToolChanged(50, 1);
  EXPECT_EQ(RecordingHandler::log,
            (std::vector<std::string>{"end 1", "finish 9", "end 9", "start 50", "end 50", "finish 50"}));
}

TEST_F(ToolDispatchTest, TheAreaTrackerStaysForTheAreaToolsAndGoesOtherwise) {
  auto* tracker = new SquareTracker(session_, 100, 100, 40);
  session_->SetAreaTracker(tracker);
  EXPECT_EQ(session_->GetAreaTracker()->TypeTag(), 0x52454354u);
  session_->OnToolChanged(17, 18);
  session_->OnToolChanged(18, 1);
  EXPECT_EQ(session_->GetAreaTracker(), tracker);
  EXPECT_EQ(tracker->resets, 2);
  // Its bounds in points, and what it covered invalidated when it goes.
  double bounds[4];
  tracker->GetBounds(bounds);
  ASFixedPoint corner{};
  PageViewDevicePointToPage(view_, 100, 140, &corner);
  EXPECT_DOUBLE_EQ(bounds[0], corner.h / 65536.0);
  EXPECT_DOUBLE_EQ(bounds[1], corner.v / 65536.0);
  PageView().invalidLog.clear();
  session_->OnToolChanged(1, 2);
  EXPECT_EQ(session_->GetAreaTracker(), nullptr);
  ASSERT_EQ(PageView().invalidLog.size(), 1u);
  const AVDevRect gone = PageView().invalidLog[0];
  EXPECT_EQ(gone.left, 97);
  EXPECT_EQ(gone.top, 97);
  EXPECT_EQ(gone.right, 143);
  EXPECT_EQ(gone.bottom, 143);
}

// An outline the tests lay point by point, open until closed.
struct OpenTracker : ShapeTracker {
  explicit OpenTracker(XADocSession* session) : ShapeTracker(session) {}
  uint32_t TypeTag() const override { return kPolygonTag; }
};

TEST_F(ToolDispatchTest, TrackerPointsAreHitWithinFourPixelsLowestIndexFirst) {
  OpenTracker tracker(session_);
  EXPECT_EQ(tracker.HitPoint(100, 100), -1);
  const ASFixedRect none = tracker.GetFixedBounds();
  EXPECT_EQ(none.left | none.top | none.right | none.bottom, 0);
  EXPECT_TRUE(tracker.GetPolygon().empty());
  tracker.AddDevicePoint(100, 100);
  tracker.AddDevicePoint(103, 102);  // both within 4 pixels of (101, 101)
  tracker.AddDevicePoint(160, 100);
  EXPECT_EQ(tracker.HitPoint(101, 101), 0);
  EXPECT_EQ(tracker.HitPoint(106, 102), 1);
  EXPECT_EQ(tracker.HitPoint(164, 100), -1);  // strictly inside only
  EXPECT_EQ(tracker.HitPoint(163, 100), 2);
  SetResourceCursor(3014);
  EXPECT_FALSE(tracker.SetCursorIfOnPoint(130, 130));
  EXPECT_EQ(GetShownCursor(), 3014);
  EXPECT_TRUE(tracker.SetCursorIfOnPoint(160, 101));
  EXPECT_EQ(GetShownCursor(), 3002);
  // The polygon in points, its first point repeated at the end.
  const std::vector<double> polygon = tracker.GetPolygon();
  ASSERT_EQ(polygon.size(), 8u);
  EXPECT_DOUBLE_EQ(polygon[6], polygon[0]);
  EXPECT_DOUBLE_EQ(polygon[7], polygon[1]);
  // Around the last point of an open outline only its one neighbour counts;
  // closed, the first point too.
  PageView().invalidLog.clear();
  tracker.InvalidateAroundPoint(2);
  tracker.Close();
  EXPECT_TRUE(tracker.IsClosed());
  tracker.InvalidateAroundPoint(2);
  ASSERT_EQ(PageView().invalidLog.size(), 2u);
  EXPECT_EQ(PageView().invalidLog[0].left, 103 - 3);
  EXPECT_EQ(PageView().invalidLog[1].left, 100 - 3);
  EXPECT_EQ(PageView().invalidLog[1].right, 160 + 3);
}

TEST_F(ToolDispatchTest, TheToolsInteractionEndsWhenTheDocumentOrItsViewChanges) {
  gToolInEffect = 5;
  session_->Deactivate();
  session_->Activate();
  // Wireframe with greeked text: an open edit would work on parked text.
  EXPECT_TRUE(session_->ToggleViewWireframe());
  gGreeked = true;
  // Switched off, the page is read again from the file's own content: the
  // interaction on the old page node ends.
  EXPECT_FALSE(session_->ToggleViewWireframe());
  EXPECT_EQ(RecordingHandler::log, (std::vector<std::string>{"end 5", "end 5"}));
  EXPECT_TRUE(session_->ToggleViewWireframe());
  EXPECT_EQ(RecordingHandler::log, (std::vector<std::string>{"end 5", "end 5", "end 5"}));
  // Before the host changes the pages: the view's change is taken off (the
  // page read again) and the interaction ends.
  session_->OnPagesWillChange(0, 0);
  EXPECT_EQ(RecordingHandler::log, (std::vector<std::string>{"end 5", "end 5", "end 5", "end 5", "end 5"}));
}

TEST_F(ToolDispatchTest, ChoosingTheEyeDropperEndsTheWireframeView) {
  EXPECT_TRUE(session_->ToggleViewWireframe());
  session_->OnToolChanged(1, 14);
  EXPECT_FALSE(session_->IsViewWireframe());
}

// ---- What the session draws.

TEST_F(ToolDispatchTest, MarkersDrawCrosshairsAndEraseWhatTheyCovered) {
  session_->AddMarker2(ASFixedPoint{100 << 16, 200 << 16}, FeedbackColor{1, 0, 0});
  const POINT at = Device(100, 200);
  session_->AddMarker3(at.x + 30, at.y, FeedbackColor{0, 1, 0});
  EXPECT_EQ(session_->GetMarker(1)->GetPoint().h, 130 << 16);
  EXPECT_EQ(session_->GetMarker(2), nullptr);
  EXPECT_EQ(session_->GetMarker(-1), nullptr);
  session_->DrawMarkers();
  // Four arms with a gap of two pixels round the centre (lines land one
  // pixel higher).
  const LONG x = at.x, y = at.y - 1;
  const std::vector<std::vector<POINT>> red = {{{x - 7, y}, {x - 2, y}},
                                               {{x + 2, y}, {x + 7, y}},
                                               {{x, y - 7}, {x, y - 2}},
                                               {{x, y + 2}, {x, y + 7}}};
  EXPECT_EQ(LinesIn(RGB(255, 0, 0)), red);
  EXPECT_EQ(LinesIn(RGB(0, 255, 0)).size(), 4u);
  // Clearing erases the last first: squares of 8 pixels round each point.
  PageView().invalidLog.clear();
  session_->ClearMarkers();
  EXPECT_EQ(session_->MarkerCount(), 0);
  ASSERT_EQ(PageView().invalidLog.size(), 2u);
  const AVDevRect first = PageView().invalidLog[1];
  EXPECT_EQ(first.left, at.x - 8);
  EXPECT_EQ(first.top, at.y - 8);
  EXPECT_EQ(first.right, at.x + 8);
  EXPECT_EQ(first.bottom, at.y + 8);
  EXPECT_EQ(PageView().invalidLog[0].left, at.x + 30 - 8);
}

TEST_F(ToolDispatchTest, AMovedOrRecolouredMarkerRepaintsOnlyItsSquares) {
  XAMarker& marker = session_->AddMarker2(ASFixedPoint{100 << 16, 200 << 16}, FeedbackColor{1, 0, 0});
  const POINT at = Device(100, 200);
  PageView().invalidLog.clear();
  marker.SetColor(FeedbackColor{0, 0, 1});
  marker.MoveByDevice(10, 0);
  ASSERT_EQ(PageView().invalidLog.size(), 3u);
  const AVDevRect& colour = PageView().invalidLog[0];
  EXPECT_EQ(colour.right - colour.left, 16);  // 17 x 17 pixels, both edges
  EXPECT_EQ(colour.left, at.x - 8);
  EXPECT_EQ(PageView().invalidLog[1].left, at.x - 8);   // the old place
  EXPECT_EQ(PageView().invalidLog[2].left, at.x + 2);   // the new one
  int32_t x = 0, y = 0;
  marker.GetDevicePoint(x, y);
  EXPECT_EQ(x, at.x + 10);
  EXPECT_EQ(y, at.y);
  EXPECT_EQ(marker.GetPoint().h, 110 << 16);
  // Exclusive-or drawing at another point leaves the marker where it is.
  WinGdiClearDrawing(dc_);
  marker.DrawXorAt(ASFixedPoint{50 << 16, 50 << 16});
  const std::vector<WinGdiRecord> lines = Drawn("line");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].rop, R2_NOTXORPEN);
  EXPECT_EQ(lines[0].points[0].x, Device(50, 50).x - 7);
  EXPECT_EQ(marker.GetPoint().h, 110 << 16);
}

TEST_F(ToolDispatchTest, MarkerHitsAreStrictlyWithinTheTolerance) {
  session_->AddMarker2(ASFixedPoint{100 << 16, 200 << 16}, FeedbackColor{});
  const POINT at = Device(100, 200);
  const struct {
    int dx, dy;
    bool hits;
  } cases[] = {{0, 0, true}, {3, -3, true}, {4, 0, false}, {0, -4, false}, {-3, 3, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(session_->HitMarkerPoint(0, at.x + c.dx, at.y + c.dy, 4), c.hits) << c.dx << "," << c.dy;
    host_->App().Input().MoveTo(at.x + c.dx, at.y + c.dy, 0);
    EXPECT_EQ(session_->HitMarkerAt(0, 4), c.hits) << c.dx << "," << c.dy;
  }
  EXPECT_FALSE(session_->HitMarkerPoint(1, at.x, at.y, 4));
}

TEST_F(ToolDispatchTest, GuidesAtTheCentreOfTheVisibleAreaAreHitOnTheirOwnCoordinate) {
  session_->AddGuideAtCenter(1);
  session_->AddGuideAtCenter(2);
  ASSERT_EQ(session_->GuideCount(), 2);
  AVDevRect visible{};
  PageViewGetViewRect(view_, &visible);
  ASFixedPoint centre{};
  PageViewDevicePointToPage(view_, (visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2, &centre);
  EXPECT_EQ(session_->Guides()[0].GetPosition(), centre.v);
  EXPECT_EQ(session_->Guides()[1].GetPosition(), centre.h);
  EXPECT_DOUBLE_EQ(session_->Guides()[0].GetColor().red, 130.25 / 255.0);
  EXPECT_DOUBLE_EQ(session_->Guides()[1].GetColor().red, 140.25 / 255.0);
  int32_t cx = 0, cy = 0;
  PageViewPointToDevice(view_, &centre, &cx, &cy);
  // Far off in x, on the horizontal guide's y: only the horizontal one hits.
  host_->App().Input().MoveTo(cx + 100, cy + 1, 0);
  EXPECT_TRUE(session_->HitGuide(0, 3));
  EXPECT_FALSE(session_->HitGuide(1, 3));
  host_->App().Input().MoveTo(cx - 2, cy + 100, 0);
  EXPECT_FALSE(session_->HitGuide(0, 3));
  EXPECT_TRUE(session_->HitGuide(1, 3));
  EXPECT_FALSE(session_->HitGuide(2, 3));
  // Indices out of range remove nothing.
  session_->RemoveGuide(-1);
  session_->RemoveGuide(2);
  EXPECT_EQ(session_->GuideCount(), 2);
}

TEST_F(ToolDispatchTest, DrawingShowsMarkersTrackerAndGuidesOverThePage) {
  session_->AddMarker2(ASFixedPoint{100 << 16, 100 << 16}, FeedbackColor{1, 0, 0});
  session_->SetAreaTracker(new SquareTracker(session_, 100, 100, 40));
  session_->AddGuide(0, 150 << 16, FeedbackColor{0, 0, 1}, 1);
  WinGdiClearDrawing(dc_);
  session_->Draw(view_);
  EXPECT_EQ(LinesIn(RGB(255, 0, 0)).size(), 4u);
  // The tracker: its outline in the selected-object colour with a 5 x 5
  // handle at each corner.
  const COLORREF selected = RGB(10, 0, 255);
  int handles = 0;
  for (const WinGdiRecord& r : Drawn("fill rect"))
    if (r.color == selected && r.points[1].x - r.points[0].x == 5) ++handles;
  EXPECT_EQ(handles, 4);
  EXPECT_EQ(LinesIn(selected).size(), 4u);  // three sides and the closing one
  // The guide (cached preference 18 on here) runs across the page.
  bool guide = false;
  const POINT left = Device(0, 150), right = Device(300, 150);
  for (const WinGdiRecord& r : WinGdiDrawing(dc_))
    guide |= r.color == RGB(0, 0, 255) && r.points.size() >= 2 && std::abs(r.points[0].x - left.x) <= 1 &&
             std::abs(r.points.back().x - right.x) <= 1;
  EXPECT_TRUE(guide);
}

TEST_F(ToolDispatchTest, ThePageBoxViewOutlinesEachBoxInItsColour) {
  // A page with bleed and trim boxes besides the media box.
  Write(Path("boxes.pdf"), HandWrittenPdf({
                               "<< /Type /Catalog /Pages 2 0 R >>",
                               "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /CropBox [20 20 280 280] "
                               "/BleedBox [10 10 290 290] /TrimBox [30 30 270 270] /Resources << >> >>",
                           }));
  XADocSession* session = Open("boxes.pdf");
  ASSERT_NE(session, nullptr);
  AVPageView view = AVDocGetPageView(session->GetView());
  AVPlatformPort* port = AVPageViewAcquireMachinePort(view);
  HDC dc = static_cast<HDC>(port->deviceContext);
  AVPageViewReleaseMachinePort(view, port);
  ASSERT_TRUE(session->ToggleViewPageBoxes());
  // The frames by colour (red = key * 10), as device rectangles.
  auto frames = [&] {
    std::vector<std::pair<int, AVDevRect>> out;
    for (const WinGdiRecord& r : WinGdiDrawing(dc))
      if (r.call == "frame rect") out.push_back({static_cast<int>(r.color & 0xFF) / 10, {r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y}});
    return out;
  };
  auto device = [&](double l, double b, double r, double t) {
    ASFixedRect page{static_cast<ASFixed>(l * 65536), static_cast<ASFixed>(t * 65536), static_cast<ASFixed>(r * 65536),
                     static_cast<ASFixed>(b * 65536)};
    AVDevRect d{};
    PageViewRectToDevice(view, &page, &d);
    return d;
  };
  // From the record: the original crop box (5), then media (4), bleed (6)
  // and trim (8).
  WinGdiClearDrawing(dc);
  session->Draw(view);
  std::vector<std::pair<int, AVDevRect>> drawn = frames();
  ASSERT_EQ(drawn.size(), 4u);
  const int order[] = {5, 4, 6, 8};
  const AVDevRect boxes[] = {device(20, 20, 280, 280), device(0, 0, 300, 300), device(10, 10, 290, 290),
                             device(30, 30, 270, 270)};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(drawn[i].first, order[i]) << i;
    EXPECT_EQ(drawn[i].second.left, std::min(boxes[i].left, boxes[i].right)) << i;
    EXPECT_EQ(drawn[i].second.top, std::min(boxes[i].top, boxes[i].bottom) - 1) << i;  // one pixel higher
  }
  // From the page node, the outline list from its last entry: boxes the
  // page lacks (art) are left out, any other number is the media box.
  session->SetDrawFromRecord(false);
  WinGdiClearDrawing(dc);
  session->Draw(view);
  drawn = frames();
  std::vector<int> colours;
  for (const auto& f : drawn) colours.push_back(f.first);
  EXPECT_EQ(colours, (std::vector<int>{4, 6, 8, 5, 4}));
  session->ToggleViewPageBoxes();
}

TEST_F(ToolDispatchTest, ThePageStaysInPlaceOnTheScreenWhenItsCropBoxChanges) {
  Write(Path("cropped.pdf"), HandWrittenPdf({
                                 "<< /Type /Catalog /Pages 2 0 R >>",
                                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /CropBox [50 50 250 250] "
                                 "/Resources << >> >>",
                             }));
  XADocSession* session = Open("cropped.pdf");
  ASSERT_NE(session, nullptr);
  AVPageView view = AVDocGetPageView(session->GetView());
  AVPageViewZoomTo(view, kAVZoomNoVary, 4 << 16);  // larger than the aperture
  auto corner = [&] {
    const ASFixedPoint p{50 << 16, 250 << 16};
    int32_t x = 0, y = 0;
    PageViewPointToDevice(view, &p, &x, &y);
    return std::pair{x, y};
  };
  ASSERT_EQ(corner(), (std::pair{0, 0}));
  // The media box shows: the view scrolls so that the old crop box's corner
  // stays at the top left.
  ASSERT_TRUE(session->ToggleViewPageBoxes());
  HostPageView& v = *host_->App().Doc(session->GetView()).pageView;
  EXPECT_EQ(v.scrollX, 200);
  EXPECT_EQ(v.scrollY, 200);
  EXPECT_EQ(corner(), (std::pair{0, 0}));
  // Back to the crop box; a refresh that changes nothing does not scroll.
  session->Refresh();
  EXPECT_EQ(v.scrollX, 200);
  ASSERT_FALSE(session->ToggleViewPageBoxes());
  EXPECT_EQ(corner(), (std::pair{0, 0}));
}

// ---- The wireframe view changes the page only for a while.

TEST_F(ToolDispatchTest, TheWireframeViewHidesThePageContentAndGivesItBackByteForByte) {
  PDDoc doc = session_->GetHostDocument();
  // The content as the editing layer writes it.
  session_->GetCurrentPage()->SaveContent(false);
  PDDocClearFlags(doc, PDDocNeedsSave);
  const std::string before = ContentBytes();
  WinGdiClearDrawing(dc_);
  EXPECT_TRUE(session_->ToggleViewWireframe());
  const std::string hidden = ContentBytes();
  EXPECT_NE(hidden, before);
  EXPECT_TRUE(CosDictKnown(session_->FindChangeRecord(), A("Cn")));
  EXPECT_TRUE(session_->IsCorrupted());
  EXPECT_EQ(PDDocGetFlags(doc) & PDDocNeedsSave, 0);
  // The frames are drawn over the page in the wireframe colour.
  session_->Draw(view_);
  // The frames are drawn where the squares belong: their outlines.
  const POINT blue = Device(60, 60), red = Device(190, 190);
  bool blueCorner = false, redCorner = false;
  for (const std::vector<POINT>& line : LinesIn(RGB(20, 0, 255))) {
    blueCorner |= std::abs(line[0].x - blue.x) <= 1 && std::abs(line[0].y - blue.y) <= 1;
    redCorner |= std::abs(line[0].x - red.x) <= 1 && std::abs(line[0].y - red.y) <= 1;
    EXPECT_GE(line[0].x, 0);
    EXPECT_GE(line[0].y, 0);
  }
  EXPECT_TRUE(blueCorner);
  EXPECT_TRUE(redCorner);
  // A refresh with the view on changes nothing more.
  session_->Refresh();
  EXPECT_EQ(ContentBytes(), hidden);
  EXPECT_FALSE(session_->ToggleViewWireframe());
  EXPECT_EQ(ContentBytes(), before);
  EXPECT_FALSE(session_->IsCorrupted());
  EXPECT_EQ(PDDocGetFlags(doc) & PDDocNeedsSave, 0);
}

TEST_F(ToolDispatchTest, ASessionThatEndsTakesTheWireframeViewOff) {
  session_->GetCurrentPage()->SaveContent(false);
  const std::string before = ContentBytes();
  ASSERT_TRUE(session_->ToggleViewWireframe());
  ASSERT_NE(ContentBytes(), before);
  RemoveDocumentRecord(session_);
  EXPECT_EQ(ContentBytes(), before);
  EXPECT_EQ(GetDocumentRecordOfView(views_.back()), nullptr);
}

TEST_F(ToolDispatchTest, AFileSavedWithTheWireframeViewOnShowsEverything) {
  session_->GetCurrentPage()->SaveContent(false);
  const std::string before = ContentBytes();
  ASSERT_TRUE(session_->ToggleViewWireframe());
  session_->SetKindFlags(0);
  session_->WillSave();
  ASPathName p =
      ASFileSysCreatePathName(ASGetDefaultFileSys(), A("Cstring"), Path("wire-saved.pdf").c_str(), nullptr);
  PDDocSave(session_->GetHostDocument(), PDSaveFull, p, ASGetDefaultFileSys(), nullptr, nullptr);
  ASFileSysReleasePath(ASGetDefaultFileSys(), p);
  session_->DidSave();
  EXPECT_NE(ContentBytes(), before);  // applied again after the save
  int status = -1;
  ToolOutput("qpdf --check '" + Path("wire-saved.pdf") + "' >/dev/null 2>&1", &status);
  EXPECT_EQ(status, 0);
  // Poppler paints both squares of the saved file where they belong: the
  // blue one round (85, 85), the red one round (170, 170), y from the top.
  const HostRgbImage page = PopplerRender(Path("wire-saved.pdf"), 1, 72, Path("wire-saved"));
  ASSERT_EQ(page.width, 300);
  const unsigned char* blue = page.At(85, 300 - 85);
  const unsigned char* red = page.At(170, 300 - 170);
  EXPECT_EQ(std::vector<int>(blue, blue + 3), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(std::vector<int>(red, red + 3), (std::vector<int>{255, 0, 0}));
  const std::string saved = FileBytes(Path("wire-saved.pdf"));
  EXPECT_EQ(saved.find("/Cn"), std::string::npos);
}

// A session whose document the editing gave a font of an installed face.
class SaveBracketTest : public ToolDispatchTest {
 protected:
  void SetUp() override {
    ToolDispatchTest::SetUp();
    // The font list is read when first asked for.
    const std::filesystem::path fonts = root_ / "win" / "Windows" / "Fonts";
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fonts / "DejaVuSans.ttf");
  }
  void TearDown() override {
    ToolDispatchTest::TearDown();
    XAFontHandleModule::Instance().Exit();  // its lists release their fonts while the host runs
  }
  PDEFont MadeFont() {
    XAFontArray& list = GetSystemFontList();
    for (int i = 0; i < list.Count(); ++i) {
      GText name;
      list[i].GetName(name);
      if (name == GText("DejaVuSans")) return PDEFontCreateFromSysFont(list[i].GetSysFont(), 1 | 2);
    }
    return nullptr;
  }
};

TEST_F(SaveBracketTest, TheFontsTheEditsMadeAreEmbeddedBeforeTheHostSaves) {
  PDEFont font = MadeFont();
  ASSERT_NE(font, nullptr);
  session_->GetDocumentModel()->GetCreatedFonts().Append(XAFont(font));
  PDERelease(font);
  session_->SetKindFlags(0);
  session_->WillSave();
  CosObj dict;
  ASSERT_EQ(RunInHostFrame([&] { PDEFontGetCosObj(font, &dict); }), 0);
  EXPECT_EQ(CosObjGetDoc(dict), PDDocGetCosDoc(session_->GetHostDocument()));
  session_->DidSave();
}

// ---- The certified bracket and the page view's mode.

TEST_F(ToolDispatchTest, ViewChangesOfACertifiedDocumentAreOneBatchEach) {
  CountingEngine engine;
  SetCertificationLink(&engine);
  session_->ToggleViewPageBoxes();
  session_->Draw(view_);
  session_->ToggleViewPageBoxes();
  EXPECT_GE(engine.begun, 3);
  EXPECT_EQ(engine.begun, engine.ended);
  const int batches = engine.begun;
  engine.certified = false;
  session_->ToggleViewAnnotations();
  session_->ToggleViewAnnotations();
  EXPECT_EQ(engine.begun, batches);
  EXPECT_EQ(engine.ended, batches);
}

TEST_F(ToolDispatchTest, TheShellSetsThePageViewBackToTheSinglePageLayout) {
  XAToolShell shell = GetToolShell();
  shell.restorePageViewMode = &RestorePageViewMode;
  SetToolShell(shell);
  AVPageViewSetLayoutMode(view_, kAVLayoutContinuous);
  EXPECT_TRUE(session_->ToggleViewPageBoxes());
  EXPECT_EQ(AVPageViewGetLayoutMode(view_), kAVLayoutSinglePage);
  // Switching off leaves the layout the user chose since.
  AVPageViewSetLayoutMode(view_, kAVLayoutFacing);
  EXPECT_FALSE(session_->ToggleViewPageBoxes());
  EXPECT_EQ(AVPageViewGetLayoutMode(view_), kAVLayoutFacing);
  RestorePageViewMode(nullptr);  // no view: nothing
}

TEST_F(ToolDispatchTest, SwitchingAViewOnSetsThePageViewBackToItsMode) {
  const struct {
    bool (XADocSession::*toggle)();
  } cases[] = {{&XADocSession::ToggleViewAnnotations},
               {&XADocSession::ToggleViewPageBoxes},
               {&XADocSession::ToggleViewWireframe},
               {&XADocSession::ToggleViewProblems}};
  for (const auto& c : cases) {
    gRestoredView = nullptr;
    EXPECT_TRUE((session_->*c.toggle)());
    EXPECT_EQ(gRestoredView, session_->GetView());
    gRestoredView = nullptr;
    EXPECT_FALSE((session_->*c.toggle)());
    EXPECT_EQ(gRestoredView, nullptr);  // switching off leaves it
  }
  // Only the problems view shows and closes the Navigator, and it changes
  // nothing on the page.
  EXPECT_EQ(gNavigator, (std::vector<bool>{true, false}));
  EXPECT_FALSE(session_->IsCorrupted());
}

// ---- Idle steps.

TEST_F(ToolDispatchTest, AControlChangeRunsThePointerFeedbackAtOnce) {
  gToolInEffect = gStoredTool = 1;
  host_->App().Input().MoveTo(120, 130, 0);
  session_->ToolMouseMove(120, 130);
  RecordingHandler::log.clear();
  session_->CheckModifierKeys();
  EXPECT_TRUE(RecordingHandler::log.empty());
  StandInSetKeyState(VK_CONTROL, true);
  session_->CheckModifierKeys();
  StandInSetKeyState(VK_CONTROL, false);
  session_->CheckModifierKeys();
  EXPECT_EQ(RecordingHandler::log, (std::vector<std::string>{"move 1 120,130", "move 1 120,130"}));
}

TEST_F(ToolDispatchTest, HoldingControlWithThePageBoxToolLendsTheZoomTool) {
  AVTool zoom = AVAppGetToolByName(A("Zoom")), hand = AVAppGetToolByName(A("Hand"));
  ASSERT_NE(zoom, nullptr);
  gToolInEffect = 50;
  StandInSetKeyState(VK_CONTROL, true);
  session_->ZoomKeySwitch();
  EXPECT_EQ(AVAppGetActiveTool(), zoom);
  EXPECT_TRUE(XADocSession::IsZoomSwitchActive());
  // While the switch is on the page-box tool does not finish.
  session_->FinishPageBoxTool(50);
  EXPECT_TRUE(RecordingHandler::log.empty());
  StandInSetKeyState(VK_CONTROL, false);
  session_->ZoomKeySwitch();
  EXPECT_EQ(gToolsMadeCurrent, (std::vector<int32_t>{50}));
  EXPECT_FALSE(XADocSession::IsZoomSwitchActive());
  session_->FinishPageBoxTool(50);
  session_->FinishPageBoxTool(1);
  EXPECT_EQ(RecordingHandler::log, (std::vector<std::string>{"finish 50"}));
  // The user picked another host tool meanwhile: the switch stays on and
  // the page-box tool does not come back.
  StandInSetKeyState(VK_MENU, true);
  session_->ZoomKeySwitch();
  EXPECT_EQ(AVAppGetActiveTool(), zoom);
  AVAppSetActiveTool(hand, true);
  StandInSetKeyState(VK_MENU, false);
  session_->ZoomKeySwitch();
  EXPECT_TRUE(XADocSession::IsZoomSwitchActive());
  EXPECT_EQ(gToolsMadeCurrent.size(), 1u);
  // Back to Zoom: now it is left.
  AVAppSetActiveTool(zoom, true);
  session_->ZoomKeySwitch();
  EXPECT_FALSE(XADocSession::IsZoomSwitchActive());
  EXPECT_EQ(gToolsMadeCurrent, (std::vector<int32_t>{50, 50}));
}

}  // namespace
