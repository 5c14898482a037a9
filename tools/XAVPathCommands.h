// The path commands: those of the Path menu that change the selected
// sub-paths (open, close and reverse them, smoothen the selected anchor of
// a path in node editing), and the anchor commands of the path tools.
#pragma once

#include <vector>

#include "operations/framework/XAVChangeBases.h"
#include "operations/framework/XAVOperation.h"
#include "pdfmodel/elements/XAPathNodeEditor.h"

class XASubPath;

// Runs a change on every selected sub-path; true when one changed.
class XAVSubPathCommand : public XAVOperation {
 public:
  bool ExecuteOnSelection(XAEditContext& edit) override;

 protected:
  virtual bool ApplyTo(XASubPath& subPath) = 0;
};

class XAVOpenPath : public XAVSubPathCommand {
 public:
  XAVOperation* Clone() const override { return new XAVOpenPath(*this); }
  int32_t GetTypeCode() const override { return 1082; }
  void GetDescription(GText& out) const override;

 protected:
  bool ApplyTo(XASubPath& subPath) override;
};

class XAVClosePath : public XAVSubPathCommand {
 public:
  XAVOperation* Clone() const override { return new XAVClosePath(*this); }
  int32_t GetTypeCode() const override { return 1083; }
  void GetDescription(GText& out) const override;

 protected:
  bool ApplyTo(XASubPath& subPath) override;
};

class XAVReversePath : public XAVSubPathCommand {
 public:
  XAVOperation* Clone() const override { return new XAVReversePath(*this); }
  int32_t GetTypeCode() const override { return 1084; }
  void GetDescription(GText& out) const override;

 protected:
  bool ApplyTo(XASubPath& subPath) override;
};

// Puts the moving handle of the selected anchor on the line through the
// anchor and the other handle (node-editing sub-paths only).
class XAVSmoothenPathnode : public XAVSubPathCommand {
 public:
  XAVOperation* Clone() const override { return new XAVSmoothenPathnode(*this); }
  int32_t GetTypeCode() const override { return 1089; }
  void GetDescription(GText& out) const override;

 protected:
  bool ApplyTo(XASubPath& subPath) override;
};

// The anchor commands of the path tools. Each runs in a walk of the current
// page's selection and changes every selected sub-path in node editing
// through its node editor; the edit keeps a copy per changed sub-path,
// which redoes the change on the sub-path found again by its location.
// Several selected sub-paths of one host path share its data: the commands
// that change the data's layout change it once, through the first of them.
class XAVPathnodeCommand : public XAVSubPathChange {
 public:
  int32_t GetListCategory() const override { return 0; }
  // Sub-paths, also those of clipping paths.
  uint32_t GetObjectMask() const override { return 0x802u; }
  void GetDescription(GText& out) const override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;

 protected:
  XAVPathnodeCommand(int32_t typeCode, uint32_t description);
  XAVPathnodeCommand(const XAVPathnodeCommand& other);
  // True the first time a sub-path of the host path comes in this run.
  bool FirstOfHostPath(XANode& element);

 private:
  uint32_t fDescription;
  std::vector<PDEPath> fDone;
};

// Moves the points a drag moves (the selected anchors with their control
// points, or the dragged control point) by a page-space matrix. Moves of
// the same points one after another fold into one undo step.
class XAVMovePathnode : public XAVPathnodeCommand, public XAVMergeableChange {
 public:
  explicit XAVMovePathnode(const double matrix[6]);
  XAVMovePathnode(const XAVMovePathnode& other);
  XAVOperation* Clone() const override { return new XAVMovePathnode(*this); }
  XAVMergeValue* GetMergeValue() override { return this; }
  void GetName(GText& out) const override;

  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

  int32_t GetMergeKind() const override { return kMergeMovePathnode; }
  // The same points (offsets, in any order) of a move of the same class.
  bool AnswersKind(int32_t kind, const XAVMergeableChange& asking) const override;
  // The earlier move becomes the product: its matrix, then the later one.
  void GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const override;

  const ASFixedMatrix& GetMatrix() const { return fMatrix; }
  const std::vector<ASInt32>& GetPoints() const { return fPoints; }

 private:
  void RealMatrix(double out[6]) const;

  ASFixedMatrix fMatrix;
  std::vector<ASInt32> fPoints;
};

// Splits a segment at a new anchor: the first part up to it is inserted
// before the segment, which becomes the second part.
class XAVInsertPathnode : public XAVPathnodeCommand {
 public:
  XAVInsertPathnode(const PathNodeRef& first, const PathNodeRef& replaced, const PathNodeRef& second);
  XAVInsertPathnode(const XAVInsertPathnode& other) = default;
  XAVOperation* Clone() const override { return new XAVInsertPathnode(*this); }

  bool ApplyNewValue(XANode& element) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  PathNodeRef fFirst, fReplaced, fSecond;
};

// Removes the selected anchors with their segments. A path whose anchors
// are all selected is left to Remove Selection, which takes it whole.
class XAVRemovePathnode : public XAVPathnodeCommand {
 public:
  XAVRemovePathnode();
  XAVRemovePathnode(const XAVRemovePathnode& other) = default;
  XAVOperation* Clone() const override { return new XAVRemovePathnode(*this); }

  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;
  int32_t GetMode() const { return fMode; }

 private:
  std::vector<PathNodeRef> fRemoved, fChanged;
  std::vector<ASInt32> fSelected;
  // 0 not yet used, 1 the whole path, 2 the selected anchors.
  int32_t fMode = 0;
  bool fSkipped = false;
};

// Appends a lineto or a kind-3 curve, and with the close flag a closepath
// after it, to the path under construction.
class XAVAddPathnode : public XAVPathnodeCommand {
 public:
  XAVAddPathnode(const PathNodeRef& segment, bool close);
  XAVAddPathnode(const XAVAddPathnode& other) = default;
  XAVOperation* Clone() const override { return new XAVAddPathnode(*this); }

  bool ApplyNewValue(XANode& element) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  // The segment (and the closepath) appended.
  bool Append(XAPathNodeEditor& editor) const;

  PathNodeRef fSegment;
  int32_t fClose;
};
