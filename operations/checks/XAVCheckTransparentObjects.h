// Reports every selected page, annotation, form and graphic element that
// uses transparency; optionally only graphic elements that also overprint
// their fill, overprint their stroke or paint with a spot colour (pages,
// annotations and forms are then never reported). All hits share one record
// that counts them under key 17.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckTransparentObjectsCode = 3004;

class XAVCheckTransparentObjects : public XAVImageCheckScope,
                                   public XAVFormCheckScope,
                                   public XAVPageCheckScope,
                                   public XAVAnnotationCheckScope,
                                   public XAVTextCheckScope,
                                   public XAVSubPathCheckScope,
                                   public XAVShadingCheckScope {
 public:
  XAVCheckTransparentObjects(bool fillOverprint, bool strokeOverprint, bool spotColor);
  XAVCheckTransparentObjects(const XAVCheckTransparentObjects& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckTransparentObjects(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override;
  // A page after its content and annotations, a form after its content.
  bool TopDown() const override { return false; }
  // Inside a form: the elements' states, the inherited one among them. A
  // use with hits is walked again (each hit adds to the count the record
  // keeps as a value); one without takes an earlier use's findings.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  bool GetFillOverprint() const { return fFillOverprint; }
  bool GetStrokeOverprint() const { return fStrokeOverprint; }
  bool GetSpotColor() const { return fSpotColor; }

 private:
  bool AnyCondition() const { return fFillOverprint || fStrokeOverprint || fSpotColor; }
  // The conditions on a graphic element's overprint and colours.
  bool TransparencyFilter(const XAElement& element) const;
  bool IsHit(XANode& item) const;

  bool fFillOverprint;
  bool fStrokeOverprint;
  bool fSpotColor;
};
