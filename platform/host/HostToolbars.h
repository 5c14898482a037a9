// The host's toolbars: its own toolbar (with "Open", "Save", "Print",
// "endDialogGroup", "Hand", "Zoom", "endToolsGroup"), the toolbars and flyouts
// the plug-ins create, their buttons with icons, help texts, procedures and
// default positions.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostAtoms.h"
#include "platform/hostapi/AcroView.h"

struct HostToolBar;

struct HostToolButton {
  ASAtom name = ASAtomNull;
  void* icon = nullptr;
  bool flag1 = false;
  bool separator = false;
  std::string helpText;
  ASCallback execute = nullptr, enabled = nullptr, marked = nullptr;
  void* executeData = nullptr;
  void* enabledData = nullptr;
  void* markedData = nullptr;
  HostToolBar* flyout = nullptr;
  ASInt32 attribute = 0;
  HostToolBar* bar = nullptr;  // where it was added
  ASExtension owner = nullptr;
  std::function<void()> hostExecute;
  std::function<bool()> hostEnabled;
};

struct HostToolBar {
  std::string name;
  std::string title;
  bool flyout = false;
  std::vector<HostToolButton*> buttons;
  bool hasPosition = false;
  AVToolBarPositionRec position{};
  ASInt32 positionValue = 0;
  ASExtension owner = nullptr;
  HostToolButton* attachedTo = nullptr;  // the button a flyout hangs from
};

class HostToolbars {
 public:
  explicit HostToolbars(HostAtoms& atoms);

  HostToolBar& HostBar() { return *bars_.front(); }
  HostToolBar& Bar(AVToolBar bar) const;
  HostToolButton& Button(AVToolButton button) const;
  static AVToolBar Handle(HostToolBar* bar) { return reinterpret_cast<AVToolBar>(bar); }
  static AVToolButton Handle(HostToolButton* button) { return reinterpret_cast<AVToolButton>(button); }

  HostToolBar* NewBar(const std::string& name, const std::string& title, bool flyout, ASExtension owner);
  HostToolButton* NewButton(ASAtom name, void* icon, bool flag1, bool separator, ASExtension owner);
  // Without an anchor: first when before is set, else last. With one: just
  // before or after it.
  void AddButton(HostToolBar& bar, HostToolButton& button, bool before, HostToolButton* anchor);
  HostToolButton* FindButton(const HostToolBar& bar, ASAtom name) const;
  // By atom text, on every toolbar and flyout.
  HostToolButton* FindButton(const std::string& name) const;
  // Toolbars shown on their own (the flyouts hang from buttons).
  std::vector<HostToolBar*> TopBars() const;

  bool ComputeEnabled(HostToolButton& button, std::string* failure = nullptr);
  bool ComputeMarked(HostToolButton& button, std::string* failure = nullptr);
  enum class Run { Ran, Disabled, NoProcedure, Failed };
  // Runs a button as a click would: only when it is enabled.
  Run Execute(HostToolButton& button, std::string* failure);

 private:
  HostAtoms& atoms_;
  std::vector<std::unique_ptr<HostToolBar>> bars_;
  std::vector<std::unique_ptr<HostToolButton>> buttons_;
};
