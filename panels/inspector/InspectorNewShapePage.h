// The new shape panel of the rectangle and ellipse tools: one "Position"
// tab whose page shows a bounding box (lower left, size, upper right) in
// the user's unit: the selection's box at every refresh and, while a shape
// is dragged out, the box of the shape being drawn.
#pragma once

#include <cstdint>

#include "panels/inspector/InspectorPanels.h"
#include "platform/hostapi/AcroSupport.h"
#include "ui/toolkit/UnitField.h"

// A page the single tab never shows (owner data 2).
class InspectorAttributesHandlerPage : public InspectorPage {
 public:
  enum : int32_t { kDefinition = 71950 };
  InspectorAttributesHandlerPage(UIPanel& panel, UIViewObject* panelView);
  bool IsEnabled(int32_t tab) override { return tab == 2; }
};

class InspectorNewShapePage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 71910, kLeft = 71918, kWidth = 71919, kRight = 71920, kXUnit = 71921, kBottom = 71923,
    kHeight = 71924, kTop = 71925, kYUnit = 71926,
  };
  InspectorNewShapePage(UIPanel& panel, UIViewObject* panelView);
  ~InspectorNewShapePage() override;
  bool IsEnabled(int32_t tab) override { return tab == 1; }
  // The shape being drawn, given by the matrix that maps the unit square
  // onto it (16.16); nothing while no new shape page exists.
  static void ShowRect(const ASFixedMatrix& shape);

 protected:
  void Refresh() override;

 private:
  // Left, bottom, right, top in points.
  void ShowBox(double left, double bottom, double right, double top);
  UnitField fUnits;
};

void RegisterNewShapePageLayouts();
