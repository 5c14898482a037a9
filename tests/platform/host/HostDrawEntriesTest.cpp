// Drawing a page's contents and a content stream into a window (the host's
// off-screen bitmap) through the test plug-in's calls.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "platform/host/HostRasterizer.h"
#include "platform/win/Windows.h"
#include "tests/platform/host/HostDocTestBase.h"
#include "tests/platform/host/HostTestObjects.h"

namespace {

ASFixed Fx(int v) { return v * fixedOne; }

class HostDrawEntriesTest : public HostDocTest {
 protected:
  // A 100 x 100 page: red 10..40 x 10..30 through a form; under "/Swatch" a
  // stream with its resources painting its colour from them.
  std::string WritePage() {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle form = QPDFObjectHandle::newStream(&q, "1 0 0 rg 0 0 30 20 re f");
    form.getDict().replaceKey("/Subtype", Name("/Form"));
    form.getDict().replaceKey("/BBox", Arr({Int(0), Int(0), Int(30), Int(20)}));
    form.getDict().replaceKey("/Matrix", Arr({Int(1), Int(0), Int(0), Int(1), Int(10), Int(10)}));
    QPDFObjectHandle swatch = QPDFObjectHandle::newStream(&q, "/CS0 cs 1 sc 0 0 8 4 re f");
    swatch.getDict().replaceKey("/Resources",
                                Dict({{"/ColorSpace", Dict({{"/CS0", Name("/DeviceGray")}})}}));
    QPDFObjectHandle page = q.makeIndirectObject(
        Dict({{"/Type", Name("/Page")}, {"/MediaBox", Arr({Int(0), Int(0), Int(100), Int(100)})},
              {"/Resources", Dict({{"/XObject", Dict({{"/Fm1", form}})}})},
              {"/Contents", QPDFObjectHandle::newStream(&q, "/Fm1 Do")},
              {"/Swatch", swatch}}));
    QPDFPageDocumentHelper(q).addPage(page, false);
    std::string path = TempPath("draw.pdf");
    QPDFWriter w(q, path.c_str());
    w.write();
    return path;
  }
};

TEST_F(HostDrawEntriesTest, PageContentsDrawnThroughTheMatrix) {
  PDDoc doc = Open(WritePage());
  ASSERT_NE(doc, nullptr);
  PDPage page = PDDocAcquirePage(doc, 0);
  HostRasterizer window(200, 200, HostMatrix{});
  // Two pixels per unit, y down.
  ASFixedMatrix m{Fx(2), 0, 0, Fx(-2), 0, Fx(200)};
  EXPECT_EQ(ErrorOf([&] { PDPageDrawContentsToWindow(page, window.Window(), nullptr, false, &m, nullptr, nullptr, nullptr); }), 0);
  EXPECT_EQ(window.ColorAt(50, 160), 0xFFFF0000u);  // page (25, 20)
  EXPECT_FALSE(window.AnyPixelSet(82, 0, 200, 200));
  EXPECT_FALSE(window.AnyPixelSet(0, 0, 200, 138));

  // An update rectangle limits the drawing.
  window.Clear();
  ASFixedRect update{Fx(20), Fx(140), Fx(50), Fx(180)};
  PDPageDrawContentsToWindow(page, window.Window(), nullptr, false, &m, &update, nullptr, nullptr);
  EXPECT_TRUE(window.AnyPixelSet(20, 140, 50, 180));
  EXPECT_FALSE(window.AnyPixelSet(50, 0, 200, 200));

  // A window that is no live bitmap is refused.
  int notAWindow = 0;
  EXPECT_EQ(ErrorOf([&] { PDPageDrawContentsToWindow(page, &notAWindow, nullptr, false, &m, nullptr, nullptr, nullptr); }),
            kErrBadParameter);
  PDPageRelease(page);
  PDDocClose(doc);
}

TEST_F(HostDrawEntriesTest, ContentStreamDrawnWithItsResources) {
  PDDoc doc = Open(WritePage());
  ASSERT_NE(doc, nullptr);
  PDPage page = PDDocAcquirePage(doc, 0);
  CosObj swatch = CosDictGet(PDPageGetCosObj(page), A("Swatch"));
  HostRasterizer window(20, 16, HostMatrix{});
  // The identity matrix: content units are pixels.
  ASFixedMatrix identity{fixedOne, 0, 0, fixedOne, 0, 0};
  EXPECT_EQ(ErrorOf([&] { PDDrawCosObjToWindow(swatch, window.Window(), nullptr, &identity, nullptr, nullptr, nullptr); }), 0);
  EXPECT_EQ(window.ColorAt(7, 3), 0xFFFFFFFFu);
  EXPECT_FALSE(window.AnyPixelSet(8, 0, 20, 16));
  EXPECT_FALSE(window.AnyPixelSet(0, 4, 20, 16));
  // Not a stream.
  EXPECT_EQ(ErrorOf([&] { PDDrawCosObjToWindow(PDPageGetCosObj(page), window.Window(), nullptr, &identity, nullptr, nullptr, nullptr); }),
            kErrBadParameter);
  PDPageRelease(page);
  PDDocClose(doc);
}

// The plug-ins' off-screen hit test: a memory device context with a
// monochrome bitmap, cleared white; the page drawn into it turns the pixels
// it paints black and leaves the others white. A colour bitmap takes the
// colours; a window's context records the drawing.
TEST_F(HostDrawEntriesTest, PagesDrawIntoTheBitmapsOfMemoryDeviceContexts) {
  PDDoc doc = Open(WritePage());
  ASSERT_NE(doc, nullptr);
  PDPage page = PDDocAcquirePage(doc, 0);
  ASFixedMatrix m{Fx(2), 0, 0, Fx(-2), 0, Fx(200)};
  for (int bitsPerPixel : {1, 32}) {
    SCOPED_TRACE(bitsPerPixel);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(200, 200, 1, static_cast<UINT>(bitsPerPixel), nullptr);
    HGDIOBJ first = SelectObject(dc, bitmap);
    const RECT all{0, 0, 200, 200};
    FillRect(dc, &all, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(ErrorOf([&] { PDPageDrawContentsToWindow(page, nullptr, dc, false, &m, nullptr, nullptr, nullptr); }), 0);
    const COLORREF ink = bitsPerPixel == 1 ? RGB(0, 0, 0) : RGB(255, 0, 0);
    EXPECT_EQ(GetPixel(dc, 50, 160), ink);  // page (25, 20)
    int painted = 0;
    for (int x = 0; x < 200; ++x)
      for (int y = 0; y < 200; ++y) painted += GetPixel(dc, x, y) != RGB(255, 255, 255);
    // The red square 30 x 20 at (10, 10) covers 60 x 40 pixels.
    EXPECT_NEAR(painted, 60 * 40, 60 + 40);
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 255, 255));
    SelectObject(dc, first);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // A window's device context: the drawing is recorded there.
  int windowContext = 0;
  EXPECT_EQ(ErrorOf([&] { PDPageDrawContentsToWindow(page, nullptr, &windowContext, false, &m, nullptr, nullptr, nullptr); }), 0);
  ASSERT_EQ(WinGdiDrawing(&windowContext).size(), 1u);
  EXPECT_EQ(WinGdiDrawing(&windowContext)[0].call, "content");
  // Neither a bitmap nor a context.
  EXPECT_EQ(ErrorOf([&] { PDPageDrawContentsToWindow(page, nullptr, nullptr, false, &m, nullptr, nullptr, nullptr); }),
            kErrBadParameter);
  PDPageRelease(page);
  PDDocClose(doc);
}
}  // namespace
