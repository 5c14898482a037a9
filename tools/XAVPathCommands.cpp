/*
 * Carries out the edits of paths and their anchors, in two ways. The sub-path commands run
 * straight over the selection and report whether anything changed. The anchor commands work on one
 * element in stages: SaveOldValue or the constructor records what is needed, ApplyNewValue makes
 * the change, RestoreOldValue takes it back and ReapplyNewValue makes it again. Undo and redo
 * begin node editing themselves, because the editor used for the first run may be gone by then. A
 * move is undone by calculation, while the other anchor commands keep the segments concerned.
 */
#include "tools/XAVPathCommands.h"

#include <algorithm>
#include <cmath>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GModule.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XASubPath.h"

namespace {
constexpr ASInt32 kClosePathKind = 6;

class PathCommandTexts : public GModule {
 public:
  // Only the hook is registered during static initialisation; the text table waits until Init is
  // called.
  PathCommandTexts() { RegisterEditModuleHook(this); }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        // Descriptions of the commands.
        {472563, "Smoothen Pathnode"}, {472564, "Reverse Path"}, {472565, "Remove Pathnode"},
        {472566, "Open Path"}, {472567, "Move Pathnode"}, {472568, "Insert Pathnode"},
        {472570, "Close Path"}, {472571, "Add Pathnode"},
        // The report name of a moved node.
        {112077, "Moved path node"},
        // The path tools' edits: undo names and progress texts.
        {101064, "Nudge"}, {101078, "Move Node"}, {101079, "Remove Node"}, {101080, "Add Node"},
        {101081, "Move Bezier Control Point"}, {101096, "Create Path"},
        {121064, "Nudging"}, {121078, "Moving Node"}, {121079, "Removing Node"}, {121080, "Adding Node"},
        {121081, "Moving Bezier Control Point"}, {121096, "Creating Path"},
        {121082, "Opening Path"}, {121083, "Closing Path"}, {121084, "Reversing Path"},
        {121089, "Smoothening Curve Node"}};
    // The count comes from the array itself, so a new text needs only its entry above.
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
// Nothing refers to this object by name, but its constructor registers the hook; without it the
// texts would not be registered.
PathCommandTexts gTexts;

// The order is a, b, c, d, h, v, so indexes 4 and 5 hold the translation. ToFixed and the matrix
// arithmetic below rely on the same order.
void ToReal(const ASFixedMatrix& m, double out[6]) {
  const ASFixed v[6] = {m.a, m.b, m.c, m.d, m.h, m.v};
  for (int i = 0; i < 6; ++i) out[i] = FixedToDouble(v[i]);
}
ASFixedMatrix ToFixed(const double m[6]) {
  return ASFixedMatrix{DoubleToFixed(m[0]), DoubleToFixed(m[1]), DoubleToFixed(m[2]),
                       DoubleToFixed(m[3]), DoubleToFixed(m[4]), DoubleToFixed(m[5])};
}
}  // namespace

bool XAVSubPathCommand::ExecuteOnSelection(XAEditContext& edit) {
  bool changed = false;
  // ApplyTo stands to the left of the "or" on purpose: the other way round, the first changed
  // sub-path would keep all later ones from being edited.
  for (XAElement* element : edit.GetSelection())
    if (element->IsKindOf(kSubPathKind)) changed = ApplyTo(*static_cast<XASubPath*>(element)) || changed;
  return changed;
}

bool XAVOpenPath::ApplyTo(XASubPath& subPath) {
  if (!subPath.IsClosed()) return false;
  subPath.Open();
  return true;
}

bool XAVClosePath::ApplyTo(XASubPath& subPath) {
  if (!subPath.IsOpen()) return false;
  subPath.Close();
  return true;
}

bool XAVReversePath::ApplyTo(XASubPath& subPath) {
  subPath.Reverse();
  return true;
}

// Uses only an editor that already exists and does not begin node editing. The new segments go
// into separate variables, so nothing is written when ComputeSmoothNode refuses.
bool XAVSmoothenPathnode::ApplyTo(XASubPath& subPath) {
  XAPathNodeEditor* editor = subPath.GetNodeEditor();
  if (!editor) return false;
  PathNodeRef in, out, newIn, newOut;
  if (!editor->ComputeSmoothNode(in, out, newIn, newOut)) return false;
  editor->WriteSegments(newIn, newOut);
  return true;
}

void XAVOpenPath::GetDescription(GText& out) const { CopyLocalizedText(472566, out); }
void XAVClosePath::GetDescription(GText& out) const { CopyLocalizedText(472570, out); }
void XAVReversePath::GetDescription(GText& out) const { CopyLocalizedText(472564, out); }
void XAVSmoothenPathnode::GetDescription(GText& out) const { CopyLocalizedText(472563, out); }

// ---- The anchor commands -----------------------------------------------------

XAVPathnodeCommand::XAVPathnodeCommand(int32_t typeCode, uint32_t description) : fDescription(description) {
  SetTypeCode(typeCode);
}

// The list of host paths already handled is not copied, so a copy can act on the same paths again.
XAVPathnodeCommand::XAVPathnodeCommand(const XAVPathnodeCommand& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVSubPathChange(other),
      fDescription(other.fDescription) {}

void XAVPathnodeCommand::GetDescription(GText& out) const { CopyLocalizedText(fDescription, out); }

void XAVPathnodeCommand::WriteReportEntry(XANode& element, XARecordDatabase* report) {
  WriteTargetReportEntry(*this, report, element);
}

// Several sub-paths can share one host path, and an edit of its segments must happen once, not
// once for each of them. The call marks the path as done, so asking twice about the same element
// gives true, then false.
bool XAVPathnodeCommand::FirstOfHostPath(XANode& element) {
  auto* subPath = dynamic_cast<XASubPath*>(&element);
  if (subPath == nullptr) return false;
  if (std::find(fDone.begin(), fDone.end(), subPath->GetHostPath()) != fDone.end()) return false;
  fDone.push_back(subPath->GetHostPath());
  return true;
}

XAVMovePathnode::XAVMovePathnode(const double matrix[6]) : XAVPathnodeCommand(2077, 472567), fMatrix(ToFixed(matrix)) {}

XAVMovePathnode::XAVMovePathnode(const XAVMovePathnode& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVPathnodeCommand(other),
      XAVMergeableChange(other), fMatrix(other.fMatrix), fPoints(other.fPoints) {}

void XAVMovePathnode::GetName(GText& out) const { CopyLocalizedText(112077, out); }

void XAVMovePathnode::RealMatrix(double out[6]) const { ToReal(fMatrix, out); }

// Must run before ApplyNewValue, which moves exactly the points collected here. They are kept as
// integers without coordinates, so undo has to work from the matrix. Without an editor the list
// stays empty.
void XAVMovePathnode::SaveOldValue(XANode& element) {
  fPoints.clear();
  if (XAPathNodeEditor* editor = NodeEditorOf(element)) editor->CollectMovingPoints(fPoints);
}

bool XAVMovePathnode::ApplyNewValue(XANode& element) {
  XAPathNodeEditor* editor = NodeEditorOf(element);
  if (editor == nullptr) return false;
  double m[6];
  RealMatrix(m);
  // A move by nothing still counts as the user's move.
  return editor->TransformPoints(m, fPoints);
}

// Moves the same points by the inverse matrix. For scale 2 and shift 10 the determinant is 4 and
// the inverse is scale 0.5 and shift -5: x = 5 went to 20, and 0.5 * 20 - 5 gives 5 again.
void XAVMovePathnode::RestoreOldValue(XANode& element) {
  XAPathNodeEditor* editor = BeginNodeEditingOf(element);
  if (editor == nullptr) return;
  double m[6];
  RealMatrix(m);
  const double det = m[0] * m[3] - m[1] * m[2];
  double inverse[6] = {1, 0, 0, 1, 0, 0};
  // A matrix that flattens the points, such as one with an x scale of 0, has no inverse. The
  // identity then stays in place, which avoids a division by zero and leaves the points where they
  // are.
  if (std::fabs(det) >= 2.56e-10) {
    const double v[6] = {m[3] / det, -m[1] / det, -m[2] / det, m[0] / det, (m[2] * m[5] - m[3] * m[4]) / det,
                         (m[1] * m[4] - m[0] * m[5]) / det};
    std::copy(v, v + 6, inverse);
  }
  editor->TransformPoints(inverse, fPoints);
}

void XAVMovePathnode::ReapplyNewValue(XANode& element) {
  if (BeginNodeEditingOf(element) != nullptr) ApplyNewValue(element);
}

// Two moves can merge only if they concern the same points. Sorted copies are compared, so the
// order of collection does not matter: 4, 1 matches 1, 4.
bool XAVMovePathnode::AnswersKind(int32_t kind, const XAVMergeableChange& asking) const {
  if (kind != kMergeMovePathnode) return false;
  const auto* other = dynamic_cast<const XAVMovePathnode*>(&asking);
  if (other == nullptr || other->fPoints.size() != fPoints.size()) return false;
  std::vector<ASInt32> a = fPoints, b = other->fPoints;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// This move is the later one and the target the earlier one, so the product applies the target's
// matrix first. A shift of 10 followed by a scale of 2 gives scale 2 and shift 20: x = 5 becomes
// 30, as it does in two steps. Swapping the factors would give a shift of 10 and a wrong result.
void XAVMovePathnode::GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const {
  auto* earlier = dynamic_cast<XAVMovePathnode*>(&target);
  if (kind != kMergeMovePathnode || earlier == nullptr) return;
  double e[6], l[6];
  earlier->RealMatrix(e);
  RealMatrix(l);
  const double product[6] = {e[0] * l[0] + e[1] * l[2],        e[0] * l[1] + e[1] * l[3],
                             e[2] * l[0] + e[3] * l[2],        e[2] * l[1] + e[3] * l[3],
                             e[4] * l[0] + e[5] * l[2] + l[4], e[4] * l[1] + e[5] * l[3] + l[5]};
  earlier->fMatrix = ToFixed(product);
}

XAVInsertPathnode::XAVInsertPathnode(const PathNodeRef& first, const PathNodeRef& replaced, const PathNodeRef& second)
    : XAVPathnodeCommand(1080, 472568), fFirst(first), fReplaced(replaced), fSecond(second) {}

bool XAVInsertPathnode::ApplyNewValue(XANode& element) {
  XAPathNodeEditor* editor = NodeEditorOf(element);
  // The editor is tested first, so a sub-path without one does not use up the single turn of its
  // host path.
  return editor != nullptr && FirstOfHostPath(element) && editor->InsertSegment(fFirst, fSecond);
}

void XAVInsertPathnode::ReapplyNewValue(XANode& element) {
  if (XAPathNodeEditor* editor = BeginNodeEditingOf(element)) editor->InsertSegment(fFirst, fSecond);
}

// Undo passes the replaced segment, which is why the command keeps it beside the two new ones.
void XAVInsertPathnode::RestoreOldValue(XANode& element) {
  if (XAPathNodeEditor* editor = BeginNodeEditingOf(element)) editor->RemoveInsertedSegment(fFirst, fReplaced);
}

XAVRemovePathnode::XAVRemovePathnode() : XAVPathnodeCommand(1079, 472565) {}

// Decides here what the later stages do: fSkipped stops the first run, mode 1 means that no anchor
// is left unselected, and mode 2 that the selected segments were collected for removal.
// FirstOfHostPath is asked only here, because a second call in ApplyNewValue would return false.
void XAVRemovePathnode::SaveOldValue(XANode& element) {
  fRemoved.clear();
  fChanged.clear();
  fSelected.clear();
  XAPathNodeEditor* editor = NodeEditorOf(element);
  fSkipped = editor == nullptr || !FirstOfHostPath(element);
  if (fSkipped) return;
  if (!editor->HasUnselectedAnchor()) {
    fMode = 1;
    return;
  }
  fMode = 2;
  editor->CollectSelectedSegments(fRemoved, fSelected);
}

bool XAVRemovePathnode::ApplyNewValue(XANode& element) {
  if (fSkipped) return false;
  // Every anchor of the host path selected: the path goes whole, by the
  // Remove Selection that the tool runs for it (taking the element out here
  // would pull it from under the walk of its own path).
  if (fMode == 1) return false;
  XAPathNodeEditor* editor = NodeEditorOf(element);
  return fMode == 2 && editor != nullptr && !fRemoved.empty() && editor->RemoveSegments(fRemoved, fChanged);
}

void XAVRemovePathnode::RestoreOldValue(XANode& element) {
  if (fMode == 0) return;
  if (XAPathNodeEditor* editor = BeginNodeEditingOf(element)) editor->RestoreSegments(fRemoved, fChanged);
}

void XAVRemovePathnode::ReapplyNewValue(XANode& element) {
  if (fMode == 0) return;
  XAPathNodeEditor* editor = BeginNodeEditingOf(element);
  // Redo fills a local list, so fChanged keeps what the first run recorded for undo.
  std::vector<PathNodeRef> changed;
  if (editor != nullptr) editor->RemoveSegments(fRemoved, changed);
}

XAVAddPathnode::XAVAddPathnode(const PathNodeRef& segment, bool close)
    : XAVPathnodeCommand(1080, 472571), fSegment(segment), fClose(close ? 1 : 0) {}

// The closing segment is added only after the new segment has gone in, so a refused segment does
// not close the path.
bool XAVAddPathnode::Append(XAPathNodeEditor& editor) const {
  if (!editor.AppendSegment(fSegment)) return false;
  if (fClose != 0) editor.AppendSegment(PathNodeRef(-1, kClosePathKind));
  return true;
}

bool XAVAddPathnode::ApplyNewValue(XANode& element) {
  XAPathNodeEditor* editor = NodeEditorOf(element);
  return editor != nullptr && FirstOfHostPath(element) && Append(*editor);
}

void XAVAddPathnode::ReapplyNewValue(XANode& element) {
  if (XAPathNodeEditor* editor = BeginNodeEditingOf(element)) Append(*editor);
}

void XAVAddPathnode::RestoreOldValue(XANode& element) {
  XAPathNodeEditor* editor = BeginNodeEditingOf(element);
  if (editor == nullptr) return;
  // Segments come off the end in the reverse order of Append: the closing one first, then the
  // added one.
  if (fClose != 0) editor->RemoveLastSegment(PathNodeRef(-1, kClosePathKind));
  editor->RemoveLastSegment(fSegment);
}
