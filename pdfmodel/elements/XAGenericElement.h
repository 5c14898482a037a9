// A host element of a type without a class of its own. A selection never
// marks it: its bit stack stays 0 and its mark off whatever is pushed.
#pragma once

#include <cstdint>

#include "pdfmodel/elements/XAElement.h"

class XAGenericElement : public XAElement {
 public:
  XAGenericElement(PDEElement host, int32_t pageNumber) : XAElement(host, pageNumber) {}
  XAGenericElement(const XAGenericElement& other) : XAVisitable(), XAElement(other) {}

  // Only visitors that accept unknown elements see it, in every pass.
  void AcceptExecute(XANodeVisitor& visitor) override {
    if (visitor.AcceptsUnknownElements()) visitor.ExecuteUnknownElement(*this);
  }
  void AcceptUndo(XANodeVisitor& visitor) override {
    if (visitor.AcceptsUnknownElements()) visitor.UndoUnknownElement(*this);
  }
  void AcceptRedo(XANodeVisitor& visitor) override {
    if (visitor.AcceptsUnknownElements()) visitor.RedoUnknownElement(*this);
  }

  XAGenericElement* Clone() const override { return new XAGenericElement(*this); }
  uint32_t GetKind() const override { return 0; }

  void PushBit(bool) override {}
  void PopAnd() override {}
  void PopOr() override {}
  void NotBit() override {}
  bool TopBit() const override { return false; }
  void PopBit() override {}
  bool DupBit() override { return false; }
  void SetMark(bool) override {}
  bool GetMark() const override { return false; }
};
