// Four checks on page boxes, one class chosen by its kind: a box must be
// defined (3119), the trim box must equal the crop or art box when both are
// there (3120), a box must lie inside the media box (3121), the bleed box
// must keep a distance around the crop or trim box (3122). All hits of a
// type share one record, which names the boxes of the last hit.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckPageBoxDefinedCode = 3119;
inline constexpr int32_t kCheckPageBoxConsistencyCode = 3120;
inline constexpr int32_t kCheckPageBoxTooLargeCode = 3121;
inline constexpr int32_t kCheckBleedBoxCode = 3122;

// The kinds the constructor takes.
inline constexpr int32_t kPageBoxDefinedKind = 314;
inline constexpr int32_t kPageBoxConsistencyKind = 315;
inline constexpr int32_t kPageBoxTooLargeKind = 316;
inline constexpr int32_t kBleedBoxKind = 317;
// The pairs of the consistency kind.
inline constexpr int32_t kTrimAndCropBoxes = 101;
inline constexpr int32_t kTrimAndArtBoxes = 102;

class XAVCheckPageBoxes : public XAVPageCheckScope {
 public:
  // A kind other than the four leaves the type code unset.
  XAVCheckPageBoxes(int32_t kind, int32_t boxSelector, int32_t referenceBox, double distance, int32_t mode);
  XAVCheckPageBoxes(const XAVCheckPageBoxes& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckPageBoxes(*this); }
  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor of the kind's type code. It first sets a box, pair, mode or
  // reference outside the kind's choices to the first choice.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  int32_t GetPageBoxKind() const { return fKind; }

 private:
  // Sets the settings the editor shows to a choice it offers.
  void CorrectForEditor();
  // Whether the page is a hit; sets the record's texts.
  bool IsHit(const class XAPage& page, GText& first, GText& second, GText& third) const;
  bool BleedBoxHit(const XAPage& page, GText& words, GText& distance, GText& reference) const;

  int32_t fKind;
  int32_t fBoxSelector;
  int32_t fReferenceBox;
  double fDistance;
  int32_t fMode;
};
