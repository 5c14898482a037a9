// The page selections: pages by number (first, last, even, odd, a range), by
// their page boxes, by a non-empty "PieceInfo" dictionary, and graphic
// elements by their width or height.
#pragma once

#include <cstdint>

#include "foundation/base/GRangeList.h"
#include "operations/selections/XAVSelectionBases.h"

// Pushes its result on the page and the same result on every other node it
// is given afterwards: all elements of a selected page are selected. The
// document, visited before the pages, gets the result kept from before (0
// for a new object).
class XAVSelectPages : public XAVPageSelectionBase {
 public:
  // 1 first page, 2 last page, 3 even and/or odd pages, 4 a page range.
  explicit XAVSelectPages(int32_t mode = 1);
  XAVSelectPages(int32_t mode, bool odd, bool even);
  XAVSelectPages(const XAVSelectPages& other);
  XAVOperation* Clone() const override { return new XAVSelectPages(*this); }
  void GetName(GText& out) const override;
  // "Select First Page", "Select Odd Pages", ...
  void GetDescription(GText& out) const override;
  // Keys 10 mode, 11 even, 12 odd, 13 the range as text, and 1 the older
  // form of the mode; a dictionary without key 10 is read from key 1.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void VisitPage(XANode& page) override;
  void VisitItem(XANode& node) override { node.PushBit(fPageResult); }
  // Parameter editor: the layout, the settings shown and taken back.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

  int32_t GetMode() const { return fMode; }
  bool GetEven() const { return fEven; }
  bool GetOdd() const { return fOdd; }
  GRangeList& Range() { return fRange; }

 private:
  int32_t fMode;
  GRangeList fRange;
  bool fEven = true;
  bool fOdd = true;
  bool fPageResult = false;
};

// Tests of the page boxes.
inline constexpr int32_t kBoxDefinedTest = 666;
inline constexpr int32_t kBoxesDifferTest = 667;
inline constexpr int32_t kBoxOutsideMediaTest = 668;
inline constexpr int32_t kBleedDistanceTest = 669;
// Box pairs of the test 667.
inline constexpr int32_t kTrimAndCropPair = 101;
inline constexpr int32_t kTrimAndArtPair = 102;

// Pushes its result on the page and on every node after it, as Select Pages.
class XAVSelectPageByPageBox : public XAVPageSelectionBase {
 public:
  // For 666 and 668 the box (2 CropBox, 3 ArtBox, 4 TrimBox, 5 BleedBox) and
  // the flag (666: select pages where the box is not defined); for 667 the
  // pair, the flag cleared.
  XAVSelectPageByPageBox(int32_t test = kBoxDefinedTest, int32_t box = 2, bool notDefined = true);
  XAVSelectPageByPageBox(const XAVSelectPageByPageBox& other);
  XAVOperation* Clone() const override { return new XAVSelectPageByPageBox(*this); }
  void GetName(GText& out) const override;
  // Keys 1 box, 2 not defined, 3 test, 4 reference box, 5 comparison, 6
  // distance.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void VisitPage(XANode& page) override;
  void VisitItem(XANode& node) override { node.PushBit(fPageResult); }
  // The bleed test: the reference box (2 CropBox, 4 TrimBox), the comparison
  // 1-6 and the distance in points that each bleed margin is compared with.
  void SetBleedTest(int32_t referenceBox, int32_t comparison, double distance);
  // The editor forces a box, comparison or reference box out of its test's
  // range into it.
  // Parameter editor: the layout, the settings shown and taken back.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  bool Test(XANode& page) const;
  // Enables the controls of the current test's group and disables the
  // others'.
  void ShowTestGroups(UIDialog& dialog) const;

  int32_t fTest;
  mutable int32_t fBox;
  bool fNotDefined;
  mutable int32_t fReferenceBox = 0;
  mutable int32_t fComparison = 0;
  double fDistance = 0;
  bool fPageResult = false;
};

// Selects pages whose "PieceInfo" dictionary has entries; only pages.
class XAVSelectPagesWithPieceInfo : public XAVPageSelectionBase {
 public:
  XAVSelectPagesWithPieceInfo();
  XAVSelectPagesWithPieceInfo(const XAVSelectPagesWithPieceInfo& other);
  XAVOperation* Clone() const override { return new XAVSelectPagesWithPieceInfo(*this); }
  // Listed apart from the other selections.
  int32_t GetListCategory() const override { return 6; }
  void GetName(GText& out) const override;
  void VisitPage(XANode& page) override;
};

// Selects graphic elements by the width or height of their box, within 0.01
// points.
class XAVSelectSize : public XAVSelection {
 public:
  // Dimension 1 width, 2 height; comparison 1-6. The list stays the
  // caller's and receives the selected elements.
  XAVSelectSize(int32_t dimension = 1, int32_t comparison = 1, double value = 0, GPtrArray* results = nullptr);
  XAVSelectSize(const XAVSelectSize& other);
  XAVOperation* Clone() const override { return new XAVSelectSize(*this); }
  int32_t GetTypeCode() const override { return 2053; }
  int32_t GetKind() const override { return kSelectionOperation; }
  int32_t GetListCategory() const override { return 2; }
  void GetName(GText& out) const override;
  // "Select Object with width < 10.00 pt".
  void GetDescription(GText& out) const override;
  // Keys 1 dimension, 2 comparison, 3 value.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void VisitGraphicObject(XAElement& e) override;
  // Parameter editor: the layout, the settings shown and taken back.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  int32_t fDimension;
  int32_t fComparison;
  double fValue;
};
