// The fix that adds one new object to every page it is given: a line, a
// rectangle, an ellipse or a line of text (with variables replaced per
// page), filled and/or stroked, placed by reference points of the object
// and of a page box, in front of or behind the page content. The insertion
// and its undo are an add-objects command's, which the fix runs per page.
#pragma once

#include <memory>

#include "color/XAColor.h"
#include "foundation/base/GBytes.h"
#include "operations/framework/XAVChangeBases.h"
#include "pdfmodel/resources/XAFont.h"

inline constexpr int32_t kAddSimpleObjectCode = 2058;

class XAVAddSimpleObject : public XAVPageChange {
 public:
  enum Kind : int32_t { kLine = 1, kRectangle = 2, kEllipse = 3, kText = 4 };
  enum PaintMode : int32_t { kPaintNone = 1, kPaintFill = 2, kPaintStroke = 3, kPaintFillStroke = 4 };

  XAVAddSimpleObject();
  XAVAddSimpleObject(const XAVAddSimpleObject& other);
  XAVAddSimpleObject& operator=(const XAVAddSimpleObject&) = delete;
  XAVOperation* Clone() const override { return new XAVAddSimpleObject(*this); }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  bool Validate(GText& message) const override;
  // The editor: tabs for the object and its position, the fill and the
  // stroke; the colour blocks are the installed colour block's.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // Adds the object through an add-objects command and reports the page;
  // always false, so that the fix itself keeps nothing to undo.
  bool ApplyNewValue(XANode& page) override;
  void WriteReportEntry(XANode& page, XARecordDatabase* report) override;
  void ReapplyNewValue(XANode& page) override { ApplyNewValue(page); }

  // The text with its variables replaced for a page (index from 0) of a
  // document of that many pages.
  static GText ReplaceVariables(const GText& text, int32_t pageIndex, int32_t pageCount, const GText& portablePath);

  // The editor's tab: 1 object and position, 2 fill, 3 stroke (not stored).
  int32_t fCurrentTab = 1;
  // Parameters.
  int32_t fKind = kLine;
  bool fInForeground = true;
  int32_t fObjectAnchor = 0;
  int32_t fPageAnchor = 1;
  int32_t fPageBox = 1;
  double fOffset[2] = {0, 0};
  double fFrom[2] = {0, 0};
  double fTo[2] = {100, 100};
  double fWidth = 200;
  double fHeight = 100;
  GBytes fText;
  double fFontSize = 12;
  double fLineWidth = 1;
  int32_t fPaintMode = kPaintStroke;
  // Showing the editor applies the default source (below), so the colours
  // and their state may change there.
  mutable int32_t fFillSource = 1;
  mutable int32_t fStrokeSource = 1;
  std::unique_ptr<XAFont> fFont;
  mutable XAColor fFillColor{-1.0};
  mutable XAColor fStrokeColor{-1.0};
  mutable bool fFillChosen = false;
  mutable bool fStrokeChosen = false;

 private:
  // The default source makes the colour black and chosen.
  void ApplyDefaultSources() const;
  // The new object's host element (one reference for the caller), placed
  // in page space; null when the parameters leave nothing to add.
  PDEElement MakeObject(XANode& page);
};
