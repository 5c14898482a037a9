// The check base: every check built on the root interface keeps its level
// here (1 off, 2 warning, 3 error) and writes its hits into its report record
// through the check result interface. A check with level 1 is disabled: it
// runs no test and writes nothing.
#pragma once

#include <cstdint>

#include "operations/framework/XAVOperation.h"

class XACosDict;

// How a check writes its hits into an opened record instance. The separate
// flag asks for an entry of its own per hit in report data mode.
class XAVCheckResult {
 public:
  virtual ~XAVCheckResult() = default;
  virtual void WriteAnnotationEntry(XACosDict& record, XANode& annotation, bool separate) = 0;
  virtual void WriteObjectEntry(XACosDict& record, XAElement& element, bool separate) = 0;
  virtual void WritePageEntry(XACosDict& record, XANode& node, bool separate) = 0;
  virtual void WriteReportHeader(XACosDict& record) = 0;
};

// Severity texts of the result lines.
inline constexpr int32_t kCautionText = 301001;
inline constexpr int32_t kErrorText = 301002;

class XAVCheck : public XAVCheckResult, public virtual XAVOperation {
 public:
  explicit XAVCheck(int32_t level) { XAVCheck::SetSeverity(level); }
  // A new check is off (level 1) until a profile or its settings give it
  // another level.
  XAVCheck() : XAVCheck(1) {}
  XAVCheck(const XAVCheck& other) : XAVOperation(other), XAVCheckResult(), fLevel(other.fLevel) {}

  int32_t GetKind() const override { return kCheckOperation; }
  int32_t GetListCategory() const override { return 4; }
  int32_t GetSeverity() const override { return fLevel; }
  // Stores the level and enables the check unless the level is 1.
  void SetSeverity(int32_t level) override;

  // Key 28 = 0x2000000 and the annotation's reference (its page and box).
  void WriteAnnotationEntry(XACosDict& record, XANode& annotation, bool separate) override;
  // Key 28 = 512 and the element's reference.
  void WriteObjectEntry(XACosDict& record, XAElement& element, bool separate) override;
  // The page index under key 25.
  void WritePageEntry(XACosDict& record, XANode& node, bool separate) override;
  // ActionType 13 for a warning, 14 for any other level.
  void WriteReportHeader(XACosDict& record) override;

 protected:
  int32_t fLevel = 2;
};
