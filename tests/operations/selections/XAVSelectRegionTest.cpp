// Select Region over pages written by hand, run with its internal
// operations as an edit runs them, and the small walks of its file.
#include "operations/selections/XAVSelectRegion.h"

#include "binding/CosCalls.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "platform/win/WinStandIn.h"
#include "tests/operations/selections/SelectionFixture.h"
#include "tools/XAVRectSelection.h"

namespace {

// Three 1 x 1 inline images scaled up: A (30..40) lies inside the TrimBox
// (20..80), B (70..90 across, 40..60 up) crosses its right edge, C (0..10)
// lies outside it.
const char kImages[] =
    "q 10 0 0 10 30 30 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI Q "
    "q 20 0 0 20 70 40 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI Q "
    "q 10 0 0 10 0 0 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI Q";

// Fixture for the region tests. Tool services are registered around each test because the region
// builds its dependency list from them: without them GetDependencies() answers null and nothing
// gets selected.
class SelectRegionTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    RegisterToolServices();
  }
  // Undoes SetUp in reverse order. A test may already have unregistered the services itself, so
  // unregistering twice has to stay harmless.
  void TearDown() override {
    UnregisterToolServices();
    SelectionTest::TearDown();
  }
  // The page with the images and an annotation inside the TrimBox.
  PDDoc ImagePage() {
    // The extra object passed last is the one the page refers to as 5 0 R, so the number in
    // /Annots has to match the fixture's numbering.
    return OnePage("/TrimBox [20 20 80 80] /Annots [5 0 R]", "", kImages,
                   {"<< /Type /Annot /Subtype /Square /Rect [45 45 55 55] >>"});
  }
  // Runs the region as the action sequence would: in place of it, the list
  // of its dependencies. Answers the bits of the images, then of the
  // annotations, in walk order.
  std::vector<bool> RunRegion(XAVSelectRegion& region) {
    std::unique_ptr<GPtrArray> list(XAVActionSequence::ExpandDependencies(&region));
    std::vector<XAVOperation*> ops;
    // The list holds untyped pointers, so each entry is cast back to XAVOperation*, the base type
    // under which the operations are stored.
    for (int i = 0; i < list->Count(); ++i) ops.push_back(static_cast<XAVOperation*>((*list)[i]));
    Run(ops);
    std::vector<bool> images, annotations;
    for (const Marked& m : Walk()) {
      // Any other node may be selected only if its kind shares a bit with the mask below;
      // otherwise the test fails and prints the kind in hex.
      if (m.kind == kImageKind) images.push_back(m.selected);
      else if (m.kind == kAnnotationKind) annotations.push_back(m.selected);
      else EXPECT_FALSE(m.selected && (m.kind & 0x4ffc00) == 0) << std::hex << m.kind;
    }
    // Annotations go behind the images, so the expected bits read A, B, C, annotation wherever the
    // walk meets the annotation.
    images.insert(images.end(), annotations.begin(), annotations.end());
    return images;
  }
  XARect Region(const XAVSelectRegion& region) {
    XARect out;
    region.GetRegion(Page(), out);
    return out;
  }
  XAVPropertyDictionary NewDict() { return XAVPropertyDictionary(CosNewDict(cos, false, 8)); }
};

TEST_F(SelectRegionTest, InsideOutsideAndOverlappingSelectTheirImages) {
  ASSERT_NE(ImagePage(), nullptr);
  const struct {
    bool inside, overlapping, annotations;
    std::vector<bool> bits;  // A, B, C, annotation
  } cases[] = {
      {true, true, false, {true, true, false, false}},
      {true, false, false, {true, false, false, false}},
      {false, false, false, {false, false, true, false}},
      {false, true, false, {false, true, true, false}},
      {true, true, true, {true, true, false, true}},
      {false, true, true, {false, true, true, false}},
  };
  for (const auto& c : cases) {
    // Nothing is popped between the cases, so each run has to leave its own result on top of the
    // earlier ones.
    XAVSelectRegion region(kTrimBox, c.inside, c.overlapping, c.annotations);
    EXPECT_EQ(RunRegion(region), c.bits) << c.inside << c.overlapping << c.annotations;
  }
}

// The lists are in postfix order: operands come first and the operator that combines them follows.
// An outside region needs one entry more, a NOT at index 2, which inverts the result below it
// before the closing AND at index 4. Moving it behind the AND would invert the combined result
// instead.
TEST_F(SelectRegionTest, DependenciesFormThePostfixList) {
  XAVSelectRegion inside(kTrimBox, true, true, false), outside(kTrimBox, false, true, true);
  std::unique_ptr<GPtrArray> a(inside.GetDependencies()), b(outside.GetDependencies());
  ASSERT_EQ(a->Count(), 4);
  ASSERT_EQ(b->Count(), 5);
  EXPECT_EQ((*a)[0], static_cast<XAVOperation*>(&inside));
  EXPECT_NE(dynamic_cast<XAVRectSelection*>(static_cast<XAVOperation*>((*a)[1])), nullptr);
  EXPECT_NE(dynamic_cast<XAVKindSelection*>(static_cast<XAVOperation*>((*a)[2])), nullptr);
  // Answers -1 for an entry that is not a selection operator, so a wrong order shows up as a
  // mismatch and not as a null dereference.
  auto op = [](GPtrArray& l, int i) {
    auto* o = dynamic_cast<XAVSelectionOperator*>(static_cast<XAVOperation*>(l[i]));
    return o ? o->GetOperator() : -1;
  };
  EXPECT_EQ(op(*a, 3), kAndOperator);
  EXPECT_EQ(op(*b, 2), kNotOperator);
  EXPECT_EQ(op(*b, 4), kAndOperator);
}

TEST_F(SelectRegionTest, WithoutTheToolsTheRegionSelectsNothing) {
  ASSERT_NE(ImagePage(), nullptr);
  // SetUp has registered the services, so they are taken away here. The region then runs directly,
  // since RunRegion would need the dependency list that is now null.
  UnregisterToolServices();
  XAVSelectRegion region;
  EXPECT_EQ(region.GetDependencies(), nullptr);
  Run({&region});
  EXPECT_TRUE(SelectedKinds().empty());
}

// The printing area takes the first box a page defines in the order BleedBox, TrimBox, CropBox:
// page 0 has only a TrimBox and gives 10..90, page 1 has all three and gives its BleedBox 5..95,
// page 2 falls back to its CropBox 3..97. An unknown box kind such as 9 gives an empty rectangle
// at the origin.
TEST_F(SelectRegionTest, RegionsOfBoxesAndPrintingArea) {
  ASSERT_NE(Pages({{"/TrimBox [10 10 90 90]", ""},
                   {"/TrimBox [10 10 90 90] /BleedBox [5 5 95 95] /CropBox [2 2 98 98]", ""},
                   {"/CropBox [3 3 97 97]", ""}}),
            nullptr);
  XAVSelectRegion printing, media(kMediaBox), bad(9);
  printing.UsePrintingArea();
  EXPECT_FALSE(printing.UsesBox());
  auto region = [&](const XAVSelectRegion& r, int page) {
    XARect out;
    r.GetRegion(Page(page), out);
    return std::vector<double>{out.left, out.bottom, out.right, out.top};
  };
  EXPECT_EQ(region(printing, 0), (std::vector<double>{10, 10, 90, 90}));
  EXPECT_EQ(region(printing, 1), (std::vector<double>{5, 5, 95, 95}));
  EXPECT_EQ(region(printing, 2), (std::vector<double>{3, 3, 97, 97}));
  EXPECT_EQ(region(media, 1), (std::vector<double>{0, 0, 100, 100}));
  EXPECT_EQ(region(XAVSelectRegion(kCropBox), 1), (std::vector<double>{2, 2, 98, 98}));
  EXPECT_EQ(region(bad, 0), (std::vector<double>{0, 0, 0, 0}));
}

// The typed rectangle is measured from the lower left corner of the page as displayed. With
// /Rotate 90 on a page 100 wide, a displayed height y becomes x = 100 - y and a displayed x
// becomes y, so heights 0..50 turn into 50..100 across and 0..100 across turns into 0..100 up. The
// unrotated page only adds its media box origin (10, 20).
TEST_F(SelectRegionTest, UserRectangleFollowsThePageRotation) {
  ASSERT_NE(Pages({{"/MediaBox [0 0 100 200] /Rotate 90", ""}, {"/MediaBox [10 20 110 220]", ""}}), nullptr);
  const double typed[4] = {0, 0, 100, 50};
  XAVSelectRegion region(typed, true, true, false);
  // The turn by 90 degrees goes through cosine and sine.
  auto expectRegion = [&](int page, const std::vector<double>& expected) {
    XARect out;
    region.GetRegion(Page(page), out);
    const double got[4] = {out.left, out.bottom, out.right, out.top};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], 1e-9) << page << " " << i;
  };
  expectRegion(0, {50, 0, 100, 100});
  expectRegion(1, {10, 20, 110, 70});
}

TEST_F(SelectRegionTest, UserRectangleSelectsOnTheRotatedPage) {
  // The region (50..100 across, 0..100 up) holds B but neither A nor C.
  ASSERT_NE(OnePage("/Rotate 90", "", kImages), nullptr);
  const double typed[4] = {0, 0, 100, 50};
  XAVSelectRegion region(typed, true, false, false);
  // Three bits instead of four, because this page has no annotation.
  EXPECT_EQ(RunRegion(region), (std::vector<bool>{false, true, false}));
}

// The indexes run left, bottom, right, top. A corner moved past its opposite swaps with it: left
// 200 against right 100 gives 100..200. A corner that meets its opposite would leave no extent, so
// the upper one moves on by 1: left 100 gives 100..101. Both corrections beep once; a valid value
// such as right 50 is silent.
TEST_F(SelectRegionTest, CornersAreNormalisedWithABeep) {
  const double typed[4] = {0, 0, 100, 100};
  const struct {
    int index;
    double value;
    std::vector<double> rect;
    int beeps;
  } cases[] = {
      {0, 200, {100, 0, 200, 100}, 1},
      {0, 100, {100, 0, 101, 100}, 1},
      {3, -5, {0, -5, 100, 0}, 1},
      {1, 100, {0, 100, 100, 101}, 1},
      {2, 50, {0, 0, 50, 100}, 0},
  };
  for (const auto& c : cases) {
    XAVSelectRegion region(typed, true, true, false);
    // The beep counter keeps running across cases, so only the difference is compared.
    const int before = StandInBeepCount();
    region.SetCorner(c.index, c.value);
    const double* r = region.GetRect();
    EXPECT_EQ((std::vector<double>{r[0], r[1], r[2], r[3]}), c.rect) << c.index << " " << c.value;
    EXPECT_EQ(StandInBeepCount() - before, c.beeps) << c.index << " " << c.value;
  }
}

// Key 4 tells the three region kinds apart: 5 for this BleedBox region, 6 for a typed rectangle, 7
// for the printing area.
TEST_F(SelectRegionTest, PropertiesRoundTripTheRegionKinds) {
  const double typed[4] = {1, 2, 3, 4};
  XAVSelectRegion box(kBleedBox, false, false, true), user(typed, true, false, true), printing;
  printing.UsePrintingArea();
  const struct {
    XAVSelectRegion* source;
    int32_t key4;
  } cases[] = {{&box, 5}, {&user, 6}, {&printing, 7}};
  for (const auto& c : cases) {
    XAVPropertyDictionary dict = NewDict();
    c.source->WriteProperties(dict, nullptr);
    int32_t key4 = 0, code = 0;
    EXPECT_TRUE(dict.GetInt(4, key4));
    EXPECT_EQ(key4, c.key4);
    EXPECT_TRUE(dict.GetInt(kTypeCodeKey, code));
    EXPECT_EQ(code, 2004);
    // The reader starts with all three flags opposite to those of the box case, so they match
    // afterwards only if they were really read.
    XAVSelectRegion read(kMediaBox, true, true, false);
    read.ReadProperties(dict, nullptr);
    EXPECT_EQ(read.UsesBox(), c.source->UsesBox());
    EXPECT_EQ(read.UsesPrintingArea(), c.source->UsesPrintingArea());
    // A region that uses no box is expected to read back with box kind 1.
    EXPECT_EQ(read.GetBoxKind(), c.source->UsesBox() ? c.source->GetBoxKind() : 1);
    EXPECT_EQ(read.IsInside(), c.source->IsInside());
    EXPECT_EQ(read.IsOverlapping(), c.source->IsOverlapping());
    EXPECT_EQ(read.WithAnnotations(), c.source->WithAnnotations());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(read.GetRect()[i], c.source->GetRect()[i]);
  }
}

// A version list holding 1 turns annotations off even though key 5 is true and the reader starts
// with them on; versions 2 and 3 end with them on.
TEST_F(SelectRegionTest, FirstVersionReadsWithoutAnnotations) {
  for (int32_t version : {1, 2, 3}) {
    XAVPropertyDictionary dict = NewDict();
    GArray<int32_t> versions;
    versions.Append(version);
    dict.SetIntList(kVersionListKey, versions);
    dict.SetBool(5, true);
    XAVSelectRegion read(kTrimBox, true, true, true);
    read.ReadProperties(dict, nullptr);
    EXPECT_EQ(read.WithAnnotations(), version != 1) << version;
  }
}

TEST_F(SelectRegionTest, PrototypeRegionIsTheTrimBoxInsideOverlapping) {
  // Type code 2004 is created from the registered prototypes, so registration comes first.
  RegisterSelectionPrototypes();
  std::unique_ptr<XAVOperation> made(CreateOperationByType(2004));
  auto* region = dynamic_cast<XAVSelectRegion*>(made.get());
  ASSERT_NE(region, nullptr);
  EXPECT_TRUE(region->UsesBox());
  EXPECT_EQ(region->GetBoxKind(), kTrimBox);
  EXPECT_TRUE(region->IsInside());
  EXPECT_TRUE(region->IsOverlapping());
  EXPECT_FALSE(region->WithAnnotations());
}

TEST_F(SelectRegionTest, NamesAndCopies) {
  const double typed[4] = {1, 2, 3, 4};
  // The second region differs from the prototype in its rectangle, side and annotations, so a
  // clone that dropped any of these would be noticed.
  XAVSelectRegion inside, outside(typed, false, false, true);
  EXPECT_EQ(Name(inside), "Select Objects inside/outside Region");
  EXPECT_EQ(Description(inside), "Select Objects Inside Region");
  EXPECT_EQ(Description(outside), "Select Objects Outside Region");
  EXPECT_EQ(inside.GetClassVersion(), 3);
  EXPECT_EQ(inside.GetListCategory(), 2);
  std::unique_ptr<XAVOperation> copy(outside.Clone());
  auto* region = dynamic_cast<XAVSelectRegion*>(copy.get());
  ASSERT_NE(region, nullptr);
  EXPECT_FALSE(region->UsesBox());
  EXPECT_FALSE(region->IsInside());
  EXPECT_TRUE(region->WithAnnotations());
  EXPECT_EQ(region->GetRect()[3], 4);
  EXPECT_EQ(region->GetTypeCode(), 2004);
}

// The visitor's second argument chooses what it collects: 1 takes selected nodes, 0 takes marked
// ones. Only A lies wholly inside the TrimBox, so it is the single selected node, and marking it
// by hand makes the second visitor find the same one.
TEST_F(SelectRegionTest, ItemVisitorCollectsSelectedOrMarkedItems) {
  ASSERT_NE(ImagePage(), nullptr);
  XAVSelectRegion region(kTrimBox, true, false, false);
  RunRegion(region);
  GPtrArray selected, marked;
  XAVItemVisitor bySelection(selected, 1);
  Page().AcceptExecute(bySelection);
  ASSERT_EQ(selected.Count(), 1);
  auto* image = static_cast<XANode*>(selected[0]);
  EXPECT_EQ(image->GetKind(), kImageKind);
  image->SetMark(true);
  XAVItemVisitor byMark(marked, 0);
  Page().AcceptExecute(byMark);
  ASSERT_EQ(marked.Count(), 1);
  EXPECT_EQ(marked[0], selected[0]);
  image->SetMark(false);
  // As a bit pattern, -9217 is every bit set except 0x2000 and 0x400.
  EXPECT_EQ(bySelection.GetObjectMask(), static_cast<uint32_t>(-9217));
}

TEST_F(SelectRegionTest, SingleElementAndFlaggedItems) {
  ASSERT_NE(ImagePage(), nullptr);
  GPtrArray images;
  // Selecting all images first gives the walk order A, B, C, so index 1 below is B.
  XAVKindSelection collect(kImageKind);
  XAVItemVisitor gather(images, 1);
  Run({&collect});
  Page().AcceptExecute(gather);
  ASSERT_EQ(images.Count(), 3);
  auto* second = dynamic_cast<XAElement*>(static_cast<XANode*>(images[1]));
  GPtrArray results;
  XAVSelectSingleElement single(&results, second);
  Run({&single});
  EXPECT_EQ(SelectedKinds(), std::vector<uint32_t>{kImageKind});
  ASSERT_EQ(results.Count(), 1);
  EXPECT_EQ(results[0], images[1]);

  second->SetMapped(true);
  XAVSelectFlaggedItems flagged;
  EXPECT_EQ(flagged.GetListCategory(), 0);
  Run({&flagged});
  GPtrArray picked;
  XAVItemVisitor pick(picked, 1);
  Page().AcceptExecute(pick);
  // The flag is cleared before the assertions, since a failing ASSERT returns at once and would
  // leave the element mapped.
  second->SetMapped(false);
  ASSERT_EQ(picked.Count(), 1);
  EXPECT_EQ(picked[0], images[1]);
}

}  // namespace
