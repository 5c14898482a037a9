// Selections by colour space: elements painted with a spot colour (one by
// name, or all), and text, line art and images by the colour-space family
// of their colours.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "foundation/base/GBytes.h"
#include "operations/framework/XAVSelection.h"

class XAVSelectSpotColor : public XAVSelection {
 public:
  // Every Separation colour.
  XAVSelectSpotColor();
  // The Separation colours of one colorant, compared byte for byte.
  explicit XAVSelectSpotColor(const GBytes& colorant);
  XAVSelectSpotColor(const XAVSelectSpotColor& other);
  XAVOperation* Clone() const override { return new XAVSelectSpotColor(*this); }
  int32_t GetKind() const override { return kSelectionOperation; }
  int32_t GetListCategory() const override { return 2; }
  void GetName(GText& out) const override;
  // "Select All Spot Colors" or "Select Spot Color <name>".
  void GetDescription(GText& out) const override;
  // Key 1 the name (a string), key 2 all.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void VisitGraphicObject(XAElement& e) override;
  // The elements' colours, the inherited ones among them; one that
  // collects walks every use.
  XAVFormDependence GetFormDependence() const override {
    return fResults != nullptr ? XAVFormDependence::kEveryUse : XAVFormDependence::kInheritedState;
  }
  bool TestColor(const XAColor& color) const;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  // The name without the zero bytes a conversion may leave at its end.
  void SetColorant(const GBytes& name);

  GBytes fColorant;
  bool fAll;
};

// Popup indexes: 0 DeviceGray, 1 DeviceRGB, 2 DeviceCMYK, 3 CalGray, 4
// CalRGB, 5 Lab, 6 ICC-based, 7 DeviceN, 8 Separation, 9 NChannel.
inline constexpr int32_t kColorSpaceNoTest = 10;

class XAVSelectByColorSpace : public XAVSelection {
 public:
  // An index of 10 turns its test off.
  XAVSelectByColorSpace(int32_t fill = 0, int32_t stroke = 0, int32_t other = 1);
  XAVSelectByColorSpace(const XAVSelectByColorSpace& other);
  XAVOperation* Clone() const override { return new XAVSelectByColorSpace(*this); }
  int32_t GetKind() const override { return kSelectionOperation; }
  int32_t GetListCategory() const override { return 2; }
  int32_t GetClassVersion() const override { return 2; }
  void GetName(GText& out) const override;
  // Fails with "Nothing Selected" when no test is on.
  bool Validate(GText& message) const override;
  // Key 1 packs the indexes and tests; NChannel needs readers of version 2.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void VisitGraphicObject(XAElement& e) override;
  void VisitImage(XAElement& image) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  void Mark(XAElement& e, bool selected);

  bool fFillTest;
  int32_t fFill;
  bool fStrokeTest;
  int32_t fStroke;
  bool fOtherTest;
  int32_t fOther;
};
