// Reports the pages and forms whose device colours are covered by default
// colour spaces, or (PDF/X mode) those whose device colours the document's
// PDF/X output intent leaves uncovered. One record per result class.
#pragma once

#include "operations/checks/XAVCheckScope.h"

class AtomCosObjCache;
class XAContent;
class XAForm;
struct UsedDeviceFamilies;

inline constexpr int32_t kCheckDefaultColorSpacesCode = 3202;

class XAVCheckDefaultColorSpaces : public XAVPageCheckScope, public XAVFormCheckScope, public XAVObjectCheckScope {
 public:
  explicit XAVCheckDefaultColorSpaces(bool pdfxMode = false);
  XAVCheckDefaultColorSpaces(const XAVCheckDefaultColorSpaces& other);
  XAVOperation* Clone() const override { return new XAVCheckDefaultColorSpaces(*this); }
  // The current page is taken whether or not the page is tested.
  void VisitPage(XANode& node) override;
  void GetName(GText& out) const override;
  // Key 1: the PDF/X mode.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPageKind | kFormKind | kElementKind; }
  // Inside a form: the elements' colours and fonts, the inherited ones
  // among them, and the forms it draws with their own resources and
  // content; a use in the state of an earlier one finds what it found.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  bool GetPDFXMode() const { return pdfxMode; }

 private:
  // The result class of the object, or -1 when it passes.
  // For a form, the families kept from an earlier use stand for its
  // content, and those found are kept.
  int32_t ResultClassOf(const AtomCosObjCache& resources, XAContent* content, const XAForm* form = nullptr,
                        const UsedDeviceFamilies* kept = nullptr);
  void RecordHit(XANode& object, int32_t resultClass, XARecordDatabase* report);

  bool pdfxMode;
  int32_t outputIntentClass = 0;
  XANode* currentPage = nullptr;
};
