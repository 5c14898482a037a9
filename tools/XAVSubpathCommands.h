// The compound-path commands: Combine Subpaths merges the selected
// sub-paths of later paths into the first selected path; Split in Subpaths
// turns every sub-path of a selected path into a path of its own.
#pragma once

#include "operations/framework/XAVOperation.h"

class XAVCombineSubpaths : public XAVOperation {
 public:
  XAVCombineSubpaths() = default;
  XAVOperation* Clone() const override { return new XAVCombineSubpaths(*this); }
  int32_t GetTypeCode() const override { return 1085; }
  int32_t GetKind() const override { return kActionOperation; }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  // The target is the first path (in content order) with a selected
  // sub-path; each selected sub-path of a later path goes in front of the
  // target's data, the later ones in front of the earlier ones, and leaves
  // its path, which goes when it has no sub-path left.
  bool ExecuteOnSelection(XAEditContext& edit) override;
};

class XAVSplitInSubpaths : public XAVOperation {
 public:
  XAVSplitInSubpaths() = default;
  XAVOperation* Clone() const override { return new XAVSplitInSubpaths(*this); }
  int32_t GetTypeCode() const override { return 1086; }
  int32_t GetKind() const override { return kActionOperation; }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  // Each selected path stands replaced by one path per sub-path, in the
  // sub-paths' order.
  bool ExecuteOnSelection(XAEditContext& edit) override;
};
