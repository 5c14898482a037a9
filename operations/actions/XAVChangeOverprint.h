// Change Overprint sets or clears the fill ("op") and stroke ("OP")
// overprint of the selected elements; Change Overprint Mode sets "OPM".
// Settings: 0 off, 1 not set, 2 on, 999 do not change.
#pragma once

#include "operations/framework/XAVChangeBases.h"

class XAVChangeOverprint : public XAVGraphicChange {
 public:
  static constexpr int32_t kNoChange = 999;
  // Variant 0: Change Overprint (1003), 1: white text knock-out (1017),
  // 2: black text overprint (1016).
  XAVChangeOverprint(int32_t fill, int32_t stroke, int32_t variant);
  XAVChangeOverprint(const XAVChangeOverprint& other) = default;
  XAVOperation* Clone() const override { return new XAVChangeOverprint(*this); }

  int32_t GetFillSetting() const { return fFill; }
  int32_t GetStrokeSetting() const { return fStroke; }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  // Keys 1 and 3 the settings, 2 and 4 the settings reduced to 0, 1, 2.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  int32_t GetListCategory() const override { return GetTypeCode() == 1003 ? 3 : 1; }
  // The graphics states made in a run are shared only within it.
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  uint32_t GetObjectMask() const override { return 0x8c400; }
  bool TakePathWhole(XAElement&) const override { return true; }
  // The elements get new ExtGStates; the file's own are kept.
  bool ChangesOnlyPageContent() const override { return true; }
  // What it sets depends on the elements' own states and colours (completed
  // from the state the form inherits), not on where a form is drawn.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  // A state that was not set is removed again.
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override { ApplyNewValue(element); }

 private:
  int32_t fOldFill = 1;
  int32_t fOldStroke = 1;
  int32_t fFill;
  int32_t fStroke;
};

class XAVChangeOverprintMode : public XAVGraphicChange {
 public:
  explicit XAVChangeOverprintMode(int32_t mode = 0);
  XAVChangeOverprintMode(const XAVChangeOverprintMode& other) = default;
  XAVOperation* Clone() const override { return new XAVChangeOverprintMode(*this); }

  int32_t GetMode() const { return fMode; }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  void BeginRun() override;
  void EndRun() override;
  bool ChangesOnlyPageContent() const override { return true; }
  // One line per mode set.
  bool Report(XACosDict& record, ReportWriter& writer) override;
  uint32_t GetObjectMask() const override { return 0x8c400; }
  bool TakePathWhole(XAElement&) const override { return true; }

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override { ApplyNewValue(element); }

 private:
  int32_t fMode;
  int32_t fOldMode = 0;
};
