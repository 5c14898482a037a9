#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/win/Windows.h"

namespace {

TEST(WinGdi, DeviceContextsRecordWhatIsDrawnWithTheSelectedObjects) {
  int context = 0;
  HDC dc = &context;
  const int before = WinGdiLiveObjects();
  HPEN red = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
  HGDIOBJ stock = SelectObject(dc, red);
  ASSERT_NE(stock, nullptr);
  EXPECT_FALSE(DeleteObject(stock));  // the default pen stays
  EXPECT_EQ(SetROP2(dc, R2_NOTXORPEN), R2_COPYPEN);
  POINT previous{-1, -1};
  MoveToEx(dc, 1, 2, &previous);
  EXPECT_EQ(previous.x, 0);
  LineTo(dc, 5, 2);
  const POINT curve[3] = {{6, 2}, {7, 3}, {8, 4}};
  EXPECT_TRUE(PolyBezierTo(dc, curve, 3));
  EXPECT_FALSE(PolyBezierTo(dc, curve, 2));  // not whole segments
  EXPECT_EQ(SelectObject(dc, stock), red);
  LineTo(dc, 0, 0);  // the default pen is black
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_EQ(WinGdiLiveObjects(), before);

  const std::vector<WinGdiRecord> log = WinGdiDrawing(dc);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].call, "line");
  EXPECT_EQ(log[0].points[0].x, 1);
  EXPECT_EQ(log[0].color, RGB(255, 0, 0));
  EXPECT_EQ(log[0].rop, R2_NOTXORPEN);
  EXPECT_EQ(log[1].call, "bezier");
  EXPECT_EQ(log[1].points[0].x, 5);
  EXPECT_EQ(log[2].color, RGB(0, 0, 0));
  WinGdiClearDrawing(dc);
  EXPECT_TRUE(WinGdiDrawing(dc).empty());
}

TEST(WinGdi, NullContextsAndRegionsFailWithoutEffect) {
  EXPECT_FALSE(LineTo(nullptr, 1, 1));
  EXPECT_EQ(GetROP2(nullptr), 0);
  EXPECT_EQ(CreatePolygonRgn(nullptr, 4, ALTERNATE), nullptr);
  const POINT p[2] = {{0, 0}, {1, 1}};
  EXPECT_EQ(CreatePolygonRgn(p, 2, ALTERNATE), nullptr);  // no area
  int context = 0;
  EXPECT_FALSE(InvertRgn(&context, nullptr));
  EXPECT_TRUE(WinGdiDrawing(&context).empty());
}

}  // namespace

namespace {
// The off-screen hit test's bitmaps: a memory context starts with one
// monochrome pixel, takes a bitmap, is cleared with the white stock brush and
// read back pixel by pixel; on a monochrome bitmap every colour but white is
// black.
TEST(WinGdi, MemoryContextsPaintIntoTheirBitmapAndReadItBack) {
  const int before = WinGdiLiveObjects();
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));  // the first bitmap: one black pixel
  EXPECT_EQ(GetPixel(dc, 1, 0), CLR_INVALID);
  // A bitmap compatible with a context that holds a monochrome one is
  // monochrome too; with the screen it is in colour.
  HBITMAP mono = CreateCompatibleBitmap(dc, 20, 10);
  HBITMAP colour = CreateCompatibleBitmap(nullptr, 20, 10);
  ASSERT_NE(mono, nullptr);
  ASSERT_NE(colour, nullptr);
  HGDIOBJ first = SelectObject(dc, mono);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(DeleteObject(mono));  // still selected
  const RECT all{0, 0, 20, 10};
  FillRect(dc, &all, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetPixel(dc, 19, 9), RGB(255, 255, 255));
  EXPECT_EQ(SetPixel(dc, 3, 4, RGB(255, 0, 0)), RGB(0, 0, 0));
  HBRUSH grey = CreateSolidBrush(RGB(250, 250, 250));
  const RECT part{10, 2, 12, 5};
  FillRect(dc, &part, grey);
  int black = 0;
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 10; ++y) black += GetPixel(dc, x, y) == RGB(0, 0, 0);
  EXPECT_EQ(black, 1 + 2 * 3);
  EXPECT_EQ(GetPixel(dc, 12, 4), RGB(255, 255, 255));  // right edge not filled

  EXPECT_EQ(SelectObject(dc, colour), mono);
  FillRect(dc, &all, grey);
  SetPixel(dc, 5, 5, RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(250, 250, 250));
  WinBitmapBits bits;
  ASSERT_TRUE(WinGdiSelectedBitmap(dc, bits));
  EXPECT_EQ(bits.bitsPerPixel, 32);
  EXPECT_EQ(bits.width, 20);

  EXPECT_EQ(SelectObject(dc, first), colour);
  EXPECT_FALSE(WinGdiSelectedBitmap(dc, bits));  // the stock pixel is nobody's to draw on
  EXPECT_TRUE(DeleteObject(mono));
  EXPECT_TRUE(DeleteObject(colour));
  EXPECT_TRUE(DeleteObject(grey));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(WinGdiLiveObjects(), before);
  // A window's context holds no bitmap.
  int window = 0;
  HBITMAP spare = CreateBitmap(2, 2, 1, 1, nullptr);
  EXPECT_EQ(SelectObject(&window, spare), nullptr);
  EXPECT_EQ(GetPixel(&window, 0, 0), CLR_INVALID);
  EXPECT_TRUE(DeleteObject(spare));
  EXPECT_EQ(CreateBitmap(2, 2, 1, 8, nullptr), nullptr);  // 1 or 32 bits only
}
}  // namespace

namespace {
// Scrolling a memory context's pixels: the scroll rectangle's pixels move
// within the clip, and what they left uncovered inside the scroll rectangle
// comes back as a region (a band or an L) and its bounding rectangle.
TEST(WinGdi, ScrollingMovesThePixelsWithinTheClipAndReportsWhatItUncovered) {
  struct Case {
    int dx, dy;
    RECT scroll, clip;
    POINT marked, landed;           // a marked pixel, and where it lands (-1: nowhere)
    RECT update;
    std::vector<POINT> outline;
  } cases[] = {
      // Up by 10: the band at the bottom.
      {0, -10, {10, 10, 50, 40}, {10, 10, 50, 40}, {20, 25}, {20, 15}, {10, 30, 50, 40},
       {{10, 30}, {50, 30}, {50, 40}, {10, 40}}},
      // Right by 5 inside a wider clip: pixels may land beyond the scroll
      // rectangle; only its own part is uncovered.
      {5, 0, {10, 10, 30, 40}, {0, 0, 60, 60}, {28, 12}, {33, 12}, {10, 10, 15, 40},
       {{10, 10}, {15, 10}, {15, 40}, {10, 40}}},
      // Down and left: an L along the top and the right.
      {-4, 6, {10, 10, 50, 40}, {10, 10, 50, 40}, {20, 20}, {16, 26}, {10, 10, 50, 40},
       {{10, 10}, {50, 10}, {50, 40}, {46, 40}, {46, 16}, {10, 16}}},
      // Farther than the rectangle is high: all of it is uncovered.
      {0, 50, {10, 10, 50, 40}, {10, 10, 50, 40}, {20, 20}, {-1, -1}, {10, 10, 50, 40},
       {{10, 10}, {50, 10}, {50, 40}, {10, 40}}},
  };
  for (const Case& c : cases) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(60, 60, 1, 32, nullptr);
    SelectObject(dc, bitmap);
    const RECT all{0, 0, 60, 60};
    FillRect(dc, &all, GetStockObject(WHITE_BRUSH));
    SetPixel(dc, c.marked.x, c.marked.y, RGB(255, 0, 0));
    HRGN region = CreateRectRgn(0, 0, 1, 1);
    RECT update{};
    ASSERT_TRUE(ScrollDC(dc, c.dx, c.dy, &c.scroll, &c.clip, region, &update));
    // The marked pixel moved, or, moved out of sight, is left where it was:
    // one red pixel either way.
    const POINT red = c.landed.x >= 0 ? c.landed : c.marked;
    EXPECT_EQ(GetPixel(dc, red.x, red.y), RGB(255, 0, 0));
    int reds = 0;
    for (int x = 0; x < 60; ++x)
      for (int y = 0; y < 60; ++y) reds += GetPixel(dc, x, y) == RGB(255, 0, 0);
    EXPECT_EQ(reds, 1);
    EXPECT_EQ(std::vector<LONG>({update.left, update.top, update.right, update.bottom}),
              std::vector<LONG>({c.update.left, c.update.top, c.update.right, c.update.bottom}));
    EXPECT_TRUE(InvertRgn(dc, region));
    const std::vector<WinGdiRecord> log = WinGdiDrawing(dc);
    ASSERT_FALSE(log.empty());
    std::vector<std::pair<LONG, LONG>> outline, expected;
    for (const POINT& p : log.back().points) outline.emplace_back(p.x, p.y);
    for (const POINT& p : c.outline) expected.emplace_back(p.x, p.y);
    EXPECT_EQ(outline, expected);
    DeleteObject(region);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // A context without a bitmap has no pixels to move.
  int window = 0;
  RECT update{1, 1, 2, 2};
  const RECT r{0, 0, 10, 10};
  EXPECT_FALSE(ScrollDC(&window, 0, 5, &r, &r, nullptr, &update));
  EXPECT_EQ(update.right, 0);
}
}  // namespace

#include <dlfcn.h>

namespace {
// A plug-in carries its own copy of the stand-in; the process still has one
// GDI: a memory context the other copy made and painted is this copy's to
// read, and the other way round.
TEST(WinGdi, AnotherCopyOfTheStandInSharesTheProcesssObjects) {
  void* module = dlopen(DV_WIN_GDI_OTHER_COPY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  using Paint = HDC (*)(int width, int height, int x, int y);
  using Read = COLORREF (*)(HDC dc, int x, int y);
  auto paint = reinterpret_cast<Paint>(dlsym(module, "WinGdiOtherCopyPaint"));
  auto read = reinterpret_cast<Read>(dlsym(module, "WinGdiOtherCopyRead"));
  ASSERT_NE(paint, nullptr);
  ASSERT_NE(read, nullptr);
  HDC dc = paint(8, 8, 2, 3);  // cleared white there, (2, 3) black
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetPixel(dc, 2, 3), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 255, 255));
  SetPixel(dc, 4, 4, RGB(0, 0, 0));
  EXPECT_EQ(read(dc, 4, 4), RGB(0, 0, 0));
  WinBitmapBits bits;
  EXPECT_TRUE(WinGdiSelectedBitmap(dc, bits));
  EXPECT_EQ(bits.width, 8);
  EXPECT_TRUE(DeleteDC(dc));
  dlclose(module);
  // The GDI outlives the copy that made it.
  HDC after = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetPixel(after, 0, 0), RGB(0, 0, 0));
  EXPECT_TRUE(DeleteDC(after));
}
}  // namespace
