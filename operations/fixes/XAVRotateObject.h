// Rotate Object turns every selected graphic object by an angle around the
// centre of its bounding box. The recorded change keeps the matrix it
// applied: undo applies its exact inverse and redo the same matrix again,
// so an asymmetric object comes back to where it was.
#pragma once

#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRotateObjectCode = 2057;

class XAVRotateObject : public XAVGraphicChange {
 public:
  explicit XAVRotateObject(double angle = 90.0);
  XAVRotateObject(const XAVRotateObject& other) = default;
  XAVOperation* Clone() const override { return new XAVRotateObject(*this); }

  double GetAngle() const { return fAngle; }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  uint32_t GetObjectMask() const override { return 0x10FD800; }
  // A form transformed as a whole takes its inside along: the walk enters
  // only a form that is not itself selected, for selected elements inside.
  bool EnterForm(XAElement& form) const override { return !form.TopBit(); }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // Containers hand their children over and are never turned themselves.
  void VisitPlace(XAElement&) override {}
  void VisitMarkedContent(XAElement&) override {}
  void VisitGroup(XAElement&) override {}

  // Turns the element about its centre; true for every element.
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override {
    WriteTargetReportEntry(*this, report, element);
  }
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  double fAngle;
  // The matrix the change applied.
  double fMatrix[6] = {1, 0, 0, 1, 0, 0};
  // Whether the element's clip turned with it (its undo and redo turn it too).
  bool fCarried = false;
};
