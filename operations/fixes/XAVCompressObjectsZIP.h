// The fix that makes a document's pages share equal colour spaces and
// functions: where a page-tree dictionary refers to an indirect colour space
// or function equal to one met before, the entry refers to the one met
// before, so that the duplicates drop out of the saved file. It records the
// entries it changed, so that undo puts the old references back.
#pragma once

#include <vector>

#include "binding/CosCalls.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kCompressObjectsZIPCode = 3003;

class XAVCompressObjectsZIP : public XAVDocumentLevelChange {
 public:
  XAVCompressObjectsZIP();
  XAVCompressObjectsZIP(const XAVCompressObjectsZIP& other) = default;
  XAVOperation* Clone() const override { return new XAVCompressObjectsZIP(*this); }

  void GetName(GText& out) const override;
  int32_t GetListCategory() const override { return 1; }
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  bool ApplyNewValue(XANode& document) override;
  void WriteReportEntry(XANode& document, XARecordDatabase* report) override;
  // Puts the old references back, last change first.
  void RestoreOldValue(XANode& document) override;
  // Makes the recorded references again.
  void ReapplyNewValue(XANode& document) override;

  int32_t GetChangedCount() const { return static_cast<int32_t>(fChanges.size()); }

  // Whether two colour spaces or functions are equal in what they draw.
  static bool Equal(CosObj first, CosObj second);

  // One changed entry: the dictionary, its key, the reference it held and
  // the one it holds now.
  struct Change {
    CosObj dict;
    ASAtom key;
    CosObj oldValue;
    CosObj newValue;
  };

 private:
  std::vector<Change> fChanges;
};
