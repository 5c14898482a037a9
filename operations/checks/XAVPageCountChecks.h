// The number of pages of a document against a rule, decided once at the end
// of a run; and pages without marking content (or without content inside a
// chosen page box).
#pragma once

#include "operations/checks/XAVCheckScope.h"
#include "platform/hostapi/PDModel.h"

inline constexpr int32_t kCheckNumberOfPagesCode = 1163;
inline constexpr int32_t kCheckEmptyPagesCode = 1191;

// Modes: 1 less than, 2 at most, 3 equal to, 4 not equal to, 5 at least, 6
// more than the limit; 7 odd, 8 even; 9 a multiple of the limit.
class XAVCheckNumberOfPages : public XAVPageCheckScope {
 public:
  XAVCheckNumberOfPages(int32_t pageCountMode, int32_t pageCountLimit);
  XAVCheckNumberOfPages(const XAVCheckNumberOfPages& other);

  XAVOperation* Clone() const override { return new XAVCheckNumberOfPages(*this); }
  void GetName(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: the rule's pop-up and the limit's field, which is empty and
  // off for the odd and even rules.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  // Whether n pages break the rule. A multiple of a limit of 0 or less is
  // asked only of no pages.
  bool Fails(int32_t n) const;
  int32_t GetPageCountMode() const { return fPageCountMode; }
  int32_t GetPageCountLimit() const { return fPageCountLimit; }

 private:
  int32_t fPageCountMode;
  int32_t fPageCountLimit;
  int32_t fPagesVisited = 0;
  PDDoc fHostDocument = nullptr;
};

class XAVCheckEmptyPages : public XAVPageCheckScope {
 public:
  XAVCheckEmptyPages(bool ignoreOutside, int32_t emptyBox);
  XAVCheckEmptyPages(const XAVCheckEmptyPages& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckEmptyPages(*this); }
  void GetName(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: "ignore objects outside" with the page box pop-up, which is
  // on only with it.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  bool IsIgnoringOutside() const { return fIgnoreOutside; }
  int32_t GetEmptyBox() const { return fEmptyBox; }

 private:
  bool fIgnoreOutside;
  int32_t fEmptyBox;
};
