// Change Page Blending Color Space: sets the "CS" entry of each page's
// transparency group to DeviceGray, DeviceRGB or DeviceCMYK (making the
// group when the page has none), or removes it. The group as it was is kept
// for undo: a group that is an object of its own (which other pages may
// share) is left as it is and the page gets a changed copy, so undo gives
// the page that very object back.
#pragma once

#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kChangePageBlendingColorSpaceCode = 3145;

class XAVChangePageBlendingColorSpace : public XAVPageChange {
 public:
  // 0 none (remove "CS"), 1 gray, 2 RGB, 3 CMYK; another value gives 0.
  explicit XAVChangePageBlendingColorSpace(int32_t space = 3);
  XAVChangePageBlendingColorSpace(const XAVChangePageBlendingColorSpace& other);
  ~XAVChangePageBlendingColorSpace() override;
  XAVOperation* Clone() const override;
  // The group is an entry of the page dictionary.
  bool ChangesPageContent() const override { return false; }

  int32_t GetSpace() const { return fSpace; }

  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  uint32_t GetObjectMask() const override { return 0x10; }
  // One line with the number of pages changed.
  bool Report(XACosDict& record, ReportWriter& writer) override;

  bool ApplyNewValue(XANode& page) override;
  void WriteReportEntry(XANode& page, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& page) override;
  void ReapplyNewValue(XANode& page) override { ApplyNewValue(page); }

 private:
  void SaveGroup(CosObj group);

  int32_t fSpace;
  // The page's group before the change: the document's own object when it
  // is one, else a copy of the direct dictionary made before it changed; the
  // null object when the page had none.
  CosObj fSavedGroup{};
};
