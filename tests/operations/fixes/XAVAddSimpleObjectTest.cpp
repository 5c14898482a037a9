// Add Simple Object on small pages: the line, rectangle and ellipse it adds
// (drawn by poppler where they must show), in front of or behind the
// content, the text variables, the checks of its parameters, its report,
// and undo and redo through the add-objects commands it runs.
#include <cstdio>

#include "operations/fixes/XAVAddSimpleObject.h"
#include "platform/win/WinStandIn.h"
#include "tests/operations/actions/FontActionFixture.h"
#include "tests/operations/fixes/DocumentFixFixture.h"
#include "tests/support/ToolOutput.h"

namespace document_fix_test {
namespace {

// Opens small PDFs written as text, runs the fix on them as an edit, and judges the outcome from
// the operators in the page content, from rendered pixels and from the report. Most tests start
// from this one gray square, which covers 150 to 190 both ways, so the place of its operators
// shows whether the new object is painted before or after it. Report lines are asked of a second
// object that never ran, so their counts come from the records. ReplaceVariables and Validate are
// called directly, without a document.
const std::string kSimpleObjectContent = "0.5 g 150 150 40 40 re f\n";

class AddSimpleObjectTest : public DocumentFixTest {
 protected:
  // Sets the chosen flags along with the colours, because a colour without its flag counts as
  // missing. The same pointer comes back, so the call can sit inside Logged and Run.
  static XAVAddSimpleObject* Black(XAVAddSimpleObject* fix) {
    fix->fStrokeColor = XAColor(0.0);
    fix->fStrokeChosen = true;
    fix->fFillColor = XAColor(0.0);
    fix->fFillChosen = true;
    return fix;
  }
};

TEST_F(AddSimpleObjectTest, TheDefaultIsAStrokedLineFromTheMediaBoxCorner) {
  OpenPdf(OnePage(kSimpleObjectContent));
  const std::string before = PageContent();
  Run(Logged(Black(new XAVAddSimpleObject)));
  const std::string after = PageContent();
  EXPECT_EQ(Operands(after, "m"), std::vector<std::string>{"0"});
  EXPECT_EQ(Operands(after, "l"), std::vector<std::string>{"100"});
  EXPECT_EQ(Operands(after, "S").size(), 1u);
  // In front: after the page's own content.
  EXPECT_LT(after.find("150 150 40 40 re"), after.find(" m"));
  const std::string picture = Render();
  // The line passes x = 50 at a height of about 50 points, which is the edge between rows 149 and
  // 150 counted from the top of a 200 point page. A thin line may darken either row, so the darker
  // one is tested.
  EXPECT_LT(std::min(Pixel(picture, 50, 149), Pixel(picture, 50, 150)), 160);
  XAVAddSimpleObject reporter;
  EXPECT_EQ(Lines(reporter), std::vector<std::string>{"Fixed: Added simple object (1x)"});
  History().Undo();
  EXPECT_EQ(PageContent(), before);
  History().Redo();
  EXPECT_EQ(Operands(PageContent(), "l"), std::vector<std::string>{"100"});
}

TEST_F(AddSimpleObjectTest, ARectangleIsCentredOnTheMediaBoxBehindTheContent) {
  OpenPdf(OnePage(kSimpleObjectContent));
  auto* fix = Black(new XAVAddSimpleObject);
  fix->fKind = XAVAddSimpleObject::kRectangle;
  fix->fPageAnchor = 0;
  fix->fObjectAnchor = 0;
  fix->fPaintMode = XAVAddSimpleObject::kPaintFill;
  fix->fInForeground = false;
  Run(Logged(fix));
  const std::string picture = Render();
  // 200 by 100 points centred on 200 by 200: rows 50 to 150 from the top.
  EXPECT_LT(Pixel(picture, 100, 100), 64);
  // Two points inside the rectangle's upper left corner, which pins width and height together;
  // rows 40 and 160 lie ten points outside.
  EXPECT_LT(Pixel(picture, 2, 52), 64);
  EXPECT_GT(Pixel(picture, 100, 40), 200);
  EXPECT_GT(Pixel(picture, 100, 160), 200);
  // Behind: the gray square still shows over the black one.
  EXPECT_GT(Pixel(picture, 170, 45), 100);
  const std::string content = PageContent();
  // A fill ahead of the square's own rectangle must belong to the new object, since the square is
  // filled after its re.
  EXPECT_LT(content.find("\nf\n"), content.find("150 150 40 40 re"));
  EXPECT_TRUE(QpdfChecks(Save()));
}

TEST_F(AddSimpleObjectTest, AnEllipseSitsWithItsCornerOnTheTrimBoxCorner) {
  std::vector<std::string> objects = OnePage(kSimpleObjectContent);
  // Index 2 holds object 3, the page. Its TrimBox ends at (120, 120) and its MediaBox at (200,
  // 200), so a corner taken from the wrong box would put the circle off the page.
  objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /TrimBox [20 20 120 120] /Contents 4 0 R >>";
  OpenPdf(objects);
  auto* fix = Black(new XAVAddSimpleObject);
  fix->fKind = XAVAddSimpleObject::kEllipse;
  fix->fWidth = 40;
  fix->fHeight = 40;
  // The lower left corner of the 40 by 40 box lands on (120, 120), so the box runs to 160 and its
  // centre is 140 both ways.
  fix->fObjectAnchor = 1;  // lower left
  fix->fPageAnchor = 4;    // upper right
  fix->fPageBox = 4;       // TrimBox
  fix->fPaintMode = XAVAddSimpleObject::kPaintFill;
  Run(Logged(fix));
  const std::string picture = Render();
  // The circle's centre at (140, 140), rows from the top 60.
  EXPECT_LT(Pixel(picture, 140, 60), 64);
  // This would be the circle's centre if it hung inside the corner, by its own upper right corner.
  EXPECT_GT(Pixel(picture, 100, 100), 200);
}

TEST_F(AddSimpleObjectTest, MissingColoursRefuseWithABeepAndAddNothing) {
  OpenPdf(OnePage(kSimpleObjectContent));
  const std::string before = PageContent();
  const int beeps = StandInBeepCount();
  // The chosen flags are left alone here, and painting with a fill needs the fill colour, so the
  // run is refused and the page stays as it was.
  auto* fix = new XAVAddSimpleObject;
  fix->fKind = XAVAddSimpleObject::kRectangle;
  fix->fPaintMode = XAVAddSimpleObject::kPaintFill;
  Run(Logged(fix));
  EXPECT_EQ(PageContent(), before);
  EXPECT_GT(StandInBeepCount(), beeps);
  EXPECT_EQ(Reported(kAddSimpleObjectCode), 0);
}

TEST_F(AddSimpleObjectTest, EveryPageGetsAnObjectAndIsCounted) {
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R >>", Stream("", kSimpleObjectContent)});
  Run(Logged(Black(new XAVAddSimpleObject)));
  XAVAddSimpleObject reporter;
  EXPECT_EQ(Lines(reporter), std::vector<std::string>{"Fixed: Added simple object (2x)"});
}

TEST_F(AddSimpleObjectTest, TextVariablesAreReplacedFromTheEnd) {
  const auto replaced = [](const char* text, int32_t page, int32_t pages) {
    // The page index counts from 0 and is printed from 1, while the number of pages is printed as
    // given: 2 and 12 give 3 of 12.
    return Utf8(XAVAddSimpleObject::ReplaceVariables(GText(text), page, pages, GText()));
  };
  EXPECT_EQ(replaced("Page %#p of %#P", 2, 12), "Page 3 of 12");
  EXPECT_EQ(replaced("%#l/%#L", 2, 12), "000003/000012");
  EXPECT_EQ(replaced("%#x stays", 0, 1), "%#x stays");
  EXPECT_EQ(replaced("%#", 0, 1), "%#");
  // The marker starts at the second percent sign, so the first one stays as plain text and index 4
  // becomes 5.
  EXPECT_EQ(replaced("%%#p", 4, 9), "%5");
  EXPECT_EQ(replaced("by %#u", 0, 1), "by ");
}

TEST_F(AddSimpleObjectTest, ValidationNamesTheFirstGap) {
  struct Case {
    int32_t kind, paint;
    bool fill, stroke;
    const char* message;
  };
  // Each row but the last leaves one thing out. Mode 2 needs a fill colour and mode 4 a stroke
  // colour, while mode 1 paints neither; kind 1 has no fill to paint, so with mode 2 nothing of it
  // would show.
  for (const Case& c : {Case{4, 3, true, true, "Line %1: No font selected"},
                        Case{2, 2, false, true, "Line %1: No fill color selected"},
                        Case{2, 4, true, false, "Line %1: No stroke color selected"},
                        Case{1, 2, true, true, "Line %1: Object has nor stroke nor fill"},
                        Case{2, 1, true, true, "Line %1: Object has nor stroke nor fill"},
                        Case{2, 4, true, true, ""}}) {
    XAVAddSimpleObject fix;
    fix.fKind = c.kind;
    fix.fPaintMode = c.paint;
    fix.fFillChosen = c.fill;
    fix.fStrokeChosen = c.stroke;
    GText message;
    EXPECT_EQ(fix.Validate(message), *c.message == '\0');
    EXPECT_EQ(Utf8(message), c.message);
  }
}

TEST_F(AddSimpleObjectTest, ParametersReadWithoutARepositoryLeaveTheColoursAlone) {
  OpenPdf(OnePage(kSimpleObjectContent));
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  XAVAddSimpleObject written;
  written.fKind = XAVAddSimpleObject::kEllipse;
  written.fOffset[0] = 12.5;
  written.fText = GBytes("Page %#p");
  written.WriteProperties(dict, nullptr);
  XAVAddSimpleObject read;
  // Set before reading, so a reader that cleared the flag would be caught; with no repository
  // there are no colours to read.
  read.fFillChosen = true;
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.fKind, XAVAddSimpleObject::kEllipse);
  EXPECT_EQ(read.fOffset[0], 12.5);
  EXPECT_TRUE(read.fText == GBytes("Page %#p"));
  EXPECT_TRUE(read.fFillChosen);
  EXPECT_FALSE(read.fStrokeChosen);
}

// Text in an installed font, its variables replaced per page; read back by
// poppler's pdftotext.
class AddSimpleTextTest : public action_test::FontActionTest {};

TEST_F(AddSimpleTextTest, TheTextShowsItsPageNumberOnEveryPage) {
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R >>", Stream("", kSimpleObjectContent)});
  const XAFont font = Installed("DejaVuSans");
  ASSERT_FALSE(NameOf(font).empty());
  auto* fix = new XAVAddSimpleObject;
  fix->fKind = XAVAddSimpleObject::kText;
  fix->fText = GBytes("Page %#p of %#P");
  fix->fFont = std::make_unique<XAFont>(font);
  fix->fPaintMode = XAVAddSimpleObject::kPaintFill;
  fix->fFillColor = XAColor(0.0);
  fix->fFillChosen = true;
  fix->fPageAnchor = 1;
  fix->fObjectAnchor = 1;
  Run(Logged(fix));
  for (int page = 0; page < 2; ++page) {
    PDPage p = PDDocAcquirePage(pd_, page);
    const std::string content = HostContentBytes(host_->Documents().PageDict(p).getKey("/Contents"), nullptr);
    PDPageRelease(p);
    // Both pages began with the same content stream, so the right number on each shows that
    // neither page's text went into the content of the other. The text must stand in one string
    // before one Tj.
    EXPECT_NE(content.find("(Page " + std::to_string(page + 1) + " of 2) Tj"), std::string::npos) << content;
  }
  // Poppler finds the words of both pages in the saved file.
  const std::string path = Save();
  std::string text;
  FILE* pipe = popen(("pdftotext '" + path + "' - 2>/dev/null").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  pclose(pipe);
  int pages = 0;
  for (size_t at = text.find("Page"); at != std::string::npos; at = text.find("Page", at + 1)) ++pages;
  EXPECT_EQ(pages, 2) << text;
  // Each text shows at its size of 12 points: poppler's word boxes are as
  // high as the font's letters at that size (not flat).
  const std::string boxes = ToolOutput("pdftotext -bbox '" + path + "' - 2>/dev/null");
  int words = 0;
  for (size_t at = boxes.find("<word "); at != std::string::npos; at = boxes.find("<word ", at + 1)) {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    // All four numbers must be read; a partial match would leave zeros and give a false height.
    ASSERT_EQ(std::sscanf(boxes.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin, &yMin,
                          &xMax, &yMax),
              4);
    EXPECT_GT(yMax - yMin, 8) << boxes;
    EXPECT_LT(yMax - yMin, 20) << boxes;
    ++words;
  }
  EXPECT_EQ(words, 8) << boxes;  // "Page n of 2" on two pages
}

}  // namespace
}  // namespace document_fix_test
