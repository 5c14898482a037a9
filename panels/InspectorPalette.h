// The Inspector palette: one object, made on first use. What the shell
// needs of it: whether it is on screen, and showing it.
#pragma once

class InspectorPalette {
 public:
  static InspectorPalette& Instance();
  bool IsShown() const { return fShown; }
  void Show() { fShown = true; }
  void Hide() { fShown = false; }

 private:
  InspectorPalette() = default;
  bool fShown = false;
};
