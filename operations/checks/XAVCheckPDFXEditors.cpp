// The settings editors of the PDF/X version key, page box layout and
// trapnet checks.
#include <algorithm>
#include <cstdint>

#include "operations/checks/CheckEditorControls.h"
#include "operations/checks/XAVCheckPDFXVersionKey.h"
#include "operations/checks/XAVCheckPageBoxLayout.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UnitField.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kInvisible = 2;

// Version key: "PDF/X Version key must be" [PDF/X-1a | PDF/X-3].
constexpr int32_t kVersionPopup = 7;
// First of two consecutive text ids, in the order of the version values: 0 is PDF/X-1a and 1 is
// PDF/X-3.
constexpr uint32_t kVersionTexts = 492592;
constexpr int32_t kVersions = 2;
constexpr int32_t kVersionWords[] = {
    kClassView, 500136, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, kInvisible,  1,
    kClassCaption, 1,  30, 4, 0, 3, 250, 16,  2, 1, 492591,  0,
    kClassPopupMenu, kVersionPopup,  30, 4, 0, 25, 120, 22,  7, 1, kVersionTexts,  0,
    0};
constexpr XAVEditorTable kVersionTable = MakeEditorTable(kVersionWords);

// Page box layout: the layout pop-up and its explanation; the two distance
// fields with their unit labels and the unit pop-up; the crop rule radios.
// The fields keep two decimals, and step by one.
enum : int32_t {
  // The ids 2 to 13 form one block of controls that matter only for the press layout, captions
  // included, and ShowLayout switches them in a single loop. The layout pop-up and the explanation
  // lie outside it because they stay usable in both layouts. A new control with an id in the block
  // is switched along with the rest.
  kLayoutPopup = 1, kExplanation = 55, kBleedField = 4, kTrimField = 7, kUnitPopup = 1300,
  kCropTrimRadio = 10, kCropMediaRadio = 12,
  kFirstPressControl = 2, kLastPressControl = 13,
};
constexpr uint32_t kLayoutTexts = 405402;  // "Press Layout", "Screen Viewing Layout"
constexpr uint32_t kScreenExplained = 405422, kPressExplained = 405423;
constexpr int32_t kFieldRight = 4020;
// Headings with id 0 are never disabled. Caption 55 has no text id here, as ShowLayout fills it
// according to the layout.
constexpr int32_t kLayoutWords[] = {
    kClassView, 500140, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, kInvisible,  1,
    kClassCaption, 0,  30, 4, 0, 0, 290, 16,  2, 1, 405401,  0,
    kClassPopupMenu, kLayoutPopup,  30, 4, 10, 21, 150, 22,  7, 1, kLayoutTexts,  0,
    kClassCaption, kExplanation,  30, 4, 10, 48, 280, 48,  0,
    kClassCaption, 2,  30, 4, 0, 110, 200, 16,  2, 1, 405410,  0,
    kClassCaption, 3,  30, 4, 10, 134, 170, 16,  2, 1, 405411,  0,
    kClassSpinValue, kBleedField,  30, 4, 185, 131, 70, 22,  3, 1, kFieldRight,   39, 3, 2, 100, 100,  0,
    kClassCaption, 5,  30, 4, 260, 134, 25, 16,  0,
    kClassCaption, 6,  30, 4, 10, 161, 170, 16,  2, 1, 405412,  0,
    kClassSpinValue, kTrimField,  30, 4, 185, 158, 70, 22,  3, 1, kFieldRight,   39, 3, 2, 100, 100,  0,
    kClassCaption, 8,  30, 4, 260, 161, 25, 16,  0,
    // The unit names are the program's own texts.
    kClassPopupMenu, kUnitPopup,  30, 4, 185, 185, 85, 22,  18, 1, 1300 - 1,  0,
    kClassCaption, 9,  30, 4, 0, 212, 150, 16,  2, 1, 405413,  0,
    kClassRadioButton, kCropTrimRadio,  30, 4, 10, 233, 16, 16,  0,
    kClassCaption, 11,  30, 4, 31, 233, 250, 16,  2, 1, 405414,  0,
    kClassRadioButton, kCropMediaRadio,  30, 4, 10, 250, 16, 16,  0,
    kClassCaption, 13,  30, 4, 31, 250, 250, 32,  2, 1, 405415,  0,
    0};
constexpr XAVEditorTable kLayoutTable = MakeEditorTable(kLayoutWords);

// Trapnets: one radio button per version.
constexpr int32_t kPDFX1aRadio = 1, kPDFX3Radio = 2;
constexpr int32_t kTrapnetWords[] = {
    kClassView, 500139, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, kInvisible,  1,
    kClassRadioButton, kPDFX1aRadio,  30, 4, 0, 0, 250, 32,  2, 1, 492611,  0,
    kClassRadioButton, kPDFX3Radio,  30, 4, 0, 35, 250, 32,  2, 1, 492612,  0,
    0};
constexpr XAVEditorTable kTrapnetTable = MakeEditorTable(kTrapnetWords);

// Registers the table and returns its address, so it may be given only tables that outlive the
// call, as the constants above do.
const XAVEditorTable* Filed(const XAVEditorTable& table) {
  RegisterUIStringTable(table);
  return &table;
}
}  // namespace

void XAVCheckPDFXVersionKey::GetEditorTable(const XAVEditorTable** out) const { *out = Filed(kVersionTable); }

void XAVCheckPDFXVersionKey::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kVersionPopup, kVersionTexts, kVersions);
  // The stored version is the index in the pop-up, so the order of the texts must not change.
  dialog.SetControlValue(kVersionPopup, fVersion);
}

void XAVCheckPDFXVersionKey::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kVersionPopup) {
    const int32_t chosen = dialog.GetControlValue(kVersionPopup);
    // An index other than 0 or 1 keeps the earlier version.
    if (chosen >= 0 && chosen < kVersions) fVersion = chosen;
  }
  dialog.Update();
}

void XAVCheckPageBoxLayout::GetEditorTable(const XAVEditorTable** out) const { *out = Filed(kLayoutTable); }

// Brings the dialog in line with fLayout without touching any setting. ToEditor calls it when
// filling the dialog and FromEditor after a new choice of layout.
void XAVCheckPageBoxLayout::ShowLayout(UIDialog& dialog) const {
  const bool press = fLayout == kPressLayout;
  for (int32_t id = kFirstPressControl; id <= kLastPressControl; ++id) dialog.EnableControl(id, press);
  // The unit pop-up has an id outside the block but serves only the two distances, so it is
  // switched separately.
  dialog.EnableControl(kUnitPopup, press);
  dialog.SetControlText(kExplanation, CheckText(press ? kPressExplained : kScreenExplained));
}

void XAVCheckPageBoxLayout::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kLayoutPopup, kLayoutTexts, 2);
  // The index is mapped by hand, 0 for press and 1 for screen, so it does not depend on the
  // numbers behind the layout constants. FromEditor maps it back the same way.
  dialog.SetControlValue(kLayoutPopup, fLayout == kPressLayout ? 0 : 1);
  ShowLayout(dialog);
  dialog.SetControlValue(kUnitPopup, GetGlobalUnit());
  UnitField unit(&dialog);
  // The distances are kept in points and converted only for display: with inches chosen, 72 points
  // show as 1.
  unit.SetPoints(kBleedField, fBleedDistance, 0, true);
  unit.SetPoints(kTrimField, fTrimDistance, 0, true);
  // The two radios are set as a pair from one comparison, so exactly one is on. Any rule other
  // than "crop equals trim" selects the media button.
  dialog.SetControlValue(kCropTrimRadio, fCropRule == kCropEqualsTrim ? 1 : 0);
  dialog.SetControlValue(kCropMediaRadio, fCropRule == kCropEqualsTrim ? 0 : 1);
}

// Stores the changed control's value at once. Screen layout disables the distance and crop
// controls but leaves their values alone, so they are still there when the press layout is chosen
// again.
void XAVCheckPageBoxLayout::FromEditor(UIDialog& dialog, int32_t control) {
  const UnitField unit(&dialog);
  switch (control) {
    case kLayoutPopup:
      // Only index 1 means the screen layout; any other value falls back to press.
      fLayout = dialog.GetControlValue(kLayoutPopup) == 1 ? kScreenLayout : kPressLayout;
      ShowLayout(dialog);
      break;
    // A distance cannot be negative.
    case kBleedField: fBleedDistance = std::max(0.0, unit.GetPoints(kBleedField)); break;
    case kTrimField: fTrimDistance = std::max(0.0, unit.GetPoints(kTrimField)); break;
    case kUnitPopup:
      // The lengths and their labels follow the chosen unit.
      SetGlobalUnit(dialog.GetControlValue(kUnitPopup));
      ToEditor(dialog);
      break;
    case kCropTrimRadio:
    case kCropMediaRadio:
      // Both buttons share this case, and the id of the one pressed decides the rule.
      fCropRule = control == kCropTrimRadio ? kCropEqualsTrim : kCropEqualsMedia;
      // Both values are written so that the button not pressed goes off.
      dialog.SetControlValue(kCropTrimRadio, control == kCropTrimRadio ? 1 : 0);
      dialog.SetControlValue(kCropMediaRadio, control == kCropTrimRadio ? 0 : 1);
      break;
    default: break;
  }
  dialog.Update();
}

void XAVCheckPDFXTrapnets::GetEditorTable(const XAVEditorTable** out) const { *out = Filed(kTrapnetTable); }

void XAVCheckPDFXTrapnets::ToEditor(UIDialog& dialog) const {
  // One flag drives both buttons, so they cannot both be on after this.
  dialog.SetControlValue(kPDFX1aRadio, fPDFX3 ? 0 : 1);
  dialog.SetControlValue(kPDFX3Radio, fPDFX3 ? 1 : 0);
}

void XAVCheckPDFXTrapnets::FromEditor(UIDialog& dialog, int32_t control) {
  // The id of the pressed button alone decides; its value is not read. Any other id leaves the
  // version as it was.
  if (control == kPDFX1aRadio) fPDFX3 = false;
  if (control == kPDFX3Radio) fPDFX3 = true;
  dialog.Update();
}
