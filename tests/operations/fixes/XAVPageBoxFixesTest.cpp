// Move objects into or out of the page box, Change Page Box Layout and
// Change Page Format over pages written for them: where the objects and
// annotations end up, the boxes the page dictionary and poppler show, undo
// back to the document as it was (annotation rectangles included) and redo.
#include <cmath>
#include <cstdio>

#include "operations/fixes/XAVChangePageBoxLayout.h"
#include "operations/fixes/XAVChangePageFormat.h"
#include "operations/fixes/XAVMoveObjectsPageBox.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"
#include "tests/operations/fixes/PageFixFixture.h"

namespace page_fix_test {
namespace {

// The tests share one course: OpenPages writes a small document, Document takes a snapshot, Run
// carries out an operation wrapped by Logged, and the result is read back before History undoes
// and redoes it. The move tests read the page through ObjectBoxes and AnnotationRects; the layout
// and format tests read box entries and the sizes poppler sees. The report is read through
// FixedLines with a second operation object, so it depends on what the run recorded in the
// fixture. Where a test loops over cases, records_ is reset and the document closed before the
// next one opens.
class MoveObjectsTest : public PageFixTest {
 protected:
  // The bounding boxes of the page's top-level elements, two decimals.
  std::vector<std::string> ObjectBoxes(int page = 0) {
    XAPage p(pd_, page);
    std::vector<std::string> out;
    XAContent* content = p.GetContent();
    // A page without content gives an empty list, so a test that expects boxes fails on the
    // comparison and not on a null pointer.
    for (int32_t i = 0; content != nullptr && i < content->Children().Count(); ++i) {
      double b[4];
      content->Children().At(i)->GetBoundingBox(b);
      char text[96];
      std::snprintf(text, sizeof text, "%.2f %.2f %.2f %.2f", b[0], b[1], b[2], b[3]);
      out.push_back(text);
    }
    return out;
  }
  // The /Rect of every annotation of the first page, in /Annots order.
  std::string AnnotationRects() {
    PDPage p = PDDocAcquirePage(pd_, 0);
    // The page is acquired only to reach its dictionary and is released at once; the annotation
    // array is read afterwards through its own qpdf handle.
    QPDFObjectHandle annots = host_->Documents().PageDict(p).getKey("/Annots");
    PDPageRelease(p);
    std::string out;
    // A page without an /Annots array gives an empty string. Each number is written with a space
    // before it and each rectangle with a space after it, so expected strings look like "[ 5.00
    // 100.00 25.00 120.00 ] ", trailing space included.
    for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i) {
      out += "[";
      for (QPDFObjectHandle v : annots.getArrayItem(i).getKey("/Rect").getArrayAsVector()) {
        char text[32];
        std::snprintf(text, sizeof text, " %.2f", v.getNumericValue());
        out += text;
      }
      out += " ] ";
    }
    return out;
  }
};

// The crop box lies 20 inside the media box on each side, so an object can be outside the one and
// still inside the other.
const char* const kCropped = "/MediaBox [0 0 300 300] /CropBox [20 20 280 280]";

TEST_F(MoveObjectsTest, IntoTheCropBoxByTheLeftAndBottomRules) {
  // Sticking out left; out on both sides (left wins); out at the bottom and
  // the top (bottom wins); inside.
  OpenPages({{kCropped,
              "0 g 10 50 40 20 re f\n0 g 0 100 290 10 re f\n0 g 150 10 10 280 re f\n0 g 100 200 20 20 re f\n"}});
  const std::vector<std::string> before = Document();
  const std::vector<std::string> objects = ObjectBoxes();
  ASSERT_EQ(objects[0], "10.00 50.00 50.00 70.00");
  // Box 2 is the CropBox, true means into the box, and the last false leaves annotations out. A
  // moved object lands 0.25 inside the edge.
  Run(Logged(new XAVMoveObjectsPageBox(2, true, false)));
  // The left edge at 20 gives 20.25, so the first object shifts by 10.25. The second is 290 wide,
  // more than the 260 of the crop box: the left rule puts it at 20.25 and it still ends at 310.25,
  // past the right edge. The third does the same vertically, from 20.25 to 300.25.
  const std::vector<std::string> after = {"20.25 50.00 60.25 70.00", "20.25 100.00 310.25 110.00",
                                          "150.00 20.25 160.00 300.25", "100.00 200.00 120.00 220.00"};
  EXPECT_EQ(ObjectBoxes(), after);
  EXPECT_TRUE(QpdfAccepts());
  XAVMoveObjectsPageBox fix(2, true, false);
  const std::vector<std::string> lines = FixedLines(fix);
  ASSERT_EQ(lines.size(), 1u);
  // The object inside did not move and is not counted.
  EXPECT_TRUE(Has(lines, "Moved objects into the CropBox")) << lines[0];
  EXPECT_TRUE(Has(lines, "3")) << lines[0];
  History().Undo();
  EXPECT_EQ(Document(), before);
  History().Redo();
  EXPECT_EQ(ObjectBoxes(), after);
}

// Each object leaves by the side that needs the smallest shift, and ends 0.25 beyond the edge. The
// first needs 30.25 to the right but 290.25 to the left, so it starts at 300.25. The second needs
// 30.25 downwards, so its top ends at -0.25. The third is already outside the box and keeps its
// place.
TEST_F(MoveObjectsTest, OutOfTheMediaBoxTheShorterWay) {
  OpenPages({{"/MediaBox [0 0 300 300]", "0 g 270 150 20 20 re f\n0 g 150 10 20 20 re f\n0 g 320 320 10 10 re f\n"}});
  const std::vector<std::string> before = Document();
  Run(Logged(new XAVMoveObjectsPageBox(1, false, false)));
  EXPECT_EQ(ObjectBoxes(), (std::vector<std::string>{"300.25 150.00 320.25 170.00", "150.00 -20.25 170.00 -0.25",
                                                     "320.00 320.00 330.00 330.00"}));
  XAVMoveObjectsPageBox fix(1, false, false);
  EXPECT_TRUE(Has(FixedLines(fix), "Moved objects out of the MediaBox"));
  History().Undo();
  EXPECT_EQ(Document(), before);
}

// An object wholly inside the box must leave the document equal to its snapshot, and the run must
// add no line to the report.
TEST_F(MoveObjectsTest, NothingToMoveIsNotReported) {
  OpenPages({{kCropped, "0 g 100 100 20 20 re f\n"}});
  const std::vector<std::string> before = Document();
  Run(Logged(new XAVMoveObjectsPageBox(2, true, true)));
  EXPECT_EQ(Document(), before);
  XAVMoveObjectsPageBox fix(2, true, true);
  EXPECT_TRUE(FixedLines(fix).empty());
}

TEST_F(MoveObjectsTest, APopupMovesWithItsParentAndUndoPutsBothBack) {
  // FirstExtra(1) gives the object number of the first extra object behind one page. The numbers
  // are needed before the document is written, because the popup and its parent refer to each
  // other. The popup also stands first in /Annots, ahead of its parent.
  const int first = FirstExtra(1);
  const std::string popup = std::to_string(first) + " 0 R", text = std::to_string(first + 1) + " 0 R";
  OpenPages({{std::string(kCropped) + " /Annots [" + popup + " " + text + "]", "0 g 100 100 20 20 re f\n"}},
            {"<< /Type /Annot /Subtype /Popup /Rect [250 250 310 290] /Parent " + text + " >>",
             "<< /Type /Annot /Subtype /Text /Rect [5 100 25 120] /Popup " + popup + " >>"});
  const std::string rectsBefore = AnnotationRects();
  ASSERT_EQ(rectsBefore, "[ 250.00 250.00 310.00 290.00 ] [ 5.00 100.00 25.00 120.00 ] ");
  Run(Logged(new XAVMoveObjectsPageBox(2, true, true)));
  // The text annotation shifts right by 15.25, from 5 to 20.25. The popup sticks out at the right
  // and top, so its edges go from 310 and 290 to 279.75, a shift of -30.25 and -10.25. Its final
  // place is thus set by the crop box and not by the parent's shift alone.
  const std::string moved = "[ 219.75 239.75 279.75 279.75 ] [ 20.25 100.00 40.25 120.00 ] ";
  EXPECT_EQ(AnnotationRects(), moved);
  EXPECT_TRUE(QpdfAccepts());
  History().Undo();
  EXPECT_EQ(AnnotationRects(), rectsBefore);
  History().Redo();
  EXPECT_EQ(AnnotationRects(), moved);
}

// With the last argument false the annotation keeps its rectangle although it crosses the left
// edge at 20, while the page object is moved in the same run. That object is out at the left and
// the bottom, so both rules apply to it: 5 becomes 20.25 on each axis.
TEST_F(MoveObjectsTest, AnnotationsStayWhenNotAsked) {
  const int first = FirstExtra(1);
  OpenPages({{std::string(kCropped) + " /Annots [" + std::to_string(first) + " 0 R]", "0 g 5 5 10 10 re f\n"}},
            {"<< /Type /Annot /Subtype /Square /Rect [5 100 25 120] >>"});
  Run(Logged(new XAVMoveObjectsPageBox(2, true, false)));
  EXPECT_EQ(AnnotationRects(), "[ 5.00 100.00 25.00 120.00 ] ");
  EXPECT_EQ(ObjectBoxes(), (std::vector<std::string>{"20.25 20.25 30.25 30.25"}));
}

// The page has neither a TrimBox, which is box 4, nor a printing area. Both runs therefore measure
// against the crop box and give the same 20.25, but the report still names the box that was asked
// for.
TEST_F(MoveObjectsTest, ThePrintingAreaAndMissingBoxesFallBackToTheCropBox) {
  for (bool printingArea : {true, false}) {
    OpenPages({{kCropped, "0 g 5 100 10 10 re f\n"}});
    auto* fix = new XAVMoveObjectsPageBox(4, true, false);
    fix->SetPrintingArea(printingArea);
    Run(Logged(fix));
    EXPECT_EQ(ObjectBoxes(), (std::vector<std::string>{"20.25 100.00 30.25 110.00"})) << printingArea;
    // This object is never told about the printing area, yet the line has to mention it in the
    // first round: the wording must come from the settings of the run and not from the object that
    // reports.
    XAVMoveObjectsPageBox reporter(4, true, false);
    EXPECT_TRUE(Has(FixedLines(reporter), printingArea ? "printable area" : "TrimBox")) << printingArea;
    records_.reset();
    Close();
  }
}

// A document is opened only because the property dictionaries are created inside its Cos document.
TEST_F(MoveObjectsTest, StoredSettingsByVersion) {
  OpenPages({{kCropped, ""}});
  XAVPropertyDictionary stored(CosNewDict(PDDocGetCosDoc(pd_), false, 4));
  XAVMoveObjectsPageBox written(5, false, true);
  written.SetPrintingArea(true);
  written.WriteProperties(stored, nullptr);
  XAVMoveObjectsPageBox read(1, false, false);
  read.ReadProperties(stored, nullptr);
  EXPECT_EQ(read.GetBox(), 5);
  EXPECT_TRUE(read.MovesAnnotations());
  EXPECT_TRUE(read.UsesPrintingArea());
  GArray<int32_t> versions;
  // A version list holding 1 makes the reader ignore the stored printing area, even though the
  // entry is still there. The object read it as true just before, so reading older settings must
  // also clear the flag and not merely skip it.
  versions.Append(1);
  stored.SetIntList(100005, versions);
  read.ReadProperties(stored, nullptr);
  EXPECT_FALSE(read.UsesPrintingArea());
  // Parameters without a version list, as the profile conversion writes.
  XAVPropertyDictionary unversioned(CosNewDict(PDDocGetCosDoc(pd_), false, 4));
  // Key 1 holds the box and key 3 the printing area. Without a version list both are read, unlike
  // with version 1 above.
  unversioned.SetInt(1, 4);
  unversioned.SetBool(3, true);
  read.ReadProperties(unversioned, nullptr);
  EXPECT_TRUE(read.UsesPrintingArea());
  EXPECT_EQ(read.GetBox(), 4);
  GText description;
  XAVMoveObjectsPageBox(4, true, false).GetDescription(description);
  EXPECT_EQ(S(description), "Move Objects Into the TrimBox");
}

using PageBoxLayoutTest = PageFixTest;

// Layout 777 is the screen viewing layout and 778 the press layout. The default crop option 7778
// makes the crop box equal to the media box in the press tests below.
XAVChangePageBoxLayout* Layout(int32_t layout, double d1, double d2, int32_t crop = 7778) {
  return new XAVChangePageBoxLayout(layout, d1, d2, crop, XAVChangePageBoxLayout::DefaultSearchOrder());
}

TEST_F(PageBoxLayoutTest, ScreenLayoutTakesTheTrimBoxAsMediaBox) {
  OpenPages({{"/MediaBox [0 0 612 792] /TrimBox [18 18 594 774]", "0 g 100 100 20 20 re f\n"}});
  const std::vector<std::string> before = Document();
  Run(Logged(Layout(777, 0, 0)));
  // The trim box becomes the media box and the entries for the other boxes are gone. The page
  // poppler sees is 594 - 18 = 576 wide and 774 - 18 = 756 high.
  EXPECT_EQ(Boxes(0), "/MediaBox 18 18 594 774 /CropBox - /TrimBox - /BleedBox - /ArtBox - ");
  EXPECT_EQ(Poppler(), (std::vector<std::string>{"576 x 756 r0"}));
  EXPECT_TRUE(QpdfAccepts());
  XAVChangePageBoxLayout fix(777, 0, 0, 7778, XAVChangePageBoxLayout::DefaultSearchOrder());
  EXPECT_TRUE(Has(FixedLines(fix), "screen viewing specifications"));
  History().Undo();
  EXPECT_EQ(Document(), before);
  History().Redo();
  EXPECT_EQ(Boxes(0), "/MediaBox 18 18 594 774 /CropBox - /TrimBox - /BleedBox - /ArtBox - ");
}

TEST_F(PageBoxLayoutTest, PressLayoutBuildsTrimBleedAndMediaBoxes) {
  OpenPages({{"/MediaBox [0 0 612 792] /ArtBox [10 10 600 780]", ""}});
  const std::vector<std::string> before = Document();
  Run(Logged(Layout(778, 9, 9)));
  // The art box is the first box found: it becomes the trim box; the bleed
  // reaches 9 beyond it, the media box 9 beyond the bleed where it did not
  // reach that far already; the crop box is the media box.
  EXPECT_EQ(Poppler(true), (std::vector<std::string>{"626 x 806 r0 MediaBox: -8 -8 618 798 CropBox: -8 -8 618 798 "
                                                     "BleedBox: 1 1 609 789 TrimBox: 10 10 600 780 ArtBox: -8 -8 618 798"}));
  // Poppler shows an ArtBox equal to the crop box even when the page has none, since that is its
  // default. Only the page dictionary can tell that the entry was removed.
  PDPage p = PDDocAcquirePage(pd_, 0);
  EXPECT_FALSE(host_->Documents().PageDict(p).hasKey("/ArtBox"));
  PDPageRelease(p);
  XAVChangePageBoxLayout fix(778, 9, 9, 7778, XAVChangePageBoxLayout::DefaultSearchOrder());
  EXPECT_TRUE(Has(FixedLines(fix), "press layout specifications"));
  History().Undo();
  EXPECT_EQ(Document(), before);
}

// The bleed should lie at 91 and 609. The left edge at 91.4 is 0.4 off and stays; the bottom edge
// at 91.6 is 0.6 off and is set to 91. The media box is already 91 beyond the bleed, far more than
// the 9 asked for, so it keeps its size.
TEST_F(PageBoxLayoutTest, ABleedWithinTheToleranceStaysOnThatSide) {
  OpenPages({{"/MediaBox [0 0 700 700] /TrimBox [100 100 600 600] /BleedBox [91.4 91.6 609 609]", ""}});
  Run(Logged(Layout(778, 9, 9)));
  EXPECT_EQ(Boxes(0),
            "/MediaBox 0 0 700 700 /CropBox 0 0 700 700 /TrimBox 100 100 600 600 /BleedBox 91.4 91 609 609 /ArtBox - ");
}

TEST_F(PageBoxLayoutTest, APageThatKeepsTheRulesIsLeftAlone) {
  OpenPages({{"/MediaBox [0 0 300 300] /CropBox [0 0 300 300]", ""}});
  const std::vector<std::string> before = Document();
  Run(Logged(Layout(777, 0, 0)));
  EXPECT_EQ(Document(), before);
  XAVChangePageBoxLayout fix(777, 0, 0, 7778, XAVChangePageBoxLayout::DefaultSearchOrder());
  EXPECT_TRUE(FixedLines(fix).empty());
  // A layout number that is neither of the two known ones falls back to 777 in the constructor.
  EXPECT_EQ(XAVChangePageBoxLayout(12, 0, 0, 1, {9, 9, 9, 9, 9}).GetLayout(), 777);
}

using PageFormatTest = PageFixTest;

TEST_F(PageFormatTest, ColumnsOfAWidthAndASpacing) {
  struct Case {
    double width;
    std::string after;
  };
  // Five columns of 100 with four gaps of 10 take 540. A width of 545 is cut to 540.5, while 541
  // is near enough to be left alone and so gives no report line. A width of 80 is less than one
  // column and grows to 99.
  const Case cases[] = {{545, "540.5 x 400 r0"}, {541, "541 x 400 r0"}, {80, "99 x 400 r0"}};
  for (const Case& c : cases) {
    OpenPages({{"/MediaBox [0 0 " + Number(c.width) + " 400]", "0 g 0 0 40 400 re f\n"}});
    const std::vector<std::string> before = Document();
    Run(Logged(new XAVChangePageFormat(true, false, 100, 10, 0, 0, 1.0, 1)));
    EXPECT_EQ(Poppler(), (std::vector<std::string>{c.after})) << c.width;
    XAVChangePageFormat fix;
    EXPECT_EQ(FixedLines(fix).size(), c.width == 541 ? 0u : 1u) << c.width;
    History().Undo();
    EXPECT_EQ(Document(), before) << c.width;
    records_.reset();
    Close();
  }
}

TEST_F(PageFormatTest, EveryBoxMovesItsRightAndTopEdgesAndComesBackOnUndo) {
  OpenPages({{"/MediaBox [0 0 545 545] /TrimBox [10 10 535 535] /ArtBox [20 20 300 300]", "0 g 20 20 100 100 re f\n"}});
  const std::vector<std::string> before = Document();
  // Both directions use a width of 100 and a spacing of 10, so each side goes from 545 to 540.5.
  // The same 4.5 comes off the right and top of the trim box, 535 to 530.5, while its lower left
  // corner stays at 10 10.
  Run(Logged(new XAVChangePageFormat(true, true, 100, 10, 100, 10, 1.0, 1)));
  const std::vector<std::string> pages = Poppler(true);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].substr(0, 17), "540.5 x 540.5 r0 ");
  EXPECT_NE(pages[0].find("TrimBox: 10 10 530.5 530.5"), std::string::npos) << pages[0];
  EXPECT_TRUE(QpdfAccepts());
  History().Undo();
  EXPECT_EQ(Document(), before);
  History().Redo();
  EXPECT_EQ(Poppler(true), pages);
}

// Width and spacing are both 0, so there is no grid to fit the page to. Even with both directions
// switched on, the document must stay as it was.
TEST_F(PageFormatTest, APitchOfZeroLeavesTheDirectionAlone) {
  OpenPages({{"/MediaBox [0 0 545 400]", ""}});
  const std::vector<std::string> before = Document();
  Run(Logged(new XAVChangePageFormat(true, true, 0, 0, 0, 0, 1.0, 1)));
  EXPECT_EQ(Document(), before);
}

}  // namespace
}  // namespace page_fix_test
