/*
 * Builds a top-level window from its definition tags and keeps the view tree, the native window
 * and the handler chain in step. Construction reads the tags first, then makes the native window
 * and takes its size from the client area that results. After that, calls such as Show, SetText
 * and SetScreenFrame push changes down to the native window, while the OnNative functions bring
 * the system's changes back up. A shared counter marks the changes the window makes itself, so
 * that they do not return as the system's. The free functions at the end find a view's window
 * through its root and draw, scroll or centre through the native handle.
 */
#include "ui/toolkit/Window.h"

#include <algorithm>

#include <new>
#include <string>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPathText.h"
#include "ui/toolkit/UICursor.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/toolkit/UINativePeers.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/win32/UIModalLoop.h"
#include "ui/win32/UINativeState.h"

namespace {

enum : int32_t {
  kTagText = 2,
  kTagFrame = 30,
  kTagFrame2 = 31,
  kTagState = 34,
  kTagWindowLayer = 48,
  kTagWindowStyle = 49,
  kTagMinSize = 50,
  kTagMaxSize = 51,
};

enum : uint32_t {
  kNoTitleBar = 0x08000000,
  kSizeBox = 0x02000000,
};

RECT RectOf(const UIRect16& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The division drops the fraction: 333 at 150 percent gives 499. The result must fit 16 bits,
// since the cast does not clamp it.
int16_t Scaled16(int32_t value, int32_t percent) { return static_cast<int16_t>(value * percent / 100); }

// Set while the window itself shows or hides its native window, so that the
// WM_SHOWWINDOW this sends is not taken for a change made by the system.
int gDrivingNative = 0;

// A count rather than a flag, so that a guard ending inside another one leaves the outer one in
// force.
struct DrivingNative {
  DrivingNative() { ++gDrivingNative; }
  ~DrivingNative() { --gDrivingNative; }
};

// The modal dialog controller's wish for the next window.
bool gModalScopeActive = false;
int32_t gModalDefaultButton = 0, gModalCancelButton = 0;

}  // namespace

// Saves the outer scope's wish on construction, so scopes nest like a stack and must end in
// reverse order.
UIModalWindowScope::UIModalWindowScope(int32_t defaultButton, int32_t cancelButton)
    : fOuterActive(gModalScopeActive), fOuterDefault(gModalDefaultButton), fOuterCancel(gModalCancelButton) {
  gModalScopeActive = true;
  gModalDefaultButton = defaultButton;
  gModalCancelButton = cancelButton;
}

// Puts back the outer wish as it stood when this scope began. An outer scope still waiting for its
// window waits again, and one already taken stays taken.
UIModalWindowScope::~UIModalWindowScope() {
  gModalScopeActive = fOuterActive;
  gModalDefaultButton = fOuterDefault;
  gModalCancelButton = fOuterCancel;
}

// Leaves both buttons untouched when no scope waits, so the constructor's fields keep their 0.
// Clearing the flag makes the wish good for one window; windows made later inside the same scope
// are ordinary ones.
bool UIModalWindowScope::Take(int32_t& defaultButton, int32_t& cancelButton) {
  if (!gModalScopeActive) return false;
  defaultButton = gModalDefaultButton;
  cancelButton = gModalCancelButton;
  gModalScopeActive = false;
  return true;
}

Window::Window(const int32_t* tags, int32_t id) : Window(kClassWindow, tags, id) {}

// The order matters: the scale must be set before the tags are read, because reading multiplies by
// it, and attributes and frame must be final before the native window is created from them.
Window::Window(int32_t classCode, const int32_t* tags, int32_t id) : View(classCode, id) {
  InstallNativePeerMaking();
  SetScale(GetWindowScaleX(id), GetWindowScaleY(id));
  int32_t titleId = 0;
  ReadWindowTags(tags, titleId);
  // A modal dialog's window is modal from its making, so that it is made as
  // a modal window (class, owner, place).
  if (UIModalWindowScope::Take(fControllerDefault, fControllerCancel))
    fAttributes = (fAttributes | kWindowModal) & ~(uint32_t{kWindowRegular} | uint32_t{kWindowFloating});
  std::string title;
  if (titleId != 0) {
    // The base class's version only stores the text. There is no native window to title yet, so
    // the title goes along with Create below.
    UIViewObject::SetText(GetLocalizedText(static_cast<uint32_t>(titleId)));
    title = gpath::Ansi(UIViewObject::GetText());
  }
  SIZE client{0, 0};
  {
    DrivingNative driving;
    client = NativeWindow::Create(*this, title.c_str());
  }
  // The size comes from the client area that was really made, not from the frame the definition
  // asked for. The image gets the same size, so the content fills the window exactly.
  SetSize(client.cx, client.cy);
  SetImageSize(client.cx, client.cy, false);
  UpdateScreenFrame();
  // Hidden, inactive, and enabled only when its definition allows.
  UIViewObject::Hide();
  // The base versions set the state alone; Window::Deactivate would also move the active handler.
  UIViewObject::Deactivate();
  UIViewObject::Disable();
  if (fAttributes & kWindowEnabledAtCreation) {
    UIViewObject::Enable();
    EnableInEffect();
  }
  FocusDrawing();
  SetViewUnderConstruction(this);
}

// Hides the native window while the views still exist, then removes the views, and destroys the
// native window last, so that the controls go before the window that holds them.
Window::~Window() {
  {
    DrivingNative driving;
    NativeWindow::Hide(*this);
  }
  // Counting down keeps the remaining indices valid as children leave the list.
  for (int i = CountChildren() - 1; i >= 0; --i) RemoveChildAt(i);
  UINativeDialog::Destroy();
  if (GetViewUnderConstruction() == this) SetViewUnderConstruction(nullptr);
}

UIViewObject* Window::Create(const int32_t* tags, int32_t id) { return new (std::nothrow) Window(tags, id); }

// Tags that are absent leave the field defaults in place, and unknown tags are skipped. When
// several entries set the same field, the last one wins. Each frame value is scaled separately, so
// a width of 500 at 120 percent becomes 600.
void Window::ReadWindowTags(const int32_t* tags, int32_t& titleId) {
  const int32_t sx = GetScaleX(), sy = GetScaleY();
  auto setFrame = [&](const int32_t* v) {
    fFrameX = v[0] * sx / 100;
    fFrameY = v[1] * sy / 100;
    fFrameWidth = v[2] * sx / 100;
    fFrameHeight = v[3] * sy / 100;
  };
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    switch (entry.Tag()) {
      case kTagText:
        titleId = entry.Value(0);
        break;
      case kTagFrame:
        if (entry.Count() >= 4) setFrame(entry.Values());
        break;
      case kTagFrame2:
        // The frame is the last four values, and whatever precedes them belongs to the condition.
        // With 7 values, the frame starts at index 3. An entry whose condition fails leaves the
        // frame as it was.
        if (entry.Count() >= 6 && EvaluateFrame2(entry.Values(), entry.Count()))
          setFrame(entry.Values() + entry.Count() - 4);
        break;
      case kTagState:
        // Clearing this bit leaves the window disabled after construction and also makes
        // MouseDownIfEnabled drop its presses.
        if (entry.Value(0) & 1) fAttributes &= ~kWindowEnabledAtCreation;
        break;
      case kTagWindowLayer:
        // Layer values other than 2 and 3 leave the window regular. A waiting modal scope still
        // overrides the choice afterwards.
        if (entry.Value(0) == 2) fAttributes = (fAttributes | kWindowFloating) & ~kWindowRegular;
        if (entry.Value(0) == 3) fAttributes = (fAttributes | kWindowModal) & ~kWindowRegular;
        break;
      case kTagWindowStyle: {
        const int32_t style = entry.Value(0);
        // No operation reads the title-bar and size-box bits.
        if (style & 1) fAttributes &= ~kNoTitleBar;
        if (style & 2) fAttributes |= kWindowResizable;
        if (style & 4) fAttributes |= kSizeBox;
        if (style & 8) fAttributes &= ~kWindowEraseBackground;
        break;
      }
      case kTagMinSize:
        fMinWidth = Scaled16(entry.Value(0), sx);
        fMinHeight = Scaled16(entry.Value(1), sy);
        break;
      case kTagMaxSize:
        fMaxWidth = Scaled16(entry.Value(0), sx);
        fMaxHeight = Scaled16(entry.Value(1), sy);
        break;
      default:
        break;
    }
  }
}

void Window::GetSizeLimits(int16_t& minWidth, int16_t& minHeight, int16_t& maxWidth, int16_t& maxHeight) const {
  minWidth = fMinWidth;
  minHeight = fMinHeight;
  maxWidth = fMaxWidth;
  maxHeight = fMaxHeight;
}

void Window::GetWindowFrame(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const {
  x = fFrameX;
  y = fFrameY;
  width = fFrameWidth;
  height = fFrameHeight;
}

// The native title is the one that counts once a native window exists; the stored text serves only
// before that.
GText Window::GetText() const {
  if (!Handle()) return UIViewObject::GetText();
  std::string title;
  NativeWindow::GetTitle(const_cast<Window&>(*this), title);
  return gpath::FromAnsi(title.c_str());
}

void Window::SetText(const GText& text) {
  UIViewObject::SetText(text);
  NativeWindow::SetTitle(*this, gpath::Ansi(text).c_str());
}

// The old clip must be copied before the base class resizes. Invalidating both the old and the new
// clip covers the area given up by shrinking as well as the area gained by growing.
void Window::ResizeBy(int32_t dw, int32_t dh) {
  if (dw == 0 && dh == 0) return;
  const UIRect16 oldClip = GetClipRect();
  View::ResizeBy(dw, dh);
  ClearFocusedView(this);
  InvalidateRect(oldClip);
  InvalidateRect(GetClipRect());
}

// The views take effect before the native window appears. A modal window stays in OnShown until it
// is hidden, so nothing that it needs may be left until after that call.
void Window::Show() {
  if (GetVisibleState() != kStateOff) {
    BringToFront();
    return;
  }
  ShowViews();
  OnShown();
}

void Window::ShowViews() {
  if (GetVisibleState() != kStateOff) return;
  // Without a parent, the window's own switching on leaves its state
  // latent; it then takes effect, the views first, without the native
  // window.
  UIViewObject::Show();
  // Holds back ShowNative should switching the views on reach OnShown; Show calls OnShown itself
  // once the flag is down.
  fHoldShownHook = true;
  ShowInEffect();
  fHoldShownHook = false;
}

void Window::ShowNative() {
  DrivingNative driving;
  NativeWindow::Show(*this);
}

// Does nothing unless the active state is off. The target is restored only if the window's handler
// is not on duty yet, and the hook runs last, so that it finds the target in place.
void Window::Activate() {
  if (GetActiveState() != kStateOff) return;
  UIViewObject::Activate();
  ActivateInEffect();
  if ((fAttributes & kWindowRestoresTarget) && !fHandler.IsOnDuty()) fHandler.RestoreTarget();
  OnWindowActivated();
}

// Hands duty up to the parent handler, so that commands and keys no longer go through this window.
void Window::Deactivate() {
  UIViewObject::Deactivate();
  if (fHandler.IsOnDuty()) ActivateHandler(fHandler.GetParentHandler());
}

void Window::Enable() {
  if (GetEnabledState() != kStateOff) return;
  UIViewObject::Enable();
  EnableInEffect();
}

void Window::OnShown() {
  if (!fHoldShownHook) ShowNative();
}

// The guard ends before Deactivate, so it covers only the hiding itself.
void Window::OnHidden() {
  {
    DrivingNative driving;
    NativeWindow::Hide(*this);
  }
  Deactivate();
}

void Window::InvalidateRect(const UIRect16& area) {
  FocusDrawing();
  NativeWindow::InvalidateRect(*this, RectOf(area));
}

void Window::ValidateRect(const UIRect16& area) {
  FocusDrawing();
  NativeWindow::ValidateRect(*this, RectOf(area));
}

// Forgets the focused view on both sides of the paint: offset and clip set up for one device
// context must not be taken as valid for another.
void Window::UpdateNow() {
  ClearFocusedView(nullptr);
  NativeWindow::Update(*this);
  ClearFocusedView(nullptr);
}

// Asks the native window for its origin on each call instead of using the stored screen frame.
// With the origin at (300, 200), the screen point (310, 225) becomes (10, 25).
void Window::ScreenToLocal(POINT& point) const {
  const POINT origin = NativeWindow::GetScreenOrigin(const_cast<Window&>(*this));
  point.x -= origin.x;
  point.y -= origin.y;
}

void Window::LocalToScreen(POINT& point) const {
  const POINT origin = NativeWindow::GetScreenOrigin(const_cast<Window&>(*this));
  point.x += origin.x;
  point.y += origin.y;
}

UIRect16 Window::LocalToScreenRect(const UIRect16& rect) const {
  const POINT origin = NativeWindow::GetScreenOrigin(const_cast<Window&>(*this));
  return UIRect16{static_cast<int16_t>(rect.left + origin.x), static_cast<int16_t>(rect.top + origin.y),
                  static_cast<int16_t>(rect.right + origin.x), static_cast<int16_t>(rect.bottom + origin.y)};
}

// In a window 400 wide, a filling child runs from -1 to 401, which puts its one-pixel border out
// of sight on both sides. A direction that is not filled keeps its place and size, as its
// differences come out as 0.
void Window::FitChild(UIViewObject* child, bool fillWidth, bool fillHeight) {
  int32_t x = child->GetX(), y = child->GetY(), width = child->GetWidth(), height = child->GetHeight();
  // The child's border lies just outside the client area.
  if (fillWidth) {
    x = -1;
    width = GetWidth() + 2;
  }
  if (fillHeight) {
    y = -1;
    height = GetHeight() + 2;
  }
  child->MoveBy(x - child->GetX(), y - child->GetY());
  child->ResizeBy(width - child->GetWidth(), height - child->GetHeight());
}

bool Window::SetDrawingState(int16_t offsetX, int16_t offsetY, const UIRect16& clip) {
  return NativeWindow::SetDrawingOrigin(*this, POINT{offsetX, offsetY}, RectOf(clip));
}

// Tests the attribute from the definition, not the current enabled state, so a later Enable does
// not change the outcome.
bool Window::MouseDownIfEnabled(const UIKeyMessage& event) {
  if (fAttributes & kWindowEnabledAtCreation) OnMouseDown(event);
  return true;
}

void Window::BringToFront() { NativeWindow::BringToFront(*this); }

void Window::DeactivateIfActive() {
  if (IsActive()) Deactivate();
}

void Window::ReactivateFloating() {
  if ((fAttributes & kWindowFloating) && !NativeWindow::QueryHostState(*this)) Activate();
}

// Must run after each change of place or size, because the stored screen frame is a copy that does
// not follow the native window by itself.
void Window::UpdateScreenFrame() {
  UIRect16 frame;
  GetFrameRect(frame);
  fScreenFrame = LocalToScreenRect(frame);
  // The dialog controllers keep the window's place by its screen position.
  SetScreenPosition(fScreenFrame.left, fScreenFrame.top);
}

void Window::SyncScreenFrame() { UpdateScreenFrame(); }

void Window::MoveToScreenPoint(POINT point) {
  NativeWindow::MoveClientTo(*this, point);
  UpdateScreenFrame();
}

// Here the native window is changed first, and the view's size and image are then set to match
// before the screen frame is read back.
void Window::SetScreenFrame(const UIRect16& rect) {
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  NativeWindow::SetClientSize(*this, width, height);
  NativeWindow::MoveClientTo(*this, POINT{rect.left, rect.top});
  SetSize(width, height);
  SetImageSize(width, height, false);
  UpdateScreenFrame();
}

// After a successful close the window no longer exists, so callers must not touch it, and the
// false result does not tell whether it closed.
bool Window::TryClose() {
  if (CanClose()) Close();
  return false;
}

bool Window::CanClose() {
  UIHandler* controller = fHandler.GetParentHandler();
  return !controller || controller->AllowClose(&fHandler);
}

// The window must have been made with new, and no member may be used after this call.
void Window::Close() { delete this; }

void Window::OnNativeResized(int32_t width, int32_t height) {
  // A report of the size already held stops here, so it causes no repaint.
  if (width == GetWidth() && height == GetHeight()) return;
  ResizeBy(width - GetWidth(), height - GetHeight());
  SetImageSize(width, height, false);
  UpdateScreenFrame();
}

void Window::OnNativeActivated(bool active) {
  if (active)
    Activate();
  else
    Deactivate();
}

void Window::OnNativeDraw(const RECT& area) {
  Redraw(UIRect16{static_cast<int16_t>(area.left), static_cast<int16_t>(area.top), static_cast<int16_t>(area.right),
                  static_cast<int16_t>(area.bottom)});
}

void Window::OnNativeShown(bool shown) {
  // The window's own showing and hiding already took effect; the system's
  // (the host hiding its windows) is followed here.
  if (gDrivingNative > 0) return;
  // Comparing with the current state keeps a repeated message from showing or hiding the views
  // twice.
  if (shown && !IsVisible()) Show();
  if (!shown && IsVisible()) Hide();
}

void Window::OnNativeSetCursor(POINT) { SetArrowCursor(); }

void Window::OnNativeMouseDown(WPARAM wParam, LPARAM lParam, DWORD time, POINT point) {
  MouseDownIfEnabled(UIKeyMessage(WM_LBUTTONDOWN, wParam, lParam, point, time));
}

bool Window::OnNativeCommand(int32_t command) {
  UIHandler* active = UIHandler::GetActiveHandler();
  return active && active->ObeyCommand(command, nullptr);
}

// The result says only that a handler was there to receive the key, not that it made use of it.
bool Window::OnNativeKey(UINT message, WPARAM key, LPARAM lParam, DWORD time) {
  UIHandler* active = UIHandler::GetActiveHandler();
  if (!active) return false;
  active->HandleKey(UIKeyMessage(message, key, lParam, POINT{0, 0}, time));
  return true;
}

void Window::OnNativeCloseRequest() { TryClose(); }

// Going through null first makes the handler go off and on duty again even when it is the active
// one already.
void Window::RefreshActiveHandler(void* handler) {
  ActivateHandler(nullptr);
  ActivateHandler(static_cast<UIHandler*>(handler));
}

// The close command ends here even when closing is refused; the others go on up the chain. Close
// destroys this embedded handler together with the window, so only the return may follow it.
bool Window::Handler::PassCommand(int32_t command, void* parameter) {
  if (command != kCommandClose) return UIHandler::PassCommand(command, parameter);
  if (fWindow.CanClose()) fWindow.Close();
  return true;
}

// Availability of the close command follows the closable attribute alone, and marked is left as
// the caller set it.
void Window::Handler::PassStatus(int32_t command, bool& enabled, bool& marked) {
  if (command != kCommandClose) {
    UIHandler::PassStatus(command, enabled, marked);
    return;
  }
  enabled = (fWindow.fAttributes & kWindowClosable) != 0;
}

void Window::Handler::WentOnDuty() { NativeWindow::HostWindowCall(fWindow); }

UIViewObject* GetRootView(UIViewObject* view) {
  if (!view) return nullptr;
  while (view->GetParent()) view = view->GetParent();
  return view;
}

// MoveToScreenPoint places the client corner, but the centring is worked out for the outer frame.
// With the outer corner at (100, 100), the client at (108, 131) and a target of (400, 200), the
// client goes to (408, 231).
void CenterWindowInWorkArea(Window& window) {
  HWND native = window.NativeHandles().native;
  if (!native) return;
  RECT outer{0, 0, 0, 0};
  GetWindowRect(native, &outer);
  POINT client{0, 0};
  ClientToScreen(native, &client);
  POINT topLeft{0, 0};
  CenterInWorkArea(outer.right - outer.left, outer.bottom - outer.top, topLeft);
  // The client area keeps its offset inside the outer frame.
  window.MoveToScreenPoint(POINT{topLeft.x + client.x - outer.left, topLeft.y + client.y - outer.top});
}

void RecordActiveWindow(UIViewObject* view) {
  auto* window = dynamic_cast<Window*>(GetRootView(view));
  if (!window || !window->NativeHandles().native) return;
  SetActiveWindowRecord(window->NativeHandles().native, (window->GetAttributes() & kWindowModal) != 0);
}

void BeginWindowDrawing(Window& window) { BeginWindowDC(window.Handle()); }

// Begins even with a null handle, so that each begin still pairs with one EndWindowDrawing.
void BeginViewDrawing(UIViewObject& view) {
  auto* window = dynamic_cast<Window*>(GetRootView(&view));
  BeginWindowDC(window ? window->Handle() : nullptr);
}

void EndWindowDrawing() { EndWindowDC(); }

// A dx of 10 moves the pixels 10 to the left and leaves a strip 10 wide uncovered at the right.
// The device context is obtained last, so the early return has nothing to release.
void ScrollWindowArea(UIViewObject& view, const UIRect16& area, int32_t dx, int32_t dy) {
  auto* window = dynamic_cast<Window*>(GetRootView(&view));
  HWND native = window ? window->Handle() : nullptr;
  UIRect16 frame16;
  HDC dc = native && view.GetFrameRect(frame16) ? GetDC(native) : nullptr;
  if (!dc) return;
  // In window coordinates, whatever origin a view's drawing left.
  POINT origin{0, 0};
  SetWindowOrgEx(dc, 0, 0, &origin);
  const RECT scroll = RectOf(area);
  const RECT frame = RectOf(frame16);
  RECT uncovered{0, 0, 0, 0};
  // A context whose pixels cannot be moved has the whole area painted anew.
  if (!ScrollDC(dc, -dx, -dy, &scroll, &frame, nullptr, &uncovered))
    uncovered = RECT{std::max(scroll.left, frame.left), std::max(scroll.top, frame.top),
                     std::min(scroll.right, frame.right), std::min(scroll.bottom, frame.bottom)};
  // Restores the saved origin before the release, because a window with its own device context
  // keeps such settings between uses.
  SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
  ReleaseDC(native, dc);
  if (uncovered.right > uncovered.left && uncovered.bottom > uncovered.top) ::InvalidateRect(native, &uncovered, FALSE);
}
