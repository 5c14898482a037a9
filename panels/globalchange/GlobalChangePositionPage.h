// The "Position" page of Global Change: moves (odd and even pages apart),
// scales, flips or rotates the contents of the scope's pages.
#pragma once

#include <cstdint>

#include "panels/GlobalChangePalette.h"
#include "ui/toolkit/UnitField.h"

// Kept while the plug-in is loaded (in no preference file).
struct PositionSettings {
  // 1 move, 2 scale, 3 flip, 4 rotate.
  int32_t mode = 1;
  // Horizontal and vertical, in points.
  double oddMove[2] = {0, 0}, evenMove[2] = {0, 0};
  // 0 none chosen, 1 shrink to fit, 2 scale to fit, 3 by the percentages.
  int32_t scaleKind = 0;
  // 0 centre, 1 lower left, 2 upper left, 3 lower right, 4 upper right.
  int32_t scaleAnchor = 0;
  double horizontal = 100, vertical = 100;
  // 0 none chosen, 1 horizontal, 2 vertical.
  int32_t flipKind = 0;
  double angle = 90;
  int32_t rotationAnchor = 0;
};
PositionSettings& GetPositionSettings();

class GlobalChangePositionPage : public GlobalChangePage {
 public:
  enum : int32_t {
    kDefinition = 80600,
    kMoveMode = 80611, kOddX = 80614, kOddY = 80615, kEvenX = 80618, kEvenY = 80619, kUnit = 80622,
    kScaleMode = 80631, kShrink = 80632, kFit = 80634, kPercent = 80636, kHorizontal = 80639, kVertical = 80642,
    kScaleAnchor = 80646, kFlipMode = 80651, kFlipHorizontal = 80652, kFlipVertical = 80654,
    kRotateMode = 80661, kAngle = 80663, kRotationAnchor = 80666
  };
  GlobalChangePositionPage(UIPanel& category, UIViewObject* view, GlobalChangePalette& palette)
      : GlobalChangePage(category, view, kDefinition, 1, palette), fUnits(this) {}
  static void RegisterLayout();

  bool IsComplete() override;
  bool SupportsSelection() override { return false; }
  void BuildOperations(XAVActionSequence& sequence) override;

 protected:
  void OnViewCreated() override;
  void Refresh() override;
  void OnControl(int32_t id) override;

 private:
  UnitField fUnits;
};
