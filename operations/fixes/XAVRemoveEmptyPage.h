// Remove Empty Page deletes the pages that carry no marking content, or no
// object within a chosen page box, never the last page of a document. Each
// page goes through a page-removal command that keeps a copy in a hidden
// holding document and brings the page back on undo; the holding document
// is shared by the fix and every clone of it and closed with the last.
#pragma once

#include <memory>

#include "binding/PDModelCalls.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRemoveEmptyPageCode = 1043;

// The hidden document that keeps the removed pages, with its users counted
// by the shared pointers that hold it.
class XARepositoryRef {
 public:
  XARepositoryRef() : fDocument(PDDocCreate()) {}
  XARepositoryRef(const XARepositoryRef&) = delete;
  XARepositoryRef& operator=(const XARepositoryRef&) = delete;
  ~XARepositoryRef() {
    if (fDocument != nullptr) PDDocClose(fDocument);
  }
  PDDoc* GetDocument() { return &fDocument; }

 private:
  PDDoc fDocument;
};

class XAVRemoveEmptyPage : public XAVPageChange {
 public:
  XAVRemoveEmptyPage(bool onlyInBox = false, int32_t box = 1);
  XAVRemoveEmptyPage(const XAVRemoveEmptyPage& other) = default;
  XAVOperation* Clone() const override { return new XAVRemoveEmptyPage(*this); }

  bool IsOnlyInBox() const { return fOnlyInBox; }
  int32_t GetBox() const { return fBox; }
  // The page this object removed last, -1 when none.
  int32_t GetRemovedIndex() const { return fRemovedIndex; }

  void GetName(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  int32_t GetReportVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // The page-removal command's own recorded change brings the page back and
  // removes it again; the fix's record only reports.
  void UndoChange() override {}
  void RedoChange() override {}
  int32_t GetChangePage() const override { return -1; }

  bool ApplyNewValue(XANode& page) override;
  void WriteReportEntry(XANode& page, XARecordDatabase* report) override;

 private:
  bool IsEmpty(class XAPage& page) const;

  int32_t fRemovedIndex = -1;
  std::shared_ptr<XARepositoryRef> fRepository;
  bool fOnlyInBox;
  int32_t fBox;
};
