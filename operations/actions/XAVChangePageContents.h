// Change Page Contents: transforms everything on a page by one matrix,
// computed per page: centre the contents in a page box, move them to a
// corner, shrink or scale them to fit, move them by an offset, scale them,
// flip them or rotate them. An existing art box follows the contents.
#pragma once

#include "foundation/base/XARect.h"
#include "operations/framework/XAVChangeBases.h"
#include "operations/framework/XAVKeptPageBoxes.h"

class XAPage;

class XAVChangePageContents : public XAVPageChange {
 public:
  enum Kind : int32_t {
    kCenter = 1,
    kUpperLeft = 2,
    kUpperRight = 3,
    kLowerLeft = 4,
    kLowerRight = 5,
    kShrinkToFit = 6,
    kMove = 7,
    kScaleToFit = 8,
    kScale = 9,
    kFlipHorizontally = 10,
    kFlipVertically = 11,
    kRotate = 12,
  };
  // Kinds 1 to 6, 8, 10 and 11. An all-zero reference means the bounds of
  // the page's contents; box numbers 1 media to 5 bleed.
  XAVChangePageContents(int32_t kind, int32_t anchor, const XARect& reference, int32_t box);
  // Move by an offset (points, as the page is shown).
  XAVChangePageContents(double dx, double dy);
  // Scale by factors about the anchor.
  XAVChangePageContents(double sx, double sy, int32_t anchor, int32_t box);
  // Rotate by degrees about the anchor of the box.
  XAVChangePageContents(double angle, int32_t anchor, int32_t box);
  XAVChangePageContents(const XAVChangePageContents& other) = default;
  XAVOperation* Clone() const override { return new XAVChangePageContents(*this); }

  int32_t GetContentsKind() const { return fKind; }
  void SetReferenceRect(const XARect& r) { fReference = r; }
  const double* GetMatrix() const { return fMatrix; }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // One table per group of kinds (none for centring): the corner, the
  // anchor of a fit, the offset, the factors, the direction of a flip, the
  // angle. The type code stays the one the action was made with.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  // A scale factor of 0 flattens the contents beyond undo.
  bool Validate(GText& message) const override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  uint32_t GetObjectMask() const override { return kPageKind; }

  // Computes the page's matrix; nothing is to be done when the contents
  // already fit (shrink) or have no size to fit.
  void SaveOldValue(XANode& page) override;
  bool ApplyNewValue(XANode& page) override;
  void WriteReportEntry(XANode& page, XARecordDatabase* report) override;
  // The inverse matrix (the identity for a singular one).
  void RestoreOldValue(XANode& page) override;
  void ReapplyNewValue(XANode& page) override;

 private:
  void Transform(XANode& node, const double m[6]);

  double fMatrix[6] = {1, 0, 0, 1, 0, 0};
  int32_t fKind;
  XARect fReference{0, 0, 0, 0};
  int32_t fAnchor = 0;
  int32_t fBox = 1;
  double fFirst = 0;
  double fSecond = 0;
  bool fApply = false;
  // The art box the page stated before: the undo puts back its very values
  // (moved there and back in 16.16 numbers it would not come out exactly).
  XAVKeptPageBoxes fKeptBoxes;
  // The art box the change wrote last, when the page has one.
  XARect fArtWritten{};
  bool fWroteArt = false;
  void NoteArtBox(XANode& page);
};
