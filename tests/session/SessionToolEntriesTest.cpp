// The session's tool dispatch as the host drives it: mouse moves, clicks and
// keys given to the host stand-in's tool reach, through the plug-in's shell
// and the session, the handler that a test tool registered for the tool in
// effect, row by row as the dispatch tables stand; tool changes keep or drop
// the transform tools' centre marker and start and finish the page-box tool.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/XAToolHandler.h"
#include "tests/session/SessionToolsFixture.h"
#include "tests/support/HandWrittenPdf.h"
#include "ui/toolkit/UICursor.h"

namespace {

// Two filled squares on one page (60..110 and 150..190 in both directions).
std::string SquaresDocument() {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << >> >>",
      "<< /Length 52 >>\nstream\n0 0 1 rg 60 60 50 50 re f\n1 0 0 rg 150 150 40 40 re f\nendstream",
  });
}

// A page whose content holds a layer of the product's own.
std::string LayeredDocument() {
  const std::string layered = "/SCTX_TagLayer BMC 0 0 1 rg 20 20 50 50 re f EMC";
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << >> >>",
      "<< /Length " + std::to_string(layered.size()) + " >>\nstream\n" + layered + "\nendstream",
  });
}

// The test tool: logs every entry the session reaches and answers as told
// (its first handlers and its follow-ups separately).
struct TestTool : XAToolHandler {
  explicit TestTool(int32_t id) : id(id) {}
  bool MouseDown(XADocSession&, ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clicks) override {
    Log("down", x, y, " f" + std::to_string(flags) + " c" + std::to_string(clicks));
    return first;
  }
  bool MouseDownFollowUp(XADocSession&, ASInt32 x, ASInt32 y, ASInt16 clicks) override {
    Log("then", x, y, " c" + std::to_string(clicks));
    return followUp;
  }
  bool MouseMove(XADocSession&, ASInt32 x, ASInt32 y) override {
    Log("move", x, y);
    return first;
  }
  bool MouseMoveOnHandles(XADocSession&, ASInt32 x, ASInt32 y) override {
    Log("handles", x, y);
    return onHandles;
  }
  bool MouseMoveHover(XADocSession&, ASInt32 x, ASInt32 y) override {
    Log("hover", x, y);
    return true;
  }
  bool KeyDown(XADocSession&, ASUns16 key, ASInt16) override {
    log.push_back("key " + std::to_string(id) + " " + std::to_string(key));
    return first;
  }
  void Start(XADocSession&) override { log.push_back("start " + std::to_string(id)); }
  void Finish(XADocSession&) override { log.push_back("finish " + std::to_string(id)); }
  void Draw(XADocSession&, AVPageView) override { log.push_back("draw " + std::to_string(id)); }
  void Log(const char* what, ASInt32 x, ASInt32 y, const std::string& more = "") {
    log.push_back(std::string(what) + " " + std::to_string(id) + " " + std::to_string(x) + "," + std::to_string(y) +
                  more);
  }

  static inline std::vector<std::string> log;
  int32_t id;
  bool first = true, followUp = true, onHandles = false;
};

const int32_t kAllTools[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 50};

class SessionToolEntriesTest : public SessionToolsTest {
 protected:
  void SetUp() override {
    SessionToolsTest::SetUp();
    TestTool::log.clear();
    for (int32_t id : kAllTools) {
      tools_.push_back(std::make_unique<TestTool>(id));
      RegisterToolHandler(id, tools_.back().get());
    }
    session_ = Open("squares.pdf", SquaresDocument());
    ASSERT_NE(session_, nullptr);
    pageView_ = AVDocGetPageView(session_->GetView());
  }
  void TearDown() override {
    for (auto& tool : tools_) RegisterToolHandler(tool->id, nullptr);
    SetEasterEggHooks(XAEasterEggHooks{});
    SessionToolsTest::TearDown();
  }
  TestTool& Tool(int32_t id) {
    for (auto& tool : tools_)
      if (tool->id == id) return *tool;
    throw std::logic_error("no such tool");
  }
  // Makes the tool current and forgets what the change told the tools.
  void Choose(int32_t id) {
    SetCurrentTool(id);
    TestTool::log.clear();
  }
  // A move far from the last one, so that no move filter is involved.
  void MoveFar() { Tools().AdjustCursor(pageView_, 5, 5); }

  std::vector<std::unique_ptr<TestTool>> tools_;
  XADocSession* session_ = nullptr;
  AVPageView pageView_ = nullptr;
};

TEST_F(SessionToolEntriesTest, ClicksReachTheirHandlerAndTheFollowUpOnlyWhenItDeclines) {
  const struct {
    int32_t tool;
    bool firstConsumes;
    std::vector<std::string> log;
    bool consumed;
  } cases[] = {
      {1, true, {"down 1 40,50 f0 c2"}, true},
      {1, false, {"down 1 40,50 f0 c2", "then 1 40,50 c2"}, true},  // select at the point
      {17, false, {"down 17 40,50 f0 c2", "then 17 40,50 c2"}, true},  // track an area
      {19, false, {"down 19 40,50 f0 c2", "then 19 40,50 c2"}, true},  // drag the selection
      {19, true, {"down 19 40,50 f0 c2"}, true},
      {2, false, {"down 2 40,50 f0 c2"}, false},  // no follow-up for the other tools
      {3, true, {"down 3 40,50 f0 c2"}, true},
      {7, true, {"down 7 40,50 f0 c2"}, true},
      {8, true, {"down 8 40,50 f0 c2"}, true},
      {13, true, {"down 13 40,50 f0 c2"}, true},
      {14, true, {"down 14 40,50 f0 c2"}, true},  // no egg runs: the eyedropper
      {18, true, {"down 18 40,50 f0 c2"}, true},
      {20, true, {"down 20 40,50 f0 c2"}, true},
      {22, true, {"down 22 40,50 f0 c2"}, true},
      {50, true, {"down 50 40,50 f0 c2"}, true},  // the page-box tool
      {21, true, {}, false},                      // Pixel Select has no handler entry
  };
  for (const auto& c : cases) {
    Choose(c.tool);
    Tool(c.tool).first = c.firstConsumes;
    // The click's modifier flags reach only an egg.
    Tools().Click(pageView_, 40, 50, 4, 2);
    EXPECT_EQ(TestTool::log, c.log) << "tool " << c.tool;
    // The answer the shell hands on to the host.
    EXPECT_EQ(session_->ToolMouseDown(40, 50, 4, 2), c.consumed) << "tool " << c.tool;
  }
  // A follow-up that declines too leaves the click unconsumed.
  Choose(17);
  Tool(17).first = Tool(17).followUp = false;
  EXPECT_FALSE(session_->ToolMouseDown(40, 50, 0, 1));
}

TEST_F(SessionToolEntriesTest, MovesReachTheirHandlerWithTheFallBacksOfTheTable) {
  const struct {
    int32_t tool;
    bool firstConsumes;
    std::vector<std::string> log;
    int32_t cursor;  // -1: whatever the handler left
  } cases[] = {
      // A page without layer elements: the handle test, then the hover.
      {1, true, {"handles 1 30,40", "hover 1 30,40"}, -1},
      {2, true, {"move 2 30,40"}, -1},
      {3, true, {"move 3 30,40"}, -1},
      {7, true, {"move 7 30,40"}, -1},
      {22, true, {"move 22 30,40"}, -1},
      {14, true, {"move 14 30,40"}, -1},
      {17, true, {"move 17 30,40"}, -1},
      {17, false, {"move 17 30,40", "move 18 30,40"}, -1},  // the polygon handler next
      {19, false, {"move 19 30,40"}, 3014},                 // the move tool's cursor
      {19, true, {"move 19 30,40"}, 3001},
      {21, true, {}, 0},  // the arrow
      {50, true, {}, 0},
  };
  for (const auto& c : cases) {
    Choose(c.tool);
    for (auto& tool : tools_) tool->first = c.firstConsumes;
    MoveFar();
    TestTool::log.clear();
    SetResourceCursor(3001);
    Tools().AdjustCursor(pageView_, 30, 40);
    EXPECT_EQ(TestTool::log, c.log) << "tool " << c.tool;
    if (c.cursor >= 0) {
      EXPECT_EQ(GetShownCursor(), c.cursor) << "tool " << c.tool;
    }
  }
  // The select tool's handle test that takes the move ends it there.
  Choose(1);
  Tool(1).onHandles = true;
  MoveFar();
  TestTool::log.clear();
  Tools().AdjustCursor(pageView_, 30, 40);
  EXPECT_EQ(TestTool::log, (std::vector<std::string>{"handles 1 30,40"}));
}

TEST_F(SessionToolEntriesTest, OnAPageWithLayerElementsTheSelectToolsOwnMoveHandlerRuns) {
  XADocSession* layered = Open("layered.pdf", LayeredDocument());
  ASSERT_NE(layered, nullptr);
  ASSERT_TRUE(layered->HasLayerElements());
  Choose(1);
  TestTool::log.clear();
  Tools().AdjustCursor(AVDocGetPageView(layered->GetView()), 30, 40);
  EXPECT_EQ(TestTool::log, (std::vector<std::string>{"move 1 30,40"}));
}

TEST_F(SessionToolEntriesTest, AOnePixelMoveReachesOnlyTheCopyAndPasteAttributesTool) {
  const struct {
    int32_t tool;
    size_t reached;
  } cases[] = {{1, 2u}, {13, 3u}, {4, 2u}};
  Tool(1).onHandles = true;  // one line per move of the select tool
  for (const auto& c : cases) {
    Choose(c.tool);
    MoveFar();
    TestTool::log.clear();
    Tools().AdjustCursor(pageView_, 100, 100);
    Tools().AdjustCursor(pageView_, 101, 101);  // one pixel in x and in y
    Tools().AdjustCursor(pageView_, 102, 100);  // two in x from the last one reached
    size_t count = 0;
    for (const std::string& line : TestTool::log) count += line.find(" " + std::to_string(c.tool) + " ") != std::string::npos;
    EXPECT_EQ(count, c.reached) << "tool " << c.tool;
  }
}

TEST_F(SessionToolEntriesTest, KeysReachOnlyTheToolsWithAKeyHandler) {
  static std::vector<ASUns16> triggered;
  triggered.clear();
  XAEasterEggHooks hooks;
  hooks.trigger = [](ASUns16 key, ASInt16) {
    triggered.push_back(key);
    return true;
  };
  SetEasterEggHooks(hooks);
  const struct {
    int32_t tool;
    bool handled;
    std::vector<std::string> log;
  } cases[] = {
      {1, true, {"key 1 120"}},   {4, true, {"key 4 120"}},   {5, true, {"key 5 120"}},
      {6, true, {"key 6 120"}},   {7, true, {"key 7 120"}},   {8, true, {"key 8 120"}},
      {22, true, {"key 22 120"}}, {9, true, {"key 9 120"}},   {15, true, {"key 15 120"}},
      {16, true, {"key 16 120"}}, {19, true, {"key 19 120"}}, {50, true, {"key 50 120"}},
      {2, false, {}},             {3, false, {}},             {10, false, {}},
      {11, false, {}},            {12, false, {}},            {13, false, {}},
      {17, false, {}},            {18, false, {}},            {20, false, {}},
      {21, false, {}},
      {14, true, {}},  // the egg trigger takes the eyedropper's keys
  };
  for (const auto& c : cases) {
    Choose(c.tool);
    EXPECT_EQ(Tools().KeyDown('x', 0), c.handled) << "tool " << c.tool;
    EXPECT_EQ(TestTool::log, c.log) << "tool " << c.tool;
  }
  EXPECT_EQ(triggered, (std::vector<ASUns16>{'x'}));
}

TEST_F(SessionToolEntriesTest, EachEntryForwardsToTheHandlerItsToolRegistered) {
  XADocSession& s = *session_;
  const struct {
    const char* entry;
    std::function<bool()> call;
    std::string logged;  // empty: the entry answers "not handled" at once
  } cases[] = {
      {"SelectToolMouseDownSelect", [&] { return s.SelectToolMouseDownSelect(1, 2, 1); }, "then 1 1,2 c1"},
      {"RectAreaToolTrack", [&] { return s.RectAreaToolTrack(1, 2, 1); }, "then 17 1,2 c1"},
      {"MoveToolDrag", [&] { return s.MoveToolDrag(1, 2, 1); }, "then 19 1,2 c1"},
      {"EllipseToolMouseDown", [&] { return s.EllipseToolMouseDown(1, 2, 3); }, "down 3 1,2 f0 c3"},
      {"EditVerticalTextLineToolMouseDown", [&] { return s.EditVerticalTextLineToolMouseDown(1, 2, 1); },
       "down 22 1,2 f0 c1"},
      {"PolygonAreaToolMouseMove", [&] { return s.PolygonAreaToolMouseMove(1, 2); }, "move 18 1,2"},
      {"ShapeToolMouseMove (3)", [&] { return s.ShapeToolMouseMove(3, 1, 2); }, "move 3 1,2"},
      {"ShapeToolMouseMove (5)", [&] { return s.ShapeToolMouseMove(5, 1, 2); }, ""},  // not a shape tool
      {"TextToolMouseMove (8)", [&] { return s.TextToolMouseMove(8, 1, 2); }, "move 8 1,2"},
      {"TextToolKeyDown (22)", [&] { return s.TextToolKeyDown(22, 'k', 0); }, "key 22 107"},
      {"TextToolKeyDown (9)", [&] { return s.TextToolKeyDown(9, 'k', 0); }, ""},
      {"MeasureToolKeyDown", [&] { return s.MeasureToolKeyDown('k', 0); }, "key 16 107"},
      {"PageBoxToolKeyDown", [&] { return PageBoxToolKeyDown(s, 'k', 0); }, "key 50 107"},
      {"PageBoxToolMouseDown", [&] { return PageBoxToolMouseDown(s, 1, 2, 1); }, "down 50 1,2 f0 c1"},
  };
  for (const auto& c : cases) {
    TestTool::log.clear();
    EXPECT_EQ(c.call(), !c.logged.empty()) << c.entry;
    EXPECT_EQ(TestTool::log, c.logged.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.logged})
        << c.entry;
  }
  // Without registered handlers every entry answers "not handled".
  for (auto& tool : tools_) RegisterToolHandler(tool->id, nullptr);
  TestTool::log.clear();
  for (const auto& c : cases) EXPECT_FALSE(c.call()) << c.entry;
  EXPECT_TRUE(TestTool::log.empty());
}

TEST_F(SessionToolEntriesTest, WhileTheHostSavesNoToolHearsAnEvent) {
  Choose(1);
  session_->SetKindFlags(0);
  session_->WillSave();
  TestTool::log.clear();
  SetResourceCursor(3014);
  Tools().AdjustCursor(pageView_, 200, 200);
  EXPECT_EQ(GetShownCursor(), 0);  // the arrow
  EXPECT_TRUE(Tools().Click(pageView_, 200, 200, 0, 1));  // consumed, by nobody
  EXPECT_FALSE(Tools().KeyDown('x', 0));
  EXPECT_TRUE(TestTool::log.empty());
  session_->DidSave();
  Tools().AdjustCursor(pageView_, 210, 200);
  EXPECT_EQ(TestTool::log, (std::vector<std::string>{"handles 1 210,200", "hover 1 210,200"}));
}

TEST_F(SessionToolEntriesTest, ToolChangesKeepTheCentreMarkerBetweenTransformToolsOnly) {
  // Select to Rotate with an empty selection: no marker, the cursor without
  // a centre.
  Choose(1);
  SetCurrentTool(4);
  EXPECT_EQ(session_->MarkerCount(), 0);
  EXPECT_EQ(session_->GetTransformCursor(), 3001);
  SetCurrentTool(1);
  session_->SelectAll();
  ASSERT_EQ(session_->GetSelection().Count(), 2);
  SetCurrentTool(4);
  ASSERT_EQ(session_->MarkerCount(), 1);
  EXPECT_EQ(session_->GetTransformCursor(), 3002);
  const XAMarker* centre = session_->GetMarker(0);
  EXPECT_EQ(centre->GetPoint().h, 125 << 16);
  EXPECT_EQ(centre->GetPoint().v, 125 << 16);
  // Rotate to Scale keeps the very marker; Scale to Move drops it.
  SetCurrentTool(6);
  EXPECT_EQ(session_->MarkerCount(), 1);
  EXPECT_EQ(session_->GetMarker(0), centre);
  SetCurrentTool(19);
  EXPECT_EQ(session_->MarkerCount(), 0);
}

TEST_F(SessionToolEntriesTest, ThePageBoxToolStartsFinishesAndDrawsAndPathToolsEndTheirEditing) {
  Choose(9);
  SetCurrentTool(50);
  EXPECT_EQ(TestTool::log, (std::vector<std::string>{"finish 9", "start 50"}));
  TestTool::log.clear();
  session_->Draw(pageView_);
  EXPECT_EQ(TestTool::log, (std::vector<std::string>{"draw 50"}));
  // The shell's finish: only for tool 50.
  TestTool::log.clear();
  session_->FinishPageBoxTool(4);
  session_->FinishPageBoxTool(50);
  EXPECT_EQ(TestTool::log, (std::vector<std::string>{"finish 50"}));
  TestTool::log.clear();
  SetCurrentTool(2);
  EXPECT_EQ(TestTool::log, (std::vector<std::string>{"finish 50"}));
  // Other tools hear nothing of being chosen or left.
  TestTool::log.clear();
  SetCurrentTool(4);
  SetCurrentTool(1);
  EXPECT_TRUE(TestTool::log.empty());
  session_->Draw(pageView_);
  EXPECT_TRUE(TestTool::log.empty());
}

}  // namespace
