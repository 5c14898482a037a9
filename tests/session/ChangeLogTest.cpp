// The change log of certified documents, against a stand-in of the
// certification engine that keeps what it is sent: one description per run
// of actions with the same texts, page areas in the order of the pages, the
// descriptions removed in reverse on undo and sent again on redo, and a
// removal the engine refuses.
#include <map>

#include "session/SVPageRunCommand.h"
#include "session/XAChangeLog.h"
#include "tests/session/EditFixture.h"

namespace edit_test {
namespace {

class EngineStandIn : public XACertificationLink {
 public:
  bool IsCertified(PDDoc) override { return certified; }
  int32_t GetApplicationIndex() override { return 3; }
  void BeginChanges(PDDoc, int32_t application) override {
    EXPECT_EQ(application, 3);
    ++open;
  }
  void EndChanges(PDDoc, int32_t) override { --open; }
  int32_t AddChangeDescription(PDDoc, int32_t, const XAChangeDescription& description) override {
    EXPECT_EQ(open, 1);  // inside a change batch
    held[nextId] = description;
    return nextId++;
  }
  bool RemoveChangeDescription(PDDoc, int32_t, int32_t id) override {
    removed.push_back(id);
    if (refuse) return false;
    return held.erase(id) == 1;
  }

  bool certified = true;
  bool refuse = false;
  int open = 0;
  int32_t nextId = 1;
  std::map<int32_t, XAChangeDescription> held;
  std::vector<int32_t> removed;
};

// Marks every page it visits as changed as a whole.
class NamedPageMark : public XAVOperation {
 public:
  explicit NamedPageMark(const char* name) : fName(name) { SetTypeCode(1010); }
  int32_t GetKind() const override { return kActionOperation; }
  uint32_t GetObjectMask() const override { return kPageKind; }
  void GetDescription(GText& out) const override { out = GText(fName); }
  void VisitPage(XANode& page) override { GetCurrentEdit()->MarkPageChanged(page.GetPageNumber(), true); }

 private:
  const char* fName;
};

class ChangeLogTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    SetCertificationLink(&engine);
  }
  void TearDown() override {
    SetCertificationLink(nullptr);
    EditTest::TearDown();
  }
  std::vector<int32_t> PagesOf(const XAChangeDescription& d) {
    std::vector<int32_t> pages;
    for (const XAChangePageArea& item : d.items) pages.push_back(item.GetPageNumber());
    return pages;
  }
  EngineStandIn engine;
};

TEST_F(ChangeLogTest, AnActionLeavesOneDescriptionWithTheAreasOfEveryPage) {
  Open(3);
  ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, 0, -1, -1), 0);
  EXPECT_EQ(engine.open, 0);
  ASSERT_EQ(engine.held.size(), 1u);
  const XAChangeDescription& d = engine.held.begin()->second;
  EXPECT_EQ(PagesOf(d), (std::vector<int32_t>{0, 1, 2}));
  for (const XAChangePageArea& item : d.items) {
    // Each page's two paths, before (and after, where the box grew).
    EXPECT_GE(item.GetRectangles().size(), 2u);
    for (const ASFixedRect& r : item.GetRectangles()) EXPECT_FALSE(IsEmptyFixedRect(r));
  }
  EXPECT_FALSE(d.texts.empty());

  History().Undo();
  EXPECT_EQ(engine.removed, std::vector<int32_t>{1});
  EXPECT_TRUE(engine.held.empty());
  History().Redo();
  ASSERT_EQ(engine.held.size(), 1u);
  EXPECT_EQ(engine.held.begin()->first, 2);  // sent again with a new id
  EXPECT_EQ(PagesOf(engine.held.begin()->second), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(ChangeLogTest, ActionsWithOtherTextsStartNewDescriptionsRemovedInReverse) {
  Open(2);
  XAVActionSequence sequence(1010, 0, -1, -1);
  sequence.Append(new NamedPageMark("first"));
  sequence.AppendLight(new ThinLineCheck(9));  // a check: never logged
  sequence.Append(new NamedPageMark("second"));
  RunEditCommand(&sequence, nullptr);
  // first, second on page 0, then first, second on page 1: each change of
  // texts sends the pending description.
  ASSERT_EQ(engine.held.size(), 4u);
  const char* names[] = {"first", "second", "first", "second"};
  int32_t page = 0;
  for (const auto& [id, d] : engine.held) {
    ASSERT_FALSE(d.texts.empty());
    EXPECT_EQ(d.texts[0].text, GText(names[id - 1]));
    // A whole page marked: a page area without rectangles.
    ASSERT_EQ(PagesOf(d), std::vector<int32_t>{page});
    EXPECT_TRUE(d.items[0].GetRectangles().empty());
    if (id % 2 == 0) ++page;
  }
  History().Undo();
  EXPECT_EQ(engine.removed, (std::vector<int32_t>{4, 3, 2, 1}));
}

TEST_F(ChangeLogTest, APageRunKeepsNoChangeRecordButLogsAndListsTheChangingActions) {
  for (const bool certified : {true, false}) {
    SCOPED_TRACE(certified ? "certified" : "ordinary");
    engine.certified = certified;
    Open(3);
    XAVActionSequence sequence(1095, 0, -1, -1);
    sequence.AppendLight(new LineWeightFix(5));
    SVPageRunCommand command(sequence, *session_);
    ASSERT_EQ(ExecuteWithoutUndo(command, *session_), 0);
    // Every page's changes are written back, none is kept for undo.
    for (int page = 0; page < 3; ++page) EXPECT_EQ(Widths(page), (std::vector<std::string>{"5", "1"}));
    EXPECT_EQ(command.ChangeCount(), 0);
    // On a certified document the changes are described and each one
    // lists the fix's place in the sequence.
    EXPECT_EQ(engine.held.size(), certified ? 1u : 0u);
    EXPECT_EQ(command.GetLogIds().empty(), !certified);
    for (int32_t id : command.GetLogIds()) EXPECT_EQ(id, 0);
    engine.held.clear();
    Close();
  }
}

TEST_F(ChangeLogTest, ARefusedRemovalIsTriedAgainOnTheNextUndo) {
  Open(1);
  ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, 0, -1, -1), 0);
  ASSERT_EQ(engine.held.size(), 1u);
  engine.refuse = true;
  History().Undo();
  EXPECT_EQ(engine.removed, std::vector<int32_t>{1});
  engine.refuse = false;
  History().Redo();
  History().Undo();
  // The refused description and the one sent by the redo.
  EXPECT_EQ(engine.removed, (std::vector<int32_t>{1, 2, 1}));
  EXPECT_TRUE(engine.held.empty());
}

TEST_F(ChangeLogTest, AnUncertifiedDocumentLogsNothing) {
  engine.certified = false;
  Open(2);
  ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, 0, -1, -1), 0);
  History().Undo();
  EXPECT_TRUE(engine.held.empty());
  EXPECT_TRUE(engine.removed.empty());
  EXPECT_EQ(engine.nextId, 1);
}

}  // namespace
}  // namespace edit_test
