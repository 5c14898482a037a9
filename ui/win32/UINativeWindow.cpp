/*
 * Ties the toolkit's window objects to native windows. One window procedure serves three window
 * classes and turns messages into calls on the client whose address each window carries; the
 * functions of NativeWindow create, place, show and destroy these windows. Create hands the client
 * over as the creation parameter and WM_NCCREATE stores it, so a client must outlive its window.
 * With the host bound, a host window is laid over the native one, and titles, showing and hiding
 * go through it. A modal window is shown by its own message loop instead, and Show returns when
 * that loop ends.
 */
#include "ui/win32/UINativeWindow.h"

#include <vector>

#include "binding/HostBinding.h"
#include "binding/ViewCalls.h"
#include "platform/win/WinCommonControls.h"
#include "ui/win32/UIModalLoop.h"
#include "ui/win32/UINativeState.h"

namespace {

constexpr char kWindowClass[] = "KWEL:WINDOW";
constexpr char kInspectorClass[] = "KWEL:INSPECTOR";
constexpr char kDialogClass[] = "KWEL:DIALOG";

// Set while the left button is held down in a toolkit window.
bool gTracking = false;

// A class brush may be a system colour number plus one in place of a real handle, so there is no
// brush to delete.
HBRUSH FaceBrush() { return reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)); }

UINativeWindowClient* ClientOf(HWND window) {
  return reinterpret_cast<UINativeWindowClient*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

bool HostBound() { return gHostBinding.acroView.table != nullptr; }

// The keys that dialogs and controls take for themselves.
bool IsToolkitKey(WPARAM key) {
  // The range from VK_PRIOR to VK_DOWN covers Page Up, Page Down, End, Home and the four arrows.
  return key == VK_BACK || key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE ||
         (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_DELETE;
}

POINT PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// A notification of one of the window's own children, dispatched with the
// record that the control's peer reads.
bool NotifyChild(UINativeWindowClient& client, UINT recorded, HWND child, WPARAM wParam, LPARAM lParam,
                 WPARAM parameter) {
  UINativeChildTarget* target = client.NativeChildTarget(child);
  if (!target) return false;
  // The record is valid only during OnNotify. A notification that arrives inside that call
  // overwrites and then clears it, so a peer must read its details before doing anything that
  // could cause one.
  SetCurrentNativeMessage(recorded, child, wParam, lParam);
  target->OnNotify(parameter);
  ClearCurrentNativeMessage();
  return true;
}

// The owner of a new window of the layer: the modal owner for a modal
// window, else the host's main window.
HWND OwnerFor(uint32_t attributes) {
  if (attributes & kWindowModal) return GetModalOwnerWindow();
  HWND frame = gHostBinding.hostMainWindow;
  // A handle that is no longer a window counts as none, and the new window gets no owner.
  return IsWindow(frame) ? frame : nullptr;
}

}  // namespace

bool RegisterWindowClasses() {
  struct ClassInfo {
    const char* name;
    UINT style;
    int extra;
  };
  // The extra bytes of the dialog class are the place where Create stores the window that was
  // active before.
  static const ClassInfo kClasses[] = {
      {kWindowClass, 0, 0}, {kInspectorClass, 0, 0}, {kDialogClass, CS_SAVEBITS | CS_BYTEALIGNWINDOW, 4}};
  for (const ClassInfo& info : kClasses) {
    WNDCLASSA windowClass{};
    windowClass.style = info.style;
    windowClass.lpfnWndProc = &ToolkitWindowProc;
    windowClass.cbWndExtra = info.extra;
    // Creation and unregistering name the same module; with another one the system would not find
    // these classes.
    windowClass.hInstance = gHostBinding.pluginModule;
    windowClass.hbrBackground = FaceBrush();
    windowClass.lpszClassName = info.name;
    if (!RegisterClassA(&windowClass)) return false;
  }
  return true;
}

// The system refuses to unregister a class that still has windows, so the windows must be
// destroyed first.
void UnregisterWindowClasses() {
  for (const char* name : {kWindowClass, kInspectorClass, kDialogClass}) UnregisterClassA(name, gHostBinding.pluginModule);
}

// Handles the messages of all three classes. Those that come before the client is stored, such as
// the WM_GETMINMAXINFO sent ahead of WM_NCCREATE, go to the default procedure.
LRESULT ToolkitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcA(window, message, wParam, lParam);
  }
  UINativeWindowClient* client = ClientOf(window);
  if (!client) return DefWindowProcA(window, message, wParam, lParam);
  const uint32_t attributes = client->GetWindowAttributes();
  const bool modal = (attributes & kWindowModal) != 0;
  switch (message) {
    case WM_MOVE: return 0;
    case WM_SIZE: {
      int32_t x, y, width, height;
      client->GetWindowFrame(x, y, width, height);
      const int32_t newWidth = LOWORD(static_cast<uintptr_t>(lParam)), newHeight = HIWORD(static_cast<uintptr_t>(lParam));
      // The client hears only of a size that differs from its own frame, so a resize it has
      // already recorded is not reported back to it.
      if (newWidth != width || newHeight != height) client->OnNativeResized(newWidth, newHeight);
      return 0;
    }
    case WM_ACTIVATE: {
      // The default handling of WM_ACTIVATE may move the keyboard focus. The handler is refreshed
      // only if it is the same one before and after and the focus really went from one window to
      // another.
      void* before = client->GetActiveHandlerToken();
      HWND focusBefore = GetFocus();
      client->OnNativeActivated(LOWORD(wParam) != WA_INACTIVE);
      const LRESULT answer = DefWindowProcA(window, message, wParam, lParam);
      HWND focusAfter = GetFocus();
      if (before && before == client->GetActiveHandlerToken() && focusBefore && focusAfter && focusBefore != focusAfter)
        client->RefreshActiveHandler(before);
      return answer;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (!dc) return DefWindowProcA(window, message, wParam, lParam);
      // A context lent for drawing outside a paint is current again after it.
      HDC lent = GetPaintDC();
      // Drawing code finds the context through GetPaintDC, so it must be set before the client
      // draws.
      SetPaintDC(dc);
      client->OnNativeDraw(paint.rcPaint);
      EndPaint(window, &paint);
      SetPaintDC(lent);
      return 1;
    }
    case WM_ERASEBKGND:
      // Answering 1 says that the background is done, so the system does not fill it with the
      // class brush before the client paints over it.
      if ((attributes & kWindowEraseBackground) == 0) return 1;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_SHOWWINDOW:
      // Hiding and showing that only follow the owner being minimized or restored are not reported
      // as the client's own.
      if (lParam != SW_PARENTCLOSING && lParam != SW_PARENTOPENING && !modal) client->OnNativeShown(wParam != 0);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_CANCELMODE:
      // The system is taking the mouse away, for example because a dialog opens. The drag ends
      // where the pointer is now, so that a loop waiting in PumpMessages comes to its end.
      if (gTracking && GetCapture() == window) {
        ReleaseCapture();
        gTracking = false;
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(window, &p);
        EndMouseTracking(p);
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_SETCURSOR:
      // Child windows pass this message up to their parent with their own handle in wParam. Only
      // the window's own client area is the client's to answer for.
      if (reinterpret_cast<HWND>(wParam) == window && LOWORD(static_cast<uintptr_t>(lParam)) == HTCLIENT) {
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(window, &p);
        client->OnNativeSetCursor(p);
        return 1;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      int16_t minWidth, minHeight, maxWidth, maxHeight;
      client->GetSizeLimits(minWidth, minHeight, maxWidth, maxHeight);
      info->ptMinTrackSize = {minWidth, minHeight};
      info->ptMaxTrackSize = {maxWidth, maxHeight};
      return 0;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // The request to draw an item comes to the parent; it is sent back to the control, whose own
      // procedure can then draw it.
      if (item && item->hwndItem) SendMessageA(item->hwndItem, kDrawItemMessage, wParam, lParam);
      return 1;
    }
    case WM_MEASUREITEM: return 1;
    case WM_NOTIFY: {
      // The target gets the notification code as its parameter and can read the rest from the
      // current message record.
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header)
        NotifyChild(*client, WM_NOTIFY, header->hwndFrom, wParam, lParam,
                    static_cast<WPARAM>(static_cast<intptr_t>(header->code)));
      return 0;
    }
    case WM_COMMAND: {
      // A handle in lParam means a control sent this; without one it comes from a menu or an
      // accelerator key.
      if (lParam) {
        auto* control = reinterpret_cast<HWND>(lParam);
        return NotifyChild(*client, WM_COMMAND, control, wParam, lParam, wParam)
                   ? 1
                   : DefWindowProcA(window, message, wParam, lParam);
      }
      return client->OnNativeCommand(LOWORD(wParam)) ? 1 : DefWindowProcA(window, message, wParam, lParam);
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Without a handle the message comes from the window's own scroll bar, not from a child
      // control.
      if (!lParam) return DefWindowProcA(window, message, wParam, lParam);
      // Both directions are recorded as WM_HSCROLL.
      NotifyChild(*client, WM_HSCROLL, reinterpret_cast<HWND>(lParam), wParam, lParam, wParam);
      return 1;
    case WM_INITMENU:
      if (UIMenuCommandStatus* handler = client->GetActiveMenuHandler(); handler && wParam)
        UpdateMenuItems(reinterpret_cast<HMENU>(wParam), *handler);
      return 0;
    case WM_KEYDOWN:
      // Keys the client does not take go on to the default procedure. Other keys reach the client
      // as characters through WM_CHAR.
      if (IsToolkitKey(wParam) && client->OnNativeKey(WM_KEYDOWN, wParam, lParam, GetTickCount())) return 0;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_KEYUP:
      return IsToolkitKey(wParam) ? 0 : DefWindowProcA(window, message, wParam, lParam);
    case WM_CHAR:
      // These four keys also produce a character after their WM_KEYDOWN. Return, for one, arrives
      // as key 13 and again as character 13, and would otherwise be offered to the client twice.
      if (wParam != VK_BACK && wParam != VK_TAB && wParam != VK_RETURN && wParam != VK_ESCAPE)
        client->OnNativeKey(WM_CHAR, wParam, lParam, GetTickCount());
      return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits for itself: a wParam of 0xF063 masks to 0xF060, which is
      // SC_CLOSE. Close is not passed on, because the default procedure would destroy the window
      // without asking the client.
      if ((wParam & 0xFFF0) != SC_CLOSE) return DefWindowProcA(window, message, wParam, lParam);
      // A modal dialog's close box is its Escape key.
      if (modal) client->OnNativeKey(WM_KEYDOWN, VK_ESCAPE, 0, GetTickCount());
      else client->OnNativeCloseRequest();
      return 0;
    case WM_LBUTTONDOWN: {
      const POINT p = PointOf(lParam);
      // With the capture, moves and the release still arrive when the pointer leaves the window.
      SetCapture(window);
      gTracking = true;
      // The drag record must be fresh before the client is called, since the client may follow the
      // drag with PumpMessages inside that call.
      BeginMouseTracking(p, window);
      client->OnNativeMouseDown(wParam, lParam, GetTickCount(), p);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (gTracking) TrackMouseMove(PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      if (gTracking) ReleaseCapture();
      gTracking = false;
      // Marks the drag as ended, which makes a waiting PumpMessages return false with this last
      // point.
      EndMouseTracking(PointOf(lParam));
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

namespace NativeWindow {

// Makes the window hidden and answers the size of its client area, or 0 by 0 when it cannot be
// made. The modal attribute is tested first, so a layer that is both modal and floating becomes a
// dialog.
SIZE Create(UINativeWindowClient& client, const char* title) {
  int32_t x, y, width, height;
  client.GetWindowFrame(x, y, width, height);
  // Read before the new window exists, so that creation cannot change the answer.
  HWND previouslyActive = GetActiveWindow();
  const uint32_t attributes = client.GetWindowAttributes();
  const char* className;
  DWORD style, exStyle;
  if (attributes & kWindowModal) {
    className = kDialogClass;
    style = WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU;
    exStyle = WS_EX_DLGMODALFRAME;
  } else if (attributes & kWindowFloating) {
    className = kInspectorClass;
    style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    exStyle = WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
  } else {
    className = kWindowClass;
    style = (attributes & kWindowResizable) ? WS_OVERLAPPEDWINDOW : WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    exStyle = 0;
  }
  // The frame gives the client size. Adjusting adds border and caption around it: with a border of
  // 3, a width of 200 becomes -3 to 203, which is 206 outside.
  RECT outer{0, 0, width, height};
  AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  // Messages sent during creation already reach the client, although its handles are filled in
  // only further down.
  HWND native = CreateWindowExA(exStyle, className, title ? title : "", style, x, y, outer.right - outer.left,
                                outer.bottom - outer.top, OwnerFor(attributes), nullptr, gHostBinding.pluginModule,
                                &client);
  if (!native) return SIZE{0, 0};
  UINativeWindowHandles& handles = client.NativeHandles();
  // There is one such record, so the window made last takes it over from the one before.
  SetActiveWindowRecord(native, (attributes & kWindowModal) != 0);
  if (HostBound()) {
    // A null host window is allowed: SetTitle, Show and Hide then work on the native window
    // directly.
    handles.host = AVWindowNewFromPlatformThing(0, 0, nullptr, gHostBinding.extension, native);
    if (handles.host) AVWindowSetOwnerData(handles.host, &client);
  }
  handles.native = native;
  if (attributes & kWindowModal) {
    SetWindowLongPtrA(native, 0, reinterpret_cast<LONG_PTR>(previouslyActive));
    POINT topLeft{};
    // The left and top of the outer rectangle are negative here. With a corner at 100 and a left
    // of -3 the client area goes to 103, and MoveClientTo takes the 3 off again, leaving the frame
    // at 100.
    CenterInWorkArea(outer.right - outer.left, outer.bottom - outer.top, topLeft);
    // The client area goes where the outer frame's corner is centred.
    MoveClientTo(client, POINT{topLeft.x - outer.left, topLeft.y - outer.top});
  }
  RECT area{};
  GetClientRect(native, &area);
  return SIZE{area.right, area.bottom};
}

void Destroy(UINativeWindowClient& client) {
  UINativeWindowHandles& handles = client.NativeHandles();
  if (handles.host) AVWindowDestroy(handles.host);
  // The window procedure still calls the client while the window goes down, so the client must be
  // alive here.
  if (handles.native) DestroyWindow(handles.native);
  // Compared before the handle is cleared. If a newer window has taken over the record, it stays.
  if (GetActiveWindowHandle() == handles.native) SetActiveWindowRecord(nullptr, false);
  handles.host = nullptr;
  handles.native = nullptr;
}

void SetTitle(UINativeWindowClient& client, const char* title) {
  UINativeWindowHandles& handles = client.NativeHandles();
  if (handles.host) AVWindowSetTitle(handles.host, title ? title : "");
  else if (handles.native) SetWindowTextA(handles.native, title ? title : "");
}

void GetTitle(UINativeWindowClient& client, std::string& out) {
  out.clear();
  HWND native = client.NativeHandles().native;
  if (!native) return;
  // Leaves room for the terminator and one spare character. The buffer is then copied as a C
  // string, so unused zeros at its end do not get into the title.
  std::vector<char> buffer(static_cast<size_t>(GetWindowTextLengthA(native)) + 2, '\0');
  GetWindowTextA(native, buffer.data(), static_cast<int>(buffer.size()));
  out = buffer.data();
}

void Show(UINativeWindowClient& client) {
  UINativeWindowHandles& handles = client.NativeHandles();
  if (!handles.native) return;
  if (client.GetWindowAttributes() & kWindowModal) {
    bool quit = false;
    // The quit answer can be dropped, because the loop has already posted the quit message again
    // for the loops outside it.
    RunModalMessageLoop(handles.native, quit);
    return;
  }
  if (handles.host) {
    AVWindowShow(handles.host);
    AVWindowBringToFront(handles.host);
  } else {
    ShowWindow(handles.native, SW_SHOW);
  }
}

void Hide(UINativeWindowClient& client) {
  UINativeWindowHandles& handles = client.NativeHandles();
  if (!handles.native) return;
  // Noted before the window is hidden, as a position that GetScreenOrigin can fall back on.
  handles.rememberedOrigin = GetScreenOrigin(client);
  // Hiding the window and lowering the depth makes the loop started by Show end at its next test.
  if (client.GetWindowAttributes() & kWindowModal) LeaveModalLoop(handles.native);
  else if (handles.host) AVWindowHide(handles.host);
  else ShowWindow(handles.native, SW_HIDE);
}

// Works through the host window only; without one the order of the windows stays as it is.
void BringToFront(UINativeWindowClient& client) {
  if (AVWindow host = client.NativeHandles().host) AVWindowBringToFront(host);
}

bool QueryHostState(UINativeWindowClient&) { return HostBound() && AVAppModalWindowIsOpen() != 0; }

int32_t HostWindowCall(UINativeWindowClient& client) {
  AVWindow host = client.NativeHandles().host;
  return host ? AVWindowIsKey(host) : 0;
}

void Maximize(UINativeWindowClient& client, bool maximize) {
  if (AVWindow host = client.NativeHandles().host) AVWindowMaximize(host, maximize);
}

void MoveClientTo(UINativeWindowClient& client, POINT screen) {
  HWND native = client.NativeHandles().native;
  if (!native) return;
  // An empty rectangle at the wanted point grows by the frame. With a border of 3 and 23 above the
  // client area, a client corner at (100, 100) puts the outer corner at (97, 77).
  RECT outer{screen.x, screen.y, screen.x, screen.y};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(native, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(native, GWL_EXSTYLE)));
  SetWindowPos(native, nullptr, outer.left, outer.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetClientSize(UINativeWindowClient& client, int32_t width, int32_t height) {
  HWND native = client.NativeHandles().native;
  if (!native) return;
  // For an empty client area the adjusted rectangle is the frame alone: -3 to 3 adds 6 to the
  // width.
  RECT extent{0, 0, 0, 0};
  AdjustWindowRectEx(&extent, static_cast<DWORD>(GetWindowLongPtrA(native, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(native, GWL_EXSTYLE)));
  // Kept to 16 bits, so the outer size must lie between 0 and 65535 or it wraps around.
  const int outerWidth = static_cast<uint16_t>(width + extent.right - extent.left);
  const int outerHeight = static_cast<uint16_t>(height + extent.bottom - extent.top);
  SetWindowPos(native, nullptr, 0, 0, outerWidth, outerHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void InvalidateRect(UINativeWindowClient& client, const RECT& area) {
  // The function here has the name of the system's own, so the leading colons are needed to reach
  // that one.
  if (HWND native = client.NativeHandles().native) ::InvalidateRect(native, &area, TRUE);
}

BOOL ValidateRect(UINativeWindowClient& client, const RECT& area) {
  HWND native = client.NativeHandles().native;
  return native ? ::ValidateRect(native, &area) : 0;
}

void Update(UINativeWindowClient& client) {
  if (HWND native = client.NativeHandles().native) UpdateWindow(native);
}

bool SetDrawingOrigin(UINativeWindowClient&, POINT origin, const RECT& clip) {
  if (HDC dc = GetPaintDC()) {
    // With an origin of (10, 20), what is drawn at (10, 20) lands on the first pixel of the client
    // area.
    SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
    // The clip includes its right and bottom edges but a region does not, hence the added 1: a
    // right edge of 99 gives 100, and pixel 99 is still drawn. Clip regions count in device
    // pixels, so the origin set above does not shift them.
    HRGN region = CreateRectRgn(clip.left, clip.top, clip.right + 1, clip.bottom + 1);
    SelectClipRgn(dc, region);
    // Selecting a clip region copies it, so this one is still ours to delete.
    DeleteObject(region);
  }
  return false;
}

POINT GetScreenOrigin(UINativeWindowClient& client) {
  UINativeWindowHandles& handles = client.NativeHandles();
  if (!handles.native) return POINT{0, 0};
  POINT origin{0, 0};
  ClientToScreen(handles.native, &origin);
  // An origin of exactly (0, 0) is taken as no position, and the one noted by Hide is answered
  // instead.
  if (origin.x == 0 && origin.y == 0) return handles.rememberedOrigin;
  return origin;
}

POINT GetFrameOffset() { return POINT{0, 0}; }

}  // namespace NativeWindow

// Moves a window just far enough that it touches the work area, less a margin of 10 on each side.
// For an area from 0 to 1920 the limits are 10 and 1910: an x of 2000 becomes 1910, and an x of
// -300 with width 200 becomes -190, so that the right edge meets 10. Only the top edge counts
// vertically, as no height is given.
void KeepInWorkArea(int32_t& x, int32_t& y, int32_t width) {
  RECT work{0, 0, 0, 0};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  work.left += 10;
  work.top += 10;
  work.right -= 10;
  work.bottom -= 10;
  if (x <= work.right && x + width >= work.left && y >= work.top && y <= work.bottom) return;
  if (x > work.right) x = work.right;
  if (x + width < work.left) x = work.left - width;
  if (y > work.bottom) y = work.bottom;
  if (y < work.top) y = work.top;
}
