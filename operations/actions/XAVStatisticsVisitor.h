// Counts what page content is made of, passed over it like an operation:
// sub-paths with their anchor points, text runs with their text bytes,
// images with their decoded data and shadings, each kind's number, total
// and largest single object. With the selected-only flag it counts only the
// objects the selection marked (the top of their bit stacks).
#pragma once

#include <cstdint>

#include "operations/framework/XAVOperation.h"

class XAVStatisticsVisitor : public XAVOperation {
 public:
  // A count of one kind of object.
  struct Tally {
    int64_t number = 0;
    int64_t total = 0;
    int64_t largest = 0;
    void Add(int64_t size);
  };

  explicit XAVStatisticsVisitor(bool selectedOnly = false) : fSelectedOnly(selectedOnly) {}

  uint32_t GetObjectMask() const override;
  void VisitSubPath(XAElement& e) override;
  void VisitText(XAElement& e) override;
  void VisitImage(XAElement& e) override;
  void VisitShading(XAElement& e) override;

  const Tally& AnchorPoints() const { return fAnchors; }
  const Tally& TextBytes() const { return fText; }
  const Tally& ImageBytes() const { return fImages; }
  int64_t Shadings() const { return fShadings; }

 private:
  bool Counts(const XAElement& e) const;
  bool fSelectedOnly;
  Tally fAnchors, fText, fImages;
  int64_t fShadings = 0;
};
