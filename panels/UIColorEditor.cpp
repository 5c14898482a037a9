/*
 * Runs a block of dialog controls that sets a fill and a stroke colour, each taken from the
 * repository, the selected elements or typed device values. The caller owns the state:
 * UpdateControls shows it in the controls, and HandleControl changes it after a control was used
 * without redrawing, so UpdateControls has to follow. Fill and stroke use the same code, the
 * stroke's controls lying kColorStrokeBlock ids higher. SaveColors and LoadColors keep the colours
 * as named swatches in a repository document, with the names in a parameter store. The functions
 * at the end offer all this to the operation editors as a table of function pointers.
 */
#include "panels/UIColorEditor.h"

#include <cmath>

#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "color/XAColor.h"
#include "operations/framework/XARepositoryColor.h"
#include "operations/framework/XAVColorBlockEditor.h"
#include "panels/RepositoryColorDialogs.h"
#include "pdfmodel/cos/XAParamStore.h"
#include "pdfmodel/elements/XAElement.h"
#include "plugin/services/GModuleRegistry.h"
#include "session/XARepositoryDocument.h"
#include "session/XASelection.h"
#include "ui/toolkit/UIDialog.h"

namespace {

// The test needs the gray, RGB and CMYK kinds to be consecutive, as do the radio loop in
// UpdateBlock and the index arithmetic in HandleBlock.
bool IsDeviceKind(int32_t kind) { return kind >= kColorKindGray && kind <= kColorKindCMYK; }

// Black in the device space of a kind.
XAColor BlackOfKind(int32_t kind) {
  // Gray and RGB are black at 0, CMYK with K at 1. A kind that is neither gray nor RGB gets the
  // CMYK black.
  if (kind == kColorKindGray) return XAColor(0.0);
  if (kind == kColorKindRGB) return XAColor(0.0, 0.0, 0.0);
  return XAColor(0.0, 0.0, 0.0, 1.0);
}

void Check(UIDialog& dialog, int32_t id, bool checked) {
  if (checked)
    dialog.CheckControl(id);
  else
    dialog.UncheckControl(id);
}

void DisableAndUncheck(UIDialog& dialog, int32_t id) {
  dialog.EnableControl(id, false);
  dialog.UncheckControl(id);
}

// A value field in percent of a component, 0 when the colour is absent.
void ShowComponent(UIDialog& dialog, int32_t id, bool present, const XAColor& color, int32_t component) {
  // A component of 0.25 is shown as 25; HandleBlock does the reverse when a field is edited.
  dialog.SetControlReal(id, present ? color.GetComponent(component) * 100.0 : 0.0, -2);
}

}  // namespace

void UIColorEditor::GetSelectionColors(bool& commonFill, bool& commonStroke) {
  commonFill = commonStroke = false;
  // With the flag at 0 neither colour counts as common, and UpdateBlock then disables the
  // selection radio and both of its options.
  if (fSelectionFlag == 0) return;
  const XASelection* selection = XASelection::HasKind(kElementKind);
  if (!selection) return;
  // The same comparison runs twice, first for the fill and then for the stroke; the two lambdas
  // hide which one is meant.
  for (bool stroke : {false, true}) {
    auto has = [stroke](const XAElement* e) { return stroke ? e->HasStroke() : e->HasFill(); };
    auto colorOf = [stroke](const XAElement* e, XAColor& out) {
      if (stroke)
        e->GetStrokeColor(out);
      else
        e->GetFillColor(out);
    };
    // The first element supplies the reference, so without that colour on it there is no common
    // one. With a red fill, no fill and a red fill, the fill is common; a blue one in third place
    // would end the loop with false.
    const XAElement* first = selection->Item(0);
    bool common = has(first);
    XAColor reference(-1.0);
    if (common) colorOf(first, reference);
    for (int32_t i = 1; common && i < selection->Count(); ++i) {
      const XAElement* element = selection->Item(i);
      if (!has(element)) continue;  // elements without that colour are skipped
      XAColor other(-1.0);
      colorOf(element, other);
      if (!other.Equals(reference)) common = false;
    }
    (stroke ? commonStroke : commonFill) = common;
  }
}

void UIColorEditor::UpdateControls(UIDialog& dialog, bool fillPresent, const XAColor& fill,
                                   bool strokePresent, const XAColor& stroke, int32_t mode, int32_t& fillKind,
                                   int32_t& strokeKind) {
  // The selection is compared once and both results go to both blocks, since a fill may be taken
  // from the selection's stroke and the other way round.
  bool commonFill = false, commonStroke = false;
  GetSelectionColors(commonFill, commonStroke);
  UpdateBlock(dialog, 0, mode == kColorModeFill || mode == kColorModeFillAndStroke, fillPresent, fill, fillKind,
              commonFill, commonStroke);
  UpdateBlock(dialog, kColorStrokeBlock, mode == kColorModeStroke || mode == kColorModeFillAndStroke, strokePresent,
              stroke, strokeKind, commonFill, commonStroke);
}

void UIColorEditor::UpdateBlock(UIDialog& dialog, int32_t block, bool active, bool present,
                                const XAColor& color, int32_t& kind, bool commonFill, bool commonStroke) {
  auto id = [&](int32_t offset) { return ControlId(block + offset); };
  // An unused block has its controls disabled and its fields emptied, but the use box is only
  // unchecked, so that the user can still turn the block on again. The caller's colour and kind
  // are not touched.
  if (!active) {
    dialog.UncheckControl(id(kColorUseBox));
    dialog.EnableControl(id(kColorSwatch), false);
    dialog.EnableControl(id(kColorLoadButton), false);
    DisableAndUncheck(dialog, id(kColorRepositoryRadio));
    // Runs over consecutive offsets, so the selection controls, the device radio and the three
    // space radios must stay together in the enumeration.
    for (int32_t offset = kColorSelectionRadio; offset <= kColorCMYKRadio; ++offset)
      DisableAndUncheck(dialog, id(offset));
    for (int32_t offset : {kColorField1, kColorField2, kColorField3, kColorField4}) {
      dialog.EnableControl(id(offset), false);
      dialog.ClearControlText(id(offset));
    }
    return;
  }

  dialog.CheckControl(id(kColorUseBox));
  dialog.EnableControl(id(kColorSwatch), true);
  // Without a colour the swatch keeps what it last showed.
  if (present) dialog.SetControlColor(id(kColorSwatch), color);

  dialog.EnableControl(id(kColorRepositoryRadio), true);
  Check(dialog, id(kColorRepositoryRadio), kind == kColorKindRepository);
  dialog.EnableControl(id(kColorLoadButton), kind == kColorKindRepository);

  if (commonFill || commonStroke) {
    // A fill set to follow the selection's fill turns to the stroke when just the stroke is
    // common; the next line does the opposite for the stroke block. The kind is a reference, so
    // the caller's state changes as well.
    if (block == 0 && kind == kColorKindSelectionFill && !commonFill) kind = kColorKindSelectionStroke;
    if (block != 0 && kind == kColorKindSelectionStroke && !commonStroke) kind = kColorKindSelectionFill;
    dialog.EnableControl(id(kColorSelectionRadio), true);
    Check(dialog, id(kColorSelectionRadio), kind == kColorKindSelectionFill || kind == kColorKindSelectionStroke);
    dialog.EnableControl(id(kColorSelectionFillOption), commonFill);
    // The option is checked only if it is also enabled, so a kind the selection cannot serve shows
    // no mark.
    Check(dialog, id(kColorSelectionFillOption), commonFill && kind == kColorKindSelectionFill);
    dialog.EnableControl(id(kColorSelectionStrokeOption), commonStroke);
    Check(dialog, id(kColorSelectionStrokeOption), commonStroke && kind == kColorKindSelectionStroke);
  } else {
    // The kind is left alone here, even if it names a selection colour.
    for (int32_t offset : {kColorSelectionRadio, kColorSelectionFillOption, kColorSelectionStrokeOption})
      DisableAndUncheck(dialog, id(offset));
  }

  const bool device = IsDeviceKind(kind);
  dialog.EnableControl(id(kColorDeviceRadio), true);
  Check(dialog, id(kColorDeviceRadio), device);
  for (int32_t k = kColorKindGray; k <= kColorKindCMYK; ++k) {
    // The radio is found by its distance from gray, so the radios must follow the order of the
    // kinds: RGB, one after gray, belongs to the second radio.
    const int32_t radio = id(kColorGrayRadio + (k - kColorKindGray));
    dialog.EnableControl(radio, device);
    Check(dialog, radio, kind == k);
  }

  dialog.EnableControl(id(kColorField1), device);
  if (device)
    ShowComponent(dialog, id(kColorField1), present, color, 0);
  else
    dialog.ClearControlText(id(kColorField1));
  // Kinds outside the device spaces fall through to "C:", because they show the CMYK arrangement
  // with empty, disabled fields.
  dialog.SetControlText(id(kColorLabel1), kind == kColorKindGray ? "G:" : kind == kColorKindRGB ? "R:" : "C:");

  if (kind == kColorKindRGB || kind == kColorKindCMYK) {
    for (int32_t offset : {kColorField2, kColorField3}) {
      dialog.ShowControl(id(offset), true);
      dialog.EnableControl(id(offset), true);
    }
    ShowComponent(dialog, id(kColorField2), present, color, 1);
    ShowComponent(dialog, id(kColorField3), present, color, 2);
    dialog.SetControlText(id(kColorLabel2), kind == kColorKindRGB ? "G:" : "M:");
    dialog.SetControlText(id(kColorLabel3), kind == kColorKindRGB ? "B:" : "Y:");
    dialog.ShowControl(id(kColorPercent2), true);
    dialog.ShowControl(id(kColorPercent3), true);
  } else {
    for (int32_t offset : {kColorField2, kColorField3}) {
      dialog.ClearControlText(id(offset));
      dialog.EnableControl(id(offset), false);
      // Gray has a single component and hides these fields; for a repository or selection colour
      // they stay visible but disabled.
      dialog.ShowControl(id(offset), kind != kColorKindGray);
    }
    dialog.SetControlText(id(kColorLabel2), "M:");
    dialog.SetControlText(id(kColorLabel3), "Y:");
    dialog.ShowControl(id(kColorPercent2), kind != kColorKindGray);
    dialog.ShowControl(id(kColorPercent3), kind != kColorKindGray);
  }

  if (kind == kColorKindCMYK) {
    dialog.ShowControl(id(kColorField4), true);
    dialog.EnableControl(id(kColorField4), true);
    ShowComponent(dialog, id(kColorField4), present, color, 3);
    dialog.ShowControl(id(kColorLabel4), true);
    dialog.ShowControl(id(kColorPercent4), true);
  } else {
    dialog.ClearControlText(id(kColorField4));
    dialog.EnableControl(id(kColorField4), false);
    // The fourth component exists in CMYK alone, so gray and RGB hide it, while repository and
    // selection kinds leave it visible and disabled.
    const bool shown = kind != kColorKindGray && kind != kColorKindRGB;
    for (int32_t offset : {kColorLabel4, kColorField4, kColorPercent4}) dialog.ShowControl(id(offset), shown);
  }
}

void UIColorEditor::HandleControl(UIDialog& dialog, int32_t id, bool& fillPresent, XAColor& fill,
                                  bool& strokePresent, XAColor& stroke, int32_t& mode, int32_t& fillKind,
                                  int32_t& strokeKind) {
  // Ids become offsets from the block's base, and those of the stroke are brought back to the
  // fill's range, so HandleBlock needs one set of cases. An id outside both ranges is ignored.
  const int32_t offset = id - fBaseId;
  if (offset >= kColorUseBox && offset <= kColorPercent4)
    HandleBlock(dialog, offset, false, fillPresent, fill, mode, fillKind);
  else if (offset >= kColorStrokeBlock + kColorUseBox && offset <= kColorStrokeBlock + kColorPercent4)
    HandleBlock(dialog, offset - kColorStrokeBlock, true, strokePresent, stroke, mode, strokeKind);
}

void UIColorEditor::HandleBlock(UIDialog& dialog, int32_t offset, bool stroke, bool& present,
                                XAColor& color, int32_t& mode, int32_t& kind) {
  const int32_t block = stroke ? kColorStrokeBlock : 0;
  if (offset == kColorUseBox) {
    // One mode covers both boxes, so each change has to preserve the other half. Checking the fill
    // box turns stroke into fill and stroke; unchecking it then returns to stroke.
    const bool checked = dialog.IsControlChecked(ControlId(block + offset));
    if (!stroke)
      mode = checked ? (mode == kColorModeStroke ? kColorModeFillAndStroke : kColorModeFill)
                     : (mode == kColorModeFillAndStroke ? kColorModeStroke : kColorModeNone);
    else
      mode = checked ? (mode == kColorModeFill ? kColorModeFillAndStroke : kColorModeStroke)
                     : (mode == kColorModeFillAndStroke ? kColorModeFill : kColorModeNone);
    return;
  }

  // The first selected element's fill or stroke colour, when the selection
  // holds page elements only.
  auto takeSelected = [&] {
    // The kind is read here to choose between stroke and fill, so it must be set before the call.
    // Without a suitable selection the colour and its presence stay as they were.
    const XASelection* selection = XASelection::HasKind(kElementKind);
    if (!selection) return;
    if (kind == kColorKindSelectionStroke)
      selection->Item(0)->GetStrokeColor(color);
    else
      selection->Item(0)->GetFillColor(color);
    present = true;
  };
  switch (offset) {
    case kColorRepositoryRadio:
    case kColorLoadButton: {
      // Choosing the radio again does nothing when the repository is already the source; the load
      // button opens the dialog each time.
      if (offset == kColorRepositoryRadio && kind == kColorKindRepository) return;
      // Set before the dialog runs, so after a cancel the repository remains the source while the
      // previous colour is kept.
      kind = kColorKindRepository;
      XAColor picked = stroke ? XAColor(0.0) : XAColor(-1.0);
      GText name;
      if (PickRepositoryColor(picked, name, kAllColorsMask)) {
        if (!present) color = XAColor(0.0);
        present = true;
        color.Assign(picked);
      }
      return;
    }
    case kColorSelectionRadio: {
      bool commonFill = false, commonStroke = false;
      GetSelectionColors(commonFill, commonStroke);
      // Each block prefers its own colour of the selection and falls back on the other one, so a
      // fill takes the stroke when no common fill exists.
      if (!stroke)
        kind = commonFill ? kColorKindSelectionFill : kColorKindSelectionStroke;
      else
        kind = commonStroke ? kColorKindSelectionStroke : kColorKindSelectionFill;
      takeSelected();
      return;
    }
    case kColorSelectionFillOption:
    case kColorSelectionStrokeOption:
      kind = offset == kColorSelectionFillOption ? kColorKindSelectionFill : kColorKindSelectionStroke;
      takeSelected();
      return;
    case kColorDeviceRadio:
    case kColorGrayRadio:
    case kColorRGBRadio:
    case kColorCMYKRadio: {
      // The device radio itself starts with CMYK. The other three give their kind by their
      // distance from the gray radio.
      kind = offset == kColorDeviceRadio ? kColorKindCMYK : kColorKindGray + (offset - kColorGrayRadio);
      // ConvertToFamily takes this index, not a family number, hence the ColorIndexToFamily call
      // in the comparison below.
      const int32_t index = kind - kColorKindGray;  // DeviceGray, DeviceRGB, DeviceCMYK
      if (!present) {
        // An absent colour starts as black in the chosen space; a present one is converted, and
        // becomes black if that fails.
        color = BlackOfKind(kind);
        present = true;
      } else if (!color.IsValid() || color.GetFamily() != ColorIndexToFamily(index)) {
        // A colour already in the space stays as it is.
        if (!color.ConvertToFamily(index, nullptr)) color = BlackOfKind(kind);
      }
      return;
    }
    case kColorField1:
    case kColorField2:
    case kColorField3:
    case kColorField4: {
      double value = dialog.GetControlReal(ControlId(block + offset));
      if (!(value >= 0)) value = 0;  // below 0 or no number
      if (value > 100) value = 100;
      // The division by 2 relies on the field offsets lying two apart: the third field is 4 past
      // the first and sets component 2. An entry of 50 is stored as 0.5, and the limits above keep
      // the result within 0 to 1.
      color.SetComponent((offset - kColorField1) / 2, value * 0.01);
      return;
    }
    default:
      return;
  }
}

// The key moves on by two whether or not a colour is saved, which keeps it in step with
// LoadColors. Starting at 10, the fill has key 10, the stroke 11, and the caller continues at 12.
void UIColorEditor::SaveColors(XAParamStore& store, XARepositoryDocument& repository, int32_t& key,
                               const GBytes& baseName, bool saveFill, bool saveStroke, const XAColor& fill,
                               const XAColor& stroke) {
  if (saveFill) SaveColor(store, repository, key, baseName, false, fill);
  ++key;
  if (saveStroke) SaveColor(store, repository, key, baseName, true, stroke);
  ++key;
}

void UIColorEditor::SaveColor(XAParamStore& store, XARepositoryDocument& repository, int32_t key,
                              const GBytes& baseName, bool stroke, const XAColor& color) {
  GBytes name;
  // A name already in the store is used again, so saving twice replaces the same element. A new
  // unique name is made only for a key without one.
  if (!store.Has(key) || !store.GetString(key, name)) {
    name = repository.MakeUniqueName(baseName);
    store.SetString(key, name, true);
  }
  PDEPath path = nullptr;
  RunInHostFrame([&] {
    path = MakeColorSwatch(color, stroke);  // an invalid colour is stored as black
    repository.StoreElement(name, path);
  });
  // The swatch made above is released once the store call is over; the pointer is still null if
  // none was made. Saving the repository document is left to the caller.
  if (path) RunInHostFrame([&] { PDERelease(path); });
}

void UIColorEditor::LoadColors(const XAParamStore& store, XARepositoryDocument& repository, int32_t& key,
                               bool& fillPresent, bool& strokePresent, XAColor& fill, XAColor& stroke) {
  // The fill must be read before the stroke, as SaveColors numbers them; the key advances even
  // when a colour is missing.
  fillPresent = LoadColor(store, repository, key++, false, fill);
  strokePresent = LoadColor(store, repository, key++, true, stroke);
}

bool UIColorEditor::LoadColor(const XAParamStore& store, XARepositoryDocument& repository, int32_t key, bool stroke,
                              XAColor& color) {
  GBytes name;
  // The colour passed in is left unchanged when the key holds no name.
  if (!store.Has(key) || !store.GetString(key, name)) return false;
  // A name without its element leaves the colour absent.
  PDEElement element = repository.FindElement(name);
  if (!element) return false;
  // Set as the last step within the frame, so it stays false if the graphics state could not be
  // read that far.
  bool loaded = false;
  RunInHostFrame([&] {
    PDEGraphicState state;
    PDEElementGetGState(element, &state, sizeof state);
    XAColor read(-1.0);
    // The swatch carries its colour as stroke or as fill, matching the flag SaveColor gave to
    // MakeColorSwatch.
    read.InitFrom(stroke ? state.strokeColorSpec : state.fillColorSpec);
    color.Reset(&read);
    loaded = true;
  });
  RunInHostFrame([&] { PDERelease(element); });
  return loaded;
}

namespace {
// The editor object lives for this one call; what must last between calls is in the block state,
// which UpdateControls may also correct.
void ShowOperationBlock(UIDialog& dialog, int32_t baseId, XAVColorBlockState& state) {
  UIColorEditor(baseId, 0).UpdateControls(dialog, state.fillPresent, state.fill, state.strokePresent, state.stroke,
                                          state.mode, state.fillSource, state.strokeSource);
}

void TakeOperationBlock(UIDialog& dialog, int32_t baseId, int32_t control, XAVColorBlockState& state) {
  UIColorEditor(baseId, 0).HandleControl(dialog, control, state.fillPresent, state.fill, state.strokePresent,
                                         state.stroke, state.mode, state.fillSource, state.strokeSource);
}

void SaveOperationBlock(XAParamStore& store, XARepositoryDocument& repository, int32_t& key, const GBytes& baseName,
                        const XAVColorBlockState& state) {
  // The base id is 0 because saving touches no controls. The presence flags decide which colours
  // are written; the mode and the sources are not stored here.
  UIColorEditor(0, 0).SaveColors(store, repository, key, baseName, state.fillPresent, state.strokePresent, state.fill,
                                 state.stroke);
}

void LoadOperationBlock(const XAParamStore& store, XARepositoryDocument& repository, int32_t& key,
                        XAVColorBlockState& state) {
  UIColorEditor(0, 0).LoadColors(store, repository, key, state.fillPresent, state.strokePresent, state.fill,
                                 state.stroke);
}

// The order of the entries is show, take, save, load. The editor setter receives the table's
// address, so the table has to outlive its installation.
const XAVColorBlockEditor kOperationBlock = {&ShowOperationBlock, &TakeOperationBlock, &SaveOperationBlock,
                                             &LoadOperationBlock};

GPluginModule gOperationBlockModule(&InstallOperationColorBlock, &UninstallOperationColorBlock);
}  // namespace

void InstallOperationColorBlock() { SetColorBlockEditor(&kOperationBlock); }
// Clearing the pointer withdraws the table, so that the operation editors no longer reach these
// functions.
void UninstallOperationColorBlock() { SetColorBlockEditor(nullptr); }
