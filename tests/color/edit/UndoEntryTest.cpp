// The undo entry base and the undo-failure flag.
#include "color/XAUndoEntry.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UTF8Encoding.h"
#include "tests/foundation/system/StartedFoundation.h"

namespace {

// Counts how often the base class really runs the edit or takes it back, which shows the calls
// that it swallows.
class CountingEntry : public XAUndoEntry {
 public:
  explicit CountingEntry(int32_t type = 2095) : type_(type) {}
  int32_t GetType() const override { return type_; }
  void Apply() override { ++applied; }
  void Revert() override { ++reverted; }
  int applied = 0;
  int reverted = 0;

 private:
  int32_t type_;
};

TEST(UndoEntryTest, DoAndUndoRunTheEditOnlyWhenTheStateChanges) {
  CountingEntry entry;
  EXPECT_TRUE(entry.IsUndone());
  EXPECT_TRUE(entry.IsFresh());
  entry.Undo();  // never applied: nothing to take back
  EXPECT_EQ(entry.reverted, 0);
  entry.Do();
  // A second Do in a row must not run the edit again, so the count stays at 1.
  entry.Do();
  EXPECT_EQ(entry.applied, 1);
  EXPECT_FALSE(entry.IsUndone());
  EXPECT_FALSE(entry.IsFresh());
  entry.Undo();
  entry.Undo();
  EXPECT_EQ(entry.reverted, 1);
  EXPECT_TRUE(entry.IsUndone());
  // Once done, an entry stays not fresh even after it is undone. That tells an undone entry from a
  // new one, since both answer true to IsUndone.
  EXPECT_FALSE(entry.IsFresh());
  entry.Do();  // redo
  EXPECT_EQ(entry.applied, 2);
  CountingEntry next;
  // Both entries have type 2095, yet the base class refuses to merge them.
  EXPECT_FALSE(entry.Merge(&next));
}

using UndoEntryNameTest = StartedFoundation;

TEST_F(UndoEntryNameTest, NameIsTheLocalisedTextOfTheType) {
  // The text's number is 100000 plus the type, so type 2095 finds 102095. The other row belongs to
  // type 7 and must not be picked for type 3.
  const GStringTableEntry texts[] = {{102095, "Convert Colors"}, {100007, "Other"}};
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), texts, 2);
  EXPECT_EQ(S(CountingEntry(2095).GetName()), "Convert Colors");
  EXPECT_EQ(CountingEntry(3).GetName().Length(), 0);  // no text for 100003
}

TEST(UndoEntryTest, PendingFlagIsClearedByTheModuleAtStartAndStop) {
  SetPendingFlag(1);
  EXPECT_EQ(GetPendingFlag(), 1);
  XAUndoEntryModule::Instance().Init();
  EXPECT_EQ(GetPendingFlag(), 0);
  // Init has already cleared the flag, so it is set again; otherwise the check after Exit would
  // pass even if Exit did nothing.
  SetPendingFlag(1);
  XAUndoEntryModule::Instance().Exit();
  EXPECT_EQ(GetPendingFlag(), 0);
}

}  // namespace
