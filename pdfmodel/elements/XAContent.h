// The content container: the node over one host content object (a list of
// editing-layer elements), the content of a page, of a form XObject, of a
// marked-content container or group, or a free-standing content that an
// edit fills. A mapped content registers its children with the element map
// and leaves their lifetime to it; an unmapped one owns its children and
// gives them the clip containers of their host clips.
#pragma once

#include <cstdint>

#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XANode.h"
#include "platform/hostapi/PDModel.h"

class XAContent : public XANode, public XAContainer {
 public:
  // A new empty host content with a map of its own.
  XAContent();
  // Over a host content, with a map of its own; the document is kept.
  XAContent(PDEContent content, int32_t pageNumber, PDDoc doc);
  // Over a host content, sharing the map (null: a map of its own).
  XAContent(PDEContent content, XAElementMap* map, int32_t pageNumber);
  // The content of a page, acquired for this plug-in and prepared once. The
  // document's needs-save state is left as it was; a host error leaves the
  // content without host content and children.
  XAContent(PDDoc doc, int32_t pageNumber);
  // The same host content, document and hide flag with a map of its own.
  XAContent(const XAContent& other);
  XAContent& operator=(const XAContent&) = delete;
  ~XAContent() override;

  void AcceptExecute(XANodeVisitor& visitor) override;
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoContent(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoContent(*this); }

  XANode* Clone() const override { return new XAContent(*this); }
  bool IsTransparent() const override { return fChildren.IsTransparent(); }
  uint32_t GetKind() const override { return kContentKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kContentKind || XANode::IsKindOf(kind); }
  bool IsMapped() const override { return XANode::IsMapped(); }

  virtual bool HasHostContent() const { return fContent != nullptr; }
  virtual void SetHidesChildren(bool hides) { fHidesChildren = hides; }
  virtual PDEContent GetHostContent() const { return fContent; }
  // Builds the children with a fresh factory (after ClearChildren when
  // rebuilding).
  virtual void BuildContent();
  // Mapped: every child released from the map; else deleted, last first.
  virtual void ClearChildren();

  bool HidesChildren() const override { return fHidesChildren; }
  PDDoc GetHostDocument() const override { return fDoc; }
  PDEElement GetHostElement(int32_t i) const override;
  void HostInsertElement(int32_t after, PDEElement element) override;
  void HostRemoveElement(int32_t i) override;
  int32_t GetHostCount() const override;
  void InsertHostContentAt(PDEContent from, int32_t index, GPtrArray& target) override;
  int32_t GetMapIndex() const override;
  void InsertChildAt(int32_t index, XAElement* element) override;
  void DetachChildAt(int32_t index) override;
  void DeleteChildAt(int32_t index) override;

  bool IsFromPage() const { return fFromPage; }

  // True while a page's content is deleted in a reading pass and its host
  // content goes with it (no one else holds it): its elements need not give
  // the host back what they changed in it for their own use, such as a
  // form's inner elements mapped into page space.
  static bool HostContentGoes();

 private:
  // Whether this page content is held by its own acquisition alone.
  bool HeldOnlyHere() const;

  PDEContent fContent = nullptr;
  PDDoc fDoc = nullptr;
  bool fFromPage = false;
  bool fHidesChildren = false;
};

// While one lives, the pages let go are done with for the pass: nothing in
// it changes elements, and no copy of an element outlives its page.
class XAReadingPass {
 public:
  explicit XAReadingPass(bool reading);
  ~XAReadingPass();
  XAReadingPass(const XAReadingPass&) = delete;
  XAReadingPass& operator=(const XAReadingPass&) = delete;

 private:
  bool fWas;
};

// Hides or shows everything below a node: every graphic element visited
// (layers entered, forms not) is hidden or shown, and every content
// container visited hides or shows what is later inserted into it.
class XAVHideVisitor : public XANodeVisitor {
 public:
  explicit XAVHideVisitor(bool hide) : fHide(hide) {}
  uint32_t GetObjectKindMask() const override {
    return kFormKind | kImageKind | kTextKind | kPathKind | kElementKind | kContentKind;
  }
  bool EntersLayers() const override { return true; }
  bool DescendsIntoForm(XAElement&) const override { return false; }
  void ExecuteLayer(XAElement& e) override;
  void ExecuteAnyGraphic(XAElement& e) override;
  void ExecuteContent(XANode& node) override;

 private:
  bool fHide;
};
