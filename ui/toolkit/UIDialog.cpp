/*
 * Builds panels, dialogs and panes from layout definitions, moves values in and out of their
 * controls, and runs dialogs modally. Show builds the view tree when there is none yet; a message
 * that carries data first commits the focused control, then reaches OnMessage. A modal Run shows
 * the dialog, enters the window's loop with an idle procedure that calls Play once, and settles
 * the answer before Close, because OnClosing may read it. Child panels come as null-ended arrays
 * that their dialog or pane owns and shows by value.
 */
#include "ui/toolkit/UIDialog.h"


#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPathText.h"
#include "platform/win/Windows.h"
#include "foundation/system/GPrefs.h"
#include "ui/toolkit/ColorField.h"
#include "ui/toolkit/ContainerViews.h"
#include "ui/toolkit/PDFPreview.h"
#include "ui/toolkit/UIControlPeers.h"
#include "ui/toolkit/UIOwnDrawnPeers.h"
#include "ui/toolkit/SurroundFrame.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/toolkit/ValueControls.h"
#include "ui/toolkit/Window.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewBuilder.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/win32/UIModalLoop.h"
#include "ui/win32/UINativeWindow.h"
#include "ui/win32/UITextButtonWindow.h"
#include "ui/win32/UITextStyles.h"

namespace {
constexpr uint32_t kLayoutErrorTitle = 1101;

// A layout that cannot be built is the user's to know of: its reason, after
// the toolkit's title for layout errors.
void ReportLayoutError(const std::string& error) {
  GBytes title;
  GetLocalizedText(kLayoutErrorTitle).ConvertTo(title, GetSystemEncoding());
  const std::string message = std::string(title.CStr()) + ": " + error + ".";
  OutputDebugStringA((message + "\n").c_str());
  // Without a host (a test of the toolkit alone) there is no one to alert.
  if (gHostBinding.acroView.table) AVAlertNote(message.c_str());
}
}  // namespace

// Show marks the tree it builds as owned; a UIDialog deletes its window view itself.
UIPanel::~UIPanel() {
  if (fOwnsView) delete fRootView;
}

// The tree is built on the first call and kept through Hide. After a failed build fRootView stays
// null, so the next call tries again and reports again. UpdateControls runs before the tree is
// shown, so the controls come up already filled.
void UIPanel::Show() {
  if (!fRootView && fDefinitionId != 0) {
    std::string error;
    fRootView = CreateViewTreeFromDefinition(fDefinitionId, fParentView, this, error);
    if (!fRootView && !error.empty()) ReportLayoutError(error);
    fOwnsView = fRootView != nullptr;
    if (fRootView) OnViewCreated();
  }
  if (!fRootView) return;
  UpdateControls();
  fRootView->Show();
}

void UIPanel::Hide() {
  if (!fRootView || !fRootView->IsVisible()) return;
  // The commit has to come before the tree is hidden, while the panel is still on duty, or an edit
  // in the focused control would not be stored.
  if (IsOnDuty()) Commit(false);
  BeforeHide();
  fRootView->Hide();
}

namespace {
// Whether the handler is the root or one of the handlers under it.
bool IsBelow(const UIHandler* handler, const UIHandler* root) {
  if (handler == root) return true;
  for (int i = 0; i < root->CountSubHandlers(); ++i)
    if (IsBelow(handler, root->SubHandlerAt(i))) return true;
  return false;
}
}  // namespace

void UIPanel::Commit(bool forced) {
  if (!IsOnDuty()) return;
  // While the depth is above zero RefreshControls does nothing, so code reacting to the stored
  // value cannot refill the controls in the middle of a commit. It is a count because a message
  // sent on leaving a control can commit again through ListenToMessage; the inner commit must not
  // lift the outer one's hold.
  if (forced) ++fCommitDepth;
  // The focused control gives up the activation and takes it back, which
  // stores what it holds.
  UIHandler* previous = UIHandler::GetActiveHandler();
  ActivateHandler(this);
  // The message the focused control sent on leaving may have closed it.
  if (IsBelow(previous, this)) ActivateHandler(previous);
  if (forced) --fCommitDepth;
}

void UIPanel::RefreshControls() {
  if (fCommitDepth == 0) UpdateControls();
}

void UIPanel::ListenToMessage(int32_t message, void* data) {
  // The commit comes first so that OnMessage works with the focused control's stored value.
  // NotifyOwner passes null data, so its messages cause no commit in the owner.
  if (data && IsOnDuty()) Commit(true);
  OnMessage(message, data);
}

void UIPanel::NotifyOwner(int32_t message) {
  if (fOwnerListener) fOwnerListener->ListenToMessage(message, nullptr);
}

// With Control held, Enter and Tab are left to the base handler. Enter alone stores the focused
// control's value and keeps the panel open; the commit is unforced, so RefreshControls still works
// during it.
bool UIPanel::PassKey(const UIKeyMessage& event) {
  if (IsControlKeyDown()) return UIHandler::PassKey(event);
  if (IsKeyDown(event, kKeyEnter)) {
    Commit(false);
    return true;
  }
  if (IsKeyDown(event, kKeyTab)) {
    CycleTarget(IsShiftKeyDown());
    return true;
  }
  return UIHandler::PassKey(event);
}

// Two passes, so that the panels going away have hidden, and committed their edits, before the
// coming ones fill their controls. A single pass would mix the two by array order.
void ShowPanelsForValue(UIPanel* const* panels, int32_t value) {
  if (!panels) return;
  for (UIPanel* const* p = panels; *p; ++p)
    if (!(*p)->AcceptsUserValue(value)) (*p)->Hide();
  for (UIPanel* const* p = panels; *p; ++p)
    if ((*p)->AcceptsUserValue(value)) (*p)->Show();
}

// Frees the panels but not the array, which the callers delete themselves. Each panel is hidden
// while still whole, because a call from the base destructor would no longer reach an overridden
// BeforeHide.
void DeletePanels(UIPanel* const* panels) {
  if (!panels) return;
  for (UIPanel* const* p = panels; *p; ++p) {
    (*p)->Hide();
    delete *p;
  }
}

void UIPanel::GetControlColor(int32_t id, double rgb[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
  if (auto* field = dynamic_cast<ScreenColorField*>(GetControl(id))) field->GetColorInto(rgb);
}

UIViewObject* UIPanel::GetControl(int32_t id) { return fRootView ? fRootView->FindById(id) : nullptr; }

void UIPanel::SetControlText(int32_t id, const GText& text) {
  UIViewObject* control = GetControl(id);
  if (control && control->GetText() != text) control->SetTextFrom(text);
}

void UIPanel::SetControlTextAlways(int32_t id, const GText& text) {
  if (UIViewObject* control = GetControl(id)) control->SetTextFrom(text);
}

void UIPanel::ClearControlText(int32_t id) {
  UIViewObject* control = GetControl(id);
  if (control && control->GetText().Length() != 0) control->SetTextFrom(GText());
}

// The precision counts from two decimals: 0 gives 2, 1 gives 3, -2 gives 0, and -3 would give -1
// and is held at 0.
void UIPanel::SetControlReal(int32_t id, double value, int32_t precision) {
  int decimals = 2 + precision;
  if (decimals < 0) decimals = 0;
  SetControlText(id, GText(value, decimals));
}

void UIPanel::GetControlText(int32_t id, GText& out) {
  UIViewObject* control = GetControl(id);
  out = control ? control->GetText() : GText();
}

double UIPanel::GetControlReal(int32_t id) {
  UIViewObject* control = GetControl(id);
  return control ? control->GetText().ToDouble() : 0;
}

void UIPanel::SetControlColor(int32_t id, const XAColor& color) {
  if (UIViewObject* control = GetControl(id)) control->SetColor(color);
}

void UIPanel::SetControlValue(int32_t id, int32_t value) {
  UIViewObject* control = GetControl(id);
  if (control && control->GetValue() != value) control->SetValue(value);
}

// An id without a control reads as 0, the same as a control whose value is 0.
int32_t UIPanel::GetControlValue(int32_t id) {
  UIViewObject* control = GetControl(id);
  return control ? control->GetValue() : 0;
}

bool UIPanel::IsControlEnabled(int32_t id) {
  UIViewObject* control = GetControl(id);
  return control && control->IsEnabled();
}

void UIPanel::EnableControl(int32_t id, bool enable) {
  UIViewObject* control = GetControl(id);
  if (!control) return;
  // The state is read before the change, so that only a real change redraws the control.
  const bool was = control->IsEnabled();
  if (enable)
    control->Enable();
  else
    control->Disable();
  if (was != enable) control->Invalidate();
}

void UIPanel::ShowControl(int32_t id, bool show) {
  UIViewObject* control = GetControl(id);
  if (!control) return;
  if (show)
    control->Show();
  else
    control->Hide();
}

// By now the derived part is gone, so Close reaches no derived OnClosing. A dialog that relies on
// its own must be closed earlier, as Run does.
UIDialog::~UIDialog() {
  Close();
  delete fWindowView;
}

// Takes ownership of the view and deletes the one before it; null just takes the window down. The
// placement is restored before the states are put in effect, so that the window comes up where it
// belongs.
void UIDialog::SetWindowView(UIViewObject* view) {
  if (view == fWindowView) return;
  delete fWindowView;
  fWindowView = view;
  SetRootView(view);
  if (!view) return;
  RestorePlacement();
  view->EnableInEffect();
  view->ActivateInEffect();
  view->ShowInEffect();
  // A top-level window switches its own states on and stands where the
  // dialog was last; a modal one is shown by its run.
  if (auto* window = dynamic_cast<Window*>(view)) {
    window->MoveToScreenPoint(POINT{view->GetScreenX(), view->GetScreenY()});
    if (window->GetAttributes() & kWindowModal) {
      // Its views are shown and active for the controller to fill; the
      // window itself comes up, and takes the focus, in its run.
      window->ShowViews();
      // The qualified name bypasses any override in Window, unlike the plain Activate call of the
      // modeless branch below.
      window->UIViewObject::Activate();
      window->ActivateInEffect();
      return;
    }
    // Shown first, so that activation finds its controls in effect.
    window->Show();
    window->Activate();
  }
}

namespace {
const GBytes kWindowsSection("Windows");
constexpr int32_t kUserStore = -2;
// The place of a window closed without a size: far off the screen.
constexpr int32_t kNoPlacement = static_cast<int32_t>(0x82FF8300);
}  // namespace

void UIDialog::RestorePlacement() {
  if (!fRememberPlacement || !fWindowView) return;
  const auto stored = static_cast<int32_t>(GPrefs::Get(kWindowsSection, fDefinitionId).ToInteger());
  // The low word is x and the high word y, each read as signed so that places left of or above the
  // main screen survive. The marker 0x82FF8300 thus reads as x -32000 and y -32001.
  const auto x = static_cast<int16_t>(stored & 0xFFFF);
  const auto y = static_cast<int16_t>((stored >> 16) & 0xFFFF);
  // A zero in either half counts as no stored place, and the window stays where it was built.
  if (x == 0 || y == 0) return;
  int32_t left = x, top = y;
  KeepInWorkArea(left, top, fWindowView->GetWidth());
  fWindowView->SetScreenPosition(left, top);
}

void UIDialog::StorePlacement() {
  if (!fRememberPlacement || !fWindowView) return;
  // The user may have moved a top-level window since it was placed.
  if (auto* top = dynamic_cast<Window*>(fWindowView)) top->SyncScreenFrame();
  const UIViewObject& window = *fWindowView;
  // The reverse of RestorePlacement: x 100 and y 50 give 50 * 65536 + 100 = 3276900. The mask on x
  // is needed because a negative x would otherwise set all the upper bits and wipe out y.
  const int32_t value = window.GetWidth() != 0 && window.GetHeight() != 0
                            ? static_cast<int32_t>(static_cast<uint32_t>(window.GetScreenY()) << 16 |
                                                   (static_cast<uint32_t>(window.GetScreenX()) & 0xFFFF))
                            : kNoPlacement;
  GPrefs::Set(kUserStore, kWindowsSection, fDefinitionId, GText(value));
}

// Takes over both the panels and the array, which must come from new[] and end with a null
// pointer.
void UIDialog::SetChildObjects(UIPanel** panels) {
  DeletePanels(fChildObjects);
  delete[] fChildObjects;
  fChildObjects = panels;
}

UIViewObject* UIDialog::GetDefaultButtonControl() {
  auto* window = dynamic_cast<DialogWindow*>(fWindowView);
  return window && window->GetDefaultButton() != 0 ? GetControl(window->GetDefaultButton()) : nullptr;
}

UIViewObject* UIDialog::CreateWindowView() {
  // This runs at each build, but the store keeps the first definition of an id in a language. A
  // repeat adds nothing, and one filed earlier stays in force over this layout.
  if (fLayout) RegisterDefinition(fLayout, fLayoutLength, nullptr);
  std::string error;
  UIViewObject* view = CreateViewTreeFromDefinition(fDefinitionId, nullptr, this, error);
  SetBuildError(error);
  return view;
}

// For the dialog's own window the answer is false because Close has already deleted it, and
// nothing is left for the caller to close.
bool UIDialog::AllowClose(UIHandler* handler) {
  auto* window = dynamic_cast<Window*>(fWindowView);
  if (!window || handler != &window->GetHandler()) return UIPanel::AllowClose(handler);
  Close();
  return false;
}

void UIDialog::OnEvent(int32_t id, const void*) {
  if (id == kCloseDialogsChannel) CloseOnBroadcast();
}

// A user value of 0 keeps the earlier one. An existing window is kept too, which lets a caller
// show the dialog, fill its controls and then call Run, whose own Show leaves them in place.
void UIDialog::Show(int32_t userValue, bool) {
  if (userValue != 0) fUserValue = userValue;
  if (!fWindowView) {
    fBuildError.clear();
    UIViewObject* view = nullptr;
    if (RunsModally()) {
      UIModalWindowScope modal(GetOwnDefaultButton(), GetOwnCancelButton());
      view = CreateWindowView();
    } else {
      view = CreateWindowView();
    }
    SetWindowView(view);
    if (!fWindowView) {
      if (!fBuildError.empty()) ReportLayoutError(fBuildError);
      return;
    }
  }
  // The flag keeps repeated calls from subscribing twice; Close clears it along with the
  // subscription.
  if (!fListening201) {
    Subscribe(kCloseDialogsChannel);
    fListening201 = true;
  }
  ShowPanelsForValue(fChildObjects, fUserValue);
  Activate();
}

// The order matters: OnClosing runs while the controls can still be read, the child panels go
// before the window, and the placement is stored before SetWindowView deletes the view it is read
// from. A second call, such as the destructor's after Run, stops at the first test.
void UIDialog::Close() {
  if (!fWindowView) return;
  OnClosing();
  if (fListening201) {
    Unsubscribe(kCloseDialogsChannel);
    fListening201 = false;
  }
  // The member is cleared first, so that messages sent while the panels hide and commit do not
  // meet a list being deleted.
  UIPanel** children = fChildObjects;
  fChildObjects = nullptr;
  DeletePanels(children);
  delete[] children;
  StorePlacement();
  SetWindowView(nullptr);
}

namespace {
UIModalDialog::Driver gModalDriver = nullptr;
void* gModalDriverData = nullptr;
}  // namespace

// One driver serves every modal dialog. While none is set, Play answers the default button at
// once.
void UIModalDialog::SetDriver(Driver driver, void* clientData) {
  gModalDriver = driver;
  gModalDriverData = clientData;
}

// The ids of the ending buttons double as messages. The commit precedes CanAccept and CanCancel so
// that they judge stored values. A refusal leaves fEndingButton unchanged, and in neither case
// does the message go on to OnMessage. An id that serves as both buttons counts as the default
// one.
void UIModalDialog::ListenToMessage(int32_t message, void* data) {
  const int32_t defaultButton = GetDefaultButton(), cancelButton = GetCancelButton();
  if (defaultButton != 0 && message == defaultButton) {
    if (data) Commit(true);
    if (CanAccept()) fEndingButton = defaultButton;
    return;
  }
  if (cancelButton != 0 && message == cancelButton) {
    if (data) Commit(true);
    if (CanCancel()) fEndingButton = cancelButton;
    return;
  }
  UIDialog::ListenToMessage(message, data);
}

// An id given to the dialog goes before the one in the layout's window. Zero means none was given,
// which is how the ready-made dialogs below use the buttons of their layouts.
int32_t UIModalDialog::GetDefaultButton() const {
  if (fDefaultButton != 0) return fDefaultButton;
  auto* window = dynamic_cast<DialogWindow*>(GetRootView());
  return window ? window->GetDefaultButton() : 0;
}

int32_t UIModalDialog::GetCancelButton() const {
  if (fCancelButton != 0) return fCancelButton;
  auto* window = dynamic_cast<DialogWindow*>(GetRootView());
  return window ? window->GetCancelButton() : 0;
}

// Enter and Escape are used up here even when no button answers to them, so plain Enter does not
// reach the panel's commit. Control with Enter is passed on; Control with Escape still cancels.
bool UIModalDialog::PassKey(const UIKeyMessage& event) {
  const bool enter = IsKeyDown(event, kKeyEnter) && !IsControlKeyDown();
  const bool escape = IsKeyDown(event, kKeyEscape);
  if (!enter && !escape) return UIDialog::PassKey(event);
  const int32_t id = enter ? GetDefaultButton() : GetCancelButton();
  if (auto* button = dynamic_cast<UIValueControl*>(id != 0 ? GetControl(id) : nullptr)) button->SimulateClick(1);
  return true;
}

void UIModalDialog::PassStatus(int32_t command, bool& enabled, bool&) { enabled = command == 1; }

void UIModalDialog::SetTitle(const GText& title) {
  if (UIViewObject* window = GetRootView()) window->SetText(title);
}

void UIModalDialog::AppendToTitle(const GText& text) {
  UIViewObject* window = GetRootView();
  if (!window) return;
  GText title = window->GetText();
  title.Append(text);
  window->SetText(title);
}

void UIModalDialog::CloseOnBroadcast() {
  // During a run Close would delete the window that RunLoop is still using, so only an idle dialog
  // is closed directly.
  if (!fRunning) {
    Close();
    return;
  }
  // The run ends as cancelled and closes the window itself.
  fEndingButton = GetCancelButton();
  LeaveModalLoop(fRunning->Handle());
}

int32_t UIModalDialog::Play() { return gModalDriver ? gModalDriver(*this, gModalDriverData) : GetDefaultButton(); }

namespace {
// The user's part, played once when the loop first waits; it ends the loop.
struct Playing {
  UIModalDialog* dialog;
  Window* window;
  int32_t answer = 0;
  // Tells a loop that ended before Play was called from a Play that answered 0.
  bool played = false;
};
bool PlayWhenIdle(HWND window, void* data) {
  auto* playing = static_cast<Playing*>(data);
  if (playing->played) return false;
  // Set before the call, because Play may wait in a loop of its own and bring this procedure round
  // again.
  playing->played = true;
  // The dialog window, now on the screen, passes the keyboard focus on to
  // its first control that can take it.
  if (dynamic_cast<DialogWindow*>(playing->window) && !playing->dialog->IsOnDuty()) playing->dialog->CycleTarget(false);
  playing->answer = playing->dialog->Play();
  LeaveModalLoop(window);
  return true;
}
}  // namespace

int32_t UIModalDialog::RunLoop(Window& window) {
  Playing playing{this, &window};
  void* outerData = nullptr;
  // A dialog run from inside another's Play must give the outer one its idle procedure back. The
  // restore also has to happen before returning, as the data pointer refers to a local variable
  // here.
  UIModalIdleProcedure outer = GetModalIdleProcedure(&outerData);
  SetModalIdleProcedure(&PlayWhenIdle, &playing);
  // Showing a modal window runs its modal loop until it is hidden.
  window.ShowViews();
  window.ShowNative();
  SetModalIdleProcedure(outer, outerData);
  // A quit before the user acted leaves the dialog as cancelled.
  return playing.played ? playing.answer : GetCancelButton();
}

HWND UIModalDialog::GetNativeWindow() const { return fRunning ? fRunning->Handle() : nullptr; }

// Outside a run the answer is null. A control with a peer is answered from the peer; otherwise the
// child windows are searched.
HWND UIModalDialog::GetNativePeer(const UIViewObject* control) const {
  if (!fRunning || !control) return nullptr;
  if (UIControlPeer* peer = UIControlPeer::OfControl(*control)) return peer->Window();
  // A window the control draws itself in is tied to the control.
  return fRunning->FindChild([control](HWND, UINativeChildTarget* target) {
    // The cast may shift the address to the base part of the control, so the pointers are compared
    // as that base type.
    return target == static_cast<const UINativeChildTarget*>(control);
  });
}

// Ends with the window closed and answers the button's id. When no window can be built, the cancel
// button is answered and nothing is played.
int32_t UIModalDialog::Run(int32_t startValue, bool beep) {
  fEndingButton = 0;
  if (beep) MessageBeep(MB_OK);
  Show(startValue, beep);
  if (!HasWindow()) return GetCancelButton();
  auto* window = dynamic_cast<Window*>(GetRootView());
  // A window without a native handle has no loop to run, so Play is called directly below.
  if (window && !window->Handle()) window = nullptr;
  // The answer is then narrowed. With default 1 and cancel 2, an answer of 1 stands; 7 stands only
  // if fEndingButton is 7 as well; any other 7, and 0, becomes 2.
  int32_t answer = 0;
  if (window) {
    fRunning = window;
    answer = RunLoop(*window);
    // Cleared before Close deletes the window, so that GetNativeWindow and GetNativePeer do not
    // use a window that is gone.
    fRunning = nullptr;
  } else {
    answer = Play();
  }
  // A button that ended the run through its message keeps its answer.
  if (answer != GetDefaultButton() && (answer == 0 || answer != fEndingButton)) answer = GetCancelButton();
  // The window's closing may read the controls by the final answer.
  fEndingButton = answer;
  Close();
  return answer;
}

// ---- ready-made modal dialogs ---------------------------------------------------

namespace {
// Reads the text back as the window closes, when the run was confirmed.
class TextEntryDialog : public UIModalDialog {
 public:
  // The caller's text is held by reference and must outlive the dialog; it changes only on
  // confirmation.
  TextEntryDialog(int32_t definitionId, int32_t userValue, int32_t controlId, GText& text)
      : UIModalDialog(definitionId, userValue, 0, 0), fControlId(controlId), fText(text) {}
  bool confirmed = false;

 protected:
  void OnClosing() override {
    // The test for 0 matters when the layout names no default button: 0 would equal 0 and pass for
    // a confirmation.
    confirmed = GetEndingButton() != 0 && GetEndingButton() == GetDefaultButton();
    if (confirmed) GetControlText(fControlId, fText);
  }

 private:
  int32_t fControlId;
  GText& fText;
};
}  // namespace

bool RunTextEntryDialog(int32_t definitionId, int32_t controlId, GText& text, int32_t userValue, bool beep) {
  TextEntryDialog dialog(definitionId, userValue, controlId, text);
  // The control exists only once the window is built, so the dialog is shown before its text is
  // set and Run comes last.
  dialog.Show(userValue);
  dialog.SetControlTextAlways(controlId, text);
  dialog.Run(userValue, beep);
  return dialog.confirmed;
}

namespace {
// Any push button's press ends it, besides the default and cancel buttons.
class TextDialog : public UIModalDialog {
 public:
  explicit TextDialog(int32_t definitionId) : UIModalDialog(definitionId, 0, 0, 0) { SetRememberPlacement(false); }
  void ListenToMessage(int32_t message, void* data) override {
    // The data holds the id of the pressed button. Ending here skips the base class's commit and
    // its CanAccept and CanCancel tests.
    if (message == kMessageButtonPressed && data) {
      EndWith(*static_cast<const int32_t*>(data));
      return;
    }
    UIModalDialog::ListenToMessage(message, data);
  }
};
}  // namespace

int32_t RunTextDialog(int32_t definitionId, const GText& text1, const GText& text2, const GText& text3, bool beep) {
  TextDialog dialog(definitionId);
  dialog.Show();
  if (UIViewObject* window = dialog.GetRootView()) {
    // The window's style word names the control that holds the message, 0 for none. That control's
    // layout text is the pattern the three texts are put into, which has to happen between Show
    // and Run.
    const int32_t messageId = window->GetStyleWord();
    if (UIViewObject* control = messageId != 0 ? dialog.GetControl(messageId) : nullptr) {
      GText text = control->GetText();
      text.Format3(text1, text2, text3);
      control->SetTextFrom(text);
    }
  }
  return dialog.Run(0, beep);
}

int32_t RunPlainDialog(int32_t definitionId, bool beep) { return RunTextDialog(definitionId, GText(), GText(), GText(), beep); }

// ---- panes ----------------------------------------------------------------------

UIPane::~UIPane() {
  // The list is detached first, since hiding the panels can commit edits and send messages.
  UIPanel** children = fChildObjects;
  fChildObjects = nullptr;
  DeletePanels(children);
  delete[] children;
}

// The tree must exist before OwnerDataChanged can fill its controls. Owner data of 0 counts as
// none and skips that call, yet still selects among the child panels.
void UIPane::Show() {
  UIPanel::Show();
  if (fOwnerData != 0) OwnerDataChanged(fOwnerData);
  ShowPanelsForValue(fChildObjects, fOwnerData);
}

void UIPane::Hide() {
  if (!GetRootView() || !GetRootView()->IsVisible()) return;
  // The children hide first, so that their edits are committed while the pane itself is still
  // shown.
  if (fChildObjects)
    for (UIPanel** p = fChildObjects; *p; ++p) (*p)->Hide();
  UIPanel::Hide();
}

void UIPane::SetChildObjects(UIPanel** panels) {
  // The new list is in place before the old panels go, so a message sent while they hide finds
  // only live panels.
  UIPanel** old = fChildObjects;
  fChildObjects = panels;
  DeletePanels(old);
  delete[] old;
}
