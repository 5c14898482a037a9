// The Line-art Editing panel's one page, Path Editing, for the four path
// tools: the selection's bounds in the user's unit, the unit itself, and
// the sub-path and anchor-point commands of the path-node editor as
// buttons, each run as one undoable edit, enabled by what the selected
// sub-paths and their selected anchor points allow.
#pragma once

#include <cstdint>

#include "panels/inspector/InspectorPanels.h"
#include "ui/toolkit/UnitField.h"

class InspectorPathEditingPage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 73100, kLeft = 73105, kWidth = 73106, kRight = 73107, kXUnit = 73108, kBottom = 73110,
    kHeight = 73111, kTop = 73112, kYUnit = 73113, kOpenPath = 73114, kClosePath = 73115, kReversePath = 73116,
    kCombineSubpaths = 73117, kSplitInSubpaths = 73118, kUnitPopup = 73120, kLinePoint = 73122,
    kCurvePoint = 73123, kSmoothenPoint = 73124,
  };
  InspectorPathEditingPage(UIPanel& panel, UIViewObject* panelView);
  bool IsEnabled(int32_t tab) override { return tab == 1; }

 protected:
  void Refresh() override;
  void OnControl(int32_t message) override;

 private:
  UnitField fUnits;
};

// The panel again, header and page, after the node selection changed;
// nothing while the panel does not exist or another tool's panel shows.
void RefreshLineArtPanel();

void RegisterPathEditingPageLayout();
