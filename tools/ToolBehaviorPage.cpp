/*
 * Shows stored preferences in the page's controls and writes each one back as soon as its control
 * changes. The seven tool-group boxes share one integer preference, one bit per box, and a single
 * table ties control to bit in both directions. The unit goes through the unit field member
 * instead, and the PDF version box has a preference of its own.
 */
#include "tools/ToolBehaviorPage.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPrefs.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// The tool-group mask that decides for which tools the Inspector opens, and
// whether saving keeps the PDF version.
constexpr int32_t kToolGroupMaskKey = 23, kKeepVersionKey = 35;

// Ties a check box to its bit in the stored mask. The bits are saved in the user's preferences, so
// renumbering one would change the meaning of masks already stored.
struct GroupBox {
  int32_t control;
  int32_t bit;
};
constexpr GroupBox kGroupBoxes[] = {{90302, 1}, {90304, 2}, {90306, 4}, {90308, 8},
                                    {90310, 16}, {90312, 32}, {90314, 64}};

const GStringTableEntry kTexts[] = {
    {90300, "Tool Behavior"},
    {90301, "Show the Dorvane Inspector when selecting the following tools:"},
    {90303, "Object editing tools"},
    {90305, "Object creation tools"},
    {90307, "Copy and Paste attributes tool"},
    {90309, "Eyedropper tool"},
    {90311, "Guides tool"},
    {90313, "Measure tool"},
    {90315, "Select similar tool"},
    {80812, "Measurement Units:"},
    {1300, "Points"}, {1301, "Picas"}, {1302, "Inches"}, {1303, "Centimeters"}, {1304, "Millimeters"},
    {90318, "PDF version"},
    {90320, "Prevent the automatic change of the PDF version when saving"},
};

// A check box with its label caption to the right.
#define DV_LABELLED_BOX(box, y)                        \
  kClassCheckBox, box, 30, 4, 20, y, 16, 16, 0,        \
      kClassCaption, (box) + 1, 30, 4, 40, (y) + 1, 330, 15, 2, 1, (box) + 1, 0

// Each box's caption uses the text numbered one above the box, so box 90302 shows text 90303. A
// new box therefore needs two neighbouring numbers and an entry in the text table.
constexpr int32_t kLayout[] = {
    kClassView, ToolBehaviorPage::kDefinition, 0x656E5553,  30, 4, 5, 33, 390, 222,  34, 1, 2,  1,
      kClassCaption, 90301,  30, 4, 10, 4, 370, 15,  2, 1, 90301,  0,
      DV_LABELLED_BOX(90302, 24),
      DV_LABELLED_BOX(90304, 42),
      DV_LABELLED_BOX(90306, 60),
      DV_LABELLED_BOX(90308, 78),
      DV_LABELLED_BOX(90310, 96),
      DV_LABELLED_BOX(90312, 114),
      DV_LABELLED_BOX(90314, 132),
      kClassGroupBox, 90316,  30, 4, 10, 152, 195, 30,  0,
      kClassCaption, 80812,  30, 4, 16, 160, 96, 15,  2, 1, 80812,  0,
      kClassPopupMenu, ToolBehaviorPage::kUnitPopup,  30, 4, 114, 157, 84, 20,  0,
      kClassGroupBox, 90318,  30, 4, 10, 186, 370, 30,  0,
      DV_LABELLED_BOX(ToolBehaviorPage::kKeepVersionBox, 194),
      0};
#undef DV_LABELLED_BOX

int32_t StoredMask() { return static_cast<int32_t>(GPrefs::Get(ProductPrefsSection(), kToolGroupMaskKey).ToInteger()); }
}  // namespace

ToolBehaviorPage::ToolBehaviorPage(UIHandler* dialog, UIViewObject* parentView, UIListenerList* owner)
    : UIPanel(dialog, parentView, kDefinition, owner), fUnit(this) {}

void ToolBehaviorPage::RegisterLayout() {
  RegisterBuiltinTable("enUS", kTexts);
  RegisterDefinition(kLayout, nullptr);
}

void ToolBehaviorPage::OnViewCreated() {
  if (auto* popup = dynamic_cast<PopupMenu*>(GetControl(kUnitPopup))) {
    // Emptied first, so that filling the popup again cannot list the units twice.
    popup->DeleteAllItems();
    // The order matters: the popup's value passes to and from the unit field unchanged, so an
    // item's position stands for its unit.
    for (uint32_t text = 1300; text <= 1304; ++text) popup->AppendItem(GetLocalizedText(text));
  }
}

void ToolBehaviorPage::UpdateControls() {
  const int32_t mask = StoredMask();
  for (const GroupBox& box : kGroupBoxes) SetControlValue(box.control, (mask & box.bit) != 0 ? 1 : 0);
  SetControlValue(kUnitPopup, fUnit.GetUnit());
  SetControlValue(kKeepVersionBox, GPrefs::Get(ProductPrefsSection(), kKeepVersionKey).ToInteger() != 0 ? 1 : 0);
}

void ToolBehaviorPage::ControlChanged(int32_t id) {
  for (const GroupBox& box : kGroupBoxes) {
    if (box.control != id) continue;
    // The mask is read afresh and only this box's bit changes, so the other bits survive, even
    // those without a box here. With 5 stored, checking 90304 (bit 2) gives 7, while unchecking
    // 90306 (bit 4) gives 1.
    const int32_t old = StoredMask();
    const int32_t mask = IsControlChecked(id) ? (old | box.bit) : (old & ~box.bit);
    GPrefs::Set(kUserPrefsStore, ProductPrefsSection(), kToolGroupMaskKey, GText(mask));
    return;
  }
  if (id == kUnitPopup) {
    fUnit.SetUnit(GetControlValue(kUnitPopup));
    return;
  }
  if (id == kKeepVersionBox)
    GPrefs::Set(kUserPrefsStore, ProductPrefsSection(), kKeepVersionKey, GText(IsControlChecked(id) ? "1" : "0"));
}
