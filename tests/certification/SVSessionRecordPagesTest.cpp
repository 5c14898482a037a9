// The certification plug-in's record of a document follows its current page
// through the host's page insertions and deletions, tells the broadcaster
// which record and page are current, and is left alone while locked.
#include <gtest/gtest.h>

#include "session/XABroadcaster.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
ASFixed Points(int32_t n) { return static_cast<ASFixed>(n) << 16; }

class SVSessionRecordPages : public SealvantHostTest {
 protected:
  void AddPageAfter(PDDoc doc, ASInt32 afterIndex) {
    const ASFixedRect box{Points(0), Points(200), Points(200), Points(0)};
    ASSERT_EQ(RunInHostFrame([&] { PDPageRelease(PDDocCreatePage(doc, afterIndex, box)); }), 0);
  }
  void DeletePages(PDDoc doc, ASInt32 first, ASInt32 last) {
    ASSERT_EQ(RunInHostFrame([&] { PDDocDeletePages(doc, first, last, nullptr, nullptr); }), 0);
  }
};

TEST_F(SVSessionRecordPages, TheCurrentPageFollowsInsertedAndDeletedPages) {
  PDDoc doc = Open(Write("doc.pdf", OnePagePdf()));
  auto* record = dynamic_cast<SVSessionRecord*>(CreateDocumentRecordIfMissing(doc));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->CurrentPage(), 0);
  EXPECT_EQ(XABroadcaster::GetLastValue(4), reinterpret_cast<intptr_t>(static_cast<XADocumentRecord*>(record)));
  EXPECT_EQ(XABroadcaster::GetLastValue(5), 0);

  AddPageAfter(doc, 0);   // after the current page: it stays
  EXPECT_EQ(record->CurrentPage(), 0);
  AddPageAfter(doc, -1);  // before it: the same page is now page 1
  EXPECT_EQ(record->CurrentPage(), 1);
  record->SetCurrentPage(2);
  EXPECT_EQ(XABroadcaster::GetLastValue(5), 2);

  DeletePages(doc, 0, 0);  // before the current page
  EXPECT_EQ(record->CurrentPage(), 1);
  DeletePages(doc, 1, 1);  // the current page: the one before it
  EXPECT_EQ(record->CurrentPage(), 0);
  EXPECT_EQ(XABroadcaster::GetLastValue(5), 0);

  // Page 0 current and deleted: page 1 is made current first, which then
  // becomes page 0.
  AddPageAfter(doc, 0);
  DeletePages(doc, 0, 0);
  EXPECT_EQ(record->CurrentPage(), 0);
  EXPECT_EQ(XABroadcaster::GetLastValue(5), 1);
}

TEST_F(SVSessionRecordPages, ALockedRecordIgnoresPageChangesUnlessForced) {
  PDDoc doc = Open(Write("doc.pdf", OnePagePdf()));
  auto* record = dynamic_cast<SVSessionRecord*>(CreateDocumentRecordIfMissing(doc));
  ASSERT_NE(record, nullptr);
  AddPageAfter(doc, 0);
  record->BeginLock();
  record->BeginLock();
  AddPageAfter(doc, -1);
  EXPECT_EQ(record->CurrentPage(), 0);
  record->SetCurrentPage(1);
  EXPECT_EQ(record->CurrentPage(), 0);
  record->SetCurrentPage(1, true);
  EXPECT_EQ(record->CurrentPage(), 1);
  record->EndLock();
  EXPECT_TRUE(record->IsLocked());
  record->EndLock();
  EXPECT_FALSE(record->IsLocked());
  AddPageAfter(doc, -1);
  EXPECT_EQ(record->CurrentPage(), 2);
}

TEST_F(SVSessionRecordPages, ClosingTheDocumentTellsThatNoRecordIsCurrent) {
  PDDoc doc = Open(Write("doc.pdf", OnePagePdf()));
  ASSERT_NE(CreateDocumentRecordIfMissing(doc), nullptr);
  EXPECT_NE(XABroadcaster::GetLastValue(4), 0);
  PDDocClose(doc);
  opened_.clear();
  EXPECT_EQ(XABroadcaster::GetLastValue(4), 0);
  EXPECT_EQ(XABroadcaster::GetLastValue(5), -1);
  EXPECT_EQ(XABroadcaster::GetLastValue(6), 0);
}
}  // namespace
