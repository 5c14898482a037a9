// "Snap Color to Color Set": the correcting counterpart of the required
// colour set check. Every fill or stroke colour outside the set becomes the
// nearest tint of black or of a set colour, and every image whose colour
// space breaks the image mapping is converted (and, for a spot mapping,
// moved onto that spot colour). The fix changes nothing itself: each change
// is made by an embedded Change Color, Convert Color or Remap DeviceN action
// run on the element, which records its own undo.
#pragma once

#include "operations/checks/XAVCheckRequiredColorSet.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kSnapColorToColorSetCode = 3192;

class XAVSnapColorToColorSet : public XAVGraphicChange {
 public:
  XAVSnapColorToColorSet();
  XAVSnapColorToColorSet(const XAVSnapColorToColorSet& other);
  XAVOperation* Clone() const override { return new XAVSnapColorToColorSet(*this); }

  XAVColorSet& GetSet() { return fSet; }

  void GetName(GText& out) const override;
  // The common keys, then the colour set (keys 1, 2, 3 and 10 + 10 i ...).
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override { ColorSetToEditor(fSet, dialog); }
  void FromEditor(UIDialog& dialog, int32_t control) override { ColorSetFromEditor(fSet, dialog, control); }
  // One "Fixed" line with the number of snapped elements.
  bool Report(XACosDict& record, ReportWriter& writer) override;
  // Every graphic element.
  uint32_t GetObjectMask() const override { return kElementKind; }

  // Snaps the fill and the stroke of an element through Change Color
  // actions; true when one of them changed.
  bool SnapElementColors(XAElement& element);
  // Converts or remaps an image outside the mapping through embedded
  // actions, which record their own changes; always false, so the fix
  // records nothing of its own for images.
  bool SnapImageColors(XAElement& image);

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;

 private:
  XAVColorSet fSet;
};
