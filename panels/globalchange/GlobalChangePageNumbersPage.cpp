/*
 * Collects the settings of a page numbering action through palette controls and turns them into
 * steps of an operation sequence. OnControl writes what the user picks into one file-level action
 * and a separate first number, Refresh shows both again in the controls, and BuildOperations adds
 * a copy of the action after the scope. Because this state belongs to the file and not to a page
 * object, a page built later finds the earlier choices. The action comes into being when a handler
 * calls Action(); the other methods test gAction for null and treat a missing action as nothing
 * chosen yet.
 */
#include "panels/globalchange/GlobalChangePageNumbersPage.h"

#include <memory>

#include "operations/actions/XAVChangeAddPageNumber.h"
#include "operations/framework/XAVActionSequence.h"
#include "panels/PanelLayoutMacros.h"
#include "panels/globalchange/GlobalChangePages.h"
#include "pdfmodel/elements/XANode.h"
#include "plugin/services/BuiltinStrings.h"
#include "session/XADocSession.h"
#include "session/XASelection.h"
#include "ui/toolkit/PDFPreview.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// Made on the first control that needs it.
std::unique_ptr<XAVChangeAddPageNumber> gAction;
// Held apart from the action, so it survives ReleaseSettings and can be typed before an action
// exists.
int32_t gFirstNumber = 1;
constexpr int32_t kCentred = 1;

#define BOX(id, x, y) kClassCheckBox, id, 30, 4, x, y, 15, 15, 0
#define CHOICE(id, x, y) kClassRadioButton, id, 30, 4, x, y, 15, 15, 0
// A flat run of control records closed by the final 0. The control ids must agree with the enum in
// the class, since handlers look controls up by them: 80934 here is kSequence there.
constexpr int32_t kLayout[] = {
    GLOBAL_CHANGE_PAGE_VIEW(80900), 1,
    kClassGroupBox, 80920, 30, 4, 5, 5, 480, 117, 2, 1, 80915, 25, 1, 1, 0,
    LABEL(80921, 15, 34, 52, 80916),
    kClassPDFPreview, 80922, 30, 4, 70, 25, 405, 35, 0,
    kClassTextButton, 80923, 30, 4, 15, 67, 150, 22, 2, 1, 80917, 0,
    LABEL(80924, 200, 70, 60, 80920),
    CHOICE(80925, 260, 70), LABEL(80926, 280, 70, 35, 80921),
    CHOICE(80927, 342, 70), LABEL(80928, 362, 70, 35, 80922),
    CHOICE(80929, 420, 70), LABEL(80930, 439, 70, 40, 80923),
    LABEL(80931, 15, 96, 68, 80924),
    kClassEditField, 80932, 30, 4, 85, 93, 30, 22, 2, 1, 80925, 0,
    kClassCaption, 80933, 30, 4, 235, 96, 185, 16, 2, 1, 80926, 26, 1, 5, 0,
    kClassSpinValue, 80934, 30, 4, 425, 93, 50, 22, 26, 1, 5, 39, 3, 0, 1, 1, 0,
    kClassGroupBox, 80940, 30, 4, 5, 127, 480, 91, 2, 1, 80940, 25, 1, 1, 0,
    BOX(80941, 15, 145), LABEL(80942, 35, 145, 350, 80941),
    BOX(80943, 15, 168), LABEL(80944, 35, 168, 350, 80942),
    BOX(80945, 15, 191), LABEL(80946, 35, 191, 350, 80943),
    0};
#undef BOX
#undef CHOICE

// Text ids and control ids overlap without being related: control 80924 shows text 80920,
// "Alignment:", while text 80924, "First number:", belongs to control 80931.
const GStringTableEntry kTexts[] = {
    {80900, "Page Numbers"},
    {80915, "Page Numbers to Apply"},
    {80916, "Sample:"},
    {80917, "Grab sample from selection"},
    {80920, "Alignment:"},
    {80921, "Left"},
    {80922, "Center"},
    {80923, "Right"},
    {80924, "First number:"},
    {80925, "1"},
    {80926, "Variable number sequence"},
    {80940, "Options"},
    {80941, "Remove any overlapping text from under new page number"},
    {80942, "Only number pages that already have a page number"},
    {80943, "Add white background"},
    {5405, "KWEL:Tarlemo_PDFPreview"},
};
}  // namespace

void GlobalChangePageNumbersPage::RegisterLayout() {
  RegisterDefinition(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
}

void GlobalChangePageNumbersPage::ReleaseSettings() { gAction.reset(); }

XAVChangeAddPageNumber& GlobalChangePageNumbersPage::Action() {
  if (!gAction) gAction = std::make_unique<XAVChangeAddPageNumber>();
  return *gAction;
}

// Reads gAction directly instead of calling Action(), so asking does not create one. Alignment 0
// means that no side has been chosen.
bool GlobalChangePageNumbersPage::IsComplete() {
  return GetCurrentDocumentSession() && gAction && gAction->GetAlignment() != 0 && gAction->HasTemplate();
}

void GlobalChangePageNumbersPage::BuildOperations(XAVActionSequence& sequence) {
  sequence.SetTypeCode(2015);
  sequence.Clear();
  AddGlobalChangeScope(sequence, false);
  if (!gAction) return;
  // The sequence receives its own copy, so later control changes or a release of gAction leave it
  // as built. With first number 1 and a scope starting at index 4 the offset is -3, and index 4 is
  // numbered 4 - 3 = 1.
  auto* copy = new XAVChangeAddPageNumber(*gAction);
  // The action numbers a page by its zero-based index plus this offset.
  copy->SetFirstNumber(gFirstNumber - GlobalChangePalette::FirstScopePage());
  sequence.Append(copy);
}

void GlobalChangePageNumbersPage::UpdatePreview() {
  if (!gAction) return;
  auto* preview = dynamic_cast<PDFPreview*>(GetControl(kPreview));
  if (!preview) return;
  gAction->ShowPreview(*preview, gFirstNumber);
  preview->SetVerticalAlignment(kCentred);
}

void GlobalChangePageNumbersPage::Refresh() {
  const bool sample = gAction && gAction->HasTemplate();
  const int32_t alignment = gAction ? gAction->GetAlignment() : 0;
  const int32_t radios[] = {kLeft, kCenter, kRight};
  for (int32_t i = 0; i < 3; ++i) {
    // Alignment is coded 1 left, 2 centre, 3 right, which is the array position plus one;
    // OnControl stores the same codes. With no action, alignment is 0 and no button is set.
    SetControlValue(radios[i], alignment == i + 1 ? 1 : 0);
    EnableControl(radios[i], sample);
  }
  SetControlNumber(kFirstNumber, gFirstNumber);
  SetControlNumber(kSequence, gAction ? gAction->GetVariableNumber() : 1);
  EnableControl(kSequence, sample);
  SetControlValue(kRemoveOverlap, gAction && gAction->GetRemoveOverlap() ? 1 : 0);
  SetControlValue(kOnlyNumbered, gAction && gAction->GetOnlyNumberedPages() ? 1 : 0);
  SetControlValue(kWhiteBackground, gAction && gAction->GetWhiteBackground() ? 1 : 0);
  // Grabbing needs a text run in the selection, so the button follows the selection and not the
  // stored action.
  EnableControl(kGrab, XASelection::HasKind(kTextRunKind) != nullptr);
}

void GlobalChangePageNumbersPage::OnControl(int32_t id) {
  switch (id) {
    case kGrab:
      Action().GrabSample();
      UpdatePreview();
      break;
    case kLeft:
    case kCenter:
    case kRight:
      Action().SetAlignment(id == kLeft ? 1 : id == kCenter ? 2 : 3);
      UpdatePreview();
      break;
    case kFirstNumber: {
      GText text;
      GetControlText(id, text);
      gFirstNumber = static_cast<int32_t>(text.ToInteger());
      UpdatePreview();
      break;
    }
    case kSequence: {
      GText text;
      GetControlText(id, text);
      const int32_t n = static_cast<int32_t>(text.ToInteger());
      // Negative input is stored as 0; typing -2 gives 0, while 3 stays 3.
      Action().SetVariableNumber(n < 0 ? 0 : n);
      UpdatePreview();
      break;
    }
    case kRemoveOverlap: Action().SetRemoveOverlap(GetControlValue(id) == 1); break;
    case kOnlyNumbered: Action().SetOnlyNumberedPages(GetControlValue(id) == 1); break;
    case kWhiteBackground: Action().SetWhiteBackground(GetControlValue(id) == 1); break;
    default: return;
  }
  // Reached after a handled control; ids that the switch does not know have already returned.
  ActivatePalette();
}
