/*
 * Sets the dash pattern of stroked sub-paths and text runs, with an empty list of lengths meaning
 * a solid line. For each node CaptureOld has to come before Apply, since Restore writes back what
 * it stored. Apply leaves a node alone when its pattern already matches. The pattern itself comes
 * from the constructor, the stored settings, another action of the same type or the dialog, whose
 * fields are turned into a list by SetFromFields.
 */
#include "operations/actions/XAVChangeDashPattern.h"

#include <algorithm>
#include <cmath>

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"
#include "ui/toolkit/UnitField.h"

namespace {
constexpr int32_t kTypeCode = 1012;
constexpr int32_t kPhaseKey = 1;
constexpr int32_t kCountKey = 2;
// Length i is stored under key 10 + i.
constexpr int32_t kFirstLengthKey = 10;
constexpr int32_t kSolidButton = 1;
constexpr int32_t kPresetButton = 2;
constexpr int32_t kPhaseField = 4;
// Field 12 + i holds length i, so even ids are dashes and odd ids gaps: 3 on, 2 off is 3 in field
// 12 and 2 in field 13.
constexpr int32_t kFirstLengthField = 12;
constexpr int32_t kUnitPopup = 1300;
// Just under a hundredth, the last decimal the editor shows: 5.004 counts as equal to 5, 5.01 does
// not.
constexpr double kTolerance = 0.009;

// The editor: the unit of its lengths, the solid and preset buttons, the
// phase, and the lengths alternating dash ("On:" row) and gap ("Off:" row).
#define DV_LENGTH_FIELD(id, x, y) kClassEditField, id, 30, 4, x, y, 45, 22, 3, 1, 4020, 5, 1, kFilterPositiveNumber, 0
constexpr int32_t kEditorWords[] = {
    kClassView, 500002, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 150,  1,
    kClassCaption, 0,  30, 4, 10, 10, 150, 16,  2, 1, 451000,  0,
    kClassPopupMenu, kUnitPopup,  30, 4, 185, 8, 100, 22,  18, 1, 1300 - 1,  0,
    kClassIconButton, kSolidButton,  30, 4, 10, 36, 60, 24,  0,
    kClassIconButton, kPresetButton,  30, 4, 80, 36, 60, 24,  0,
    kClassCaption, 3,  30, 4, 10, 72, 50, 16,  2, 1, 451001,  0,
    DV_LENGTH_FIELD(kPhaseField, 60, 70),
    kClassCaption, 10,  30, 4, 10, 100, 50, 16,  2, 1, 451002,  0,
    DV_LENGTH_FIELD(12, 60, 98), DV_LENGTH_FIELD(14, 115, 98), DV_LENGTH_FIELD(16, 170, 98), DV_LENGTH_FIELD(18, 225, 98),
    kClassCaption, 11,  30, 4, 10, 128, 50, 16,  2, 1, 451003,  0,
    DV_LENGTH_FIELD(13, 60, 126), DV_LENGTH_FIELD(15, 115, 126), DV_LENGTH_FIELD(17, 170, 126), DV_LENGTH_FIELD(19, 225, 126),
    0};
#undef DV_LENGTH_FIELD
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// Capture, apply and restore all choose their nodes through this test, so they agree on which ones
// to skip. Null means the node is of another kind, is no element or has no stroke.
XAElement* Handled(XANode& node) {
  if (node.GetKind() != kSubPathKind && node.GetKind() != kTextRunKind) return nullptr;
  auto* element = node.AsElement();
  return element != nullptr && element->HasStroke() ? element : nullptr;
}
}  // namespace

XAVChangeDashPattern::XAVChangeDashPattern(double phase, std::vector<double> lengths, int32_t mode)
    : XAVLightAction(mode), fPhase(phase), fLengths(std::move(lengths)) {
  SetTypeCode(kTypeCode);
  // CaptureOld and Apply read an element's dashes into arrays of kMaxLengths, so the action's own
  // pattern is held to the same limit.
  if (fLengths.size() > static_cast<size_t>(kMaxLengths)) fLengths.resize(kMaxLengths);
}

// Drops zeros at the end but keeps those in between, because a length's position decides whether
// it is a dash or a gap. Fields 5, 0, 3 followed by zeros give the three lengths 5, 0, 3. Negative
// entries become 0 and large ones 10000.
void XAVChangeDashPattern::SetFromFields(double phase, const double fields[kEditorLengths]) {
  fLengths.clear();
  int32_t count = 0;
  double lengths[kEditorLengths];
  for (int32_t i = 0; i < kEditorLengths; ++i) {
    lengths[i] = std::clamp(fields[i], 0.0, 10000.0);
    if (lengths[i] != 0) count = i + 1;
  }
  fLengths.assign(lengths, lengths + count);
  // With all fields at zero the line is solid, and a phase would have no meaning.
  fPhase = count > 0 ? phase : 0;
}

void XAVChangeDashPattern::GetName(GText& out) const { CopyLocalizedText(400145, out); }

void XAVChangeDashPattern::WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument*) const {
  // A 5 on, 5 off pattern is stored as count 2 with its lengths under keys 10 and 11.
  store.SetReal(kPhaseKey, fPhase);
  store.SetInt(kCountKey, static_cast<int32_t>(fLengths.size()));
  for (size_t i = 0; i < fLengths.size(); ++i) store.SetReal(kFirstLengthKey + static_cast<int32_t>(i), fLengths[i]);
}

void XAVChangeDashPattern::ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument*) {
  if (!store.GetReal(kPhaseKey, fPhase)) fPhase = 0;
  int32_t count = 0;
  if (!store.GetInt(kCountKey, count)) count = 0;
  // Limits the stored count before it sizes the list: -1 gives a solid line, and a huge number
  // can't cause a huge allocation.
  count = std::clamp(count, 0, kMaxLengths);
  fLengths.assign(static_cast<size_t>(count), 0.0);
  for (int32_t i = 0; i < count; ++i)
    if (!store.GetReal(kFirstLengthKey + i, fLengths[static_cast<size_t>(i)])) fLengths[static_cast<size_t>(i)] = 0;
}

void XAVChangeDashPattern::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangeDashPattern::ToEditor(UIDialog& editor) const {
  editor.SetControlValue(kUnitPopup, GetGlobalUnit());
  UnitField field(&editor);
  // A solid line shows an empty phase field, not a 0.
  if (fLengths.empty()) {
    editor.ClearControlText(kPhaseField);
  } else {
    field.SetPoints(kPhaseField, fPhase, 2, false);
  }
  for (int32_t i = 0; i < kEditorLengths; ++i) {
    if (static_cast<size_t>(i) < fLengths.size())
      field.SetPoints(kFirstLengthField + i, fLengths[static_cast<size_t>(i)], 2, false);
    else
      editor.ClearControlText(kFirstLengthField + i);
  }
}

void XAVChangeDashPattern::FromEditor(UIDialog& editor, int32_t control) {
  // A change in one length field is handled like a change in the first, since the whole list is
  // rebuilt from all the fields.
  if (control > kFirstLengthField && control < kFirstLengthField + kEditorLengths) control = kFirstLengthField;
  if (control == kUnitPopup) {
    // Only the display unit changes; the pattern itself is kept in points.
    SetGlobalUnit(editor.GetControlValue(kUnitPopup));
  } else if (control == kSolidButton) {
    fPhase = 0;
    fLengths.clear();
  } else if (control == kPresetButton) {
    fPhase = 0;
    // The preset is 5 points on, 5 points off.
    fLengths = {5.0, 5.0};
  } else if (control == kPhaseField || control == kFirstLengthField) {
    UnitField field(&editor);
    double fields[kEditorLengths];
    for (int32_t i = 0; i < kEditorLengths; ++i) fields[i] = field.GetPoints(kFirstLengthField + i);
    SetFromFields(field.GetPoints(kPhaseField), fields);
  } else {
    return;
  }
  // Needed after each handled control, as one change can affect other fields: the solid button,
  // for example, empties them all.
  editor.Update();
}

// The type code is compared as well as the class, so a derived action with another code is
// refused. Only the new pattern is taken over; the captured old one stays.
bool XAVChangeDashPattern::TakeSettingsFrom(const XAVLightAction& other) {
  const auto* same = dynamic_cast<const XAVChangeDashPattern*>(&other);
  if (same == nullptr || same->GetTypeCode() != GetTypeCode()) return false;
  fLengths = same->fLengths;
  fPhase = fLengths.empty() ? 0 : same->fPhase;
  return true;
}

bool XAVChangeDashPattern::Report(XACosDict& record, ReportWriter& writer) {
  int32_t count = 0;
  if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
  GText line;
  CopyLocalizedText(308135, line);
  line.Format1(GText(count));
  writer.AddResult(kFixedSeverityText, line);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

void XAVChangeDashPattern::CaptureOld(XANode& node) {
  XAElement* element = Handled(node);
  if (element == nullptr) return;
  double lengths[kMaxLengths];
  fOldPhase = 0;
  // The array is filled only if the element has dashes; otherwise n is 0 and none of its unset
  // values are read.
  const int32_t n = element->GetDashCount() > 0 ? element->GetDash(fOldPhase, lengths, kMaxLengths) : 0;
  fOldLengths.assign(lengths, lengths + n);
  if (n == 0) fOldPhase = 0;
}

// Returns 0 when there is nothing to do. The number of lengths must agree first, so an element
// with the single length 5 is set to 5, 5 even though PDF draws both alike. Two solid lines are
// equal whatever their phases.
int32_t XAVChangeDashPattern::Apply(XANode& node) {
  XAElement* element = Handled(node);
  if (element == nullptr) return 0;
  double phase = 0, lengths[kMaxLengths];
  const int32_t n = element->GetDashCount() > 0 ? element->GetDash(phase, lengths, kMaxLengths) : 0;
  bool same = static_cast<size_t>(n) == fLengths.size();
  if (same && n > 0) {
    same = std::fabs(phase - fPhase) < kTolerance;
    for (int32_t i = 0; same && i < n; ++i) same = std::fabs(lengths[i] - fLengths[static_cast<size_t>(i)]) < kTolerance;
  }
  if (same) return 0;
  element->SetDash(fPhase, fLengths.data(), static_cast<int32_t>(fLengths.size()));
  return 3;
}

bool XAVChangeDashPattern::Restore(XANode& node) {
  XAElement* element = Handled(node);
  if (element == nullptr) return false;
  // An empty old list makes the line solid again.
  element->SetDash(fOldPhase, fOldLengths.data(), static_cast<int32_t>(fOldLengths.size()));
  return true;
}

void XAVChangeDashPattern::ReportObject(XANode& node, XARecordDatabase* records) {
  if (records == nullptr) return;
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), false);
  WriteEntry(node, record, true);
  // The entry records how many lengths the new pattern has, 0 for a solid line.
  record.SetInt(kRecordReferenceValueKey, static_cast<int32_t>(fLengths.size()));
}
