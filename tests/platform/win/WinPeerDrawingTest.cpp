// The drawing that the toolkit's own-drawn controls ask of the system:
// dotted lines, texts shortened with an ellipsis, and bitmaps loaded from
// files with their colours mapped.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/WinGdiText.h"
#include "platform/win/WinImages.h"
#include "platform/win/WinPenStyles.h"

namespace {

// A memory context with a white 32-bit bitmap of the size.
struct Picture {
  Picture(int width, int height) : dc(CreateCompatibleDC(nullptr)), bitmap(CreateBitmap(width, height, 1, 32, nullptr)) {
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    w = width, h = height;
  }
  ~Picture() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> out;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out.push_back(GetPixel(dc, x, y));
    return out;
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old = nullptr;
  int w, h;
};

TEST(WinPeerDrawing, DottedPensPaintEveryOtherPixelAndSolidOnesAllButTheEnd) {
  Picture picture(20, 10);
  HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(picture.dc, dot);
  MoveToEx(picture.dc, 0, 2, nullptr);
  LineTo(picture.dc, 10, 2);
  for (int x = 0; x <= 10; ++x)
    EXPECT_EQ(GetPixel(picture.dc, x, 2), x % 2 == 0 && x < 10 ? RGB(0, 0, 0) : RGB(255, 255, 255)) << x;
  HPEN solid = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
  SelectObject(picture.dc, solid);
  MoveToEx(picture.dc, 3, 0, nullptr);
  LineTo(picture.dc, 3, 6);  // down, the end left out
  for (int y = 0; y <= 6; ++y) EXPECT_EQ(GetPixel(picture.dc, 3, y), y < 6 ? RGB(255, 0, 0) : RGB(255, 255, 255)) << y;
  const std::vector<WinGdiRecord> drawn = WinGdiDrawing(picture.dc);
  ASSERT_EQ(drawn.size(), 3u);  // the white fill and the two lines, recorded as well
  EXPECT_EQ(drawn[1].call, "line");
  // Feedback drawn with the inverting operation is only recorded.
  SetROP2(picture.dc, R2_NOTXORPEN);
  MoveToEx(picture.dc, 0, 8, nullptr);
  LineTo(picture.dc, 10, 8);
  EXPECT_EQ(GetPixel(picture.dc, 1, 8), RGB(255, 255, 255));
  SelectObject(picture.dc, old);
  DeleteObject(dot);
  DeleteObject(solid);
}

// The pixels of the text drawn in one line into a strip of the width.
std::vector<COLORREF> Drawn(const std::string& text, int width, UINT flags) {
  Picture picture(200, 16);
  RECT area{0, 0, width, 16};
  DrawTextA(picture.dc, text.c_str(), -1, &area, DT_SINGLELINE | DT_NOPREFIX | flags);
  return picture.Pixels();
}

TEST(WinPeerDrawing, TooLongLinesEndInAnEllipsisOrLoseTheMiddleOfTheirPath) {
  const std::string path = "C:\\Documents\\Print jobs\\Spring\\cover.pdf";
  const std::string word = "Preflightprofilesummary";
  // Lines that fit are drawn as they are.
  EXPECT_EQ(Drawn("cover.pdf", 120, DT_END_ELLIPSIS), Drawn("cover.pdf", 120, 0));
  EXPECT_EQ(Drawn("cover.pdf", 120, DT_PATH_ELLIPSIS), Drawn("cover.pdf", 120, 0));
  // The end ellipsis keeps the longest start that fits with "...".
  const std::vector<COLORREF> ended = Drawn(word, 60, DT_END_ELLIPSIS);
  std::string kept;
  for (size_t n = word.size(); n-- > 0;)
    if (Drawn(word.substr(0, n) + "...", 200, 0) == ended) {
      kept = word.substr(0, n);
      break;
    }
  EXPECT_FALSE(kept.empty());
  EXPECT_LT(kept.size(), word.size());
  // The path ellipsis keeps the file name whole.
  const std::vector<COLORREF> shortened = Drawn(path, 150, DT_PATH_ELLIPSIS);
  std::string lead;
  bool found = false;
  for (size_t n = 0; n < path.size() && !found; ++n)
    if (Drawn(path.substr(0, n) + "...\\cover.pdf", 200, 0) == shortened) {
      lead = path.substr(0, n);
      found = true;
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(path.rfind(lead, 0), 0u);
  EXPECT_NE(Drawn(path, 150, DT_PATH_ELLIPSIS), Drawn(path, 150, DT_END_ELLIPSIS));
}

// A bottom-up 24-bit bitmap file of the pixels (0xRRGGBB, rows from the top).
void WriteBitmap(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels) {
  const int row = (24 * width + 31) / 32 * 4;
  std::vector<unsigned char> data(54 + static_cast<size_t>(row) * height, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  data[0] = 'B', data[1] = 'M';
  put32(2, static_cast<uint32_t>(data.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  data[26] = 1;
  data[28] = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      unsigned char* out = &data[54 + static_cast<size_t>(height - 1 - y) * row + 3 * x];
      out[0] = p & 0xFF, out[1] = (p >> 8) & 0xFF, out[2] = (p >> 16) & 0xFF;
    }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

TEST(WinPeerDrawing, BitmapFilesLoadWithTheirGreysAndBackgroundMapped) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "win_peer_drawing";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "picture.bmp").string();
  // The first pixel's red is the picture's background.
  WriteBitmap(file, 3, 2, {0xFF0000, 0x808080, 0xC0C0C0, 0xDFDFDF, 0x0000FF, 0xFF0000});
  struct Case {
    UINT flags;
    COLORREF expected[6];
  };
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  const Case cases[] = {
      {LR_LOADFROMFILE, {red, RGB(128, 128, 128), RGB(192, 192, 192), RGB(223, 223, 223), blue, red}},
      {LR_LOADFROMFILE | LR_LOADMAP3DCOLORS,
       {red, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_3DLIGHT), blue, red}},
      {LR_LOADFROMFILE | LR_LOADTRANSPARENT,
       {GetSysColor(COLOR_WINDOW), RGB(128, 128, 128), RGB(192, 192, 192), RGB(223, 223, 223), blue,
        GetSysColor(COLOR_WINDOW)}},
  };
  for (const Case& c : cases) {
    auto bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, c.flags));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_GT(GetObjectA(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GetPixel(dc, i % 3, i / 3), c.expected[i]) << c.flags << " pixel " << i;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // Missing, damaged, not a bitmap or not a file: nothing.
  EXPECT_EQ(LoadImageA(nullptr, (folder / "missing.bmp").string().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  std::ofstream((folder / "short.bmp").string(), std::ios::binary) << "BM123";
  EXPECT_EQ(LoadImageA(nullptr, (folder / "short.bmp").string().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, file.c_str(), 1, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCEA(1001), IMAGE_BITMAP, 0, 0, 0), nullptr);  // no module
  std::filesystem::remove_all(folder);
}

}  // namespace
