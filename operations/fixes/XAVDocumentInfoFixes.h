// The fixes that change one piece of document information each: the Info
// entry "Trapped", one of the six standard Info text entries, and the
// reading direction (binding) of the viewer preferences. Each remembers the
// old value on execute, so that the clone the edit keeps can put it back.
#pragma once

#include "foundation/base/GText.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kChangeTrappedFlagCode = 2049;
inline constexpr int32_t kChangeDocumentInfoCode = 2048;
inline constexpr int32_t kChangeBindingCode = 2086;

// Trapped values.
inline constexpr int32_t kTrappedUnknown = 1;
inline constexpr int32_t kTrappedTrue = 2;
inline constexpr int32_t kTrappedFalse = 3;

class XAVChangeTrappedFlag : public XAVDocumentLevelChange {
 public:
  XAVChangeTrappedFlag(int32_t newValue, bool onlyIfUnknown);
  XAVChangeTrappedFlag(const XAVChangeTrappedFlag& other) = default;
  XAVOperation* Clone() const override { return new XAVChangeTrappedFlag(*this); }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  void SaveOldValue(XANode& document) override;
  bool ApplyNewValue(XANode& document) override;
  void WriteReportEntry(XANode& document, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& document) override;
  void ReapplyNewValue(XANode& document) override { ApplyNewValue(document); }

  int32_t GetNewValue() const { return fNewValue; }
  bool GetOnlyIfUnknown() const { return fOnlyIfUnknown; }

 private:
  int32_t fNewValue;
  bool fOnlyIfUnknown;
  bool fOldReadable = false;
  int32_t fOldValue = kTrappedUnknown;
  // Whether the document had an Info dictionary before the change: undo
  // takes away one the change made.
  bool fHadInfo = true;
};

// Key indexes: 0 Producer, 1 Title, 2 Subject, 3 Author, 4 Creator,
// 5 Keywords. The producer is only ever added (as "Unknown") when missing.
class XAVChangeDocumentInfo : public XAVDocumentLevelChange {
 public:
  XAVChangeDocumentInfo(int32_t keyIndex, bool remove, const GText& value);
  XAVChangeDocumentInfo(const XAVChangeDocumentInfo& other) = default;
  XAVOperation* Clone() const override { return new XAVChangeDocumentInfo(*this); }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  void SaveOldValue(XANode& document) override;
  bool ApplyNewValue(XANode& document) override;
  void WriteReportEntry(XANode& document, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& document) override;
  void ReapplyNewValue(XANode& document) override { ApplyNewValue(document); }

  int32_t GetKeyIndex() const { return fKeyIndex; }
  bool GetRemove() const { return fRemove; }
  const GText& GetValue() const { return fValue; }

 private:
  int32_t fKeyIndex;
  bool fRemove;
  GText fValue;
  bool fOldPresent = false;
  GText fOldValue;
  // The entry as the file held it (an empty string too), which undo puts
  // back byte for byte.
  bool fOldHeld = false;
  bool fOldIsName = false;
  GBytes fOldBytes;
  // Whether the document had an Info dictionary before the change: undo
  // takes away one the change made.
  bool fHadInfo = true;
};

// Edges: 0 left (reading "L2R"), 1 right ("R2L").
class XAVChangeBinding : public XAVDocumentLevelChange {
 public:
  explicit XAVChangeBinding(int32_t newEdge);
  XAVChangeBinding(const XAVChangeBinding& other) = default;
  XAVOperation* Clone() const override { return new XAVChangeBinding(*this); }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  void SaveOldValue(XANode& document) override;
  bool ApplyNewValue(XANode& document) override;
  void WriteReportEntry(XANode& document, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& document) override;
  void ReapplyNewValue(XANode& document) override { ApplyNewValue(document); }

  int32_t GetNewEdge() const { return fNewEdge; }

 private:
  int32_t fNewEdge;
  int32_t fOldEdge = 1;
  bool fOldPresent = false;
  // Whether the catalog held viewer preferences before: Undo takes away
  // the dictionary the change had to make.
  bool fHadPrefs = true;
};
