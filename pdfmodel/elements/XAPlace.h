// A marked-content point (MP or DP): a tag and perhaps a properties
// dictionary at a place in the content, painting nothing.
#pragma once

#include <cstdint>

#include "pdfmodel/elements/XAElement.h"

class XAPlace : public XAElement {
 public:
  XAPlace(PDEPlace host, int32_t pageNumber) : XAElement(host, pageNumber) {}
  XAPlace(const XAPlace& other) : XAVisitable(), XAElement(other) {}

  // Offered only to visitors that ask for places; undo and redo always.
  void AcceptExecute(XANodeVisitor& visitor) override {
    if ((visitor.GetObjectKindMask() & kPlaceKind) != 0) visitor.ExecutePlace(*this);
  }
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoPlace(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoPlace(*this); }

  XAPlace* Clone() const override { return new XAPlace(*this); }
  uint32_t GetKind() const override { return kPlaceKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kPlaceKind || XAElement::IsKindOf(kind); }
  void GetMatrix(ASFixedMatrix&) const override {}
  bool HasGState() const override { return false; }

  virtual bool GetPropertiesDict(CosObj& dict, bool& isInline) const;
  virtual void SetPropertiesDict(CosObj dict, bool isInline);
  virtual void SetTag(ASAtom tag);
  virtual ASAtom GetTag() const;
};
