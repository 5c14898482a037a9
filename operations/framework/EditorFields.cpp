#include "operations/framework/EditorFields.h"

#include <cmath>

#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"

int32_t GetControlInteger(UIDialog& dialog, int32_t control, int32_t lowest, int32_t highest) {
  const double value = std::trunc(dialog.GetControlReal(control));
  if (!(value >= lowest)) return lowest;
  if (value >= highest) return highest;
  return static_cast<int32_t>(value);
}

void KeepFirstPopupEntries(UIDialog& dialog, int32_t control, int32_t count) {
  auto* popup = dynamic_cast<PopupMenu*>(dialog.GetControl(control));
  if (popup == nullptr) return;
  while (popup->GetItemCount() > count) popup->DeleteItem(popup->GetItemCount() - 1);
}
