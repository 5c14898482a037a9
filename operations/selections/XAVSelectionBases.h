// The bases of the heavy selections that decide on one element kind: each
// pushes 0 on every item it is given, and its classes replace the one visit
// of their kind by their test. Every item reaches exactly one visit of a
// selection, so every item gets exactly one bit.
#pragma once

#include "operations/framework/XAVSelection.h"
#include "pdfmodel/elements/XAElement.h"

class XAVImageSelectionBase : public XAVSelectionBase2 {
 public:
  void VisitImage(XAElement& e) override { e.PushBit(false); }
};

class XAVPageSelectionBase : public XAVSelectionBase2 {
 public:
  void VisitPage(XANode& page) override { page.PushBit(false); }
};

class XAVDocumentSelectionBase : public XAVSelectionBase2 {
 public:
  void VisitDocument(XANode& document) override { document.PushBit(false); }
};

// A text run.
class XAVTextSelectionBase : public XAVSelectionBase2 {
 public:
  void VisitText(XAElement& e) override { e.PushBit(false); }
};

class XAVSubPathSelectionBase : public XAVSelectionBase2 {
 public:
  void VisitSubPath(XAElement& e) override { e.PushBit(false); }
};

class XAVPathSelectionBase : public XAVSelectionBase2 {
 public:
  void VisitPath(XAElement& e) override { e.PushBit(false); }
};

class XAVFormSelectionBase : public XAVSelectionBase2 {
 public:
  void VisitForm(XAElement& e) override { e.PushBit(false); }
};

class XAVAnnotationSelectionBase : public XAVSelectionBase2 {
 public:
  void VisitAnnotation(XANode& annotation) override { annotation.PushBit(false); }
};

class XAVShadingSelectionBase : public XAVSelectionBase2 {
 public:
  void VisitShading(XAElement& e) override { e.PushBit(false); }
};
