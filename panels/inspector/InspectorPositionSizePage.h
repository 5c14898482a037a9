// The Object panel's "Position" tab for the Select Objects tool: the
// selection's box as numbers in the user's unit, and for one text run or
// image its aspect ratio and angle. An edit moves, resizes, rotates or flips
// the selection as one edit; the numeric transforms scale, rotate and flip
// it about the centre of its box. Entries that would collapse the selection
// or give no finite transform are refused with a beep.
#pragma once

#include <cstdint>

#include "panels/inspector/InspectorPanels.h"
#include "ui/toolkit/UnitField.h"

class InspectorPositionSizePage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 71700, kLeft = 71722, kWidth = 71723, kRight = 71724, kXUnit = 71725, kBottom = 71732,
    kHeight = 71733, kTop = 71734, kYUnit = 71735, kRatio = 71752, kAngle = 71762, kScale = 71771,
    kScalePercent = 71772, kDouble = 71774, kHalve = 71776, kRotate = 71781, kRotateAngle = 71782,
    kRotateLeft = 71784, kRotateRight = 71786, kFlipHorizontally = 71791, kFlipVertically = 71793,
  };
  InspectorPositionSizePage(UIPanel& panel, UIViewObject* panelView);
  // Tab 6 with the Select Objects tool.
  bool IsEnabled(int32_t tab) override;

  // Each one edit of the selection about the point (cx, cy) in points.
  virtual void ScaleSelection(double sx, double sy, double cx, double cy);
  virtual void FlipSelection(double sx, double sy, double cx, double cy);
  virtual void RotateSelection(double angle, double cx, double cy);

 protected:
  void Refresh() override;
  void OnControl(int32_t message) override;

 private:
  // The beep, then the current values back in the fields.
  void Refuse();
  UnitField fUnits;
};

// A box (left, bottom, right, top in points) in two rows of unit fields:
// the X row's ids are left, width, right and the right's unit label, the Y
// row's bottom, height, top and the top's unit label.
void ShowBoxInRows(UnitField& units, int32_t xRow, int32_t yRow, const double box[4]);

class XASelection;
// The selection's box on the current page (left, bottom, right, top) in the
// page's own user space, as the moves and transforms take it and as every
// page of the Inspector shows it; all zero when the current record is no
// editing session.
void SelectionBox(const XASelection& selection, double box[4]);

void RegisterPositionSizePageLayout();
