// The report links and the engine listener of the main plug-in's shell, in
// process: the shared binding loaded as a test plug-in into a host, a real
// document shown as a report, and a report record that notes the links it
// is asked to follow.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"
#include "panels/ProfileControlPanel.h"
#include "platform/host/HostApplication.h"
#include "plugin/ReportLinks.h"
#include "plugin/services/EngineLink.h"
#include "session/XAReportRecord.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/TestPlugin.h"
#include "ui/toolkit/UICursor.h"

namespace {
// A report record that keeps the key of each link it is asked to follow.
class NotingReport : public XAReportRecord {
 public:
  NotingReport() : XAReportRecord(nullptr, kReportLinked) {}
  // Packs both numbers into one value, so key 12 with instance 3 is noted as 1203. This stays
  // unambiguous only while instances are from 0 to 99. An action that cannot be read is noted as
  // -1, so a failed read still leaves an entry.
  void LocateOriginal(PDAction action) override {
    ASInt32 key = -1, instance = -1;
    followed.push_back(ReadLinkTarget(action, key, instance) ? key * 100 + instance : -1);
  }
  std::vector<ASInt32> followed;
};

// Replaces visibility with a flag, hidden at first, and the refresh with a counter and a preset
// answer. A test can then tell whether a refresh was asked for and whether its result was passed
// on.
class CountingPanel : public ProfileControlPanel {
 public:
  bool IsShown() const override { return shown; }
  void SetShown(bool on) { shown = on; }
  bool shown = false;
  bool RefreshPanes() override {
    ++refreshes;
    return answer;
  }
  int refreshes = 0;
  bool answer = true;
};

// A private engine link that keeps the listener it is given for event 0.
class ListeningLink : public EnginePrivateLink {
 public:
  // Other events are accepted with true but not kept, so a caller that adds several listeners sees
  // each one succeed.
  bool AddListener(int32_t eventId, EngineEventProc callback, int32_t) override {
    if (eventId == 0) listener = callback;
    return true;
  }
  // Forgets the listener only when the same callback is handed back. Removal with a different
  // procedure still returns true but leaves the field set, which a test can see.
  bool RemoveListener(int32_t eventId, EngineEventProc callback, int32_t) override {
    if (eventId == 0 && callback == listener) listener = nullptr;
    return true;
  }
  EngineEventProc listener = nullptr;
};

// One document is reached through three handles: records are registered under cos_, the browser
// flag is set through view_, and actions are performed on doc_.
class ShellLinksTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    doc_ = PDDocCreate();
    cos_ = PDDocGetCosDoc(doc_);
    view_ = AVDocOpenFromPDDoc(doc_, "Report.pdf");
    // The shown cursor is shared state. Starting from the arrow, which reads as 0, lets a test
    // take 0 to mean that no handler changed it.
    SetArrowCursor();
  }
  void TearDown() override {
    // The registered records are locals of the test bodies and are already gone here, so the
    // registration is dropped before the view and the document close.
    UnregisterDocumentRecord(cos_);
    SetProfileControlPanel(nullptr);
    EnginePrivateLink::Set(nullptr);
    AVDocClose(view_, true);
    PDDocClose(doc_);
    host_.reset();
    StartedFoundation::TearDown();
  }
  // A link action dictionary with the given entries (none when negative
  // below -1).
  CosObj Action(ASInt32 key, ASInt32 sub) {
    CosObj dict = CosNewDict(cos_, false, 3);
    CosDictPut(dict, ASAtomFromString("S"), CosNewName(cos_, false, ASAtomFromString("Dorvane")));
    // -1 is written as a real entry while -2 leaves the entry out, so Action(12, -1) and
    // Action(12, -2) build different dictionaries.
    if (key > -2) CosDictPut(dict, ASAtomFromString("KWEL:ActionID"), CosNewInteger(cos_, false, key));
    if (sub > -2) CosDictPut(dict, ASAtomFromString("KWEL:ActionSub"), CosNewInteger(cos_, false, sub));
    return dict;
  }
  // A link annotation of the plug-in's own subtype leading to `action`.
  PDAnnot Link(CosObj action) {
    CosObj dict = CosNewDict(cos_, false, 3);
    CosDictPut(dict, ASAtomFromString("Subtype"), CosNewName(cos_, false, ASAtomFromString("Dorvane")));
    CosDictPut(dict, ASAtomFromString("A"), action);
    return PDAnnotFromCosObj(dict);
  }
  void SetExternal(bool external) { host_->App().Doc(view_).external = external; }

  std::unique_ptr<Host> host_;
  PDDoc doc_ = nullptr;
  CosDoc cos_ = nullptr;
  AVDoc view_ = nullptr;
};
}  // namespace

TEST_F(ShellLinksTest, HandlersAreRegisteredUnderTheirType) {
  ReportLinks::RegisterHandlers();
  // One atom serves both lookups, because the link annotations carry it as their Subtype and their
  // actions carry it as S.
  const ASAtom type = ASAtomFromString("Dorvane");
  HostAnnotHandler* annot = host_->App().Tools().AnnotHandler(type);
  ASSERT_NE(annot, nullptr);
  EXPECT_EQ(annot->copy.size, 104u);
  EXPECT_EQ(annot->copy.flags, 2u);
  EXPECT_NE(annot->copy.doClick, nullptr);
  EXPECT_NE(annot->copy.adjustCursor, nullptr);
  EXPECT_NE(annot->copy.ptInAnnot, nullptr);
  EXPECT_EQ(annot->copy.unset5, nullptr);
  EXPECT_EQ(ReportLinks::ReportClickType(nullptr), type);
  HostActionHandler* action = host_->App().Tools().ActionHandler(type);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->procs.size, 48u);
  EXPECT_EQ(action->userName, "Dorvane");
  EXPECT_EQ(action->clientData, nullptr);
}

TEST_F(ShellLinksTest, ReportLinksFollowTheirActionUnlessShownInABrowser) {
  NotingReport report;
  RegisterDocumentRecord(cos_, &report);
  PDAnnot link = Link(Action(12, 3));

  // The pointer arguments besides the link are null, so the handlers have to do without them.
  EXPECT_TRUE(ReportLinks::ReportClickCursor(nullptr, link, nullptr, 0, 0));
  EXPECT_EQ(GetShownCursor(), 1001);
  EXPECT_TRUE(ReportLinks::ReportClickTest(nullptr, link, nullptr, 0, 0));
  EXPECT_TRUE(ReportLinks::ReportClickPerform(nullptr, link, nullptr, 0, 0, 0, 1));
  // One entry after three calls shows that only the click follows the link, while the cursor and
  // hit tests leave the report alone. The value is 12 * 100 + 3.
  EXPECT_EQ(report.followed, std::vector<ASInt32>{1203});

  // Inside a web browser the host's own link handling takes over.
  SetExternal(true);
  // Without this reset the link cursor 1001 from the first half would still be shown, and the
  // check for 0 below would fail.
  SetArrowCursor();
  EXPECT_FALSE(ReportLinks::ReportClickCursor(nullptr, link, nullptr, 0, 0));
  EXPECT_EQ(GetShownCursor(), 0);
  EXPECT_FALSE(ReportLinks::ReportClickTest(nullptr, link, nullptr, 0, 0));
  EXPECT_FALSE(ReportLinks::ReportClickPerform(nullptr, link, nullptr, 0, 0, 0, 1));
  EXPECT_EQ(report.followed.size(), 1u);
}

TEST_F(ShellLinksTest, LinksOutsideAReportAreHandledWithoutEffect) {
  XADocumentRecord ordinary(1, nullptr);
  PDAnnot link = Link(Action(12, 3));
  // The null round comes first because a registered record stays until TearDown. The cast gives
  // both list elements one pointer type, which the braced list needs.
  for (XADocumentRecord* record : {static_cast<XADocumentRecord*>(nullptr), &ordinary}) {
    if (record) RegisterDocumentRecord(cos_, record);
    for (bool external : {false, true}) {
      SetExternal(external);
      // The answer is true even with the external flag set, unlike for a report: the browser rule
      // applies only once the document is known to be one.
      EXPECT_TRUE(ReportLinks::ReportClickCursor(nullptr, link, nullptr, 0, 0));
      EXPECT_EQ(GetShownCursor(), 0);
      EXPECT_TRUE(ReportLinks::ReportClickTest(nullptr, link, nullptr, 0, 0));
      EXPECT_TRUE(ReportLinks::ReportClickPerform(nullptr, link, nullptr, 0, 0, 0, 1));
    }
  }
}

TEST_F(ShellLinksTest, ActionsReachTheReportOfTheirDocumentOnly) {
  ReportLinks::RegisterHandlers();
  const ASAtom type = ASAtomFromString("Dorvane");
  NotingReport report;
  // An ordinary document: nothing happens.
  XADocumentRecord ordinary(1, nullptr);
  RegisterDocumentRecord(cos_, &ordinary);
  EXPECT_TRUE(host_->App().PerformAction(type, Action(5, 0), doc_));
  // Registering under the same document again puts the report in place of the ordinary record.
  RegisterDocumentRecord(cos_, &report);
  EXPECT_TRUE(host_->App().PerformAction(type, Action(5, -1), doc_));
  // The single entry also proves that the first action did not get here. A sub of -1 is read as
  // instance 0, giving 5 * 100 + 0 = 500.
  EXPECT_EQ(report.followed, std::vector<ASInt32>{500});
  EXPECT_TRUE(host_->App().Tools().failures.empty());
}

TEST_F(ShellLinksTest, LinkTargetsAreReadFromTheActionDictionary) {
  struct Case {
    // A sub that is -1 or absent reads as instance 0, and key 0 is valid. Keys 7 and 8 are refused
    // whatever their sub, and so is a missing key, even with a sub of 4.
    ASInt32 key, sub;
    bool read;
    ASInt32 instance;
  } cases[] = {
      {12, 3, true, 3}, {12, -1, true, 0}, {12, -2, true, 0}, {0, 0, true, 0},
      {7, 0, false, 0}, {8, 1, false, 0},  {-2, 4, false, 0},
  };
  for (const Case& c : cases) {
    // -9 matches no expected result, so a successful read that left an output unwritten would
    // show. After a refusal the outputs are not checked.
    ASInt32 key = -9, instance = -9;
    EXPECT_EQ(XAReportRecord::ReadLinkTarget(Action(c.key, c.sub), key, instance), c.read) << c.key << " " << c.sub;
    if (c.read) {
      EXPECT_EQ(key, c.key);
      EXPECT_EQ(instance, c.instance) << c.key << " " << c.sub;
    }
  }
  ASInt32 key = 0, instance = 0;
  // An object that is not a dictionary is refused too, here a bare integer.
  EXPECT_FALSE(XAReportRecord::ReadLinkTarget(CosNewInteger(cos_, false, 12), key, instance));
}

TEST_F(ShellLinksTest, EngineEventsRefreshTheProfilePanelWhenShown) {
  EXPECT_FALSE(ReportLinks::RefreshProfilePanelFromEngine(0, nullptr));  // no panel
  auto* panel = new CountingPanel;
  SetProfileControlPanel(panel);
  // A hidden panel gives the same false as no panel, so the counter is needed to show that no
  // refresh was tried.
  EXPECT_FALSE(ReportLinks::RefreshProfilePanelFromEngine(0, nullptr));
  EXPECT_EQ(panel->refreshes, 0);
  panel->SetShown(true);
  EXPECT_TRUE(ReportLinks::RefreshProfilePanelFromEngine(0, nullptr));
  // The panel is still refreshed, but its own false is now handed back, which is why the count
  // reaches 2.
  panel->answer = false;
  EXPECT_FALSE(ReportLinks::RefreshProfilePanelFromEngine(0, nullptr));
  EXPECT_EQ(panel->refreshes, 2);
}

TEST_F(ShellLinksTest, TheEngineListenerJoinsAndLeavesThroughThePrivateLink) {
  EXPECT_FALSE(ReportLinks::AddEngineListener());  // no link
  auto* link = new ListeningLink;
  // The test goes on reading this object through its raw pointer, so the link in use must be this
  // very one.
  EnginePrivateLink::Set(link);
  auto* panel = new CountingPanel;
  panel->SetShown(true);
  SetProfileControlPanel(panel);
  ASSERT_TRUE(ReportLinks::AddEngineListener());
  ASSERT_NE(link->listener, nullptr);
  // Plays the engine's part by calling the kept callback directly. The count of 1 shows that the
  // registered procedure leads to the panel refresh.
  link->listener(0, nullptr);
  EXPECT_EQ(panel->refreshes, 1);
  EXPECT_TRUE(ReportLinks::RemoveEngineListener());
  // Null only if removal passed the same callback for event 0 as the registration did.
  EXPECT_EQ(link->listener, nullptr);
}
