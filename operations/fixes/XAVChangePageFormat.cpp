/*
 * Resizes a page so that one chosen box holds, within a tolerance, a whole number of columns, rows
 * or both, and scales the contents to the new size. SaveOldValue has to run first: it keeps the
 * boxes for undo and fills fSaved, from which ComputeNewFormat derives the new boxes with the
 * extents NewExtent gives. When that changes the page, ApplyNewValue hands the contents to a
 * second operation held in fContents. RestoreOldValue undoes the two steps in reverse order, and
 * ReapplyNewValue repeats them with the same fContents.
 */
#include "operations/fixes/XAVChangePageFormat.h"

#include <algorithm>
#include <cmath>

#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UnitField.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 405388, kSummaryText = 308468;
// The saved boxes take keys 9 to 13 and the new ones 14 to 18, one per index of the box enum, so a
// further property must stay clear of both runs.
constexpr int32_t kFitColumnsKey = 1, kFitRowsKey = 2, kColumnWidthKey = 3, kColumnSpacingKey = 4,
                  kRowHeightKey = 5, kRowSpacingKey = 6, kToleranceKey = 7, kBoxKey = 8, kSavedKey = 9,
                  kNewKey = 14;
// These belong to the report entry, not to the operation's properties, so 16 does not clash with
// kNewKey + 2.
constexpr int32_t kRecordColumnsKey = 16, kRecordRowsKey = 19;
// Index into fSaved, fNew and kKeys, which must share this order. It is not the numbering of fBox,
// which follows the popup: media 1, crop 2, art 3, trim 4, bleed 5.
enum { kMedia, kBleed, kCrop, kTrim, kArt };
const char* const kKeys[5] = {"MediaBox", "BleedBox", "CropBox", "TrimBox", "ArtBox"};

enum : int32_t {
  kColumnsCheck = 1, kColumnWidthField = 3, kColumnWidthUnit = 4, kColumnSpacingField = 6, kColumnSpacingUnit = 7,
  kRowsCheck = 8, kRowHeightField = 10, kRowHeightUnit = 11, kRowSpacingField = 13, kRowSpacingUnit = 14,
  kBoxPopup = 111, kUnitPopup = 1300,
};
constexpr int32_t kFieldStyle = 4020;
// The captions and fields each check box switches.
constexpr int32_t kColumnControls[4] = {2, kColumnWidthField, 5, kColumnSpacingField};
// The unit labels are in neither list, so they stay enabled when their check box is off.
constexpr int32_t kRowControls[4] = {9, kRowHeightField, 12, kRowSpacingField};

// The box popup shows texts 471007 to 471011, and their order gives fBox its meaning, since the
// editor code only adds or subtracts 1.
constexpr int32_t kEditorWords[] = {
    kClassView, kChangePageFormatCode, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  1,
    kClassCaption, 0,  30, 4, 0, 3, 40, 16,  2, 1, 405380,  0,
    kClassPopupMenu, kBoxPopup,  30, 4, 45, 0, 80, 22,  18, 1, 471007 - 1,  0,
    kClassCaption, 0,  30, 4, 130, 3, 160, 32,  2, 1, 405381,  0,
    kClassCheckBox, kColumnsCheck,  30, 4, 20, 40, 150, 16,  2, 1, 405382,  0,
    kClassCaption, 2,  30, 4, 30, 65, 100, 16,  2, 1, 405383,  0,
    kClassSpinValue, kColumnWidthField,  30, 4, 130, 65, 70, 22,  3, 1, kFieldStyle,  39, 3, 2, 100, 100,  0,
    kClassCaption, kColumnWidthUnit,  30, 4, 205, 68, 32, 16,  0,
    kClassCaption, 5,  30, 4, 30, 90, 100, 16,  2, 1, 405384,  0,
    kClassSpinValue, kColumnSpacingField,  30, 4, 130, 90, 70, 22,  3, 1, kFieldStyle,  39, 3, 2, 100, 100,  0,
    kClassCaption, kColumnSpacingUnit,  30, 4, 205, 93, 32, 16,  0,
    kClassCheckBox, kRowsCheck,  30, 4, 20, 140, 150, 16,  2, 1, 405385,  0,
    kClassCaption, 9,  30, 4, 30, 165, 100, 16,  2, 1, 405386,  0,
    kClassSpinValue, kRowHeightField,  30, 4, 130, 165, 70, 22,  3, 1, kFieldStyle,  39, 3, 2, 100, 100,  0,
    kClassCaption, kRowHeightUnit,  30, 4, 205, 168, 32, 16,  0,
    kClassCaption, 12,  30, 4, 30, 190, 100, 16,  2, 1, 405387,  0,
    kClassSpinValue, kRowSpacingField,  30, 4, 130, 190, 70, 22,  3, 1, kFieldStyle,  39, 3, 2, 100, 100,  0,
    kClassCaption, kRowSpacingUnit,  30, 4, 205, 193, 32, 16,  0,
    kClassPopupMenu, kUnitPopup,  30, 4, 130, 222, 85, 22,  18, 1, 1300 - 1,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The constructor adds the maker, which passes no arguments, so a new operation starts with the
// class's own defaults. The texts follow when Init runs.
class ChangePageFormatRegistration : public GModule {
 public:
  ChangePageFormatRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangePageFormat",
                      [] { return static_cast<XAVOperation*>(new XAVChangePageFormat()); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Change Page Format"},
        {113169, "Changed page format"},
        {kSummaryText, "Page format changed"},
        {405380, "Change"},
        {405381, "to fit:"},
        {405382, "a Multiple of Columns"},
        {405383, "Column Width:"},
        {405384, "Column Spacing:"},
        {405385, "a Multiple of Rows"},
        {405386, "Row Height:"},
        {405387, "Row Spacing:"},
        {471007, "MediaBox"},
        {471008, "CropBox"},
        {471009, "ArtBox"},
        {471010, "TrimBox"},
        {471011, "BleedBox"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
// Its construction during static initialization registers the operation; no other code here uses
// the object.
ChangePageFormatRegistration gRegistration;

// An all-zero rectangle stands for a box the page lacks. Width and height must both be 0, so a box
// with only one of them 0 counts as present.
bool IsNone(const XARect& r) { return r.right - r.left == 0 && r.top - r.bottom == 0; }

void ToArray(const XARect& r, double out[4]) { out[0] = r.left, out[1] = r.bottom, out[2] = r.right, out[3] = r.top; }
// Relies on XARect listing left, bottom, right and top in this order, the order ToArray writes.
XARect FromArray(const double in[4]) { return XARect{in[0], in[1], in[2], in[3]}; }
}  // namespace

// The values are stored as given; only the editor keeps lengths from being negative.
XAVChangePageFormat::XAVChangePageFormat(bool fitColumns, bool fitRows, double columnWidth, double columnSpacing,
                                         double rowHeight, double rowSpacing, double tolerance, int32_t box)
    : fFitColumns(fitColumns),
      fFitRows(fitRows),
      fColumnWidth(columnWidth),
      fColumnSpacing(columnSpacing),
      fRowHeight(rowHeight),
      fRowSpacing(rowSpacing),
      fTolerance(tolerance),
      fBox(box) {
  SetTypeCode(kChangePageFormatCode);
}

void XAVChangePageFormat::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangePageFormat::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(kFitColumnsKey, fFitColumns);
  dict.SetBool(kFitRowsKey, fFitRows);
  dict.SetReal(kColumnWidthKey, fColumnWidth);
  dict.SetReal(kColumnSpacingKey, fColumnSpacing);
  dict.SetReal(kRowHeightKey, fRowHeight);
  dict.SetReal(kRowSpacingKey, fRowSpacing);
  dict.SetReal(kToleranceKey, fTolerance);
  dict.SetInt(kBoxKey, fBox);
  // Saved and new boxes are stored beside the settings, so an operation read back has the numbers
  // ComputeNewFormat starts from.
  double r[4];
  for (int i = 0; i < 5; ++i) {
    ToArray(fSaved[i], r);
    dict.SetRect(kSavedKey + i, r);
    ToArray(fNew[i], r);
    dict.SetRect(kNewKey + i, r);
  }
}

void XAVChangePageFormat::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A missing key turns an option off or gives 0. If size and spacing are both missing, NewExtent
  // returns the extent unchanged, even with the option on.
  if (!dict.GetBool(kFitColumnsKey, fFitColumns)) fFitColumns = false;
  if (!dict.GetBool(kFitRowsKey, fFitRows)) fFitRows = false;
  if (!dict.GetReal(kColumnWidthKey, fColumnWidth)) fColumnWidth = 0;
  if (!dict.GetReal(kColumnSpacingKey, fColumnSpacing)) fColumnSpacing = 0;
  if (!dict.GetReal(kRowHeightKey, fRowHeight)) fRowHeight = 0;
  if (!dict.GetReal(kRowSpacingKey, fRowSpacing)) fRowSpacing = 0;
  if (!dict.GetReal(kToleranceKey, fTolerance)) fTolerance = 0;
  if (!dict.GetInt(kBoxKey, fBox)) fBox = 0;
  double r[4];
  for (int i = 0; i < 5; ++i) {
    // A missing rectangle becomes all zero, which IsNone reads as a box the page did not have.
    fSaved[i] = dict.GetRect(kSavedKey + i, r) ? FromArray(r) : XARect{0, 0, 0, 0};
    fNew[i] = dict.GetRect(kNewKey + i, r) ? FromArray(r) : XARect{0, 0, 0, 0};
  }
}

void XAVChangePageFormat::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangePageFormat::ToEditor(UIDialog& editor) const {
  UnitField unit(&editor);
  editor.SetControlValue(kColumnsCheck, fFitColumns ? 1 : 0);
  for (int32_t id : kColumnControls) editor.EnableControl(id, fFitColumns);
  editor.SetControlValue(kRowsCheck, fFitRows ? 1 : 0);
  for (int32_t id : kRowControls) editor.EnableControl(id, fFitRows);
  // Pairs each length with its field and unit label, so the loop sets both and none keeps an old
  // unit after the unit popup changes.
  const struct {
    int32_t field, label;
    double points;
  } lengths[] = {{kColumnWidthField, kColumnWidthUnit, fColumnWidth},
                 {kColumnSpacingField, kColumnSpacingUnit, fColumnSpacing},
                 {kRowHeightField, kRowHeightUnit, fRowHeight},
                 {kRowSpacingField, kRowSpacingUnit, fRowSpacing}};
  for (const auto& length : lengths) {
    unit.SetPoints(length.field, length.points, 2, false);
    unit.SetUnitLabel(length.label);
  }
  editor.SetControlValue(kUnitPopup, GetGlobalUnit());
  // Popup items count from 0 and box numbers from 1: item 1, CropBox, is box 2.
  editor.SetControlValue(kBoxPopup, fBox - 1);
}

void XAVChangePageFormat::FromEditor(UIDialog& editor, int32_t control) {
  UnitField unit(&editor);
  // A negative entry becomes 0, so the editor cannot produce a negative column or row pitch.
  const auto points = [&](int32_t id) { return std::max(0.0, unit.GetPoints(id)); };
  switch (control) {
    case kColumnsCheck:
      fFitColumns = editor.GetControlValue(kColumnsCheck) != 0;
      for (int32_t id : kColumnControls) editor.EnableControl(id, fFitColumns);
      break;
    case kRowsCheck:
      fFitRows = editor.GetControlValue(kRowsCheck) != 0;
      for (int32_t id : kRowControls) editor.EnableControl(id, fFitRows);
      break;
    case kColumnWidthField: fColumnWidth = points(kColumnWidthField); break;
    case kColumnSpacingField: fColumnSpacing = points(kColumnSpacingField); break;
    case kRowHeightField: fRowHeight = points(kRowHeightField); break;
    case kRowSpacingField: fRowSpacing = points(kRowSpacingField); break;
    case kBoxPopup: fBox = editor.GetControlValue(kBoxPopup) + 1; break;
    case kUnitPopup:
      // Lengths are held in points, so a new unit changes only how they are shown, and ToEditor
      // fills the fields again.
      SetGlobalUnit(editor.GetControlValue(kUnitPopup));
      ToEditor(editor);
      break;
    default: break;
  }
  editor.Update();
}

// Serves widths and heights alike. A fitting extent is the size plus n times size and spacing,
// with up to fTolerance left over. The flag is set but not cleared here, so one flag can collect
// both directions if the caller starts it at false.
double XAVChangePageFormat::NewExtent(double w, double size, double spacing, bool& changed) const {
  const double pitch = size + spacing;
  // Size and spacing of 0 describe no grid, and the remainder and division below would have a
  // divisor of 0.
  if (pitch == 0) return w;
  // Too small for even one column or row, so the extent grows to the smallest accepted value. With
  // size 100 and tolerance 2, 90 becomes 98, while 98 to 100 pass unchanged.
  if (w < size - fTolerance) {
    changed = true;
    return size - fTolerance;
  }
  const double r = w - size;
  // Cuts down to the multiple below. With size 100, spacing 10 and tolerance 2, an extent of 325
  // leaves r = 225, two pitches of 110 and a rest of 5, so it becomes 100 + 220 + 1 = 321. An
  // extent of 429 also goes down to 321, not up to 430. Half the tolerance keeps the result inside
  // the accepted range, so a second run leaves 321 alone.
  if (r >= 0 && std::fmod(r, pitch) > fTolerance) {
    changed = true;
    return size + std::floor(r / pitch) * pitch + fTolerance / 2;
  }
  return w;
}

// Measures the page as it is now but builds the new boxes from fSaved, which must therefore belong
// to this page. When nothing changes it returns before it touches fNew or the page.
bool XAVChangePageFormat::ComputeNewFormat(XAPage& page) {
  XARect box{};
  // If the page gives no box for fBox, the crop box is measured instead.
  if (!page.GetBox(fBox, true, box)) page.GetCropBox(box, true);
  const double w = box.right - box.left, h = box.top - box.bottom;
  bool changed = false;
  const double newW = fFitColumns ? NewExtent(w, fColumnWidth, fColumnSpacing, changed) : w;
  const double newH = fFitRows ? NewExtent(h, fRowHeight, fRowSpacing, changed) : h;
  if (!changed) return false;
  // The change in the measured box is applied to the right and top sides of all boxes present;
  // left and bottom stay. If that box shrinks from 325 to 321, dx is -4, and a media box from 0 to
  // 345 then ends at 341.
  const double dx = newW - w, dy = newH - h;
  for (int i = 0; i < 5; ++i) {
    fNew[i] = XARect{0, 0, 0, 0};
    // The media box is exempt from this test, as it is written in any case; another box the page
    // lacked stays all zero and is not created below.
    if (i != kMedia && IsNone(fSaved[i])) continue;
    fNew[i] = XARect{fSaved[i].left, fSaved[i].bottom, fSaved[i].right + dx, fSaved[i].top + dy};
  }
  XARect out{};
  page.SetMediaBox(fNew[kMedia]);
  for (int i : {kCrop, kTrim, kArt, kBleed})
    if (!IsNone(fSaved[i]))
      page.SetBox(out, i == kCrop ? kCropBox : i == kTrim ? kTrimBox : i == kArt ? kArtBox : kBleedBox, fNew[i]);
  return true;
}

// The boxes are kept twice: fKeptBoxes serves undo, fSaved the calculation in ComputeNewFormat.
// fSaved is zeroed first, so no numbers of an earlier page remain.
void XAVChangePageFormat::SaveOldValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  for (XARect& r : fSaved) r = XARect{0, 0, 0, 0};
  if (page == nullptr) return;
  fKeptBoxes.Keep(*page);
  page->GetMediaBox(fSaved[kMedia]);
  // A box the page's dictionary lacks is saved as all zero.
  for (int i = kBleed; i <= kArt; ++i)
    if (!page->GetBoxFromDict(ASAtomFromString(kKeys[i]), true, fSaved[i])) fSaved[i] = XARect{0, 0, 0, 0};
}

bool XAVChangePageFormat::ApplyNewValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return false;
  // Has to be read before ComputeNewFormat overwrites the media box, because the contents are
  // scaled from this old area.
  XARect media{};
  page->GetMediaBox(media);
  const bool changed = ComputeNewFormat(*page);
  // Drops the contents change of an earlier page; otherwise RestoreOldValue would undo it on a
  // page whose contents were not scaled.
  fContents.reset();
  if (changed) {
    // The old page area scaled uniformly into the new media box, centred.
    fContents = std::make_shared<XAVChangePageContents>(XAVChangePageContents::kScaleToFit, 0, media, 1);
    // The inner operation needs its own saved state before it changes the page, as its
    // RestoreOldValue is called on undo.
    fContents->SaveOldValue(*page);
    fContents->ApplyNewValue(*page);
  }
  // The page is noted even if its format already fitted; the return value tells whether it
  // changed.
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(page->GetPageNumber(), true);
  return changed;
}

void XAVChangePageFormat::RestoreOldValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return;
  // The contents first, while the boxes are still those they were scaled
  // into; the scaling also moved the art box.
  if (fContents) fContents->RestoreOldValue(*page);
  // Comes after the contents' undo, so the boxes end up as SaveOldValue kept them whatever that
  // step did to them.
  fKeptBoxes.PutBack(*page);
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(page->GetPageNumber(), true);
}

// Uses the fSaved and fContents of the first run without saving again. The boxes are set before
// the contents, as in ApplyNewValue, and fContents is empty when that run changed nothing.
void XAVChangePageFormat::ReapplyNewValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return;
  if (ComputeNewFormat(*page) && fContents) fContents->ReapplyNewValue(*page);
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(page->GetPageNumber(), true);
}

// Stores which directions were fitted, not the lengths or the boxes.
void XAVChangePageFormat::WriteReportEntry(XANode& page, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WritePageEntry(record, page, true);
  record.SetBool(kRecordColumnsKey, fFitColumns);
  record.SetBool(kRecordRowsKey, fFitRows);
}

// Writes a single summary line however many pages changed; the record is not read.
bool XAVChangePageFormat::Report(XACosDict&, ReportWriter& writer) {
  writer.AddResultMessage(kFixedSeverityText, kSummaryText);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
