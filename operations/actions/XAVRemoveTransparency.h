// Remove Transparency: neutralises the transparency entries of the
// graphics states of transparent paths, text runs, shadings and images, and
// removes the transparency group of pages. What it replaces is kept in the
// Cos object repository so that undo puts it back; without the repository
// nothing is changed. Three conditions can restrict it to elements that use
// fill or stroke overprint or a spot colour; pages are then left alone.
#pragma once

#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRemoveTransparencyCode = 3133;

class XAVRemoveTransparency : public XAVPageChange,
                              public XAVTextRunChange,
                              public XAVPathChange,
                              public XAVShadingChange,
                              public XAVImageChange {
 public:
  XAVRemoveTransparency(bool onlyFillOverprint = false, bool onlyStrokeOverprint = false, bool onlySpotColor = false);
  // The copy keeps the saved objects: the source forgets them (see Clone).
  XAVRemoveTransparency(const XAVRemoveTransparency& other);
  ~XAVRemoveTransparency() override;
  XAVOperation* Clone() const override;

  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  uint32_t GetObjectMask() const override { return kPageKind | kPathKind | kTextRunKind | kImageKind | kShadingElementKind; }
  bool TakePathWhole(XAElement&) const override { return true; }
  // Pages by their index, elements by their location.
  void UndoChange() override;
  void RedoChange() override;

  void SaveOldValue(XANode&) override {}
  bool ApplyNewValue(XANode& node) override;
  void WriteReportEntry(XANode& node, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& node) override;
  void ReapplyNewValue(XANode& node) override { ApplyNewValue(node); }

 private:
  bool PassesConditions(XAElement& element) const;
  bool NeutralizeExtGState(XAElement& element);
  void RestoreExtGState(XAElement& element) const;
  void ReleaseSaved();

  bool fOnlyFillOverprint;
  bool fOnlyStrokeOverprint;
  bool fOnlySpotColor;
  // Repository ids of what the last change replaced; -1 none.
  mutable int fSavedExtGState = -1;
  mutable int fSavedGroup = -1;
  uint32_t fElementKind = 0;
};
