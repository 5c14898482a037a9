/*
 * Keeps a picture button's state in a heap record that hangs on its window: WM_CREATE makes it,
 * the extra window bytes hold its address and WM_DESTROY frees it with the pictures. Messages go
 * first to the shared push handling, which works on the flags that Paint reads. The pictures come
 * from the source when BM_SETIMAGE is sent, so a new button holds none until then.
 */
#include "ui/win32/UIIconButtonWindow.h"

#include "platform/win/WinControlDrawing.h"
#include "ui/win32/UIPushTracking.h"
#include "ui/win32/UIWindowClass.h"

namespace {

constexpr char kClassName[] = "KWEL:IconButton";

struct IconState {
  UIIconButtonSource* source = nullptr;
  UIIconImages images;
  int32_t imageWidth = 0, imageHeight = 0;
  UIPushFlags flags;
};

IconState* StateOf(HWND window) { return reinterpret_cast<IconState*>(GetWindowLongPtrA(window, 0)); }

// Null slots are skipped, and the reset keeps a second call from deleting a handle twice. Each
// bitmap may stand in one slot only.
void DeleteImages(UIIconImages& images) {
  for (HBITMAP bitmap : {images.normal, images.disabled, images.pushed, images.disabledPushed})
    if (bitmap) DeleteObject(bitmap);
  images = UIIconImages{};
}

SIZE SizeOf(HBITMAP bitmap) {
  BITMAP info{};
  if (bitmap && GetObjectA(bitmap, sizeof info, &info) > 0) return SIZE{info.bmWidth, info.bmHeight};
  return SIZE{0, 0};
}

void Reload(IconState& s) {
  DeleteImages(s.images);
  if (s.source) s.images = s.source->LoadIconImages();
  const SIZE size = SizeOf(s.images.normal);
  s.imageWidth = size.cx;
  s.imageHeight = size.cy;
}

void Paint(HWND window, HDC dc, IconState& s) {
  RECT r;
  GetClientRect(window, &r);
  const bool boxed = s.source && s.source->DrawsBox();
  const bool disabledLook = !s.flags.enabled && boxed;
  const bool pressed = s.flags.Pressed();
  // Loaded anew for each paint and deleted below, unlike the pictures in the state, which stay.
  HBITMAP override = s.source ? s.source->LoadPaintOverride() : nullptr;
  HBITMAP picture = override;
  if (!picture) {
    HBITMAP plain = disabledLook ? s.images.disabled : s.images.normal;
    HBITMAP down = disabledLook ? s.images.disabledPushed : s.images.pushed;
    // Without a pushed picture the plain one stays, and only the edge of a boxed button shows the
    // push.
    picture = pressed && down ? down : plain;
  }
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (picture) {
    const SIZE size = SizeOf(picture);
    // An override has no disabled version, so it is embossed whenever the button looks disabled;
    // the button's own disabled pictures are drawn as they are.
    const UINT state = disabledLook && (override || !s.images.ownDisabled) ? DSS_DISABLED : DSS_NORMAL;
    // A picture 20 wide in a client area 32 wide starts at (32 - 20) / 2 = 6. A larger picture
    // gets a negative start and loses both sides evenly.
    DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(picture), 0, (r.right - r.left - size.cx) / 2,
               (r.bottom - r.top - size.cy) / 2, size.cx, size.cy, DST_BITMAP | state);
  }
  if (override) DeleteObject(override);
  if (boxed) DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

void Repaint(HWND window) { InvalidateRect(window, nullptr, FALSE); }

LRESULT IconButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new IconState));
    return 0;
  }
  IconState* s = StateOf(window);
  if (message == WM_DESTROY) {
    if (s) DeleteImages(s->images);
    delete s;
    // WM_NCDESTROY still follows; with the pointer cleared it takes the default path instead of
    // reading freed memory.
    SetWindowLongPtrA(window, 0, 0);
    return 0;
  }
  // Messages sent before WM_CREATE, such as WM_NCCREATE, find no state yet.
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  // Only a boxed button takes clicks.
  if (HandlePushMessage(window, message, wParam, lParam, s->flags, s->source && s->source->DrawsBox())) return 0;
  switch (message) {
    case BM_SETIMAGE:
      Reload(*s);
      Repaint(window);
      return 0;
    case WM_ERASEBKGND: return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(window, &paint)) Paint(window, dc, *s);
      EndPaint(window, &paint);
      return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

HWND CreateIconButtonWindow(HWND parent, const RECT& frame, int id, bool isDefault, bool pushed,
                            UIIconButtonSource* source) {
  static bool registered = false;
  if (!RegisterOwnDrawnClass(registered, kClassName, &IconButtonProc, sizeof(LONG_PTR))) return nullptr;
  HWND window = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_CLIPSIBLINGS | WS_DISABLED | (isDefault ? kIconButtonDefault : 0),
                                static_cast<int16_t>(frame.left), static_cast<int16_t>(frame.top),
                                static_cast<int16_t>(frame.right - frame.left),
                                static_cast<int16_t>(frame.bottom - frame.top), parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  if (!window) return nullptr;
  // The source is set only after creation, so messages sent until then run with a null source. The
  // window keeps this bare pointer, so the source must outlive it.
  StateOf(window)->source = source;
  // A window born with WS_DISABLED is sent no WM_ENABLE, so the button's procedure is told by
  // hand.
  SendMessageA(window, WM_ENABLE, FALSE, 0);
  SendMessageA(window, BM_SETSTATE, pushed, 0);
  return window;
}
