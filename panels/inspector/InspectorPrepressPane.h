// The Object panel's "Prepress" tab: a pane of six tabs over the selected
// objects' print-production attributes: the summary and overprint pages,
// then the halftone, OPI and duplicate pages and the transparency pane.
#pragma once

#include <cstdint>

#include "panels/inspector/InspectorPanels.h"

class InspectorPrepressPane : public InspectorPane {
 public:
  enum : int32_t { kDefinition = 71600, kTabs = 71602 };
  InspectorPrepressPane(UIPanel& panel, UIViewObject* panelView);
  // Tab 5 with the Select Objects tool or a text tool.
  bool IsEnabled(int32_t tab) override;

 protected:
  // The tabs' pages in tab order.
  std::vector<UIPanel*> BuildChildren() override;
};

// The pane's layout with those of its pages.
void RegisterPrepressPaneLayout();
