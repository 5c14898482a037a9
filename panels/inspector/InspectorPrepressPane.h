// The Object panel's "Prepress" tab: a pane of tabs over the selected
// objects' print-production attributes. Tabs 3 to 6 hold the halftone, OPI
// and duplicate pages and the transparency pane.
#pragma once

#include <cstdint>

#include "panels/inspector/InspectorPanels.h"

class InspectorPrepressPane : public InspectorPane {
 public:
  enum : int32_t { kDefinition = 71600, kTabs = 71602 };
  InspectorPrepressPane(UIPanel& panel, UIViewObject* panelView);
  // Tab 5 with the Select Objects or a text tool.
  bool IsEnabled(int32_t tab) override;

 protected:
  std::vector<UIPanel*> BuildChildren() override;
};

void RegisterPrepressPaneLayout();
