// Move Box To Origin shifts a whole page, its contents and every page box
// together, so that the lower left corner of one box lands on a given point
// (the origin unless asked otherwise). Undo shifts everything back.
#pragma once

#include "operations/framework/XAVChangeBases.h"
#include "operations/framework/XAVKeptPageBoxes.h"

class XAVMoveBoxToOrigin : public XAVPageChange {
 public:
  XAVMoveBoxToOrigin();
  XAVMoveBoxToOrigin(const XAVMoveBoxToOrigin& other) = default;
  XAVOperation* Clone() const override { return new XAVMoveBoxToOrigin(*this); }

  // Box numbers 1 media to 5 bleed; the target is where its corner goes.
  int32_t GetBox() const { return fBox; }
  void SetBox(int32_t box) { fBox = box; }
  void SetTarget(double x, double y) { fTargetX = x, fTargetY = y; }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  // Key 0 the box, 1 and 2 the target.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  uint32_t GetObjectMask() const override { return 0x10; }
  // One line per box moved, with its count.
  bool Report(XACosDict& record, ReportWriter& writer) override;

  bool ApplyNewValue(XANode& page) override;
  void WriteReportEntry(XANode& page, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& page) override;
  void ReapplyNewValue(XANode& page) override { ApplyNewValue(page); }

 private:
  // Moves the box's corner to (x, y) with contents and boxes; false when it
  // lies there already (within 0.001 both ways).
  bool MoveCorner(XANode& page, double x, double y);

  int32_t fBox = 1;
  double fTargetX = 0, fTargetY = 0;
  double fOldX = 0, fOldY = 0;
  // The page's own boxes before the move: Undo puts these very values back.
  XAVKeptPageBoxes fKeptBoxes;
};
