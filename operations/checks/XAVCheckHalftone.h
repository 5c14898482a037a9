// Reports the objects of the chosen kinds whose graphics state sets a
// halftone phase ("HTP"); parts of a clip are never hits. All hits share one
// record.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckHalftoneCode = 3162;
// Every rendering object.
inline constexpr int32_t kAllRenderingObjects = 0x4FFC00;

class XAVCheckHalftone : public XAVObjectCheckScope {
 public:
  // The elements' ExtGStates, the inherited ones among them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  explicit XAVCheckHalftone(int32_t objectMask);
  XAVCheckHalftone(const XAVCheckHalftone& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckHalftone(*this); }
  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: the kinds of objects the check applies to.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  // The setting also decides which kinds are visited.
  uint32_t GetObjectMask() const override { return static_cast<uint32_t>(fObjectMask); }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

 private:
  int32_t fObjectMask;
};
