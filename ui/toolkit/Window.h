// The top-level window: the root of a view tree that stands on the screen
// by itself (palettes, panels, the splash). Its frame is the client area of
// one native window, in which its views lie from (0, 0); it reads its layer,
// style, size limits and frame from its definition, scaled by the window
// scale of its id in the current language, and hands title, visibility,
// invalidation and placement to the native window. Its embedded handler
// takes part in the handler chain under the window's controller, so that
// the close command (4) reaches the window through the chain.
#pragma once

#include <cstdint>

#include "ui/toolkit/UIHandler.h"
#include "ui/toolkit/View.h"
#include "ui/win32/UINativeDialog.h"

// The window's attribute word.
enum : uint32_t {
  kWindowRegular = 0x20000000,
  kWindowClosable = 0x10000000,
  kWindowEnabledAtCreation = 0x00400000,
  kWindowRestoresTarget = 0x00200000,
  kWindowInitialAttributes = 0x38620000,
};

// The close command of the handler chain.
inline constexpr int32_t kCommandClose = 4;

// While a modal dialog controller builds its window: the next window made
// lies in the modal layer, and a dialog window takes the controller's
// default and cancel buttons (0: its definition's).
class UIModalWindowScope {
 public:
  UIModalWindowScope(int32_t defaultButton, int32_t cancelButton);
  ~UIModalWindowScope();
  UIModalWindowScope(const UIModalWindowScope&) = delete;
  UIModalWindowScope& operator=(const UIModalWindowScope&) = delete;
  // Whether a scope waits for its window; the buttons it gives. The first
  // window made takes it.
  static bool Take(int32_t& defaultButton, int32_t& cancelButton);

 private:
  bool fOuterActive;
  int32_t fOuterDefault, fOuterCancel;
};

// The window is the native window of its view tree, with the native child
// windows of its controls: a child's notification reaches only the control
// (or peer) tied to that child window of this window.
class Window : public View, public UINativeDialog {
 public:
  Window(const int32_t* tags, int32_t id);
  // Hides the native window, deletes the views (last first), then the
  // native and host windows.
  ~Window() override;
  // The factory of "Window"; null when the window cannot be allocated.
  static UIViewObject* Create(const int32_t* tags, int32_t id);

  uint32_t GetAttributes() const { return fAttributes; }
  // The modal dialog controller makes its window modal.
  void SetAttributes(uint32_t attributes) { fAttributes = attributes; }
  UIHandler& GetHandler() { return fHandler; }
  const UIRect16& GetScreenFrame() const { return fScreenFrame; }
  void GetSizeLimits(int16_t& minWidth, int16_t& minHeight, int16_t& maxWidth, int16_t& maxHeight) const override;

  // The native window's title.
  GText GetText() const override;
  void SetText(const GText& text) override;
  void ResizeBy(int32_t dw, int32_t dh) override;
  // A window has no parent to take its states from: it switches its own
  // on. Shows the window and its views; a window already shown comes to
  // the front.
  void Show();
  // The two halves of Show: the views take effect, the native window stays
  // as it is (a modal dialog's window before its run); then the native
  // window comes on the screen, which for a modal window runs its modal
  // loop until it is hidden.
  void ShowViews();
  void ShowNative();
  void Activate();
  void Deactivate();
  void Enable();
  void InvalidateRect(const UIRect16& area) override;
  void ValidateRect(const UIRect16& area) override;
  void UpdateNow();
  void Draw() override {}
  void ScreenToLocal(POINT& point) const;
  void LocalToScreen(POINT& point) const;
  // A child of automatic size fills the window with its border just outside
  // the client area.
  void FitChild(UIViewObject* child, bool fillWidth, bool fillHeight) override;
  bool SetDrawingState(int16_t offsetX, int16_t offsetY, const UIRect16& clip) override;

  // A mouse press routed into the views only while the window was enabled
  // at creation; always true.
  bool MouseDownIfEnabled(const UIKeyMessage& event);
  void BringToFront();
  void DeactivateIfActive();
  // A floating window is activated again unless one of the host's own modal
  // windows is open.
  void ReactivateFloating();
  UIRect16 LocalToScreenRect(const UIRect16& rect) const;
  // The platform's frame offset is (0, 0) here: both leave the window as it is.
  void AdjustScreenFrame() {}
  void AdjustSize() {}
  // Moves the client area's top-left corner to the screen point.
  void MoveToScreenPoint(POINT point);
  // Sizes and places the client area to the screen rectangle.
  void SetScreenFrame(const UIRect16& rect);
  // The window is never made maximizable.
  void Maximize(bool) {}
  void MaximizeIfAllowed(bool) {}
  // Closes when CanClose agrees; always false.
  bool TryClose();
  // True without a controller; otherwise the controller's AllowClose.
  bool CanClose();
  // Deletes the window.
  void Close();
  // Reads the native window's place into the screen frame (after the user
  // moved it).
  void SyncScreenFrame();

  // The view tree's children, not the native ones.
  using View::AddChild;
  using View::RemoveChild;

  // The native window's part.
  uint32_t GetWindowAttributes() const override { return fAttributes; }
  void GetWindowFrame(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const override;
  void OnNativeResized(int32_t width, int32_t height) override;
  void OnNativeActivated(bool active) override;
  void OnNativeDraw(const RECT& area) override;
  void OnNativeShown(bool shown) override;
  void OnNativeSetCursor(POINT point) override;
  void OnNativeMouseDown(WPARAM wParam, LPARAM lParam, DWORD time, POINT point) override;
  bool OnNativeCommand(int32_t command) override;
  bool OnNativeKey(UINT message, WPARAM key, LPARAM lParam, DWORD time) override;
  void OnNativeCloseRequest() override;
  void* GetActiveHandlerToken() override { return UIHandler::GetActiveHandler(); }
  void RefreshActiveHandler(void* handler) override;

 protected:
  // A window of another class of the toolkit (a dialog window).
  Window(int32_t classCode, const int32_t* tags, int32_t id);
  void OnShown() override;
  void OnHidden() override;
  // The window has just become active.
  virtual void OnWindowActivated() {}
  // The default and cancel buttons its modal dialog controller gave (0:
  // none).
  int32_t GetControllerDefaultButton() const { return fControllerDefault; }
  int32_t GetControllerCancelButton() const { return fControllerCancel; }

 private:
  // The handler part: the close command and its status, and the host's call
  // whenever it goes on duty.
  class Handler : public UIHandler {
   public:
    explicit Handler(Window& window) : fWindow(window) {}
    bool PassCommand(int32_t command, void* parameter) override;
    void PassStatus(int32_t command, bool& enabled, bool& marked) override;

   protected:
    void WentOnDuty() override;

   private:
    Window& fWindow;
  };

  void ReadWindowTags(const int32_t* tags, int32_t& titleId);
  void UpdateScreenFrame();

  Handler fHandler{*this};
  int32_t fControllerDefault = 0, fControllerCancel = 0;
  bool fHoldShownHook = false;
  uint32_t fAttributes = kWindowInitialAttributes;
  int16_t fMinWidth = 0, fMinHeight = 0, fMaxWidth = 16000, fMaxHeight = 16000;
  UIRect16 fScreenFrame;
  // The frame the definition asks for, until the native window is made.
  int32_t fFrameX = 100, fFrameY = 100, fFrameWidth = 500, fFrameHeight = 10;
};

// The view without a parent above the view (the view itself when it has
// none); for a view inside a window, the window.
UIViewObject* GetRootView(UIViewObject* view);
// A nestable loan of a window's device context for drawing outside a paint
// (a control's highlight while the mouse is held): the first begin, when no
// paint is in progress, makes the window's context the one views draw into;
// nested begins count, and the last end gives it back. During a paint the
// paint's context is used and nothing is lent. A view draws into its
// window's context; nothing is lent for a view outside a window or a window
// without its native window.
void BeginWindowDrawing(Window& window);
void BeginViewDrawing(UIViewObject& view);
void EndWindowDrawing();
// Scrolls the pixels of the view's window inside the area (window
// coordinates) by (-dx, -dy), only within the view's frame, and invalidates
// the part left uncovered without erasing it, for the next paint to fill.
void ScrollWindowArea(UIViewObject& view, const UIRect16& area, int32_t dx, int32_t dy);
// Centres the window's outer frame in the work area, a third of the way
// down, through MoveToScreenPoint.
void CenterWindowInWorkArea(Window& window);
// Makes the native window of the view's top-level window (and its modal
// bit) the parent of the native peers made from now on; nothing for a null
// view or a tree without a native window.
void RecordActiveWindow(UIViewObject* view);
