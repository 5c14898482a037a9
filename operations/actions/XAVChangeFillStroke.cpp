/*
 * Turns the fill and stroke of paths and text runs on or off by rewriting a path's paint flags or
 * a run's render mode. Two choices come from the constructor, the editor or a stored dictionary,
 * and two static mapping functions turn an old value plus these choices into a new one.
 * ApplyNewValue keeps the old and the new value in the object, so undo and redo write saved values
 * back without mapping again. The object must therefore be applied before it is restored,
 * reapplied or matched for merging. Report builds its text from the record, not from the object's
 * fields.
 */
#include "operations/actions/XAVChangeFillStroke.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/ReportWriterText.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/elements/XATextRun.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// WriteReportEntry and Report both find their record children under this code, so entries stored
// under another number would not be found again.
constexpr int32_t kTypeCode = 1007;
constexpr int32_t kFillRecordKey = 17, kStrokeRecordKey = 20;

// The editor: per part a check box (change it at all) and the radio buttons
// "On" and "Off"; the stroke rows repeat the fill rows 70 lower.
#define DV_PAINT_ROWS(box, y, text)                                      \
  kClassCheckBox, box, 30, 4, 5, y, 15, 15, 0,                          \
  kClassCaption, 0, 30, 4, 25, y, 200, 20, 2, 1, text, 0,               \
  kClassRadioButton, box + 1, 30, 4, 25, y + 20, 15, 15, 0,             \
  kClassCaption, 0, 30, 4, 40, y + 20, 60, 20, 2, 1, 471132, 0,         \
  kClassRadioButton, box + 2, 30, 4, 25, y + 40, 15, 15, 0,             \
  kClassCaption, 0, 30, 4, 40, y + 40, 60, 20, 2, 1, 471133, 0
// Controls 1 to 3 are the check box, "On" and "Off" of the fill, 4 to 6 the same for the stroke.
// ToEditor and FromEditor calculate with this spacing, so the six numbers must stay together and
// in this order.
constexpr int32_t kEditorWords[] = {
    kClassView, 500030, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  1,
    DV_PAINT_ROWS(1, 10, 471130),
    DV_PAINT_ROWS(4, 80, 471131),
    0};
#undef DV_PAINT_ROWS
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

class ChangeFillStrokeRegistration : public GModule {
 public:
  // Runs while static objects are constructed, through gRegistration below, so the maker is
  // registered by name before Init supplies the texts.
  ChangeFillStrokeRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeFillStroke",
                      [] { return static_cast<XAVOperation*>(new XAVChangeFillStroke(2, 0)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410145, "Change Fill and/or Stroke"},
        {410146, "Change Fill to %1"},
        {410147, "Change Stroke to %1"},
        {410148, "Change Fill to %1 and Stroke to %2"},
        {471130, "Set Fill"},
        {471131, "Set Stroke"},
        {471132, "On"},
        {471133, "Off"},
        {471134, "Line %1: Action has no effect"},
        {111007, "Path type (fill/stroke) was changed"},
        // The short name the undo and redo items give the edit.
        {101007, "Fill and/or Stroke"},
        {301145, "%1 state switched to %2"},
        {301146, "Fill state switched to %1, stroke state switched to %2"},
        {301147, "On"},
        {301148, "Off"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangeFillStrokeRegistration gRegistration;


// A mode missing from the table comes back unchanged, so each table lists just the four modes its
// choice alters.
int32_t Mapped(int32_t mode, const int32_t (&pairs)[4][2]) {
  for (const auto& pair : pairs)
    if (pair[0] == mode) return pair[1];
  return mode;
}
}  // namespace

XAVChangeFillStroke::XAVChangeFillStroke(int32_t fill, int32_t stroke) : fFill(fill), fStroke(stroke) {
  SetTypeCode(kTypeCode);
}

int32_t XAVChangeFillStroke::MapRenderMode(int32_t mode, int32_t fill, int32_t stroke) {
  // In PDF, render modes 0 to 3 are fill, stroke, both and neither; 4 to 7 are the same with the
  // text added to the clipping path. Each table maps within its own half, so a clipping run goes
  // on clipping.
  static constexpr int32_t kFillOff[4][2] = {{0, 3}, {2, 1}, {4, 7}, {6, 5}};
  static constexpr int32_t kFillOn[4][2] = {{1, 2}, {3, 0}, {5, 6}, {7, 4}};
  static constexpr int32_t kStrokeOff[4][2] = {{1, 3}, {2, 0}, {5, 7}, {6, 4}};
  static constexpr int32_t kStrokeOn[4][2] = {{0, 2}, {3, 1}, {4, 6}, {7, 5}};
  // The stroke step works on the result of the fill step. With fill 0 and stroke 2, mode 0 becomes
  // 3 and then 1, stroke only; mode 6 becomes 5, which the stroke table leaves alone.
  if (fill == 0) mode = Mapped(mode, kFillOff);
  if (fill == 2) mode = Mapped(mode, kFillOn);
  if (stroke == 0) mode = Mapped(mode, kStrokeOff);
  if (stroke == 2) mode = Mapped(mode, kStrokeOn);
  return mode;
}

int32_t XAVChangeFillStroke::MapPaintOp(int32_t op, int32_t fill, int32_t stroke) {
  if (fill == 0) op &= ~(2 | 4);
  // An existing fill keeps its rule: flags 4 stay 4. A path that is only stroked goes from 1 to 3
  // and so gets the non-zero fill.
  if (fill == 2 && (op & (2 | 4)) == 0) op |= 2;
  if (stroke == 0) op &= ~1;
  if (stroke == 2) op |= 1;
  return op;
}

void XAVChangeFillStroke::GetName(GText& out) const { CopyLocalizedText(410145, out); }

// A part left alone is kept out of the sentence by the choice of text, because state() would call
// a choice of 1 "Off".
void XAVChangeFillStroke::GetDescription(GText& out) const {
  auto state = [](int32_t choice) { return IdText(choice == 2 ? 471132 : 471133); };
  if (fFill == 1 && fStroke != 1) {
    CopyLocalizedText(410147, out);
    out.Format1(state(fStroke));
  } else if (fStroke == 1 && fFill != 1) {
    CopyLocalizedText(410146, out);
    out.Format1(state(fFill));
  } else {
    CopyLocalizedText(410148, out);
    out.Format2(state(fFill), state(fStroke));
  }
}

void XAVChangeFillStroke::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fFill);
  dict.SetInt(2, fStroke);
}

void XAVChangeFillStroke::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A stored action without its choices changes nothing.
  if (!dict.GetInt(1, fFill)) fFill = 1;
  if (!dict.GetInt(2, fStroke)) fStroke = 1;
}

void XAVChangeFillStroke::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangeFillStroke::ToEditor(UIDialog& editor) const {
  // A part with choice 1 shows an empty check box and both radio buttons cleared and disabled, so
  // its box has to be checked before On or Off can be picked.
  for (int32_t base : {1, 4}) {
    const int32_t choice = base == 1 ? fFill : fStroke;
    editor.SetControlValue(base, choice != 1 ? 1 : 0);
    editor.SetControlValue(base + 1, choice == 2 ? 1 : 0);
    editor.SetControlValue(base + 2, choice == 0 ? 1 : 0);
    editor.EnableControl(base + 1, choice != 1);
    editor.EnableControl(base + 2, choice != 1);
  }
}

void XAVChangeFillStroke::FromEditor(UIDialog& editor, int32_t control) {
  if (control < 1 || control > 6) return;
  // The number gives the part and the role: control 5 is above 3, so it belongs to the stroke, and
  // (5 - 1) % 3 = 1 selects On.
  int32_t& choice = control <= 3 ? fFill : fStroke;
  switch ((control - 1) % 3) {
    case 0:
      // Checking the box starts the part at On. Unchecking it stores 1, so an earlier Off is not
      // remembered.
      choice = choice == 1 ? 2 : 1;
      break;
    case 1:
      choice = 2;
      break;
    default:
      choice = 0;
      break;
  }
  editor.Update();
}

bool XAVChangeFillStroke::Validate(GText& message) const {
  if (fFill != 1 || fStroke != 1) return true;
  // The text keeps its %1 placeholder here; this method has no line number to put in.
  CopyLocalizedText(471134, message);
  return false;
}

bool XAVChangeFillStroke::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    int32_t fill = 1, stroke = 1;
    // A missing value counts as "not changed", the same default ReadProperties uses.
    if (!record.GetInt(kFillRecordKey, fill)) fill = 1;
    if (!record.GetInt(kStrokeRecordKey, stroke)) stroke = 1;
    auto state = [](int32_t choice) { return IdText(choice == 2 ? 301147 : 301148); };
    GText line;
    if (fill == 1 || stroke == 1) {
      line = IdText(301145);
      // Text 301142, "Fill", is registered in XAVChangeFillType.cpp, not in the table above. With
      // fill 2 and stroke 1 the line reads "Fill state switched to On".
      line.Format2(IdText(fill != 1 ? 301142 : 301143), state(fill != 1 ? fill : stroke));
    } else {
      line = IdText(301146);
      line.Format2(state(fill), state(stroke));
    }
    writer.AddResult(kFixedSeverityText, line);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

bool XAVChangeFillStroke::ApplyNewValue(XANode& node) {
  if (auto* path = dynamic_cast<XAPath*>(&node)) {
    // Read before the setter overwrites it, since RestoreOldValue has no other source for the old
    // flags.
    fOldPaintOp = path->GetPaintOp();
    fNewPaintOp = MapPaintOp(fOldPaintOp, fFill, fStroke);
    // False means the node was left untouched, for instance flags 2 under the default choices,
    // fill on and stroke off.
    if (fNewPaintOp == fOldPaintOp) return false;
    path->SetPaintOp(fNewPaintOp);
    return true;
  }
  if (auto* run = dynamic_cast<XATextRun*>(&node)) {
    fOldRenderMode = run->GetRenderMode();
    fNewRenderMode = MapRenderMode(fOldRenderMode, fFill, fStroke);
    if (fNewRenderMode == fOldRenderMode) return false;
    run->SetRenderMode(fNewRenderMode);
    return true;
  }
  return false;
}

void XAVChangeFillStroke::RestoreOldValue(XANode& node) {
  // The saved flags go back whole because the mapping cannot be reversed: with fill off, both 2
  // and 4 become 0.
  if (auto* path = dynamic_cast<XAPath*>(&node)) path->SetPaintOp(fOldPaintOp);
  if (auto* run = dynamic_cast<XATextRun*>(&node)) run->SetRenderMode(fOldRenderMode);
}

// Takes the stored result instead of mapping again, because GiveNewValuesTo may have replaced it
// since the change was applied.
void XAVChangeFillStroke::ReapplyNewValue(XANode& node) {
  if (auto* path = dynamic_cast<XAPath*>(&node)) path->SetPaintOp(fNewPaintOp);
  if (auto* run = dynamic_cast<XATextRun*>(&node)) run->SetRenderMode(fNewRenderMode);
}

void XAVChangeFillStroke::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
  // The record gets the choices, not the flags the node ended up with, so Report tells what was
  // asked for.
  record.SetInt(kFillRecordKey, fFill);
  record.SetInt(kStrokeRecordKey, fStroke);
}

bool XAVChangeFillStroke::AnswersKind(int32_t kind, const XAVMergeableChange& asking) const {
  const auto* other = dynamic_cast<const XAVChangeFillStroke*>(&asking);
  // The old values have to agree because GiveNewValuesTo hands over finished results. A target
  // that began with other flags would get a result not derived from its own.
  return kind == kMergeChangeFillAndStroke && other != nullptr && other->fOldPaintOp == fOldPaintOp &&
         other->fOldRenderMode == fOldRenderMode;
}

void XAVChangeFillStroke::GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const {
  auto* other = dynamic_cast<XAVChangeFillStroke*>(&target);
  if (kind != kMergeChangeFillAndStroke || other == nullptr) return;
  // The target's fFill and fStroke stay as they were; its redo reads just these two values.
  other->fNewPaintOp = fNewPaintOp;
  other->fNewRenderMode = fNewRenderMode;
}
