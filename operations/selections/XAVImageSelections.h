// Selections of images by what their image XObjects carry: alternate
// images, the filters of their data, and OPI comments (images and forms).
#pragma once

#include <cstdint>

#include "operations/selections/XAVSelectionBases.h"

class XAImage;

// Whether the image XObject lists alternate images; with defaultForPrinting,
// one of them must be marked default for printing. Inline images have none.
bool ImageHasAlternates(const XAImage& image, bool defaultForPrinting);

class XAVSelectByAlternateImages : public XAVImageSelectionBase {
 public:
  explicit XAVSelectByAlternateImages(bool defaultForPrinting = false);
  // The image XObjects' own entries.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  XAVSelectByAlternateImages(const XAVSelectByAlternateImages& other);
  XAVOperation* Clone() const override { return new XAVSelectByAlternateImages(*this); }
  void GetName(GText& out) const override;
  // Key 1; a missing key keeps the field.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void VisitImage(XAElement& image) override;
  // The settings editor.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  bool fDefaultForPrinting;
};

class XAVSelectImageByFilterType : public XAVImageSelectionBase {
 public:
  // 0: images without filter; otherwise one filter bit (1 ASCIIHex, 2
  // ASCII85, 4 CCITTFax, 8 DCT, 16 Flate, 32 LZW, 64 RunLength, 128 JBIG2,
  // 256 JPX) that some filter of the chain must be.
  explicit XAVSelectImageByFilterType(int32_t filter = 8);
  XAVSelectImageByFilterType(const XAVSelectImageByFilterType& other);
  XAVOperation* Clone() const override { return new XAVSelectImageByFilterType(*this); }
  int32_t GetClassVersion() const override { return 2; }
  void GetName(GText& out) const override;
  // Key 1; only JPX needs readers of version 2. A missing key keeps the
  // field.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void VisitImage(XAElement& image) override;
  // The settings editor.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  int32_t fFilter;
};

// Images and forms are both tested; every other item gets 0 from the base.
class XAVSelectImagesWithOPIInfo : public XAVImageSelectionBase {
 public:
  // The list stays the caller's and receives the selected images and forms.
  explicit XAVSelectImagesWithOPIInfo(GPtrArray* results = nullptr);
  XAVSelectImagesWithOPIInfo(const XAVSelectImagesWithOPIInfo& other);
  XAVOperation* Clone() const override { return new XAVSelectImagesWithOPIInfo(*this); }
  void GetName(GText& out) const override;
  void VisitImage(XAElement& e) override { Visit(e); }
  void VisitForm(XAElement& e) override { Visit(e); }
  virtual bool TestItem(XAElement& e) { return e.HasOPI(); }
  // The images' and forms' own OPI comments; one that collects walks
  // every use.
  XAVFormDependence GetFormDependence() const override {
    return fResults != nullptr ? XAVFormDependence::kEveryUse : XAVFormDependence::kInheritedState;
  }

 private:
  void Visit(XAElement& e);
};
