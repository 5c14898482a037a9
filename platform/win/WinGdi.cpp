#include <map>
#include <mutex>

#include "platform/win/Windows.h"

struct WinGdiObject {
  enum Kind { kPen, kBrush, kRegion } kind;
  COLORREF color = 0;
  std::vector<POINT> points;  // a region's corners
  bool stock = false;         // the defaults: never deleted
};

namespace {

struct DeviceContext {
  POINT position{0, 0};
  HGDIOBJ pen = nullptr;    // null: the default black pen
  HGDIOBJ brush = nullptr;  // null: the default white brush
  int rop = R2_COPYPEN;
  int fillMode = ALTERNATE;
  std::vector<WinGdiRecord> log;
};

std::mutex gMutex;
std::map<HDC, DeviceContext>& Contexts() {
  static std::map<HDC, DeviceContext> contexts;
  return contexts;
}
int gLiveObjects = 0;
WinGdiObject gStockPen{WinGdiObject::kPen, RGB(0, 0, 0), {}, true};
WinGdiObject gStockBrush{WinGdiObject::kBrush, RGB(255, 255, 255), {}, true};

DeviceContext* Context(HDC dc) {
  if (dc == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &Contexts()[dc];
}
COLORREF PenColor(const DeviceContext& c) { return c.pen != nullptr ? c.pen->color : RGB(0, 0, 0); }
COLORREF BrushColor(HGDIOBJ brush) { return brush != nullptr ? brush->color : RGB(255, 255, 255); }

HGDIOBJ NewObject(WinGdiObject::Kind kind, COLORREF color) {
  std::lock_guard<std::mutex> lock(gMutex);
  ++gLiveObjects;
  return new WinGdiObject{kind, color, {}, false};
}

}  // namespace

HPEN CreatePen(int, int, COLORREF color) { return NewObject(WinGdiObject::kPen, color); }
HBRUSH CreateSolidBrush(COLORREF color) { return NewObject(WinGdiObject::kBrush, color); }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  std::lock_guard<std::mutex> lock(gMutex);
  DeviceContext* c = Context(dc);
  if (c == nullptr || object == nullptr) return nullptr;
  HGDIOBJ& slot = object->kind == WinGdiObject::kPen ? c->pen : c->brush;
  if (object->kind == WinGdiObject::kRegion) return nullptr;
  HGDIOBJ previous = slot;
  slot = object->stock ? nullptr : object;
  if (previous == nullptr) previous = object->kind == WinGdiObject::kPen ? &gStockPen : &gStockBrush;
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (object == nullptr || object->stock) return FALSE;
  for (auto& [dc, c] : Contexts()) {
    if (c.pen == object) c.pen = nullptr;
    if (c.brush == object) c.brush = nullptr;
  }
  --gLiveObjects;
  delete object;
  return TRUE;
}

int GetROP2(HDC dc) {
  std::lock_guard<std::mutex> lock(gMutex);
  DeviceContext* c = Context(dc);
  return c != nullptr ? c->rop : 0;
}
int SetROP2(HDC dc, int mode) {
  std::lock_guard<std::mutex> lock(gMutex);
  DeviceContext* c = Context(dc);
  if (c == nullptr) return 0;
  const int previous = c->rop;
  c->rop = mode;
  return previous;
}
int SetPolyFillMode(HDC dc, int mode) {
  std::lock_guard<std::mutex> lock(gMutex);
  DeviceContext* c = Context(dc);
  if (c == nullptr) return 0;
  const int previous = c->fillMode;
  c->fillMode = mode;
  return previous;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  std::lock_guard<std::mutex> lock(gMutex);
  DeviceContext* c = Context(dc);
  if (c == nullptr) return FALSE;
  if (previous != nullptr) *previous = c->position;
  c->position = {x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  std::lock_guard<std::mutex> lock(gMutex);
  DeviceContext* c = Context(dc);
  if (c == nullptr) return FALSE;
  c->log.push_back({"line", {c->position, {x, y}}, PenColor(*c), c->rop});
  c->position = {x, y};
  return TRUE;
}

BOOL PolyBezierTo(HDC dc, const POINT* points, DWORD count) {
  std::lock_guard<std::mutex> lock(gMutex);
  DeviceContext* c = Context(dc);
  if (c == nullptr || points == nullptr || count % 3 != 0) return FALSE;
  for (DWORD i = 0; i < count; i += 3) {
    c->log.push_back({"bezier", {c->position, points[i], points[i + 1], points[i + 2]}, PenColor(*c), c->rop});
    c->position = points[i + 2];
  }
  return TRUE;
}

static int RectCall(HDC dc, const RECT* rect, HBRUSH brush, const char* call) {
  std::lock_guard<std::mutex> lock(gMutex);
  DeviceContext* c = Context(dc);
  if (c == nullptr || rect == nullptr || brush == nullptr) return 0;
  c->log.push_back({call, {{rect->left, rect->top}, {rect->right, rect->bottom}}, BrushColor(brush), c->rop});
  return 1;
}
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) { return RectCall(dc, rect, brush, "fill rect"); }
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) { return RectCall(dc, rect, brush, "frame rect"); }

BOOL Polygon(HDC dc, const POINT* points, int count) {
  std::lock_guard<std::mutex> lock(gMutex);
  DeviceContext* c = Context(dc);
  if (c == nullptr || points == nullptr || count < 2) return FALSE;
  c->log.push_back({"polygon", std::vector<POINT>(points, points + count), BrushColor(c->brush), c->rop});
  return TRUE;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int) {
  if (points == nullptr || count < 3) return nullptr;
  HRGN region = NewObject(WinGdiObject::kRegion, 0);
  region->points.assign(points, points + count);
  return region;
}

BOOL InvertRgn(HDC dc, HRGN region) {
  std::lock_guard<std::mutex> lock(gMutex);
  DeviceContext* c = Context(dc);
  if (c == nullptr || region == nullptr || region->kind != WinGdiObject::kRegion) return FALSE;
  c->log.push_back({"invert", region->points, 0, c->rop});
  return TRUE;
}

std::vector<WinGdiRecord> WinGdiDrawing(HDC dc) {
  std::lock_guard<std::mutex> lock(gMutex);
  auto it = Contexts().find(dc);
  return it != Contexts().end() ? it->second.log : std::vector<WinGdiRecord>();
}
void WinGdiClearDrawing(HDC dc) {
  std::lock_guard<std::mutex> lock(gMutex);
  auto it = Contexts().find(dc);
  if (it != Contexts().end()) it->second.log.clear();
}
int WinGdiLiveObjects() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gLiveObjects;
}
