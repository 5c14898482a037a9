// The native peers of the controls: the push button's own-drawn window, and
// those that the system's standard controls draw: check boxes and radio buttons ("BUTTON"), a scroll bar
// ("SCROLLBAR"), a progress bar ("msctls_progress32") and a tab row
// ("SysTabControl32"). A peer makes its control's child
// window under a native window with children (the control's top-level
// window), in the control's frame, hidden and
// disabled until the control's own states show and enable it; the window
// is tied to the peer, which takes its notifications, moves the control as
// the user asks and keeps the window in step with the control's value.
#pragma once

#include <memory>

#include "foundation/base/GText.h"
#include "ui/win32/UINativeDialog.h"

class ProgressBar;
class ScrollBar;
class TabPages;
class TextButton;
class UIValueControl;
class UIViewObject;

class UIControlPeer : public UINativeChildTarget {
 public:
  explicit UIControlPeer(UIViewObject& control);
  ~UIControlPeer() override;
  UIControlPeer(const UIControlPeer&) = delete;
  UIControlPeer& operator=(const UIControlPeer&) = delete;

  HWND Window() const { return fWindow; }
  // The native dialog window the peer's windows are children of; null
  // before it has one.
  HWND ParentWindow() const { return fParentWindow; }
  // The size a control without an answer of its own is given.
  static void GetDefaultSize(int32_t& width, int32_t& height) {
    width = 0;
    height = 16;
  }
  // The live peer of the control; null while it has none.
  static UIControlPeer* OfControl(const UIViewObject& control);
  // Sync, unless the peer is already inside its own Sync.
  void Push();
  // What makes the window of a control that changes without one (null:
  // nothing).
  static void SetLatePeerMaker(void (*maker)(UIViewObject&));
  // The peer a child window of a native dialog is tied to; null for none.
  static UIControlPeer* OfWindow(HWND window);
  // A key record for the handler that the control embeds.
  static void ToControlHandler(UIViewObject& control, UINT message, WPARAM key, LPARAM lParam);
  // Puts the procedure in place of the window's; answers the one replaced,
  // null when it was the procedure already.
  static WNDPROC Subclass(HWND window, WNDPROC procedure);
  // A child window of the class under the dialog in the control's frame
  // (its height plus `extraHeight`), hidden and disabled, with the control's
  // id; not yet tied to a peer.
  static HWND MakeChildWindow(UINativeDialog& parent, const UIViewObject& control, DWORD exStyle,
                              const char* className, DWORD style, int extraHeight);
  UIViewObject& Control() const { return fControl; }
  // Brings the window up to date with the control: place, states, value.
  virtual void Sync();
  void SetFrame();

 protected:
  // The window of the class, tied to this peer, hidden and disabled, on top
  // of its siblings; false when it cannot be made.
  bool MakeWindow(UINativeDialog& parent, const char* className, DWORD style);
  // Ties a window made elsewhere as a child of the dialog to this peer and
  // puts it on top of its siblings; false when it is no child there.
  bool AdoptWindow(UINativeDialog& parent, HWND window);
  // A window re-created in the old one's place takes over from it.
  void ReplaceWindow(HWND window) { fWindow = window; }

 private:
  UIViewObject& fControl;
  HWND fWindow = nullptr;
  HWND fParentWindow = nullptr;
  bool fPushing = false;
};

// A check box or radio button: a click in the window is the control's
// click, and the window shows the control's value. The window taking the
// focus makes the control's handler the active one (unless the program
// gave it the focus), and the keys of dialog navigation (Enter and Escape;
// a radio button's Tab too) go to the active handler instead.
class CheckBoxPeer : public UIControlPeer {
 public:
  static std::unique_ptr<CheckBoxPeer> Create(UIValueControl& control, UINativeDialog& parent);
  void SetValue();
  void SetText();
  // Gives the window the focus without a click and without moving the
  // handlers.
  void SetFocus();
  bool IsRadio() const { return fRadio; }
  void Sync() override;
  void OnNotify(WPARAM parameter) override;

 private:
  explicit CheckBoxPeer(UIValueControl& control);
  UIValueControl& fBox;
  bool fRadio = false;
};

class ScrollBarPeer : public UIControlPeer {
 public:
  static std::unique_ptr<ScrollBarPeer> Create(ScrollBar& control, UINativeDialog& parent);
  void SetRange();
  void SetValue();
  int32_t GetValue();
  void Sync() override;
  // The scroll codes, line up to bottom, move the control by its steps
  // within its range; the end of a scroll changes nothing.
  void OnNotify(WPARAM parameter) override;

 private:
  explicit ScrollBarPeer(ScrollBar& control);
  ScrollBar& fBar;
};

class ProgressBarPeer : public UIControlPeer {
 public:
  static std::unique_ptr<ProgressBarPeer> Create(ProgressBar& control, UINativeDialog& parent);
  void SetRange();
  void SetValue();
  void Sync() override;
  void OnNotify(WPARAM) override {}
  static void GetDefaultSize(int32_t& width, int32_t& height) {
    width = 0;
    height = 22;
  }

 private:
  explicit ProgressBarPeer(ProgressBar& control);
  ProgressBar& fBar;
};

class TabPagesPeer : public UIControlPeer {
 public:
  static std::unique_ptr<TabPagesPeer> Create(TabPages& control, UINativeDialog& parent);
  void SetCurSel(int32_t index);
  int32_t GetCurSel();
  int32_t GetCount();
  GText GetItemText(int32_t index);
  void InsertItem(int32_t index, const GText& text);
  void SetItemText(int32_t index, const GText& text);
  void DeleteItem(int32_t index);
  void DeleteAll();
  void SetFont();
  void Sync() override;
  // The user's choice of a tab becomes the control's page.
  void OnNotify(WPARAM parameter) override;

 private:
  explicit TabPagesPeer(TabPages& control);
  TabPages& fTabs;
};

// A push button's own-drawn window ("KWEL:TextButton"): the button's text
// in its text style's font, outlined as the default button of a modal
// window, pressed while the button's value is on. A completed click in the
// window is the button's click; the window then shows the value again.
class TextButtonPeer : public UIControlPeer {
 public:
  // `defaultButton` is the id of the window's default button (0: none).
  static std::unique_ptr<TextButtonPeer> Create(TextButton& control, UINativeDialog& parent, int32_t defaultButton);
  // Moves and sizes the window to the control's frame without redrawing.
  void SetFrame();
  void Show() { ShowWindow(Window(), SW_SHOW); }
  void Hide() { ShowWindow(Window(), SW_HIDE); }
  void Enable() { EnableWindow(Window(), TRUE); }
  void Disable() { EnableWindow(Window(), FALSE); }
  void SetFocus() { ::SetFocus(Window()); }
  void Destroy();
  void SetText();
  void SetValue();
  void Sync() override;
  // First parameters above 0xFFFF are notification codes, not clicks.
  void OnNotify(WPARAM parameter) override;
  // Hands every message waiting for the window straight to its procedure.
  static void Flush(HWND window);

 private:
  explicit TextButtonPeer(TextButton& control);
  TextButton& fButton;
};

// The peer of a control drawn by a standard control; null for the others.
std::unique_ptr<UIControlPeer> CreateControlPeer(UIViewObject& control, UINativeDialog& parent);
