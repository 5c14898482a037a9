// XObjects that are neither images nor forms, and PostScript XObjects and
// PostScript forms: graphic elements with little of their own.
#pragma once

#include <cstdint>

#include "pdfmodel/elements/XAElement.h"

class XAXObject : public XAElement {
 public:
  XAXObject(PDEElement host, int32_t pageNumber) : XAElement(host, pageNumber) {}
  XAXObject(const XAXObject& other) : XAVisitable(), XAElement(other) {}

  void AcceptExecute(XANodeVisitor& visitor) override { visitor.ExecuteXObject(*this); }
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoXObject(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoXObject(*this); }

  XAXObject* Clone() const override { return new XAXObject(*this); }
  uint32_t GetKind() const override { return kXObjectKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kXObjectKind || XAElement::IsKindOf(kind); }
};

// The host may refuse matrix and intent calls on PostScript; such a refusal
// ends the operation quietly, with what was written before it.
class XAPostScript : public XAElement {
 public:
  XAPostScript(PDEElement host, int32_t pageNumber) : XAElement(host, pageNumber) {}
  XAPostScript(const XAPostScript& other) : XAVisitable(), XAElement(other) {}

  XAPostScript* Clone() const override { return new XAPostScript(*this); }
  uint32_t GetKind() const override { return kPostScriptKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kPostScriptKind || XAElement::IsKindOf(kind); }

  void GetMatrix(ASFixedMatrix& out) const override;
  bool ConcatMatrix(const double t[6]) override;
  void GetRenderingIntent(GText& out, bool hideRemovalMarker) const override;
  void SetRenderingIntent(const GText& name, int32_t unused) override;
};
