// The "Tool Behavior" page of the Preferences dialog: for which groups of
// editing tools the Inspector opens when such a tool is chosen, the
// measurement unit, and whether saving may change the PDF version. Each
// change acts at once; the page has no apply step of its own.
#pragma once

#include <cstdint>

#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UnitField.h"

class ToolBehaviorPage : public UIPanel {
 public:
  enum : int32_t { kDefinition = 90300, kUnitPopup = 90317, kKeepVersionBox = 90319 };
  ToolBehaviorPage(UIHandler* dialog, UIViewObject* parentView, UIListenerList* owner);

  // The page's layout, registered by the dialog before the page is shown.
  static void RegisterLayout();
  // The slot for a control the user changed; other ids are ignored.
  void ControlChanged(int32_t id);

 protected:
  void OnViewCreated() override;
  void UpdateControls() override;
  void OnMessage(int32_t message, void*) override { ControlChanged(message); }

 private:
  UnitField fUnit;
};
