// The "Remove" page of Global Change: removes the objects (or the text)
// inside or outside an area of the page, on the scope's pages. The area is
// grabbed from the Area tool's rectangle or the selection's bounds.
#pragma once

#include <cstdint>

#include "panels/GlobalChangePalette.h"
#include "ui/toolkit/UnitField.h"

// Kept while the plug-in is loaded (in no preference file).
struct RemoveAreaSettings {
  // Left, bottom, right, top in points, in unrotated page space.
  double area[4] = {0, 0, 612, 792};
  // 1 inside, 2 outside; 0 until the page is first made.
  int32_t side = 0;
  // 1 text only, 2 all object types; 0 until the page is first made.
  int32_t types = 0;
  bool overlapping = false;
};
RemoveAreaSettings& GetRemoveAreaSettings();

class GlobalChangeRemovePage : public GlobalChangePage {
 public:
  enum : int32_t {
    kDefinition = 81100,
    kLeft = 81127, kWidth = 81128, kRight = 81129, kBottom = 81132, kHeight = 81133, kTop = 81134,
    kGrab = 81140, kInside = 81142, kOutside = 81144, kTextOnly = 81147, kAllTypes = 81149,
    kOverlapping = 81151, kUnit = 81181
  };
  GlobalChangeRemovePage(UIPanel& category, UIViewObject* view, GlobalChangePalette& palette);
  static void RegisterLayout();

  bool IsComplete() override;
  bool SupportsSelection() override { return false; }
  // The scope (AND text only), the region (AND), Remove Selection.
  void BuildOperations(XAVActionSequence& sequence) override;

 protected:
  void OnViewCreated() override;
  void Refresh() override;
  void OnControl(int32_t id) override;

 private:
  UnitField fUnits;
};
