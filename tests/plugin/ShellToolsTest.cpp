// The shell's command guards, view buttons and tools, in process: the shared
// binding loaded as a test plug-in into a host stand-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/system/GPrefs.h"
#include "platform/host/HostApplication.h"
#include "plugin/CommandGuards.h"
#include "plugin/HostCalls.h"
#include "plugin/PDModelCalls.h"
#include "plugin/ViewCalls.h"
#include "session/XABatchState.h"
#include "session/XADocumentRecord.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/TestPlugin.h"

namespace {
// The string tables hand out line breaks in the system's form.
const char kLayoutAlert[] =
    "Layout mode warning\n\nDorvane requires 'Single Page' layout mode for this document.\r\n\r\n"
    "Do you want to switch the document to this layout mode?";

class ShellToolsTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    InitPrefsStores(GText("Dorvane"));
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
  }
  void TearDown() override {
    while (XABatchState::Instance().IsRunning()) XABatchState::Instance().End();
    for (auto& [pd, record] : open_) {
      UnregisterDocumentRecord(PDDocGetCosDoc(pd));
      PDDocClose(pd);
    }
    open_.clear();
    host_.reset();
    StartedFoundation::TearDown();
  }
  // A new document in front with a record of the given kind.
  AVDoc OpenWithRecord(int32_t kind, const char* title = "tools") {
    PDDoc pd = PDDocCreate();
    AVDoc doc = HostApplication::Handle(&host_->App().OpenDoc(pd, title));
    auto record = std::make_unique<XADocumentRecord>(kind, static_cast<XADocument*>(nullptr));
    RegisterDocumentRecord(PDDocGetCosDoc(pd), record.get());
    open_.emplace_back(pd, std::move(record));
    return doc;
  }
  HostDocView& View(AVDoc doc) { return host_->App().Doc(doc); }
  const std::vector<HostAlerts::Alert>& Alerts() { return host_->App().Alerts().Shown(); }
  void Remember(int32_t key, int32_t answer) {
    GPrefs::Set(kUserPrefsStore, GBytes("Dorvane"), key, GText(answer));
  }

  std::unique_ptr<Host> host_;
  std::vector<std::pair<PDDoc, std::unique_ptr<XADocumentRecord>>> open_;
};
}  // namespace

TEST_F(ShellToolsTest, OrdinaryDocumentEnableFollowsKindSelectionPermissionAndBatch) {
  EXPECT_FALSE(EnableForOrdinaryDocument(true));  // no document at all
  AVDoc report = OpenWithRecord(2, "report");
  EXPECT_FALSE(EnableForOrdinaryDocument(true));
  AVDoc doc = OpenWithRecord(1);
  ASSERT_EQ(AVAppGetActiveDoc(), doc);
  EXPECT_TRUE(EnableForOrdinaryDocument(false));
  EXPECT_TRUE(EnableForOrdinaryDocument(true));

  View(doc).modifyAllowed = false;  // read-only: only the read-only use passes
  EXPECT_FALSE(EnableForOrdinaryDocument(false));
  EXPECT_TRUE(EnableForOrdinaryDocument(true));
  View(doc).modifyAllowed = true;

  View(doc).selectionType = ASAtomFromString("Text");  // another server's selection
  EXPECT_FALSE(EnableForOrdinaryDocument(true));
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
  EXPECT_FALSE(RequireSinglePageLayout(nullptr));
  AVDoc doc = OpenWithRecord(1);
  XADocumentRecord* record = GetCurrentDocumentRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(RequireSinglePageLayout(record));
  EXPECT_TRUE(Alerts().empty());

  struct Case {
    const char* answer;  // scripted; null: the remembered answer decides
    int32_t remembered;
    bool passes;
    bool alerted;
  } cases[] = {
      {"Cancel", 0, false, true}, {"OK", 0, true, true}, {nullptr, 1, true, false}, {nullptr, 2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "remembered");
    Remember(19, c.remembered);
    View(doc).pageView->layout = kAVLayoutContinuous;
    if (c.answer) host_->App().Alerts().ScriptAnswer(c.answer);
    const size_t before = Alerts().size();
    EXPECT_EQ(RequireSinglePageLayout(record), c.passes);
    ASSERT_EQ(Alerts().size(), before + (c.alerted ? 1 : 0));
    if (c.alerted) {
      EXPECT_EQ(Alerts().back().text, kLayoutAlert);
      EXPECT_EQ(Alerts().back().buttons, (std::vector<std::string>{"OK", "Cancel"}));
    }
    EXPECT_EQ(View(doc).pageView->layout, c.passes ? kAVLayoutSinglePage : kAVLayoutContinuous);
  }
}
