// The Navigator panel: one object, made on first use. What the shell needs
// of it: whether it is on screen, showing it and closing it.
#pragma once

class NavigatorPanel {
 public:
  static NavigatorPanel& Instance();
  bool IsShown() const { return fShown; }
  void Show() { fShown = true; }
  void Close() { fShown = false; }

 private:
  NavigatorPanel() = default;
  bool fShown = false;
};
