// Color Management: the ICC profiles that the colour conversions of the
// rest of the run use, a source and a target for each of gray, RGB, CMYK and
// Lab. Each slot holds "(None)", "(Default)" or a profile, the profile as a
// colour of its ICC-based space. Running it hands the choices to the
// process-wide colour settings; it changes nothing in the document.
#pragma once

#include <memory>

#include "color/XAColor.h"
#include "foundation/base/GBytes.h"
#include "operations/framework/XAVOperation.h"

class GFile;

class XAVColorManagement : public XAVOperation {
 public:
  static constexpr int32_t kSlotCount = 8;

  // Every slot "(Default)" without a colour.
  XAVColorManagement();
  XAVColorManagement(const XAVColorManagement& other);
  XAVOperation* Clone() const override { return new XAVColorManagement(*this); }

  void GetName(GText& out) const override;
  int32_t GetKind() const override { return 0; }
  int32_t GetListCategory() const override { return 6; }
  uint32_t GetObjectMask() const override { return kPageKind; }
  void VisitPage(XANode&) override { ApplySettings(); }

  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override {
    WriteSettings(dict, repository);
  }
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override {
    ReadSettings(dict, repository);
  }
  void WriteSettings(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const;
  // Without the repository name, or when the repository has no such
  // element, the slots keep what they hold; a colour announced but missing
  // from the stored container leaves its slot without a colour.
  void ReadSettings(const XAVPropertyDictionary& dict, XARepositoryDocument* repository);

  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

  // Hands every slot to the colour settings: its colour when it has one,
  // else its text.
  void ApplySettings() const;

  // Slot 2f is the source and 2f + 1 the target of family f (0 gray, 1 RGB,
  // 2 CMYK, 3 Lab).
  const GBytes& GetSlotText(int32_t slot) const { return fTexts[slot]; }
  void SetSlotText(int32_t slot, const GBytes& text) { fTexts[slot] = text; }
  const XAColor* GetSlotColor(int32_t slot) const { return fColors[slot].get(); }
  // The slot's colour becomes the ICC-based colour of the profile file; a
  // file that is missing or no profile leaves the slot as it is. The text
  // is not touched.
  void SetSlotProfile(int32_t slot, const GFile& profile);

 private:
  void SetSlotColor(int32_t slot, const GFile& profile);
  // Fills a family's two popups with the fixed items and the profiles.
  void FillProfilePopups(UIDialog& dialog, int32_t family) const;
  bool BrowseForProfile(int32_t family, GFile& out) const;

  GBytes fTexts[kSlotCount];
  std::unique_ptr<XAColor> fColors[kSlotCount];
};

// A stand-in for the result texts of a colour converter: an operation whose
// element changes do nothing and which stores nothing but the common keys.
class XAVColorConverterCallback : public XAVOperation {
 public:
  XAVColorConverterCallback();
  XAVColorConverterCallback(const XAVColorConverterCallback& other) = default;
  XAVOperation* Clone() const override { return new XAVColorConverterCallback(*this); }

  void GetName(GText& out) const override;
  int32_t GetKind() const override { return kActionOperation; }
  int32_t GetListCategory() const override { return 0; }
  uint32_t GetObjectMask() const override { return 0x9C400; }
  // Sets both result record indexes to -1.
  void BeginRun() override;
  // Adds a line per result record index that is set.
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // The indexes of the converted-colours and unsupported-objects records in
  // the run's report record (-1 when not set).
  static int32_t GetConvertedRecordIndex();
  static int32_t GetUnsupportedRecordIndex();
  static void SetResultRecordIndexes(int32_t converted, int32_t unsupported);
};
