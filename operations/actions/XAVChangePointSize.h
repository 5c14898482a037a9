// Change Point Size: scales the selected text runs about their origins to a
// size (mode 1 "to") or by an amount (mode 2 "by"). A run's size is its
// point size (XATextRun::GetPointSize). The object keeps the scaling it
// applied, and undo applies its inverse.
#pragma once

#include "operations/framework/XAVLightOperation.h"

class XAVChangePointSize : public XAVLightAction {
 public:
  enum : int32_t { kTo = 1, kBy = 2 };
  explicit XAVChangePointSize(int32_t sizeMode = kTo, double size = 10.0, int32_t mode = 3);
  XAVLightOperation* Clone() const override { return new XAVChangePointSize(*this); }

  int32_t GetSizeMode() const { return fSizeMode; }
  double GetSize() const { return fSize; }
  const double* GetScaling() const { return fScaling; }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument* repository) const override;
  void ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  // Same mode only: takes the other's size and follows its own scaling by
  // the other's.
  bool TakeSettingsFrom(const XAVLightAction& other) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // In mode "by" the amount becomes the run's target size.
  void CaptureOld(XANode& node) override;
  // A run of size 0 (a degenerate matrix) cannot be scaled and is left.
  int32_t Apply(XANode& node) override;
  bool Restore(XANode& node) override;
  void ReportObject(XANode& node, XARecordDatabase* records) override;

 private:
  int32_t fSizeMode;
  double fSize;
  double fScaling[6] = {1, 0, 0, 1, 0, 0};
};
