/*
 * Adapts a light operation to the root operation interface, passing visits on according to the
 * light operation's kind. Selections turn the inner test's result into a bit on the node, while
 * actions, checks and gatherers act only on nodes whose top bit is set. The inner operations read
 * and write selection flags on one shared stack, which each visit here leaves as empty as it found
 * it. An action that changed a node is recorded in the edit as a new wrapper holding the clone
 * that ran and the node's location, from which Replay later undoes or repeats it.
 */
#include "operations/framework/XAVItemWrapper.h"

#include <memory>

#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVTarget.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
XAVFlagStack* gFlagStack = nullptr;

// VisitLayer passes layers on only to an inner operation with this type code.
constexpr int32_t kLayerGathererCode = 1211;

// Pages, documents and contents are not drawn.
bool IsDrawable(const XANode& node) { return (node.GetKind() & (kDocumentKind | kPageKind | kContentKind)) == 0; }

// Pushes 1 for the light operation to see the node as selected, and empties
// the stack whatever happens.
class SelectedScope {
 public:
  explicit SelectedScope(XAVFlagStack& stack) : fStack(stack) { fStack.Append(1); }
  // Clearing everything, not just the pushed 1, also drops what the inner operation left behind,
  // so the next visit starts from an empty stack.
  ~SelectedScope() { fStack.RemoveAll(); }
  SelectedScope(const SelectedScope&) = delete;
  SelectedScope& operator=(const SelectedScope&) = delete;

 private:
  XAVFlagStack& fStack;
};
}  // namespace

XAVFlagStack* XAVItemWrapper::GetFlagStack() { return gFlagStack; }
void XAVItemWrapper::CreateFlagStack() {
  if (gFlagStack == nullptr) gFlagStack = new XAVFlagStack;
}
// Resetting the pointer lets CreateFlagStack make a new stack later, and makes a second call
// harmless.
void XAVItemWrapper::FreeFlagStack() {
  delete gFlagStack;
  gFlagStack = nullptr;
}

XAVItemWrapper::XAVItemWrapper(XAVLightOperation* inner, int32_t changePage, const GArray<int32_t>& a,
                               const GArray<int32_t>& b, const GArray<int32_t>& c)
    : fInner(inner), fChangePage(changePage) {
  fIndexListA.Assign(a);
  fIndexListB.Assign(b);
  fIndexListC.Assign(c);
}

// The inner operation is cloned because each wrapper deletes its own.
XAVItemWrapper::XAVItemWrapper(const XAVItemWrapper& other)
    : XAVOperation(other), fInner(other.fInner->Clone()), fChangePage(other.fChangePage) {
  fIndexListA.Assign(other.fIndexListA);
  fIndexListB.Assign(other.fIndexListB);
  fIndexListC.Assign(other.fIndexListC);
}

int32_t XAVItemWrapper::GetKind() const {
  switch (fInner->GetKind()) {
    case kLightAction:
      return kActionOperation;
    case kLightCheck:
      return kCheckOperation;
    case kLightGatherer:
      return kGathererOperation;
    case kLightSelection:
      return kSelectionOperation;
    default:
      return 0;
  }
}

XAVLightCheck* XAVItemWrapper::InnerCheck() const {
  return fInner->GetKind() == kLightCheck ? dynamic_cast<XAVLightCheck*>(fInner) : nullptr;
}

// Anything but a check answers 1. A check's levels 1 and 2 pass through and all others become 3,
// so 0 and 7 both read as 3.
int32_t XAVItemWrapper::GetSeverity() const {
  XAVLightCheck* check = InnerCheck();
  if (check == nullptr) return 1;
  const int32_t level = check->GetSeverity();
  return level == 1 || level == 2 ? level : 3;
}

void XAVItemWrapper::SetSeverity(int32_t level) {
  if (XAVLightCheck* check = InnerCheck()) check->SetSeverity(level == 1 || level == 2 ? level : 3);
}

void XAVItemWrapper::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Writes the type code and kind again: key 100001 ends with the light kind.
  fInner->WriteProperties(dict, repository);
}

// Both levels read from the same dictionary, in the order WriteProperties wrote them.
void XAVItemWrapper::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  fInner->ReadProperties(dict, repository);
}

// False, with nothing taken over, unless both inner operations are actions.
bool XAVItemWrapper::TakeSettingsFrom(const XAVItemWrapper& other) {
  auto* mine = fInner->GetKind() == kLightAction ? dynamic_cast<XAVLightAction*>(fInner) : nullptr;
  auto* theirs = other.fInner->GetKind() == kLightAction ? dynamic_cast<XAVLightAction*>(other.fInner) : nullptr;
  return mine != nullptr && theirs != nullptr && mine->TakeSettingsFrom(*theirs);
}

// A light selection never selects an annotation, but the node still gets its bit, as other nodes
// do in VisitItem.
void XAVItemWrapper::VisitAnnotation(XANode& annotation) {
  if (fInner->GetKind() == kLightSelection) annotation.PushBit(false);
}

// Unlike VisitItem, this does not ask for the layer's top bit. Without a report or flag stack the
// inner operation still runs, through Reapply.
void XAVItemWrapper::VisitLayer(XAElement& layer) {
  if (GetTypeCode() != kLayerGathererCode) return;
  XAEditContext* edit = XAEditContext::Current();
  XARecordDatabase* report = edit != nullptr ? edit->GetReportTarget() : nullptr;
  XAVFlagStack* stack = GetFlagStack();
  if (report == nullptr || stack == nullptr) {
    fInner->Reapply(layer);
    return;
  }
  SelectedScope selected(*stack);
  fInner->VisitAndReport(layer, *stack, report);
}

void XAVItemWrapper::VisitItem(XANode& node) {
  XAVFlagStack* stack = GetFlagStack();
  switch (fInner->GetKind()) {
    case kLightAction:
      if (node.TopBit()) VisitAction(node);
      return;
    case kLightSelection:
      if (stack == nullptr) return;
      // The result is read at index 0, so the stack must be empty before the test runs. A test
      // that pushed nothing counts as not selected.
      fInner->ExecuteQuietly(node, *stack);
      // Every test pushes one byte; it goes onto the node's bit stack.
      node.PushBit(stack->Count() > 0 && (*stack)[0] != 0);
      // Takes the test's byte off again, or the next node would read this node's answer at index
      // 0.
      if (stack->Count() > 0) stack->RemoveAt(stack->Count() - 1);
      return;
    case kLightCheck:
    case kLightGatherer: {
      if (!node.TopBit()) return;
      XAEditContext* edit = XAEditContext::Current();
      XARecordDatabase* report = edit != nullptr ? edit->GetReportTarget() : nullptr;
      if (report != nullptr && stack != nullptr) {
        SelectedScope selected(*stack);
        fInner->VisitAndReport(node, *stack, report);
      } else {
        fInner->Reapply(node);
      }
      return;
    }
    default:
      return;
  }
}

// The action runs on a clone, so what it stores about this node stays apart from the prototype and
// from other nodes' changes. If the node changed and an edit is open, that clone becomes part of
// the recorded change; otherwise the unique_ptr deletes it on return.
void XAVItemWrapper::VisitAction(XANode& node) {
  std::unique_ptr<XAVLightOperation> clone(fInner->Clone());
  const int32_t page = node.GetPageNumber();
  XAEditContext* edit = XAEditContext::Current();
  const bool redraw = edit != nullptr && edit->ShowsPage(page) && IsDrawable(node);
  double before[4] = {0, 0, 0, 0};
  // Measured before the action runs, so that the area the node leaves is redrawn along with the
  // one it takes up.
  if (redraw) node.GetBoundingBox(before);
  XARecordDatabase* report = edit != nullptr ? edit->GetReportTarget() : nullptr;
  XAVFlagStack* stack = GetFlagStack();
  int32_t result = 0;
  if (report != nullptr && stack != nullptr) {
    SelectedScope selected(*stack);
    result = clone->ExecuteAndReport(node, *stack, report);
  } else {
    result = clone->Reapply(node);
  }
  if ((result & kLightChanged) == 0) return;
  if (redraw) {
    double after[4] = {0, 0, 0, 0};
    node.GetBoundingBox(after);
    edit->Redraw(before, after);
  }
  if (edit == nullptr) return;
  int32_t changePage = -1;
  GArray<int32_t> a, b, c;
  XAVTarget::CaptureFrom(node.AsElement(), changePage, a, b, c);
  // The new wrapper owns the released clone, and the index lists locate the node without keeping a
  // pointer to it.
  edit->RecordChange(new XAVItemWrapper(clone.release(), page, a, b, c));
}

// Works on fInner itself, not on a clone, because for a recorded change it is the very object that
// made the change. Without a current edit, or when the location no longer leads to an element,
// nothing happens.
void XAVItemWrapper::Replay(bool undo) {
  XAEditContext* edit = XAEditContext::Current();
  if (edit == nullptr) return;
  // The element is looked up by page and index lists on every replay, since its object may have
  // been rebuilt since the change was recorded.
  XAElement* node = edit->FindElement(fChangePage, fIndexListA, fIndexListB, fIndexListC);
  if (node == nullptr) return;
  const bool redraw = edit->ShowsPage(fChangePage) && IsDrawable(*node);
  double before[4] = {0, 0, 0, 0};
  if (redraw) node->GetBoundingBox(before);
  if (undo)
    fInner->UndoChange(*node);
  else
    fInner->Reapply(*node);
  if (redraw) {
    double after[4] = {0, 0, 0, 0};
    node->GetBoundingBox(after);
    edit->Redraw(before, after);
  }
}
