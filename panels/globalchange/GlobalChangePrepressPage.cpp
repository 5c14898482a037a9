/*
 * Turns the choice between two prepress changes, overprint values for black or white text or a
 * minimum line weight, into a sequence of operations. The choices sit in one gSettings for the
 * whole plug-in, so they outlive the page object. OnControl writes a control's value there and
 * calls ActivatePalette, Refresh carries the settings back to the controls, and BuildOperations
 * reads them to append selections, the operators that join them and then the change. An operator
 * follows the selections it joins, so the order of the Append calls is the logic.
 */
#include "panels/globalchange/GlobalChangePrepressPage.h"

#include "operations/actions/XAVChangeLineWeight.h"
#include "operations/actions/XAVChangeOverprint.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVColorSelections.h"
#include "operations/selections/XAVSelectByLineWeight.h"
#include "operations/selections/XAVSelectObjectType.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "panels/PanelLayoutMacros.h"
#include "panels/globalchange/GlobalChangePages.h"
#include "pdfmodel/elements/XANode.h"
#include "plugin/services/BuiltinStrings.h"
#include "session/XADocSession.h"
#include "session/XASelection.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
PrepressSettings gSettings;
// Values for the fill and stroke arguments of XAVChangeOverprint; kUnchanged goes to the paint
// that the group did not select by.
constexpr int32_t kUnchanged = 999, kOff = 0, kOn = 2;

// The ids of the buttons, boxes, field and popup must match the enum in the header, through which
// Refresh and OnControl reach them.
constexpr int32_t kLayout[] = {
    GLOBAL_CHANGE_PAGE_VIEW(80800), 1,
    kClassGroupBox, 80801, 30, 4, 5, 5, 238, 80, 2, 1, 80801, 25, 1, 1, 0,
    kClassRadioButton, 80802, 30, 4, 15, 5, 15, 15, 0,
    kClassCheckBox, 80803, 30, 4, 15, 30, 15, 15, 0,
    LABEL(80804, 35, 30, 160, 80804),
    kClassCheckBox, 80805, 30, 4, 15, 55, 15, 15, 0,
    LABEL(80806, 35, 55, 160, 80806),
    kClassGroupBox, 80807, 30, 4, 247, 5, 238, 80, 2, 1, 80807, 25, 1, 1, 0,
    kClassRadioButton, 80808, 30, 4, 257, 5, 15, 15, 0,
    LABEL(80809, 260, 30, 190, 80809),
    kClassEditField, 80810, 30, 4, 260, 50, 70, 22, 5, 1, 6, 26, 1, 5, 0,
    kClassCaption, 80811, 30, 4, 334, 55, 100, 15, 0,
    kClassGroupBox, 80812, 30, 4, 335, 95, 150, 53, 2, 1, 80812, 25, 1, 1, 26, 1, 3, 0,
    kClassPopupMenu, 80813, 30, 4, 345, 113, 130, 22, 7, 1, 1300, 0,
    0};

const GStringTableEntry kTexts[] = {
    {80801, "  Overprint"}, {80804, "Overprint black text"}, {80806, "Knock-out white text"},
    {80807, "  Line Weight"}, {80809, "Force minimum line weight to:"},
};

// The colour of text that counts as black or as white: each range a
// minimum and a maximum from 0 to 1.
struct ColorTest {
  double cmykMin[4], cmykMax[4], rgbMin[3], rgbMax[3], grayMin, grayMax;
};
// CMYK black depends on K alone: 0, 0, 0, 1 passes, while 1, 1, 1, 0 fails however dark it prints.
// In RGB all three components must be low.
constexpr ColorTest kBlack = {{0, 0, 0, 0.95}, {1, 1, 1, 1}, {0, 0, 0}, {0.05, 0.05, 0.05}, 0, 0.05};
constexpr ColorTest kWhite = {{0, 0, 0, 0}, {0.05, 0.05, 0.05, 0.05}, {0.95, 0.95, 0.95}, {1, 1, 1}, 0.95, 1};

// The text of the scope whose fill (paint 1) or stroke (2) passes the test
// gets the overprint values.
void AppendTextGroup(XAVActionSequence& sequence, const ColorTest& test, int32_t paint, int32_t fill, int32_t stroke) {
  const bool scoped = AddGlobalChangeScope(sequence, false);
  sequence.Append(new XAVSelectObjectType(kTextRunKind));
  sequence.AppendLight(new XAVSelectColorRange(test.cmykMin, test.cmykMax, paint, true));
  sequence.AppendLight(new XAVSelectColorRange(test.rgbMin, test.rgbMax, paint));
  sequence.AppendLight(new XAVSelectColorRange(test.grayMin, test.grayMax, paint));
  // With a scope the list reads scope, text, CMYK, RGB, gray, OR, OR, AND, AND: the ORs merge the
  // three colour ranges, the first AND limits them to text, the second to the scope. Without a
  // scope the last AND would lack a partner.
  sequence.Append(new XAVSelectionOperator(kOrOperator));
  sequence.Append(new XAVSelectionOperator(kOrOperator));
  sequence.Append(new XAVSelectionOperator(kAndOperator));
  if (scoped) sequence.Append(new XAVSelectionOperator(kAndOperator));
  sequence.Append(new XAVChangeOverprint(fill, stroke, 0));
}
}  // namespace

PrepressSettings& GetPrepressSettings() { return gSettings; }

GlobalChangePrepressPage::GlobalChangePrepressPage(UIPanel& category, UIViewObject* view,
                                                   GlobalChangePalette& palette)
    : GlobalChangePage(category, view, kDefinition, 3, palette), fUnits(this) {
  // Later pages find the mode of the earlier one and keep it.
  if (gSettings.mode == 0) gSettings.mode = 1;
}

void GlobalChangePrepressPage::RegisterLayout() {
  RegisterDefinition(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
}

bool GlobalChangePrepressPage::IsComplete() {
  if (gSettings.mode == 0 || !GetCurrentDocumentSession()) return false;
  // Overprint needs at least one text colour; the line weight mode needs no more than the open
  // document.
  return gSettings.mode != 1 || gSettings.blackText || gSettings.whiteText;
}

bool GlobalChangePrepressPage::SupportsSelection() { return XASelection::GetCurrent() != nullptr; }

void GlobalChangePrepressPage::BuildOperations(XAVActionSequence& sequence) {
  sequence.Clear();
  if (gSettings.mode == 1) {
    sequence.SetTypeCode(1072);
    if (gSettings.blackText) {
      // Fill and stroke take separate groups because a run may have a black fill and a coloured
      // stroke; each group changes just the paint it tested. With both boxes ticked four groups
      // are built, each starting from the scope again.
      AppendTextGroup(sequence, kBlack, 1, kOn, kUnchanged);
      AppendTextGroup(sequence, kBlack, 2, kUnchanged, kOn);
    }
    if (gSettings.whiteText) {
      AppendTextGroup(sequence, kWhite, 1, kOff, kUnchanged);
      AppendTextGroup(sequence, kWhite, 2, kUnchanged, kOff);
    }
    return;
  }
  sequence.SetTypeCode(1074);
  const bool scoped = AddGlobalChangeScope(sequence, false);
  sequence.AppendLight(new XAVSelectByLineWeight(1, gSettings.minimumLineWeight));
  if (scoped) sequence.Append(new XAVSelectionOperator(kAndOperator));
  // The weight that selected the lines is also the one they get.
  sequence.Append(new XAVChangeLineWeight(gSettings.minimumLineWeight));
}

void GlobalChangePrepressPage::Refresh() {
  const bool overprint = gSettings.mode == 1;
  SetControlValue(kOverprint, overprint ? 1 : 0);
  SetControlValue(kLineWeight, gSettings.mode == 2 ? 1 : 0);
  SetControlValue(kBlackText, gSettings.blackText ? 1 : 0);
  SetControlValue(kWhiteText, gSettings.whiteText ? 1 : 0);
  EnableControl(kBlackText, overprint);
  EnableControl(kWhiteText, overprint);
  EnableControl(kMinimum, gSettings.mode == 2);
  fUnits.SetPoints(kMinimum, gSettings.minimumLineWeight, 0, true);
  SetControlValue(kUnit, fUnits.GetUnit());
}

void GlobalChangePrepressPage::OnControl(int32_t id) {
  switch (id) {
    case kOverprint: gSettings.mode = 1; break;
    case kLineWeight: gSettings.mode = 2; break;
    case kBlackText: gSettings.blackText = IsControlChecked(id); break;
    case kWhiteText: gSettings.whiteText = IsControlChecked(id); break;
    // Held in points whatever unit is shown, so choosing another unit leaves the weight as it was.
    case kMinimum: gSettings.minimumLineWeight = fUnits.GetPoints(kMinimum); break;
    case kUnit: fUnits.SetUnit(GetControlValue(kUnit)); break;
    default: return;
  }
  ActivatePalette();
}
