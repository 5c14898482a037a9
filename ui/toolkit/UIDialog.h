// The controllers of dialogs, palette pages and panes: a panel is bound to
// one root view and reads and writes the controls inside it by id; a dialog
// is a panel of a top-level window built from a layout definition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/base/GEventChannel.h"
#include "foundation/base/GText.h"
#include "platform/win/Windows.h"
#include "ui/toolkit/UIBroadcaster.h"
#include "ui/toolkit/UIHandler.h"

class Window;
class UIViewObject;
class XAColor;

class UIPanel : public UIHandler, public UIListenerList {
 public:
  // A panel over an existing view (not owned; null: none yet), the root of
  // its own handler tree.
  explicit UIPanel(UIViewObject* rootView = nullptr) : UIHandler(nullptr), fRootView(rootView) {}
  // A panel under the parent handler whose view is built from the
  // definition inside the parent view on the first Show (and deleted with
  // the panel); its messages go on to the owner listener (null: none).
  UIPanel(UIHandler* parentHandler, UIViewObject* parentView, int32_t definitionId, UIListenerList* ownerListener)
      : UIHandler(parentHandler), fDefinitionId(definitionId), fParentView(parentView), fOwnerListener(ownerListener) {}
  UIPanel(const UIPanel&) = delete;
  UIPanel& operator=(const UIPanel&) = delete;
  ~UIPanel() override;

  UIViewObject* GetRootView() const { return fRootView; }
  int32_t GetPanelDefinitionId() const { return fDefinitionId; }

  // Whether the panel belongs to the owner's state of the value (a
  // dialog's user value, a pane's owner data); shown when it does.
  virtual bool AcceptsUserValue(int32_t) { return true; }
  // Builds the view when there is none, fills the controls and shows it.
  virtual void Show();
  // Commits pending edits and hides the view, when it is visible.
  virtual void Hide();
  // Stores what the focused control holds: the activation moves to the
  // panel and back. Forced, the refreshes it causes are held back.
  void Commit(bool forced);
  // Fills the controls from the panel's data, except while a commit runs.
  void RefreshControls();
  bool IsCommitting() const { return fCommitDepth > 0; }
  // Enter commits, Tab moves to the next control (Shift: the previous);
  // with Ctrl, or for other keys, the parent handler takes the key.
  bool PassKey(const UIKeyMessage& event) override;

  // Each finds the control by id in the root view and does nothing (or
  // answers 0, false or an empty text) without a root view or such control.
  // The setters write only when the state differs.
  void SetControlText(int32_t id, const GText& text);
  // The decimal text of the number, as SetControlText sets it.
  void SetControlNumber(int32_t id, int32_t number) { SetControlText(id, GText(number)); }
  // Sets the text without comparing it with the control's.
  void SetControlTextAlways(int32_t id, const GText& text);
  void ClearControlText(int32_t id);
  // The value with 2 + precision decimals (precision -2: none).
  void SetControlReal(int32_t id, double value, int32_t precision);
  void GetControlText(int32_t id, GText& out);
  // The control's text as a number; 0 when it is none.
  double GetControlReal(int32_t id);
  void SetControlColor(int32_t id, const XAColor& color);
  // A colour swatch's colour; three zeros without one.
  void GetControlColor(int32_t id, double rgb[3]);
  void SetControlValue(int32_t id, int32_t value);
  int32_t GetControlValue(int32_t id);
  void CheckControl(int32_t id) { SetControlValue(id, 1); }
  void UncheckControl(int32_t id) { SetControlValue(id, 0); }
  bool IsControlChecked(int32_t id) { return GetControlValue(id) != 0; }
  bool IsControlEnabled(int32_t id);
  void EnableControl(int32_t id, bool enable);
  void ShowControl(int32_t id, bool show);
  UIViewObject* GetControl(int32_t id);

  // The controls' messages: a message with data from a control commits
  // the panel's pending edits first (while it is on duty), then OnMessage.
  void ListenToMessage(int32_t message, void* data) override;
  // Passes the message on to the owner listener, without data.
  void NotifyOwner(int32_t message);

 protected:
  virtual void OnViewCreated() {}
  virtual void UpdateControls() {}
  virtual void BeforeHide() {}
  virtual void OnMessage(int32_t message, void*) { NotifyOwner(message); }
  void SetRootView(UIViewObject* view) { fRootView = view; }

 private:
  UIViewObject* fRootView = nullptr;
  int32_t fDefinitionId = 0;
  UIViewObject* fParentView = nullptr;
  int32_t fCommitDepth = 0;
  UIListenerList* fOwnerListener = nullptr;
  bool fOwnsView = false;
};

// Shows the panels of a null-terminated array that accept the value and
// hides the others (the hidden ones first).
void ShowPanelsForValue(UIPanel* const* panels, int32_t value);
// Hides and deletes the panels of a null-terminated array.
void DeletePanels(UIPanel* const* panels);

// A dialog listens to event channel 201 while it is shown: a broadcast
// there closes every shown dialog.
inline constexpr int32_t kCloseDialogsChannel = 201;

class UIDialog : public UIPanel, public GEventListener {
 public:
  // A dialog of the layout definition, not yet built.
  UIDialog(int32_t definitionId, int32_t userValue) : fDefinitionId(definitionId), fUserValue(userValue) {}
  ~UIDialog() override;

  int32_t GetDefinitionId() const { return fDefinitionId; }
  int32_t GetUserValue() const { return fUserValue; }
  // With notify, UserValueChanged follows.
  void SetUserValue(int32_t value, bool notify = false) {
    fUserValue = value;
    if (notify) UserValueChanged(value);
  }
  // The panels the dialog shows by its user value and deletes with its
  // window: a null-terminated array (null: none), owned from now on.
  void SetChildObjects(UIPanel** panels);
  // Whether the window's place is kept under "Windows" in the user's
  // preferences when the dialog closes (on by default).
  void SetRememberPlacement(bool on) { fRememberPlacement = on; }
  // Takes the view of the dialog's window (owned from now on); being the
  // window, it is shown, active and enabled in effect.
  void SetWindowView(UIViewObject* view);
  // Why the window could not be built from its layout definition (empty
  // when it was).
  const std::string& GetBuildError() const { return fBuildError; }

  // Builds the window when there is none, keeps a non-zero user value, and
  // brings the dialog up to date (Activate). A window that cannot be built
  // is reported in an alert and nothing is shown.
  void Show(int32_t userValue = 0, bool beep = false);
  // Deletes the window and its controls, with the child panels, and keeps
  // the window's place; the dialog object stays.
  void Close();
  // Channel 201: the dialog closes.
  void OnEvent(int32_t id, const void* record) override;
  // A dialog is hidden by closing it.
  void Hide() override {}
  // Shown: the dialog has its window.
  bool HasWindow() const { return fWindowView != nullptr; }
  // Brings the controls up to date with the dialog's state.
  void Activate() {
    if (HasWindow()) Refresh();
  }
  // Told when an operation's parameter editor inside the dialog took over a
  // changed control: brings the child objects and controls up to date.
  virtual void Update() { Activate(); }
  // The control whose id is the window's default button; null for none.
  UIViewObject* GetDefaultButtonControl();
  // The dialog's own window asking to close: the dialog closes it (keeping
  // its place) and answers false, so that the window is deleted once.
  bool AllowClose(UIHandler* handler) override;

 protected:
  virtual void UserValueChanged(int32_t) {}
  virtual void OnClosing() {}
  // A modal dialog's window is made modal, with the dialog's own default
  // and cancel buttons, and is shown only by its run.
  virtual bool RunsModally() const { return false; }
  virtual int32_t GetOwnDefaultButton() const { return 0; }
  virtual int32_t GetOwnCancelButton() const { return 0; }
  // The window's view with the controls of the layout; the default builds
  // it from the layout definition of the dialog's id. Null when it cannot.
  virtual UIViewObject* CreateWindowView();
  virtual void Refresh() {}
  void SetBuildError(const std::string& error) { fBuildError = error; }
  // The dialog's compiled-in layout: filed (unless a definition of its id
  // and language is filed already, as a layout file's is) whenever the
  // window is built, so that it is there whenever the toolkit runs.
  template <std::size_t N>
  void SetLayout(const int32_t (&words)[N]) {
    fLayout = words;
    fLayoutLength = static_cast<int32_t>(N);
  }

 private:
  void RestorePlacement();
  void StorePlacement();
  // Closing on channel 201; a running modal dialog ends its run instead.
  virtual void CloseOnBroadcast() { Close(); }
  bool fListening201 = false;
  std::string fBuildError;
  UIPanel** fChildObjects = nullptr;
  bool fRememberPlacement = true;
  const int32_t* fLayout = nullptr;
  int32_t fLayoutLength = 0;
  int32_t fDefinitionId;
  int32_t fUserValue;
  UIViewObject* fWindowView = nullptr;
};

// A dialog that runs until one of its buttons ends it. Without a screen the
// user's part is played by the modal driver: it may change controls (Fire)
// and answers the id of the button that ends the run. Without a driver the
// run ends with the default button, as an unanswered alert does.
class UIModalDialog : public UIDialog {
 public:
  using Driver = int32_t (*)(UIModalDialog& dialog, void* clientData);

  // The default and cancel buttons given here (0: the window's).
  UIModalDialog(int32_t definitionId, int32_t userValue, int32_t defaultButton, int32_t cancelButton)
      : UIDialog(definitionId, userValue), fDefaultButton(defaultButton), fCancelButton(cancelButton) {}

  // Shows the dialog, lets the driver act, closes the window; answers the id
  // of the ending button (an unknown answer counts as the cancel button).
  int32_t Run(int32_t startValue, bool beep);
  int32_t GetDefaultButton() const;
  int32_t GetCancelButton() const;
  // Enter (without Ctrl) presses the default button and Escape the cancel
  // button (the key is taken even without one); other keys take the
  // panel's path.
  bool PassKey(const UIKeyMessage& event) override;
  // While a modal dialog runs, only command 1 of the host's menus is
  // enabled; nothing is asked of a parent.
  void PassStatus(int32_t command, bool& enabled, bool& marked) override;
  // Asks TargetChanging, then allows every change.
  bool AllowTargetChange(UIHandler* newActive) override {
    if (newActive) TargetChanging(newActive);
    return true;
  }
  // The window's title, replaced or extended.
  void SetTitle(const GText& title);
  void AppendToTitle(const GText& text);
  // The message of the default or cancel button ends the run with it (when
  // CanAccept or CanCancel agrees); other messages go to the panel.
  void ListenToMessage(int32_t message, void* data) override;
  // The button whose message ended the run so far; 0 while none has.
  int32_t GetEndingButton() const { return fEndingButton; }
  // While the dialog runs, its window's native window; null otherwise.
  HWND GetNativeWindow() const;
  // The native child window of a control; null when it has none.
  HWND GetNativePeer(const UIViewObject* control) const;
  // The user's part: the driver's answer, or the default button without one.
  int32_t Play();
  // A control changed by the user: the dialog's handler, then Activate.
  void Fire(int32_t id) {
    OnControl(id);
    Activate();
  }

  // The process-wide driver (null: none).
  static void SetDriver(Driver driver, void* clientData);

 protected:
  virtual void OnControl(int32_t) {}
  // The handler about to become the active one.
  virtual void TargetChanging(UIHandler*) {}
  virtual bool CanAccept() { return true; }
  // Shows the modal window, which runs its modal loop, in which the user
  // plays when it first waits; a quit message leaves it as cancelled.
  int32_t RunLoop(Window& window);
  bool RunsModally() const override { return true; }
  virtual bool CanCancel() { return true; }
  // Ends the run with the button, as its message would.
  void EndWith(int32_t button) { fEndingButton = button; }
  void CloseOnBroadcast() override;
  int32_t GetOwnDefaultButton() const override { return fDefaultButton; }
  int32_t GetOwnCancelButton() const override { return fCancelButton; }

 private:
  int32_t fDefaultButton;
  int32_t fCancelButton;
  int32_t fEndingButton = 0;
  Window* fRunning = nullptr;
};

// Ready-made modal dialogs. The text entry dialog puts the text into the
// control and, when confirmed, reads it back; true when confirmed.
bool RunTextEntryDialog(int32_t definitionId, int32_t controlId, GText& text, int32_t userValue, bool beep);
// The control named by the window's "AlertMessage" shows its own text with
// %1 to %3 replaced; besides the default and cancel buttons, a press of
// any push button ends it. Answers the ending button's id. The window's
// place is not kept.
int32_t RunTextDialog(int32_t definitionId, const GText& text1, const GText& text2, const GText& text3, bool beep);
int32_t RunPlainDialog(int32_t definitionId, bool beep);

// A panel built inside a parent's view (a palette page, a pane), with its
// owner's data; its child panels are shown by that data.
class UIPane : public UIPanel {
 public:
  UIPane(UIHandler* parentHandler, UIViewObject* parentView, int32_t definitionId, int32_t ownerData,
         UIListenerList* ownerListener)
      : UIPanel(parentHandler, parentView, definitionId, ownerListener), fOwnerData(ownerData) {}
  ~UIPane() override;

  void Show() override;
  void Hide() override;
  // A null-terminated array of panels (null: none), owned from now on.
  void SetChildObjects(UIPanel** panels);
  int32_t GetOwnerData() const { return fOwnerData; }
  void SetOwnerData(int32_t value, bool notify) {
    fOwnerData = value;
    if (notify) OwnerDataChanged(value);
  }

 protected:
  virtual void OwnerDataChanged(int32_t) {}

 private:
  int32_t fOwnerData;
  UIPanel** fChildObjects = nullptr;
};
