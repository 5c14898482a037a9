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

// The Inspector's varnish from the spot colour list (the Edit menu's
// Duplicate): available when the list has a current entry and something is
// selected; runs Create Varnish with the entry's colourant name and
// overprint switch over the selection as one undoable edit.
bool CanCreateVarnishFromSpotList();
void CreateVarnishFromSpotList();
