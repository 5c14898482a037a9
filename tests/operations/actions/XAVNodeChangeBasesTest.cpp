// The change parts of nodes that are no graphic elements: a whole page and
// an annotation changed as elements inside an edit, their recorded changes
// finding the page (by its index) and the annotation (by its index among
// the page's annotations) again for undo and redo.
#include "operations/framework/XAVChangeBases.h"

#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XAPage.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// Turns every page it visits to 90 degrees.
class TurnPage : public XAVPageNodeChange {
 public:
  // Recorded changes carry this code, which lets the test pick them out of the command's other
  // changes.
  TurnPage() { SetTypeCode(7001); }
  // The copy takes the type code and the saved rotation with it, so a clone can still restore the
  // old value.
  XAVOperation* Clone() const override { return new TurnPage(*this); }
  uint32_t GetObjectMask() const override { return 0x10; }
  // Has to run before ApplyNewValue, which decides from fOld whether there is anything to do.
  void SaveOldValue(XANode& node) override { fOld = static_cast<XAPage&>(node).GetRotation(); }
  bool ApplyNewValue(XANode& node) override {
    // Returning false says that nothing was changed, and then no change is recorded. The second
    // test page, already at 90, depends on this.
    if (fOld == 90) return false;
    static_cast<XAPage&>(node).SetRotation(90);
    return true;
  }
  // Undo needs the saved angle, while redo needs no stored value because the new angle is always
  // 90.
  void RestoreOldValue(XANode& node) override { static_cast<XAPage&>(node).SetRotation(fOld); }
  void ReapplyNewValue(XANode& node) override { static_cast<XAPage&>(node).SetRotation(90); }

 private:
  int32_t fOld = 0;
};

// Moves every annotation it visits by 10 points up and right.
class MoveAnnotation : public XAVAnnotationChange {
 public:
  MoveAnnotation() { SetTypeCode(7002); }
  XAVOperation* Clone() const override { return new MoveAnnotation(*this); }
  uint32_t GetObjectMask() const override { return 0x2000000; }
  // No old value is saved, because the move is relative and is undone by the opposite move. This
  // holds only as long as each undo follows exactly one apply or redo.
  bool ApplyNewValue(XANode& node) override {
    Move(node, 10);
    return true;
  }
  void RestoreOldValue(XANode& node) override { Move(node, -10); }
  void ReapplyNewValue(XANode& node) override { Move(node, 10); }

 private:
  static void Move(XANode& node, int points) {
    auto& annotation = static_cast<XAAnnotation&>(node);
    ASFixedRect r{};
    annotation.GetRect(r);
    // ASFixed has 16 fraction bits, so one point is 65536 and 10 points are 655360. Adding and
    // subtracting this integer is exact, so undo gives back the very same rectangle.
    const ASFixed d = points * 65536;
    // All four sides get the same offset, which keeps the size: 10 10 50 50 becomes 20 20 60 60.
    annotation.SetRect(ASFixedRect{r.left + d, r.top + d, r.right + d, r.bottom + d});
  }
};

// The helpers read the page dictionaries rather than the elements, so the tests see what has
// reached the document.
class NodeChangeBasesTest : public ActionTest {
 protected:
  QPDFObjectHandle Page(int index) {
    PDPage p = PDDocAcquirePage(pd_, index);
    QPDFObjectHandle dict = host_->Documents().PageDict(p);
    PDPageRelease(p);
    return dict;
  }
  int Rotation(int index) {
    QPDFObjectHandle dict = Page(index);
    // A missing /Rotate counts as 0, so an undo passes whether it removes the key or writes 0.
    return dict.hasKey("/Rotate") ? dict.getKey("/Rotate").getIntValueAsInt() : 0;
  }
  // Shows only the first annotation of the first page, with coordinates cut to whole numbers.
  std::string AnnotationRect() {
    QPDFObjectHandle rect = Page(0).getKey("/Annots").getArrayItem(0).getKey("/Rect");
    std::string out;
    for (QPDFObjectHandle v : rect.getArrayAsVector()) out += std::to_string(static_cast<int>(v.getNumericValue())) + " ";
    return out;
  }
};

TEST_F(NodeChangeBasesTest, AWholePageIsChangedAndFoundAgainByItsIndex) {
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>", Stream("", "0 g 0 0 5 5 re f"),
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Rotate 90 /Contents 4 0 R >>"});
  Run(new TurnPage());
  EXPECT_EQ(Rotation(0), 90);
  EXPECT_EQ(Rotation(1), 90);
  XAEditCommand* command = LastCommand();
  ASSERT_NE(command, nullptr);
  int32_t turned = 0;
  for (int32_t i = 0; i < command->ChangeCount(); ++i) {
    // The command may hold changes of other kinds as well, so only those of this operation are
    // counted.
    if (command->ChangeAt(i)->GetTypeCode() != 7001) continue;
    ++turned;
    EXPECT_EQ(command->ChangeAt(i)->GetChangePage(), 0);
  }
  // The count is what proves that the second page was skipped: had it been recorded with an old
  // value of 90, the rotations checked after undo would be the same.
  EXPECT_EQ(turned, 1);
  History().Undo();
  EXPECT_EQ(Rotation(0), 0);
  EXPECT_EQ(Rotation(1), 90);
  History().Redo();
  EXPECT_EQ(Rotation(0), 90);
}

TEST_F(NodeChangeBasesTest, AnAnnotationIsChangedAndFoundAgainByItsIndexOnThePage) {
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [5 0 R 6 0 R] >>",
           Stream("", "0 g 0 0 5 5 re f"), "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] >>",
           "<< /Type /Annot /Subtype /Square /Rect [100 100 150 150] >>"});
  Run(new MoveAnnotation());
  EXPECT_EQ(AnnotationRect(), "20 20 60 60 ");
  XAEditCommand* command = LastCommand();
  ASSERT_NE(command, nullptr);
  // Two annotations are needed here, since with one alone a wrong index of 0 would go unnoticed.
  // The recorded positions must be 0 and 1, in page order.
  std::vector<int32_t> positions;
  for (int32_t i = 0; i < command->ChangeCount(); ++i)
    if (command->ChangeAt(i)->GetTypeCode() == 7002) positions.push_back(command->ChangeAt(i)->GetTargetIndexB(0));
  EXPECT_EQ(positions, (std::vector<int32_t>{0, 1}));
  History().Undo();
  EXPECT_EQ(AnnotationRect(), "10 10 50 50 ");
  History().Redo();
  EXPECT_EQ(AnnotationRect(), "20 20 60 60 ");
}

}  // namespace
}  // namespace action_test
