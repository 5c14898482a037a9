// Light selections by what an element puts on the plates: the number of
// colour plates its fill or stroke inks, and elements that paint nothing
// (invisible text, sub-paths neither stroked nor filled).
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "operations/framework/XAVLightOperation.h"

class XAVSelectByColorPlates : public XAVLightSelection {
 public:
  // The elements' colours, the inherited ones among them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  // The prototype is "more than" 2 plates.
  XAVSelectByColorPlates(int32_t mode = 6, int32_t plates = 2);
  XAVSelectByColorPlates(const XAVSelectByColorPlates& other);
  XAVLightOperation* Clone() const override { return new XAVSelectByColorPlates(*this); }
  void GetName(GText& out) const override;
  // "Select if nr. of Color Plates is > 2".
  void GetDescription(GText& out) const override;
  // Key 1 mode, key 2 plates; a missing key leaves its field.
  void WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument* repository) const override;
  void ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument* repository) override;
  void Test(XANode& item, XAVFlagStack& stack) override;
  // Only CMYK and DeviceN colours (also behind Indexed and patterns) count
  // their non-zero components; the count is compared exactly.
  virtual bool TestColor(const XAColor& color) const;
  // The settings editor.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  int32_t fMode;
  int32_t fPlates;
};

class XAVSelectNoStrokeNoFill : public XAVLightSelection {
 public:
  // The runs' render modes and the sub-paths' painting.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  XAVSelectNoStrokeNoFill();
  XAVSelectNoStrokeNoFill(const XAVSelectNoStrokeNoFill& other);
  XAVLightOperation* Clone() const override { return new XAVSelectNoStrokeNoFill(*this); }
  void GetName(GText& out) const override;
  void Test(XANode& item, XAVFlagStack& stack) override;
};
