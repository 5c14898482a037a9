/*
 * Keeps a small GDI in memory: device contexts hold selected objects, drawing calls are recorded
 * in the context's log, and lines, rectangles, single pixels, copies and scrolls also change the
 * bitmap of a memory context. Everything lives in one GdiState, whose mutex guards the maps and
 * the objects. NewObject and NewBitmap take that mutex themselves, so they must not be called with
 * it held. A caller creates an object, selects it, draws, selects the previous one back and
 * deletes its own; a bitmap cannot be deleted while it is still selected.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

#include "platform/win/WinPenStyles.h"
#include "platform/win/WinProcessState.h"
#include "platform/win/Windows.h"

// One type serves all kinds of object, and the kind decides which fields mean something. Handles
// are plain pointers to it.
struct WinGdiObject {
  enum Kind { kPen, kBrush, kRegion, kBitmap, kFont } kind;
  COLORREF color = 0;
  int style = 0;              // a pen's
  std::vector<POINT> points;  // a region's corners
  bool stock = false;         // the defaults: never deleted
  // A bitmap's pixels.
  int width = 0, height = 0, bitsPerPixel = 0, stride = 0;
  // Holds stride * height bytes, top row first. At 1 bit per pixel the leftmost pixel is the
  // highest bit; at 32 bits each pixel is the value 0x00RRGGBB.
  std::vector<unsigned char> bits;
  // Goes above 1 only for the stock bitmap, because SelectObject refuses any other that a second
  // context already holds.
  int selected = 0;  // memory contexts holding it
  LOGFONTA font{};   // a font's request
};

namespace {

// Null pens, brushes and fonts stand for the defaults, so a context needs no setting up, and
// DeleteObject can put a default back by clearing the pointer.
struct DeviceContext {
  POINT position{0, 0};
  HGDIOBJ pen = nullptr;    // null: the default black pen
  HGDIOBJ brush = nullptr;  // null: the default white brush
  HGDIOBJ font = nullptr;   // null: the system font
  int rop = R2_COPYPEN;
  int fillMode = ALTERNATE;
  // Grows with each recorded call until WinGdiClearDrawing empties it.
  std::vector<WinGdiRecord> log;
  bool memory = false;
  bool display = false;  // made by CreateDCA
  // The logical point that falls on the bitmap's pixel (0, 0).
  POINT origin{0, 0};
  bool clipped = false;
  // In bitmap pixels, after the origin is subtracted; right and bottom are excluded. It counts
  // only while clipped is set.
  RECT clip{0, 0, 0, 0};
  HGDIOBJ bitmap = nullptr;  // a memory context's
};

// The process's one GDI. Each copy of this stand-in (the host's and every
// plug-in's) finds it through an anchor in the environment that names the
// process, so that a child process, which inherits the environment, makes
// its own. It lives on the heap and is never freed: a plug-in that made it
// may be unloaded while the others still draw.
WinGdiObject Stock(WinGdiObject::Kind kind, COLORREF color) {
  WinGdiObject o{};
  o.kind = kind;
  o.color = color;
  o.stock = true;
  if (kind == WinGdiObject::kBitmap) {
    // A memory context's first bitmap: one black monochrome pixel.
    o.width = o.height = o.bitsPerPixel = 1;
    // Rows are padded to 16 bits, as in NewBitmap: (1 + 15) / 16 * 2 = 2 bytes for one pixel.
    o.stride = 2;
    o.bits.assign(2, 0);
  }
  return o;
}

WinGdiObject SystemFont() {
  WinGdiObject o = Stock(WinGdiObject::kFont, 0);
  o.font.lfHeight = 16;
  o.font.lfWeight = FW_NORMAL;
  std::strcpy(o.font.lfFaceName, "Arial");
  return o;
}

// The host and the plug-ins reach the same instance, so all copies loaded into one process must
// agree on the layout of this struct and of the types in it.
struct GdiState {
  std::mutex mutex;
  std::map<HDC, DeviceContext> contexts;
  // Membership is what makes a created object a valid handle. NewObject inserts and DeleteObject
  // erases.
  std::set<const WinGdiObject*> objects;  // live, not stock
  WinGdiObject stockPen = Stock(WinGdiObject::kPen, RGB(0, 0, 0));
  WinGdiObject stockWhitePen = Stock(WinGdiObject::kPen, RGB(255, 255, 255));
  WinGdiObject stockBrush = Stock(WinGdiObject::kBrush, RGB(255, 255, 255));
  WinGdiObject stockBlackBrush = Stock(WinGdiObject::kBrush, RGB(0, 0, 0));
  // The invalid colour marks a brush that paints nothing: the pixel routines skip it, while the
  // call is still logged.
  WinGdiObject stockNullBrush = Stock(WinGdiObject::kBrush, CLR_INVALID);
  WinGdiObject stockBitmap = Stock(WinGdiObject::kBitmap, 0);
  WinGdiObject stockFont = SystemFont();
  // Filled on first request. Map entries do not move, so the addresses handed out as brushes stay
  // good when others are added.
  std::map<int, WinGdiObject> systemBrushes;
};

// The classic Windows colour scheme, by COLOR_ index.
constexpr COLORREF kSystemColors[] = {
    RGB(212, 208, 200), RGB(58, 110, 165), RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225)};

constexpr char kAnchor[] = "DV_WIN_GDI";

GdiState& Gdi() { return winimpl::ProcessState<GdiState>(kAnchor); }

// Makes a default context the first time an unknown handle is used, so a window's handle needs no
// registration. Calls that must not add a context search the map instead. The caller holds the
// mutex, and the pointer is good until the context is deleted.
DeviceContext* Context(GdiState& g, HDC dc) {
  if (dc == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &g.contexts[dc];
}
// Stock objects are not in the set, so their flag stands in for membership.
bool Live(GdiState& g, HGDIOBJ object) {
  return object != nullptr && (object->stock || g.objects.count(object) != 0);
}
COLORREF PenColor(const DeviceContext& c) { return c.pen != nullptr ? c.pen->color : RGB(0, 0, 0); }
COLORREF BrushColor(HGDIOBJ brush) { return brush != nullptr ? brush->color : RGB(255, 255, 255); }

// The object belongs to the GDI until DeleteObject. Callers fill in the remaining fields before
// they hand the pointer out.
HGDIOBJ NewObject(WinGdiObject::Kind kind, COLORREF color) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  auto* object = new WinGdiObject{};
  object->kind = kind;
  object->color = color;
  g.objects.insert(object);
  return object;
}

HGDIOBJ NewBitmap(int width, int height, int bitsPerPixel) {
  // The limit keeps the size computations within range: 16384 * 4 bytes by 16384 rows is 1 GiB at
  // most.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  HGDIOBJ b = NewObject(WinGdiObject::kBitmap, 0);
  b->width = width;
  b->height = height;
  b->bitsPerPixel = bitsPerPixel;
  // Monochrome rows are rounded up to 16 bits: 17 pixels need (17 + 15) / 16 * 2 = 4 bytes. At 32
  // bits the same row takes 68.
  b->stride = bitsPerPixel == 1 ? (width + 15) / 16 * 2 : width * 4;
  b->bits.assign(static_cast<size_t>(b->stride) * static_cast<size_t>(height), 0);
  return b;
}

// A colour on a monochrome bitmap: white stays white, every other colour
// becomes black.
void PutPixel(WinGdiObject& b, int x, int y, COLORREF color) {
  // Points outside the bitmap are dropped, so callers may run over rectangles that reach past its
  // edges.
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return;
  unsigned char* row = b.bits.data() + static_cast<size_t>(y) * static_cast<size_t>(b.stride);
  if (b.bitsPerPixel == 1) {
    // Pixel 10 lies in byte 1, and its mask is 0x80 >> 2 = 0x20.
    const unsigned char mask = static_cast<unsigned char>(0x80 >> (x % 8));
    if ((color & 0xFFFFFF) == RGB(255, 255, 255)) row[x / 8] |= mask;
    else row[x / 8] &= static_cast<unsigned char>(~mask);
  } else {
    // A COLORREF keeps red in the low byte, the bitmap keeps blue there, so the two swap: RGB(255,
    // 128, 0), which is 0x0080FF, is stored as 0xFF8000.
    const uint32_t v = (color & 0xFF) << 16 | (color & 0xFF00) | ((color >> 16) & 0xFF);
    std::memcpy(row + 4 * x, &v, 4);
  }
}
// The reverse of PutPixel. CLR_INVALID means outside the bitmap; BitBlt and SetPixel rely on it as
// their bounds test.
COLORREF PixelOf(const WinGdiObject& b, int x, int y) {
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return CLR_INVALID;
  const unsigned char* row = b.bits.data() + static_cast<size_t>(y) * static_cast<size_t>(b.stride);
  if (b.bitsPerPixel == 1) return (row[x / 8] & (0x80 >> (x % 8))) ? RGB(255, 255, 255) : RGB(0, 0, 0);
  uint32_t v;
  std::memcpy(&v, row + 4 * x, 4);
  return RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v));
}
// Null for a context that is not a memory one; callers take that as having no pixels to read or
// paint.
WinGdiObject* SelectedBitmap(const DeviceContext& c) {
  return c.memory ? (c.bitmap != nullptr ? c.bitmap : nullptr) : nullptr;
}
// A logical point's pixel in a memory context's bitmap, within its origin
// and clip; nothing for other contexts.
void PaintPixel(const DeviceContext& c, LONG x, LONG y, COLORREF color) {
  WinGdiObject* b = SelectedBitmap(c);
  if (b == nullptr || color == CLR_INVALID) return;
  // With the origin at (10, 5), the logical point (12, 5) is pixel (2, 0). The clip is compared
  // after this step because it is kept in pixels.
  const LONG dx = x - c.origin.x, dy = y - c.origin.y;
  if (c.clipped && (dx < c.clip.left || dy < c.clip.top || dx >= c.clip.right || dy >= c.clip.bottom)) return;
  PutPixel(*b, dx, dy, color);
}

}  // namespace

// The width is ignored: painted lines are one pixel wide.
HPEN CreatePen(int style, int, COLORREF color) {
  HPEN pen = NewObject(WinGdiObject::kPen, color);
  pen->style = style;
  return pen;
}
HBRUSH CreateSolidBrush(COLORREF color) { return NewObject(WinGdiObject::kBrush, color); }

// Describes bitmaps only; another kind, or a buffer smaller than a BITMAP, gets 0. The pixel
// pointer in the answer is null, so callers get the layout but no access to the bits.
int GetObjectA(HGDIOBJ object, int size, void* out) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  if (!Live(g, object) || object->kind != WinGdiObject::kBitmap || out == nullptr ||
      size < static_cast<int>(sizeof(BITMAP)))
    return 0;
  BITMAP info{0, object->width, object->height, object->stride, 1, static_cast<WORD>(object->bitsPerPixel), nullptr};
  std::memcpy(out, &info, sizeof info);
  return static_cast<int>(sizeof info);
}

// Needs no lock, as it only takes addresses of members that last as long as the state. Both font
// numbers give the same object.
HGDIOBJ GetStockObject(int object) {
  GdiState& g = Gdi();
  switch (object) {
    case WHITE_BRUSH: return &g.stockBrush;
    case BLACK_BRUSH: return &g.stockBlackBrush;
    case NULL_BRUSH: return &g.stockNullBrush;
    case WHITE_PEN: return &g.stockWhitePen;
    case BLACK_PEN: return &g.stockPen;
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: return &g.stockFont;
    default: return nullptr;
  }
}

// An index outside the table gives 0, which is also the value of black.
DWORD GetSysColor(int index) {
  return index >= 0 && index < static_cast<int>(std::size(kSystemColors)) ? kSystemColors[index] : 0;
}

// The brush is a stock object shared by all who ask for this index, so DeleteObject refuses it.
HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kSystemColors))) return nullptr;
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  auto it = g.systemBrushes.find(index);
  if (it == g.systemBrushes.end())
    it = g.systemBrushes.emplace(index, Stock(WinGdiObject::kBrush, kSystemColors[index])).first;
  return &it->second;
}

// Answers the object that was selected before, so that the caller can put it back; null means the
// call was refused. Regions are not selected here but through SelectClipRgn.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  DeviceContext* c = Context(g, dc);
  if (c == nullptr || !Live(g, object) || object->kind == WinGdiObject::kRegion) return nullptr;
  if (object->kind == WinGdiObject::kBitmap) {
    // Only memory contexts hold bitmaps, and a bitmap goes into one at a time.
    if (!c->memory || (object->selected > 0 && c->bitmap != object && !object->stock)) return nullptr;
    HGDIOBJ previous = c->bitmap;
    // The old bitmap is released before the new one is counted, so selecting the same bitmap again
    // leaves its count unchanged.
    if (previous != nullptr) --previous->selected;
    ++object->selected;
    c->bitmap = object;
    return previous;
  }
  if (object->kind == WinGdiObject::kFont) {
    HGDIOBJ previous = c->font != nullptr ? c->font : &g.stockFont;
    c->font = object == &g.stockFont ? nullptr : object;
    return previous;
  }
  HGDIOBJ& slot = object->kind == WinGdiObject::kPen ? c->pen : c->brush;
  HGDIOBJ previous = slot;
  // The default pen and brush are stored as null; other stock objects, such as the white pen, are
  // stored by address.
  slot = object == &g.stockPen || object == &g.stockBrush ? nullptr : object;
  // A null slot is reported as the stock object it stands for, because a null answer would look
  // like a refusal.
  if (previous == nullptr) previous = object->kind == WinGdiObject::kPen ? &g.stockPen : &g.stockBrush;
  return previous;
}

// Refuses stock objects, unknown ones and bitmaps still in use. Pens, brushes and fonts may go
// while selected.
BOOL DeleteObject(HGDIOBJ object) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  if (object == nullptr || object->stock || !g.objects.count(object)) return FALSE;
  // A bitmap still selected into a memory context cannot go.
  if (object->kind == WinGdiObject::kBitmap && object->selected > 0) return FALSE;
  // Contexts that still hold the object fall back to their default, so none is left with a pointer
  // to freed memory.
  for (auto& [dc, c] : g.contexts) {
    if (c.pen == object) c.pen = nullptr;
    if (c.brush == object) c.brush = nullptr;
    if (c.font == object) c.font = nullptr;
  }
  g.objects.erase(object);
  delete object;
  return TRUE;
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  // The face name must end within its LF_FACESIZE bytes, because it is kept and handed on as a C
  // string.
  if (font == nullptr || std::memchr(font->lfFaceName, 0, LF_FACESIZE) == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HFONT f = NewObject(WinGdiObject::kFont, 0);
  f->font = *font;
  return f;
}

// Copies the request out under the lock, so the answer outlives a later DeleteObject. A context
// without a chosen font reports the system font.
bool WinGdiSelectedFont(HDC dc, LOGFONTA& out) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  DeviceContext* c = Context(g, dc);
  if (c == nullptr) return false;
  out = c->font != nullptr ? c->font->font : g.stockFont.font;
  return true;
}

HDC CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
  if (driver == nullptr || std::strcmp(driver, "DISPLAY") != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  // As in CreateCompatibleDC, the allocated character serves only as a unique address; DeleteDC
  // frees it.
  HDC dc = new char('d');
  g.contexts[dc].display = true;
  return dc;
}

// The given context is ignored. The new one starts with the stock bitmap of one monochrome pixel,
// so a real bitmap has to be selected before drawing shows.
HDC CreateCompatibleDC(HDC) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  // The handle is an address of its own, so that it never names another
  // context.
  HDC dc = new char('m');
  DeviceContext& c = g.contexts[dc];
  c.memory = true;
  c.bitmap = &g.stockBitmap;
  ++g.stockBitmap.selected;
  return dc;
}

// Accepts only contexts from CreateDCA and CreateCompatibleDC. One that Context made for an
// outside handle has no character of ours to free.
BOOL DeleteDC(HDC dc) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  auto it = g.contexts.find(dc);
  if (it == g.contexts.end() || (!it->second.memory && !it->second.display)) return FALSE;
  // Releases the bitmap, which may then be deleted or selected into another context.
  if (it->second.bitmap != nullptr) --it->second.bitmap->selected;
  g.contexts.erase(it);
  delete static_cast<char*>(dc);
  return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  // The depth follows the bitmap in a memory context. A fresh one holds the monochrome stock
  // bitmap, so asking with it gives 1 bit per pixel; other contexts give 32.
  int bits = 32;
  {
    // The block ends the lock before NewBitmap, which takes the same mutex and would otherwise
    // wait for itself.
    GdiState& g = Gdi();
    std::lock_guard<std::mutex> lock(g.mutex);
    auto it = dc != nullptr ? g.contexts.find(dc) : g.contexts.end();
    if (it != g.contexts.end() && it->second.memory && it->second.bitmap != nullptr) bits = it->second.bitmap->bitsPerPixel;
  }
  return NewBitmap(width, height, bits);
}

// The source must use the layout kept here, as stride * height bytes are copied: 10 by 4 pixels
// take 8 bytes at 1 bit and 160 at 32 bits.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
  HBITMAP b = NewBitmap(width, height, static_cast<int>(bitsPerPixel));
  if (b != nullptr && bits != nullptr) std::memcpy(b->bits.data(), bits, b->bits.size());
  return b;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  auto it = g.contexts.find(dc);
  WinGdiObject* b = it != g.contexts.end() ? SelectedBitmap(it->second) : nullptr;
  return b != nullptr ? PixelOf(*b, x, y) : CLR_INVALID;
}

// Copies between two memory contexts, and only with SRCCOPY. Going through COLORREF lets the
// depths differ: on a monochrome target everything but white turns black.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  auto to = g.contexts.find(dst);
  auto from = g.contexts.find(src);
  WinGdiObject* target = to != g.contexts.end() ? SelectedBitmap(to->second) : nullptr;
  WinGdiObject* source = from != g.contexts.end() ? SelectedBitmap(from->second) : nullptr;
  if (target == nullptr || source == nullptr || rop != SRCCOPY) return FALSE;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const COLORREF pixel = PixelOf(*source, srcX + column, srcY + row);
      // Source points outside their bitmap leave the target pixel as it was.
      if (pixel != CLR_INVALID) PutPixel(*target, x + column, y + row, pixel);
    }
  return TRUE;
}

namespace {
// An empty result is turned into all zeros, so rectangles that only touch, such as 0 to 4 and 4 to
// 8, leave no stray position behind.
RECT Intersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) r = RECT{0, 0, 0, 0};
  return r;
}
bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The corners of what is left of the area once the moved pixels cover a part
// of it that reaches one of its corners (a scroll's); none when they cover
// it all.
std::vector<POINT> UncoveredOutline(const RECT& area, const RECT& moved) {
  // For an area of 10 by 10 moved by (3, 2), the moved part is (3, 2) to (10, 10). The corner (10,
  // 10) is replaced by (10, 2), (3, 2), (3, 10), which gives an L of six corners.
  if (IsEmptyRect(area)) return {};
  const std::vector<POINT> corners{{area.left, area.top}, {area.right, area.top}, {area.right, area.bottom},
                                   {area.left, area.bottom}};
  if (IsEmptyRect(moved)) return corners;
  const bool fromLeft = moved.left > area.left, fromTop = moved.top > area.top;
  const bool wholeWidth = !fromLeft && moved.right >= area.right, wholeHeight = !fromTop && moved.bottom >= area.bottom;
  if (wholeWidth && wholeHeight) return {};
  // The area's corner under the moved pixels and the moved pixels' inner corner.
  const POINT covered{fromLeft ? area.right : area.left, fromTop ? area.bottom : area.top};
  const POINT inner{fromLeft ? moved.left : moved.right, fromTop ? moved.top : moved.bottom};
  std::vector<POINT> outline;
  for (size_t i = 0; i < corners.size(); ++i) {
    const POINT c = corners[i];
    // Three corners are kept as they are; the covered one is replaced by the path around the moved
    // pixels, in the same direction of travel.
    if (c.x != covered.x || c.y != covered.y) {
      outline.push_back(c);
      continue;
    }
    // Reached along a top or bottom edge, or along a side.
    const bool alongRow = corners[(i + 3) % 4].y == c.y;
    if (alongRow)
      outline.insert(outline.end(), {{inner.x, c.y}, inner, {c.x, inner.y}});
    else
      outline.insert(outline.end(), {{c.x, inner.y}, inner, {inner.x, c.y}});
  }
  // A band: the inner corner lies on the area's edge, and the points that
  // repeat a corner's row or column are dropped.
  std::vector<POINT> simple;
  // Neighbours wrap around the ends of the list. A move by (3, 0) gives six points here, of which
  // the two at (10, 10) lie on a straight edge and go, leaving the band's four corners.
  for (size_t i = 0; i < outline.size(); ++i) {
    const POINT& prev = outline[(i + outline.size() - 1) % outline.size()];
    const POINT& p = outline[i];
    const POINT& next = outline[(i + 1) % outline.size()];
    const bool straight = (prev.x == p.x && p.x == next.x) || (prev.y == p.y && p.y == next.y);
    const bool repeated = prev.x == p.x && prev.y == p.y;
    if (!straight && !repeated) simple.push_back(p);
  }
  return simple;
}
}  // namespace

// Moves pixels within a memory context's bitmap and reports what was uncovered, as a box and as a
// region. The work is done in bitmap pixels; rectangles come in and go out in logical coordinates.
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion, RECT* update) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  if (update) *update = RECT{0, 0, 0, 0};
  auto it = g.contexts.find(dc);
  WinGdiObject* b = it != g.contexts.end() ? SelectedBitmap(it->second) : nullptr;
  if (b == nullptr || (updateRegion != nullptr && updateRegion->kind != WinGdiObject::kRegion)) return FALSE;
  const POINT origin = it->second.origin;
  // In the bitmap's pixels.
  auto device = [&origin](const RECT& r) {
    return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
  };
  const RECT whole{0, 0, b->width, b->height};
  const RECT source = Intersection(scroll ? device(*scroll) : whole, whole);
  // Without a clip the scrolled rectangle limits the target too, so nothing outside it is painted.
  const RECT bounds = Intersection(clip ? device(*clip) : source, whole);
  // On a bitmap of 10 by 10 with no rectangles given, a move by (3, 0) fills columns 3 to 9 from
  // columns 0 to 6.
  const RECT moved = Intersection(RECT{source.left + dx, source.top + dy, source.right + dx, source.bottom + dy}, bounds);
  if (!IsEmptyRect(moved)) {
    const LONG width = moved.right - moved.left, height = moved.bottom - moved.top;
    // The pixels go through a buffer because source and target overlap; moving in place would read
    // pixels already overwritten.
    std::vector<COLORREF> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x)
        pixels[static_cast<size_t>(y * width + x)] = PixelOf(*b, moved.left + x - dx, moved.top + y - dy);
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) PutPixel(*b, moved.left + x, moved.top + y, pixels[static_cast<size_t>(y * width + x)]);
  }
  // What the move left uncovered inside the scrolled and clipped area: a
  // band, or an L where it moved both ways; all of it when nothing of it
  // stayed in view.
  const RECT area = Intersection(source, bounds);
  // The clip may reach beyond the scrolled rectangle, so the moved part is cut down to the area
  // before its outline is taken.
  std::vector<POINT> outline = UncoveredOutline(area, Intersection(moved, area));
  RECT uncovered{0, 0, 0, 0};
  if (!outline.empty()) {
    uncovered = RECT{outline[0].x, outline[0].y, outline[0].x, outline[0].y};
    // Each point enters the box while still in pixels and is shifted to logical coordinates
    // afterwards; the box is shifted once, below.
    for (POINT& p : outline) {
      uncovered = RECT{std::min(uncovered.left, p.x), std::min(uncovered.top, p.y), std::max(uncovered.right, p.x),
                       std::max(uncovered.bottom, p.y)};
      p = POINT{p.x + origin.x, p.y + origin.y};
    }
    uncovered = RECT{uncovered.left + origin.x, uncovered.top + origin.y, uncovered.right + origin.x,
                     uncovered.bottom + origin.y};
  }
  if (update) *update = uncovered;
  // The region's former corners are replaced. When nothing was uncovered the list becomes empty
  // and the box stays zero.
  if (updateRegion) updateRegion->points = outline;
  return TRUE;
}

// Answers the colour really stored: RGB(200, 0, 0) on a monochrome bitmap paints black and returns
// black. A point outside the bitmap gives CLR_INVALID and paints nothing.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  auto it = g.contexts.find(dc);
  WinGdiObject* b = it != g.contexts.end() ? SelectedBitmap(it->second) : nullptr;
  if (b == nullptr || PixelOf(*b, x, y) == CLR_INVALID) return CLR_INVALID;
  PutPixel(*b, x, y, color);
  return PixelOf(*b, x, y);
}

int GetROP2(HDC dc) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  DeviceContext* c = Context(g, dc);
  return c != nullptr ? c->rop : 0;
}
// The mode is stored without a check. LineTo paints only under R2_COPYPEN; with other modes the
// line is just logged.
int SetROP2(HDC dc, int mode) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  DeviceContext* c = Context(g, dc);
  if (c == nullptr) return 0;
  const int previous = c->rop;
  c->rop = mode;
  return previous;
}
// Answers the former mode for the caller to restore, or 0 for a null handle.
int SetPolyFillMode(HDC dc, int mode) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  DeviceContext* c = Context(g, dc);
  if (c == nullptr) return 0;
  const int previous = c->fillMode;
  c->fillMode = mode;
  return previous;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  DeviceContext* c = Context(g, dc);
  if (c == nullptr) return FALSE;
  // Read before the position is replaced; the caller may pass null when it does not need it.
  if (previous != nullptr) *previous = c->position;
  c->position = {x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  DeviceContext* c = Context(g, dc);
  if (c == nullptr) return FALSE;
  const int style = c->pen != nullptr ? c->pen->style : PS_SOLID;
  // Logged before the position moves, since the record needs the line's starting point.
  c->log.push_back({"line", {c->position, {x, y}}, PenColor(*c), c->rop});
  if (c->rop == R2_COPYPEN) {
    // The pixels from the start up to the end, which is left out.
    const POINT from = c->position;
    // Bresenham's line, with dy kept negative so that one error term serves both axes. From (0, 0)
    // to (4, 2) it paints (0, 0), (1, 1), (2, 1) and (3, 2).
    const int dx = std::abs(x - from.x), dy = -std::abs(y - from.y);
    const int sx = from.x < x ? 1 : -1, sy = from.y < y ? 1 : -1;
    int err = dx + dy, px = from.x, py = from.y;
    for (int i = 0; px != x || py != y; ++i) {
      // A dotted pen paints every second step, starting with the first; other styles are painted
      // solid.
      if (style != PS_DOT || i % 2 == 0) PaintPixel(*c, px, py, PenColor(*c));
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, px += sx;
      if (e2 <= dx) err += dx, py += sy;
    }
  }
  c->position = {x, y};
  return TRUE;
}

// Each curve takes three points, two controls and an end, and starts where the last one ended.
// Curves are only logged; the bitmap is not touched. A count of 0 succeeds and does nothing.
BOOL PolyBezierTo(HDC dc, const POINT* points, DWORD count) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  DeviceContext* c = Context(g, dc);
  if (c == nullptr || points == nullptr || count % 3 != 0) return FALSE;
  for (DWORD i = 0; i < count; i += 3) {
    c->log.push_back({"bezier", {c->position, points[i], points[i + 1], points[i + 2]}, PenColor(*c), c->rop});
    c->position = points[i + 2];
  }
  return TRUE;
}

// Serves both rectangle calls. The name passed in is the log entry and also decides whether only
// the border is painted, so the text compared below must match FrameRect's.
static int RectCall(HDC dc, const RECT* rect, HBRUSH brush, const char* call) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  DeviceContext* c = Context(g, dc);
  if (c == nullptr || rect == nullptr || !Live(g, brush)) return 0;
  c->log.push_back({call, {{rect->left, rect->top}, {rect->right, rect->bottom}}, BrushColor(brush), c->rop});
  // A memory context's bitmap takes the paint: all of a filled rectangle,
  // a framed one's one-pixel border (right and bottom edges excluded).
  WinGdiObject* b = SelectedBitmap(*c);
  // Success all the same: the call is already in the log, and only the pixels are left out.
  if (b == nullptr || brush->color == CLR_INVALID) return 1;
  const bool frame = std::strcmp(call, "frame rect") == 0;
  // Framing (0, 0) to (3, 3) paints eight pixels and leaves (1, 1) alone.
  for (LONG y = rect->top; y < rect->bottom; ++y)
    for (LONG x = rect->left; x < rect->right; ++x)
      if (!frame || y == rect->top || y == rect->bottom - 1 || x == rect->left || x == rect->right - 1)
        PaintPixel(*c, x, y, brush->color);
  return 1;
}
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) { return RectCall(dc, rect, brush, "fill rect"); }
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) { return RectCall(dc, rect, brush, "frame rect"); }

// Logs the corners with the brush's colour and paints no pixels.
BOOL Polygon(HDC dc, const POINT* points, int count) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  DeviceContext* c = Context(g, dc);
  if (c == nullptr || points == nullptr || count < 2) return FALSE;
  c->log.push_back({"polygon", std::vector<POINT>(points, points + count), BrushColor(c->brush), c->rop});
  return TRUE;
}

// The fill mode is ignored; a region is just its list of corners.
HRGN CreatePolygonRgn(const POINT* points, int count, int) {
  if (points == nullptr || count < 3) return nullptr;
  HRGN region = NewObject(WinGdiObject::kRegion, 0);
  region->points.assign(points, points + count);
  return region;
}

// Stored as four corners, the same form as a polygon, so the calls that take regions need no
// second case.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  const POINT corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  HRGN region = NewObject(WinGdiObject::kRegion, 0);
  region->points.assign(std::begin(corners), std::end(corners));
  return region;
}

// Moves later painting only. A clip already set keeps its place in bitmap pixels.
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  DeviceContext* c = Context(g, dc);
  if (c == nullptr) return FALSE;
  if (previous != nullptr) *previous = c->origin;
  c->origin = {x, y};
  return TRUE;
}

// Copies the region's bounding box into the context, so the region may be deleted afterwards. A
// triangle (0, 0), (10, 0), (0, 10) therefore clips as the square from 0 to 10.
int SelectClipRgn(HDC dc, HRGN region) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  DeviceContext* c = Context(g, dc);
  if (c == nullptr || (region != nullptr && (!Live(g, region) || region->kind != WinGdiObject::kRegion))) return 0;
  if (region == nullptr || region->points.empty()) {
    c->clipped = false;
    return SIMPLEREGION;
  }
  RECT bounds{region->points[0].x, region->points[0].y, region->points[0].x, region->points[0].y};
  for (const POINT& p : region->points) {
    bounds.left = std::min(bounds.left, p.x);
    bounds.top = std::min(bounds.top, p.y);
    bounds.right = std::max(bounds.right, p.x);
    bounds.bottom = std::max(bounds.bottom, p.y);
  }
  c->clipped = true;
  c->clip = bounds;
  // A box without area stays in force and lets no pixel through, which the answer NULLREGION
  // tells.
  return bounds.right > bounds.left && bounds.bottom > bounds.top ? SIMPLEREGION : NULLREGION;
}

// Hands out what PaintPixel uses to turn a logical point into a pixel. An unknown handle gives
// false and adds no context; the clip means nothing unless clipped comes back true.
bool WinGdiDeviceTransform(HDC dc, POINT& origin, RECT& clip, bool& clipped) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  auto it = g.contexts.find(dc);
  if (it == g.contexts.end()) return false;
  origin = it->second.origin;
  clip = it->second.clip;
  clipped = it->second.clipped;
  return true;
}

// Records the region's corners and leaves the bitmap as it is.
BOOL InvertRgn(HDC dc, HRGN region) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  DeviceContext* c = Context(g, dc);
  if (c == nullptr || !Live(g, region) || region->kind != WinGdiObject::kRegion) return FALSE;
  c->log.push_back({"invert", region->points, 0, c->rop});
  return TRUE;
}

// Returns a copy, so the caller can read it while drawing goes on. An unknown handle has an empty
// log.
std::vector<WinGdiRecord> WinGdiDrawing(HDC dc) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  auto it = g.contexts.find(dc);
  return it != g.contexts.end() ? it->second.log : std::vector<WinGdiRecord>();
}
void WinGdiClearDrawing(HDC dc) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  auto it = g.contexts.find(dc);
  if (it != g.contexts.end()) it->second.log.clear();
}
// Counts objects made and not yet deleted. Stock objects and device contexts are left out, so
// equal counts before and after a piece of work mean that it left none behind.
int WinGdiLiveObjects() {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  return static_cast<int>(g.objects.size());
}
// Adds a record made elsewhere to the same log, in order with the calls drawn here.
void WinGdiRecordDrawing(HDC dc, const WinGdiRecord& record) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  if (DeviceContext* c = Context(g, dc)) c->log.push_back(record);
}

bool WinGdiSelectedBitmap(HDC dc, WinBitmapBits& out) {
  GdiState& g = Gdi();
  std::lock_guard<std::mutex> lock(g.mutex);
  auto it = g.contexts.find(dc);
  WinGdiObject* b = it != g.contexts.end() ? SelectedBitmap(it->second) : nullptr;
  // The stock bitmap is shared by all memory contexts without one of their own, so paint written
  // into it would show up in the others.
  if (b == nullptr || b->stock) return false;
  out.width = b->width;
  out.height = b->height;
  out.bitsPerPixel = b->bitsPerPixel;
  out.stride = b->stride;
  // Points into the bitmap itself and is used after the lock is released; it stays valid until the
  // bitmap is deleted, as the vector keeps its size.
  out.bits = b->bits.data();
  return true;
}
