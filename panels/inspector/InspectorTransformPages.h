// The pages of the four transform tools' panels (Rotate, Shear, Scale and
// Move Selection): the selection's box as the page is seen on screen, the
// tool's cross hair, the live values while the tool drags (angle, shear
// angles, scale factors, the moved box) and the tool preferences (constrain
// angle, cross-hair colour, measurement unit). The pages change no
// document; the tools call the panels' feedback entries while they run,
// which do nothing while the page is not shown.
#pragma once

#include <cstdint>

#include "panels/inspector/InspectorPanels.h"
#include "platform/hostapi/AcroView.h"
#include "ui/toolkit/UnitField.h"

// What the four pages share. Controls are numbered from the definition id
// b: b+6..b+8 left, width, right (unit b+9), b+11..b+13 bottom, height, top
// (unit b+14), and on the pages with a cross hair its x at b+17 (unit b+18)
// and y at b+20 (unit b+21).
class InspectorTransformPage : public InspectorPage {
 public:
  struct Controls {
    int32_t definition;
    bool crossHair;
    int32_t constrainAngle, color, unitPopup;  // 0: none on the page
  };
  InspectorTransformPage(UIPanel& panel, UIViewObject* panelView, const Controls& controls);
  bool IsEnabled(int32_t tab) override { return tab == 1; }

  // The cross-hair fields from a page point in points (user space), turned
  // as the page is seen.
  void ShowCrossHairPoint(double x, double y);
  // The cross-hair fields from the session's cross hair, cleared without one.
  void ShowCrossHair();
  // The box (least x, least y, greatest x, greatest y in points) turned as
  // the page is seen; with `edgesOnly` the width and height stay.
  void ShowBox(const double box[4], bool edgesOnly);
  void ClearBox();
  UIViewObject* View() const { return GetRootView(); }

 protected:
  void Refresh() override;
  void OnControl(int32_t message) override;
  // The live values as they stand when no drag runs.
  virtual void ResetLiveValues() {}
  // The selection's box (the union of the objects' boxes) when every
  // selected object can be transformed.
  static bool SelectionBox(double box[4]);

 private:
  int32_t Id(int32_t offset) const { return fControls.definition + offset; }
  Controls fControls;
  UnitField fUnits;
};

class InspectorRotatePage : public InspectorTransformPage {
 public:
  enum : int32_t { kDefinition = 70310, kAngle = 70333 };
  InspectorRotatePage(UIPanel& panel, UIViewObject* panelView);
  ~InspectorRotatePage() override;
  static InspectorRotatePage* Live();

 protected:
  void ResetLiveValues() override;
};

class InspectorShearPage : public InspectorTransformPage {
 public:
  enum : int32_t { kDefinition = 70360, kAlpha = 70383, kBeta = 70393 };
  InspectorShearPage(UIPanel& panel, UIViewObject* panelView);
  ~InspectorShearPage() override;
  static InspectorShearPage* Live();

 protected:
  void ResetLiveValues() override;
};

class InspectorScalePage : public InspectorTransformPage {
 public:
  enum : int32_t { kDefinition = 70410, kFactorX = 70433, kFactorY = 70443 };
  InspectorScalePage(UIPanel& panel, UIViewObject* panelView);
  ~InspectorScalePage() override;
  static InspectorScalePage* Live();

 protected:
  void ResetLiveValues() override;
};

class InspectorMovePage : public InspectorTransformPage {
 public:
  enum : int32_t { kDefinition = 70460 };
  InspectorMovePage(UIPanel& panel, UIViewObject* panelView);
  ~InspectorMovePage() override;
  static InspectorMovePage* Live();
  // The box of the last refresh with a transformable selection (least x,
  // least y, greatest x, greatest y in points), which the move feedback
  // offsets.
  static const double* StoredBox();

 protected:
  void Refresh() override;
};

void RegisterTransformPageLayouts();
