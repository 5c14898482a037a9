// The compound-path commands: Combine Subpaths merges the selected
// sub-paths of later paths into the first selected path; Split in Subpaths
// turns every sub-path of a selected path into a path of its own.
//
// Both run from the menus on the session's selection, and in a walk of the
// pages (an Action List, an edit that Grab Undo turned into one) on the
// paths its selections marked, each change with its undo record.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "operations/framework/XAVTarget.h"

class XAPath;

class XAVCombineSubpaths : public XAVTarget {
 public:
  XAVCombineSubpaths() = default;
  XAVCombineSubpaths(const XAVCombineSubpaths& other);
  XAVCombineSubpaths& operator=(const XAVCombineSubpaths&) = delete;
  ~XAVCombineSubpaths() override;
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

  // In a walk: the same on each page, the first marked path of the page's
  // own content being its target. Paths are taken whole and their marked
  // sub-paths read from them; a form's content has a space of its own and
  // is left alone.
  uint32_t GetObjectMask() const override { return kPathKind | kPageKind; }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool EnterForm(XAElement&) const override { return false; }
  void VisitPath(XAElement& path) override;
  // A target lives no longer than the walk of its page: the page's
  // elements may be made anew afterwards.
  void VisitPageEnd(XANode&) override { ForgetTarget(); }
  void BeginRun() override { ForgetTarget(); }
  void EndRun() override { ForgetTarget(); }
  // The records: the target gives up (takes again) the sub-paths merged
  // into it; a later path keeping some of its sub-paths gets back (loses
  // again) the ones that left it. A later path that lost them all went
  // whole, with the remover's record.
  void UndoPath(XAElement& path) override;
  void RedoPath(XAElement& path) override;

 private:
  enum class Role { kRunning, kTarget, kSource };
  // Records the target's copy at the first merge into it, so that its undo
  // comes after the undo of every removal that follows.
  void RecordTarget();
  void ForgetTarget() {
    fTarget = nullptr;
    fTargetPage = -1;
  }

  Role fRole = Role::kRunning;
  // While running: the target of the page being walked.
  XAPath* fTarget = nullptr;
  int32_t fTargetPage = -1;
  // The sub-paths merged into the target so far, shared by the running
  // command and the target's record.
  std::shared_ptr<int32_t> fMerged;
  // The target's record: the merged sub-paths that undo took out, first
  // first, for redo. A source's record: the sub-paths that left the path,
  // by their index there, in ascending order.
  std::vector<PDEPath> fRedoStore;
  std::vector<std::pair<int32_t, PDEPath>> fLeft;
};

class XAVSplitInSubpaths : public XAVTarget {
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

  // In a walk: each marked path, whole. Every new path is placed after it
  // by a split part with its own record, and the path goes with the
  // remover's record; the split itself records nothing. Walked from the
  // last element, so that the new paths and the removal leave the elements
  // still to come where they were.
  uint32_t GetObjectMask() const override { return kPathKind; }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool WalkBackwards() const override { return true; }
  void VisitPath(XAElement& path) override;
};
