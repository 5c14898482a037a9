// The undo history as the Action List editor's "Grab Undo" reads it over a
// real document session: nothing without a document, the edits handed out
// newest first from the marked position as copies, an edit of an operation
// that cannot be stored in an Action List refused while the position still
// moves past it, and an empty slot at the end.
#include <gtest/gtest.h>

#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVOperation.h"
#include "pdfmodel/elements/XANode.h"
#include "session/EditUndoHelpers.h"
#include "session/XADocumentRecord.h"
#include "session/XAEditCommand.h"
#include "tests/session/EditFixture.h"

namespace edit_test {
namespace {

// An operation that visits the pages and changes nothing; listed in the
// Action List editor's categories, or not (an internal one of the tools).
class ListedProbe : public XAVOperation {
 public:
  ListedProbe(int32_t category, int32_t typeCode) : fCategory(category) { SetTypeCode(typeCode); }
  XAVOperation* Clone() const override { return new ListedProbe(*this); }
  int32_t GetKind() const override { return kActionOperation; }
  int32_t GetListCategory() const override { return fCategory; }
  uint32_t GetObjectMask() const override { return kPageKind; }

 private:
  int32_t fCategory;
};

std::vector<int32_t> TypeCodes(const XAVActionSequence& sequence) {
  std::vector<int32_t> codes;
  for (int32_t i = 0; i < sequence.Count(); ++i) codes.push_back(sequence.At(i)->GetTypeCode());
  return codes;
}

TEST_F(EditTest, GrabUndoHandsOutStorableEditsNewestFirstAndStepsPastTheOthers) {
  XAVActionSequence grabbed(0, -1, -1, -1);
  // Without a document every helper does nothing.
  ASSERT_EQ(GetCurrentDocumentRecord(), nullptr);
  EXPECT_EQ(GetCurrentEditSession(), nullptr);
  MarkUndoPosition();
  ClearUndoFlag();
  EXPECT_FALSE(CanBuildActionListFromUndo());
  EXPECT_FALSE(BuildActionListFromUndo(grabbed));
  EXPECT_EQ(grabbed.Count(), 0);

  Open(1);
  ASSERT_NE(GetCurrentEditSession(), nullptr);
  ListedProbe* made[] = {new ListedProbe(3, 1001), new ListedProbe(0, 1002), new ListedProbe(4, 1003)};
  for (ListedProbe* probe : made) ASSERT_EQ(RunActionAsEdit(probe, 0, 0, -1, -1), 0);
  MarkUndoPosition();
  const struct {
    bool offered;
    bool built;
    std::vector<int32_t> codes;
  } presses[] = {
      {true, true, {1003}},
      {false, false, {1003}},  // the tool's own operation: nothing taken
      {true, true, {1003, 1001}},
      {false, false, {1003, 1001}},  // no edit before the first
  };
  for (const auto& press : presses) {
    EXPECT_EQ(CanBuildActionListFromUndo(), press.offered);
    EXPECT_EQ(BuildActionListFromUndo(grabbed), press.built);
    EXPECT_EQ(TypeCodes(grabbed), press.codes);
  }
  // Copies: the history keeps its own operations.
  for (int32_t i = 0; i < grabbed.Count(); ++i)
    for (ListedProbe* probe : made) EXPECT_NE(grabbed.At(i), probe);
  grabbed.Clear();
}

}  // namespace
}  // namespace edit_test
