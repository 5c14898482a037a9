// Remove Invisible Objects: deletes the page objects that paint nothing,
// text runs drawn in text render mode 3 (neither filled nor stroked) and
// paths without a painting operator, through the per-element steps of
// Remove Selection and their undo records.
#pragma once

#include "operations/actions/XAVRemoveSelection.h"
#include "pdfmodel/elements/XAElement.h"

inline constexpr int32_t kRemoveInvisibleObjectsCode = 3139;

class XAVRemoveInvisibleObjects : public XAVRemoveSelection {
 public:
  XAVRemoveInvisibleObjects();
  XAVRemoveInvisibleObjects(const XAVRemoveInvisibleObjects& other) = default;
  XAVOperation* Clone() const override { return new XAVRemoveInvisibleObjects(*this); }

  int32_t GetKind() const override { return kActionOperation; }
  int32_t GetListCategory() const override { return 3; }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  uint32_t GetObjectMask() const override { return kTextRunKind | kPathKind; }

  // A run in render mode 3 goes; any other stays.
  void VisitText(XAElement& run) override;
  // A path without fill or stroke goes.
  void VisitPath(XAElement& path) override;
  // Every other object paints or holds what paints: it stays (the walk
  // meets images, forms, shadings and the rest whatever the mask says).
  void VisitGraphicObject(XAElement&) override {}
};
