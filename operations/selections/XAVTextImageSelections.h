// Selections of one attribute of text runs or images: the font name and the
// point size of text runs (light), and single-bit, grayscale or colour
// images (heavy).
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "operations/framework/XAVLightOperation.h"
#include "operations/selections/XAVSelectionBases.h"

class XAVSelectFontByName : public XAVLightSelection {
 public:
  // The runs' fonts.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  // A BaseFont name without subset prefix, compared byte for byte.
  explicit XAVSelectFontByName(const GBytes& name = GBytes("Courier", 7));
  XAVSelectFontByName(const XAVSelectFontByName& other);
  XAVLightOperation* Clone() const override { return new XAVSelectFontByName(*this); }
  void GetName(GText& out) const override;
  // "Select Font Courier".
  void GetDescription(GText& out) const override;
  // Key 1 the name as a string; a missing key reads as an empty name.
  void WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument* repository) const override;
  void ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument* repository) override;
  void Test(XANode& item, XAVFlagStack& stack) override;
  // The settings editor.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  GBytes fName;
};

class XAVSelectTextByPointSize : public XAVLightSelection {
 public:
  // The runs' sizes on the page.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedStateAndScale; }
  // The effective point size (the run's matrix applied to the diagonal)
  // compared in mode 1-6 within 0.01 points.
  XAVSelectTextByPointSize(int32_t mode = 1, double pointSize = 4.0);
  XAVSelectTextByPointSize(const XAVSelectTextByPointSize& other);
  XAVLightOperation* Clone() const override { return new XAVSelectTextByPointSize(*this); }
  void GetName(GText& out) const override;
  // "Select Text if PointSize is < 4.00 pt".
  void GetDescription(GText& out) const override;
  // Key 1 mode, key 2 point size.
  void WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument* repository) const override;
  void ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument* repository) override;
  void Test(XANode& item, XAVFlagStack& stack) override;
  // The settings editor.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  int32_t fMode;
  double fPointSize;
};

class XAVSelectImageType : public XAVImageSelectionBase {
 public:
  // 1 single-bit, 2 grayscale, 3 colour.
  explicit XAVSelectImageType(int32_t kind = 1);
  XAVSelectImageType(const XAVSelectImageType& other);
  XAVOperation* Clone() const override { return new XAVSelectImageType(*this); }
  int32_t GetTypeCode() const override { return 1227; }
  void GetName(GText& out) const override;
  // "Select Grayscale Images".
  void GetDescription(GText& out) const override;
  // Key 1; a missing key gives single-bit.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void VisitImage(XAElement& image) override;
  // The images' depths and colours; one that collects walks every use.
  XAVFormDependence GetFormDependence() const override {
    return fResults != nullptr ? XAVFormDependence::kEveryUse : XAVFormDependence::kInheritedState;
  }
  // The settings editor.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  int32_t fKind;
};
