/*
 * Holds the parts of the node base that need complete types or shared state: visitor forwarding,
 * the bit stack's combining steps, the form test and the interning of Cos objects through a
 * registered pool.
 */
#include "pdfmodel/elements/XANode.h"

#include "pdfmodel/cos/GCosObjectPool.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAContent.h"

namespace {

XACurrentPoolProc gCurrentPool = nullptr;

}  // namespace

// Passing an element on as a node needs the full XAElement class, which the header only declares.
void XANodeVisitor::ExecuteAnyGraphic(XAElement& e) { ExecuteAnyItem(e); }
void XANodeVisitor::UndoAnyGraphic(XAElement& e) { UndoAnyItem(e); }
void XANodeVisitor::RedoAnyGraphic(XAElement& e) { RedoAnyItem(e); }

void XANodeVisitor::WalkFormContent(XAForm& form) {
  if (XAContent* content = form.GetContent()) content->AcceptExecute(*this);
}

XANode::~XANode() = default;

// Replaces the top two bits by their AND, one level shallower: 110 becomes 11 after the shift,
// then 10.
void XANode::PopAnd() {
  const int32_t top = fBits & 1;
  fBits >>= 1;
  fBits = (fBits & ~1) | ((fBits & 1) & top);
  NoteBitsChanged();
}

// The same with OR: 110 becomes 11.
void XANode::PopOr() {
  const int32_t top = fBits & 1;
  fBits >>= 1;
  fBits = (fBits & ~1) | ((fBits & 1) | top);
  NoteBitsChanged();
}

bool XANode::DupBit() {
  const bool top = TopBit();
  PushBit(top);
  return top;
}

void XANode::GetBoundingBox(double out[4]) const {
  ASFixedRect box;
  GetBBox(box);
  // Turns 16.16 fixed values into doubles: 98304 gives 1.5.
  constexpr double kUnit = 1.0 / 65536.0;
  out[0] = box.left * kUnit;
  out[1] = box.bottom * kUnit;
  out[2] = box.right * kUnit;
  out[3] = box.top * kUnit;
}

bool XANode::IsInFormContent() const {
  XAContainer* parent = GetParent();
  if (parent == nullptr) return true;
  XAElementMap* map = parent->GetElementMap();
  if (map == nullptr) return true;
  XAContainer* owner = map->GetOwner();
  if (owner == nullptr) return true;
  XANode* node = owner->GetOwner();
  return node == nullptr || node->IsKindOf(kFormKind);
}

void SetCurrentCosObjectPoolProc(XACurrentPoolProc proc) { gCurrentPool = proc; }

void InternCosObject(CosObj& object) {
  // Both an unregistered procedure and one that answers null leave the object alone.
  GCosObjectPool* pool = gCurrentPool != nullptr ? gCurrentPool() : nullptr;
  if (pool != nullptr) object = pool->Intern(object);
}
