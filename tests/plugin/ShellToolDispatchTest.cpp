// The editing tools' events as the host delivers them to the plug-in's host
// tool, in process: the shell hands them to the session of the document,
// which dispatches them by the tool in effect; the idle procedure runs the
// sessions' idle steps (the Control key, the Zoom tool lent to the page-box
// tool).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/system/GPrefs.h"
#include "pdfmodel/cos/HostVersion.h"
#include "platform/host/HostApplication.h"
#include "platform/win/WinStandIn.h"
#include "platform/win/Windows.h"
#include "plugin/Notifications.h"
#include "plugin/PluginSelectionServer.h"
#include "plugin/PluginTool.h"
#include "plugin/StringTables.h"
#include "plugin/services/CurrentTool.h"
#include "plugin/services/EngineLink.h"
#include "plugin/services/PageBoxTool.h"
#include "session/XADocSession.h"
#include "session/XAToolHandler.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/PresentLink.h"
#include "tests/plugin/TestPlugin.h"

namespace {

// A handler that logs what reaches it.
struct LoggingHandler : XAToolHandler {
  LoggingHandler(int32_t id, std::vector<std::string>& log) : id(id), log(log) {}
  bool MouseDown(XADocSession&, ASInt32 x, ASInt32 y, ASInt16, ASInt16 clicks) override {
    log.push_back(Name("down") + " " + std::to_string(x) + "," + std::to_string(y) + " c" + std::to_string(clicks));
    return true;
  }
  bool MouseMove(XADocSession&, ASInt32 x, ASInt32 y) override {
    log.push_back(Name("move") + " " + std::to_string(x) + "," + std::to_string(y));
    return true;
  }
  bool KeyDown(XADocSession&, ASUns16 key, ASInt16) override {
    log.push_back(Name("key") + " " + std::to_string(key));
    return true;
  }
  void Finish(XADocSession&) override { log.push_back(Name("finish")); }
  std::string Name(const char* what) const { return std::string(what) + " " + std::to_string(id); }
  int32_t id;
  std::vector<std::string>& log;
};

class ShellToolDispatchTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    InitPrefsStores(GText("Dorvane"));
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    RegisterBuiltinStringTables();
    ASSERT_TRUE(Notifications::Install());
    DetectHostVersion();
    EnginePrivateLink::Set(new PresentLink());
    RegisterPluginTool();
    RegisterSelectionServer();
    for (int32_t id : {kToolSelect, kToolMove, kToolPageBox}) {
      handlers_.push_back(std::make_unique<LoggingHandler>(id, log_));
      RegisterToolHandler(id, handlers_.back().get());
    }
    PDDoc pd = PDDocCreate();
    PDDocCreatePage(pd, -1, ASFixedRect{0, 792 << 16, 612 << 16, 0});
    view_ = HostApplication::Handle(&host_->App().OpenDoc(pd, "tools"));
    pd_ = pd;
    session_ = dynamic_cast<XADocSession*>(GetDocumentRecordOfView(view_));
    ASSERT_NE(session_, nullptr);
    pageView_ = AVDocGetPageView(view_);
  }
  void TearDown() override {
    for (auto& h : handlers_) RegisterToolHandler(h->id, nullptr);
    SetPageBoxToolEngaged(false);
    StandInResetKeys();
    DeactivatePluginTool();
    ForgetPluginTool();
    EnginePrivateLink::Set(nullptr);
    RemoveDocumentRecord(GetDocumentRecordOfView(view_));
    host_->App().Close(host_->App().Doc(view_), true);
    PDDocClose(pd_);
    Notifications::Unregister();
    ClearHostVersion();
    host_.reset();
    StartedFoundation::TearDown();
  }
  HostTools& Tools() { return host_->App().Tools(); }

  std::unique_ptr<Host> host_;
  std::vector<std::unique_ptr<LoggingHandler>> handlers_;
  std::vector<std::string> log_;
  AVDoc view_ = nullptr;
  PDDoc pd_ = nullptr;
  AVPageView pageView_ = nullptr;
  XADocSession* session_ = nullptr;
};

TEST_F(ShellToolDispatchTest, TheHostsEventsReachTheToolInEffect) {
  SetCurrentTool(kToolSelect);
  log_.clear();
  EXPECT_TRUE(Tools().AdjustCursor(pageView_, 100, 100));
  EXPECT_TRUE(Tools().AdjustCursor(pageView_, 101, 101));  // too small a move: the tool hears nothing
  EXPECT_TRUE(Tools().Click(pageView_, 101, 101, 0, 2));
  EXPECT_TRUE(Tools().KeyDown('x', 0));
  // Control held lends the Move tool to the Select tool; its moves are
  // never filtered, as it is not the stored tool.
  StandInSetKeyState(VK_CONTROL, true);
  Tools().AdjustCursor(pageView_, 101, 100);
  Tools().Click(pageView_, 101, 100, 0, 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"move 1 100,100", "down 1 101,101 c2", "key 1 120", "move 19 101,100",
                                            "down 19 101,100 c1"}));
}

TEST_F(ShellToolDispatchTest, AtIdleAControlChangeRunsThePointerFeedbackAgain) {
  SetCurrentTool(kToolSelect);
  host_->App().Input().MoveTo(200, 210, 0);
  Tools().AdjustCursor(pageView_, 200, 210);
  log_.clear();
  host_->App().Notifications().RunIdle(60);
  EXPECT_TRUE(log_.empty());
  StandInSetKeyState(VK_CONTROL, true);
  host_->App().Notifications().RunIdle(60);
  StandInSetKeyState(VK_CONTROL, false);
  host_->App().Notifications().RunIdle(60);
  EXPECT_EQ(log_, (std::vector<std::string>{"move 19 200,210", "move 1 200,210"}));
}

TEST_F(ShellToolDispatchTest, ControlWithThePageBoxToolLendsTheHostsZoomToolUntilItIsReleased) {
  SetCurrentTool(kToolPageBox);
  AVTool zoom = AVAppGetToolByName(ASAtomFromString("Zoom"));
  StandInSetKeyState(VK_CONTROL, true);
  log_.clear();
  host_->App().Notifications().RunIdle(60);
  EXPECT_EQ(AVAppGetActiveTool(), zoom);
  EXPECT_TRUE(XADocSession::IsZoomSwitchActive());
  // The plug-in's host tool was left for the lent Zoom tool: the page-box
  // tool does not finish.
  EXPECT_TRUE(log_.empty());
  StandInSetKeyState(VK_CONTROL, false);
  host_->App().Notifications().RunIdle(60);
  EXPECT_EQ(AVAppGetActiveTool(), GetPluginHostTool());
  EXPECT_EQ(GetSelectedTool(), kToolPageBox);
  EXPECT_FALSE(XADocSession::IsZoomSwitchActive());
  // Left for a tool the user chose, it finishes.
  AVAppSetActiveTool(AVAppGetToolByName(ASAtomFromString("Hand")), true);
  EXPECT_EQ(log_, (std::vector<std::string>{"finish 50"}));
}

}  // namespace
