// Selections of text runs by the kind of their font: OpenType embedded
// fonts and font types (heavy), subsetted, standard 14, embedded and
// emulatable fonts (light). Every other item is left unselected.
#pragma once

#include <cstdint>

#include "operations/framework/XAVLightOperation.h"
#include "operations/framework/XAVSelection.h"
#include "operations/selections/XAVSelectionBases.h"

class XAFont;

class XAVSelectOpenTypeEmbeddedFonts : public XAVTextSelectionBase {
 public:
  // True: runs whose embedded font is OpenType; false: embedded, not
  // OpenType. Runs in fonts that are not embedded are never selected.
  explicit XAVSelectOpenTypeEmbeddedFonts(bool openType = true);
  XAVSelectOpenTypeEmbeddedFonts(const XAVSelectOpenTypeEmbeddedFonts& other);
  XAVOperation* Clone() const override { return new XAVSelectOpenTypeEmbeddedFonts(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  // Key 1; a missing key keeps the field.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void VisitText(XAElement& run) override;
  // The settings editor.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  bool fOpenType;
};

class XAVSelectByFontType : public XAVSelection {
 public:
  // 1 Type 1, 2 Type 3, 3 any composite, 4 Multiple Master, 5 TrueType, 6
  // composite Type 1, 7 composite TrueType.
  explicit XAVSelectByFontType(int32_t fontType = 5);
  XAVSelectByFontType(const XAVSelectByFontType& other);
  XAVOperation* Clone() const override { return new XAVSelectByFontType(*this); }
  int32_t GetKind() const override { return kSelectionOperation; }
  int32_t GetListCategory() const override { return 2; }
  int32_t GetClassVersion() const override { return 2; }
  void GetName(GText& out) const override;
  // "Select TrueType Fonts".
  void GetDescription(GText& out) const override;
  // Key 1; types 1-5 are stored for readers of version 1 too.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void VisitGraphicObject(XAElement& e) override;
  // The runs' fonts, which a form's content names itself.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  // The settings editor.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  int32_t fFontType;
};

// The light font selections: one test of the run's font each.
class XAVFontKindSelection : public XAVLightSelection {
 public:
  // The runs' fonts.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  void Test(XANode& item, XAVFlagStack& stack) override;

 protected:
  virtual bool TestFont(const XAFont& font) const = 0;
};

class XAVSelectSubsettedFonts : public XAVFontKindSelection {
 public:
  XAVSelectSubsettedFonts();
  XAVSelectSubsettedFonts(const XAVSelectSubsettedFonts& other);
  XAVLightOperation* Clone() const override { return new XAVSelectSubsettedFonts(*this); }
  void GetName(GText& out) const override;
  // An editor that only explains the selection.
  void GetEditorTable(const XAVEditorTable** out) const override;

 protected:
  bool TestFont(const XAFont& font) const override;
};

class XAVSelectStandard14Fonts : public XAVFontKindSelection {
 public:
  XAVSelectStandard14Fonts();
  XAVSelectStandard14Fonts(const XAVSelectStandard14Fonts& other);
  XAVLightOperation* Clone() const override { return new XAVSelectStandard14Fonts(*this); }
  void GetName(GText& out) const override;

 protected:
  bool TestFont(const XAFont& font) const override;
};

class XAVSelectEmbeddedFonts : public XAVFontKindSelection {
 public:
  XAVSelectEmbeddedFonts();
  XAVSelectEmbeddedFonts(const XAVSelectEmbeddedFonts& other);
  XAVLightOperation* Clone() const override { return new XAVSelectEmbeddedFonts(*this); }
  void GetName(GText& out) const override;
  // An editor that only explains the selection.
  void GetEditorTable(const XAVEditorTable** out) const override;

 protected:
  bool TestFont(const XAFont& font) const override;
};

// Non-symbolic Type 1 and TrueType fonts.
class XAVSelectEmulatableFonts : public XAVFontKindSelection {
 public:
  XAVSelectEmulatableFonts();
  XAVSelectEmulatableFonts(const XAVSelectEmulatableFonts& other);
  XAVLightOperation* Clone() const override { return new XAVSelectEmulatableFonts(*this); }
  void GetName(GText& out) const override;

 protected:
  bool TestFont(const XAFont& font) const override;
};
