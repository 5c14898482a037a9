// The Object panel's "Statistics" tab for the Select Objects tool: what the
// selection, or the current page when nothing is selected, is made of (the
// anchor points of paths, the text bytes of text lines, the data bytes of
// images, the number of shadings, each as a total and as the largest single
// object), with Select All, Deselect All and Expand Selection. The page
// keeps nothing: the selection change its commands make brings the palette
// back to it.
#pragma once

#include <cstdint>

#include "panels/inspector/InspectorPanels.h"

class InspectorStatisticsPage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 71800, kAnchorTotal = 71804, kAnchorLargest = 71805, kTextTotal = 71808, kTextLargest = 71809,
    kImageTotal = 71812, kImageLargest = 71813, kShadings = 71816, kSelectAll = 71819, kDeselectAll = 71820,
    kExpandSelection = 71821, kTitle = 71825,
  };
  InspectorStatisticsPage(UIPanel& panel, UIViewObject* panelView);
  // Tab 7 with the Select Objects tool.
  bool IsEnabled(int32_t tab) override;

 protected:
  void Refresh() override;
  void OnControl(int32_t message) override;
};

void RegisterStatisticsPageLayout();
