// The selection of elements by entries of their extended graphics state:
// halftones that PDF/X-1 does not allow, transfer functions, or halftone
// phases; looked up in the element's own state, in the resources of forms
// and annotation appearances, and in the states of the patterns they paint
// with.
#pragma once

#include <cstdint>

#include "operations/framework/XAVSelection.h"
#include "platform/hostapi/Cos.h"

class XAColor;

class XAVSelectByGraphicStateAttributes : public XAVSelectionBase2 {
 public:
  enum Mode : int32_t { kNone = 0, kNonPDFX1Halftone = 1, kTransferFunction = 2, kHalftoneInfo = 3 };

  // The list stays the caller's; selected elements are appended to it.
  explicit XAVSelectByGraphicStateAttributes(int32_t mode = kNone, GPtrArray* results = nullptr);
  XAVSelectByGraphicStateAttributes(const XAVSelectByGraphicStateAttributes& other);
  XAVOperation* Clone() const override { return new XAVSelectByGraphicStateAttributes(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  // Key 1 mode.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;

  void VisitAnnotation(XANode& annotation) override;
  void VisitText(XAElement& e) override;
  void VisitShading(XAElement& e) override;
  void VisitSubPath(XAElement& e) override;
  void VisitImage(XAElement& e) override;
  void VisitForm(XAElement& e) override;

  // Whether one ExtGState dictionary has the attribute of the mode.
  static bool TestExtGState(CosObj extGState, int32_t mode);
  // Whether any dictionary among the entries of an ExtGState resource
  // dictionary has it.
  static bool TestExtGStateEntries(CosObj extGStates, int32_t mode);
  // Whether any ExtGState of a content stream's resources has it.
  static bool TestStreamResources(CosObj stream, int32_t mode);
  // Whether the graphics state of the pattern a colour paints with has it.
  static bool TestPattern(const XAColor& color, int32_t mode);

  int32_t GetMode() const { return fMode; }
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  // Pushes the result once and lists a selected element.
  void Mark(XANode& node, bool selected);
  // The element's own state, then the patterns of its fill and stroke.
  bool TestPainted(XAElement& e, bool fill, bool stroke) const;

  int32_t fMode;
};
