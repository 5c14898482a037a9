/*
 * Brings the box entries of a page into line with one of two layouts and can take the change back.
 * An operation holds a layout, two distances, a crop option and a box search order, which the
 * dialog edits and the property dictionary stores. For each page SaveOldValue has to run before
 * ApplyNewValue, since RestoreOldValue works from fSaved alone. ApplyNewValue and ReapplyNewValue
 * go through Rewrite, which lets the layout's rule test decide and then calls ScreenRewrite or
 * PressRewrite; both take the page size from FirstBox. Report chooses its lines by the layout that
 * WriteReportEntry stored.
 */
#include "operations/fixes/XAVChangePageBoxLayout.h"

#include <algorithm>
#include <cmath>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckPageBoxLayout.h"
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
constexpr uint32_t kNameText = 405420, kScreenLine = 308484, kPressLine = 308485;
// The search order takes five keys from kOrderKey on, 5 to 9, so a further property must stay
// clear of them.
constexpr int32_t kLayoutKey = 1, kMediaToBleedKey = 2, kBleedToTrimKey = 3, kCropKey = 4, kOrderKey = 5;
constexpr double kScreenTolerance = 1.6e-05, kPressTolerance = 0.5;
// The saved boxes by index and page dictionary key.
enum { kSavedMedia, kSavedBleed, kSavedCrop, kSavedTrim, kSavedArt };
// Must keep the order of the enum above, because one index serves both this array and fSaved:
// kSavedTrim is 3 and gives TrimBox.
const char* const kSavedKeys[5] = {"MediaBox", "BleedBox", "CropBox", "TrimBox", "ArtBox"};

constexpr uint32_t kCaptionText = 405421, kLayoutItems = 405402, kScreenExplained = 405422,
                   kPressExplained = 405423;
// ShowLayout switches ids 2 to 13 in one loop, so the controls of the press layout, unnamed
// captions included, have to stay in that range. The layout popup and the explanation lie outside
// it and stay enabled in both layouts.
enum : int32_t {
  kLayoutPopup = 1, kExplanation = 55, kMediaToBleedField = 4, kMediaToBleedUnit = 5, kBleedToTrimField = 7,
  kBleedToTrimUnit = 8, kUnitPopup = 1300, kCropTrimRadio = 10, kCropMediaRadio = 12,
};
constexpr int32_t kFieldStyle = 4020, kExplanationStyle = 4031;

// The popup offers press (405402) before screen (405403), which ToEditor and FromEditor count as 0
// and 1. Swapping the two texts would swap the layouts the user gets.
constexpr int32_t kEditorWords[] = {
    kClassView, kChangePageBoxLayoutCode, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  1,
    kClassCaption, 0,  30, 4, 0, 0, 275, 16,  2, 1, kCaptionText,  0,
    kClassPopupMenu, kLayoutPopup,  30, 4, 10, 21, 150, 22,  18, 1, kLayoutItems - 1,  0,
    kClassCaption, kExplanation,  30, 4, 10, 48, 280, 48,  3, 1, kExplanationStyle,  0,
    kClassCaption, 2,  30, 4, 0, 110, 200, 16,  2, 1, 405410,  0,
    kClassCaption, 3,  30, 4, 10, 134, 170, 16,  2, 1, 405411,  0,
    kClassSpinValue, kMediaToBleedField,  30, 4, 185, 131, 70, 22,  3, 1, kFieldStyle,  39, 3, 2, 100, 100,  0,
    kClassCaption, kMediaToBleedUnit,  30, 4, 260, 134, 32, 16,  0,
    kClassCaption, 6,  30, 4, 10, 161, 170, 16,  2, 1, 405412,  0,
    kClassSpinValue, kBleedToTrimField,  30, 4, 185, 158, 70, 22,  3, 1, kFieldStyle,  39, 3, 2, 100, 100,  0,
    kClassCaption, kBleedToTrimUnit,  30, 4, 260, 161, 32, 16,  0,
    kClassPopupMenu, kUnitPopup,  30, 4, 185, 185, 85, 22,  18, 1, 1300 - 1,  0,
    kClassCaption, 9,  30, 4, 0, 212, 150, 16,  2, 1, 405413,  0,
    kClassRadioButton, kCropTrimRadio,  30, 4, 10, 233, 16, 16,  0,
    kClassCaption, 11,  30, 4, 31, 233, 260, 16,  2, 1, 405414,  0,
    kClassRadioButton, kCropMediaRadio,  30, 4, 10, 254, 16, 16,  0,
    kClassCaption, 13,  30, 4, 31, 254, 260, 32,  2, 1, 405415,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The constructor adds the maker and Init supplies the English texts. A newly made operation has
// the screen layout, both distances 0 and the crop box equal to the media box.
class ChangePageBoxLayoutRegistration : public GModule {
 public:
  ChangePageBoxLayoutRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangePageBoxLayout", [] {
      return static_cast<XAVOperation*>(
          new XAVChangePageBoxLayout(777, 0, 0, 7778, XAVChangePageBoxLayout::DefaultSearchOrder()));
    });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Change Page Box Layout"},
        {405421, "Change Page Box Layout conform with:"},
        {405402, "Press Layout"},
        {405403, "Screen Viewing Layout"},
        {405410, "Minimum distance between:"},
        {405411, "Media box and bleed box must be"},
        {405412, "Bleed box and trim box must be"},
        {405413, "Options:"},
        {405414, "Crop box must equal trim box"},
        {405415, "No crop box must be defined or the crop box equals the media box"},
        {kScreenExplained,
         "If there is a crop box it has the same size as the media box. No other pre-press specific page boxes are "
         "present."},
        {kPressExplained,
         "Correct media size is derived from the first page box that is present in the document. The box search "
         "order is: Art, Trim, Crop, Bleed, Media."},
        {113178, "Changed page box layout"},
        {kScreenLine, "Changed page box layout in conformity with the screen viewing specifications"},
        {kPressLine, "Changed page box layout in conformity with the press layout specifications"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
// Constructing this global object is what registers the operation, during static initialization;
// nothing else here refers to it.
ChangePageBoxLayoutRegistration gRegistration;

// One side that is off by the tolerance or more is enough, so rectangles of equal size at
// different positions differ too.
bool Differs(const XARect& a, const XARect& b, double tolerance) {
  return std::fabs(a.left - b.left) >= tolerance || std::fabs(a.bottom - b.bottom) >= tolerance ||
         std::fabs(a.right - b.right) >= tolerance || std::fabs(a.top - b.top) >= tolerance;
}

// Each side of outer moves out to inner's side plus d when it lies less
// than d - 0.5 beyond it.
XARect Reaching(XARect outer, const XARect& inner, double d) {
  // The sides are treated one by one. With d = 9 a gap of 8.6 stays, as it is not below 8.5, while
  // a gap of 8 is widened to exactly 9. No side moves inwards, so a larger gap stays as well.
  if (inner.left - outer.left < d - kPressTolerance) outer.left = inner.left - d;
  if (inner.bottom - outer.bottom < d - kPressTolerance) outer.bottom = inner.bottom - d;
  if (outer.right - inner.right < d - kPressTolerance) outer.right = inner.right + d;
  if (outer.top - inner.top < d - kPressTolerance) outer.top = inner.top + d;
  return outer;
}

ASAtom Key(int i) { return ASAtomFromString(kSavedKeys[i]); }
}  // namespace

XAVChangePageBoxLayout::XAVChangePageBoxLayout(int32_t layout, double mediaToBleed, double bleedToTrim,
                                               int32_t cropOption, const std::vector<int32_t>& searchOrder)
    : fLayout(layout == kScreenLayout || layout == kPressLayout ? layout : kScreenLayout),
      fMediaToBleed(mediaToBleed),
      fBleedToTrim(bleedToTrim),
      fCropOption(cropOption == kCropEqualsTrim || cropOption == kCropEqualsMedia ? cropOption : kCropEqualsMedia) {
  // A short list is filled up by position, not by the boxes it leaves out: {4} becomes 4, 4, 2, 5,
  // 1. Entries after the fifth are ignored.
  const std::vector<int32_t> defaults = DefaultSearchOrder();
  for (size_t i = 0; i < 5; ++i) {
    const int32_t box = i < searchOrder.size() ? searchOrder[i] : defaults[i];
    fSearchOrder[i] = box >= 1 && box <= 5 ? box : 1;
  }
  SetTypeCode(kChangePageBoxLayoutCode);
}

void XAVChangePageBoxLayout::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangePageBoxLayout::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kLayoutKey, fLayout);
  dict.SetReal(kMediaToBleedKey, fMediaToBleed);
  dict.SetReal(kBleedToTrimKey, fBleedToTrim);
  dict.SetInt(kCropKey, fCropOption);
  for (int32_t i = 0; i < 5; ++i) dict.SetInt(kOrderKey + i, fSearchOrder[i]);
}

void XAVChangePageBoxLayout::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A missing key gives 0, not the constructor's default, and the constructor's range checks do
  // not apply here. A layout of 0 matches neither case in Rewrite, so pages stay as they are,
  // though the editor shows it as the screen layout.
  if (!dict.GetInt(kLayoutKey, fLayout)) fLayout = 0;
  if (!dict.GetReal(kMediaToBleedKey, fMediaToBleed)) fMediaToBleed = 0;
  if (!dict.GetReal(kBleedToTrimKey, fBleedToTrim)) fBleedToTrim = 0;
  if (!dict.GetInt(kCropKey, fCropOption)) fCropOption = 0;
  for (int32_t i = 0; i < 5; ++i)
    if (!dict.GetInt(kOrderKey + i, fSearchOrder[i])) fSearchOrder[i] = 0;
}

void XAVChangePageBoxLayout::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

// Works from fLayout, so it has to be called after that field is set, as ToEditor and FromEditor
// do.
void XAVChangePageBoxLayout::ShowLayout(UIDialog& editor) const {
  const bool press = fLayout == kPressLayout;
  for (int32_t id = 2; id <= 13; ++id) editor.EnableControl(id, press);
  editor.EnableControl(kUnitPopup, press);
  GText explanation;
  CopyLocalizedText(press ? kPressExplained : kScreenExplained, explanation);
  editor.SetControlText(kExplanation, explanation);
}

void XAVChangePageBoxLayout::ToEditor(UIDialog& editor) const {
  editor.SetControlValue(kLayoutPopup, fLayout == kPressLayout ? 0 : 1);
  ShowLayout(editor);
  editor.SetControlValue(kUnitPopup, GetGlobalUnit());
  UnitField unit(&editor);
  unit.SetPoints(kMediaToBleedField, fMediaToBleed, 2, false);
  unit.SetPoints(kBleedToTrimField, fBleedToTrim, 2, false);
  unit.SetUnitLabel(kMediaToBleedUnit);
  unit.SetUnitLabel(kBleedToTrimUnit);
  // Any value but the trim option, such as the 0 of a missing key, shows as the media option;
  // PressRewrite treats it the same way.
  editor.SetControlValue(kCropTrimRadio, fCropOption == kCropEqualsTrim ? 1 : 0);
  editor.SetControlValue(kCropMediaRadio, fCropOption == kCropEqualsTrim ? 0 : 1);
}

void XAVChangePageBoxLayout::FromEditor(UIDialog& editor, int32_t control) {
  UnitField unit(&editor);
  switch (control) {
    case kLayoutPopup:
      fLayout = editor.GetControlValue(kLayoutPopup) == 0 ? kPressLayout : kScreenLayout;
      ShowLayout(editor);
      break;
    // A negative entry becomes 0. The constructor and ReadProperties take the distances unchecked.
    case kMediaToBleedField: fMediaToBleed = std::max(0.0, unit.GetPoints(kMediaToBleedField)); break;
    case kBleedToTrimField: fBleedToTrim = std::max(0.0, unit.GetPoints(kBleedToTrimField)); break;
    case kUnitPopup:
      // The distances are kept in points, so a new unit changes no property; ToEditor only has to
      // show the fields and unit labels again.
      SetGlobalUnit(editor.GetControlValue(kUnitPopup));
      ToEditor(editor);
      break;
    case kCropTrimRadio:
    case kCropMediaRadio:
      fCropOption = control == kCropTrimRadio ? kCropEqualsTrim : kCropEqualsMedia;
      // Both buttons are set here, so exactly one is on whichever was clicked.
      editor.SetControlValue(kCropTrimRadio, control == kCropTrimRadio ? 1 : 0);
      editor.SetControlValue(kCropMediaRadio, control == kCropTrimRadio ? 0 : 1);
      break;
    default: break;
  }
  editor.Update();
}

// Media (1) and crop (2) are asked for without HasBox, so GetBox alone decides about them. With
// the default order 3, 4, 2, 5, 1 a page that has trim and bleed boxes but no art box gives its
// trim box. If no entry of the order yields a box, the media box is used.
XARect XAVChangePageBoxLayout::FirstBox(const XAPage& page) const {
  XARect box{};
  for (int32_t number : fSearchOrder)
    if ((number == 1 || number == 2 || page.HasBox(number)) && page.GetBox(number, true, box)) return box;
  page.GetMediaBox(box);
  return box;
}

// The clearing comes first so that no box of an earlier page survives, because RestoreOldValue
// takes an empty entry as a box to remove. The loop needs the enum to run from bleed to art
// without a gap.
void XAVChangePageBoxLayout::SaveOldValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  for (XARect& r : fSaved) r.Clear();
  if (page == nullptr) return;
  page->GetMediaBox(fSaved[kSavedMedia]);
  for (int i = kSavedBleed; i <= kSavedArt; ++i)
    if (!page->GetBoxFromDict(Key(i), false, fSaved[i])) fSaved[i].Clear();
}

// A true result of the rule test means the page breaks the layout. A page that conforms is not
// touched and gives false.
bool XAVChangePageBoxLayout::Rewrite(XAPage& page) {
  if (fLayout == kScreenLayout && CheckPageMediaRule(page)) {
    ScreenRewrite(page);
    return true;
  }
  if (fLayout == kPressLayout && CheckPageBoxLayoutRules(page, fMediaToBleed, fBleedToTrim, fCropOption)) {
    PressRewrite(page);
    return true;
  }
  return false;
}

// The size is read before any box changes, as it may come from one that is removed below. With the
// default order, media 0 0 600 800 and trim 10 10 590 790 but no art box, the media box becomes 10
// 10 590 790 and the trim box goes.
void XAVChangePageBoxLayout::ScreenRewrite(XAPage& page) {
  const XARect m = FirstBox(page);
  page.SetMediaBox(m);
  XARect crop{}, out{};
  // A crop box is aligned with the new media box but not created when the page dictionary has
  // none.
  if (page.GetBoxFromDict(Key(kSavedCrop), false, crop) && Differs(crop, m, kScreenTolerance))
    page.SetBox(out, kCropBox, m);
  for (int32_t box : {kTrimBox, kArtBox, kBleedBox})
    if (page.HasBox(box)) page.RemoveBox(box);
}

// Works outwards from t: bleed from trim, then media from bleed, and only then are boxes written.
// Take t = 20 20 220 320, bleed distance 10, media distance 5 and no bleed box: b is 10 10 230
// 330. A media box of 0 0 240 340 stays, with gaps of 10; one of 8 8 232 332 has gaps of 2 and
// becomes 5 5 235 335.
void XAVChangePageBoxLayout::PressRewrite(XAPage& page) {
  const XARect t = FirstBox(page);
  XARect b{}, m{}, out{};
  // A bleed box the page has keeps the sides that reach far enough; a new one gets the exact
  // distance on all four.
  if (page.HasBleedBox() && page.GetBleedBox(b, true))
    b = Reaching(b, t, fBleedToTrim);
  else
    b = XARect{t.left - fBleedToTrim, t.bottom - fBleedToTrim, t.right + fBleedToTrim, t.top + fBleedToTrim};
  page.GetMediaBox(m);
  m = Reaching(m, b, fMediaToBleed);
  // m is the media box after it was widened, so the crop box matches what is written, not what the
  // page had.
  const XARect c = fCropOption == kCropEqualsTrim ? t : m;
  page.SetMediaBox(m);
  page.SetBox(out, kCropBox, c);
  page.SetBox(out, kTrimBox, t);
  page.SetBox(out, kBleedBox, b);
  // By default the art box is the first candidate for t, so its rectangle can live on as the trim
  // box.
  if (page.HasArtBox()) page.RemoveBox(kArtBox);
}

// The edit context, if there is one, is told of the page even when Rewrite left it alone; only the
// return value tells the two cases apart.
bool XAVChangePageBoxLayout::ApplyNewValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return false;
  const bool rewritten = Rewrite(*page);
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(page->GetPageNumber(), true);
  return rewritten;
}

// Needs fSaved as filled for this same page; without that, an all-zero media box would be written
// and the other boxes removed.
void XAVChangePageBoxLayout::RestoreOldValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return;
  page->SetMediaBox(fSaved[kSavedMedia]);
  // The boxes as the page stated them, unclipped; a box it lacked goes.
  for (int i : {kSavedCrop, kSavedTrim, kSavedBleed, kSavedArt}) {
    // PressRewrite can add crop, trim and bleed boxes, so a box that was not there before has to
    // be taken out again.
    if (fSaved[i].IsEmpty())
      CosDictRemove(page->GetPageDict(), Key(i));
    else
      page->SetBoxInDict(Key(i), fSaved[i]);
  }
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(page->GetPageNumber(), true);
}

// Tests and rewrites the page afresh from the boxes that undo put back. fSaved is not refilled, so
// a further undo still finds the first state.
void XAVChangePageBoxLayout::ReapplyNewValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return;
  Rewrite(*page);
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(page->GetPageNumber(), true);
}

void XAVChangePageBoxLayout::WriteReportEntry(XANode& page, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WritePageEntry(record, page, true);
  record.SetInt(kRecordReferenceValueKey, fLayout);
}

bool XAVChangePageBoxLayout::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t instances = record.CountChildren(GetTypeCode());
  // One line per layout that changed pages.
  bool screen = false, press = false;
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    int32_t layout = kScreenLayout;
    // An entry without a layout is passed over, and any value but press counts as screen. Three
    // press pages and two screen pages give two lines, not five.
    if (!record.GetInt(kRecordReferenceValueKey, layout)) continue;
    (layout == kPressLayout ? press : screen) = true;
  }
  if (screen) writer.AddResultMessage(kFixedSeverityText, kScreenLine);
  if (press) writer.AddResultMessage(kFixedSeverityText, kPressLine);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
