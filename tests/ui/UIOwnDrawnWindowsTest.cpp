// The own-drawn windows of the wheel, the slider and the group box, driven
// with the mouse and judged by their pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/win32/UICaptionWindow.h"
#include "ui/win32/UIGroupBoxWindow.h"
#include "ui/win32/UINativeDialog.h"
#include "ui/win32/UIPictureWindows.h"

namespace {

struct PointRecorder : UIPictureTarget {
  void SetFromPoint(int32_t x, int32_t y) override { points.push_back({x, y}); }
  void GetRange(int32_t& minimum, int32_t& maximum) const override {
    minimum = 0;
    maximum = 10;
  }
  std::vector<std::pair<int32_t, int32_t>> points;
};

// A bitmap of one colour.
HBITMAP Solid(int width, int height, uint32_t rgb) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, rgb);
  return CreateBitmap(width, height, 1, 32, pixels.data());
}

class UIOwnDrawnWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StandInClearMessages();
    ASSERT_TRUE(UINativeDialog::RegisterWindowClass());
    ASSERT_TRUE(dialog.Create("Pictures", 100, 100, 200, 120));
    ShowWindow(dialog.Handle(), SW_SHOW);
  }
  void TearDown() override {
    dialog.Destroy();
    UINativeDialog::UnregisterWindowClass();
    StandInClearMessages();
  }
  static void Live(HWND window) {
    ShowWindow(window, SW_SHOW);
    EnableWindow(window, TRUE);
  }
  // The dialog's picture, taken once and read pixel by pixel.
  void Snap() {
    if (picture) {
      DeleteDC(picture);
      DeleteObject(bitmap);
    }
    picture = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(200, 120, 1, 32, nullptr);
    SelectObject(picture, bitmap);
    StandInPaintWindow(dialog.Handle(), picture, 0, 0);
  }
  COLORREF At(int x, int y) const { return GetPixel(picture, x, y); }
  ~UIOwnDrawnWindowsTest() override {
    if (picture) {
      DeleteDC(picture);
      DeleteObject(bitmap);
    }
  }
  UINativeDialog dialog;
  HDC picture = nullptr;
  HBITMAP bitmap = nullptr;
};

const COLORREF kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);

TEST_F(UIOwnDrawnWindowsTest, TheWheelShowsItsMarkerOnThePictureAndFollowsTheHeldButton) {
  PointRecorder recorder;
  // A 40 x 40 picture centred in 60 x 50: its corner at (10, 5).
  HWND wheel = CreateWheelButtonWindow(dialog.Handle(), RECT{10, 10, 70, 60}, 5, Solid(40, 40, 0xFF0000), &recorder);
  ASSERT_NE(wheel, nullptr);
  EXPECT_FALSE(IsWindowVisible(wheel));
  EXPECT_FALSE(IsWindowEnabled(wheel));
  Live(wheel);
  const POINT marker = WheelMarkerForValue(30, 25, 60, 50, 40, 40);
  EXPECT_EQ(marker.x, 30);
  EXPECT_EQ(marker.y, 25);
  SendMessageA(wheel, BM_SETSTATE, static_cast<WPARAM>(marker.x), marker.y);
  Snap();
  const int ox = 10, oy = 10;  // the wheel's place in the dialog
  EXPECT_EQ(At(ox + 5, oy + 2), GetSysColor(COLOR_BTNFACE));  // around the picture
  EXPECT_EQ(At(ox + 12, oy + 7), kRed);                        // the picture
  // The marker covers 27..31 across and 22..26 down.
  EXPECT_EQ(At(ox + 27, oy + 22), kRed);  // no corner pixels
  EXPECT_EQ(At(ox + 29, oy + 22), kBlack);
  EXPECT_EQ(At(ox + 27, oy + 24), kBlack);
  EXPECT_EQ(At(ox + 31, oy + 24), kBlack);
  EXPECT_EQ(At(ox + 29, oy + 26), kBlack);
  EXPECT_EQ(At(ox + 28, oy + 23), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(ox + 29, oy + 24), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(At(ox + 30, oy + 25), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(At(ox + 32, oy + 24), kRed);

  // Held down: every point, relative to the picture and clamped to it,
  // scaled to the client size; released, nothing.
  SendMessageA(wheel, WM_LBUTTONDOWN, 0, MAKELPARAM(30, 25));
  EXPECT_EQ(GetCapture(), wheel);
  SendMessageA(wheel, WM_MOUSEMOVE, 0, MAKELPARAM(100, static_cast<WORD>(-10)));
  SendMessageA(wheel, WM_LBUTTONUP, 0, MAKELPARAM(100, 0));
  SendMessageA(wheel, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(recorder.points, (std::vector<std::pair<int32_t, int32_t>>{{30, 25}, {60, 0}}));
  // Taken away by the system, the tracking ends too.
  SendMessageA(wheel, WM_LBUTTONDOWN, 0, MAKELPARAM(10, 5));
  SendMessageA(wheel, WM_CANCELMODE, 0, 0);
  SendMessageA(wheel, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
  EXPECT_EQ(recorder.points.size(), 3u);
  EXPECT_EQ(recorder.points.back(), (std::pair<int32_t, int32_t>{0, 0}));
  DestroyWindow(wheel);
}

TEST_F(UIOwnDrawnWindowsTest, TheSliderThumbStartsAtTheTrackAndStopsOneStepShortOfItsEnd) {
  struct Case {
    RECT track;
    int32_t value;
    RECT thumb;
  };
  const Case cases[] = {
      {{0, 0, 99, 9}, 0, {1, 1, 8, 8}},        // horizontal, at the minimum
      {{0, 0, 99, 9}, 10, {83, 1, 90, 8}},     // at the maximum: the end would be 92 to 99
      {{0, 0, 99, 9}, 5, {42, 1, 49, 8}},
      {{0, 0, 9, 99}, 0, {1, 92, 8, 97}},      // vertical, from the bottom
      {{0, 0, 9, 99}, 10, {1, 10, 8, 15}},
  };
  for (const Case& c : cases) {
    const RECT thumb = SliderThumb(c.track, c.value, 0, 10);
    EXPECT_EQ(thumb.left, c.thumb.left) << c.value;
    EXPECT_EQ(thumb.top, c.thumb.top) << c.value;
    EXPECT_EQ(thumb.right, c.thumb.right) << c.value;
    EXPECT_EQ(thumb.bottom, c.thumb.bottom) << c.value;
  }

  PointRecorder recorder;
  // Without a picture the client area is the track.
  HWND slider = CreateSliderButtonWindow(dialog.Handle(), RECT{20, 30, 120, 40}, 6, nullptr, &recorder);
  ASSERT_NE(slider, nullptr);
  Live(slider);
  SendMessageA(slider, BM_SETSTATE, 10, 0);
  Snap();
  const int ox = 20, oy = 30;
  EXPECT_EQ(At(ox + 83, oy + 1), kBlack);
  EXPECT_EQ(At(ox + 84, oy + 2), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(ox + 86, oy + 4), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(At(ox + 89, oy + 7), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(At(ox + 90, oy + 8), kBlack);
  EXPECT_EQ(At(ox + 95, oy + 4), GetSysColor(COLOR_BTNFACE));  // the rest of the track
  SendMessageA(slider, WM_LBUTTONDOWN, 0, MAKELPARAM(150, 4));
  SendMessageA(slider, WM_LBUTTONUP, 0, MAKELPARAM(150, 4));
  EXPECT_EQ(recorder.points, (std::vector<std::pair<int32_t, int32_t>>{{100, 4}}));
  DestroyWindow(slider);
}

// The size of the caption in the system font.
SIZE CaptionSize(const char* text) {
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SIZE extent{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
  DeleteDC(dc);
  return extent;
}
LONG CaptionHeight(const char* text) { return CaptionSize(text).cy; }

TEST_F(UIOwnDrawnWindowsTest, GroupBoxesDrawTheirFrameOrLineByTheirDepthFeel) {
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                 face = GetSysColor(COLOR_BTNFACE);
  // A sunken etched frame with a caption in its top edge, at left + 5.
  UIGroupBoxLook sunken;
  HWND framed = CreateGroupBoxWindow(dialog.Handle(), "Options", RECT{0, 0, 100, 60}, 7, nullptr, sunken);
  ASSERT_NE(framed, nullptr);
  Live(framed);
  // A dotted frame without a caption.
  UIGroupBoxLook dotted;
  dotted.depthFeel = 5;
  HWND dots = CreateGroupBoxWindow(dialog.Handle(), "", RECT{110, 0, 150, 30}, 8, nullptr, dotted);
  Live(dots);
  // A raised line with a centred caption.
  UIGroupBoxLook line;
  line.objectType = 2;
  line.depthFeel = 3;
  line.justification = 3;
  HWND ruled = CreateGroupBoxWindow(dialog.Handle(), "Hi", RECT{0, 70, 200, 90}, 9, nullptr, line);
  Live(ruled);
  Snap();
  const LONG top = CaptionHeight("Options") / 2;
  EXPECT_EQ(At(0, top), shadow);       // the shadow outside
  EXPECT_EQ(At(1, top + 1), light);    // the light one pixel in
  EXPECT_EQ(At(98, 58), shadow);
  EXPECT_EQ(At(99, 59), light);
  EXPECT_EQ(At(50, 30), face);
  EXPECT_EQ(At(4, top), shadow);       // up to the caption's gap
  EXPECT_EQ(At(5, top), face);         // the gap starts at left + 5
  // Dotted: every other pixel of the edges, black.
  EXPECT_EQ(At(110, 0), kBlack);
  EXPECT_EQ(At(111, 0), face);
  EXPECT_EQ(At(112, 0), kBlack);
  EXPECT_EQ(At(110, 2), kBlack);
  EXPECT_EQ(At(110, 1), face);
  // The line: light over shadow, open around the caption.
  const LONG y = 70 + CaptionHeight("Hi") / 2;
  EXPECT_EQ(At(5, y), light);
  EXPECT_EQ(At(5, y + 1), shadow);
  EXPECT_EQ(At(195, y), light);
  // Centred, the caption leaves 3 pixels of the line's gap on either side.
  const LONG x = (200 - CaptionSize("Hi").cx) / 2;
  EXPECT_EQ(At(x - 4, y), light);
  EXPECT_EQ(At(x - 2, y), face);
  EXPECT_EQ(At(x - 2, y + 1), face);
  // A disabled caption is embossed: its marks in the light colour as well.
  auto lightPixels = [&] {
    int n = 0;
    for (int yy = 0; yy < top * 2 + 2; ++yy)
      for (int xx = 5; xx < 60; ++xx) n += At(xx, yy) == light;
    return n;
  };
  const int enabledLight = lightPixels();
  EnableWindow(framed, FALSE);
  Snap();
  EXPECT_GT(lightPixels(), enabledLight);
}

struct CaptionRecorder : UICaptionTarget {
  bool GetCaptionBackground(COLORREF& color) const override {
    color = background;
    return hasBackground;
  }
  void CaptionMouseOver() override { ++overs; }
  void CaptionPressed() override { ++presses; }
  bool hasBackground = false;
  COLORREF background = 0;
  int overs = 0, presses = 0;
};

TEST_F(UIOwnDrawnWindowsTest, CaptionsFormatTheirTextByJustificationAndEllipsis) {
  struct Case {
    int32_t justification;
    uint32_t flags;
    UINT format;
  };
  const UINT base = DT_NOPREFIX | DT_NOCLIP | DT_WORDBREAK;
  const Case cases[] = {
      {0, 0, base},
      {1, 0, base | DT_CENTER},
      {2, kCaptionFlagHyperlink, base | DT_RIGHT},
      {0, kCaptionFlagEllipsis, base | DT_SINGLELINE | DT_PATH_ELLIPSIS},
      {0, kCaptionFlagEllipsis | kCaptionFlagEndEllipsis, base | DT_SINGLELINE | DT_END_ELLIPSIS},
      {0, kCaptionFlagEndEllipsis, base},  // the end flag alone shortens nothing
  };
  for (const Case& c : cases) EXPECT_EQ(CaptionTextFormat(c.justification, c.flags), c.format) << c.flags;
}

TEST_F(UIOwnDrawnWindowsTest, ADisabledCaptionIsEmbossedAndALinkIsBlue) {
  CaptionRecorder recorder;
  HWND caption = CreateCaptionWindow(dialog.Handle(), "Resolution", RECT{0, 0, 120, 20}, 11, 0, nullptr, 0, &recorder);
  ASSERT_NE(caption, nullptr);
  Live(caption);
  auto count = [&](COLORREF color) {
    int n = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 120; ++x) n += At(x, y) == color;
    return n;
  };
  const COLORREF white = RGB(255, 255, 255), grey = GetSysColor(COLOR_GRAYTEXT), blue = RGB(0, 0, 255);
  // The dialog's face shows through a caption without a background.
  Snap();
  EXPECT_GT(count(kBlack), 0);
  EXPECT_EQ(count(white), 0);
  EXPECT_GT(count(GetSysColor(COLOR_BTNFACE)), 0);
  EnableWindow(caption, FALSE);
  Snap();
  EXPECT_EQ(count(kBlack), 0);
  EXPECT_GT(count(white), 0);
  EXPECT_GT(count(grey), 0);
  // A link stays blue, disabled or not.
  SendMessageA(caption, kCaptionFlagsMessage, kCaptionFlagHyperlink, 0);
  Snap();
  EXPECT_GT(count(blue), 0);
  EXPECT_EQ(count(grey), 0);
  // With a background of its own, the caption's area is filled with it.
  recorder.hasBackground = true;
  recorder.background = RGB(0, 128, 0);
  InvalidateRect(caption, nullptr, TRUE);
  Snap();
  EXPECT_EQ(At(115, 17), RGB(0, 128, 0));
  // The mouse over it and a press reach the caption.
  EnableWindow(caption, TRUE);
  EXPECT_EQ(SendMessageA(caption, WM_SETCURSOR, reinterpret_cast<WPARAM>(caption), HTCLIENT), 1);
  SendMessageA(caption, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(recorder.overs, 1);
  EXPECT_EQ(recorder.presses, 1);
}

}  // namespace
