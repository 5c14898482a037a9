// Every page fix over damaged pages: boxes of no size or too few numbers, a
// rotation that is no multiple of 90, a scaling factor that is a string, an
// annotation without a rectangle whose parent is no dictionary, an image
// without its size whose alternates are no array. Each run ends, undo and
// redo run, and the saved file stays sound for qpdf.
#include <functional>
#include <memory>

#include "operations/fixes/XAVAddAlternateImages.h"
#include "operations/fixes/XAVChangeNumberOfPages.h"
#include "operations/fixes/XAVChangePageBoxLayout.h"
#include "operations/fixes/XAVChangePageFormat.h"
#include "operations/fixes/XAVChangePageOrientation.h"
#include "operations/fixes/XAVMoveObjectsPageBox.h"
#include "operations/fixes/XAVPageScalingFactor.h"
#include "operations/fixes/XAVRemoveEmptyPage.h"
#include "operations/fixes/XAVRotateObject.h"
#include "tests/operations/fixes/PageFixFixture.h"

namespace page_fix_test {
namespace {

using PageFixesDamagedTest = PageFixTest;

TEST_F(PageFixesDamagedTest, EveryFixEndsCleanlyOnDamagedPages) {
  const std::function<XAVOperation*()> fixes[] = {
      [] { return new XAVChangePageOrientation(kOrientationLandscape); },
      [] { return new XAVChangeNumberOfPages(XAVChangeNumberOfPages::kAtLeast, 3); },
      [] { return new XAVRemoveEmptyPage(true, 4); },
      [] { return new XAVPageScalingFactor(true); },
      [] { return new XAVPageScalingFactor(false); },
      [] { return new XAVRotateObject(45.0); },
      [] { return new XAVMoveObjectsPageBox(4, true, true); },
      [] { return new XAVMoveObjectsPageBox(1, false, true); },
      [] { return new XAVChangePageBoxLayout(778, 9, 9, 7777, XAVChangePageBoxLayout::DefaultSearchOrder()); },
      [] { return new XAVChangePageBoxLayout(777, 0, 0, 7778, XAVChangePageBoxLayout::DefaultSearchOrder()); },
      [] { return new XAVChangePageFormat(true, true, 100, 10, 100, 10, 1.0, 4); },
      [] { return new XAVAddAlternateImages(0, 72, false, 100, true); },
  };
  const std::string annotation = std::to_string(FirstExtra(2)) + " 0 R";
  const std::string image = std::to_string(FirstExtra(2) + 1) + " 0 R";
  const std::vector<PageSpec> pages = {
      {"/MediaBox [0 0 0 0] /Rotate 45 /UserUnit (two) /TrimBox [300 300 100]", "0 g 10 10 20 20 re f\n"},
      {"/MediaBox [0 0 200 200] /CropBox [50 50 40 40] /UserUnit 3 /Annots [" + annotation + "]",
       "q 100 0 0 100 10 10 cm /Im1 Do Q\n", "/XObject << /Im1 " + image + " >>"},
  };
  const std::vector<std::string> extra = {
      "<< /Type /Annot /Subtype /Popup /Parent 7 >>",
      action_test::Stream("/Type /XObject /Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 /Alternates 12",
                          std::string(64, '\x40')),
  };
  for (size_t i = 0; i < sizeof fixes / sizeof fixes[0]; ++i) {
    SCOPED_TRACE(i);
    OpenPages(pages, extra);
    std::unique_ptr<XAVOperation> named(fixes[i]());
    GText name;
    named->GetName(name);
    SCOPED_TRACE(S(name));
    Run(Logged(fixes[i]()));
    EXPECT_TRUE(QpdfAccepts());
    History().Undo();
    EXPECT_TRUE(QpdfAccepts());
    History().Redo();
    EXPECT_TRUE(QpdfAccepts());
    EXPECT_FALSE(Poppler().empty());
    records_.reset();
    Close();
  }
}

}  // namespace
}  // namespace page_fix_test
