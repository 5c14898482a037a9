/*
 * Tidies what a user entered in a settings editor: numbers are held in range, pop-ups trimmed and
 * rectangles kept from being empty.
 */
#include "operations/framework/EditorFields.h"

#include <cmath>
#include <utility>

#include "foundation/system/GOSVersion.h"

#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"

int32_t GetControlInteger(UIDialog& dialog, int32_t control, int32_t lowest, int32_t highest) {
  const double value = std::trunc(dialog.GetControlReal(control));
  // Written as a negation so that NaN, which fails every comparison, also gives lowest before the
  // cast.
  if (!(value >= lowest)) return lowest;
  if (value >= highest) return highest;
  return static_cast<int32_t>(value);
}

void KeepFirstPopupEntries(UIDialog& dialog, int32_t control, int32_t count) {
  auto* popup = dynamic_cast<PopupMenu*>(dialog.GetControl(control));
  if (popup == nullptr) return;
  while (popup->GetItemCount() > count) popup->DeleteItem(popup->GetItemCount() - 1);
}

void SetEditedCorner(double rect[4], int32_t index, double value) {
  if (index < 0 || index > 3) return;
  rect[index] = value;
  // Axis 0 pairs indexes 0 and 2, axis 1 pairs 1 and 3.
  for (int axis = 0; axis < 2; ++axis) {
    double& low = rect[axis];
    double& high = rect[axis + 2];
    if (high < low) {
      std::swap(low, high);
      GBeep();
    }
    if (low == high) {
      high += 1;
      GBeep();
    }
  }
}
