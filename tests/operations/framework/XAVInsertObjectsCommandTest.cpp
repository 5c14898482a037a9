// Inserting copies of a content into a form on a real page: the copies go
// into the form's content at the index, marked as inserted, and the record
// that the edit keeps takes them out on undo and puts fresh copies back on
// redo.
#include "operations/framework/XAVInsertObjectsCommand.h"

#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAForm.h"
#include "tests/operations/framework/FrameworkFixture.h"

namespace {

class InsertObjectsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    const std::string form = "0 0 10 10 re f 30 30 10 10 re f";
    OpenPage("/XObject << /Fm0 5 0 R >>", "/Fm0 Do 60 60 20 20 re f",
             {"<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Length " + std::to_string(form.size()) +
              " >>\nstream\n" + form + "\nendstream"});
    tree = std::make_unique<TestContent>(content, 0);
    XAElementFactory factory;
    tree->BuildChildren(factory);
    ASSERT_EQ(tree->GetCount(), 2);
    formNode = dynamic_cast<XAForm*>(&At(0));
    ASSERT_NE(formNode, nullptr);
    ASSERT_NE(formNode->GetContent(), nullptr);
    ASSERT_EQ(formNode->GetContent()->GetCount(), 2);
    // The content to insert: a copy of the page's own square.
    source = PDEContentCreate();
    PDEElement square = PDEElementCopy(At(1).GetHostElement(), 0);
    PDEContentAddElem(source, -1, square);
    PDERelease(square);
    edit = std::make_unique<XAEditContext>(pageDoc, 0, page, content, std::vector<XAElement*>{});
    edit->SetElementFinder([this](int32_t pageIndex, const GArray<int32_t>& a, const GArray<int32_t>&,
                                  const GArray<int32_t>&) -> XAElement* {
      return pageIndex == 0 && a.Count() == 1 && a[0] >= 0 && a[0] < tree->GetCount() ? tree->Children().At(a[0])
                                                                                        : nullptr;
    });
    XAEditContext::SetCurrent(edit.get());
  }
  void TearDown() override {
    XAEditContext::SetCurrent(nullptr);
    edit.reset();
    if (source != nullptr) PDERelease(source);
    FrameworkTest::TearDown();
  }
  // The boxes of the form's host elements, in order.
  std::vector<std::vector<int>> FormBoxes() {
    std::vector<std::vector<int>> out;
    XAContent* inner = formNode->GetContent();
    for (int32_t i = 0; i < inner->GetHostCount(); ++i) {
      ASFixedRect r{};
      PDEElementGetBBox(inner->GetHostElement(i), &r);
      out.push_back({r.left / 65536, r.bottom / 65536, r.right / 65536, r.top / 65536});
    }
    return out;
  }

  XAForm* formNode = nullptr;
  PDEContent source = nullptr;
  std::unique_ptr<XAEditContext> edit;
};

TEST_F(InsertObjectsTest, CopiesGoInAtTheIndexAndUndoAndRedoFollow) {
  const auto before = FormBoxes();
  // Paths are marked through their sub-paths.
  auto mark = [](XAElement* e) { return e->GetPart(0)->GetFlag4(); };
  formNode->GetContent()->Children().At(0)->GetPart(0)->SetFlag4(true);
  At(0).PushBit(true);
  XAVInsertObjectsCommand insert(source, 1, 0, true);
  At(0).AcceptExecute(insert);
  const auto inserted = std::vector<std::vector<int>>{before[0], {60, 60, 80, 80}, before[1]};
  EXPECT_EQ(FormBoxes(), inserted);
  XAContent* inner = formNode->GetContent();
  ASSERT_EQ(inner->GetCount(), 3);
  // Only the new element carries the insertion mark.
  EXPECT_FALSE(mark(inner->Children().At(0)));
  EXPECT_TRUE(mark(inner->Children().At(1)));
  EXPECT_FALSE(mark(inner->Children().At(2)));
  EXPECT_EQ(PDEContentGetNumElems(source), 1);  // the source keeps its element
  ASSERT_EQ(edit->RecordedCount(), 1);
  XAVOperation* record = edit->RecordedAt(0);
  record->UndoChange();
  EXPECT_EQ(FormBoxes(), before);
  record->RedoChange();
  EXPECT_EQ(FormBoxes(), inserted);
  record->UndoChange();
  EXPECT_EQ(FormBoxes(), before);
}

TEST_F(InsertObjectsTest, AnUnselectedFormOrAnEmptyContentChangesNothing) {
  At(0).PushBit(false);
  XAVInsertObjectsCommand insert(source, 0, 0, false);
  At(0).AcceptExecute(insert);
  At(0).PushBit(true);
  PDEContent empty = PDEContentCreate();
  XAVInsertObjectsCommand nothing(empty, 0, 0, false);
  PDERelease(empty);
  At(0).AcceptExecute(nothing);
  EXPECT_EQ(formNode->GetContent()->GetCount(), 2);
  EXPECT_EQ(edit->RecordedCount(), 0);
}

}  // namespace
