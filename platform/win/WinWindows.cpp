// The window system of the stand-in: one state per process, found by every
// copy of the stand-in (the host's and each plug-in's) through an anchor in
// the environment, as the GDI's is.
#include "platform/win/WinWindows.h"

#include "platform/win/WinCommonControls.h"
#include "platform/win/WinGdiText.h"
#include "platform/win/WinProcessState.h"
#include "platform/win/WinTextControls.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A window handle is the address of this object. WindowState::windows owns it; the parent, owner
// and children pointers do not, so DestroyWindow has to unlink the window before freeing it.
struct WinWindow {
  std::string className;
  WNDPROC procedure = nullptr;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT classStyle = 0;
  HBRUSH background = nullptr;
  int extraBytes = 0;
  // SetWindowLongPtrA stores a full LONG_PTR under its offset. Offsets are separate keys, so a
  // value written at 0 does not show through at 4.
  std::map<int, LONG_PTR> extra;  // a whole value at each byte offset used
  WinWindow* parent = nullptr;
  WinWindow* owner = nullptr;
  int id = 0;
  LONG_PTR userData = 0;
  RECT rect{0, 0, 0, 0};
  std::vector<WinWindow*> children;  // from the top of the Z order down
  // Painting: the invalid area (a bounding rectangle) and the surface.
  bool invalid = false, erase = false;
  // Has a meaning while invalid is set; InvalidateRect then widens it, and otherwise overwrites
  // it.
  RECT update{0, 0, 0, 0};
  // The surface is a memory context with surfaceBitmap selected into it, kept from one paint to
  // the next. StandInPaintWindow copies from it.
  HDC surface = nullptr;
  HBITMAP surfaceBitmap = nullptr;
  int surfaceWidth = 0, surfaceHeight = 0;
  // The standard controls' state.
  LRESULT check = 0;
  bool pressed = false;  // a button the left button went down in
  // Borrowed from whoever sent WM_SETFONT: it is selected for painting and not deleted with the
  // window.
  HFONT userFont = nullptr;
};

namespace {

// CreateWindowExA copies these values into the window, so unregistering a class leaves its
// existing windows working.
struct WindowClass {
  WNDPROC procedure = nullptr;
  UINT style = 0;
  HBRUSH background = nullptr;
  int extraBytes = 0;
};

// The one shared state. DestroyWindow must clear focus, capture, active and foreground when they
// name the window being destroyed, since they are plain pointers.
struct WindowState {
  std::map<std::string, WindowClass> classes;
  std::map<WinWindow*, std::unique_ptr<WinWindow>> windows;
  // Z order is the order of this list. Painting requests, hit tests and EnumWindows walk it from
  // the front, so they meet the topmost window first.
  std::vector<WinWindow*> topLevel;  // from the top of the Z order down
  std::deque<MSG> queue;
  WinWindow* focus = nullptr;
  WinWindow* capture = nullptr;
  WinWindow* active = nullptr;
  WinWindow* foreground = nullptr;
  POINT pointer{0, 0};
  const void* cursor = nullptr;
};

// A cursor handle is the address of its entry here.
struct CursorEntry {
  HINSTANCE module;
  int id;
};
constexpr int kModuleCursors[] = {1001, 3001, 3002, 3003, 3004, 3005, 3006, 3007, 3008, 3009, 3010, 3011,
                                  3012, 3013, 3014, 3015, 3016, 3017, 3018, 3019, 3020, 3021};
// LoadCursorA accepts these ids when it gets no module, and the list above when it gets one.
constexpr int kSystemCursors[] = {32512, 32513, 32514, 32515, 32649};

constexpr int kScreenWidth = 1024, kScreenHeight = 768, kTaskBarHeight = 30;

constexpr char kAnchor[] = "DV_WIN_WINDOWS";

WindowState& State() { return winimpl::ProcessState<WindowState>(kAnchor); }

// Looks the address up before anything is read through it, so a null, foreign or already destroyed
// handle gives null. The public functions rely on this to turn such handles away.
WinWindow* Find(HWND handle) {
  auto* window = static_cast<WinWindow*>(handle);
  return State().windows.count(window) != 0 ? window : nullptr;
}

// The length test comes first because std::equal reads as many characters from b as a has.
bool EqualsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// A control tells its parent what the user did.
void Notify(WinWindow* control, WORD code) {
  if (control->parent)
    SendMessageA(control->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control->id), code),
                 reinterpret_cast<LPARAM>(control));
}

// size counts the closing zero: "Hello" with a size of 4 copies "Hel" and the zero, and answers 3.
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
  if (!buffer || size == 0) return 0;
  const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
  reinterpret_cast<char*>(buffer)[n] = '\0';
  return static_cast<LRESULT>(n);
}

RECT ClientRectOf(const WinWindow* w);

void FillWith(HDC dc, LONG left, LONG top, LONG right, LONG bottom, int color) {
  const RECT r{left, top, right, bottom};
  // FillRect is skipped for an empty or reversed area, so callers may pass edges worked out for
  // very small controls.
  if (right > left && bottom > top) FillRect(dc, &r, GetSysColorBrush(color));
}

// A push button's raised face with its text centred; a check box's sunken
// white square (ticked: a solid mark) or a radio button's (chosen: a solid
// dot), with the text beside it.
void PaintButton(WinWindow* w, HDC dc) {
  const RECT r = ClientRectOf(w);
  // The low four bits hold the button kind; the other style bits are flags that may be combined
  // with it.
  const DWORD kind = w->style & 0xF;
  const bool enabled = (w->style & WS_DISABLED) == 0;
  FillWith(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  RECT text = r;
  if (kind == BS_PUSHBUTTON) {
    const bool down = w->pressed;
    // Light comes from the upper left, so pressing swaps the two colours. The bottom and right
    // edges are drawn last and own the corners they share with the other two.
    FillWith(dc, r.left, r.top, r.right, r.top + 1, down ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT);
    FillWith(dc, r.left, r.top, r.left + 1, r.bottom, down ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT);
    FillWith(dc, r.left, r.bottom - 1, r.right, r.bottom, down ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
    FillWith(dc, r.right - 1, r.top, r.right, r.bottom, down ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
  } else {
    const LONG box = 13;
    // Without BS_TOP the box is centred: in a client height of 21 it starts at (21 - 13) / 2 = 4.
    const LONG top = (w->style & BS_TOP) ? r.top + 1 : r.top + (r.bottom - r.top - box) / 2;
    // Three nested fills leave a dark upper-left edge, a light lower-right edge and a field of 10
    // by 10 pixels, from 2 up to 12. The mark below covers 4 up to 10, which is 6 by 6.
    FillWith(dc, r.left, top, r.left + box, top + box, COLOR_BTNSHADOW);
    FillWith(dc, r.left + 1, top + 1, r.left + box, top + box, COLOR_BTNHIGHLIGHT);
    FillWith(dc, r.left + 2, top + 2, r.left + box - 1, top + box - 1, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    if (w->check) FillWith(dc, r.left + 4, top + 4, r.left + box - 3, top + box - 3, COLOR_WINDOWTEXT);
    // The text starts 17 pixels in, past the 13 of the box and a gap of 4.
    text.left += box + 4;
  }
  if (w->text.empty() || w->text == " ") return;
  // Without a font of its own the button keeps the system font that SurfaceOf selected.
  if (w->userFont) SelectObject(dc, w->userFont);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  const UINT format = kind == BS_PUSHBUTTON ? DT_CENTER | DT_VCENTER | DT_SINGLELINE
                                            : ((w->style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
  DrawTextA(dc, w->text.c_str(), -1, &text, format);
}

// Receives every message for a BUTTON window. The mouse messages do no more than track the press;
// the change of state and the notice to the parent are both in BM_CLICK, so a click sent by a
// program behaves like one made with the mouse.
LRESULT ButtonProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  WinWindow* w = Find(handle);
  switch (message) {
    case BM_GETCHECK: return w->check;
    case BM_SETCHECK:
      // Setting the value it already has causes no repaint. Painting happens later, so
      // invalidating before the assignment still shows the new value.
      if (w->check != static_cast<LRESULT>(wParam)) InvalidateRect(handle, nullptr, TRUE);
      w->check = static_cast<LRESULT>(wParam);
      return 0;
    case WM_SETFONT: w->userFont = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->userFont);
    case WM_ERASEBKGND: return 1;  // the paint covers everything
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(handle, &paint)) PaintButton(w, dc);
      EndPaint(handle, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (!IsWindowEnabled(handle)) return 0;
      w->pressed = true;
      // With the capture, the button is the one entitled to the release even when the pointer has
      // left it.
      SetCapture(handle);
      InvalidateRect(handle, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP: {
      // A click is a press and a release inside the button.
      if (!w->pressed) return 0;
      // Cleared before the click is sent, so a handler that looks at or repaints the button finds
      // it raised.
      w->pressed = false;
      InvalidateRect(handle, nullptr, FALSE);
      if (GetCapture() == handle) ReleaseCapture();
      // The coordinates are signed: a release left of the button gives a negative x, which the
      // test below rejects as outside.
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const RECT r = ClientRectOf(w);
      if (p.x < r.left || p.y < r.top || p.x >= r.right || p.y >= r.bottom) return 0;
      // Sent through the window's current procedure rather than called directly, so one set in its
      // place with SetWindowLongPtrA sees the click too.
      return SendMessageA(handle, BM_CLICK, 0, 0);
    }
    case BM_CLICK:
      if (!IsWindowEnabled(handle)) return 0;
      if ((w->style & 0xF) == BS_AUTOCHECKBOX) w->check = !w->check;
      if ((w->style & 0xF) == BS_AUTORADIOBUTTON) w->check = BST_CHECKED;
      // State and repaint request come before Notify, so the parent reads the new check value and
      // nothing here uses the control after the parent has run.
      InvalidateRect(handle, nullptr, FALSE);
      Notify(w, BN_CLICKED);
      return 0;
    default: return DefWindowProcA(handle, message, wParam, lParam);
  }
}

// The system's classes, then the registered ones.
bool FindClass(const std::string& name, WindowClass& out) {
  static const std::pair<const char*, WNDPROC> kStandard[] = {
      {"BUTTON", &ButtonProc}};
  for (const auto& [standard, procedure] : kStandard)
    if (EqualsNoCase(name, standard)) {
      // The background is a system colour in its plus-one form, which BackgroundBrush turns into a
      // brush when the window is erased.
      out = WindowClass{procedure, 0, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1)), 0};
      return true;
    }
  const StandInWindowClass* common = winimpl::FindTextControlClass(name);
  if (!common) common = winimpl::FindCommonControlClass(name);
  if (common) {
    out = WindowClass{common->procedure, common->style, common->background, common->extraBytes};
    return true;
  }
  const auto it = State().classes.find(name);
  if (it == State().classes.end()) return false;
  out = it->second;
  return true;
}

// A class background of the form (HBRUSH)(COLOR_x + 1) names a system colour.
HBRUSH BackgroundBrush(HBRUSH background) {
  const auto value = reinterpret_cast<uintptr_t>(background);
  // A value of 6 gives system colour 5, COLOR_WINDOW. Zero stays a null brush, meaning no
  // background, and anything above 64 is taken as a real brush handle.
  if (value != 0 && value <= 64) return GetSysColorBrush(static_cast<int>(value) - 1);
  return background;
}

// The frame around the client area for a style.
RECT FrameExtent(DWORD style, DWORD exStyle) {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return r;
}

RECT ClientRectOf(const WinWindow* w) {
  // A child has no frame here apart from its client edge; a top-level window loses frame and
  // caption. A captioned window of 200 by 100 has a 3-pixel frame and a 19-pixel caption, so its
  // client area is 194 by 75.
  const RECT extent = (w->style & WS_CHILD) ? RECT{0, 0, 0, 0} : FrameExtent(w->style, w->exStyle);
  // The 2 must agree with ClientOrigin and with SM_CXEDGE, or the client area and its origin drift
  // apart.
  const LONG edge = (w->style & WS_CHILD) && (w->exStyle & WS_EX_CLIENTEDGE) ? 2 : 0;
  const LONG width = (w->rect.right - w->rect.left) - (extent.right - extent.left) - 2 * edge;
  const LONG height = (w->rect.bottom - w->rect.top) - (extent.bottom - extent.top) - 2 * edge;
  // Clamped so that a window smaller than its frame has an empty client area instead of a negative
  // one.
  return {0, 0, std::max<LONG>(width, 0), std::max<LONG>(height, 0)};
}

// The client area's origin in screen coordinates.
POINT ClientOrigin(const WinWindow* w) {
  if (!w) return {0, 0};
  if (w->style & WS_CHILD) {
    // A child's rect is relative to its parent's client area, so the origins add up along the
    // chain to the top-level window.
    const POINT parent = ClientOrigin(w->parent);
    const LONG edge = (w->exStyle & WS_EX_CLIENTEDGE) ? 2 : 0;
    return {parent.x + w->rect.left + edge, parent.y + w->rect.top + edge};
  }
  const RECT extent = FrameExtent(w->style, w->exStyle);
  // The left and top extents are negative, so subtracting them moves inward: a captioned window at
  // (100, 50) has its client origin at (103, 72).
  return {w->rect.left - extent.left, w->rect.top - extent.top};
}

// A window counts as visible when its ancestors are visible as well. Owners play no part.
bool Visible(const WinWindow* w) {
  for (; w; w = w->parent)
    if ((w->style & WS_VISIBLE) == 0) return false;
  return true;
}

void Union(RECT& into, const RECT& add) {
  into.left = std::min(into.left, add.left);
  into.top = std::min(into.top, add.top);
  into.right = std::max(into.right, add.right);
  into.bottom = std::max(into.bottom, add.bottom);
}

// Each window keeps its own invalid area, so invalidating a parent alone would leave its children
// as they were.
void InvalidateTree(WinWindow* w) {
  InvalidateRect(w, nullptr, TRUE);
  for (WinWindow* child : w->children) InvalidateTree(child);
}

// A visible window of the tree with an invalid area, or null.
WinWindow* FindInvalid(WinWindow* w) {
  if ((w->style & WS_VISIBLE) == 0) return nullptr;
  if (w->invalid) return w;
  for (WinWindow* child : w->children)
    if (WinWindow* found = FindInvalid(child)) return found;
  return nullptr;
}
// With a window given, that window alone is looked at, not its children. With null, the top-level
// trees are searched from the top of the Z order.
WinWindow* FindInvalid(HWND restrict) {
  if (restrict) {
    WinWindow* w = Find(restrict);
    return w && Visible(w) && w->invalid ? w : nullptr;
  }
  for (WinWindow* top : State().topLevel)
    if (WinWindow* found = FindInvalid(top)) return found;
  return nullptr;
}

// The surface has the client size; a new size starts it afresh.
HDC SurfaceOf(WinWindow* w) {
  const RECT client = ClientRectOf(w);
  // At least one pixel each way, so that an empty client area still gets a usable bitmap.
  const int width = std::max<int>(client.right, 1), height = std::max<int>(client.bottom, 1);
  if (w->surface && (w->surfaceWidth != width || w->surfaceHeight != height)) {
    // The context goes first: a bitmap still selected into one cannot be deleted.
    DeleteDC(w->surface);
    DeleteObject(w->surfaceBitmap);
    w->surface = nullptr;
    w->surfaceBitmap = nullptr;
  }
  if (!w->surface) {
    w->surface = CreateCompatibleDC(nullptr);
    w->surfaceBitmap = CreateBitmap(width, height, 1, 32, nullptr);
    // When one of the two could not be made, the other is given back and both fields return to
    // null, so the next call tries again.
    if (!w->surface || !w->surfaceBitmap) {
      if (w->surface) DeleteDC(w->surface);
      if (w->surfaceBitmap) DeleteObject(w->surfaceBitmap);
      w->surface = nullptr;
      w->surfaceBitmap = nullptr;
      return nullptr;
    }
    SelectObject(w->surface, w->surfaceBitmap);
    w->surfaceWidth = width;
    w->surfaceHeight = height;
  }
  // Every paint starts with the context's defaults.
  SelectObject(w->surface, GetStockObject(BLACK_PEN));
  // Selecting stock objects also lets go of pens, brushes and fonts the program had selected, so
  // it can delete its own.
  SelectObject(w->surface, GetStockObject(WHITE_BRUSH));
  SelectObject(w->surface, GetStockObject(SYSTEM_FONT));
  SetTextColor(w->surface, RGB(0, 0, 0));
  SetROP2(w->surface, R2_COPYPEN);
  SetWindowOrgEx(w->surface, 0, 0, nullptr);
  SelectClipRgn(w->surface, nullptr);
  return w->surface;
}

void ReleaseSurface(WinWindow* w) {
  if (w->surface) DeleteDC(w->surface);
  if (w->surfaceBitmap) DeleteObject(w->surfaceBitmap);
  w->surface = nullptr;
  w->surfaceBitmap = nullptr;
}

// x and y are where the client origin of w falls in the target. A window without a surface copies
// nothing itself, but its children are still visited.
void Compose(WinWindow* w, HDC target, int x, int y) {
  if (w->surface) BitBlt(target, x, y, w->surfaceWidth, w->surfaceHeight, w->surface, 0, 0, SRCCOPY);
  const POINT origin = ClientOrigin(w);
  // The list runs from the top down, so it is walked backwards: lower siblings are copied first
  // and the upper ones cover them.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    WinWindow* child = *it;
    if ((child->style & WS_VISIBLE) == 0) continue;
    const POINT childOrigin = ClientOrigin(child);
    // Both origins are in screen coordinates, so their difference is the child's place inside its
    // parent, client edges included.
    Compose(child, target, x + childOrigin.x - origin.x, y + childOrigin.y - origin.y);
  }
}

void PaintTree(WinWindow* w) {
  if ((w->style & WS_VISIBLE) == 0) return;
  if (w->invalid) UpdateWindow(w);
  // An index is used because a paint procedure may add or remove children, which would break
  // iterators into the list.
  for (size_t i = 0; i < w->children.size(); ++i) PaintTree(w->children[i]);
}

}  // namespace

// Copies what it needs, so the caller's structure may go away afterwards. A missing name or
// procedure, or a name already in use, gives 0.
ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
  WindowClass existing;
  if (FindClass(windowClass->lpszClassName, existing)) return 0;
  State().classes[windowClass->lpszClassName] =
      WindowClass{windowClass->lpfnWndProc, windowClass->style, windowClass->hbrBackground,
                  std::max(windowClass->cbWndExtra, 0)};
  return static_cast<ATOM>(State().classes.size());
}

// Works on registered classes alone; the built-in ones are not in this map and give FALSE.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  return className && State().classes.erase(className) != 0;
}

// Puts the window into the shared state first and then sends WM_NCCREATE and WM_CREATE, so that
// the procedure can already use the handle with the other functions. A parent handle that is not a
// live window makes the creation fail.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  WindowClass windowClass;
  WinWindow* parentWindow = Find(parent);
  if (!className || !FindClass(className, windowClass) || (parent && !parentWindow)) return nullptr;
  if ((style & WS_CHILD) && !parentWindow) return nullptr;
  auto owned = std::make_unique<WinWindow>();
  WinWindow* w = owned.get();
  w->className = className;
  w->procedure = windowClass.procedure;
  w->classStyle = windowClass.style;
  w->background = windowClass.background;
  w->extraBytes = windowClass.extraBytes;
  w->text = title ? title : "";
  w->style = style;
  w->exStyle = exStyle;
  // A top-level window's "parent" is its owner.
  if (style & WS_CHILD) w->parent = parentWindow;
  else w->owner = parentWindow;
  // For a child the menu argument carries the control id that Notify reports and GetDlgItem
  // searches for.
  w->id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<intptr_t>(menu)) : 0;
  w->rect = {x, y, x + width, y + height};
  // From here on the map owns the object; w was taken from it beforehand and stays the handle.
  State().windows.emplace(w, std::move(owned));
  // A new child goes under its siblings (so that the tab order is the order
  // of creation), a new top-level window over the others.
  if (w->parent) w->parent->children.push_back(w);
  else State().topLevel.insert(State().topLevel.begin(), w);
  CREATESTRUCTA create{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), title,
                       className, exStyle};
  // A zero answer to WM_NCCREATE or -1 to WM_CREATE cancels the creation. The undo goes through
  // DestroyWindow, so the procedure also receives WM_DESTROY and WM_NCDESTROY.
  if (!SendMessageA(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
      SendMessageA(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(w);
    return nullptr;
  }
  if (style & WS_VISIBLE) InvalidateRect(w, nullptr, TRUE);
  return w;
}

// Takes the window apart while it is still a valid handle: owned windows, children, its own
// messages, the links to it, and last the object. Procedures can therefore still query the window
// during WM_DESTROY.
BOOL DestroyWindow(HWND handle) {
  WinWindow* w = Find(handle);
  if (!w) return FALSE;
  WindowState& state = State();
  // Owned windows go first, then the children; each gets WM_DESTROY.
  for (size_t i = 0; i < state.topLevel.size();)
    if (state.topLevel[i]->owner == w) DestroyWindow(state.topLevel[i]);
    else ++i;
  while (!w->children.empty()) DestroyWindow(w->children.back());
  // By now the children are gone, so the procedure cannot reach its controls from here.
  SendMessageA(w, WM_DESTROY, 0, 0);
  SendMessageA(w, WM_NCDESTROY, 0, 0);
  // Cleared after the messages, since a handler may have set one of them to this window again. No
  // WM_KILLFOCUS is sent on this path.
  if (state.focus == w) state.focus = nullptr;
  if (state.capture == w) state.capture = nullptr;
  if (state.active == w) state.active = nullptr;
  if (state.foreground == w) state.foreground = nullptr;
  auto& siblings = w->parent ? w->parent->children : state.topLevel;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
  ReleaseSurface(w);
  // Messages posted to it are never delivered.
  auto& queue = State().queue;
  queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const MSG& m) { return m.hwnd == handle; }), queue.end());
  // Frees the object, so it has to be the last use of w.
  State().windows.erase(w);
  return TRUE;
}

BOOL IsWindow(HWND window) { return Find(window) != nullptr; }
// A top-level window gives null even when it has an owner; GetWindow with GW_OWNER answers that.
HWND GetParent(HWND window) {
  WinWindow* w = Find(window);
  return w ? w->parent : nullptr;
}
int GetDlgCtrlID(HWND window) {
  WinWindow* w = Find(window);
  return w ? w->id : 0;
}
// Searches direct children, not deeper ones. When several share an id, the one highest in the Z
// order is returned.
HWND GetDlgItem(HWND parent, int id) {
  WinWindow* p = Find(parent);
  if (!p) return nullptr;
  for (WinWindow* child : p->children)
    if (child->id == id) return child;
  return nullptr;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  WinWindow* w = Find(window);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    default: {
      // An offset outside the class's extra bytes reads as 0, and so does one that has not been
      // written.
      if (index < 0 || index >= w->extraBytes) return 0;
      const auto it = w->extra.find(index);
      return it == w->extra.end() ? 0 : it->second;
    }
  }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  WinWindow* w = Find(window);
  if (!w) return 0;
  // Read before the change. For GWLP_WNDPROC this is the procedure that a replacement later hands
  // to CallWindowProcA.
  const LONG_PTR previous = GetWindowLongPtrA(window, index);
  switch (index) {
    case GWLP_WNDPROC:
      // A null procedure is ignored, so the window keeps one that can be called.
      if (value) w->procedure = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWLP_ID: w->id = static_cast<int>(value); break;
    // The style is simply stored: no message goes out and nothing is invalidated, so a caller that
    // wants the change drawn must ask for a repaint.
    case GWL_STYLE: w->style = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    default:
      if (index < 0 || index >= w->extraBytes) return 0;
      w->extra[index] = value;
  }
  return previous;
}

// Runs the given procedure instead of the window's current one; going through SendMessageA would
// lead a replacement procedure back into itself.
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure && IsWindow(window) ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WinWindow* w = Find(window);
  if (!w) return 0;
  switch (message) {
    case WM_SETTEXT: w->text = lParam ? reinterpret_cast<const char*>(lParam) : ""; return TRUE;
    case WM_GETTEXT: return CopyText(w->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE: DestroyWindow(window); return 0;
    // Needed for creation to succeed: CreateWindowExA treats a zero answer as a refusal.
    case WM_NCCREATE: return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // Enough to paint a plain window: BeginPaint marks it valid and has the background erased.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = BackgroundBrush(w->background);
      // Answering 0 tells BeginPaint that the background was not erased, and it passes that on in
      // fErase.
      if (!brush) return 0;
      const RECT client = ClientRectOf(w);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    case WM_SETCURSOR: return FALSE;
    case WM_SYSCOMMAND:
      // The low four bits are masked off, so 0xF063 counts as SC_CLOSE, 0xF060. It is sent as
      // WM_CLOSE so that the window's procedure can decline to close.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    default: return 0;
  }
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  return IsWindow(window) && SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}
int GetWindowTextA(HWND window, LPSTR buffer, int size) {
  // A negative size has to stop here, since converted to WPARAM it would become a huge one.
  if (size <= 0) return 0;
  return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}
int GetWindowTextLengthA(HWND window) { return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0)); }

// Returns whether the window was visible before, not whether the call worked. Asking for the
// present state sends no message and repaints nothing.
BOOL ShowWindow(HWND window, int command) {
  WinWindow* w = Find(window);
  if (!w) return FALSE;
  const bool was = (w->style & WS_VISIBLE) != 0;
  const bool show = command != SW_HIDE;
  if (was == show) return was;
  SendMessageA(window, WM_SHOWWINDOW, show, 0);
  // The WM_SHOWWINDOW handler may have destroyed the window, in which case w must not be used any
  // more.
  if (!IsWindow(window)) return was;
  w->style = show ? w->style | WS_VISIBLE : w->style & ~WS_VISIBLE;
  if (show) InvalidateTree(w);
  else if (w->parent) InvalidateRect(w->parent, &w->rect, TRUE);  // what it covered shows again
  // The focus must not stay in a hidden window, whether on the window itself or on one somewhere
  // below it.
  if (!show && State().focus && (State().focus == w || IsChild(w, State().focus))) SetFocus(nullptr);
  return was;
}

BOOL IsWindowVisible(HWND window) {
  for (WinWindow* w = Find(window); w; w = w->parent)
    if ((w->style & WS_VISIBLE) == 0) return FALSE;
  // An unknown handle skips the loop, so this last test is what makes it FALSE.
  return IsWindow(window);
}

BOOL EnableWindow(HWND window, BOOL enable) {
  WinWindow* w = Find(window);
  if (!w) return FALSE;
  const bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // wasDisabled equals !enable when nothing would change; then neither WM_ENABLE nor a repaint
  // follows.
  if (wasDisabled == !enable) return wasDisabled;
  w->style = enable ? w->style & ~WS_DISABLED : w->style | WS_DISABLED;
  if (!enable && State().focus == w) SetFocus(nullptr);
  SendMessageA(window, WM_ENABLE, enable, 0);
  InvalidateRect(window, nullptr, TRUE);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  WinWindow* w = Find(window);
  return w && (w->style & WS_DISABLED) == 0;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  WinWindow* w = Find(window);
  if (!w || !rect) return FALSE;
  *rect = w->rect;
  return TRUE;
}

// Calls the procedure directly, so the answer is ready on return and the queue is bypassed. The
// procedure is looked up for each message, so a replacement takes effect with the next one.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WinWindow* w = Find(window);
  return w && w->procedure ? w->procedure(window, message, wParam, lParam) : 0;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window is allowed: the message is queued without a target, and DispatchMessageA later
  // drops it.
  if (window && !IsWindow(window)) return FALSE;
  State().queue.push_back({window, message, wParam, lParam, GetTickCount(), {0, 0}});
  return TRUE;
}

void PostQuitMessage(int exitCode) { State().queue.push_back({nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, GetTickCount(), {0, 0}}); }

// Posted messages come first, in the order they were posted. A paint request is made up on the
// spot when no posted message matches, so it does not take room in the queue.
BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  auto& queue = State().queue;
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    // WM_QUIT passes the window filter, so a loop that reads for one window still learns of it.
    const bool forWindow = !window || it->hwnd == window || it->message == WM_QUIT;
    const bool inRange = (first == 0 && last == 0) || (it->message >= first && it->message <= last);
    if (!forWindow || !inRange) continue;
    if (msg) *msg = *it;
    // The message has been copied out and the function returns at once, so the iterator that erase
    // invalidates is not used again.
    if (remove & PM_REMOVE) queue.erase(it);
    return TRUE;
  }
  // With nothing else waiting, an invalid window asks to be painted; the
  // message stays until the window is validated.
  const bool paintInRange = (first == 0 && last == 0) || (WM_PAINT >= first && WM_PAINT <= last);
  if (paintInRange)
    if (WinWindow* invalid = FindInvalid(window)) {
      if (msg) *msg = MSG{invalid, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
      return TRUE;
    }
  return FALSE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last) {
  MSG taken{};
  // Does not wait: with nothing to deliver it answers -1 and leaves msg alone. A loop that runs
  // while the answer is above zero therefore ends on an empty queue as well as on WM_QUIT.
  if (!PeekMessageA(&taken, window, first, last, PM_REMOVE)) return -1;
  if (msg) *msg = taken;
  return taken.message == WM_QUIT ? 0 : 1;
}

// Makes no character messages out of key messages.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
  // A mouse message moves the pointer to its point.
  if (msg && msg->hwnd && msg->message >= WM_MOUSEMOVE && msg->message <= WM_MOUSEWHEEL &&
      msg->message != WM_MOUSEWHEEL) {
    // The point is in client coordinates and is converted before the procedure runs, so
    // GetCursorPos gives the new place inside the handler. The wheel message is left out above
    // because its point is already in screen coordinates.
    POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    if (ClientToScreen(msg->hwnd, &p)) State().pointer = p;
  }
  if (!msg || !msg->hwnd) return 0;
  const LRESULT answer = SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  // A procedure that leaves its paint undone is not handed the same paint
  // for ever: with no screen, a loop waiting for an empty queue would spin.
  if (msg->message == WM_PAINT) ValidateRect(msg->hwnd, nullptr);
  return answer;
}

// True at any depth below parent, but a window is not its own child.
BOOL IsChild(HWND parent, HWND window) {
  WinWindow* p = Find(parent);
  for (WinWindow* w = Find(window); p && w; w = w->parent)
    if (w->parent == p) return TRUE;
  return FALSE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  WinWindow* w = Find(window);
  if (!w || !rect) return FALSE;
  *rect = ClientRectOf(w);
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  WinWindow* w = Find(window);
  if (!w || !point) return FALSE;
  const POINT origin = ClientOrigin(w);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  WinWindow* w = Find(window);
  if (!w || !point) return FALSE;
  const POINT origin = ClientOrigin(w);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

// Grows a client rectangle to the window around it. ClientRectOf and ClientOrigin take their
// frames from here, so a change moves both together. The widest matching frame is used, and a
// client edge adds 2 to it: a thick frame with that edge is 6 pixels.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  LONG frame = 0;
  if (style & WS_THICKFRAME) frame = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    frame = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER) frame = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) frame += GetSystemMetrics(SM_CXEDGE);
  LONG caption = 0;
  // WS_CAPTION is made of two bits, border and dialog frame, so both must be set; a plain border
  // has no caption.
  if ((style & WS_CAPTION) == WS_CAPTION)
    caption = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  rect->left -= frame;
  rect->right += frame;
  rect->top -= frame + caption;
  rect->bottom += frame;
  return TRUE;
}

// Applies place, size and Z order first, then sends WM_SIZE and WM_MOVE for what really changed,
// and repaints last. The old rectangles are kept for these comparisons.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  WinWindow* w = Find(window);
  if (!w) return FALSE;
  const RECT old = w->rect;
  const RECT oldClient = ClientRectOf(w);
  // The old values are filled in so that the one assignment below serves moves, resizes and both
  // together.
  if (flags & SWP_NOMOVE) x = old.left, y = old.top;
  if (flags & SWP_NOSIZE) width = old.right - old.left, height = old.bottom - old.top;
  w->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
  if ((flags & SWP_NOZORDER) == 0) {
    auto& siblings = w->parent ? w->parent->children : State().topLevel;
    // The window leaves the list before its new place is looked up, so the position of the other
    // window is already the final one.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    WinWindow* after = Find(insertAfter);
    if (insertAfter == HWND_BOTTOM) siblings.push_back(w);
    else if (after && after != w) {
      auto at = std::find(siblings.begin(), siblings.end(), after);
      // The list runs downwards, so one place behind the other window means directly below it.
      siblings.insert(at == siblings.end() ? at : at + 1, w);
    } else {
      // HWND_TOP, an unknown handle and the window itself all end up here, at the top.
      siblings.insert(siblings.begin(), w);
    }
  }
  const RECT client = ClientRectOf(w);
  if (client.right != oldClient.right || client.bottom != oldClient.bottom)
    SendMessageA(window, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
  if (old.left != w->rect.left || old.top != w->rect.top) {
    const POINT origin = ClientOrigin(w);
    SendMessageA(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
  }
  // The size and move handlers may have destroyed the window, so the handle is tested before w is
  // read.
  if ((flags & SWP_NOREDRAW) == 0 && IsWindow(window) && Visible(w)) {
    InvalidateTree(w);
    // The parent also has to redraw the place the window has left.
    if (w->parent) InvalidateRect(w->parent, &old, TRUE);
  }
  return TRUE;
}

// The frame and caption values here feed AdjustWindowRectEx, so changing one changes client areas.
// An index that is not listed gives 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return kScreenWidth;
    case SM_CYSCREEN: return kScreenHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return 17;
    case SM_CYCAPTION: return 19;
    case SM_CYSMCAPTION: return 15;
    case SM_CXBORDER: return 1;
    case SM_CXDLGFRAME: return 3;
    case SM_CXFRAME: return 4;
    case SM_CXEDGE: return 2;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
  }
}

// Answers the work area alone: 1024 by 738, the screen without the 30 rows of the task bar at the
// bottom.
BOOL SystemParametersInfoA(UINT action, UINT, void* data, UINT) {
  if (action != SPI_GETWORKAREA || !data) return FALSE;
  *static_cast<RECT*>(data) = {0, 0, kScreenWidth, kScreenHeight - kTaskBarHeight};
  return TRUE;
}

// The point is in the parent's client coordinates, as the children's rects are. Outside the client
// area the answer is null; inside it but on no child, the parent itself.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  WinWindow* p = Find(parent);
  if (!p) return nullptr;
  const RECT client = ClientRectOf(p);
  if (point.x < client.left || point.y < client.top || point.x >= client.right || point.y >= client.bottom)
    return nullptr;
  for (WinWindow* child : p->children) {
    if ((flags & CWP_SKIPINVISIBLE) && (child->style & WS_VISIBLE) == 0) continue;
    if ((flags & CWP_SKIPDISABLED) && (child->style & WS_DISABLED)) continue;
    const RECT& r = child->rect;
    // Right and bottom edges are exclusive, so a point on the border of two adjoining children
    // belongs to just one of them.
    if (point.x >= r.left && point.y >= r.top && point.x < r.right && point.y < r.bottom) return child;
  }
  return parent;
}

HWND GetWindow(HWND window, UINT relation) {
  WinWindow* w = Find(window);
  return w && relation == GW_OWNER ? w->owner : nullptr;
}

// The desktop is a window of its own, made when first asked for.
HWND GetDesktopWindow() {
  // The class name marks the desktop: EnumWindows, the hit test and the live-window count
  // recognise it by this and leave it out.
  static const WNDCLASSA desktopClass{0, &DefWindowProcA, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "#32769"};
  for (WinWindow* w : State().topLevel)
    if (w->className == "#32769") return w;
  RegisterClassA(&desktopClass);
  return CreateWindowExA(0, "#32769", "", WS_VISIBLE, 0, 0, kScreenWidth, kScreenHeight, nullptr, nullptr, nullptr,
                         nullptr);
}

BOOL EnumWindows(WNDENUMPROC procedure, LPARAM lParam) {
  if (!procedure) return FALSE;
  const std::vector<WinWindow*> windows = State().topLevel;  // the procedure may change the list
  for (WinWindow* w : windows)
    if (IsWindow(w) && w->className != "#32769" && !procedure(w, lParam)) return FALSE;
  return TRUE;
}

ULONG_PTR GetClassLongPtrA(HWND window, int index) {
  WinWindow* w = Find(window);
  return w && index == GCL_STYLE ? w->classStyle : 0;
}

// Records what must be painted and sends nothing; the paint comes through PeekMessageA or
// UpdateWindow. The area is cut to the client area, and if nothing remains the window stays as it
// was.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  WinWindow* w = Find(window);
  if (!w) return FALSE;
  const RECT client = ClientRectOf(w);
  RECT area = rect ? *rect : client;
  area.left = std::max(area.left, client.left);
  area.top = std::max(area.top, client.top);
  area.right = std::min(area.right, client.right);
  area.bottom = std::min(area.bottom, client.bottom);
  if (area.right <= area.left || area.bottom <= area.top) return TRUE;
  // Two areas merge into the rectangle around both: (0, 0, 10, 10) and (50, 50, 60, 60) become (0,
  // 0, 60, 60).
  if (w->invalid) Union(w->update, area);
  else w->update = area;
  w->invalid = true;
  // One request to erase is enough for the merged area; a later call without erase does not cancel
  // it.
  w->erase = w->erase || erase;
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  WinWindow* w = Find(window);
  if (!w) return FALSE;
  // The invalid area is kept as one rectangle: validating it all, or a
  // part that covers it, leaves nothing to paint.
  if (!rect || (rect->left <= w->update.left && rect->top <= w->update.top && rect->right >= w->update.right &&
                rect->bottom >= w->update.bottom)) {
    // A part that does not cover the area changes nothing, so the whole rectangle is painted
    // later.
    w->invalid = false;
    w->erase = false;
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
  WinWindow* w = Find(window);
  if (!w) return FALSE;
  if (rect) *rect = w->invalid ? w->update : RECT{0, 0, 0, 0};
  return w->invalid;
}

BOOL UpdateWindow(HWND window) {
  WinWindow* w = Find(window);
  if (!w) return FALSE;
  // Sends WM_PAINT at once, ahead of posted messages. A window hidden by itself or by an ancestor
  // keeps its invalid area until it is shown.
  if (w->invalid && Visible(w)) SendMessageA(window, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  WinWindow* w = Find(window);
  if (!w || !paint) return nullptr;
  HDC dc = SurfaceOf(w);
  paint->hdc = dc;
  paint->rcPaint = w->invalid ? w->update : RECT{0, 0, 0, 0};
  paint->fErase = FALSE;
  const bool erase = w->erase;
  // Cleared before the erase message goes out, so that an invalidation made by its handler is kept
  // as a new one.
  w->invalid = false;
  w->erase = false;
  // fErase ends up true when the procedure answered 0, which leaves the erasing to the code that
  // is painting.
  if (dc && erase) paint->fErase = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
  return dc;
}

// Nothing to give back: the surface stays with the window and holds the finished picture for
// Compose.
BOOL EndPaint(HWND window, const PAINTSTRUCT*) { return IsWindow(window); }

HDC GetDC(HWND window) {
  WinWindow* w = Find(window);
  return w ? SurfaceOf(w) : nullptr;
}

// Frees nothing, since the context is the window's own; the answer tells whether dc belongs to the
// window.
int ReleaseDC(HWND window, HDC dc) {
  WinWindow* w = Find(window);
  return w && dc && w->surface == dc ? 1 : 0;
}

HWND SetFocus(HWND window) {
  WindowState& state = State();
  WinWindow* w = window ? Find(window) : nullptr;
  if (window && !w) return nullptr;
  WinWindow* previous = state.focus;
  if (previous == w) return previous;
  // Set before the messages, so GetFocus gives the new window inside both handlers.
  state.focus = w;
  if (previous) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(w), 0);
  // The WM_KILLFOCUS handler may have moved the focus on or destroyed w. Either way state.focus
  // differs from w, and the message is not sent.
  if (w && state.focus == w) SendMessageA(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}
HWND GetFocus() { return State().focus; }

HWND SetCapture(HWND window) {
  WindowState& state = State();
  WinWindow* previous = state.capture;
  // An unknown or null handle ends the capture, just as ReleaseCapture does.
  state.capture = Find(window);
  if (previous && previous != state.capture) SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return previous;
}

BOOL ReleaseCapture() {
  WindowState& state = State();
  WinWindow* previous = state.capture;
  // Cleared before the message, so the handler finds no capture and may take a new one.
  state.capture = nullptr;
  if (previous) SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}
HWND GetCapture() { return State().capture; }

HWND GetActiveWindow() { return State().active; }

HWND SetActiveWindow(HWND window) {
  WindowState& state = State();
  WinWindow* w = Find(window);
  // Child windows cannot be active; they are refused like unknown handles.
  if (!w || (w->style & WS_CHILD)) return nullptr;
  WinWindow* previous = state.active;
  if (previous == w) return previous;
  state.active = w;
  if (previous) SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(w));
  // Checked again for the same reason as in SetFocus: the window being deactivated may have
  // activated another.
  if (state.active == w) SendMessageA(w, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
  return previous;
}

HWND GetForegroundWindow() { return State().foreground; }
BOOL SetForegroundWindow(HWND window) {
  WinWindow* w = Find(window);
  if (!w || (w->style & WS_CHILD)) return FALSE;
  State().foreground = w;
  SetActiveWindow(window);
  return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
  DWORD waiting = 0;
  for (const MSG& m : State().queue) waiting |= m.message == WM_TIMER ? QS_TIMER : QS_POSTMESSAGE;
  // The cast picks the overload that searches the top-level windows; a bare nullptr would fit the
  // WinWindow* one as well.
  if (FindInvalid(static_cast<HWND>(nullptr))) waiting |= QS_PAINT;
  waiting &= flags;
  // Both halves carry the same bits: a waiting paint, 0x20, gives 0x00200020.
  return (waiting << 16) | waiting;
}

// Returns at once instead of waiting, so a loop around it must not count on a message being there.
BOOL WaitMessage() { return TRUE; }

BOOL SendNotifyMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(window)) return FALSE;
  // Delivered before the call returns. The procedure's answer is dropped, and TRUE means that the
  // window existed.
  SendMessageA(window, message, wParam, lParam);
  return TRUE;
}

// Brings the window's tree up to date and copies it into target, with the client origin at x, y. A
// target without a bitmap selected is refused before any paint message is sent.
bool StandInPaintWindow(HWND window, HDC target, int x, int y) {
  WinWindow* w = Find(window);
  WinBitmapBits bits;
  if (!w || !WinGdiSelectedBitmap(target, bits)) return false;
  PaintTree(w);
  // A paint procedure may have destroyed the window, and w would then be gone.
  if (!IsWindow(window)) return false;
  SurfaceOf(w);  // a window that never painted shows its fresh surface
  Compose(w, target, x, y);
  return true;
}

// Finds the topmost visible top-level window at the point, then goes down one child level per
// round until no deeper child contains it. Disabled windows are found too.
HWND StandInWindowAtScreenPoint(POINT point) {
  for (WinWindow* top : State().topLevel) {
    if ((top->style & WS_VISIBLE) == 0 || top->className == "#32769") continue;
    const RECT& r = top->rect;
    if (point.x < r.left || point.y < r.top || point.x >= r.right || point.y >= r.bottom) continue;
    HWND found = top;
    for (;;) {
      POINT local = point;
      ScreenToClient(found, &local);
      HWND child = ChildWindowFromPointEx(found, local, CWP_SKIPINVISIBLE);
      // Null means the point lies on the frame, outside the client area, and the window itself
      // means no child is there; in both cases the search ends with the current window.
      if (!child || child == found) return found;
      found = child;
    }
  }
  return nullptr;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = State().pointer;
  return TRUE;
}
BOOL SetCursorPos(int x, int y) {
  State().pointer = {x, y};
  return TRUE;
}
DWORD GetMessagePos() {
  const POINT p = State().pointer;
  // The casts keep the low 16 bits of each coordinate: -5 travels as 0xFFFB and reads back as -5
  // through GET_X_LPARAM.
  return static_cast<DWORD>(MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

UINT GetDoubleClickTime() { return 500; }
UINT GetCaretBlinkTime() { return 530; }

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  // The name is taken as a number carried in the pointer; a value above 0xFFFF would be a real
  // string.
  const auto id = reinterpret_cast<uintptr_t>(name);
  if (id > 0xFFFF) return nullptr;  // cursors by name: none
  // Entries live for the process, one per module and id.
  static std::vector<std::unique_ptr<CursorEntry>> entries;
  const int* first = instance ? std::begin(kModuleCursors) : std::begin(kSystemCursors);
  const int* last = instance ? std::end(kModuleCursors) : std::end(kSystemCursors);
  if (std::find(first, last, static_cast<int>(id)) == last) return nullptr;
  for (const auto& e : entries)
    if (e->module == instance && e->id == static_cast<int>(id)) return e.get();
  entries.push_back(std::make_unique<CursorEntry>(CursorEntry{instance, static_cast<int>(id)}));
  return entries.back().get();
}

HCURSOR SetCursor(HCURSOR cursor) {
  const void* previous = State().cursor;
  State().cursor = cursor;
  return const_cast<void*>(previous);
}
HCURSOR GetCursor() { return const_cast<void*>(State().cursor); }
// Reads through the handle without looking it up, so it must be one that LoadCursorA returned, or
// null.
int StandInCursorId(HCURSOR cursor) { return cursor ? static_cast<const CursorEntry*>(cursor)->id : 0; }

int StandInLiveWindows() {
  int count = 0;
  for (const auto& entry : State().windows) count += entry.first->className != "#32769";  // the desktop always is
  return count;
}
// Empties the queue of posted messages, a waiting WM_QUIT included. Invalid areas are kept in the
// windows, so paint requests still come afterwards.
void StandInClearMessages() { State().queue.clear(); }
