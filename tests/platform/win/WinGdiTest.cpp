#include <gtest/gtest.h>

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
