#include "operations/framework/XAVSessionCommands.h"

#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XAElement.h"

void XAVWireframeVisitor::VisitLayer(XAElement& e) { e.DrawCrossedFrame(fView, fFrame, 0); }

void XAVWireframeVisitor::VisitItem(XANode& node) { node.DrawCrossedFrame(fView, fFrame, 0); }

bool XAVChangeVisibility::Apply(XAElement& e) {
  // While an edit runs, only the selection changes.
  if (XAEditContext::Current() != nullptr && !e.TopBit()) return false;
  e.SetVisible(fVisible);
  return true;
}

bool XAVChangeVisibility::ExecuteOnSelection(XAEditContext& edit) {
  bool changed = false;
  for (XAElement* e : edit.GetSelection()) {
    if (e == nullptr) continue;
    e->SetVisible(fVisible);
    changed = true;
  }
  return changed;
}

void XAVUnselectedFinder::VisitGraphicObject(XAElement& e) { fGoOn = e.TopBit(); }

void XAVSelectInvisible::Test(XAElement& e) {
  if (e.IsVisible()) {
    e.PushBit(false);
    return;
  }
  e.PushBit(true);
  if (fResults != nullptr) fResults->Append(&e);
}

void XAVChangeAnnotationFlags::VisitAnnotation(XANode& node) {
  if (XAEditContext::Current() != nullptr && !node.TopBit()) return;
  Apply(node);
}

bool XAVChangeAnnotationFlags::Apply(XANode& node) {
  if (!node.IsKindOf(kAnnotationKind)) return false;
  auto& annotation = static_cast<XAAnnotation&>(node);
  int32_t flags = 0;
  annotation.GetFlags(flags);
  const int32_t changed = fSet ? (flags | fMask) : (flags & ~fMask);
  if (changed == flags) return false;
  annotation.SetFlags(changed);
  return true;
}
