/*
 * Refills a check editor's pop-up with consecutive check texts when its number of entries differs
 * from the wanted count.
 */
#include "operations/checks/CheckEditorControls.h"

#include <cmath>
#include <vector>

#include "operations/checks/XAVCheckScope.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"

void SetPopupTexts(UIDialog& dialog, int32_t control, uint32_t firstText, int32_t count) {
  auto* popup = dynamic_cast<PopupMenu*>(dialog.GetControl(control));
  // Only the count is compared: a pop-up that already has count entries keeps them.
  if (popup == nullptr || popup->GetItemCount() == count) return;
  std::vector<GText> items;
  for (int32_t i = 0; i < count; ++i) items.push_back(CheckText(firstText + static_cast<uint32_t>(i)));
  popup->SetItems(items);
}
