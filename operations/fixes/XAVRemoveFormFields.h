// Remove Form Fields: turns a form into a plain document. The catalog's
// interactive form ("AcroForm") goes, and so does every selected Widget
// annotation, each through Remove Annotation with its own undo entry. Undo
// puts the form dictionary back as it was.
#pragma once

#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRemoveFormFieldsCode = 3163;

class XAVRemoveFormFields : public XAVDocumentLevelChange {
 public:
  XAVRemoveFormFields();
  XAVRemoveFormFields(const XAVRemoveFormFields& other);
  XAVRemoveFormFields& operator=(const XAVRemoveFormFields&) = delete;
  // Removes the saved copy it still owns from the repository.
  ~XAVRemoveFormFields() override;
  // The copy takes the saved copy over.
  XAVOperation* Clone() const override;

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  uint32_t GetObjectMask() const override { return kDocumentKind | kAnnotationKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // A selected widget: reported, then removed by Remove Annotation.
  void VisitAnnotation(XANode& annotation) override;

  // Saves and removes the catalog's "AcroForm"; false without one.
  bool ApplyNewValue(XANode& document) override;
  void WriteReportEntry(XANode& document, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& document) override;
  // Removes "AcroForm" again, keeping what was saved.
  void ReapplyNewValue(XANode& document) override;

  int GetSavedId() const { return fSavedId; }

 private:
  mutable int fSavedId = -1;
  // The removed dictionary itself, put back while the document still has it.
  CosObj fRemoved{};
};
