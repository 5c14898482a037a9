// The two roots of the page object model. Every node (document, page,
// annotation, container, graphic element) is visitable: an operation walks
// the tree by handing itself to each node, which calls the operation back
// with the callback of its kind in the pass of the walk (execute, undo or
// redo). Every node answers a kind (one bit per class), carries a flags byte
// and a one-bit-wide stack on which selections combine their results.
//
// The visitor side lives here, below the operation framework: the framework's
// root operation derives from XANodeVisitor, so the nodes can call it without
// knowing the layers above them.
#pragma once

#include <cstdint>

#include "pdfmodel/cos/CosFeedback.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/AcroView.h"
#include "platform/hostapi/Cos.h"

class XANode;
class XAElement;
class XAContainer;
class XAClip;
class XAElementCollector;
class XAForm;

// Node kinds: GetKind answers one of them; IsKindOf compares with one value at
// a time and then asks the class's base.
inline constexpr uint32_t kNodeKind = 0x1;
inline constexpr uint32_t kDocumentKind = 0x4;
inline constexpr uint32_t kPageKind = 0x10;
inline constexpr uint32_t kContentKind = 0x100;
inline constexpr uint32_t kElementKind = 0x200;
inline constexpr uint32_t kPathKind = 0x400;
inline constexpr uint32_t kSubPathKind = 0x800;
inline constexpr uint32_t kTextKind = 0x2000;
inline constexpr uint32_t kTextRunKind = 0x4000;
inline constexpr uint32_t kImageKind = 0x8000;
inline constexpr uint32_t kFormKind = 0x10000;
inline constexpr uint32_t kXObjectKind = 0x20000;
inline constexpr uint32_t kPostScriptKind = 0x40000;
inline constexpr uint32_t kShadingElementKind = 0x80000;
inline constexpr uint32_t kPlaceKind = 0x100000;
inline constexpr uint32_t kMarkedContentKind = 0x200000;
inline constexpr uint32_t kLayerKind = 0x400000;
inline constexpr uint32_t kGroupKind = 0x800000;
inline constexpr uint32_t kClipKind = 0x1000000;
inline constexpr uint32_t kAnnotationKind = 0x2000000;
// Never answered by GetKind; some element classes accept them in IsKindOf.
inline constexpr uint32_t kGraphicObjectKind = 0x4000000;
inline constexpr uint32_t kPaintedObjectKind = 0x8000000;
// The mask bits for which a page's walk enters its content.
inline constexpr uint32_t kContentWalkMask = 0x1FFFF02;

// What a node asks of the operation that visits it. Every callback has a
// default: the element kinds forward to the pass's any-graphic callback, the
// document, page, annotation, any-graphic, clip and content callbacks to the
// pass's any-item callback; the rest do nothing. Element callbacks receive the
// element as XAElement (the node knows its class; a visitor that needs it
// casts), the others the node.
class XANodeVisitor {
 public:
  virtual ~XANodeVisitor() = default;

  // Execute pass.
  virtual void ExecuteElementList(XAElementCollector&) {}
  virtual void ExecuteDocument(XANode& node) { ExecuteAnyItem(node); }
  virtual void ExecutePage(XANode& node) { ExecuteAnyItem(node); }
  virtual void ExecuteAnnotation(XANode& node) { ExecuteAnyItem(node); }
  virtual void ExecutePlace(XAElement& e) { ExecuteAnyGraphic(e); }
  virtual void ExecuteUnknownElement(XAElement&) {}
  virtual void ExecuteLayer(XAElement&) {}
  virtual void ExecuteMarkedContent(XAElement& e) { ExecuteAnyGraphic(e); }
  virtual void ExecuteGroup(XAElement& e) { ExecuteAnyGraphic(e); }
  virtual void ExecuteXObject(XAElement& e) { ExecuteAnyGraphic(e); }
  virtual void ExecuteTextRun(XAElement& e) { ExecuteAnyGraphic(e); }
  virtual void ExecuteText(XAElement& e) { ExecuteAnyGraphic(e); }
  virtual void ExecuteShading(XAElement& e) { ExecuteAnyGraphic(e); }
  virtual void ExecuteSubPath(XAElement& e) { ExecuteAnyGraphic(e); }
  virtual void ExecutePath(XAElement& e) { ExecuteAnyGraphic(e); }
  virtual void ExecuteImage(XAElement& e) { ExecuteAnyGraphic(e); }
  virtual void ExecuteForm(XAElement& e) { ExecuteAnyGraphic(e); }
  virtual void ExecuteAnyGraphic(XAElement& e);
  virtual void ExecuteClip(XANode& node) { ExecuteAnyItem(node); }
  virtual void ExecuteContent(XANode& node) { ExecuteAnyItem(node); }
  virtual void ExecuteAnyItem(XANode&) {}
  virtual void ExecuteAfterPage(XANode&) {}
  // After a form's inner content (or in its place when the walk does not
  // descend), for visitors whose kind mask holds forms.
  virtual void ExecuteAfterForm(XAElement&) {}

  // Undo pass.
  virtual void UndoElementList(XAElementCollector&) {}
  virtual void UndoDocument(XANode& node) { UndoAnyItem(node); }
  virtual void UndoPage(XANode& node) { UndoAnyItem(node); }
  virtual void UndoAnnotation(XANode& node) { UndoAnyItem(node); }
  virtual void UndoPlace(XAElement& e) { UndoAnyGraphic(e); }
  virtual void UndoUnknownElement(XAElement&) {}
  virtual void UndoLayer(XAElement&) {}
  virtual void UndoMarkedContent(XAElement& e) { UndoAnyGraphic(e); }
  virtual void UndoGroup(XAElement& e) { UndoAnyGraphic(e); }
  virtual void UndoXObject(XAElement& e) { UndoAnyGraphic(e); }
  virtual void UndoTextRun(XAElement& e) { UndoAnyGraphic(e); }
  virtual void UndoTextObject(XAElement& e) { UndoAnyGraphic(e); }
  virtual void UndoShading(XAElement& e) { UndoAnyGraphic(e); }
  virtual void UndoSubPath(XAElement& e) { UndoAnyGraphic(e); }
  virtual void UndoPath(XAElement& e) { UndoAnyGraphic(e); }
  virtual void UndoImage(XAElement& e) { UndoAnyGraphic(e); }
  virtual void UndoForm(XAElement& e) { UndoAnyGraphic(e); }
  virtual void UndoAnyGraphic(XAElement& e);
  virtual void UndoClip(XANode& node) { UndoAnyItem(node); }
  virtual void UndoContent(XANode& node) { UndoAnyItem(node); }
  virtual void UndoAnyItem(XANode&) {}
  virtual void UndoAfterPage(XANode&) {}

  // Redo pass.
  virtual void RedoElementList(XAElementCollector&) {}
  virtual void RedoDocument(XANode& node) { RedoAnyItem(node); }
  virtual void RedoPage(XANode& node) { RedoAnyItem(node); }
  virtual void RedoAnnotation(XANode& node) { RedoAnyItem(node); }
  virtual void RedoPlace(XAElement& e) { RedoAnyGraphic(e); }
  virtual void RedoUnknownElement(XAElement&) {}
  virtual void RedoLayer(XAElement&) {}
  virtual void RedoMarkedContent(XAElement& e) { RedoAnyGraphic(e); }
  virtual void RedoGroup(XAElement& e) { RedoAnyGraphic(e); }
  virtual void RedoXObject(XAElement& e) { RedoAnyGraphic(e); }
  virtual void RedoTextRun(XAElement& e) { RedoAnyGraphic(e); }
  virtual void RedoTextObject(XAElement& e) { RedoAnyGraphic(e); }
  virtual void RedoShading(XAElement& e) { RedoAnyGraphic(e); }
  virtual void RedoSubPath(XAElement& e) { RedoAnyGraphic(e); }
  virtual void RedoPath(XAElement& e) { RedoAnyGraphic(e); }
  virtual void RedoImage(XAElement& e) { RedoAnyGraphic(e); }
  virtual void RedoForm(XAElement& e) { RedoAnyGraphic(e); }
  virtual void RedoAnyGraphic(XAElement& e);
  virtual void RedoClip(XANode& node) { RedoAnyItem(node); }
  virtual void RedoContent(XANode& node) { RedoAnyItem(node); }
  virtual void RedoAnyItem(XANode&) {}

  // What the walk offers and how it runs.
  virtual uint32_t GetObjectKindMask() const { return 0; }
  virtual bool EntersLayers() const { return false; }
  virtual bool AcceptsWholePath(XAElement&) const { return false; }
  virtual bool AcceptsWholeText(XAElement&) const { return false; }
  virtual bool Continue() { return true; }
  virtual bool WalksBackwards() const { return false; }
  virtual bool VisitsContainersFirst() const { return true; }
  virtual bool DescendsIntoForm(XAElement&) const { return true; }
  // Walks a form's inner content (a forward walk that descends into it); a
  // visitor may instead place what an earlier use of the same form gave.
  virtual void WalkFormContent(XAForm& form);
  virtual bool AcceptsUnknownElements() const { return false; }
  // A count that a visitor keeps (the container indexer's).
  virtual int32_t GetCount() const { return 0; }
};

// The visitable root, a virtual base of every node and of the child list.
class XAVisitable {
 public:
  virtual ~XAVisitable() = default;
  virtual void AcceptExecute(XANodeVisitor& visitor) = 0;
  virtual void AcceptUndo(XANodeVisitor& visitor) = 0;
  virtual void AcceptRedo(XANodeVisitor& visitor) = 0;
};

class XANode : public virtual XAVisitable {
 public:
  XANode() = default;
  // A copy is a fresh node: empty bit stack, no flags.
  XANode(const XANode&) : XAVisitable() {}
  XANode& operator=(const XANode&) = delete;
  ~XANode() override;

  void AcceptExecute(XANodeVisitor& visitor) override { visitor.ExecuteAnyItem(*this); }
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoAnyItem(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoAnyItem(*this); }

  virtual XANode* Clone() const = 0;
  // The node as a graphic element, else null: what a dynamic_cast answers,
  // without the type search every check's visit of every element paid.
  virtual XAElement* AsElement() { return nullptr; }
  virtual const XAElement* AsElement() const { return nullptr; }
  virtual bool IsTransparent() const { return false; }
  virtual uint32_t GetKind() const { return kNodeKind; }
  virtual bool IsKindOf(uint32_t kind) const { return kind == kNodeKind; }
  // Flag bit 3: the node's lifetime is managed by an element map.
  virtual bool IsMapped() const { return (fFlags & kFlagMapped) != 0; }
  virtual void SetMapped(bool on) { SetFlag(kFlagMapped, on); }
  // Flag bit 4: set on elements that came in through a content insertion.
  virtual bool GetFlag4() const { return (fFlags & kFlag4) != 0; }
  virtual void SetFlag4(bool on) { SetFlag(kFlag4, on); }
  // Flag bit 5: set while the rectangle selection hit-tests a mapped
  // element as a whole (a sub-path then tests as a filled area).
  void SetRectSelectTest(bool on) { SetFlag(kFlagRectSelect, on); }
  virtual int32_t GetPageNumber() const { return -1; }
  virtual XAContainer* GetParent() const { return nullptr; }
  virtual XAClip* GetClip() const { return nullptr; }
  virtual int32_t GetIndex() const { return -1; }
  // -2: the element as a whole; a run or sub-path answers its place in its
  // text or path.
  virtual int32_t GetSubIndex() const { return -2; }

  // The bit stack; no operation checks the depth.
  virtual void PushBit(bool b) {
    fBits = static_cast<int32_t>(static_cast<uint32_t>(fBits) << 1) | (b ? 1 : 0);
    NoteBitsChanged();
  }
  virtual void PopAnd();
  virtual void PopOr();
  virtual void NotBit() {
    fBits ^= 1;
    NoteBitsChanged();
  }
  virtual bool TopBit() const { return (fBits & 1) != 0; }
  virtual void PopBit() {
    fBits >>= 1;
    NoteBitsChanged();
  }
  virtual bool DupBit();
  virtual void SetMark(bool on) { SetFlag(kFlagMark, on); }
  virtual bool GetMark() const { return (fFlags & kFlagMark) != 0; }

  // Whether the other node (of the same kind) stands for the same host object.
  virtual bool SameAs(const XANode&) const { return true; }
  // The box in page space, 16.16 left, top, right, bottom; the root leaves
  // the output as it is.
  virtual void GetBBox(ASFixedRect&) const {}
  virtual void GetOuterBBox(ASFixedRect& out) const { GetBBox(out); }
  virtual void DrawHandles(AVPageView, const ASFixedMatrix&) const {}
  virtual void DrawCrossedFrame(AVPageView, const FeedbackColor& /*pen*/, int32_t /*unused*/) const {}

  bool Equals(const XANode& other) const { return GetKind() == other.GetKind() && SameAs(other); }
  // GetBBox as doubles: left, bottom, right, top.
  void GetBoundingBox(double out[4]) const;
  // True unless the chain parent, its map, the map's owner and that
  // container's owner node all exist and end at a node that is not a form.
  bool IsInFormContent() const;

  int32_t GetBitStack() const { return fBits; }
  // Puts back a bit stack read with GetBitStack (of this node or of the
  // same node of another use of its form).
  void SetBitStack(int32_t bits) {
    fBits = bits;
    NoteBitsChanged();
  }
  // The nodes listed in a form's content (XAForm::GetContentNodes) count
  // the changes of their bit stacks under a slot their form's use takes
  // (some uses share one): while a slot's count stays, so do the stacks of
  // its nodes. Slot 0 is no slot.
  static constexpr uint32_t kFormBitSlots = 4096;
  static uint64_t FormBitChanges(uint16_t slot) { return sFormBitChanges[slot]; }
  void SetFormBitSlot(uint16_t slot) { fFormBitSlot = slot; }
  uint8_t GetFlags() const { return fFlags; }

 protected:
  static constexpr uint8_t kFlagMark = 0x1;
  static constexpr uint8_t kFlagHidden = 0x2;
  static constexpr uint8_t kFlagInvisible = 0x4;
  static constexpr uint8_t kFlagMapped = 0x8;
  static constexpr uint8_t kFlag4 = 0x10;
  static constexpr uint8_t kFlagRectSelect = 0x20;

  void SetFlag(uint8_t bit, bool on) { fFlags = on ? static_cast<uint8_t>(fFlags | bit) : static_cast<uint8_t>(fFlags & ~bit); }

  int32_t fBits = 0;
  uint8_t fFlags = 0;

 private:
  void NoteBitsChanged() {
    if (fFormBitSlot != 0) ++sFormBitChanges[fFormBitSlot];
  }
  uint16_t fFormBitSlot = 0;
  inline static uint64_t sFormBitChanges[kFormBitSlots] = {};
};

// Replaces the object in place by the pooled equal object of the current
// document; unchanged when no document provides a pool.
void InternCosObject(CosObj& object);
// Where the pool comes from: the sessions register the current document's.
class GCosObjectPool;
using XACurrentPoolProc = GCosObjectPool* (*)();
void SetCurrentCosObjectPoolProc(XACurrentPoolProc proc);
