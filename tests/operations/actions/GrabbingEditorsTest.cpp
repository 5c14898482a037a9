// The settings editors of Change Halftone, Transfer, UCR or BG and of Rename
// Spot Color, built from their tables through the toolkit over a document
// session: what they show, what a grab from the selection or a typed row
// changes, and the settings stored and read back.
#include "operations/actions/XAVChangeHalftoneTransferUCRBG.h"
#include "operations/fixes/XAVRenameSpotColor.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/elements/XAPage.h"
#include "session/XARepositoryDocument.h"
#include "session/XASelection.h"
#include "tests/operations/actions/ActionFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/ListControls.h"

namespace action_test {
namespace {

class GrabbingEditorsTest : public OperationEditorTest<ActionTest> {
 protected:
  void TearDown() override {
    repository_.Close();
    OperationEditorTest<ActionTest>::TearDown();
  }
  // Two filled squares, the first painted under a halftone dictionary, the
  // second under the default halftone; both with the same transfer.
  void OpenSquares() {
    OpenPdf(OnePage("/GS1 gs 0 g 10 10 20 20 re f /GS2 gs 50 50 20 20 re f\n",
                    "/ExtGState << /GS1 << /HT 5 0 R /TR /Identity >> /GS2 << /HT /Default /TR /Identity >> >>",
                    {"<< /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 45 /SpotFunction /Round >>"}));
  }
  // Selects the paths of the current page with the given indexes.
  void SelectPaths(const std::vector<size_t>& which) {
    struct Collect : XAVOperation {
      uint32_t GetObjectMask() const override { return kPathKind; }
      bool TakePathWhole(XAElement&) const override { return true; }
      void VisitPath(XAElement& e) override { found.push_back(&e); }
      std::vector<XAElement*> found;
    } collect;
    session_->GetCurrentPage()->AcceptExecute(collect);
    ASSERT_EQ(collect.found.size(), 2u);
    session_->GetSelection().Clear();
    GPtrArray list;
    for (size_t i : which) list.Append(collect.found[i]);
    session_->GetSelection().AddList(list, false);
  }
  bool Shown(int32_t id) { return dialog->GetControl(id)->IsVisible(); }
  XAVPropertyDictionary NewStore() { return XAVPropertyDictionary(CosNewDict(PDDocGetCosDoc(pd_), false, 16)); }

  XARepositoryDocument repository_;
};

TEST_F(GrabbingEditorsTest, TheHalftoneEditorGrabsTheKindFromAnAgreeingSelection) {
  OpenSquares();
  repository_.Reset();
  XAVChangeHalftoneTransferUCRBG action;
  Open(action, 500096);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"Black Generation", "Halftone", "Transfer", "Undercolor Removal"}));
  dialog->SetControlValue(1, 1);
  action.FromEditor(*dialog, 1);
  EXPECT_EQ(action.GetFunctionKind(), 1);
  action.ToEditor(*dialog);
  EXPECT_EQ(Text(2), "to grabbed Halftone");
  EXPECT_EQ(Text(4), "No Halftone grabbed");
  EXPECT_EQ(Text(5), "Grab Halftone from Selection");
  EXPECT_FALSE(Shown(2));
  EXPECT_TRUE(Shown(3));
  EXPECT_TRUE(Shown(4));
  // Nothing selected, then two squares of different halftones: no grab.
  EXPECT_FALSE(dialog->IsControlEnabled(5));
  SelectPaths({0, 1});
  action.ToEditor(*dialog);
  EXPECT_FALSE(dialog->IsControlEnabled(5));
  // The same transfer on both: that kind can be grabbed from them.
  dialog->SetControlValue(1, 2);
  action.FromEditor(*dialog, 1);
  action.ToEditor(*dialog);
  EXPECT_TRUE(dialog->IsControlEnabled(5));
  // One square: its halftone dictionary is grabbed.
  dialog->SetControlValue(1, 1);
  action.FromEditor(*dialog, 1);
  SelectPaths({0});
  action.ToEditor(*dialog);
  ASSERT_TRUE(dialog->IsControlEnabled(5));
  action.FromEditor(*dialog, 5);
  action.ToEditor(*dialog);
  EXPECT_TRUE(action.IsGrabbed(1));
  EXPECT_FALSE(action.IsGrabbed(2));
  EXPECT_TRUE(Shown(2));
  EXPECT_FALSE(Shown(3));
  EXPECT_FALSE(Shown(4));
  GText message;
  EXPECT_TRUE(action.Validate(message));

  // Stored and read back: the kind, the flags and the grabbed dictionary.
  XAVPropertyDictionary stored = NewStore();
  action.WriteProperties(stored, &repository_);
  XAVChangeHalftoneTransferUCRBG read;
  read.ReadProperties(stored, &repository_);
  EXPECT_EQ(read.GetFunctionKind(), 1);
  EXPECT_TRUE(read.IsGrabbed(1));
  EXPECT_FALSE(read.IsGrabbed(0));
  // The transfer was not grabbed: switching to it shows so and fails the check.
  dialog->SetControlValue(1, 2);
  read.FromEditor(*dialog, 1);
  read.ToEditor(*dialog);
  EXPECT_FALSE(Shown(2));
  EXPECT_EQ(Text(4), "No Transfer grabbed");
  EXPECT_FALSE(read.Validate(message));
}

TEST_F(GrabbingEditorsTest, TheRenameEditorAddsAndRemovesRows) {
  OpenPdf(OnePage("0 g 10 10 20 20 re f\n"));
  XAVRenameSpotColor action;
  action.AddRenameEntry("Gold", "Yellow");
  Open(action, 500132);
  action.ToEditor(*dialog);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"Gold\t->\tYellow"}));
  EXPECT_FALSE(dialog->IsControlEnabled(2));
  EXPECT_EQ(Text(3), "Add");
  EXPECT_EQ(Text(2), "Remove");
  // Rows are appended as typed, even one that repeats a from name.
  Type(4, "Silver");
  Type(5, "Gray 50");
  action.FromEditor(*dialog, 3);
  Type(4, "Gold");
  Type(5, "Orange");
  action.FromEditor(*dialog, 3);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"Gold\t->\tYellow", "Silver\t->\tGray 50", "Gold\t->\tOrange"}));
  // Selecting a row enables Remove; removing takes the same entry.
  auto* list = dynamic_cast<TabListBox*>(dialog->GetControl(1));
  ASSERT_NE(list, nullptr);
  list->SetValue(0);
  action.FromEditor(*dialog, 1);
  EXPECT_TRUE(dialog->IsControlEnabled(2));
  action.FromEditor(*dialog, 2);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"Silver\t->\tGray 50", "Gold\t->\tOrange"}));

  // The table as stored: count, then the pairs in order.
  XAVPropertyDictionary stored = NewStore();
  action.WriteProperties(stored, nullptr);
  int32_t count = 0;
  ASSERT_TRUE(stored.GetInt(1, count));
  EXPECT_EQ(count, 2);
  GBytes name;
  ASSERT_TRUE(stored.GetString(100, name));
  EXPECT_EQ(std::string(name.CStr()), "Silver");
  ASSERT_TRUE(stored.GetString(103, name));
  EXPECT_EQ(std::string(name.CStr()), "Orange");
  XAVRenameSpotColor read;
  read.ReadProperties(stored, nullptr);
  Open(read, 500132);
  read.ToEditor(*dialog);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"Silver\t->\tGray 50", "Gold\t->\tOrange"}));
}

}  // namespace
}  // namespace action_test
