/*
 * Tests text runs by font name or point size, and images by depth and colour, leaving one flag for
 * each item tested. The two text selections are light: RunOf picks out the runs, and Test appends
 * 1 or 0 to the flag stack. The image selection is a visitor that pushes its bit on the image
 * itself. Settings travel through numbered dictionary keys and through the editor, where ToEditor
 * shows them and FromEditor takes over one control and then updates the dialog. Every path into
 * fName trims the name, because Test compares bytes.
 */
#include "operations/selections/XAVTextImageSelections.h"

#include <algorithm>
#include <cstring>

#include "color/XAColor.h"
#include "operations/framework/XAVFontPicker.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/SelectionEditorWords.h"
#include "operations/selections/XAVComparisonMode.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/resources/XAFont.h"
#include "ui/toolkit/UIDialog.h"

namespace {
constexpr double kPointSizeTolerance = 0.01;
constexpr int32_t kGrayFamily = 1;
constexpr int32_t kCalGrayFamily = 4;

const GStringTableEntry kTexts[] = {
    {410135, "Select Font by Name"},
    {410136, "Select Font %1"},
    {400060, "Select Text by PointSize"},
    {400061, "Select Text if PointSize is %1 %2 pt"},
    {400005, "Select Image Type"},
    {400006, "Select %1 Images"},
    {441000, "Single-Bit"},
    {441001, "Grayscale"},
    {441002, "Color"},
    {471111, "Font:"},
    {471112, "Font Picker"},
    {450500, "Select Text Lines with Point Size:"},
    {450501, "pt"},
    {451310, "Select images that are:"},
};

// The light selections are no XAVOperation themselves, so their makers wrap them in an
// XAVItemWrapper; the image selection needs no wrapper.
XAVSelectionRegistration gFont(
    "XAVSelectFontByName", {[] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVSelectFontByName)); }},
    kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
// No table here: kTexts holds the texts of all three classes and gFont registers it once.
XAVSelectionRegistration gSize(
    "XAVSelectTextByPointSize",
    {[] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVSelectTextByPointSize)); }}, nullptr, 0);
XAVSelectionRegistration gImage("XAVSelectImageType",
                                {[] { return static_cast<XAVOperation*>(new XAVSelectImageType); }}, nullptr, 0);

// Null for anything but a text run, which the Test methods turn into a 0.
const XATextRun* RunOf(const XANode& node) {
  return node.IsKindOf(kTextRunKind) ? dynamic_cast<const XATextRun*>(&node) : nullptr;
}

// A name without the terminator that some byte strings keep.
GBytes Trimmed(const GBytes& name) {
  // "Courier" kept with a final zero byte has length 8 and is cut to 7; otherwise the length check
  // in SameBytes would tell the two apart. A name of zero bytes alone becomes empty.
  int32_t length = name.Length();
  while (length > 0 && name.Data()[length - 1] == 0) --length;
  return GBytes(name.Data(), length);
}

// Two empty names are equal, and memcmp is not called for them, since it needs valid pointers even
// for length 0.
bool SameBytes(const GBytes& a, const GBytes& b) {
  return a.Length() == b.Length() && (a.Length() == 0 || std::memcmp(a.Data(), b.Data(), a.Length()) == 0);
}
}  // namespace

// Select Font by Name.

XAVSelectFontByName::XAVSelectFontByName(const GBytes& name) : fName(Trimmed(name)) {
  gFont.Touch();
  SetTypeCode(1230);
}

XAVSelectFontByName::XAVSelectFontByName(const XAVSelectFontByName& other)
    : XAVLightSelection(other), fName(other.fName) {
  gFont.Touch();
}

void XAVSelectFontByName::GetName(GText& out) const { CopyLocalizedText(410135, out); }

void XAVSelectFontByName::GetDescription(GText& out) const {
  CopyLocalizedText(410136, out);
  out.Format1(GText(fName.Data(), fName.Length(), GetSystemEncoding()));
}

void XAVSelectFontByName::WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument*) const {
  store.SetString(1, fName, true);
}

void XAVSelectFontByName::ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument*) {
  GBytes name;
  // A missing key clears the earlier name instead of keeping it.
  fName = store.GetString(1, name) ? Trimmed(name) : GBytes();
}

// Appends exactly one flag for every item, text run or not, so that the stack stays in step with
// the items.
void XAVSelectFontByName::Test(XANode& item, XAVFlagStack& stack) {
  bool selected = false;
  if (const XATextRun* run = RunOf(item)) {
    GText name;
    run->GetFont().GetName(name);
    GBytes bytes;
    // The font's name is brought into the encoding that the editor uses for fName, since the
    // comparison is by bytes and so also tells upper from lower case.
    name.ConvertTo(bytes, GetSystemEncoding());
    // An empty name selects nothing, not even a run whose font has an empty name.
    selected = fName.Length() > 0 && SameBytes(Trimmed(bytes), fName);
  }
  stack.Append(selected ? 1 : 0);
}

// Select Text by PointSize.

XAVSelectTextByPointSize::XAVSelectTextByPointSize(int32_t mode, double pointSize)
    : fMode(mode), fPointSize(pointSize) {
  gSize.Touch();
  SetTypeCode(1233);
}

XAVSelectTextByPointSize::XAVSelectTextByPointSize(const XAVSelectTextByPointSize& other)
    : XAVLightSelection(other), fMode(other.fMode), fPointSize(other.fPointSize) {
  gSize.Touch();
}

void XAVSelectTextByPointSize::GetName(GText& out) const { CopyLocalizedText(400060, out); }

void XAVSelectTextByPointSize::GetDescription(GText& out) const {
  GText symbol;
  ComparisonSymbol(fMode, symbol);
  CopyLocalizedText(400061, out);
  out.Format2(symbol, GText(fPointSize, 2));
}

void XAVSelectTextByPointSize::WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument*) const {
  store.SetInt(1, fMode);
  store.SetReal(2, fPointSize);
}

void XAVSelectTextByPointSize::ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument*) {
  // Both are reset first, so that no earlier setting survives a missing key.
  fMode = 0;
  fPointSize = 0;
  store.GetInt(1, fMode);
  store.GetReal(2, fPointSize);
}

void XAVSelectTextByPointSize::Test(XANode& item, XAVFlagStack& stack) {
  bool selected = false;
  if (const XATextRun* run = RunOf(item)) selected = CompareByMode(fMode, run->GetPointSize(), fPointSize, kPointSizeTolerance);
  stack.Append(selected ? 1 : 0);
}

// Select Image Type.

XAVSelectImageType::XAVSelectImageType(int32_t kind) : fKind(kind) { gImage.Touch(); }

XAVSelectImageType::XAVSelectImageType(const XAVSelectImageType& other)
    : XAVOperation(other), XAVImageSelectionBase(other), fKind(other.fKind) {
  gImage.Touch();
}

void XAVSelectImageType::GetName(GText& out) const { CopyLocalizedText(400005, out); }

void XAVSelectImageType::GetDescription(GText& out) const {
  GText kind;
  // Kind 2 reads 441001, "Grayscale". A kind outside 1 to 3 leaves the word empty.
  if (fKind >= 1 && fKind <= 3) CopyLocalizedText(440999 + static_cast<uint32_t>(fKind), kind);
  CopyLocalizedText(400006, out);
  out.Format1(kind);
}

void XAVSelectImageType::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fKind);
}

void XAVSelectImageType::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t kind = 1;
  fKind = dict.GetInt(1, kind) ? kind : 1;
}

void XAVSelectImageType::VisitImage(XAElement& e) {
  auto* image = e.IsKindOf(kImageKind) ? dynamic_cast<XAImage*>(&e) : nullptr;
  bool selected = false;
  if (image != nullptr) {
    // An image mask counts as single-bit whatever depth it reports.
    const bool singleBit = image->IsImageMask() || image->GetBitsPerComponent() == 1;
    if (fKind == 1) {
      // Single-bit images are kept out of the other two kinds, so each image fits one kind only: a
      // 1-bit gray image is kind 1, an 8-bit gray one kind 2. Any kind outside 1 to 3 selects
      // nothing.
      selected = singleBit;
    } else if (!singleBit && (fKind == 2 || fKind == 3)) {
      XAColor color;
      image->GetFillColor(color);
      const int32_t family = color.GetBaseFamily(false);
      // Both gray families count as grayscale and every other family as colour, so among the
      // images that are not single-bit, kind 3 selects exactly those that kind 2 leaves.
      const bool gray = family == kGrayFamily || family == kCalGrayFamily;
      selected = fKind == 2 ? gray : !gray;
    }
  }
  // Reached on every path, also when the element is no XAImage, because each item must get its one
  // bit.
  e.PushBit(selected);
}

// The settings editors.

namespace {
constexpr int32_t kFontField = 2, kFontPickerButton = 4;
constexpr int32_t kReadOnly = 2;
constexpr int32_t kFontWords[] = {
    SELECTION_EDITOR_VIEW(500061),
    SELECTION_CAPTION(1, 0, 3, 220, 16, 471111),
    kClassEditField, kFontField,  30, 4, 0, 20, 150, 22,  6, 1, kReadOnly,  0,
    kClassTextButton, kFontPickerButton,  30, 4, 50, 57, 100, 22,  2, 1, 471112,  0,
    0};
constexpr XAVEditorTable kFontTable = MakeEditorTable(kFontWords);

constexpr int32_t kModePopup = 1, kSizeField = 2;
constexpr int32_t kSizeWords[] = {
    SELECTION_EDITOR_VIEW(500059),
    SELECTION_CAPTION(0, 0, 0, 250, 16, 450500),
    SELECTION_COMPARISON(kModePopup, kSizeField, kKeyFilterPositiveNumber),
    SELECTION_CAPTION(3, 210, 22, 85, 16, 450501),
    0};
constexpr XAVEditorTable kSizeTable = MakeEditorTable(kSizeWords);

// The number of the popup in the table below; ToEditor and FromEditor find the control by it, so
// the two must agree.
constexpr int32_t kKindPopup = 1;
constexpr int32_t kKinds = 3;
constexpr int32_t kImageWords[] = {
    SELECTION_EDITOR_VIEW(1227),
    SELECTION_CAPTION(0, 0, 0, 250, 16, 451310),
    SELECTION_POPUP(kKindPopup, 10, 25, 140, 22, 441000),
    0};
constexpr XAVEditorTable kImageTable = MakeEditorTable(kImageWords);

// A text in the system's encoding, as font names are kept.
GBytes SystemBytes(const GText& text) {
  // Typed and picked names both pass through here, so that they have the form Test gives to a
  // run's font name.
  GBytes bytes;
  text.ConvertTo(bytes, GetSystemEncoding());
  return Trimmed(bytes);
}
}  // namespace

void XAVSelectFontByName::GetEditorTable(const XAVEditorTable** out) const {
  // The table is a constant of the program, so the pointer handed out stays valid.
  RegisterUIStringTable(kFontTable);
  *out = &kFontTable;
}

void XAVSelectFontByName::ToEditor(UIDialog& dialog) const {
  dialog.SetControlText(kFontField, GText(fName.Data(), fName.Length(), GetSystemEncoding()));
}

void XAVSelectFontByName::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kFontField: {
      GText typed;
      dialog.GetControlText(kFontField, typed);
      fName = SystemBytes(typed);
      break;
    }
    case kFontPickerButton: {
      uint8_t option = 0;
      XAFont* picked = RunFontPicker(option);
      // Without a picked font the name stays as it was and the dialog is not updated.
      if (picked == nullptr) return;
      GText name;
      picked->GetName(name);
      // The picked font belongs to this method, so it is deleted here, after its name has been
      // read.
      delete picked;
      fName = SystemBytes(name);
      break;
    }
    default:
      return;
  }
  dialog.Update();
}

void XAVSelectTextByPointSize::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kSizeTable);
  *out = &kSizeTable;
}

void XAVSelectTextByPointSize::ToEditor(UIDialog& dialog) const {
  // The popup counts from 0 and the modes from 1: mode 1 is entry 0.
  dialog.SetControlValue(kModePopup, fMode - 1);
  dialog.SetControlReal(kSizeField, fPointSize, 0);
}

void XAVSelectTextByPointSize::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kModePopup:
      // When no mode is taken over, the dialog is left alone.
      if (!TakeComparisonMode(dialog, kModePopup, fMode)) return;
      break;
    case kSizeField:
      // A negative entry becomes 0: -3 is stored as 0.
      fPointSize = std::max(0.0, dialog.GetControlReal(kSizeField));
      break;
    default:
      return;
  }
  dialog.Update();
}

void XAVSelectImageType::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kImageTable);
  *out = &kImageTable;
}

void XAVSelectImageType::ToEditor(UIDialog& dialog) const { dialog.SetControlValue(kKindPopup, fKind - 1); }

void XAVSelectImageType::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kKindPopup) return;
  const int32_t chosen = dialog.GetControlValue(kKindPopup);
  // Only entries 0 to 2 are taken, so a popup without a choice leaves the kind as it was; entry 2
  // gives kind 3.
  if (chosen < 0 || chosen >= kKinds) return;
  fKind = chosen + 1;
  dialog.Update();
}
