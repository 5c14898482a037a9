// The Inspector's panels of the Measure and Guides tools. The Measure page
// shows the tool's two points, their distances and angle in the
// program-wide unit and in the page's displayed orientation, following the
// pointer while the tool works; the Guides page makes new guides, shows the
// selected guides' positions (live while they are dragged) and holds the
// guide preferences. Both pages also hold their tool's preferences. Neither
// keeps a value of its own: the points and guides are the session's, the
// settings are preferences.
#pragma once

#include <cstdint>
#include <vector>

#include "panels/inspector/InspectorPanels.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/AcroView.h"
#include "tools/ToolReadouts.h"
#include "ui/toolkit/UnitField.h"

class InspectorMeasurePanel : public InspectorToolPanel {
 public:
  enum : int32_t { kDefinition = 76000, kHeader = 76001 };
  InspectorMeasurePanel(UIPanel& p, UIViewObject* w) : InspectorToolPanel(p, w, kDefinition, {16}) {}
  // The header asks for point 1 or point 2.
  void ShowPrompt(int32_t point);

 protected:
  std::vector<UIPanel*> BuildChildren() override;
  // The prompt from the session's marker count.
  void Refresh() override;
};

class InspectorMeasurePage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 76100, kDx = 76102, kDy = 76105, kDistance = 76108, kAngle = 76111, kX1 = 76152, kY1 = 76155,
    kX2 = 76162, kY2 = 76165, kUnitPopup = 76202, kNoSign = 76204, kYUp = 76206, kYDown = 76208,
    kColor1 = 76212, kColor2 = 76214,
  };
  InspectorMeasurePage(InspectorMeasurePanel& panel, UIViewObject* panelView);
  ~InspectorMeasurePage() override;
  // The page while it exists, else null.
  static InspectorMeasurePage* Current();

  // The tool's entries: point 1 or point 2 follows the pointer (a device
  // point of the page view); a marker moved by the keys is shown again.
  void ShowFeedback(AVPageView view, int32_t x, int32_t y);
  void ShowSecondPointFeedback(AVPageView view, int32_t x, int32_t y);
  void ShowFirstPointMoved();
  void ShowSecondPointMoved();
  void ShowPrompt(int32_t point) { fPanel.ShowPrompt(point); }

 protected:
  void Refresh() override;
  void OnControl(int32_t message) override;

 private:
  // Point k (0 or 1) at a page point, in the displayed orientation; the
  // other point from its marker, and the results when both are known.
  void ShowPoint(int32_t k, const ASFixedPoint& point, bool clearMissingSecond);
  void ShowPointValues(int32_t k, const ASFixedPoint& point);
  void ClearPoint(int32_t k);
  void ShowResults(const ASFixedPoint& first, const ASFixedPoint& second);
  void ClearResults();

  InspectorMeasurePanel& fPanel;
  UnitField fUnits;
};

class InspectorGuidesPanel : public InspectorToolPanel {
 public:
  enum : int32_t { kDefinition = 77000, kHeader = 77001 };
  InspectorGuidesPanel(UIPanel& p, UIViewObject* w) : InspectorToolPanel(p, w, kDefinition, {15}) {}
  // The header's text.
  void ShowStatus(int32_t textId);

 protected:
  std::vector<UIPanel*> BuildChildren() override;
};

class InspectorGuidesPage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 77100, kNewHorizontal = 77102, kNewVertical = 77103, kHorizontalColor = 77107,
    kVerticalColor = 77109, kShown = 77111, kMagnetic = 77113, kAreaLabel = 77115, kArea = 77116,
    kAreaUnit = 77117, kUnitPopup = 77119, kHorizontalLabel = 77121, kHorizontalValue = 77122,
    kHorizontalUnit = 77123, kVerticalLabel = 77124, kVerticalValue = 77125, kVerticalUnit = 77126,
  };
  InspectorGuidesPage(InspectorGuidesPanel& panel, UIViewObject* panelView);
  ~InspectorGuidesPage() override;
  static InspectorGuidesPage* Current();

  // The tool's entries: the selected guides (indices into the session's
  // guide list, negative for none), and the same while dragged through a
  // page point.
  void ShowGuide(int32_t horizontal, int32_t vertical);
  void ShowGuideDrag(int32_t horizontal, int32_t vertical, const ASFixedPoint& position);
  void ShowStatus(int32_t textId) { fPanel.ShowStatus(textId); }

 protected:
  void Refresh() override;
  void OnControl(int32_t message) override;

 private:
  // A null position takes each guide's own.
  void ShowGuides(int32_t horizontal, int32_t vertical, const ASFixedPoint* position);

  InspectorGuidesPanel& fPanel;
  UnitField fUnits;
};

void RegisterMeasureGuidesPageLayouts();
// Fills in the Measure and Guides tools' read-outs.
void FillMeasureGuidesReadouts(ToolReadouts& readouts);
