#include "ui/toolkit/UIModalDriver.h"

#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GPathText.h"
#include "platform/win/WinDialogs.h"
#include "platform/win/WinWindows.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIControlPeers.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIDialogPicture.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/EditField.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/toolkit/Window.h"

namespace {
// The left button goes down and up in the middle of the window.
void PressWithMouse(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  const LPARAM middle = MAKELPARAM(static_cast<WORD>(r.right / 2), static_cast<WORD>(r.bottom / 2));
  SendMessageA(window, WM_LBUTTONDOWN, 0, middle);
  SendMessageA(window, WM_LBUTTONUP, 0, middle);
}
}  // namespace

namespace {
// What a step types: the script's text is UTF-8, whatever the system's code
// page is.
GText TypedText(const std::string& step, size_t mark) {
  return GText(step.substr(mark + 1).c_str(), UTF8Encoding::Instance());
}

void Describe(const UIViewObject& view, std::ostringstream& out) {
  if (!view.IsVisible()) return;
  if (view.GetText().Length() > 0) out << view.GetId() << ": " << gpath::Ansi(ShownTextOf(view)) << "\n";
  for (int i = 0; i < view.CountChildren(); ++i) Describe(*view.ChildAt(i), out);
}

// Line ends inside a text would break the one-line-per-control form.
std::string OneLine(const GText& text) {
  std::string line = gpath::Ansi(text);
  for (char& c : line)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return line;
}

void DescribeTree(const UIViewObject& view, int depth, std::ostringstream& out) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << view.GetId() << ' ' << ClassCodeName(view.GetClassCode())
      << ' ' << view.GetX() << ',' << view.GetY() << ' ' << view.GetWidth() << 'x' << view.GetHeight()
      << " value=" << view.GetValue();
  if (!view.IsEnabled() && view.IsVisible()) out << " disabled";
  if (!view.IsVisible()) out << " hidden";
  if (LabelIsCut(view)) out << " cut";
  if (view.GetText().Length() > 0) out << " \"" << OneLine(ShownTextOf(view)) << '"';
  out << "\n";
  for (int i = 0; i < view.CountChildren(); ++i) DescribeTree(*view.ChildAt(i), depth + 1, out);
}

// The first visible control with the id, depth first, skipping hidden
// parts (panes not shown share control ids with the shown one).
UIViewObject* FindShown(UIViewObject* view, int32_t id) {
  if (!view || !view->IsVisible()) return nullptr;
  if (view->GetId() == id) return view;
  for (int i = 0; i < view->CountChildren(); ++i)
    if (UIViewObject* found = FindShown(view->ChildAt(i), id)) return found;
  return nullptr;
}

// The key pressed in the dialog goes to the control that has the focus,
// which passes on what it does not take; without one the dialog takes it.
// False for a key no dialog takes.
bool PressKey(UIDialog& dialog, const std::string& name) {
  static const std::pair<const char*, uint32_t> kKeys[] = {
      {"enter", kKeyEnter}, {"escape", kKeyEscape}, {"tab", kKeyTab}, {"space", kKeySpace},
      {"up", kKeyUp},       {"down", kKeyDown},     {"home", kKeyHome}, {"end", kKeyEnd},
      {"left", kKeyLeft},   {"right", kKeyRight}};
  UIKeyMessage event;
  event.message = WM_KEYDOWN;
  for (const auto& [key, code] : kKeys)
    if (name == key) event.wParam = code;
  if (event.wParam == 0) return false;
  UIHandler* target = UIHandler::GetActiveHandler();
  UIHandler* up = target;
  while (up && up != &dialog) up = up->GetParentHandler();
  if (!up) target = &dialog;
  target->HandleKey(event);
  return true;
}

bool ParseInteger(const std::string& text, int32_t& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0') return false;
  out = static_cast<int32_t>(value);
  return true;
}

// The shown and enabled control a step names by the id before its "=" or
// ":"; null, with the reason, otherwise.
UIViewObject* StepControl(UIDialog& dialog, const std::string& step, const char*& why) {
  int32_t id = 0;
  UIViewObject* control = nullptr;
  if (!ParseInteger(step.substr(0, step.find_first_of("=:")), id))
    why = "not a control id";
  else if (!(control = FindShown(dialog.GetRootView(), id)))
    why = "no such control is shown";
  else if (!control->IsEnabled())
    why = "the control is disabled";
  return why ? nullptr : control;
}

// One scripted step; answers whether it ends the run (with `result`).
// Steps that cannot be done are noted in `refused`.
bool PlayStep(UIModalDialog& dialog, const std::string& step, int32_t& result, std::string& refused) {
  auto refuse = [&](const char* why) {
    refused += "step " + step + ": " + why + "\n";
    return false;
  };
  if (step == "close") {
    result = dialog.GetCancelButton();
    return true;
  }
  if (step.rfind("key:", 0) == 0) {
    // A key pressed in the dialog: Enter and Escape press its default and
    // cancel buttons, Tab moves between its controls, Space turns a box
    // over, the arrows, Home and End move in a list or menu.
    if (!PressKey(dialog, step.substr(4))) return refuse("not a key this dialog takes");
    if (dialog.GetEndingButton() != 0) {
      result = dialog.GetEndingButton();
      return true;
    }
    dialog.Activate();
    return false;
  }
  if (step.rfind("draw:", 0) == 0) {
    std::string error;
    if (!WriteDialogPicture(dialog, step.substr(5), error)) return refuse(error.c_str());
    return false;
  }
  if (step.rfind("double:", 0) == 0) {
    // A double click on the selected entry of a list.
    const char* why = nullptr;
    auto* list = dynamic_cast<ListBox*>(StepControl(dialog, step.substr(7), why));
    if (!list) return refuse(why ? why : "not a list");
    list->DoubleClick();
    if (dialog.GetEndingButton() != 0) {
      result = dialog.GetEndingButton();
      return true;
    }
    dialog.Activate();
    return false;
  }
  const size_t mark = step.find_first_of("=:");
  const char* why = nullptr;
  UIViewObject* control = StepControl(dialog, step, why);
  if (!control) return refuse(why);
  const int32_t id = control->GetId();
  if (mark == std::string::npos) {
    // A press: the control's click, through its native button when it has
    // one; the click's messages may end the run.
    if (HWND peer = dialog.GetNativePeer(control)) {
      PressWithMouse(peer);
      // A picture button posts its click: it is taken before the step ends.
      TextButtonPeer::Flush(dialog.GetNativeWindow());
    } else
      control->HandleClick();
    if (dialog.GetEndingButton() != 0) {
      result = dialog.GetEndingButton();
      return true;
    }
  }
  // A pressed default button that the dialog refused (its check failed)
  // leaves the run going, as it does for the user; a script that ends there
  // has not accepted the dialog.
  if (mark == std::string::npos && id == dialog.GetDefaultButton() && dialog.GetNativePeer(control)) {
    result = dialog.GetCancelButton();
    return false;
  }
  if (id == dialog.GetDefaultButton() || id == dialog.GetCancelButton()) {
    result = id;
    return true;
  }
  if (mark != std::string::npos && step[mark] == '=') {
    int32_t value = 0;
    if (!ParseInteger(step.substr(mark + 1), value)) return refuse("not a number");
    // The user's choice, as the control's native part reports it; the
    // click that makes it gives the control the focus.
    control->TakeFocus();
    control->TakeUserValue(value);
  } else if (mark != std::string::npos) {
    control->TypeText(TypedText(step, mark));
  }
  dialog.Fire(id);
  return false;
}
}  // namespace

std::string DescribeShownControls(UIDialog& dialog) {
  std::ostringstream out;
  if (UIViewObject* root = dialog.GetRootView()) {
    for (int i = 0; i < root->CountChildren(); ++i) Describe(*root->ChildAt(i), out);
  }
  return out.str();
}

std::string DescribeControlTree(UIDialog& dialog) {
  std::ostringstream out;
  if (UIViewObject* root = dialog.GetRootView()) DescribeTree(*root, 0, out);
  return out.str();
}

namespace {
// The user's part in the standard alert: the answers scripted for alerts
// choose a button, and may tick "Don't show this message again" first. The
// alert is recorded with the alerts, as the host's are: its title and
// message, the shown buttons (the default first) and the box's caption.
int32_t PlayAlert(UIModalDialog& dialog) {
  UIViewObject* root = dialog.GetRootView();
  StandInAlert alert;
  alert.kind = "alert";
  UIViewObject* message = FindShown(root, kAlertMessageControl);
  alert.text = (root ? gpath::Ansi(root->GetText()) : std::string()) + "\n\n" +
               (message ? gpath::Ansi(message->GetText()) : std::string());
  std::vector<int32_t> ids;
  for (int32_t id : {kAlertDefaultButton, kAlertCancelButton, kAlertThirdButton}) {
    if (UIViewObject* button = FindShown(root, id)) {
      ids.push_back(id);
      alert.buttons.push_back(gpath::Ansi(button->GetText()));
    }
  }
  UIViewObject* caption = FindShown(root, kAlertRememberCaption);
  if (FindShown(root, kAlertRememberBox) && caption) alert.checkBox = gpath::Ansi(caption->GetText());
  const int index = StandInPlayAlert(alert);
  int32_t result = dialog.GetDefaultButton();
  std::string refused;
  if (alert.checked) PlayStep(dialog, std::to_string(kAlertRememberBox) + "=1", result, refused);
  if (static_cast<size_t>(index) < ids.size()) PlayStep(dialog, std::to_string(ids[static_cast<size_t>(index)]), result, refused);
  return result;
}
}  // namespace

namespace {
// Whether the answer names a button the dialog shows and lets the user
// press, by its id. The numbers 1 to 3 are an alert's buttons counted from
// the first, and stay the alert's.
bool NamesShownButton(UIModalDialog& dialog, const std::string& answer) {
  int32_t id = 0;
  if (answer.find_first_not_of("0123456789") != std::string::npos || !ParseInteger(answer, id) || id <= 3) return false;
  const UIViewObject* control = FindShown(dialog.GetRootView(), id);
  return control && control->IsEnabled() && control->GetClassCode() == kClassTextButton;
}

// The dialog's answer: its own, else the next one given for an alert or a
// dialog when it presses one of this dialog's buttons (a command line's
// only way to answer a question the plug-ins ask).
bool TakeModalAnswer(UIModalDialog& dialog, std::string& answer) {
  if (StandInTakeDialogAnswer(&answer)) return true;
  std::string button;
  return StandInPeekAlertAnswer(&button) && NamesShownButton(dialog, button) && StandInTakeAlertAnswer(&answer);
}
}  // namespace

int32_t StandInModalDriver(UIModalDialog& dialog, void*) {
  if (dialog.GetDefinitionId() == kAlertDefinitionId) return PlayAlert(dialog);
  std::string answer;
  const bool scripted = TakeModalAnswer(dialog, answer);
  int32_t result = dialog.GetDefaultButton();
  std::string refused;
  if (scripted) {
    std::istringstream steps(answer);
    std::string step;
    while (std::getline(steps, step, ',')) {
      if (PlayStep(dialog, step, result, refused)) break;
      // A step the user could not have taken stops the answer there: the
      // dialog is closed by its window (its cancel button), and what the
      // later steps would have done is not done.
      if (!refused.empty()) {
        result = dialog.GetCancelButton();
        break;
      }
    }
  }
  UIViewObject* root = dialog.GetRootView();
  StandInRecordDialog({"modal", root ? gpath::Ansi(root->GetText()) : std::string(), DescribeShownControls(dialog),
                       scripted ? answer : std::string(), DescribeControlTree(dialog) + refused, refused});
  return result;
}

namespace {
// One step on a palette; false (noted in `refused`) when it cannot be done.
bool PlayPaletteStep(UIDialog& dialog, const std::string& step, std::string& refused) {
  auto refuse = [&](const std::string& why) {
    refused += "step " + step + ": " + why + "\n";
    return false;
  };
  if (step == "close") {
    dialog.Close();
    return true;
  }
  if (step.rfind("key:", 0) == 0) {
    if (!PressKey(dialog, step.substr(4))) return refuse("not a key this dialog takes");
    dialog.Activate();
    return true;
  }
  if (step.rfind("draw:", 0) == 0) {
    std::string error;
    return WriteDialogPicture(dialog, step.substr(5), error) || refuse(error);
  }
  const size_t mark = step.find_first_of("=:");
  const char* why = nullptr;
  UIViewObject* control = StepControl(dialog, step, why);
  if (!control) return refuse(why);
  if (mark == std::string::npos) {
    // A press through the control's native button when it has one.
    UIControlPeer* peer = UIControlPeer::OfControl(*control);
    auto* window = dynamic_cast<Window*>(dialog.GetRootView());
    if (peer && peer->Window() && window) {
      PressWithMouse(peer->Window());
      TextButtonPeer::Flush(window->Handle());
    } else {
      control->HandleClick();
    }
  } else if (step[mark] == '=') {
    int32_t value = 0;
    if (!ParseInteger(step.substr(mark + 1), value)) return refuse("not a number");
    control->TakeFocus();
    control->TakeUserValue(value);
  } else {
    control->TypeText(TypedText(step, mark));
    // The field gives up the focus: what it holds is stored.
    dialog.Commit(false);
  }
  if (dialog.HasWindow()) dialog.Activate();
  return true;
}
}  // namespace

std::string PlayPaletteSteps(UIDialog& dialog, const std::string& steps) {
  std::string refused;
  std::istringstream in(steps);
  std::string step;
  while (std::getline(in, step, ',')) {
    if (!dialog.HasWindow()) {
      refused += "step " + step + ": the window is closed\n";
      continue;
    }
    PlayPaletteStep(dialog, step, refused);
  }
  UIViewObject* root = dialog.GetRootView();
  StandInRecordDialog({"panel", root ? gpath::Ansi(root->GetText()) : std::string(),
                       root ? DescribeShownControls(dialog) : std::string(), steps,
                       (root ? DescribeControlTree(dialog) : std::string()) + refused, refused});
  return refused;
}

void InstallStandInModalDriver() { UIModalDialog::SetDriver(&StandInModalDriver, nullptr); }
