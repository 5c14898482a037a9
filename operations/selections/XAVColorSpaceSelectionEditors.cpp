// The settings editors of Select Default Color Spaces, Select Spot Color and
// Select by Color Space.
#include "foundation/system/GOSVersion.h"
#include "operations/framework/XAVSpotColorPickers.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "operations/selections/SelectionEditorWords.h"
#include "operations/selections/XAVColorSpaceSelections.h"
#include "operations/selections/XAVSelectDefaultColorSpaces.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "ui/toolkit/UIDialog.h"

namespace {
// The pop-ups of Select by Color Space name only the first id, 472614, so the ten colour space
// texts must keep their order and consecutive numbers; a text put between them would shift the
// meaning of the stored indexes.
const GStringTableEntry kEditorTexts[] = {
    {472614, "Device Gray"},
    {472615, "Device RGB"},
    {472616, "Device CMYK"},
    {472617, "Calibrated Gray"},
    {472618, "Calibrated RGB"},
    {472619, "Lab"},
    {472620, "ICC tagged"},
    {472621, "DeviceN"},
    {472622, "Separation"},
    {472623, "NChannel"},
    {472625, "Stroke color space"},
    {472626, "Fill color space"},
    {472627, "Text and line-art"},
    {472628, "Other objects"},
    {471120, "Select All Spot Colors"},
    {471121, "Select Spot Color by Name:"},
    {471122, "Load from Document"},
    {471124, "Load from Repository"},
};
// No factory is given: this registration only brings in the texts.
XAVSelectionRegistration gEditorTexts("", {}, kEditorTexts,
                                      static_cast<int32_t>(sizeof kEditorTexts / sizeof kEditorTexts[0]));

// Default colour spaces: button 1 "used", button 2 "not as PDF/X-3 defines
// them".
constexpr int32_t kUsedRadio = 1, kNotAsPDFX3Radio = 2;
constexpr int32_t kDefaultSpacesWords[] = {
    SELECTION_EDITOR_VIEW(500158),
    kClassRadioButton, kUsedRadio,  30, 4, 0, 0, 230, 32,  2, 1, 492856,  0,
    kClassRadioButton, kNotAsPDFX3Radio,  30, 4, 0, 40, 230, 32,  2, 1, 492857,  0,
    0};
constexpr XAVEditorTable kDefaultSpacesTable = MakeEditorTable(kDefaultSpacesWords);

// Spot colour: all (button 1) or the one named in field 3, which may be
// loaded from the document (button 4) or the repository (button 5).
constexpr int32_t kAllRadio = 1, kNamedRadio = 2, kNameField = 3, kDocumentButton = 4, kRepositoryButton = 5;
// The radio buttons carry no text, so each has a caption with id 0 beside it. The field and the
// two buttons are indented under the second choice because they apply to it alone.
constexpr int32_t kSpotColorWords[] = {
    SELECTION_EDITOR_VIEW(500062),
    kClassRadioButton, kAllRadio,  30, 4, 0, 0, 16, 16,  0,
    SELECTION_CAPTION(0, 20, 0, 270, 16, 471120),
    kClassRadioButton, kNamedRadio,  30, 4, 0, 40, 16, 16,  0,
    SELECTION_CAPTION(0, 20, 40, 270, 16, 471121),
    kClassEditField, kNameField,  30, 4, 50, 60, 200, 22,  3, 1, kTextStyleFieldLeft,  0,
    SELECTION_CAPTION_OF(kClassTextButton, kDocumentButton, 50, 87, 200, 22, 471122),
    SELECTION_CAPTION_OF(kClassTextButton, kRepositoryButton, 50, 117, 200, 22, 471124),
    0};
constexpr XAVEditorTable kSpotColorTable = MakeEditorTable(kSpotColorWords);

// Colour space: the fill and stroke tests of text and line art and the
// test of other objects, each a box with its pop-up of colour spaces.
constexpr int32_t kFillBox = 100, kStrokeBox = 101, kStrokePopup = 102, kFillPopup = 103;
// The ids give no fixed distance from box to pop-up: fill goes from 100 to 103, stroke from 101 to
// 102 and other objects from 200 to 203. The pairs therefore have to be spelled out wherever they
// are used.
constexpr int32_t kOtherBox = 200, kOtherPopup = 203;
constexpr uint32_t kSpaceTexts = 472614;
// Each inner view closes with its own 0, and the last 0 closes the whole. Positions count from the
// enclosing view: both groups place a box at height 40, in views that start at 30 and 160.
constexpr int32_t kColorSpaceWords[] = {
    SELECTION_EDITOR_VIEW(500086),
    kClassView, 0, kEditorLanguageEnUS,  30, 4, 0, 30, 300, 120,  1,
        SELECTION_CAPTION_OF(kClassGroupBox, 0, 0, 0, 290, 115, 472627),
        SELECTION_CHECKBOX(kFillBox, 10, 40),
        SELECTION_CAPTION(0, 30, 40, 100, 16, 472626),
        SELECTION_POPUP(kFillPopup, 130, 40, 140, 20, kSpaceTexts),
        SELECTION_CHECKBOX(kStrokeBox, 10, 70),
        SELECTION_CAPTION(0, 30, 70, 100, 16, 472625),
        SELECTION_POPUP(kStrokePopup, 130, 70, 140, 20, kSpaceTexts),
    0,
    kClassView, 0, kEditorLanguageEnUS,  30, 4, 0, 160, 300, 115,  1,
        SELECTION_CAPTION_OF(kClassGroupBox, 0, 0, 0, 290, 75, 472628),
        SELECTION_CHECKBOX(kOtherBox, 10, 40),
        SELECTION_CAPTION(0, 30, 40, 100, 16, 472626),
        SELECTION_POPUP(kOtherPopup, 130, 40, 140, 20, kSpaceTexts),
    0,
    0};
constexpr XAVEditorTable kColorSpaceTable = MakeEditorTable(kColorSpaceWords);
}  // namespace

// Default colour spaces.

void XAVSelectDefaultColorSpaces::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kDefaultSpacesTable);
  *out = &kDefaultSpacesTable;
}

void XAVSelectDefaultColorSpaces::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kUsedRadio, fNotAsPDFX3 ? 0 : 1);
  dialog.SetControlValue(kNotAsPDFX3Radio, fNotAsPDFX3 ? 1 : 0);
}

void XAVSelectDefaultColorSpaces::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kUsedRadio && control != kNotAsPDFX3Radio) return;
  // The id of the clicked button is the answer, so the button's state needn't be read.
  fNotAsPDFX3 = control == kNotAsPDFX3Radio;
  dialog.Update();
}

// Spot colour.

void XAVSelectSpotColor::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kSpotColorTable);
  *out = &kSpotColorTable;
}

void XAVSelectSpotColor::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kAllRadio, fAll ? 1 : 0);
  dialog.SetControlValue(kNamedRadio, fAll ? 0 : 1);
  // The name is shown even when all spot colours are selected; the field is then merely disabled,
  // so the name isn't lost from view.
  dialog.SetControlText(kNameField, PlatformText(fColorant));
  dialog.EnableControl(kNameField, !fAll);
  dialog.EnableControl(kRepositoryButton, !fAll);
  // Loading from the document needs a current document record as well as the named choice; the
  // repository button depends on the choice alone.
  dialog.EnableControl(kDocumentButton, !fAll && HasCurrentDocumentRecord());
}

void XAVSelectSpotColor::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kAllRadio:
    case kNamedRadio:
      fAll = control == kAllRadio;
      // Repeats the enabling done in ToEditor so that the controls follow the choice at once.
      // fColorant isn't cleared, so going back to the named choice finds the former name.
      dialog.EnableControl(kNameField, !fAll);
      dialog.EnableControl(kRepositoryButton, !fAll);
      dialog.EnableControl(kDocumentButton, !fAll && HasCurrentDocumentRecord());
      break;
    case kNameField: {
      GText name;
      dialog.GetControlText(kNameField, name);
      // The typed text is converted to bytes before it is set as the colorant; ToEditor goes the
      // other way with PlatformText.
      SetColorant(PlatformBytes(name));
      break;
    }
    case kDocumentButton:
    case kRepositoryButton: {
      XAColor picked;
      const bool chosen =
          control == kDocumentButton ? PickDocumentSpotColor(picked) : PickRepositorySpotColor(picked);
      // A picker that returns false ends the call with the colorant and the dialog unchanged.
      if (!chosen) return;
      // Only a Separation colour names a colorant.
      if (picked.GetFamily() != kColorFamilySeparation) {
        // The beep signals that the picked colour was refused; the former colorant stays.
        GBeep();
        return;
      }
      // The colorant has to be set before the field is written, since the field shows fColorant
      // and not the picked colour itself.
      SetColorant(picked.GetSpotName());
      dialog.SetControlText(kNameField, PlatformText(fColorant));
      break;
    }
    default: return;
  }
  dialog.Update();
}

// Colour space.

void XAVSelectByColorSpace::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kColorSpaceTable);
  *out = &kColorSpaceTable;
}

void XAVSelectByColorSpace::ToEditor(UIDialog& dialog) const {
  const struct {
    int32_t box, popup;
    bool test;
    int32_t index;
  } tests[] = {{kFillBox, kFillPopup, fFillTest, fFill},
               {kStrokeBox, kStrokePopup, fStrokeTest, fStroke},
               {kOtherBox, kOtherPopup, fOtherTest, fOther}};
  for (const auto& t : tests) {
    dialog.SetControlValue(t.box, t.test ? 1 : 0);
    dialog.SetControlValue(t.popup, t.index);
    // An unchecked test still shows its colour space, but the pop-up can't be used until the box
    // is checked.
    dialog.EnableControl(t.popup, t.test);
  }
}

void XAVSelectByColorSpace::FromEditor(UIDialog& dialog, int32_t control) {
  // Read once for both sorts of control: for a box it is the check mark, for a pop-up the chosen
  // index.
  const int32_t value = dialog.GetControlValue(control);
  switch (control) {
    case kFillBox:
      // Unchecking clears the test but leaves fFill, so checking again brings back the same colour
      // space. The stroke and other tests work alike.
      fFillTest = value != 0;
      dialog.EnableControl(kFillPopup, fFillTest);
      break;
    case kStrokeBox:
      fStrokeTest = value != 0;
      dialog.EnableControl(kStrokePopup, fStrokeTest);
      break;
    case kOtherBox:
      fOtherTest = value != 0;
      dialog.EnableControl(kOtherPopup, fOtherTest);
      break;
    // The index is stored as it comes and is the same number that ToEditor puts back into the
    // pop-up.
    case kFillPopup: fFill = value; break;
    case kStrokePopup: fStroke = value; break;
    case kOtherPopup: fOther = value; break;
    default: return;
  }
  dialog.Update();
}
