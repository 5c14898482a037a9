// Change Page Box: sets a page box to a rectangle, grows or shrinks it, gives
// it the size of another box, sets every media box to the largest or the
// smallest page size of the document, or removes a box; the contents can be
// placed in the new box afterwards. Undo puts back the boxes of each page.
// Boxes: 1 media, 2 crop, 3 art, 4 trim, 5 bleed.
#pragma once

#include <memory>

#include "foundation/base/XARect.h"
#include "operations/framework/XAVChangeBases.h"
#include "operations/framework/XAVKeptPageBoxes.h"

class XAPage;

// Whether every coordinate of r comes back within the tolerance from a
// 16.16 fixed-point round trip.
bool RectSurvivesFixedRounding(const XARect& r, double tolerance);

class XAVChangePageBox : public XAVPageChange {
 public:
  enum Mode : int32_t { kChangeBox = 0, kLargestPage = 1, kSmallestPage = 2, kRemoveBox = 3 };
  enum Kind : int32_t { kNewRectangle = 1, kResize = 2, kSourceSize = 3 };
  // Mode 0, kind 1.
  XAVChangePageBox(int32_t box, const XARect& target, int32_t contentsPosition, bool mirrorEvenPages, double tolerance,
                   bool alwaysDefine);
  // Modes 1 and 2 (second: the contents position, third: the box) and 3
  // (second: the box to remove).
  XAVChangePageBox(double mode, int32_t second, int32_t third, double tolerance, bool alwaysDefine,
                   bool ignoreScaling);
  // The counters start again; the gatherer of modes 1 and 2 is not copied.
  XAVChangePageBox(const XAVChangePageBox& other);
  XAVOperation* Clone() const override { return new XAVChangePageBox(*this); }

  void SetResize(int32_t kind, double h, double v, int32_t sourceBox);
  void SetMargins(double left, double right, double top, double bottom, bool limitToSource);
  const XARect& GetTarget() const { return fTarget; }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetClassVersion() const override { return 3; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // Mode 0: the table of its box (the kind's three groups, the unit, and
  // the contents position or "always define"); modes 1 and 2: the page
  // scaling factor; mode 3: none.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  // Modes 1 and 2: the page-size gatherer, then the action.
  GPtrArray* GetDependencies() override;
  void BeginRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  uint32_t GetObjectMask() const override { return kPageKind; }

  void SaveOldValue(XANode& page) override;
  bool ApplyNewValue(XANode& page) override;
  void WriteReportEntry(XANode& page, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& page) override;
  void ReapplyNewValue(XANode& page) override;
  // The boxes are entries of the page dictionary; only placing the contents
  // in the new box changes them.
  bool ChangesPageContent() const override { return fContentsPosition != 0; }

 private:
  // The target divided by the page's integer "UserUnit" unless ignored.
  XARect ScaledTarget(XAPage& page) const;
  // False when nothing was written: the box has the value already, or the
  // rectangle is empty or inverted (then refused).
  bool ChangeBox(XAPage& page);
  void GrowMediaBoxToContain(XAPage& page, const XARect& r) const;
  void RestoreBox(XAPage& page, int32_t box, const XARect& saved) const;
  // The boxes the editor offers as the source box, in its radios' order.
  void SourceBoxes(int32_t out[4]) const;

  XARect fTarget{0, 0, 0, 0};
  XARect fSavedMedia{0, 0, 0, 0};
  // Saved entries and effective boxes, by box number (index 2 to 5).
  XARect fSaved[6] = {};
  XARect fEffective[6] = {};
  bool fAlwaysDefine;
  double fTolerance;
  bool fMirrorEvenPages;
  bool fLimitToSource = false;
  double fMargins[4] = {0, 0, 0, 0};  // left, right, top, bottom
  int32_t fMode;
  double fResize[2] = {0, 0};
  int32_t fBox;
  // The editor shows a box that names none as the first of its list.
  mutable int32_t fSourceBox = 0;
  int32_t fKind = kNewRectangle;
  int32_t fContentsPosition;
  bool fIgnoreScaling;
  int32_t fChangedPages = 0;
  int32_t fFailedPages = 0;
  // Per run: pages left alone because the rectangle asked for was empty or
  // inverted.
  int32_t fRefusedPages = 0;
  // The page met last: refused, or the box as written (transient).
  bool fRefused = false;
  XARect fRefusedBox{0, 0, 0, 0};
  XARect fWritten{0, 0, 0, 0};
  std::unique_ptr<XAVOperation> fGatherer;
  // The page's own boxes before the change: Undo puts these very values back.
  XAVKeptPageBoxes fKeptBoxes;
};
