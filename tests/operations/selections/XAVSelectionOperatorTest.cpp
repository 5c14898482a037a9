// The selection operator and the object-type selections over a page holding
// a stroked path, a text and an image: the bits each node ends with.
#include "operations/selections/XAVSelectionOperator.h"

#include <algorithm>

#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectObjectType.h"
#include "operations/selections/XAVSelectionBases.h"
#include "tests/operations/selections/SelectionFixture.h"

namespace {

constexpr uint32_t kSub = kSubPathKind, kRun = kTextRunKind,
                   kImage = kImageKind, kPage = kPageKind, kContent = kContentKind;

class OperatorTest : public SelectionTest {
 protected:
  PDDoc Mixed() {
    return OnePage("",
                   "/Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> /XObject << /Im 5 0 R >>",
                   "2 w 0 0 m 10 10 l S BT /F 12 Tf 20 20 Td (A) Tj ET q 10 0 0 10 40 40 cm /Im Do Q",
                   {StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                 "/BitsPerComponent 8",
                                 "\x80")});
  }
};

TEST_F(OperatorTest, ObjectTypesMarkExactlyTheirKind) {
  ASSERT_NE(Mixed(), nullptr);
  const struct {
    uint32_t mask;
    std::vector<uint32_t> selected;
  } cases[] = {
      {kSub, {kSub}},  // the sub-path, not its path
      {kRun, {kRun}},  // the text run, not its text
      {kImage, {kImage}},
      {kFormKind, {}},
  };
  for (const auto& c : cases) {
    XAVSelectObjectType select(c.mask);
    Run({&select});
    EXPECT_EQ(SelectedKinds(), c.selected) << std::hex << c.mask;
    // Every node got exactly one bit: popping it leaves nothing selected.
    XAVSelectionOperator pop(5);
    Run({&pop});
    EXPECT_TRUE(SelectedKinds().empty());
  }
  // The walk offers the page, its content and the parts of paths and texts.
  std::vector<uint32_t> kinds;
  for (const Marked& m : Walk()) kinds.push_back(m.kind);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kPage, kContent, kSub, kRun, kImage}));
}

TEST_F(OperatorTest, OperatorsCombineTheTopBits) {
  ASSERT_NE(Mixed(), nullptr);
  XAVSelectObjectType sub(kSub), run(kRun), image(kImage);
  XAVSelectionOperator orOp(2), andOp(3), notOp(4), all(1), dup(6), pop(5);
  Run({&sub, &run, &orOp});
  EXPECT_EQ(SelectedKinds(), (std::vector<uint32_t>{kSub, kRun}));
  Run({&sub, &andOp});  // (sub OR run) AND sub
  EXPECT_EQ(SelectedKinds(), (std::vector<uint32_t>{kSub}));
  Run({&notOp});
  EXPECT_EQ(SelectedKinds(), (std::vector<uint32_t>{kPage, kContent, kRun, kImage}));
  // x AND NOT x leaves nothing.
  Run({&dup, &notOp, &andOp});
  EXPECT_TRUE(SelectedKinds().empty());
  Run({&pop, &all});
  EXPECT_EQ(SelectedKinds().size(), 5u);
  // A temporary selection and a Pop leave the stack as it was.
  Run({&pop, &image, &pop});
  EXPECT_TRUE(SelectedKinds().empty());
}

TEST_F(OperatorTest, ResultListsReceiveTheNodesLeftSelected) {
  ASSERT_NE(Mixed(), nullptr);
  XAVSelectObjectType image(kImage), run(kRun);
  GPtrArray orList, popList;
  XAVSelectionOperator orOp(2, &orList), pop(5, &popList);
  Run({&image, &run, &orOp});
  ASSERT_EQ(orList.Count(), 2);
  EXPECT_EQ(static_cast<XANode*>(orList[0])->GetKind(), kRun);
  EXPECT_EQ(static_cast<XANode*>(orList[1])->GetKind(), kImage);
  // A temporary selection over it and a Pop: the list holds the nodes whose
  // top was 1 before.
  Run({&run, &pop});
  ASSERT_EQ(popList.Count(), 2);
  EXPECT_EQ(SelectedKinds(), (std::vector<uint32_t>{kRun, kImage}));
  // Select All appends everything the run offers: the document and the
  // five nodes of the page.
  GPtrArray allList;
  XAVSelectionOperator all(1, &allList);
  Run({&all});
  EXPECT_EQ(allList.Count(), 6);
  // A copy takes its own list with the same nodes.
  XAVSelectionOperator copy(all);
  ASSERT_NE(copy.GetResultList(), nullptr);
  EXPECT_NE(copy.GetResultList(), &allList);
  EXPECT_EQ(copy.GetResultList()->Count(), 6);
}

TEST_F(OperatorTest, KindsOutsideTheRangeDoNothing) {
  ASSERT_NE(Mixed(), nullptr);
  XAVSelectObjectType image(kImage);
  GPtrArray list;
  XAVSelectionOperator none(7, &list), zero(0);
  Run({&image, &none, &zero});
  EXPECT_EQ(SelectedKinds(), (std::vector<uint32_t>{kImage}));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(none.GetTypeCode(), 1214);
  EXPECT_EQ(none.GetOperator(), 0);
}

TEST_F(OperatorTest, ThirtyThreePushesKeepTheTopLevels) {
  ASSERT_NE(Mixed(), nullptr);
  XAVSelectObjectType image(kImage);
  XAVSelectionOperator notOp(4), pop(5);
  Run({&image});
  for (int i = 0; i < 32; ++i) Run({&image, &notOp});  // 32 pushes of "not image" over it
  EXPECT_EQ(SelectedKinds().size(), 4u);
  for (int i = 0; i < 31; ++i) Run({&pop});
  // The 32nd level from the top still reads "not image": the oldest push,
  // "image", is the one that was lost.
  EXPECT_EQ(SelectedKinds().size(), 4u);
}

TEST_F(OperatorTest, PrototypesAreClonedWithNamesAndCodes) {
  RegisterSelectionPrototypes();
  const struct {
    int32_t code;
    const char* name;
  } cases[] = {
      {1215, "Select All"}, {1216, "OR"}, {1217, "AND"}, {1218, "NOT"},
      {1220, "Select Text Segments"}, {1221, "Select Line-Art"}, {1222, "Select Images"},
      {1223, "Select Forms"}, {1224, "Select XObjects"}, {1225, "Select Inline PostScript Objects"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<XAVOperation> op(CreateOperationByType(c.code));
    ASSERT_NE(op, nullptr) << c.code;
    EXPECT_EQ(op->GetTypeCode(), c.code);
    EXPECT_EQ(Name(*op), c.name);
    EXPECT_EQ(Description(*op), c.name);
    EXPECT_EQ(op->GetKind(), kSelectionOperation);
    EXPECT_EQ(op->GetListCategory(), 2);
    EXPECT_EQ(op->GetObjectMask(), 0xFFFFFFFFu);
  }
  // The order: forms, images, line-art, inline PostScript, text segments,
  // XObjects, then Select All, NOT, OR, AND.
  GTextArray names;
  ListOperationsOfKind(2, names);
  std::vector<std::string> listed;
  for (int i = 0; i < names.Count(); ++i) listed.push_back(Utf8(*names.At(i)));
  const auto forms = std::find(listed.begin(), listed.end(), "Select Forms");
  ASSERT_GE(std::distance(forms, listed.end()), 10);
  EXPECT_EQ(std::vector<std::string>(forms, forms + 10),
            (std::vector<std::string>{"Select Forms", "Select Images", "Select Line-Art",
                                      "Select Inline PostScript Objects", "Select Text Segments", "Select XObjects",
                                      "Select All", "NOT", "OR", "AND"}));
  XAVSelectObjectType unknown(kPathKind);
  EXPECT_EQ(unknown.GetTypeCode(), -1);
  EXPECT_EQ(Name(unknown), "Unknown Action");
  // A cloned operator keeps kind, code and enabled flag.
  XAVSelectionOperator andOp(3);
  andOp.SetEnabled(true);
  std::unique_ptr<XAVOperation> clone(andOp.Clone());
  EXPECT_TRUE(clone->IsEnabled());
  EXPECT_EQ(clone->GetTypeCode(), 1217);
  EXPECT_EQ(dynamic_cast<XAVSelectionOperator*>(clone.get())->GetOperator(), 3);
}

// A heavy selection on an image base pushes its test on images and 0 on the
// rest.
class WideImages : public XAVImageSelectionBase {
 public:
  void VisitImage(XAElement& e) override {
    double box[4] = {0, 0, 0, 0};
    e.GetBoundingBox(box);
    e.PushBit(box[2] - box[0] > 5);
  }
};

TEST_F(OperatorTest, KindBasesPushZeroOutsideTheirKind) {
  ASSERT_NE(Mixed(), nullptr);
  WideImages wide;
  Run({&wide});
  EXPECT_EQ(SelectedKinds(), (std::vector<uint32_t>{kImage}));
  XAVPageSelectionBase pages;
  XAVSelectionOperator notOp(4), andOp(3);
  Run({&pages, &notOp, &andOp});
  EXPECT_EQ(SelectedKinds(), (std::vector<uint32_t>{kImage}));
  EXPECT_EQ(pages.GetKind(), kSelectionOperation);
}

}  // namespace
