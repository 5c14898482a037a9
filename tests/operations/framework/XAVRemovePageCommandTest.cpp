// Removing a page of a real three-page document: the page goes, a copy is
// kept in the holding document, undo puts it back at its old index and redo
// removes it again; the only page of a document is never removed.
#include "operations/framework/XAVRemovePageCommand.h"

#include "operations/framework/XAVPluginRole.h"

#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "tests/operations/framework/FrameworkFixture.h"

namespace {

// Runs the remove-page command over a three-page document and checks its pages, the holding
// document, the report record and the page events. A small page node hands each visitor to the
// page callbacks. Use() builds the edit context, through which the command reaches the document,
// the page nodes and the listener, so it must run before Remove(). Remove() selects one page, runs
// the command and returns the newest recorded operation, on which the tests then call undo and
// redo.
class PageAt : public XANode {
 public:
  explicit PageAt(int32_t page) : fPage(page) {}
  void AcceptExecute(XANodeVisitor& v) override { v.ExecutePage(*this); }
  void AcceptUndo(XANodeVisitor& v) override { v.UndoPage(*this); }
  void AcceptRedo(XANodeVisitor& v) override { v.RedoPage(*this); }
  XANode* Clone() const override { return nullptr; }
  uint32_t GetKind() const override { return kPageKind; }
  int32_t GetPageNumber() const override { return fPage; }

 private:
  int32_t fPage;
};

class RemovePageTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // Three one-page documents joined into the first: pages of squares of
    // side 10, 20 and 30.
    std::vector<PDDoc> docs;
    for (int side : {10, 20, 30}) {
      const std::string s = std::to_string(side);
      OpenPage("", "0 0 " + s + " " + s + " re f");
      ClosePage();
      docs.push_back(pageDoc);
    }
    // The second argument is the page to insert after, counted from 0. The page of side 20 goes
    // after page 0 and the one of side 30 after page 1, which gives the order 10, 20, 30.
    PDDocInsertPages(docs[0], 0, docs[1], 0, 1, 3, nullptr, nullptr);
    PDDocInsertPages(docs[0], 1, docs[2], 0, 1, 3, nullptr, nullptr);
    // Inserting copies the page, so this document still has its one page and can serve as the
    // document whose only page must stay.
    single = docs[1];
    holding = PDDocCreate();
    for (int i = 0; i < 3; ++i) nodes.push_back(std::make_unique<PageAt>(i));
    Use(docs[0]);
  }
  void TearDown() override {
    // The current context is cleared before it is destroyed, so that no pointer to it is left
    // behind.
    XAEditContext::SetCurrent(nullptr);
    edit.reset();
    PDDocClose(holding);
    FrameworkTest::TearDown();
  }
  // Each call makes a new context with nothing recorded. The page nodes and the event list are
  // shared by the documents, so node 0 also serves the one-page document.
  void Use(PDDoc d) {
    target = d;
    edit = std::make_unique<XAEditContext>(d, 0, nullptr, nullptr, std::vector<XAElement*>{});
    edit->SetReportTarget(&Records());
    edit->SetPageFinder([this](int32_t i) -> XANode* { return i >= 0 && i < 3 ? nodes[i].get() : nullptr; });
    edit->SetPageListener([this](XAEditContext::PageEvent e, int32_t page) {
      events.push_back((e == XAEditContext::PageEvent::kGoing ? "going " : "inserted ") + std::to_string(page));
    });
    XAEditContext::SetCurrent(edit.get());
  }
  // The content of every page of the target document, in order.
  std::vector<std::string> Pages(PDDoc d) {
    std::vector<std::string> out;
    for (ASInt32 i = 0; i < PDDocGetNumPages(d); ++i) {
      PDPage p = PDDocAcquirePage(d, i);
      out.push_back(Bytes(CosDictGet(PDPageGetCosObj(p), ASAtomFromString("Contents"))));
      PDPageRelease(p);
    }
    return out;
  }
  // The bit is popped again, so the node's stack is the same before and after. The command is a
  // local object: what the caller gets is the context's record, or null when the context has
  // recorded nothing.
  XAVOperation* Remove(int32_t index) {
    nodes[index]->PushBit(true);
    XAVRemovePageCommand remove(&holding);
    remove.SetEnabled(true);
    nodes[index]->AcceptExecute(remove);
    nodes[index]->PopBit();
    return edit->RecordedCount() > 0 ? edit->RecordedAt(edit->RecordedCount() - 1) : nullptr;
  }

  std::vector<std::unique_ptr<PageAt>> nodes;
  std::vector<std::string> events;
  PDDoc target = nullptr;
  PDDoc single = nullptr;
  PDDoc holding = nullptr;
  std::unique_ptr<XAEditContext> edit;
};

TEST_F(RemovePageTest, UndoPutsTheRemovedPageBackAtItsIndexAndRedoRemovesItAgain) {
  const std::vector<std::string> original = Pages(target);
  ASSERT_EQ(original.size(), 3u);
  // Each round ends with an undo, so the next one starts from three pages again. The holding
  // document is not emptied: undo and redo leave its count alone, and round 2 finds pages 0 and 1
  // already there.
  for (int32_t index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    events.clear();
    XAVOperation* change = Remove(index);
    ASSERT_NE(change, nullptr);
    std::vector<std::string> without = original;
    without.erase(without.begin() + index);
    EXPECT_EQ(Pages(target), without);
    // The holding document keeps the page, after the ones kept before.
    EXPECT_EQ(PDDocGetNumPages(holding), index + 1);
    EXPECT_EQ(Pages(holding).back(), original[static_cast<size_t>(index)]);
    auto* removal = dynamic_cast<XAVRemovePageCommand*>(change);
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ(removal->GetHoldingIndex(), index);
    change->UndoChange();
    EXPECT_EQ(Pages(target), original);
    change->RedoChange();
    EXPECT_EQ(Pages(target), without);
    change->UndoChange();
    EXPECT_EQ(Pages(target), original);
    const std::string i = std::to_string(index);
    // Removal and redo each announce the page as going, and the two undos each announce it as
    // inserted.
    EXPECT_EQ(events, (std::vector<std::string>{"going " + i, "inserted " + i, "going " + i, "inserted " + i}));
  }
}

TEST_F(RemovePageTest, TheRemovalIsReportedWithItsPage) {
  PrototypeRegistry::Append(new ProbeOperation(XAVRemovePageCommand::kTypeCode, kActionOperation));
  ASSERT_NE(Remove(1), nullptr);
  XACosDict record = XACosDict::OpenChildAt(&Records(), XAVRemovePageCommand::kTypeCode, 0);
  int32_t page = -1;
  ASSERT_TRUE(record.GetInt(kRecordPageKey, page));
  EXPECT_EQ(page, 1);
  GText name;
  // A fresh command makes the name, so it comes from the record and not from the state of the
  // command that ran.
  XAVRemovePageCommand().GetReportName(record, name);
  EXPECT_EQ(name, GText("Removed page"));
}

TEST_F(RemovePageTest, TheOnlyPageAndAnUnselectedPageStay) {
  nodes[1]->PushBit(false);
  XAVRemovePageCommand remove(&holding);
  nodes[1]->AcceptExecute(remove);
  EXPECT_EQ(PDDocGetNumPages(target), 3);

  // The new context has no records, so a null result below means that this removal recorded
  // nothing.
  Use(single);
  const std::vector<std::string> before = Pages(single);
  EXPECT_EQ(Remove(0), nullptr);
  EXPECT_EQ(Pages(single), before);
  EXPECT_EQ(PDDocGetNumPages(holding), 0);
  EXPECT_TRUE(events.empty());
}

// The certification plug-in's copy keeps no copy of the page: the removal
// goes ahead all the same, the holding document stays as it was, and undo
// changes nothing. Its only page is still never removed.
TEST_F(RemovePageTest, TheCertificationPluginKeepsNoCopyAndUndoChangesNothing) {
  SetPluginRole(XAVPluginRole::kCertification);
  // A failed ASSERT returns from the test at once; the destructor still sets the role back for the
  // tests that follow.
  struct EditingAgain {
    ~EditingAgain() { SetPluginRole(XAVPluginRole::kEditing); }
  } editingAgain;
  const std::vector<std::string> original = Pages(target);
  XAVOperation* change = Remove(1);
  ASSERT_NE(change, nullptr);
  const std::vector<std::string> without = {original[0], original[2]};
  EXPECT_EQ(Pages(target), without);
  EXPECT_EQ(PDDocGetNumPages(holding), 0);
  // The index is 0 although the holding document is empty, so here it does not point at a kept
  // page.
  EXPECT_EQ(dynamic_cast<XAVRemovePageCommand*>(change)->GetHoldingIndex(), 0);
  change->UndoChange();
  EXPECT_EQ(Pages(target), without);
  EXPECT_EQ(events, (std::vector<std::string>{"going 1"}));
  Use(single);
  EXPECT_EQ(Remove(0), nullptr);
  EXPECT_EQ(PDDocGetNumPages(single), 1);
}

}  // namespace
