// Make Pathnode Straight and Make Pathnode Curved: the anchor-point commands
// of a path in node editing. The curve that ends at the selected anchor
// becomes a line, or the line a curve of the same shape. The path-node
// editor of the edited sub-path changes the segment data; these classes
// remember the segment for undo and redo.
#pragma once

#include "operations/framework/XAVChangeBases.h"
#include "pdfmodel/elements/XAPathNodeEditor.h"

// The part both commands share: the node record that travels with each
// recorded clone, the object mask, the report entry and the run over the
// selection of the page in node editing.
class XAVPathnodeChange : public XAVSubPathChange {
 public:
  // Never offered as a new entry of an Action List.
  int32_t GetListCategory() const override { return 0; }
  // Sub-paths, also those of clipping paths.
  uint32_t GetObjectMask() const override { return 0x802u; }
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  // The menu commands run on the selected sub-paths of the current page:
  // each one with a node editor is remembered and changed.
  bool ExecuteOnSelection(XAEditContext& edit) override;
  const PathNodeRef& GetNodeRecord() const { return fNode; }

 protected:
  XAVPathnodeChange() = default;
  XAVPathnodeChange(const XAVPathnodeChange& other);

  PathNodeRef fNode;
};

class XAVMakePathnodeStraight : public XAVPathnodeChange {
 public:
  XAVMakePathnodeStraight();
  XAVMakePathnodeStraight(const XAVMakePathnodeStraight& other);
  XAVOperation* Clone() const override { return new XAVMakePathnodeStraight(*this); }
  void GetDescription(GText& out) const override;

  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;
};

class XAVMakePathnodeCurved : public XAVPathnodeChange {
 public:
  XAVMakePathnodeCurved();
  XAVMakePathnodeCurved(const XAVMakePathnodeCurved& other);
  XAVOperation* Clone() const override { return new XAVMakePathnodeCurved(*this); }
  void GetDescription(GText& out) const override;

  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;
};
