// Text drawn into device contexts, and pictures of their bitmaps.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/win/WinGdiText.h"

namespace {

// A memory context with a white 32-bit bitmap of the size.
struct WhiteBitmap {
  WhiteBitmap(int width, int height) : dc(CreateCompatibleDC(nullptr)), bitmap(CreateBitmap(width, height, 1, 32, nullptr)) {
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~WhiteBitmap() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // The pixels that are not white inside the rectangle.
  int Inked(RECT r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x, y) != RGB(255, 255, 255);
    return n;
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old = nullptr;
};

TEST(WinGdiText, TextIsDrawnInsideItsRectangleByItsFormat) {
  WhiteBitmap picture(200, 60);
  RECT left{0, 0, 100, 20};
  EXPECT_GT(DrawTextA(picture.dc, "Left", -1, &left, DT_LEFT | DT_SINGLELINE), 0);
  EXPECT_GT(picture.Inked({0, 0, 40, 20}), 0);
  EXPECT_EQ(picture.Inked({50, 0, 200, 60}), 0);
  RECT right{0, 30, 200, 50};
  EXPECT_EQ(SetTextColor(picture.dc, RGB(255, 0, 0)), RGB(0, 0, 0));
  DrawTextA(picture.dc, "Right", 5, &right, DT_RIGHT | DT_SINGLELINE);
  EXPECT_GT(picture.Inked({150, 30, 200, 50}), 0);
  EXPECT_EQ(picture.Inked({0, 30, 120, 60}), 0);
  // Red ink: some pixel is redder than it is green.
  bool red = false;
  for (int x = 150; x < 200 && !red; ++x)
    for (int y = 30; y < 50 && !red; ++y) {
      const COLORREF c = GetPixel(picture.dc, x, y);
      red = (c & 0xFF) > ((c >> 8) & 0xFF) + 60;
    }
  EXPECT_TRUE(red);
  // Contexts without a bitmap record the call only.
  HDC plain = reinterpret_cast<HDC>(0x5150);
  WinGdiClearDrawing(plain);
  EXPECT_GT(DrawTextA(plain, "x", -1, &left, DT_LEFT), 0);
  ASSERT_EQ(WinGdiDrawing(plain).size(), 1u);
  EXPECT_EQ(WinGdiDrawing(plain)[0].call, "text");
  WinGdiClearDrawing(plain);
  EXPECT_EQ(DrawTextA(nullptr, "x", -1, &left, DT_LEFT), 0);
}

// DT_CALCRECT measures what the same format draws, and draws nothing: one
// line gives its width, wrapped words their lines, a word longer than the
// line the width it passes it by.
TEST(WinGdiText, ARectangleIsMeasuredAsTheTextWouldBeDrawn) {
  WhiteBitmap picture(300, 100);
  const char* text = "Make page boxes layout conform";
  RECT drawn{0, 0, 300, 100};
  const int oneLine = DrawTextA(picture.dc, text, -1, &drawn, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(picture.Inked({0, 0, 300, 100}), 0);
  EXPECT_GT(oneLine, 0);
  EXPECT_EQ(drawn.bottom - drawn.top, oneLine);
  const LONG width = drawn.right - drawn.left;
  EXPECT_GT(width, 60);
  EXPECT_LT(width, 300);

  // In a room narrower than the line the words wrap: as many lines as they
  // take, none wider than the room.
  RECT wrapped{10, 20, 10 + width - 10, 20};
  const int twoLines = DrawTextA(picture.dc, text, -1, &wrapped, DT_LEFT | DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(twoLines, 2 * oneLine);
  EXPECT_EQ(wrapped.top, 20);
  EXPECT_EQ(wrapped.bottom, 20 + twoLines);
  EXPECT_LE(wrapped.right, 10 + width - 10);
  EXPECT_EQ(picture.Inked({0, 0, 300, 100}), 0);

  // A single word wider than the room is not broken: the rectangle grows.
  RECT narrow{0, 0, 5, 0};
  EXPECT_EQ(DrawTextA(picture.dc, "conform", -1, &narrow, DT_LEFT | DT_WORDBREAK | DT_CALCRECT), oneLine);
  EXPECT_GT(narrow.right, 5);
}

TEST(WinGdiText, ABitmapIsWrittenAsAPNG) {
  WhiteBitmap picture(30, 10);
  const std::string path = (std::filesystem::temp_directory_path() / "dv-wingditext.png").string();
  ASSERT_TRUE(StandInWriteBitmapPNG(picture.dc, path.c_str()));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(static_cast<uint8_t>(bytes[19]), 30);
  EXPECT_EQ(static_cast<uint8_t>(bytes[23]), 10);
  EXPECT_FALSE(StandInWriteBitmapPNG(picture.dc, "/nonexistent-folder/x.png"));
  HDC empty = CreateCompatibleDC(nullptr);  // a monochrome pixel: no picture
  EXPECT_FALSE(StandInWriteBitmapPNG(empty, path.c_str()));
  DeleteDC(empty);
}

TEST(WinGdiFontTest, MulDivRoundsToTheNearestAndRefusesWhatItCannotAnswer) {
  const struct {
    int number, numerator, denominator, expected;
  } cases[] = {{8, 96, 72, 11},  {9, 96, 72, 12},   {10, 96, 72, 13},  {3, 1, 2, 2},         {-3, 1, 2, -2},
               {3, -1, 2, -2},   {-3, -1, -2, -2},  {5, 1, 3, 2},      {7, 1, 0, -1},        {0x7FFFFFFF, 2, 1, -1},
               {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}};
  for (const auto& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " " << c.numerator << " " << c.denominator;
}

TEST(WinGdiFontTest, AFontIsMeasuredOnTheDisplayAndFreedWithItsObject) {
  const int live = WinGdiLiveObjects();
  EXPECT_EQ(CreateDCA("PRINTER", nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateDCA(nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
  LOGFONTA unterminated{};
  std::memset(unterminated.lfFaceName, 'A', sizeof unterminated.lfFaceName);
  EXPECT_EQ(CreateFontIndirectA(&unterminated), nullptr);
  TEXTMETRICA none{};
  EXPECT_FALSE(GetTextMetricsA(nullptr, &none));

  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  TEXTMETRICA small{}, large{};
  LOGFONTA request{};
  std::strcpy(request.lfFaceName, "Arial");
  request.lfHeight = -11;
  HFONT eleven = CreateFontIndirectA(&request);
  request.lfHeight = -22;
  HFONT twentyTwo = CreateFontIndirectA(&request);
  EXPECT_EQ(WinGdiLiveObjects(), live + 2);
  HGDIOBJ system = SelectObject(dc, eleven);
  ASSERT_NE(system, nullptr);
  ASSERT_TRUE(GetTextMetricsA(dc, &small));
  SelectObject(dc, twentyTwo);
  ASSERT_TRUE(GetTextMetricsA(dc, &large));
  // A character height of n pixels gives a cell of about n plus its accents.
  EXPECT_GE(small.tmHeight, 11);
  EXPECT_LE(small.tmHeight, 16);
  EXPECT_EQ(small.tmHeight, small.tmAscent + small.tmDescent);
  EXPECT_NEAR(large.tmHeight, 2 * small.tmHeight, 2);
  SIZE one{}, two{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "Wx", 1, &one));
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "WW", 2, &two));
  EXPECT_EQ(two.cx, 2 * one.cx);
  EXPECT_EQ(one.cy, large.tmHeight);
  SelectObject(dc, system);
  EXPECT_TRUE(DeleteObject(eleven));
  EXPECT_TRUE(DeleteObject(twentyTwo));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(WinGdiLiveObjects(), live);
}

}  // namespace
