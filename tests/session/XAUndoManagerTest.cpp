// The undo ring: its depth, redo entries dropped by a push, merging right
// after a push only, the menu texts during an undo and the ring emptied by
// an undo that could not be carried out.
#include "session/XAUndoManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "color/XAUndoEntry.h"

namespace {

// Counts its runs and deletions; merges with an entry of the same key when
// asked; can raise the undo-failure flag when undone.
class Entry : public XAUndoable {
 public:
  Entry(int key, std::vector<int>* deleted, XAUndoManager* history = nullptr)
      : fKey(key), fDeleted(deleted), fHistory(history) {}
  ~Entry() override {
    if (fDeleted) fDeleted->push_back(fKey);
  }
  void Apply() override {
    ++applied;
    // A redo that raises after it set the undo-failure flag.
    if (raiseOnRedo && applied > 1) {
      SetPendingFlag(1);
      throw std::runtime_error("redo");
    }
    if (mismatchOnRedo && applied > 1) SetPendingFlag(1);
    fApplied = true;
  }
  void Revert() override {
    fApplied = false;
    if (fHistory) fHistory->UndoMenuText(textDuringUndo);
    if (failUndo) SetPendingFlag(1);
    if (raiseOnUndo) throw std::runtime_error("undo");
  }
  bool IsApplied() const override { return fApplied; }
  int32_t GetNameCode() const override { return fKey; }
  bool MergeWith(XAUndoable* newer) override { return mergeable && static_cast<Entry*>(newer)->fKey == fKey; }

  int applied = 0;
  bool mergeable = false;
  bool failUndo = false;
  bool raiseOnUndo = false, raiseOnRedo = false, mismatchOnRedo = false;
  GText textDuringUndo;

 private:
  int fKey;
  std::vector<int>* fDeleted;
  XAUndoManager* fHistory;
  bool fApplied = false;
};

GText Named(const char* prefix, const GText& name) {
  GText out(prefix);
  out.Append(name);
  return out;
}

int Undos(XAUndoManager& history) {
  int n = 0;
  while (history.CanUndo()) {
    history.Undo();
    ++n;
  }
  return n;
}

TEST(XAUndoManagerTest, DepthGivesTheNumberOfSteps) {
  struct Case {
    int depth, pushes, capacity, undos;
  };
  for (const Case c : {Case{0, 5, 4, 3}, Case{2, 5, 4, 3}, Case{3, 2, 4, 2}, Case{10, 12, 11, 10}}) {
    std::vector<int> deleted;
    XAUndoManager history(c.depth);
    EXPECT_EQ(history.GetCapacity(), c.capacity);
    for (int i = 0; i < c.pushes; ++i) history.Push(new Entry(i, &deleted));
    EXPECT_EQ(Undos(history), c.undos) << c.depth;
    // The entries that fell out of the ring are gone.
    EXPECT_EQ(static_cast<int>(deleted.size()), c.pushes > c.undos ? c.pushes - c.undos : 0);
  }
}

TEST(XAUndoManagerTest, APushAfterAnUndoDropsTheRedoEntries) {
  std::vector<int> deleted;
  XAUndoManager history(5);
  history.Push(new Entry(1, &deleted));
  history.Push(new Entry(2, &deleted));
  history.Undo();
  EXPECT_TRUE(history.CanRedo());
  history.Push(new Entry(3, &deleted));
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(deleted, std::vector<int>{2});
  history.Redo();  // nothing to redo
  EXPECT_EQ(Undos(history), 2);
}

TEST(XAUndoManagerTest, MergingOnlyRightAfterAPush) {
  std::vector<int> deleted;
  XAUndoManager history(5);
  auto* first = new Entry(7, &deleted);
  first->mergeable = true;
  history.Push(first);
  history.Push(new Entry(7, &deleted));  // merged away
  EXPECT_EQ(deleted, std::vector<int>{7});
  EXPECT_EQ(Undos(history), 1);
  history.Redo();
  history.Undo();
  // The undo cleared the merge flag: the next push is a step of its own.
  history.Redo();
  history.Push(new Entry(7, &deleted));
  EXPECT_EQ(deleted.size(), 1u);
  EXPECT_EQ(Undos(history), 2);
}

TEST(XAUndoManagerTest, UndoIfAnyActsOnlyAfterAPush) {
  XAUndoManager history(5);
  history.Push(new Entry(1, nullptr));
  history.Push(new Entry(2, nullptr));
  history.UndoIfAny();
  EXPECT_TRUE(history.CanRedo());
  history.UndoIfAny();  // after an undo: nothing
  EXPECT_TRUE(history.CanUndo());
  history.Undo();
  EXPECT_FALSE(history.CanUndo());
}

TEST(XAUndoManagerTest, MenuTextsNameTheEntries) {
  XAUndoManager history(5);
  GText text;
  history.UndoMenuText(text);
  EXPECT_EQ(text, GText("Can't Undo"));
  history.RedoMenuText(text);
  EXPECT_EQ(text, GText("Can't Redo"));
  auto* entry = new Entry(1010, nullptr, &history);
  history.Push(entry);
  GText name;
  entry->GetName(name);
  history.UndoMenuText(text);
  EXPECT_EQ(text, Named("Undo ", name));
  history.Undo();
  // While it was undone the Undo text named it.
  EXPECT_EQ(entry->textDuringUndo, Named("Undo ", name));
  history.RedoMenuText(text);
  EXPECT_EQ(text, Named("Redo ", name));
}

TEST(XAUndoManagerTest, AFailedUndoEmptiesTheRing) {
  std::vector<int> deleted;
  XAUndoManager history(5);
  history.Push(new Entry(1, &deleted));
  auto* failing = new Entry(2, &deleted);
  failing->failUndo = true;
  history.Push(failing);
  history.Undo();
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(deleted.size(), 2u);
  EXPECT_EQ(GetPendingFlag(), 0);
}

// An entry that raises while it is undone or redone may have changed part
// of the document: the ring lets go of every entry, the error passes on, no
// flag is left to fail the next undo, and the menu texts follow the ring
// again (not the entry that was being undone).
TEST(XAUndoManagerTest, AnUndoOrRedoThatRaisesEmptiesTheRing) {
  for (const bool redo : {false, true}) {
    std::vector<int> deleted;
    XAUndoManager history(5);
    history.Push(new Entry(1, &deleted));
    auto* raising = new Entry(2, &deleted, &history);
    raising->raiseOnUndo = !redo;
    raising->raiseOnRedo = redo;
    history.Push(raising);
    if (redo) {
      history.Undo();
      ASSERT_TRUE(history.CanRedo());
      EXPECT_THROW(history.Redo(), std::runtime_error);
    } else {
      EXPECT_THROW(history.Undo(), std::runtime_error);
    }
    EXPECT_FALSE(history.CanUndo()) << redo;
    EXPECT_FALSE(history.CanRedo()) << redo;
    EXPECT_EQ(deleted.size(), 2u) << redo;
    EXPECT_EQ(GetPendingFlag(), 0) << redo;
    GText text;
    history.UndoMenuText(text);
    EXPECT_EQ(text, GText("Can't Undo")) << redo;
    // The next edit is undone as usual and names itself.
    auto* next = new Entry(3, &deleted);
    history.Push(next);
    GText name;
    next->GetName(name);
    history.UndoMenuText(text);
    EXPECT_EQ(text, Named("Undo ", name)) << redo;
    history.Undo();
    EXPECT_TRUE(history.CanRedo()) << redo;
  }
}

// A redo that finds the page otherwise than recorded leaves the flag set:
// the next undo then empties the ring, so that nothing is undone or redone
// on a history that no longer fits the document.
TEST(XAUndoManagerTest, AMismatchFoundByARedoEmptiesTheRingAtTheNextUndo) {
  std::vector<int> deleted;
  XAUndoManager history(5);
  history.Push(new Entry(1, &deleted));
  auto* entry = new Entry(2, &deleted);
  entry->mismatchOnRedo = true;
  history.Push(entry);
  history.Undo();
  history.Redo();
  EXPECT_EQ(GetPendingFlag(), 1);
  history.Undo();
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(GetPendingFlag(), 0);
}

TEST(XAUndoManagerTest, TheGrabPositionStepsBackThroughTheEntries) {
  XAUndoManager history(5);
  auto* a = new Entry(1, nullptr);
  auto* b = new Entry(2, nullptr);
  history.Push(a);
  history.Push(b);
  history.MarkUndoPosition();
  EXPECT_EQ(history.PeekLast(), b);
  XAUndoable* out = nullptr;
  ASSERT_TRUE(history.StepBack(out));
  EXPECT_EQ(out, b);
  ASSERT_TRUE(history.StepBack(out));
  EXPECT_EQ(out, a);
  EXPECT_FALSE(history.StepBack(out));
}

}  // namespace
