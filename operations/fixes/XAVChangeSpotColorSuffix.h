// Change Spot Color Suffix: gives spot colour names one suffix of a fixed
// list ("CV", "CVC", "CVU", "CVS", "CVP", "C", "U", "M"). The fix itself
// only collects, from the colours that elements and images paint with, the
// colourant names that end in another suffix of the list; the Rename Spot
// Color operation that it puts right after itself in the sequence renames
// them and records undo and report entries.
#pragma once

#include <memory>
#include <string>

#include "operations/framework/XAVChangeBases.h"

class XAColor;
class XAVRenameSpotColor;

inline constexpr int32_t kChangeSpotColorSuffixCode = 3184;
inline constexpr int32_t kSpotColorSuffixCount = 8;

class XAVChangeSpotColorSuffix : public XAVGraphicChange, public XAVImageChange {
 public:
  explicit XAVChangeSpotColorSuffix(int32_t suffixIndex = 0);
  // A copy starts without a rename step.
  XAVChangeSpotColorSuffix(const XAVChangeSpotColorSuffix& other);
  ~XAVChangeSpotColorSuffix() override;
  XAVOperation* Clone() const override { return new XAVChangeSpotColorSuffix(*this); }

  int32_t GetSuffixIndex() const { return fSuffixIndex; }
  // The suffix at an index of the list; null outside it.
  static const char* SuffixAt(int32_t index);
  // The new name of a colourant name under the chosen suffix; the name
  // itself when it keeps its name.
  std::string RenamedName(const std::string& name) const;
  XAVRenameSpotColor* GetRenameStep() const { return fRename.get(); }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  // This operation, then a new rename step that it fills.
  GPtrArray* GetDependencies() override;
  uint32_t GetObjectMask() const override { return kElementKind; }
  bool Report(XACosDict&, ReportWriter&) override { return true; }

  // Collects, and answers false: nothing is changed here.
  bool ApplyNewValue(XANode& element) override;

 private:
  void Collect(const XAColor& color);
  void AddRename(const std::string& name);

  int32_t fSuffixIndex;
  std::unique_ptr<XAVRenameSpotColor> fRename;
};
