// Reports that a document contains form fields (3150), thumbnails (3151),
// bookmarks (3152), article threads (3153) or marked content (3155); one
// class chosen by its content kind 0 to 4. One line per run.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckFormFieldsCode = 3150;
inline constexpr int32_t kCheckThumbnailsCode = 3151;
inline constexpr int32_t kCheckBookmarksCode = 3152;
inline constexpr int32_t kCheckArticleThreadsCode = 3153;
inline constexpr int32_t kCheckMarkedContentCode = 3155;

class XAVCheckDocumentContains : public XAVDocumentCheckScope,
                                 public XAVPageCheckScope,
                                 public XAVPlaceCheckScope,
                                 public XAVMarkedContentCheckScope {
 public:
  // A kind outside 0 to 4 sets no type code.
  explicit XAVCheckDocumentContains(int32_t contentKind);
  XAVCheckDocumentContains(const XAVCheckDocumentContains& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckDocumentContains(*this); }
  void GetName(GText& out) const override { GetDescription(out); }
  void GetDescription(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  uint32_t GetObjectMask() const override { return 0x300014; }
  // Inside a form: its own marked content.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  bool TopDown() const override { return false; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

 private:
  int32_t fContentKind;
};
