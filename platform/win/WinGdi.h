// Drawing into device contexts: pens, brushes, raster operations, lines,
// Bezier segments, rectangles, polygons and inverted regions. There is no
// screen: every device context (any non-null handle, such as the one a page
// view's machine port carries) keeps its current position, selected objects
// and raster operation, and records what is drawn into it, in order, for the
// host program and tests to read.
//
// Memory device contexts hold a bitmap, monochrome (1 bit per pixel) or in
// colour (32 bits): filled rectangles and set pixels paint into it, GetPixel
// reads it back, and the host's drawing entries draw into it. As with the
// system's GDI, there is one GDI per process: the host and every plug-in,
// each linked with its own copy of this stand-in, share its objects.
#pragma once

#include <string>
#include <vector>

using HDC = void*;
using HGDIOBJ = struct WinGdiObject*;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HRGN = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HFONT = HGDIOBJ;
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
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;

// System colours, the classic scheme's (COLOR_BTNFACE light grey, and so
// on); their brushes are stock objects, never deleted.
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
DWORD GetSysColor(int index);  // 0 for an index outside the scheme
HBRUSH GetSysColorBrush(int index);  // null for an index outside the scheme

// Fonts. A logical font keeps what it was asked for; the text calls
// (WinGdiText.h) measure and draw with the face, size and style it names.
inline constexpr int LF_FACESIZE = 32;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE OUT_DEVICE_PRECIS = 5;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE DEFAULT_PITCH = 0;
struct LOGFONTA {
  LONG lfHeight;  // negative: the character height in pixels; positive: the cell height
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
// Null for a null record or a face name without its terminating zero.
HFONT CreateFontIndirectA(const LOGFONTA* font);
// The font selected into the context (the system font, "Arial" of 16
// pixels, when none is); false for a null context.
bool WinGdiSelectedFont(HDC dc, LOGFONTA& out);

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
HRGN CreateRectRgn(int left, int top, int right, int bottom);

// The window origin: logical point (x, y) lands on the bitmap's pixel
// (x - origin.x, y - origin.y). A clip region (a rectangle, in device
// pixels; null: none) bounds what paints. Both apply to the pixels that
// fills and text put into a memory context's bitmap.
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
// Copies the region's bounds as the clip; the region may then be deleted.
int SelectClipRgn(HDC dc, HRGN region);
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
// Stand-in control: the origin and, when one is selected, the clip.
bool WinGdiDeviceTransform(HDC dc, POINT& origin, RECT& clip, bool& clipped);
BOOL InvertRgn(HDC dc, HRGN region);
HGDIOBJ GetStockObject(int object);

// A context for the whole display ("DISPLAY"; any other driver answers
// null). It holds no bitmap: what is drawn is only recorded.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* mode);
// A memory device context; it starts with a monochrome bitmap of one pixel
// selected. `compatible` may be null (the screen).
HDC CreateCompatibleDC(HDC compatible);
BOOL DeleteDC(HDC dc);
// A bitmap in the format of the context's: monochrome for a memory context
// that holds a monochrome bitmap, else 32-bit colour. Its pixels start black.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A bitmap of 1 plane with 1 or 32 bits per pixel; `bits` (rows of 16-bit
// aligned monochrome bits, or of 32-bit pixels) fill it when given.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside the bitmap
// Copies a block of pixels from one memory context's bitmap to another's
// (SRCCOPY only; parts outside either bitmap are left out). False when
// either context holds no bitmap.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
// Moves the pixels of the scroll rectangle (logical; null: the whole
// bitmap) of a memory context's bitmap by (dx, dy); only pixels inside the
// clip rectangle (null: the scroll rectangle) change. The part of the scroll
// rectangle within the clip that no moved pixel covers is what the caller
// must paint anew: the update region (when given) becomes its outline, a
// band or an L, and `update` its bounding rectangle (logical, empty when
// none). False for a context without a bitmap.
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion, RECT* update);

// The size and format of a bitmap; the byte count written (0 for any other
// object or a buffer too small).
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};
int GetObjectA(HGDIOBJ object, int size, void* out);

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
// The number of pens, brushes, fonts, regions and bitmaps alive (created and not
// yet deleted).
int WinGdiLiveObjects();
// Adds a record for drawing done by others (the host's drawing entries).
void WinGdiRecordDrawing(HDC dc, const WinGdiRecord& record);

// The bitmap selected into a memory device context, for the host to draw
// into: its size, 1 or 32 bits per pixel, bytes per row and pixels (rows
// from the top; a monochrome row's bits from the most significant, 1 white;
// a colour pixel 0x00RRGGBB). False for a context that holds no bitmap.
struct WinBitmapBits {
  int width = 0, height = 0, bitsPerPixel = 0, stride = 0;
  unsigned char* bits = nullptr;
};
bool WinGdiSelectedBitmap(HDC dc, WinBitmapBits& out);
