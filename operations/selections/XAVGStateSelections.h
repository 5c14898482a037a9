// Selections by attributes of an element's graphics state: overprint mode,
// the fill and stroke overprint flags, the rendering intent, and the
// flatness of paths.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "operations/framework/XAVSelection.h"
#include "operations/selections/XAVSelectionBases.h"

class XAVSelectByOverprintMode : public XAVSelection {
 public:
  // The elements' overprint settings, the inherited ones among them; one
  // that lists what it selects walks every use.
  XAVFormDependence GetFormDependence() const override {
    return fResults != nullptr ? XAVFormDependence::kEveryUse : XAVFormDependence::kInheritedState;
  }
  // The overprint mode to match, 0 or 1; the list stays the caller's.
  explicit XAVSelectByOverprintMode(int32_t mode = 0, GPtrArray* results = nullptr);
  XAVSelectByOverprintMode(const XAVSelectByOverprintMode& other);
  XAVOperation* Clone() const override { return new XAVSelectByOverprintMode(*this); }
  int32_t GetKind() const override { return kSelectionOperation; }
  int32_t GetListCategory() const override { return 2; }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  // Key 1 mode.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // Elements that overprint (fill, else stroke) with the mode.
  void VisitGraphicObject(XAElement& e) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  int32_t fMode;
};

class XAVSelectByOverprint : public XAVSelection {
 public:
  // The elements' overprint settings, the inherited ones among them; one
  // that lists what it selects walks every use.
  XAVFormDependence GetFormDependence() const override {
    return fResults != nullptr ? XAVFormDependence::kEveryUse : XAVFormDependence::kInheritedState;
  }
  // Per paint: 999 no test, 2 overprint on, any other value overprint off.
  XAVSelectByOverprint(int32_t fill = 2, int32_t stroke = 2);
  XAVSelectByOverprint(const XAVSelectByOverprint& other);
  XAVOperation* Clone() const override { return new XAVSelectByOverprint(*this); }
  int32_t GetKind() const override { return kSelectionOperation; }
  int32_t GetListCategory() const override { return 2; }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  // Fails with "Nothing Selected" when neither paint is tested.
  bool Validate(GText& message) const override;
  // Key 1: 1 fill overprint on, 2 fill tested, 4 stroke overprint on, 8
  // stroke tested.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void VisitGraphicObject(XAElement& e) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  bool fFillTest, fFillOn, fStrokeTest, fStrokeOn;
};

// Rendering intents by code.
inline constexpr int32_t kAbsoluteColorimetric = 666;
inline constexpr int32_t kSaturationIntent = 669;

class XAVSelectByRenderingIntent : public XAVSelection {
 public:
  // Element kinds (0x800 paths, 0x4000 text, 0x8000 images, 0x4ffc00 all)
  // and an intent code 666-669.
  XAVSelectByRenderingIntent(uint32_t kindMask = kImageKind, int32_t intent = kAbsoluteColorimetric);
  // The intent by its name; the code follows for the four known names.
  XAVSelectByRenderingIntent(uint32_t kindMask, const GBytes& intentName);
  XAVSelectByRenderingIntent(const XAVSelectByRenderingIntent& other);
  XAVOperation* Clone() const override { return new XAVSelectByRenderingIntent(*this); }
  int32_t GetKind() const override { return kSelectionOperation; }
  int32_t GetListCategory() const override { return 2; }
  void GetName(GText& out) const override;
  // Key 1 the kinds, key 2 the intent code (which sets the name).
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void VisitGraphicObject(XAElement& e) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  uint32_t fKindMask;
  int32_t fIntent;
  GBytes fIntentName;
};

class XAVSelectFlatness : public XAVPathSelectionBase {
 public:
  // Mode 1 lower than, 2 higher than the limit (0-100, clamped).
  XAVSelectFlatness(double limit = 0.0, int32_t mode = 1);
  XAVSelectFlatness(const XAVSelectFlatness& other);
  XAVOperation* Clone() const override { return new XAVSelectFlatness(*this); }
  void GetName(GText& out) const override;
  // Key 1 limit, key 2 mode.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // Flatness belongs to the whole path; its bit reaches the sub-paths.
  bool TakePathWhole(XAElement&) const override { return true; }
  void VisitPath(XAElement& path) override;
  // The paths' flatness, the inherited one among it; one that collects walks
  // every use.
  XAVFormDependence GetFormDependence() const override {
    return fResults != nullptr ? XAVFormDependence::kEveryUse : XAVFormDependence::kInheritedState;
  }
  double GetLimit() const { return fLimit; }
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  double fLimit;
  int32_t fMode;
};
