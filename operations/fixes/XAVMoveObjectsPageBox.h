// Move objects into or out of the page box: page objects, and optionally
// annotations, are moved by a translation so that they lie inside a chosen
// page box (or the printing area), or outside it. Graphic objects move
// through a Change Matrix command that the edit keeps for undo; an
// annotation's move is recorded as a clone of the fix that puts back its
// rectangle and, for a popup, its parent's rectangle too. Only objects that
// really moved are reported.
#pragma once

#include <vector>

#include "foundation/base/XARect.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kMoveObjectsIntoPageBoxCode = 3176;
inline constexpr int32_t kMoveObjectsOutOfPageBoxCode = 3177;

class XAVMoveObjectsPageBox : public XAVAnnotationChange {
 public:
  XAVMoveObjectsPageBox(int32_t box = 1, bool into = true, bool moveAnnotations = false);
  XAVMoveObjectsPageBox(const XAVMoveObjectsPageBox& other);
  XAVOperation* Clone() const override { return new XAVMoveObjectsPageBox(*this); }
  // Its own records move annotations only; graphic objects move through
  // records of their own.
  bool ChangesPageContent() const override { return false; }

  void SetPrintingArea(bool on) { fPrintingArea = on; }
  bool UsesPrintingArea() const { return fPrintingArea; }
  int32_t GetBox() const { return fBox; }
  bool MovesAnnotations() const { return fMoveAnnotations; }
  bool IsInto() const { return GetTypeCode() == kMoveObjectsIntoPageBoxCode; }

  // The offsets (dx, dy) that take the rectangle (left, bottom, right, top)
  // into or out of the box by the fix's rules; false when it stays.
  bool ComputeOffsets(const double rect[4], const XARect& box, double& dx, double& dy) const;

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  int32_t GetReportVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  uint32_t GetObjectMask() const override { return 0x20FD812; }
  // A form transformed as a whole takes its inside along: the walk enters
  // only a form that is not itself selected, for selected elements inside.
  bool EnterForm(XAElement& form) const override { return !form.TopBit(); }
  void BeginRun() override;
  void EndRun() override { BeginRun(); }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // Reads the page's box.
  void VisitPage(XANode& page) override;
  void VisitGraphicObject(XAElement& element) override;

  // Moves the annotation (and a popup's parent rectangle).
  bool ApplyNewValue(XANode& annotation) override;
  void WriteReportEntry(XANode& annotation, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& annotation) override;
  void ReapplyNewValue(XANode& annotation) override;

 private:
  // The box kind of the report: 1 to 5, or 6 for the printing area.
  int32_t BoxKind() const { return fPrintingArea ? 6 : fBox; }
  // Opens the record instance of the box kind, making it when new.
  XACosDict OpenKindRecord(XARecordDatabase* report);
  // The annotation's rectangle and its parent's, set to the old or new.
  void PutRects(XANode& annotation, bool moved);

  bool fMoveAnnotations;
  int32_t fBox;
  bool fPrintingArea = false;
  XARect fPageBox{};
  double fOldRect[4] = {0, 0, 0, 0}, fNewRect[4] = {0, 0, 0, 0};
  bool fHasParent = false;
  double fOldParentRect[4] = {0, 0, 0, 0}, fNewParentRect[4] = {0, 0, 0, 0};
  int32_t fAnnotationIndex = -1;
  // The run's report instances: box kind and instance index.
  std::vector<std::pair<int32_t, int32_t>> fKinds;
};
