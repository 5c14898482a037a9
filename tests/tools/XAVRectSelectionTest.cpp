#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAElement.h"
#include "tests/pdfmodel/elements/PageFixture.h"
#include "tools/XAVRectSelection.h"

namespace {

ASFixedRect Rect(double l, double b, double r, double t) {
  return ASFixedRect{DoubleToFixed(l), DoubleToFixed(t), DoubleToFixed(r), DoubleToFixed(b)};
}

// The top selection bit of every graphic element, in walking order.
struct TopBits : XANodeVisitor {
  uint32_t GetObjectKindMask() const override { return kElementKind; }
  void ExecuteAnyGraphic(XAElement& e) override { bits.push_back(e.TopBit()); }
  std::vector<bool> bits;
};

class XAVRectSelectionTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    ASSERT_TRUE(StartEngine());
    RegisterToolServices();
  }
  void TearDown() override {
    UnregisterToolServices();
    pages.clear();
    StopEngine();
    PageTest::TearDown();
  }
  // Squares at (10, 10), (60, 10) and (110, 10), 30 wide; a form draws a
  // square at (10, 110); a thin diagonal line crosses (150, 150) - (190, 190).
  void OpenSquares() {
    ASSERT_NE(Open({"<< /Type /Catalog /Pages 2 0 R >>",
                    "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 200] >>",
                    "<< /Type /Page /Parent 2 0 R /Resources << /XObject << /Fm 4 0 R >> >> /Contents 5 0 R >>",
                    PageStream("/Type /XObject /Subtype /Form /BBox [10 110 40 140]", "0 g 10 110 30 30 re f"),
                    PageStream("", "0 g 10 10 30 30 re f 60 10 30 30 re f 110 10 30 30 re f /Fm Do "
                                   "1 w 150 150 m 190 190 l S")}),
              nullptr);
  }
  std::vector<bool> Bits(XAPage& page) {
    TopBits t;
    page.AcceptExecute(t);
    return t.bits;
  }
};

TEST_F(XAVRectSelectionTest, AreaEmptinessOfAPage) {
  OpenSquares();
  XAPage& page = Page(0);
  struct Case {
    double l, b, r, t;
    bool empty;
  } cases[] = {
      {0, 50, 200, 100, true},     // the band between the squares and the form
      {45, 15, 55, 35, true},      // the gap between two squares
      {35, 15, 65, 35, false},     // across the gap: touches both
      {20, 20, 25, 25, false},     // inside a square
      {15, 115, 20, 120, false},   // inside the form's square
      {150, 180, 160, 190, true},  // beside the diagonal line, inside its box
      {168, 168, 172, 172, false}, // on the line
      {30, 30, 30, 40, false},     // no width: never empty
      {30, 30, 40, 30, false},     // no height
  };
  for (const Case& c : cases)
    EXPECT_EQ(page.IsAreaEmpty(c.l, c.b, c.r, c.t), c.empty) << c.l << " " << c.b << " " << c.r << " " << c.t;
  // The question left no selection bits behind.
  for (bool bit : Bits(page)) EXPECT_FALSE(bit);
}

TEST_F(XAVRectSelectionTest, WithoutTheToolsTheQuestionFails) {
  OpenSquares();
  UnregisterToolServices();
  XAPage& page = Page(0);
  EXPECT_ANY_THROW(page.IsAreaEmpty(0, 0, 10, 10));
  EXPECT_FALSE(page.IsAreaEmpty(0, 0, 0, 10));  // answered before it is needed
  RegisterToolServices();
  EXPECT_TRUE(page.IsAreaEmpty(0, 50, 200, 100));
}

TEST_F(XAVRectSelectionTest, ModesSingleHitFormsAndCollector) {
  OpenSquares();
  XAPage& page = Page(0);
  // Walking order: three squares, the form's square, the line.
  const ASFixedRect all = Rect(0, 0, 200, 200), row = Rect(0, 0, 200, 50);
  {
    GPtrArray hits;
    XAVRectSelection select(all.left, all.top, all.right, all.bottom, false, false, XAVRectSelection::kSelect, false,
                            false, false, &hits, false, false);
    page.AcceptExecute(select);
    // Forms too clear: the square inside the form does not match, the form
    // element itself does.
    EXPECT_EQ(Bits(page), (std::vector<bool>{true, true, true, false, true}));
    EXPECT_EQ(hits.Count(), 5);
  }
  {
    XAVRectSelection single(row.left, row.top, row.right, row.bottom, true, false, XAVRectSelection::kSelect, false,
                            false, true, false, false);
    page.AcceptExecute(single);
    EXPECT_TRUE(single.HasMatched());
    EXPECT_EQ(Bits(page), (std::vector<bool>{true, false, false, false, false}));
  }
  {
    // Topmost: the last match in walking order, drawn over the others,
    // stands; the earlier ones are deselected and leave the collector.
    GPtrArray hits;
    XAVRectSelection top(row.left, row.top, row.right, row.bottom, true, false, XAVRectSelection::kSelect, false,
                         false, true, &hits, false, false);
    top.SetTopmost(true);
    page.AcceptExecute(top);
    EXPECT_EQ(Bits(page), (std::vector<bool>{false, false, true, false, false}));
    ASSERT_EQ(hits.Count(), 1);
    ASFixedRect box{};
    static_cast<XAElement*>(hits[0])->GetBBox(box);
    EXPECT_EQ(box.left, DoubleToFixed(110));
    // Inverting: only the topmost match changes.
    XAVRectSelection flip(row.left, row.top, row.right, row.bottom, true, false, XAVRectSelection::kInvert, false,
                          false, true, false, false);
    flip.SetTopmost(true);
    page.AcceptExecute(flip);
    EXPECT_EQ(Bits(page), (std::vector<bool>{false, false, false, false, false}));
    // Back to the first square alone, as the single hit above left it.
    XAVRectSelection first(row.left, row.top, row.right, row.bottom, true, false, XAVRectSelection::kSelect, false,
                           false, true, false, false);
    page.AcceptExecute(first);
  }
  // Invert twice over the squares' row: back where it was.
  const std::vector<bool> start = Bits(page);
  for (int pass = 0; pass < 2; ++pass) {
    XAVRectSelection invert(row.left, row.top, row.right, row.bottom, false, false, XAVRectSelection::kInvert, false,
                            false, true, false, false);
    page.AcceptExecute(invert);
    if (pass == 0) {
      EXPECT_EQ(Bits(page), (std::vector<bool>{false, true, true, false, false}));
    }
  }
  EXPECT_EQ(Bits(page), start);
  // Inside only: the square at 60 lies inside, the ones it cuts do not.
  GPtrArray inside;
  XAVRectSelection within(DoubleToFixed(30), DoubleToFixed(45), DoubleToFixed(100), DoubleToFixed(5), false, true,
                          XAVRectSelection::kCollectOnly, false, false, true, &inside, false, false);
  page.AcceptExecute(within);
  ASSERT_EQ(inside.Count(), 1);
  ASFixedRect box{};
  static_cast<XAElement*>(inside[0])->GetBBox(box);
  EXPECT_EQ(box.left, DoubleToFixed(60));
  // Whole paths force the select mode: a path matches only when it was
  // selected already, and the others are deselected, not left alone.
  XAVRectSelection whole(row.left, row.top, row.right, row.bottom, false, false, XAVRectSelection::kInvert, false,
                         true, true, false, false);
  page.AcceptExecute(whole);
  EXPECT_EQ(Bits(page), (std::vector<bool>{true, false, false, false, false}));
}

// Deselect All clears every mark; the object-list selection then selects
// exactly the elements of its list and hands them to its collector.
TEST_F(XAVRectSelectionTest, ObjectListSelectionSelectsItsListAfterDeselectAll) {
  OpenSquares();
  XAPage& page = Page(0);
  GPtrArray all;
  XAVRectSelection everything(DoubleToFixed(0), DoubleToFixed(200), DoubleToFixed(200), DoubleToFixed(0), false, false,
                              XAVRectSelection::kSelect, false, false, false, &all, false, false);
  page.AcceptExecute(everything);
  ASSERT_EQ(all.Count(), 5);
  // The square inside the form is not taken (forms too clear).
  ASSERT_EQ(Bits(page), (std::vector<bool>{true, true, true, false, true}));
  XAVDeselectAll deselect;
  page.AcceptExecute(deselect);
  EXPECT_EQ(Bits(page), (std::vector<bool>(5, false)));
  XAElementCollector list;
  list.Append(static_cast<XAElement*>(all[0]));
  list.Append(static_cast<XAElement*>(all[4]));
  GPtrArray selected;
  XAVObjectListSelection select(&selected);
  list.AcceptExecute(select);
  EXPECT_EQ(Bits(page), (std::vector<bool>{true, false, false, false, true}));
  ASSERT_EQ(selected.Count(), 2);
  EXPECT_EQ(selected[0], all[0]);
  EXPECT_EQ(selected[1], all[4]);
}

}  // namespace
