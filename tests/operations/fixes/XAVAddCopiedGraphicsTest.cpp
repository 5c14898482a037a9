// Add Copied Graphics on small pages: the graphics placed by their corner
// on the crop box's corner with an offset (drawn by poppler), behind the
// content on request, pages without graphics left out of the report, the
// add-objects command it brings along, and undo and redo through it.
#include "binding/HostFrame.h"
#include "color/XAColor.h"
#include "operations/fixes/XAVAddCopiedGraphics.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XASubPath.h"
#include "tests/operations/fixes/DocumentFixFixture.h"

namespace document_fix_test {
namespace {

const std::string kCopiedContent = "0.5 g 150 150 40 40 re f\n";

class AddCopiedGraphicsTest : public DocumentFixTest {
 protected:
  // Graphics of one black rectangle of 20 by 10 points at (100, 100).
  static void GiveRectangle(XAVAddCopiedGraphics& fix) {
    RunInHostFrame([&] {
      PDEContent graphics = PDEContentCreate();
      PDEPath path = CreateRectanglePath(100 << 16, 100 << 16, 20 << 16, 10 << 16, false);
      {
        XASubPath sub(path);
        sub.SetPaintOp(2);
        sub.SetFillColor(XAColor(0.0), false);
      }
      PDEContentAddElem(graphics, -1, reinterpret_cast<PDEElement>(path));
      PDERelease(reinterpret_cast<PDEObject>(path));
      fix.SetGraphics(graphics);
      PDERelease(reinterpret_cast<PDEObject>(graphics));
    });
  }
};

TEST_F(AddCopiedGraphicsTest, TheCornerLandsOnTheCropBoxCornerShiftedByTheOffset) {
  std::vector<std::string> objects = OnePage(kCopiedContent);
  objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /CropBox [20 20 200 200] /Contents 4 0 R >>";
  OpenPdf(objects);
  const std::string before = PageContent();
  auto* fix = new XAVAddCopiedGraphics;
  GiveRectangle(*fix);
  fix->fObjectAnchor = 1;
  fix->fPageAnchor = 1;
  fix->fOffsetX = 10;
  fix->fOffsetY = 10;
  Run(Logged(fix));
  // The rectangle now spans x 30 to 50 and y 30 to 40 (rows 160 to 170).
  const std::string picture = Render();
  EXPECT_LT(Pixel(picture, 40, 165), 64);
  EXPECT_GT(Pixel(picture, 25, 165), 200);
  EXPECT_GT(Pixel(picture, 40, 155), 200);
  EXPECT_LT(Pixel(picture, 170, 30), 200);  // the page's own square
  XAVAddCopiedGraphics reporter;
  EXPECT_EQ(Lines(reporter), std::vector<std::string>{"Fixed: Added custom object (1x)"});
  EXPECT_TRUE(QpdfChecks(Save()));
  History().Undo();
  EXPECT_EQ(PageContent(), before);
  History().Redo();
  EXPECT_LT(Pixel(Render(), 40, 165), 64);
}

TEST_F(AddCopiedGraphicsTest, AnAngleTurnsTheGraphicsAboutTheirPlace) {
  OpenPdf(OnePage(kCopiedContent));
  auto* fix = new XAVAddCopiedGraphics;
  GiveRectangle(*fix);
  fix->fObjectAnchor = 1;
  fix->fPageAnchor = 1;
  fix->fAngle = 90;
  Run(Logged(fix));
  // Turned a quarter, the 20 by 10 rectangle stands 10 wide and 20 high
  // with its lower left corner on the page's.
  const std::string picture = Render();
  EXPECT_LT(Pixel(picture, 5, 190), 64);
  EXPECT_LT(Pixel(picture, 5, 183), 64);
  EXPECT_GT(Pixel(picture, 15, 190), 200);
}

TEST_F(AddCopiedGraphicsTest, InBackgroundTheGraphicsGoBehindTheContent) {
  OpenPdf(OnePage(kCopiedContent));
  auto* fix = new XAVAddCopiedGraphics;
  GiveRectangle(*fix);
  fix->fObjectAnchor = 0;
  fix->fPageAnchor = 0;
  fix->fInForeground = false;
  Run(Logged(fix));
  const std::string content = PageContent();
  EXPECT_LT(content.find("\nf\n"), content.find("150 150 40 40 re"));
}

TEST_F(AddCopiedGraphicsTest, PagesThatGetNothingAreNotCounted) {
  OpenPdf(OnePage(kCopiedContent));
  const std::string before = PageContent();
  Run(Logged(new XAVAddCopiedGraphics));
  EXPECT_EQ(PageContent(), before);
  EXPECT_EQ(Reported(kAddCopiedGraphicsCode), 0);
}

TEST_F(AddCopiedGraphicsTest, TheDependencyIsTheFixThenItsAddObjectsCommand) {
  XAVAddCopiedGraphics fix;
  std::unique_ptr<GPtrArray> list(fix.GetDependencies());
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ((*list)[0], static_cast<void*>(static_cast<XAVOperation*>(&fix)));
  auto* command = dynamic_cast<XAVAddObjects*>(static_cast<XAVOperation*>((*list)[1]));
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->GetTypeCode(), 1020);
}

TEST_F(AddCopiedGraphicsTest, AStoredMatrixIsReadOnceAndWrittenAsTheIdentity) {
  OpenPdf(OnePage(kCopiedContent));
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  XAVAddCopiedGraphics written;
  written.fAngle = 30;
  written.fObjectAnchor = 4;
  written.WriteProperties(dict, nullptr);
  double m[6] = {0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(dict.GetMatrix(7, m));
  EXPECT_EQ(std::vector<double>(m, m + 6), (std::vector<double>{1, 0, 0, 1, 0, 0}));
  XAVAddCopiedGraphics read;
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.fAngle, 30);
  EXPECT_EQ(read.fObjectAnchor, 4);
  EXPECT_EQ(read.GetGraphics(), nullptr);
}

// Run where no sequence asked for its dependency, the fix makes its
// add-objects command itself and inserts the graphics at once.
TEST_F(AddCopiedGraphicsTest, WithoutItsDependencyTheFixMakesTheCommandItself) {
  OpenPdf(OnePage(kCopiedContent));
  XADocument document(pd_);
  XAPage* page = document.GetPage(0);
  ASSERT_NE(page, nullptr);
  page->PushBit(1);
  const int32_t before = page->GetContent()->GetCount();
  XAVAddCopiedGraphics fix;
  GiveRectangle(fix);
  EXPECT_FALSE(fix.ApplyNewValue(*page));
  EXPECT_EQ(page->GetContent()->GetCount(), before + 1);
}

}  // namespace
}  // namespace document_fix_test
