// Change Dash Pattern: sets the dash phase and lengths of the selected
// stroked sub-paths and text runs; no lengths is a solid line. The page
// model keeps at most 11 lengths, and so does the action.
#pragma once

#include <vector>

#include "operations/framework/XAVLightOperation.h"

class XAVChangeDashPattern : public XAVLightAction {
 public:
  static constexpr int32_t kMaxLengths = 11;
  // The editor's eight length fields.
  static constexpr int32_t kEditorLengths = 8;

  explicit XAVChangeDashPattern(double phase = 0, std::vector<double> lengths = {}, int32_t mode = 3);
  XAVLightOperation* Clone() const override { return new XAVChangeDashPattern(*this); }

  double GetPhase() const { return fPhase; }
  const std::vector<double>& GetLengths() const { return fLengths; }
  // The editor's rule: lengths clamped to 0..10000, trailing zeros dropped;
  // a pattern without a non-zero length is solid (phase 0).
  void SetFromFields(double phase, const double fields[kEditorLengths]);

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  // Key 1 phase, key 2 count, keys 10, 11, ... the lengths. A stored count
  // outside 0..11 is brought into it.
  void WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument* repository) const override;
  void ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument* repository) override;
  // The unit pop-up (1300) sets the program-wide unit of the length fields.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  bool TakeSettingsFrom(const XAVLightAction& other) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  void CaptureOld(XANode& node) override;
  int32_t Apply(XANode& node) override;
  bool Restore(XANode& node) override;
  void ReportObject(XANode& node, XARecordDatabase* records) override;

 private:
  double fPhase;
  std::vector<double> fLengths;
  double fOldPhase = 0;
  std::vector<double> fOldLengths;
};
