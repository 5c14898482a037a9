// The Object panel's second tab: whether the selected painted objects are
// filled and stroked, their fill and stroke colours with their spaces, the
// fill rule of filled paths and the stroke attributes (cap, join, weight,
// miter limit, dash pattern and phase). Every change is one edit of the
// selection; the page then shows the selection anew.
#pragma once

#include <cstdint>

#include "panels/inspector/InspectorPanels.h"
#include "ui/toolkit/UnitField.h"

class XAColor;

class InspectorFillStrokePage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 71300, kFillOn = 71303, kFillOff = 71305, kStrokeOn = 71313, kStrokeOff = 71315,
    kFillGroup = 71320, kNonZero = 71322, kEvenOdd = 71324, kFillColor = 71326, kFillSpace = 71327,
    kStrokeGroup = 71340, kStrokeColor = 71342, kStrokeSpace = 71343, kCapButt = 71344, kJoinMiter = 71347,
    kWeight = 71353, kWeightUnit = 71354, kMiterLimit = 71360, kDashUnit = 71361, kSolid = 71362, kDashed = 71363,
    kFirstDash = 71364, kLastDash = 71371, kPhase = 71372,
  };
  InspectorFillStrokePage(UIPanel& panel, UIViewObject* panelView);
  bool IsEnabled(int32_t tab) override { return tab == 2; }

 protected:
  void Refresh() override;
  // One action for the control's change, run on the selection; then the
  // page shows the selection anew.
  void OnControl(int32_t message) override;

 private:
  // The colour field and the caption of its space, for the fill or the
  // stroke of every selected object.
  void ShowCommonColor(bool fill, int32_t field, int32_t caption);
  void ShowStrokeAttributes();
  void ApplyDashFields();
  UnitField fUnits;
};

void RegisterFillStrokePageLayout();
