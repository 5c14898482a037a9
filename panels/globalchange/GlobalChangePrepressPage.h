// The "Prepress" page of Global Change: black text set to overprint, white
// text to knock out, or thin lines raised to a minimum line weight, over the
// scope.
#pragma once

#include <cstdint>

#include "panels/GlobalChangePalette.h"
#include "ui/toolkit/UnitField.h"

// Kept while the plug-in is loaded (in no preference file).
struct PrepressSettings {
  // 1 overprint, 2 line weight; 0 until the page is first made.
  int32_t mode = 0;
  bool blackText = false, whiteText = false;
  // In points.
  double minimumLineWeight = 4.0;
};
PrepressSettings& GetPrepressSettings();

class GlobalChangePrepressPage : public GlobalChangePage {
 public:
  enum : int32_t {
    kDefinition = 80800,
    kOverprint = 80802,
    kBlackText = 80803,
    kWhiteText = 80805,
    kLineWeight = 80808,
    kMinimum = 80810,
    kUnit = 80813
  };
  GlobalChangePrepressPage(UIPanel& category, UIViewObject* view, GlobalChangePalette& palette);
  static void RegisterLayout();

  bool IsComplete() override;
  bool SupportsSelection() override;
  // Overprint: per chosen text colour and paint, the text of that colour
  // (AND the scope) and Change Overprint. Line weight: the lines thinner
  // than the minimum (AND the scope) and Change Line Weight.
  void BuildOperations(XAVActionSequence& sequence) override;

 protected:
  void Refresh() override;
  void OnControl(int32_t id) override;

 private:
  UnitField fUnits;
};
