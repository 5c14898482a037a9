// Three checks of the document as a whole, once per run: whether colour
// management can be used on this machine, whether the document's binding
// (reading direction) is the forbidden one, and whether the document
// information lacks its creation or modification date.
#pragma once

#include "operations/checks/XAVCheckScope.h"

// The constructors of the first and last class below pass their code to SetTypeCode. The code
// tells the checks' types apart, so a new check here needs a number of its own.
inline constexpr int32_t kCheckColorManagementPresenceCode = 3166;
inline constexpr int32_t kCheckBindingCode = 3113;
inline constexpr int32_t kCheckCreationModificationDateCode = 3110;
inline constexpr int32_t kLeftBinding = 1;
inline constexpr int32_t kRightBinding = 2;

// This check declares no settings, so it overrides neither the property pair nor the editor
// methods, unlike the binding check below.
class XAVCheckColorManagementPresence : public XAVDocumentCheckScope {
 public:
  XAVCheckColorManagementPresence() { SetTypeCode(kCheckColorManagementPresenceCode); }
  XAVCheckColorManagementPresence(const XAVCheckColorManagementPresence& other) = default;

  // Copies through the copy constructor, so SetTypeCode does not run again; the type code has to
  // arrive with the base part. The result is a new heap object that the caller takes over.
  XAVOperation* Clone() const override { return new XAVCheckColorManagementPresence(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
};

class XAVCheckBinding : public XAVDocumentCheckScope {
 public:
  // Explicit, so that a bare integer is not converted silently into a check.
  explicit XAVCheckBinding(int32_t binding);
  XAVCheckBinding(const XAVCheckBinding& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckBinding(*this); }
  void GetName(GText& out) const override;
  // The counterpart of ReadProperties(): a key or value type changed in one has to change in the
  // other, or a stored check loses its direction.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  int32_t GetBinding() const { return fBinding; }

 private:
  // Has no initializer here, so the constructor must set it. The defaulted copy takes it along,
  // which lets a clone test for the same direction.
  int32_t fBinding;
};

class XAVCheckCreationModificationDate : public XAVDocumentCheckScope {
 public:
  XAVCheckCreationModificationDate() { SetTypeCode(kCheckCreationModificationDateCode); }
  XAVCheckCreationModificationDate(const XAVCheckCreationModificationDate& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckCreationModificationDate(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
};
