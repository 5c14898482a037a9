// Selections by the colour an element paints with: Select Color compares
// the fill and/or stroke colour with given colours; Select Color Range (a
// light selection) takes device Gray, RGB or CMYK colours whose components
// lie in a range.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "operations/framework/XAVLightOperation.h"
#include "operations/framework/XAVSelection.h"

class XAVSelectColor : public XAVSelection {
 public:
  // Mode 1 nothing, 2 fill, 3 stroke, 4 fill and stroke. Without exact tint
  // two colours of the same Separation match whatever their tints.
  explicit XAVSelectColor(int32_t mode = 2);
  XAVSelectColor(int32_t mode, const XAColor* fill, const XAColor* stroke, bool exactTint);
  XAVSelectColor(const XAVSelectColor& other);
  XAVOperation* Clone() const override { return new XAVSelectColor(*this); }
  int32_t GetKind() const override { return kSelectionOperation; }
  int32_t GetListCategory() const override { return 2; }
  void GetName(GText& out) const override;
  // "Select Fill Color", ...; no text for an unknown mode.
  void GetDescription(GText& out) const override;
  // Keys 1 mode, 2 fill source, 3 stroke source; with a repository
  // document also the set colours, kept there as named elements.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void VisitGraphicObject(XAElement& e) override;
  // The settings editor: a fill and a stroke colour block.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  int32_t GetMode() const { return fMode; }
  // The wanted colours; null when not set.
  const XAColor* GetFillColor() const { return fHasFill ? &fFill : nullptr; }
  const XAColor* GetStrokeColor() const { return fHasStroke ? &fStroke : nullptr; }

 private:
  bool Matches(const XAColor& painted, const XAColor& wanted) const;

  // Showing the editor completes a missing colour (black CMYK, chosen as
  // CMYK), so the colours and their sources may change there.
  mutable XAColor fFill;
  mutable bool fHasFill = false;
  mutable XAColor fStroke;
  mutable bool fHasStroke = false;
  int32_t fMode;
  mutable int32_t fFillSource = 1;
  mutable int32_t fStrokeSource = 1;
  bool fExactTint = true;
};

class XAVSelectColorRange : public XAVLightSelection {
 public:
  // The elements' colours, the inherited ones among them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  // Gray (model 1). Paint 1 fill, 2 stroke, 3 fill or stroke. The prototype
  // is (0, 1, 1).
  XAVSelectColorRange(double grayMin = 0.0, double grayMax = 1.0, int32_t paint = 1);
  // RGB (model 2): minimum and maximum of red, green and blue.
  XAVSelectColorRange(const double rgbMin[3], const double rgbMax[3], int32_t paint);
  // CMYK (model 3).
  XAVSelectColorRange(const double cmykMin[4], const double cmykMax[4], int32_t paint, bool cmyk);
  XAVSelectColorRange(const XAVSelectColorRange& other);
  XAVLightOperation* Clone() const override { return new XAVSelectColorRange(*this); }
  void GetName(GText& out) const override;
  // "Select Gray Fill Color".
  void GetDescription(GText& out) const override;
  // Key 1 model, key 2 paint, keys 10-13 the minima, 20-23 the maxima.
  void WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument* repository) const override;
  void ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument* repository) override;
  void Test(XANode& item, XAVFlagStack& stack) override;
  // Whether the colour lies in the model's space with every component in
  // its channel's range.
  virtual bool TestColor(const XAColor& color) const;
  // The settings editor.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  double fMin[4] = {0, 0, 0, 0};
  double fMax[4] = {1, 0, 0, 0};
  int32_t fModel = 1;
  int32_t fPaint;
};
