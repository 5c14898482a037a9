// A module with its own copy of the window stand-in, as a plug-in has one:
// it paints a memory context's bitmap for the GDI test to read.
#include "platform/win/Windows.h"

extern "C" __attribute__((visibility("default"))) HDC WinGdiOtherCopyPaint(int width, int height, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(width, height, 1, 1, nullptr);
  SelectObject(dc, bitmap);
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, GetStockObject(WHITE_BRUSH));
  SetPixel(dc, x, y, RGB(0, 0, 0));
  return dc;
}

extern "C" __attribute__((visibility("default"))) COLORREF WinGdiOtherCopyRead(HDC dc, int x, int y) {
  return GetPixel(dc, x, y);
}
