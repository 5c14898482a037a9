/*
 * Changes the segment at a selected path node from curve to line or back. SaveOldValue has the
 * sub-path's node editor look up the segment and fill fNode, ApplyNewValue hands that record to
 * the editor, and undo and redo work from the same record. SaveOldValue must therefore run before
 * ApplyNewValue for each element, as ExecuteOnSelection does.
 */
#include "operations/actions/XAVMakePathnode.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XASubPath.h"

namespace {
constexpr int32_t kStraightCode = 1087;
constexpr int32_t kCurvedCode = 1088;
constexpr uint32_t kStraightDescription = 472561;
constexpr uint32_t kCurvedDescription = 472560;
constexpr ASInt32 kCurveTo = 2;

class PathnodeRegistration : public GModule {
 public:
  PathnodeRegistration() { RegisterEditModuleHook(this); }
  void Init() override {
    // The keys of the last four entries are the type codes 1087 and 1088 plus 110000 and 120000.
    static const GStringTableEntry kTexts[] = {
        {472561, "Make Pathnode Straight"}, {472560, "Make Pathnode Curved"},
        {111087, "-"},                      {111088, "-"},
        {121087, "Changing to Line Node"},  {121088, "Changing to Curve Node"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
PathnodeRegistration gRegistration;

// Covers the three curve forms, 2 to 4, so ApplyNewValue can turn away a record in which no curve
// was found.
bool IsCurveKind(ASInt32 kind) { return kind >= 2 && kind <= 4; }
}  // namespace

XAVPathnodeChange::XAVPathnodeChange(const XAVPathnodeChange& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVSubPathChange(other), fNode(other.fNode) {}

void XAVPathnodeChange::WriteReportEntry(XANode& element, XARecordDatabase* report) {
  WriteTargetReportEntry(*this, report, element);
}

bool XAVPathnodeChange::ExecuteOnSelection(XAEditContext& edit) {
  bool changed = false;
  for (XAElement* element : edit.GetSelection()) {
    if (!element->IsKindOf(kNodeEditKind)) continue;
    SaveOldValue(*element);
    // The call stands left of the || so that it still runs once an earlier element has changed;
    // the other way round, only the first change would be made.
    changed = ApplyNewValue(*element) || changed;
  }
  return changed;
}

XAVMakePathnodeStraight::XAVMakePathnodeStraight() { SetTypeCode(kStraightCode); }

XAVMakePathnodeStraight::XAVMakePathnodeStraight(const XAVMakePathnodeStraight& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVPathnodeChange(other) {}

void XAVMakePathnodeStraight::GetDescription(GText& out) const { CopyLocalizedText(kStraightDescription, out); }

// The record starts unset for every sub-path, so that a curve found on an
// earlier one is never applied here.
void XAVMakePathnodeStraight::SaveOldValue(XANode& element) {
  fNode = PathNodeRef{};
  if (XAPathNodeEditor* editor = NodeEditorOf(element)) editor->FindSelectedCurve(fNode);
}

// Only a curve found at a selected node changes, and only while a curve
// still starts at its offset.
bool XAVMakePathnodeStraight::ApplyNewValue(XANode& element) {
  XAPathNodeEditor* editor = NodeEditorOf(element);
  if (editor == nullptr || !IsCurveKind(fNode.kind)) return false;
  return editor->MakeSegmentStraight(fNode.offset);
}

// Needs the whole record, because the line no longer holds the curve's control points.
void XAVMakePathnodeStraight::RestoreOldValue(XANode& element) {
  if (XAPathNodeEditor* editor = BeginNodeEditingOf(element)) editor->RestoreCurveSegment(fNode);
}

// Node editing is begun first because ApplyNewValue takes its editor from NodeEditorOf. The saved
// record is used again, without looking at the selection.
void XAVMakePathnodeStraight::ReapplyNewValue(XANode& element) {
  if (BeginNodeEditingOf(element) != nullptr) ApplyNewValue(element);
}

XAVMakePathnodeCurved::XAVMakePathnodeCurved() { SetTypeCode(kCurvedCode); }

XAVMakePathnodeCurved::XAVMakePathnodeCurved(const XAVMakePathnodeCurved& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVPathnodeChange(other) {}

void XAVMakePathnodeCurved::GetDescription(GText& out) const { CopyLocalizedText(kCurvedDescription, out); }

void XAVMakePathnodeCurved::SaveOldValue(XANode& element) {
  // Cleared first, so a sub-path without a selected line does not inherit the previous one's
  // record.
  fNode = PathNodeRef{};
  if (XAPathNodeEditor* editor = NodeEditorOf(element)) editor->FindSelectedLine(fNode);
}

bool XAVMakePathnodeCurved::ApplyNewValue(XANode& element) {
  XAPathNodeEditor* editor = NodeEditorOf(element);
  // Only kind 2 is accepted here, unlike the straight command, which also takes 3 and 4.
  if (editor == nullptr || fNode.kind != kCurveTo) return false;
  return editor->MakeSegmentCurved(fNode);
}

// The offset is enough here, whereas restoring a curve takes the full record.
void XAVMakePathnodeCurved::RestoreOldValue(XANode& element) {
  if (XAPathNodeEditor* editor = BeginNodeEditingOf(element)) editor->RestoreLineSegment(fNode.offset);
}

// Runs on the record from SaveOldValue, so the same segment is curved again whatever is selected
// by then.
void XAVMakePathnodeCurved::ReapplyNewValue(XANode& element) {
  if (BeginNodeEditingOf(element) != nullptr) ApplyNewValue(element);
}
