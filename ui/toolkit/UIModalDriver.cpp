#include "ui/toolkit/UIModalDriver.h"

#include <cstdlib>
#include <sstream>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPathText.h"
#include "platform/win/WinDialogs.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIViewObject.h"

namespace {
void Describe(const UIViewObject& view, std::ostringstream& out) {
  if (!view.IsVisible()) return;
  if (view.GetText().Length() > 0) out << view.GetId() << ": " << gpath::Ansi(view.GetText()) << "\n";
  for (int i = 0; i < view.CountChildren(); ++i) Describe(*view.ChildAt(i), out);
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

bool ParseInteger(const std::string& text, int32_t& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0') return false;
  out = static_cast<int32_t>(value);
  return true;
}
}  // namespace

std::string DescribeShownControls(UIModalDialog& dialog) {
  std::ostringstream out;
  if (UIViewObject* root = dialog.GetRootView()) {
    for (int i = 0; i < root->CountChildren(); ++i) Describe(*root->ChildAt(i), out);
  }
  return out.str();
}

int32_t StandInModalDriver(UIModalDialog& dialog, void*) {
  std::string answer;
  const bool scripted = StandInTakeDialogAnswer(&answer);
  int32_t result = dialog.GetDefaultButton();
  if (scripted) {
    std::istringstream presses(answer);
    std::string press;
    while (std::getline(presses, press, ',')) {
      const size_t equals = press.find('=');
      int32_t id = 0, value = 0;
      if (!ParseInteger(press.substr(0, equals), id)) continue;
      if (id == dialog.GetDefaultButton() || id == dialog.GetCancelButton()) {
        result = id;
        break;
      }
      UIViewObject* control = FindShown(dialog.GetRootView(), id);
      if (!control) continue;
      if (equals != std::string::npos) {
        if (!ParseInteger(press.substr(equals + 1), value)) continue;
        control->SetValue(value);
      }
      dialog.Fire(id);
    }
  }
  UIViewObject* root = dialog.GetRootView();
  StandInRecordDialog({"modal", root ? gpath::Ansi(root->GetText()) : std::string(), DescribeShownControls(dialog),
                       scripted ? answer : std::string()});
  return result;
}

void InstallStandInModalDriver() { UIModalDialog::SetDriver(&StandInModalDriver, nullptr); }
