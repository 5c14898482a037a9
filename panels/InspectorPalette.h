// The Inspector palette: the one floating window in which the user sees and
// changes the attributes of the selection, or the settings of the current
// editing tool. It holds one panel per tool family and shows only the panel
// of the current tool (and, for the Select Objects tool, of the selection).
// There is one palette, made on first use and kept while the plug-in is
// loaded; closing it deletes only its window and panels.
#pragma once

#include <cstdint>
#include <memory>

#include "session/XABroadcaster.h"
#include "ui/toolkit/UIDialog.h"

class InspectorPalette : public UIDialog {
 public:
  enum : int32_t { kDefinition = 70000 };
  static InspectorPalette& Instance();
  ~InspectorPalette() override;

  // The palette has its window.
  bool IsShown() const { return HasWindow(); }
  // Hiding the palette closes its window.
  void Hide() override { Close(); }
  // The listener's single call after tool or selection changes: the panels
  // follow the current tool and selection.
  void OnBroadcast(int32_t event, intptr_t value);

 protected:
  // The window, then its panels.
  UIViewObject* CreateWindowView() override;
  // Hides the panels not enabled now, shows (and refreshes) the enabled one.
  void Refresh() override;
  void OnClosing() override;

 private:
  InspectorPalette();
  // The fourteen panels over the window's view; then the listener takes the
  // tool and selection events, coalesced.
  void BuildPanels(UIViewObject* window);

  class Listener : public XABroadcastListener {
   public:
    explicit Listener(InspectorPalette& palette) : fPalette(palette) {}
    void OnEvent(int32_t event, intptr_t value) override { fPalette.OnBroadcast(event, value); }

   private:
    InspectorPalette& fPalette;
  };
  // Made with each window, so that it is registered with the broadcaster of
  // the running core library.
  std::unique_ptr<Listener> fListener;
  UIPanel** fPanels = nullptr;
};

// The Inspector's varnish from the spot colour list (the Edit menu's
// Duplicate): available when the list has a current entry and something is
// selected; runs Create Varnish with the entry's colourant name and
// overprint switch over the selection as one undoable edit.
bool CanCreateVarnish();
void CreateVarnishFromSelection();
