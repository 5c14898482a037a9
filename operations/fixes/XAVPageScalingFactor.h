// The page scaling factor fixes: Remove Page Scaling Factor takes the
// "UserUnit" entry off every page (the page then shrinks to default user
// space units); Apply Page Scaling Factor scales the page's contents and
// its five boxes by the factor first, so that the page keeps its physical
// size. A factor that is no valid unit (0 or less), or a page whose scaled
// area leaves the host's fixed-point range, is refused by the apply mode.
#pragma once

#include <memory>

#include "foundation/base/XARect.h"
#include "operations/actions/XAVChangePageContents.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRemovePageScalingFactorCode = 3307;
inline constexpr int32_t kApplyPageScalingFactorCode = 3309;

class XAVPageScalingFactor : public XAVPageChange {
 public:
  explicit XAVPageScalingFactor(bool apply = false);
  XAVPageScalingFactor(const XAVPageScalingFactor& other) = default;
  XAVOperation* Clone() const override { return new XAVPageScalingFactor(*this); }

  bool IsApply() const { return fApply; }

  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // True when the page held an integer "UserUnit".
  bool ApplyNewValue(XANode& page) override;
  void WriteReportEntry(XANode& page, XARecordDatabase* report) override;
  // Puts the factor back; in apply mode the contents are scaled back first
  // (while the boxes are still large) and then the boxes.
  void RestoreOldValue(XANode& page) override;
  void ReapplyNewValue(XANode& page) override { ApplyNewValue(page); }
  // Only a page whose contents were scaled changes more than its dictionary.
  bool ChangesPageContent() const override { return Scaled(); }

 private:
  bool Scaled() const { return fApply && fHadFactor && fFactor != 1 && fFits; }

  bool fApply;
  bool fHadFactor = false;
  int32_t fFactor = 1;
  // Media, crop, art, trim and bleed box of the page changed last.
  XARect fBoxes[5]{};
  bool fPresent[5]{};
  // Whether the page's own dictionary stated its crop box.
  bool fCropStated = false;
  bool fFits = false;
  // The contents scaling of the page changed last, which undo inverts (a
  // new one per page, so a recorded change keeps its own).
  std::shared_ptr<XAVChangePageContents> fContents;
};
