/*
 * Implements the session's visitors, of which two change nodes and can be undone. For those,
 * SaveOldValue notes the state before ApplyNewValue changes it, and RestoreOldValue and
 * ReapplyNewValue write the old or new state back, wrapped in ChangeAndRedraw when called from an
 * undo or redo visit. The others only draw, push selection bits or stop a walk.
 */
#include "operations/framework/XAVSessionCommands.h"

#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XAAnnotationList.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAElement.h"

void XAVWireframeVisitor::VisitLayer(XAElement& e) { e.DrawCrossedFrame(fView, fFrame, 0); }

void XAVWireframeVisitor::VisitItem(XANode& node) { node.DrawCrossedFrame(fView, fFrame, 0); }

void XAVChangeVisibility::SaveOldValue(XANode& node) {
  auto* e = node.AsElement();
  // One operation can visit many nodes, so the flag is set anew for each; a node that is no
  // element clears it.
  fRemembered = e != nullptr;
  if (e != nullptr) fOld = e->IsVisible();
}

bool XAVChangeVisibility::ApplyNewValue(XANode& node) {
  auto* e = node.AsElement();
  if (e == nullptr) return false;
  e->SetVisible(fVisible);
  return true;
}

void XAVChangeVisibility::RestoreOldValue(XANode& node) {
  // Nothing was changed by this copy: nothing to give back.
  auto* e = node.AsElement();
  if (e != nullptr && fRemembered) e->SetVisible(fOld);
}

void XAVChangeVisibility::ReapplyNewValue(XANode& node) {
  auto* e = node.AsElement();
  if (e != nullptr && fRemembered) e->SetVisible(fVisible);
}

void XAVChangeVisibility::UndoGraphicObject(XAElement& e) {
  ChangeAndRedraw(e, [&] {
    RestoreOldValue(e);
    // Returning fRemembered reports no change when this copy never saved a visibility.
    return fRemembered;
  });
}

void XAVChangeVisibility::RedoGraphicObject(XAElement& e) {
  ChangeAndRedraw(e, [&] {
    ReapplyNewValue(e);
    return fRemembered;
  });
}

// ContinueWalk returns fGoOn, so the first false bit ends the walk; visiting a further element
// would overwrite the finding.
void XAVUnselectedFinder::VisitGraphicObject(XAElement& e) { fGoOn = e.TopBit(); }

void XAVSelectInvisible::Test(XAElement& e) {
  if (e.IsVisible()) {
    e.PushBit(false);
    return;
  }
  e.PushBit(true);
  if (fResults != nullptr) fResults->Append(&e);
}

namespace {
// The kind test is what makes the static_cast valid; other nodes give null.
XAAnnotation* AsAnnotation(XANode& node) {
  return node.IsKindOf(kAnnotationKind) ? static_cast<XAAnnotation*>(&node) : nullptr;
}
}  // namespace

void XAVChangeAnnotationFlags::SaveOldValue(XANode& node) {
  XAAnnotation* annotation = AsAnnotation(node);
  fIndex = -1;
  fOld = 0;
  if (annotation == nullptr) return;
  annotation->GetAnnotationFlags(fOld);
  if (const XAAnnotationList* list = annotation->GetList()) fIndex = list->IndexOf(annotation);
}

bool XAVChangeAnnotationFlags::ApplyNewValue(XANode& node) {
  XAAnnotation* annotation = AsAnnotation(node);
  if (annotation == nullptr) return false;
  int32_t flags = 0;
  annotation->GetAnnotationFlags(flags);
  // With flags 6 and mask 2, setting gives 6 again and returns false, while clearing gives 4 and
  // is written.
  fNew = fSet ? (flags | fMask) : (flags & ~fMask);
  if (fNew == flags) return false;
  annotation->SetFlags(fNew);
  return true;
}

void XAVChangeAnnotationFlags::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteAnnotationEntry(record, node, true);
}

// Writes the whole saved value, so bits outside the mask return to their old state as well.
void XAVChangeAnnotationFlags::RestoreOldValue(XANode& node) {
  if (XAAnnotation* annotation = AsAnnotation(node)) annotation->SetFlags(fOld);
}

void XAVChangeAnnotationFlags::ReapplyNewValue(XANode& node) {
  if (XAAnnotation* annotation = AsAnnotation(node)) annotation->SetFlags(fNew);
}

void XAVChangeAnnotationFlags::UndoAnnotation(XANode& node) {
  ChangeAndRedraw(node, [&] {
    RestoreOldValue(node);
    return true;
  });
}

void XAVChangeAnnotationFlags::RedoAnnotation(XANode& node) {
  ChangeAndRedraw(node, [&] {
    ReapplyNewValue(node);
    return true;
  });
}

// The annotation is found by position alone, so the page's list must have the order it had when
// the change was saved. An index of -1 or one past the end gives null, and the undo or redo of the
// page then does nothing.
XANode* XAVChangeAnnotationFlags::AnnotationOn(XANode& page) const {
  auto* pageNode = dynamic_cast<XAPage*>(&page);
  XAAnnotationList* list = pageNode != nullptr ? pageNode->GetAnnotations() : nullptr;
  if (list == nullptr || fIndex < 0 || fIndex >= list->Count()) return nullptr;
  return list->At(fIndex);
}

void XAVChangeAnnotationFlags::UndoPage(XANode& page) {
  if (XANode* annotation = AnnotationOn(page)) UndoAnnotation(*annotation);
}

void XAVChangeAnnotationFlags::RedoPage(XANode& page) {
  if (XANode* annotation = AnnotationOn(page)) RedoAnnotation(*annotation);
}
