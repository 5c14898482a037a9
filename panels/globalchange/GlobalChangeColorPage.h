// The "Color" page of Global Change: replaces one colour (picked, grabbed
// from the selection, or a range of RGB or CMYK values) by another (picked,
// grabbed or typed) in the fills and then in the strokes of the scope.
#pragma once

#include <cstdint>
#include <optional>

#include "color/XAColor.h"
#include "foundation/base/GText.h"
#include "panels/GlobalChangePalette.h"

// Kept while the plug-in is loaded (in no preference file).
struct ColorChangeSettings {
  // 1 picked ("Repository Color"), 2 grabbed ("Selection Color"), 3 RGB,
  // 4 CMYK; 0 until the page is first made.
  int32_t sourceMode = 0;
  int32_t targetMode = 0;
  std::optional<XAColor> pickedSource, pickedTarget;
  GText pickedSourceName, pickedTargetName;
  // The counter value each grab was stored under; 0 for none.
  int32_t grabbedSource = 0, grabbedTarget = 0;
  // Percentages: from and to of each channel; the typed target values.
  double rangeFrom[4] = {0, 0, 0, 0};
  double rangeTo[4] = {100, 100, 100, 100};
  double target[4] = {0, 0, 0, 0};
  int32_t grabCounter = 0;
};
ColorChangeSettings& GetColorChangeSettings();

class GlobalChangeColorPage : public GlobalChangePage {
 public:
  enum : int32_t {
    kDefinition = 80100,
    kSourcePicked = 80102, kSourcePickedField = 80104, kSourcePickedName = 80105, kSourceLoad = 80106,
    kSourceGrabbed = 80160, kSourceGrabbedField = 80162, kSourceGrabFill = 80163, kSourceGrabStroke = 80164,
    kSourceGrabbedName = 80165, kSourceRgb = 80121, kSourceCmyk = 80123, kRangeRows = 80131,
    kTargetPicked = 80171, kTargetPickedField = 80173, kTargetPickedName = 80174, kTargetLoad = 80175,
    kTargetGrabbed = 80181, kTargetGrabbedField = 80183, kTargetGrabFill = 80184, kTargetGrabStroke = 80185,
    kTargetGrabbedName = 80186, kTargetRgb = 80191, kTargetCmyk = 80194, kTargetRows = 80201,
    kTargetSwatch = 80230, kSave = 80217
  };
  GlobalChangeColorPage(UIPanel& category, UIViewObject* view, GlobalChangePalette& palette);
  static void RegisterLayout();
  // The picked colours hold document objects: released at unload.
  static void ReleaseSettings();

  bool IsComplete() override;
  bool SupportsSelection() override { return fHasSelection; }
  // Two passes, fills then strokes: the scope, the source colour's
  // selection (AND the scope), Change Color.
  void BuildOperations(XAVActionSequence& sequence) override;

 protected:
  void OnViewCreated() override;
  void Refresh() override;
  void OnControl(int32_t id) override;

 private:
  void UpdateSelectionFacts();
  // Stores the first selected object's fill (stroke) colour in the
  // clipboard document under a new counter value.
  void GrabSelectionColor(bool stroke);
  void ShowGrab(int32_t field, int32_t caption, int32_t counter);
  void DescribeColor(int32_t caption, const XAColor& color);
  XAColor FieldColor(int32_t field);
  bool FieldEmpty(int32_t field);
  XAColor TypedTargetColor(int32_t mode);

  bool fHasSelection = false, fAllPainted = false, fCommonFill = false, fCommonStroke = false;
};
