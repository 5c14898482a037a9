// The system's drawing of control parts in the stand-in: edges, the push
// button's face and the normal and disabled looks of text and bitmaps,
// judged by the pixels of a memory bitmap.
#include <gtest/gtest.h>

#include "platform/win/WinControlDrawing.h"

namespace {

// Owns a memory context with a 32-bit bitmap selected into it and filled white, so that a pixel no
// longer white must have been drawn on. A copy would release the same handles twice, so pass it by
// reference.
struct WhitePicture {
  WhitePicture(int width, int height) : dc(CreateCompatibleDC(nullptr)), bitmap(CreateBitmap(width, height, 1, 32, nullptr)) {
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~WhitePicture() {
    // The old object goes back first: a bitmap that is still selected into a context cannot be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Right and bottom are exclusive, as in GDI rectangles, so RECT{12, 7, 28, 23} covers 16 x 16
  // pixels.
  int Count(const RECT& r, COLORREF colour) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x, y) == colour;
    return n;
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old = nullptr;
};

// Backgrounds that no drawing here uses, so that the highlight shows.
constexpr COLORREF kBackground = RGB(90, 140, 60);
// Replaces the white ground, on which a white highlight could not be told from a pixel left alone.
void Paint(const WhitePicture& picture, int width, int height) {
  HBRUSH brush = CreateSolidBrush(kBackground);
  RECT all{0, 0, width, height};
  FillRect(picture.dc, &all, brush);
  DeleteObject(brush);
}

COLORREF Sys(int index) { return GetSysColor(index); }

TEST(WinControlDrawing, EdgesPaintTheirBordersAndAdjustTheRectangle) {
  // The expected colours of the two-pixel border, from the outside inwards. BF_SOFT swaps the
  // outer and inner colour at the top left and leaves the bottom right as it is.
  struct Case {
    UINT edge, flags;
    COLORREF outerTopLeft, innerTopLeft, outerBottomRight, innerBottomRight;
  } cases[] = {
      {EDGE_RAISED, BF_RECT, Sys(COLOR_3DLIGHT), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_3DDKSHADOW), Sys(COLOR_BTNSHADOW)},
      {EDGE_SUNKEN, BF_RECT, Sys(COLOR_BTNSHADOW), Sys(COLOR_3DDKSHADOW), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_3DLIGHT)},
      {EDGE_RAISED, BF_RECT | BF_SOFT, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_3DLIGHT), Sys(COLOR_3DDKSHADOW),
       Sys(COLOR_BTNSHADOW)},
      {EDGE_SUNKEN, BF_RECT | BF_SOFT, Sys(COLOR_3DDKSHADOW), Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT),
       Sys(COLOR_3DLIGHT)},
  };
  for (const Case& c : cases) {
    WhitePicture picture(40, 30);
    // The rectangle covers columns 10 to 29 and rows 5 to 24. The border takes two pixels a side,
    // so BF_ADJUST must shrink it to 12, 7, 28, 23.
    RECT r{10, 5, 30, 25};
    ASSERT_TRUE(DrawEdge(picture.dc, &r, c.edge, c.flags | BF_ADJUST | BF_MIDDLE));
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 28);
    EXPECT_EQ(r.bottom, 23);
    // Row 15 is halfway down, clear of the corners where the sides meet. Columns 10 and 11 lie in
    // the left border, 29 and 28 in the right one.
    EXPECT_EQ(GetPixel(picture.dc, 10, 15), c.outerTopLeft) << c.edge << " " << c.flags;
    EXPECT_EQ(GetPixel(picture.dc, 11, 15), c.innerTopLeft) << c.edge << " " << c.flags;
    EXPECT_EQ(GetPixel(picture.dc, 29, 15), c.outerBottomRight) << c.edge << " " << c.flags;
    EXPECT_EQ(GetPixel(picture.dc, 28, 15), c.innerBottomRight) << c.edge << " " << c.flags;
    // The full count shows that the fill reaches the border on each side and leaves no gap.
    EXPECT_EQ(picture.Count(RECT{12, 7, 28, 23}, Sys(COLOR_BTNFACE)), 16 * 16);
    EXPECT_EQ(GetPixel(picture.dc, 9, 15), RGB(255, 255, 255));  // nothing outside
  }
  // Only the sides asked for, and no fill without BF_MIDDLE; the rectangle
  // stays without BF_ADJUST.
  WhitePicture picture(40, 30);
  RECT r{10, 5, 30, 25};
  // The three pixels read below lie on the top side, on the left side and in the middle; only the
  // first may change.
  ASSERT_TRUE(DrawEdge(picture.dc, &r, EDGE_RAISED, BF_TOP));
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(GetPixel(picture.dc, 15, 5), Sys(COLOR_3DLIGHT));
  EXPECT_EQ(GetPixel(picture.dc, 10, 15), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(picture.dc, 15, 15), RGB(255, 255, 255));
  EXPECT_FALSE(DrawEdge(nullptr, &r, EDGE_RAISED, BF_RECT));
}

TEST(WinControlDrawing, PushButtonFacesRaisedOrPushed) {
  WhitePicture picture(60, 30);
  RECT face{0, 0, 60, 30};
  // The face has the colours of the soft raised edge: its outer left column is the highlight, not
  // COLOR_3DLIGHT. The border takes two pixels, so 0 becomes 2 and 30 becomes 28.
  ASSERT_TRUE(DrawFrameControl(picture.dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT));
  EXPECT_EQ(face.left, 2);
  EXPECT_EQ(face.bottom, 28);
  EXPECT_EQ(GetPixel(picture.dc, 0, 10), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(GetPixel(picture.dc, 59, 10), Sys(COLOR_3DDKSHADOW));
  EXPECT_EQ(GetPixel(picture.dc, 30, 15), Sys(COLOR_BTNFACE));
  RECT pushed{0, 0, 60, 30};
  // This draws over the raised button in the same bitmap, so the two outer colours must change
  // sides.
  ASSERT_TRUE(DrawFrameControl(picture.dc, &pushed, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED));
  EXPECT_EQ(pushed.left, 0);  // kept without DFCS_ADJUSTRECT
  EXPECT_EQ(GetPixel(picture.dc, 0, 10), Sys(COLOR_3DDKSHADOW));
  EXPECT_EQ(GetPixel(picture.dc, 59, 10), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_FALSE(DrawFrameControl(picture.dc, &pushed, 3, DFCS_BUTTONPUSH));  // not a button
}

TEST(WinControlDrawing, DisabledTextAndBitmapsAreEmbossed) {
  WhitePicture normal(120, 30), disabled(120, 30);
  Paint(disabled, 120, 30);
  SetTextColor(normal.dc, RGB(0, 0, 0));
  const char text[] = "Apply";
  // The text travels as a pointer in the LPARAM; the length 0 after it means that it ends at its
  // null character.
  ASSERT_TRUE(DrawStateA(normal.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, 10, 5, 0, 0, DST_TEXT));
  ASSERT_TRUE(DrawStateA(disabled.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, 10, 5, 0, 0,
                         DST_TEXT | DSS_DISABLED));
  const RECT all{0, 0, 120, 30};
  // Only a lower bound is asked, because the number of inked pixels depends on the font.
  EXPECT_GT(normal.Count(all, RGB(0, 0, 0)), 5);
  EXPECT_EQ(disabled.Count(all, RGB(0, 0, 0)), 0);
  EXPECT_GT(disabled.Count(all, Sys(COLOR_BTNSHADOW)), 5);
  EXPECT_GT(disabled.Count(all, Sys(COLOR_BTNHIGHLIGHT)), 5);
  EXPECT_EQ(normal.Count(RECT{0, 0, 10, 30}, RGB(255, 255, 255)), 10 * 30);  // starts at x = 10

  // A 4 x 4 bitmap with a black 2 x 2 mark in its corner.
  DWORD pixels[16];
  for (DWORD& p : pixels) p = 0x00FFFFFF;
  // With four pixels to a row, indices 0 and 1 start the first row, 4 and 5 the second.
  pixels[0] = pixels[1] = pixels[4] = pixels[5] = 0;
  HBITMAP mark = CreateBitmap(4, 4, 1, 32, pixels);
  BITMAP info{};
  // GetObjectA answers with the number of bytes it stored, so a full BITMAP is its size.
  ASSERT_EQ(GetObjectA(mark, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 4);
  WhitePicture copy(20, 20), embossed(20, 20);
  Paint(embossed, 20, 20);
  ASSERT_TRUE(DrawStateA(copy.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(mark), 0, 5, 5, 0, 0, DST_BITMAP));
  // Drawn at (5, 5), the mark covers columns and rows 5 and 6; (7, 7) is the bitmap's own white.
  EXPECT_EQ(GetPixel(copy.dc, 5, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(copy.dc, 7, 7), RGB(255, 255, 255));
  ASSERT_TRUE(DrawStateA(embossed.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(mark), 0, 5, 5, 0, 0,
                         DST_BITMAP | DSS_DISABLED));
  // The shadow takes the mark's place at 5 and 6, the highlight lies one pixel further at 6 and 7.
  // So (7, 7) shows the highlight alone, while (8, 8), under a white pixel of the bitmap, keeps
  // the background.
  EXPECT_EQ(GetPixel(embossed.dc, 5, 5), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(embossed.dc, 7, 7), Sys(COLOR_BTNHIGHLIGHT));  // the highlight below and right
  EXPECT_EQ(GetPixel(embossed.dc, 8, 8), kBackground);
  DeleteObject(mark);
  // The handle no longer names a bitmap, so the call must refuse it.
  EXPECT_FALSE(DrawStateA(copy.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(mark), 0, 0, 0, 0, 0, DST_BITMAP));
}

}  // namespace
