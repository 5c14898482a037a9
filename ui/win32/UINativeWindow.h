// The native windows of the toolkit's top-level windows: the three window
// classes, the window procedure that turns the messages of a native window
// into calls of its toolkit window, and the operations that the toolkit
// window hands down to its native window (title, showing and hiding,
// places, invalidation, drawing origin). The toolkit window is the native
// window's client; the procedure finds it only through the window's user
// data, and a control's notification reaches only the control the client
// names for that child window, never an object taken from a window id.
#pragma once

#include <cstdint>

#include <string>

#include "platform/hostapi/AcroView.h"
#include "platform/win/WinGdiText.h"
#include "platform/win/WinWindows.h"
#include "ui/win32/UIMenuItems.h"

// The object a native child window stands for.
class UINativeChildTarget {
 public:
  virtual ~UINativeChildTarget() = default;
  // The notification of its native child window: a WM_COMMAND's wParam, a
  // WM_NOTIFY's code, a scroll message's wParam.
  virtual void OnNotify(WPARAM parameter) = 0;
};

// The bits of the toolkit window's attribute word that the native layer
// reads.
enum : uint32_t {
  kWindowModal = 0x80000000,          // "wlModal"
  kWindowFloating = 0x40000000,       // "wlFloating"
  kWindowResizable = 0x04000000,      // "wsResizable"
  kWindowEraseBackground = 0x00020000,  // cleared by "wsNoEraseOnUpdate"
};

// The private message that hands an owner-drawn item to its own control.
inline constexpr UINT kDrawItemMessage = WM_USER + 0x101;

// What the native layer keeps in the toolkit window.
struct UINativeWindowHandles {
  HWND native = nullptr;
  AVWindow host = nullptr;
  POINT rememberedOrigin{0, 0};  // the client area's screen origin when last hidden
};

class UINativeWindowClient {
 public:
  virtual ~UINativeWindowClient() = default;
  virtual UINativeWindowHandles& NativeHandles() = 0;
  virtual uint32_t GetWindowAttributes() const = 0;
  // The frame the window asks for: its screen place and client size.
  virtual void GetWindowFrame(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const = 0;
  virtual void GetSizeLimits(int16_t& minWidth, int16_t& minHeight, int16_t& maxWidth, int16_t& maxHeight) const {
    minWidth = minHeight = 0;
    maxWidth = maxHeight = 16000;
  }
  // The control object of one of the window's own child windows; null for
  // any other window.
  virtual UINativeChildTarget* NativeChildTarget(HWND) { return nullptr; }
  // The messages of the window, as the toolkit takes them. Points are in
  // client coordinates.
  virtual void OnNativeResized(int32_t, int32_t) {}
  virtual void OnNativeActivated(bool) {}
  virtual void OnNativeDraw(const RECT&) {}
  virtual void OnNativeShown(bool) {}
  virtual void OnNativeSetCursor(POINT) {}
  virtual void OnNativeMouseDown(WPARAM, LPARAM, DWORD, POINT) {}
  // A menu or accelerator command for the active handler; false when no
  // one handled it.
  virtual bool OnNativeCommand(int32_t) { return false; }
  // The active handler that a menu of the window asks just before it opens;
  // null when there is none.
  virtual UIMenuCommandStatus* GetActiveMenuHandler() { return nullptr; }
  // A key for the active handler; false when there is no active handler.
  virtual bool OnNativeKey(UINT, WPARAM, LPARAM, DWORD) { return false; }
  // The close box of a window that is not modal: closes when allowed.
  virtual void OnNativeCloseRequest() {}
  // The active handler, compared before and after activation, and made
  // active afresh when the focus moved meanwhile.
  virtual void* GetActiveHandlerToken() { return nullptr; }
  virtual void RefreshActiveHandler(void*) {}
};

// Registers "KWEL:WINDOW", "KWEL:INSPECTOR" and "KWEL:DIALOG" (stopping at
// the first failure) and unregisters them.
bool RegisterWindowClasses();
void UnregisterWindowClasses();
LRESULT ToolkitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace NativeWindow {
// Creates the native window by the client's layer and frame, titled with
// the text, and its host window when a host is bound; answers the client
// size, 0 x 0 when it cannot be made (and then nothing changes).
SIZE Create(UINativeWindowClient& client, const char* title);
void Destroy(UINativeWindowClient& client);
void SetTitle(UINativeWindowClient& client, const char* title);
void GetTitle(UINativeWindowClient& client, std::string& out);
// A modal window runs its modal loop until it is hidden; any other window
// is shown and brought to the front.
void Show(UINativeWindowClient& client);
void Hide(UINativeWindowClient& client);
void BringToFront(UINativeWindowClient& client);
void MoveClientTo(UINativeWindowClient& client, POINT screen);
void SetClientSize(UINativeWindowClient& client, int32_t width, int32_t height);
void InvalidateRect(UINativeWindowClient& client, const RECT& area);
BOOL ValidateRect(UINativeWindowClient& client, const RECT& area);
void Update(UINativeWindowClient& client);
// Inside a paint: the device context's origin and clip; always false.
bool SetDrawingOrigin(UINativeWindowClient& client, POINT origin, const RECT& clip);
// The client area's screen origin; the remembered one while the window is
// hidden.
POINT GetScreenOrigin(UINativeWindowClient& client);
POINT GetFrameOffset();
// The host's yes/no question about the application (whether one of its own
// modal windows is open); false without a host.
bool QueryHostState(UINativeWindowClient& client);
// The host's answer about the window's host window (whether it is the key
// window); 0 without a host window.
int32_t HostWindowCall(UINativeWindowClient& client);
// Maximizes the host window or restores it; nothing without one.
void Maximize(UINativeWindowClient& client, bool maximize);
}  // namespace NativeWindow

// Moves a proposed top-left (x, y) of a window of the width so that it stays
// reachable inside the work area shrunk by 10 pixels.
void KeepInWorkArea(int32_t& x, int32_t& y, int32_t width);
