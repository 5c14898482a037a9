// Page box checks. XAVCheckPageBox: one box of every page (media, crop, art,
// trim or bleed, or the media box as the page size) must have a required
// size, or be a required rectangle, within 5 points. Eleven codes, chosen by
// the box and the mode. Every page that fails has its own record and line.
#pragma once

#include "foundation/base/XARect.h"
#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckPageSizeCode = 1165;
// The box kind of the page size check (the media box).
inline constexpr int32_t kPageSizeBoxKind = 100;

class XAVCheckPageBox : public XAVPageCheckScope {
 public:
  XAVCheckPageBox(int32_t boxKind, const XARect& rect, bool sizeOnly);
  XAVCheckPageBox(const XAVCheckPageBox& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckPageBox(*this); }
  void GetName(GText& out) const override;
  int32_t GetListCategory() const override { return GetTypeCode() == 1192 ? 4 : 1; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: size or rectangle, the box, and the fields of the one the
  // mode asks for; lengths in the user's unit. Rectangle edges are kept in
  // order (left not right of right, bottom not above top).
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  int32_t GetBoxKind() const { return fBoxKind; }
  bool IsSizeOnly() const { return fSizeOnly; }
  const XARect& GetRequiredRect() const { return fRequiredRect; }
  double GetRequiredWidth() const { return fRequiredWidth; }
  double GetRequiredHeight() const { return fRequiredHeight; }

  // The code of the box kind and mode; another box kind keeps the code.
  void SetTypeCodeFromSettings();
  void SetRequiredSize(double width, double height) {
    fRequiredWidth = width;
    fRequiredHeight = height;
  }

 private:
  int32_t fBoxKind;
  XARect fRequiredRect;
  double fRequiredWidth;
  double fRequiredHeight;
  bool fSizeOnly;
};

// Every visited page must have the size of the first visited page (within
// half a point); one line however many pages differ. The first page is
// measured afresh at every run.
inline constexpr int32_t kCheckPagesHaveSameSizeCode = 1164;

class XAVCheckPagesHaveSameSize : public XAVPageCheckScope {
 public:
  // A box number outside 1 to 5 measures the media box.
  explicit XAVCheckPagesHaveSameSize(int32_t boxKind = 1);
  XAVCheckPagesHaveSameSize(const XAVCheckPagesHaveSameSize& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckPagesHaveSameSize(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  void BeginRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

 private:
  int32_t fBoxKind;
  bool fFirstPage = true;
  double fFirstWidth = 0;
  double fFirstHeight = 0;
};

// One box of every page must be a given amount wider and higher than another
// box of the page (totals over both sides, within 0.001 points). Code 1204
// for the bleed box against the trim box, 1203 for other pairs.
inline constexpr int32_t kCheckBoxDifferencesCode = 1203;
inline constexpr int32_t kCheckBleedTrimDifferenceCode = 1204;

class XAVCheckDifferencesInPageBoxes : public XAVPageCheckScope {
 public:
  XAVCheckDifferencesInPageBoxes(int32_t outerBox, int32_t innerBox, double widthDifference, double heightDifference);
  XAVCheckDifferencesInPageBoxes(const XAVCheckDifferencesInPageBoxes& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckDifferencesInPageBoxes(*this); }
  void GetName(GText& out) const override;
  int32_t GetListCategory() const override { return GetTypeCode() == kCheckBoxDifferencesCode ? 4 : 1; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor reads as one sentence: the outer box must be the width
  // difference wider and the height difference higher than the inner box.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  int32_t GetOuterBox() const { return fOuterBox; }
  int32_t GetInnerBox() const { return fInnerBox; }
  double GetWidthDifference() const { return fWidthDifference; }
  double GetHeightDifference() const { return fHeightDifference; }

 private:
  // 1204 for the bleed box against the trim box, 1203 for other pairs.
  void SetTypeCodeFromBoxes();

  int32_t fOuterBox;
  int32_t fInnerBox;
  double fWidthDifference;
  double fHeightDifference;
};
