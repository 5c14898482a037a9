// Change Layering: moves the selected objects of the page one step forward,
// one step backward, to the front or to the back of the page's content.
#pragma once

#include "operations/framework/XAVOperation.h"

class XAVChangeLayering : public XAVOperation {
 public:
  enum Direction : int32_t { kForward = 0, kBackward = 1, kToFront = 2, kToBack = 3 };
  explicit XAVChangeLayering(int32_t direction) : fDirection(direction) {}
  XAVOperation* Clone() const override { return new XAVChangeLayering(*this); }
  int32_t GetTypeCode() const override { return 1113; }
  int32_t GetDirection() const { return fDirection; }
  // Whole elements move (a path with all its sub-paths, a text with all its
  // runs); the others keep their order. Forward (backward) moves nothing on
  // the page when a selected object is already at the top (bottom).
  bool ExecuteOnSelection(XAEditContext& edit) override;

 private:
  int32_t fDirection;
};
