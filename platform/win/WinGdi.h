// Drawing into device contexts: pens, brushes, raster operations, lines,
// Bezier segments, rectangles, polygons and inverted regions. There is no
// screen: every device context (any non-null handle, such as the one a page
// view's machine port carries) keeps its current position, selected objects
// and raster operation, and records what is drawn into it, in order, for the
// host program and tests to read.
#pragma once

#include <string>
#include <vector>

using HDC = void*;
using HGDIOBJ = struct WinGdiObject*;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HRGN = HGDIOBJ;
using COLORREF = DWORD;

struct POINT {
  LONG x, y;
};
struct RECT {
  LONG left, top, right, bottom;
};

inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

inline constexpr int PS_SOLID = 0;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// The object it replaces, or null for a bad device context or object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int GetROP2(HDC dc);
int SetROP2(HDC dc, int mode);  // the previous mode, 0 on failure
int SetPolyFillMode(HDC dc, int mode);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// Draws with the selected pen up to, not including, the end point.
BOOL LineTo(HDC dc, int x, int y);
BOOL PolyBezierTo(HDC dc, const POINT* points, DWORD count);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL Polygon(HDC dc, const POINT* points, int count);
HRGN CreatePolygonRgn(const POINT* points, int count, int mode);
BOOL InvertRgn(HDC dc, HRGN region);

// What a device context recorded: "line", "bezier", "fill rect",
// "frame rect", "polygon" or "invert"; the points (a line's start and end, a
// Bezier's start and three points, a rectangle's two corners, a polygon's or
// region's corners); the colour of the pen (lines, Beziers) or brush; the
// raster operation in force.
struct WinGdiRecord {
  std::string call;
  std::vector<POINT> points;
  COLORREF color = 0;
  int rop = R2_COPYPEN;
};
std::vector<WinGdiRecord> WinGdiDrawing(HDC dc);
void WinGdiClearDrawing(HDC dc);
// The number of pens and brushes alive (created and not yet deleted).
int WinGdiLiveObjects();
