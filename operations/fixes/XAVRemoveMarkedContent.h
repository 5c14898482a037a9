// Remove Marked Content: takes the marked-content operators out of page and
// form content and keeps what they mark. A marked-content point is deleted;
// a marked-content container is replaced by its own elements, in their
// order, at its index in its parent (a form's stay in the form). Containers
// are visited after their contents, so nested ones come undone from the
// inside out. The removals and insertions are commands of their own in the
// running edit, which undo and redo replay.
#pragma once

#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRemoveMarkedContentCode = 3160;

// Replaces a selected marked-content container by its elements; false when
// it is not selected, holds optional content or has no page or form above it.
// The report entry, when wanted, goes into the record of the reporting
// operation's type code.
bool UnwrapMarkedContent(XAElement& container, XAVTarget* reporter);

class XAVRemoveMarkedContent : public virtual XAVCommandChange {
 public:
  XAVRemoveMarkedContent();
  XAVRemoveMarkedContent(const XAVRemoveMarkedContent& other) = default;
  XAVOperation* Clone() const override { return new XAVRemoveMarkedContent(*this); }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  uint32_t GetObjectMask() const override { return kPlaceKind | kMarkedContentKind; }
  bool TopDown() const override { return false; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  void VisitPlace(XAElement& point) override;
  void VisitMarkedContent(XAElement& container) override { UnwrapMarkedContent(container, this); }
};
