// Convert Spot Color to equivalent CMYK color: spot (Separation) fills and
// strokes of the selected paths and text runs become DeviceCMYK process
// colours: the tint times the full-tint CMYK of a DeviceCMYK alternate,
// else (paths only) the colour converted to DeviceCMYK. Shadings and forms
// are only looked at for the report. One report line per colourant name;
// successive conversions of the same colours undo as one step.
#pragma once

#include "color/XAColor.h"
#include "operations/framework/XAVChangeBases.h"

class XAVConvertSpotColorToCMYK : public XAVMergeableChange,
                                  public XAVTextRunChange,
                                  public XAVPathChange,
                                  public XAVShadingChange,
                                  public XAVFormChange {
 public:
  XAVConvertSpotColorToCMYK();
  XAVConvertSpotColorToCMYK(const XAVConvertSpotColorToCMYK& other);
  XAVOperation* Clone() const override { return new XAVConvertSpotColorToCMYK(*this); }

  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return 0x94400; }
  bool TakePathWhole(XAElement&) const override { return true; }
  void BeginRun() override;
  void EndRun() override;
  // One line per colourant name.
  bool Report(XACosDict& record, ReportWriter& writer) override;
  XAVMergeValue* GetMergeValue() override { return this; }

  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override { SetColors(element, false); }
  void ReapplyNewValue(XANode& element) override { SetColors(element, true); }

  int32_t GetMergeKind() const override { return kMergeSpotToCMYK; }
  bool AnswersKind(int32_t kind, const XAVMergeableChange& asking) const override;
  void GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const override;

  // The process colour of a spot colour; false when it is not converted.
  // Without fallback only a DeviceCMYK alternate is used.
  static bool ConvertSpot(const XAColor& spot, bool fallback, XAColor& out);

 private:
  void SetColors(XANode& element, bool newValues);
  void WriteColorantEntry(XAElement& element, XARecordDatabase* report, const XAColor& color);

  XAColor fOldFill{-1.0};
  bool fFillChanged = false;
  XAColor fOldStroke{-1.0};
  bool fStrokeChanged = false;
  XAColor fNewFill{-1.0};
  XAColor fNewStroke{-1.0};
};
