// Create Varnish: every selected graphic element gets a varnish element
// directly in front of it (the next place in its own container) that covers
// its shape, painted in the Separation colour of the named varnish
// colourant, overprinting or explicitly not:
// - a path: a copy of it, filled and stroked in the varnish where it is;
// - a text: a copy holding its selected runs, each painted in the varnish as
//   its rendering mode paints it;
// - an image mask: a copy of the stencil in the varnish;
// - another image: a filled quadrilateral over the image's unit square;
// - a form or a shading: a filled rectangle over its box (a form's content is
//   not visited).
// Each new element keeps the clip of the element it covers and is marked as
// added, so that a following Select Last Added Objects selects exactly the
// varnish objects: the action runs after the item counter that clears every
// added mark. Undo takes each varnish element out and keeps it for redo.
#pragma once

#include "binding/PDFEditCalls.h"
#include "foundation/base/GBytes.h"
#include "operations/framework/XAVChangeBases.h"

class XAVCreateVarnish : public XAVPathChange,
                         public XAVTextChange,
                         public XAVImageChange,
                         public XAVFormChange,
                         public XAVShadingChange {
 public:
  static constexpr int32_t kTypeCode = 2060;

  // The third argument is not used.
  XAVCreateVarnish(const GBytes& colorant, bool overprint, int32_t unused = 1);
  // The copy keeps no varnish element of its own.
  XAVCreateVarnish(const XAVCreateVarnish& other);
  XAVCreateVarnish& operator=(const XAVCreateVarnish&) = delete;
  ~XAVCreateVarnish() override;
  XAVOperation* Clone() const override { return new XAVCreateVarnish(*this); }

  void GetName(GText& out) const override;
  // Offered with the OEM actions.
  int32_t GetListCategory() const override { return 6; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  // [the item counter that clears the added marks, this].
  GPtrArray* GetDependencies() override;

  uint32_t GetObjectMask() const override {
    return kPathKind | kTextKind | kImageKind | kFormKind | kShadingElementKind;
  }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool TakeTextWhole(XAElement&) const override { return true; }
  bool GetFlagB() const override { return true; }
  bool EnterForm(XAElement&) const override { return false; }
  // From the last child to the first: an element inserted in front of the
  // visited one is not visited in turn.
  bool WalkBackwards() const override { return true; }

  void SaveOldValue(XANode&) override {}
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  // Takes the varnish element in front of the element out and keeps it.
  void RestoreOldValue(XANode& element) override;
  // Puts the kept varnish element back in front of the element.
  void ReapplyNewValue(XANode& element) override;

  const GBytes& GetColorant() const { return fColorant; }
  bool GetOverprint() const { return fOverprint; }

 private:
  // The varnish element for the element, not yet in any container; null
  // when the element has nothing to cover.
  XAElement* MakeVarnish(XAElement& element) const;
  void PaintPath(XAElement& copy, const XAColor& varnish) const;
  void PaintText(XAElement& copy, const XAColor& varnish) const;

  GBytes fColorant;
  bool fOverprint;
  // The host element of the varnish element that undo took out (one
  // reference), kept for redo.
  PDEElement fKept = nullptr;
};
