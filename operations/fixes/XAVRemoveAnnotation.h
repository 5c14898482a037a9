// Remove Annotation: deletes each selected annotation from its page. The
// annotation's dictionary is kept (and a copy saved in the Cos object
// repository, its page as a link), so that undo puts the annotation back at
// its former index with its page and form links as they were. It is also
// the annotation step of Remove Form Fields.
#pragma once

#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRemoveAnnotationCode = 2065;

class XAVRemoveAnnotation : public XAVAnnotationChange {
 public:
  XAVRemoveAnnotation();
  XAVRemoveAnnotation(const XAVRemoveAnnotation& other);
  XAVRemoveAnnotation& operator=(const XAVRemoveAnnotation&) = delete;
  // Removes the saved copy it still owns from the repository.
  ~XAVRemoveAnnotation() override;
  // The copy takes the saved copy over.
  XAVOperation* Clone() const override;
  // The annotation leaves the page's annotation list, not its content.
  bool ChangesPageContent() const override { return false; }

  int32_t GetListCategory() const override { return 0; }
  uint32_t GetObjectMask() const override { return kAnnotationKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // Removes a selected annotation and records the change; true when it went.
  bool RemoveFromPage(XANode& annotation);
  void VisitAnnotation(XANode& annotation) override { RemoveFromPage(annotation); }
  void UndoAnnotation(XANode&) override {}
  void RedoAnnotation(XANode&) override {}
  // The annotation put back at its index, or taken off again.
  void UndoChange() override;
  void RedoChange() override;

  int32_t GetIndexOnPage() const { return GetTargetIndexA(0); }
  int GetSavedId() const { return fSavedId; }

 private:
  mutable int fSavedId = -1;
  // The removed dictionary itself, put back while the document still has it.
  CosObj fRemoved{};
  // Whether the annotation named its page (/P): putting it back on the page
  // names it, and undo takes that away from one that did not.
  bool fHadPage = true;
};
