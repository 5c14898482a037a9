/*
 * Edits the settings of one remap rule in working fields and writes them back only on OK. The
 * constructor copies the rule into the fields, OnControl changes a field for the control used, and
 * the closing Refresh sets the controls from the fields again, so the fields hold the state and
 * the controls merely show it. The source and target colour pages share one layout and one pair of
 * methods, told apart by the base id of the page. StoreInto turns the fields back into a rule, and
 * RunColorRemapRuleDialogOn calls it after the dialog has closed with OK.
 */
#include "panels/ColorRemapRuleDialog.h"

#include <cmath>

#include "binding/PDFEditCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "panels/RepositoryColorDialogs.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "plugin/services/GModuleRegistry.h"
#include "ui/toolkit/ColorField.h"

namespace {
// Dialog controls.
constexpr int32_t kFromPopup = 15012, kAllOtherCaption = 15015, kToPopup = 15014;
constexpr int32_t kKeepRadio = 15004, kOnRadio = 15006, kOffRadio = 15008;
// Pages by kind.
constexpr int32_t kSourcePages[] = {15400, 15100, 15200, 15300};  // kinds 1000-1003
constexpr int32_t kTargetPages[] = {15500, 15600, 15700};         // kinds 2000-2002
// Offsets in a colour page.
constexpr int32_t kRepositoryRadio = 1, kRepositoryCaption = 2, kLoadButton = 3, kProcessRadio = 4, kModelPopup = 5,
                  kFirstRow = 6, kColorField = 14;
// A control's id is the page's base plus its offset: the model popup of the source page is 15100 +
// 5 = 15105, that of the target page 15605.
constexpr int32_t kSourceColorPage = 15100, kTargetColorPage = 15600;
// Range page.
constexpr int32_t kRangeModelPopup = 15201, kFirstRangeRow = 15202, kRangeRowStep = 6;
// Special colours.
constexpr int32_t kGrayRadio = 15301, kBlackRadio = 15303;
constexpr int32_t kSpecialGray = 3000, kSpecialBlack = 3001;
// The radio buttons of the colour spaces 1 to 8 (source) and 1 to 6 and 8
// (target).
constexpr int32_t kSourceSpaceRadios[] = {15416, 15402, 15404, 15406, 15408, 15410, 15412, 15414};
// The index plus one is the colour space, so the order matters: 15706 at index 3 stands for space
// 4. Space 8 has its own radio button because choosing it also needs a Separation colour.
constexpr int32_t kTargetSpaceRadios[] = {15717, 15702, 15704, 15706, 15708, 15710};
constexpr int32_t kTargetSeparationRadio = 15712, kSeparationCaption = 15715, kSeparationLoad = 15716;
constexpr int32_t kSeparationSpace = 8;
// Component captions: "G:", then "R:", "G:", "B:", then "C:", "M:", "Y:", "K:".
constexpr uint32_t kGrayCaption = 15180, kRGBCaptions[] = {15181, 15180, 15182},
                   kCMYKCaptions[] = {15183, 15184, 15185, 15186};
// What the repository's picker offers: families 1-5, 7 and 8; only
// Separation colours for the target colour space.
constexpr int32_t kRepositoryMask = kDeviceAndICCColorsMask, kSeparationMask = kSpotColorsMask;

// Relies on the process families being numbered without a gap. The model popup uses the same
// order, with family - 1 as its item.
bool IsProcessFamily(int32_t family) { return family >= kColorFamilyDeviceGray && family <= kColorFamilyCalRGB; }

// The number of component rows of a process family.
int32_t RowsOf(int32_t family) {
  switch (family) {
    case kColorFamilyDeviceGray:
    case kColorFamilyCalGray: return 1;
    case kColorFamilyDeviceRGB:
    case kColorFamilyCalRGB: return 3;
    case kColorFamilyDeviceCMYK: return 4;
    // No rows for the other families, which hides the component controls of a colour page.
    default: return 0;
  }
}

// The row must be below RowsOf(family), since the caption tables are not checked; the callers skip
// the rows beyond it.
uint32_t RowCaption(int32_t family, int32_t row) {
  if (RowsOf(family) == 1) return kGrayCaption;
  if (RowsOf(family) == 3) return kRGBCaptions[row];
  return kCMYKCaptions[row];
}

// Black in a process family (popup item 0-4): gray 0, RGB (0, 0, 0), CMYK
// (0, 0, 0, 1), and the calibrated spaces with components 0.
XAColor ProcessBlack(int32_t item) {
  switch (item) {
    case 0: return XAColor(0.0);
    case 2: return XAColor(0.0, 0.0, 0.0, 1.0);
    case 3:
    case 4: {
      XAColor color(0.0);
      PDEColorSpace space = CreateColorSpace(ColorFamilyToIndex(item == 3 ? kColorFamilyCalGray : kColorFamilyCalRGB));
      // Without the calibrated space the answer falls back to plain gray 0, so the caller still
      // gets a colour.
      if (space == nullptr) return color;
      XAColorSpec spec;
      spec.space = space;
      color.InitFrom(spec);
      // The space is released only after InitFrom has read it through the spec.
      PDERelease(reinterpret_cast<PDEObject>(space));
      return color;
    }
    // Item 1, RGB, and any item outside the popup's range end here.
    default: return XAColor(0.0, 0.0, 0.0);
  }
}

// A typed percentage: unreadable or negative gives 0, above 100 gives 100.
double Percent(double value) { return !(value >= 0) ? 0 : value > 100 ? 100 : value; }

// The text of a percentage without decimals.
GText PercentText(double value) { return GText(static_cast<int32_t>(std::lround(value))); }

// What the repository caption says of a colour that is no process colour.
GText RepositoryCaption(const XAColor& color) {
  const int32_t family = color.GetFamily();
  if (family == kColorFamilyLab) return GetLocalizedText(15411);
  if (family == kColorFamilyICCBased) {
    GText text = GetLocalizedText(15413);
    const int32_t device = color.GetICCDeviceFamily();
    // Device family 6 takes the same text as a Lab colour above; a family not listed gives 0, and
    // the caption then stays without an addition.
    const uint32_t deviceText = device == 1 ? 15401 : device == 2 ? 15403 : device == 3 ? 15405 : device == 6 ? 15411 : 0;
    if (deviceText != 0) {
      text.Append(GText(" "));
      text.Append(GetLocalizedText(deviceText));
    }
    return text;
  }
  if (family == kColorFamilySeparation) return PlatformText(color.GetSpotName());
  return GetLocalizedText(15102);
}

bool PickFromRepository(XAColor& color, int32_t mask) {
  // The picker's interface wants a place for the name; the dialog has no use for it and drops it.
  GText name;
  return PickRepositoryColor(color, name, mask);
}
}  // namespace

ColorRemapRuleDialog::ColorRemapRuleDialog(const XARemapRule& rule)
    : UIModalDialog(kDefinition, 0, kOK, kCancel),
      fKind(rule.fromKind),
      fTargetKind(rule.toKind),
      fOverprint(rule.overprint),
      fSourceColor(0.0, 0.0, 0.0),
      fRangeModel(rule.rangeSpace),
      fSpecial(rule.special),
      fSourceSpace(rule.fromSpace),
      fTargetColor(0.0, 0.0, 0.0),
      fTargetSpace(rule.toSpace) {
  // A rule without a valid colour leaves the black RGB set above, so the colour page has values to
  // show and edit.
  if (rule.fromColor.IsValid()) fSourceColor.Assign(rule.fromColor);
  if (rule.toColor.IsValid()) fTargetColor.Assign(rule.toColor);
  // In a rule, toColor serves two target kinds: it is the target colour itself or, with space 8,
  // the Separation colour that goes with the space. Here the two are held apart.
  if (fTargetSpace == kSeparationSpace && rule.toColor.IsValid()) fTargetSeparation.Assign(rule.toColor);
  for (int i = 0; i < 8; ++i) fRanges[i] = rule.ranges[i];
}

void ColorRemapRuleDialog::StoreInto(XARemapRule& rule) const {
  // Resetting first loses nothing the dialog needs, because the constructor has copied the
  // settings out of the rule.
  rule = XARemapRule();
  rule.fromKind = fKind;
  rule.toKind = fTargetKind;
  rule.overprint = fOverprint;
  switch (fKind) {
    case XARemapRule::kFromSpace: rule.fromSpace = fSourceSpace; break;
    case XARemapRule::kFromColor: rule.fromColor.Assign(fSourceColor); break;
    case XARemapRule::kFromRange:
      rule.rangeSpace = fRangeModel;
      for (int i = 0; i < 8; ++i) rule.ranges[i] = fRanges[i];
      break;
    case XARemapRule::kFromSpecial: rule.special = fSpecial; break;
    default: break;
  }
  if (fTargetKind == XARemapRule::kToColor) rule.toColor.Assign(fTargetColor);
  if (fTargetKind == XARemapRule::kToSpace) {
    rule.toSpace = fTargetSpace;
    if (fTargetSpace == kSeparationSpace) rule.toColor.Assign(fTargetSeparation);
  }
}

void ColorRemapRuleDialog::Refresh() {
  SetControlValue(kKeepRadio, fOverprint == 1 ? 1 : 0);
  SetControlValue(kOnRadio, fOverprint == 2 ? 1 : 0);
  SetControlValue(kOffRadio, fOverprint == 0 ? 1 : 0);
  // The fall-back rule's kind cannot change.
  const bool allOther = fKind == XARemapRule::kFromAllOther;
  ShowControl(kFromPopup, !allOther);
  ShowControl(kAllOtherCaption, allOther);
  // Popup items count from the first kind, so kind 1002 is item 2; OnControl adds the same base
  // back.
  if (!allOther) SetControlValue(kFromPopup, fKind - XARemapRule::kFromSpace);
  SetControlValue(kToPopup, fTargetKind - XARemapRule::kToKeep);
  for (int32_t i = 0; i < 4; ++i) ShowControl(kSourcePages[i], fKind == XARemapRule::kFromSpace + i);
  for (int32_t i = 0; i < 3; ++i) ShowControl(kTargetPages[i], fTargetKind == XARemapRule::kToKeep + i);
  // Hidden pages are filled too, so a page is up to date as soon as its kind is chosen.
  RefreshColorPage(kSourceColorPage, fSourceColor);
  RefreshColorPage(kTargetColorPage, fTargetColor);
  RefreshRangePage();
  SetControlValue(kGrayRadio, fSpecial == kSpecialGray ? 1 : 0);
  SetControlValue(kBlackRadio, fSpecial == kSpecialBlack ? 1 : 0);
  RefreshSpacePages();
}

void ColorRemapRuleDialog::RefreshColorPage(int32_t base, const XAColor& color) {
  const int32_t family = color.GetFamily();
  const bool process = IsProcessFamily(family);
  const int32_t rows = RowsOf(family);
  for (int32_t row = 0; row < 4; ++row) {
    // Each row takes two ids, the caption and then its field: row 2 of the source page has 15110
    // and 15111.
    const int32_t caption = base + kFirstRow + 2 * row;
    const bool shown = row < rows;
    ShowControl(caption, shown);
    ShowControl(caption + 1, shown);
    if (!shown) continue;
    SetControlText(caption, GetLocalizedText(RowCaption(family, row)));
    // Components run from 0 to 1 and are shown as whole percentages, 0.5 as 50; the colour itself
    // keeps its finer value.
    SetControlText(caption + 1, PercentText(color.GetComponent(row) * 100));
  }
  SetControlValue(base + kProcessRadio, process ? 1 : 0);
  SetControlValue(base + kRepositoryRadio, process ? 0 : 1);
  // Other colours have no item in the popup, so it is left as it stands.
  if (process) SetControlValue(base + kModelPopup, family - 1);
  SetControlText(base + kRepositoryCaption, process ? GetLocalizedText(15102) : RepositoryCaption(color));
  // The cast gives null when the control is missing or of another type, and the field is then
  // skipped.
  if (auto* field = dynamic_cast<ColorField*>(GetControl(base + kColorField))) field->SetColor(color);
}

void ColorRemapRuleDialog::RefreshRangePage() {
  SetControlValue(kRangeModelPopup, fRangeModel - 1);
  const int32_t family = fRangeModel;
  const int32_t rows = RowsOf(family);
  for (int32_t row = 0; row < 4; ++row) {
    // Rows are six ids apart: row 1 starts at 15208 and has its two value fields at 15210 and
    // 15212.
    const int32_t first = kFirstRangeRow + kRangeRowStep * row;
    const bool shown = row < rows;
    for (int32_t id = first; id < first + kRangeRowStep; ++id) ShowControl(id, shown);
    if (!shown) continue;
    SetControlText(first, GetLocalizedText(RowCaption(family, row)));
    // Range values are held as percentages already, unlike colour components, so they are not
    // multiplied by 100.
    SetControlText(first + 2, PercentText(fRanges[2 * row]));
    SetControlText(first + 4, PercentText(fRanges[2 * row + 1]));
  }
}

void ColorRemapRuleDialog::RefreshSpacePages() {
  for (int32_t i = 0; i < 8; ++i) SetControlValue(kSourceSpaceRadios[i], fSourceSpace == i + 1 ? 1 : 0);
  for (int32_t i = 0; i < 6; ++i) SetControlValue(kTargetSpaceRadios[i], fTargetSpace == i + 1 ? 1 : 0);
  SetControlValue(kTargetSeparationRadio, fTargetSpace == kSeparationSpace ? 1 : 0);
  SetControlText(kSeparationCaption, fTargetSeparation.IsValid() ? PlatformText(fTargetSeparation.GetSpotName())
                                                                 : GetLocalizedText(15715));
}

// Handles a control of either colour page, changing the colour passed in. It does not update the
// controls; OnControl does that afterwards.
void ColorRemapRuleDialog::ColorPageControl(int32_t base, int32_t id, XAColor& color) {
  const int32_t offset = id - base;
  if (offset == kRepositoryRadio || offset == kLoadButton) {
    XAColor picked(0.0);
    // The choice is made on a separate colour, so a cancelled picker leaves the page's colour
    // alone.
    if (PickFromRepository(picked, kRepositoryMask)) color.Assign(picked);
  } else if (offset == kProcessRadio) {
    // A colour that is already a process colour keeps its values; any other gives way to black
    // RGB.
    if (!IsProcessFamily(color.GetFamily())) color = XAColor(0.0, 0.0, 0.0);
  } else if (offset == kModelPopup) {
    // Choosing a model starts again from black; the old components are not converted.
    color = ProcessBlack(GetControlValue(id));
  } else if (offset >= kFirstRow + 1 && offset <= kFirstRow + 7 && (offset - kFirstRow) % 2 == 1) {
    // The fields have the odd distances 1, 3, 5 and 7 from the first row, and integer division
    // gives the component: offset 11 is (11 - 6) / 2 = 2.
    const int32_t component = (offset - kFirstRow) / 2;
    if (!color.IsValid()) color = XAColor(0.0, 0.0, 0.0, 1.0);
    // Held as 16.16 fixed point, as the host keeps components.
    const double fixed = std::round(Percent(GetControlReal(id)) / 100 * 65536);
    // An entry of 33 becomes 21627 / 65536, about 0.330002, which is shown as 33 again.
    color.SetComponent(component, fixed / 65536);
  }
}

void ColorRemapRuleDialog::OnControl(int32_t id) {
  switch (id) {
    case kKeepRadio: fOverprint = 1; break;
    case kOnRadio: fOverprint = 2; break;
    case kOffRadio: fOverprint = 0; break;
    case kFromPopup:
      if (fKind != XARemapRule::kFromAllOther) fKind = XARemapRule::kFromSpace + GetControlValue(kFromPopup);
      break;
    case kToPopup: fTargetKind = XARemapRule::kToKeep + GetControlValue(kToPopup); break;
    // The ranges are not reset, so the percentages carry over to the rows of the new model.
    case kRangeModelPopup: fRangeModel = GetControlValue(kRangeModelPopup) + 1; break;
    case kGrayRadio: fSpecial = kSpecialGray; break;
    case kBlackRadio: fSpecial = kSpecialBlack; break;
    case kTargetSeparationRadio:
    case kSeparationLoad: {
      // A held Separation colour is taken again; otherwise one is picked.
      if (id == kTargetSeparationRadio && fTargetSeparation.IsValid()) {
        fTargetSpace = kSeparationSpace;
        break;
      }
      XAColor picked(fTargetSeparation.IsValid() ? fTargetSeparation : XAColor(0.0));
      // The space changes only together with a Separation colour, so a cancelled picker or another
      // kind of colour leaves the earlier target space in force.
      if (PickFromRepository(picked, kSeparationMask) && picked.GetFamily() == kColorFamilySeparation) {
        fTargetSeparation.Assign(picked);
        fTargetSpace = kSeparationSpace;
      }
      break;
    }
    default:
      if (id > kSourceColorPage && id <= kSourceColorPage + kColorField) {
        ColorPageControl(kSourceColorPage, id, fSourceColor);
      } else if (id > kTargetColorPage && id <= kTargetColorPage + kColorField) {
        ColorPageControl(kTargetColorPage, id, fTargetColor);
      } else if (id >= kFirstRangeRow && id < kFirstRangeRow + 4 * kRangeRowStep) {
        // Id 15212 is 10 past the first row: row 1, position 4, hence fRanges[3].
        const int32_t row = (id - kFirstRangeRow) / kRangeRowStep, at = (id - kFirstRangeRow) % kRangeRowStep;
        // Only positions 2 and 4 are value fields; the other ids of a row change nothing.
        if (at == 2 || at == 4) fRanges[2 * row + (at == 4 ? 1 : 0)] = Percent(GetControlReal(id));
      } else {
        for (int32_t i = 0; i < 8; ++i)
          if (id == kSourceSpaceRadios[i]) fSourceSpace = i + 1;
        for (int32_t i = 0; i < 6; ++i)
          if (id == kTargetSpaceRadios[i]) fTargetSpace = i + 1;
      }
      break;
  }
  // Also puts the radio buttons back to the held values after a click that changed nothing, such
  // as a cancelled Separation choice.
  Refresh();
}

bool RunColorRemapRuleDialogOn(XARemapRule& rule) {
  ColorRemapRuleDialog dialog(rule);
  // The dialog works on its own copies, so leaving it in any way but OK keeps the caller's rule as
  // it was.
  if (dialog.Run(0, false) != ColorRemapRuleDialog::kOK) return false;
  dialog.StoreInto(rule);
  return true;
}

namespace {
// The Remap Color editor reaches the dialog from plug-in init on.
GPluginModule gRuleDialogModule([] { SetColorRemapRuleDialog(&RunColorRemapRuleDialogOn); },
                                [] { SetColorRemapRuleDialog(nullptr); });
}  // namespace
