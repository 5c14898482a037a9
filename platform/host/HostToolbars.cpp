/*
 * Owns the tool bars and buttons, sets up one built-in bar, and runs the procedures behind the
 * buttons. The objects live in two owning lists, while a bar holds plain pointers to its buttons
 * in their order. Handles are resolved by comparing them with the owned objects, so an unknown one
 * raises kErrBadParameter. A button is created first and placed on a bar afterwards; executing it
 * asks its enable check before anything runs.
 */
#include "platform/host/HostToolbars.h"

#include <algorithm>
#include <tuple>

#include "platform/host/HostExceptions.h"
#include "platform/host/HostNotifications.h"

HostToolbars::HostToolbars(HostAtoms& atoms) : atoms_(atoms) {
  HostToolBar* bar = NewBar("Toolbar", "Toolbar", false, nullptr);
  for (auto [name, help, separator] :
       {std::tuple{"Open", "Open", false}, {"Save", "Save", false}, {"Print", "Print", false},
        {"endDialogGroup", "", true}, {"Hand", "Hand Tool", false}, {"Zoom", "Zoom In Tool", false},
        {"SelectText", "Text Select Tool", false}, {"endToolsGroup", "", true}}) {
    // Separators are buttons too, so they have names and take a place in the bar's order. With no
    // anchor and `before` false, each button is appended, which keeps the order of the list above.
    HostToolButton* button = NewButton(atoms_.FromString(name), nullptr, false, separator, nullptr);
    button->helpText = help;
    AddButton(*bar, *button, false, nullptr);
  }
}

HostToolBar& HostToolbars::Bar(AVToolBar bar) const {
  for (auto& b : bars_)
    if (Handle(b.get()) == bar) return *b;
  HostExceptions::Raise(kErrBadParameter);
}

HostToolButton& HostToolbars::Button(AVToolButton button) const {
  for (auto& b : buttons_)
    if (Handle(b.get()) == button) return *b;
  HostExceptions::Raise(kErrBadParameter);
}

HostToolBar* HostToolbars::NewBar(const std::string& name, const std::string& title, bool flyout,
                                  ASExtension owner) {
  auto bar = std::make_unique<HostToolBar>();
  bar->name = name;
  bar->title = title;
  bar->flyout = flyout;
  bar->owner = owner;
  bars_.push_back(std::move(bar));
  // The object is allocated on its own, so this pointer stays valid when `bars_` grows and moves
  // its elements.
  return bars_.back().get();
}

HostToolButton* HostToolbars::NewButton(ASAtom name, void* icon, bool flag1, bool separator, ASExtension owner) {
  auto button = std::make_unique<HostToolButton>();
  button->name = name;
  button->icon = icon;
  button->flag1 = flag1;
  button->separator = separator;
  button->owner = owner;
  buttons_.push_back(std::move(button));
  return buttons_.back().get();
}

void HostToolbars::AddButton(HostToolBar& bar, HostToolButton& button, bool before, HostToolButton* anchor) {
  // A button sits on one bar at most; adding it again raises instead of moving it.
  if (button.bar) HostExceptions::Raise(kErrBadParameter);
  auto& list = bar.buttons;
  // With Open, Save on the bar and Save as anchor, `before` inserts between the two and otherwise
  // the button lands after Save. A null anchor, or one that is not on this bar, means the front of
  // the bar for `before` and the end otherwise.
  auto at = anchor ? std::find(list.begin(), list.end(), anchor) : list.end();
  if (at == list.end())
    at = before ? list.begin() : list.end();
  else if (!before)
    ++at;
  list.insert(at, &button);
  button.bar = &bar;
}

HostToolButton* HostToolbars::FindButton(const HostToolBar& bar, ASAtom name) const {
  for (HostToolButton* b : bar.buttons)
    if (b->name == name) return b;
  return nullptr;
}

HostToolButton* HostToolbars::FindButton(const std::string& name) const {
  for (auto& b : buttons_) {
    const char* text = atoms_.GetString(b->name);
    // Buttons that were created but not yet placed on a bar are passed over; among placed ones
    // with equal names, the one created first wins.
    if (b->bar && text && name == text) return b.get();
  }
  return nullptr;
}

std::vector<HostToolBar*> HostToolbars::TopBars() const {
  std::vector<HostToolBar*> out;
  for (auto& b : bars_)
    if (!b->flyout) out.push_back(b.get());
  return out;
}

bool HostToolbars::ComputeEnabled(HostToolButton& button, std::string* failure) {
  if (button.separator) return false;
  // Without an enable procedure the host's own test decides, and a button with neither counts as
  // enabled.
  if (!button.enabled) return button.hostEnabled ? button.hostEnabled() : true;
  bool answer = false;
  std::string why;
  // A procedure that fails under Guard makes the button count as disabled, and the reason reaches
  // the caller only if `failure` was passed.
  if (!HostNotifications::Guard(
          [&] { answer = reinterpret_cast<AVComputeEnabledProc>(button.enabled)(button.enabledData) != 0; }, &why)) {
    if (failure) *failure = std::string("the enable procedure of ") + atoms_.GetString(button.name) + " " + why;
    return false;
  }
  return answer;
}

bool HostToolbars::ComputeMarked(HostToolButton& button, std::string* failure) {
  // Having no procedure means unmarked here, the opposite of the default for enabling.
  if (!button.marked) return false;
  bool answer = false;
  std::string why;
  if (!HostNotifications::Guard(
          [&] { answer = reinterpret_cast<AVComputeMarkedProc>(button.marked)(button.markedData) != 0; }, &why)) {
    if (failure) *failure = std::string("the mark procedure of ") + atoms_.GetString(button.name) + " " + why;
    return false;
  }
  return answer;
}

HostToolbars::Run HostToolbars::Execute(HostToolButton& button, std::string* failure) {
  if (!ComputeEnabled(button, failure)) return failure && !failure->empty() ? Run::Failed : Run::Disabled;
  // A button's own procedure takes precedence over `hostExecute`, which is not tried as a fallback
  // when that procedure fails. An enabled button with neither gives NoProcedure.
  if (button.execute) {
    std::string why;
    if (!HostNotifications::Guard(
            [&] { reinterpret_cast<AVExecuteProc>(button.execute)(button.executeData); }, &why)) {
      *failure = std::string("the procedure of ") + atoms_.GetString(button.name) + " " + why;
      return Run::Failed;
    }
    return Run::Ran;
  }
  if (button.hostExecute) {
    button.hostExecute();
    return Run::Ran;
  }
  return Run::NoProcedure;
}
