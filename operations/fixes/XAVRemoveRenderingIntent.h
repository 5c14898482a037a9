// Remove Rendering Intent: takes the rendering intent out of graphic
// elements. Their intent becomes the removal marker, which the page model
// drops when it writes the page; images are rebuilt without an intent of
// their own (an image XObject as a copy, so that other placements of it
// keep theirs).
#pragma once

#include "foundation/base/GText.h"
#include "operations/fixes/XAVSavedImage.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRemoveRenderingIntentCode = 3190;

class XAVRemoveRenderingIntent : public XAVGraphicChange, public XAVImageChange {
 public:
  XAVRemoveRenderingIntent();
  XAVRemoveRenderingIntent(const XAVRemoveRenderingIntent& other);
  XAVOperation* Clone() const override { return new XAVRemoveRenderingIntent(*this); }

  // The intent name that marks an intent to be removed.
  static const char* MarkerAtom();

  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return 0xFD800; }
  bool EnterLayers() const override { return true; }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  // The old intent with the marker read as empty.
  GText fOldIntent;
  XAVSavedImage fSavedImage;
};
