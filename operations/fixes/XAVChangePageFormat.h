// Change Page Format changes each page's width and height so that a chosen
// page box holds a whole number of columns (and rows) of a given size and
// spacing. The page grows or shrinks at its right and top edges, every box
// moves those edges with it, and the contents are scaled into the new media
// box. The recorded change undoes the contents scaling before it puts the
// boxes back, so that the art box the scaling moved comes back exactly.
#pragma once

#include <memory>

#include "foundation/base/XARect.h"
#include "operations/actions/XAVChangePageContents.h"
#include "operations/framework/XAVChangeBases.h"
#include "operations/framework/XAVKeptPageBoxes.h"

inline constexpr int32_t kChangePageFormatCode = 3169;

class XAVChangePageFormat : public XAVPageChange {
 public:
  XAVChangePageFormat(bool fitColumns = false, bool fitRows = false, double columnWidth = 0,
                      double columnSpacing = 0, double rowHeight = 0, double rowSpacing = 0, double tolerance = 1.0,
                      int32_t box = 1);
  XAVChangePageFormat(const XAVChangePageFormat& other) = default;
  XAVOperation* Clone() const override { return new XAVChangePageFormat(*this); }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  bool FitsColumns() const { return fFitColumns; }
  bool FitsRows() const { return fFitRows; }
  double GetColumnWidth() const { return fColumnWidth; }
  double GetRowSpacing() const { return fRowSpacing; }
  int32_t GetBox() const { return fBox; }

  // The new size of the page; sets the boxes and answers true when it
  // changes.
  bool ComputeNewFormat(class XAPage& page);

  void SaveOldValue(XANode& page) override;
  bool ApplyNewValue(XANode& page) override;
  void WriteReportEntry(XANode& page, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& page) override;
  void ReapplyNewValue(XANode& page) override;

 private:
  // One direction: the new extent of a box extent w, or w itself.
  double NewExtent(double w, double size, double spacing, bool& changed) const;

  bool fFitColumns, fFitRows;
  double fColumnWidth, fColumnSpacing, fRowHeight, fRowSpacing, fTolerance;
  int32_t fBox;
  // Media, bleed, crop, trim and art box before and after the change of
  // the page changed last.
  XARect fSaved[5]{};
  XARect fNew[5]{};
  std::shared_ptr<XAVChangePageContents> fContents;
  // The boxes as the page stated them, for an undo that gives back their
  // very values.
  XAVKeptPageBoxes fKeptBoxes;
};
