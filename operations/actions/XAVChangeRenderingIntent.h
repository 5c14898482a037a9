// Change Rendering Intent: sets the rendering intent of the selected
// elements that have a graphics state of their own. The report keeps one
// record per intent set.
#pragma once

#include "operations/framework/XAVLightOperation.h"

class XAVChangeRenderingIntent : public XAVLightAction {
 public:
  explicit XAVChangeRenderingIntent(const GText& intent = GText("AbsoluteColorimetric"), int32_t mode = 3);
  // A copy starts without an old intent.
  XAVChangeRenderingIntent(const XAVChangeRenderingIntent& other);
  XAVLightOperation* Clone() const override { return new XAVChangeRenderingIntent(*this); }

  const GText& GetIntent() const { return fIntent; }
  // 1 "AbsoluteColorimetric", 2 "RelativeColorimetric", 3 "Perceptual",
  // 4 "Saturation", 5 any other name; the name of another number is empty.
  static int32_t IntentNumber(const GText& name);
  static GText IntentName(int32_t number);

  void BeginRun() override;
  void EndRun() override;
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument* repository) const override;
  void ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  bool TakeSettingsFrom(const XAVLightAction& other) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  void CaptureOld(XANode& node) override;
  int32_t Apply(XANode& node) override;
  // An element that had no intent gets none again.
  bool Restore(XANode& node) override;
  void ReportObject(XANode& node, XARecordDatabase* records) override;

 private:
  GText fIntent;
  GText fOld;
};
