#include "ui/toolkit/UIDialog.h"

#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPathText.h"
#include "platform/win/Windows.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewBuilder.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/win32/UIModalLoop.h"
#include "ui/win32/UINativeDialog.h"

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
  if (enable)
    control->Enable();
  else
    control->Disable();
}

void UIPanel::ShowControl(int32_t id, bool show) {
  UIViewObject* control = GetControl(id);
  if (!control) return;
  if (show)
    control->Show();
  else
    control->Hide();
}

UIDialog::~UIDialog() { delete fWindowView; }

void UIDialog::SetWindowView(UIViewObject* view) {
  if (view == fWindowView) return;
  delete fWindowView;
  fWindowView = view;
  SetRootView(view);
  if (!view) return;
  view->EnableInEffect();
  view->ActivateInEffect();
  view->ShowInEffect();
}

UIViewObject* UIDialog::CreateWindowView() {
  if (fLayout) RegisterDefinition(fLayout, fLayoutLength, nullptr);
  std::string error;
  UIViewObject* view = CreateViewTreeFromDefinition(fDefinitionId, nullptr, this, error);
  SetBuildError(error);
  return view;
}

void UIDialog::Show(int32_t userValue, bool) {
  if (userValue != 0) fUserValue = userValue;
  if (!fWindowView) {
    fBuildError.clear();
    SetWindowView(CreateWindowView());
    if (!fWindowView) {
      if (!fBuildError.empty()) ReportLayoutError(fBuildError);
      return;
    }
  }
  Activate();
}

void UIDialog::Close() { SetWindowView(nullptr); }

namespace {
UIModalDialog::Driver gModalDriver = nullptr;
void* gModalDriverData = nullptr;
}  // namespace

void UIModalDialog::SetDriver(Driver driver, void* clientData) {
  gModalDriver = driver;
  gModalDriverData = clientData;
}

void UIModalDialog::ListenToMessage(int32_t message, void* data) {
  if (message == fDefaultButton && CanAccept()) {
    fEndingButton = fDefaultButton;
    return;
  }
  if (message == fCancelButton && CanCancel()) {
    fEndingButton = fCancelButton;
    return;
  }
  UIDialog::ListenToMessage(message, data);
}

namespace {
// The native buttons of the push buttons shown, each tied to its control.
void AddNativeButtons(UINativeDialog& native, UIViewObject& view) {
  if (!view.IsVisible()) return;
  const int32_t code = view.GetClassCode();
  if (code == kClassTextButton || code == kClassIconButton) {
    const RECT frame{view.GetX(), view.GetY(), view.GetX() + view.GetWidth(), view.GetY() + view.GetHeight()};
    const std::string text = gpath::Ansi(view.GetText());
    HWND button = native.AddChild("BUTTON", text.c_str(), WS_VISIBLE, view.GetId(), frame, &view);
    if (button && !view.IsEnabled()) EnableWindow(button, FALSE);
  }
  for (int i = 0; i < view.CountChildren(); ++i) AddNativeButtons(native, *view.ChildAt(i));
}
}  // namespace

int32_t UIModalDialog::Play() { return gModalDriver ? gModalDriver(*this, gModalDriverData) : fDefaultButton; }

namespace {
// The user's part, played once when the loop first waits; it ends the loop.
struct Playing {
  UIModalDialog* dialog;
  int32_t answer = 0;
  bool played = false;
};
bool PlayWhenIdle(HWND window, void* data) {
  auto* playing = static_cast<Playing*>(data);
  if (playing->played) return false;
  playing->played = true;
  playing->answer = playing->dialog->Play();
  LeaveModalLoop(window);
  return true;
}
}  // namespace

int32_t UIModalDialog::RunLoop(HWND window) {
  Playing playing{this};
  void* outerData = nullptr;
  UIModalIdleProcedure outer = GetModalIdleProcedure(&outerData);
  SetModalIdleProcedure(&PlayWhenIdle, &playing);
  bool quit = false;
  RunModalMessageLoop(window, quit);
  SetModalIdleProcedure(outer, outerData);
  // A quit before the user acted leaves the dialog as cancelled.
  return playing.played ? playing.answer : fCancelButton;
}

HWND UIModalDialog::GetNativeWindow() const { return fNative ? fNative->Handle() : nullptr; }

HWND UIModalDialog::GetNativePeer(UIViewObject* control) const {
  if (!fNative || !control) return nullptr;
  HWND peer = GetDlgItem(fNative->Handle(), control->GetId());
  return peer && fNative->TargetOf(peer) == control ? peer : nullptr;
}

int32_t UIModalDialog::Run(int32_t startValue, bool beep) {
  fEndingButton = 0;
  if (beep) MessageBeep(MB_OK);
  Show(startValue, beep);
  if (!HasWindow()) return fCancelButton;
  UIViewObject* root = GetRootView();
  UINativeDialog native;
  if (native.Create(gpath::Ansi(root->GetText()).c_str(), root->GetScreenX(), root->GetScreenY(), root->GetWidth(),
                    root->GetHeight())) {
    AddNativeButtons(native, *root);
    fNative = &native;
  }
  int32_t answer = fNative ? RunLoop(native.Handle()) : Play();
  fNative = nullptr;
  native.Destroy();
  if (answer != fDefaultButton) answer = fCancelButton;
  Close();
  return answer;
}
