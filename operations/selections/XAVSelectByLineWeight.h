// Selects stroked elements by comparing their line width (points) with a
// value in one of the six comparison modes. A light selection: it runs
// inside an item wrapper.
#pragma once

#include <cstdint>

#include "operations/framework/XAVLightOperation.h"

class XAVSelectByLineWeight : public XAVLightSelection {
 public:
  // The line widths on the page.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedStateAndScale; }
  // The prototype is (1, 1.0).
  XAVSelectByLineWeight(int32_t mode = 1, double lineWeight = 1.0);
  XAVSelectByLineWeight(const XAVSelectByLineWeight& other);
  XAVLightOperation* Clone() const override { return new XAVSelectByLineWeight(*this); }
  void GetName(GText& out) const override;
  // "Select if Line Weight is <= 0.25 pt".
  void GetDescription(GText& out) const override;
  // Key 1 the mode, key 2 the line weight; missing keys read 0.
  void WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument* repository) const override;
  void ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument* repository) override;
  // Elements without a stroke, other items and unknown modes give 0.
  void Test(XANode& item, XAVFlagStack& stack) override;
  // The settings editor.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

  int32_t GetMode() const { return fMode; }
  double GetLineWeight() const { return fLineWeight; }

 private:
  int32_t fMode;
  double fLineWeight;
};
