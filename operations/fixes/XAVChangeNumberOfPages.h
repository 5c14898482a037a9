// Change number of pages adds blank pages to the end of the document until
// its page count reaches a minimum, a multiple of a number, an odd or an
// even count. It counts the pages while the run walks them and adds the
// pages when the run ends; the new pages take the boxes of the first page
// counted. The pages go after the document's last page, also when the run
// walked only some pages, and the change recorded at the end of the run
// keeps what it added, so the undo of an earlier run never reads a later
// one.
#pragma once

#include "foundation/base/XARect.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kChangeNumberOfPagesCode = 3114;

class XAVChangeNumberOfPages : public XAVPageChange {
 public:
  enum Mode : int32_t { kAtLeast = 1, kMultipleOf = 2, kOdd = 3, kEven = 4 };
  XAVChangeNumberOfPages(int32_t mode = kAtLeast, int32_t n = 1);
  XAVChangeNumberOfPages(const XAVChangeNumberOfPages& other) = default;
  XAVOperation* Clone() const override { return new XAVChangeNumberOfPages(*this); }

  int32_t GetMode() const { return fMode; }
  int32_t GetCount() const { return fN; }

  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // A stored n below 1 cannot be run: the modes that use it are refused.
  bool Validate(GText& message) const override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  void BeginRun() override;
  // Adds the missing pages at the end of the document.
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // Counts the page; the pages added are recorded at the end of the run, so
  // the answer is false.
  bool ApplyNewValue(XANode& page) override;
  // The change recorded at the end of a run removes, or adds again, the
  // pages its run added. It touches no page's content, so it belongs to no
  // page of the edit.
  void UndoChange() override;
  void RedoChange() override;
  int32_t GetChangePage() const override { return -1; }

  // The pages to add to a document of `count` pages; 0 for n below 1 in
  // the modes that use it.
  int32_t PagesToAdd(int32_t count) const;

 private:
  struct Run {
    PDDoc document = nullptr;
    int32_t counted = 0;
    // The document's page count before the pages were added, and how many.
    int32_t countBefore = 0;
    int32_t added = 0;
    // Media, crop, trim, bleed and art box of the first page counted.
    XARect boxes[5]{};
  };
  void AddPages(const Run& run);

  int32_t fMode;
  int32_t fN;
  // The working run in the operation that runs; in a recorded change, the
  // run it undoes.
  Run fRun;
};
