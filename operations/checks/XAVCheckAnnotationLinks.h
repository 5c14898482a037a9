// Two checks on annotations that share one record per check: link
// annotations whose action leads out of the document (to a file, an
// application or a web page), and annotations by their Print flag.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckExternalLinkAnnotationsCode = 3182;
inline constexpr int32_t kCheckAnnotationsPrintSettingCode = 3180;

class XAVCheckExternalLinkAnnotations : public XAVAnnotationCheckScope {
 public:
  // Bit 1 files, bit 2 applications, bit 4 web pages.
  explicit XAVCheckExternalLinkAnnotations(int32_t linkKinds = 7) : fLinkKinds(linkKinds) {
    SetTypeCode(kCheckExternalLinkAnnotationsCode);
  }
  XAVCheckExternalLinkAnnotations(const XAVCheckExternalLinkAnnotations& other)
      : XAVOperation(other), XAVCheck(other), XAVAnnotationCheckScope(other), fLinkKinds(other.fLinkKinds) {}

  XAVOperation* Clone() const override { return new XAVCheckExternalLinkAnnotations(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kAnnotationKind; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  // The editor: check boxes 1, 2 and 4, each standing for its bit.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

  int32_t GetLinkKinds() const { return fLinkKinds; }
  // A check box of the editor stands for its bit.
  void SetLinkKind(int32_t bit, bool checked) { fLinkKinds = checked ? (fLinkKinds | bit) : (fLinkKinds & ~bit); }

 private:
  int32_t fLinkKinds;
};

class XAVCheckAnnotationsPrintSetting : public XAVAnnotationCheckScope {
 public:
  // True: the annotations set to print are hits; false: those not set.
  explicit XAVCheckAnnotationsPrintSetting(bool printSet = true) : fPrintSet(printSet) {
    SetTypeCode(kCheckAnnotationsPrintSettingCode);
  }
  XAVCheckAnnotationsPrintSetting(const XAVCheckAnnotationsPrintSetting& other)
      : XAVOperation(other), XAVCheck(other), XAVAnnotationCheckScope(other), fPrintSet(other.fPrintSet) {}

  XAVOperation* Clone() const override { return new XAVCheckAnnotationsPrintSetting(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kAnnotationKind; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  // The editor: pop-up 2 ("Set", "Not Set").
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

  bool GetPrintSet() const { return fPrintSet; }
  // Popup item 0 "Set", 1 "Not Set".
  void SetEditorItem(int32_t item) { fPrintSet = item == 0; }

 private:
  bool fPrintSet;
};
