#include "panels/NewDocumentDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPrefs.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/GModuleRegistry.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/toolkit/UnitField.h"

namespace {
constexpr double kInch = 72.0;
// Inches times 72; "A4 Small" is 8.26 inches wide. The empty entry is 0 by 0.
const NewDocumentPaper kPapers[14] = {
    {60022, 8.27 * kInch, 11.69 * kInch}, {60023, 8.26 * kInch, 11.69 * kInch},
    {60024, 5.83 * kInch, 8.27 * kInch},  {60025, 7.17 * kInch, 10.12 * kInch},
    {60026, 6.38 * kInch, 9.02 * kInch},  {60027, 4.13 * kInch, 9.5 * kInch},
    {60028, 4.33 * kInch, 8.66 * kInch},  {60029, 3.88 * kInch, 7.5 * kInch},
    {60030, 8.5 * kInch, 14 * kInch},     {60031, 8.5 * kInch, 14 * kInch},
    {60032, 8.5 * kInch, 11 * kInch},     {60033, 8.5 * kInch, 11 * kInch},
    {60034, 0, 0},                        {60035, 0, 0},
};

const GStringTableEntry kTexts[] = {
    {60000, "Create New Document"}, {60010, "Number of Pages"}, {60020, "Page Size"},
    {60022, "A4"}, {60023, "A4 Small"}, {60024, "A5"}, {60025, "B5"}, {60026, "C5 Envelope"},
    {60027, "Comm10 Envelope"}, {60028, "DL Envelope"}, {60029, "Monarch Envelope"}, {60030, "Legal"},
    {60031, "Legal Small"}, {60032, "Letter"}, {60033, "Letter Small"}, {60034, ""}, {60035, "Custom Size"},
    {60040, "Page Dimensions"}, {60041, "Width"}, {60043, "Height"}, {60045, "Measurement Units"},
    {60047, "Points"}, {60048, "Picas"}, {60049, "Inches"}, {60050, "Centimeters"}, {60051, "Millimeters"},
};

GBytes Section() {
  GBytes section;
  ProductShortName(section);
  return section;
}

// The custom size stored as two numbers; 0 and 0 when absent or unreadable.
void ReadCustomSize(double& width, double& height) {
  GBytes text;
  GPrefs::Get(Section(), NewDocumentDialog::kCustomSizeKey).ConvertTo(text, GetSystemEncoding());
  width = height = 0;
  if (text.CStr() && std::sscanf(text.CStr(), "%lf %lf", &width, &height) != 2) width = height = 0;
  // A text that is no pair of finite numbers gives no size.
  if (!std::isfinite(width) || !std::isfinite(height)) width = height = 0;
}

// The dialog's layout: the pages and size rows, the custom dimensions in
// their group (frames inside the group are the group's own), the buttons.
constexpr int32_t kLayout[] = {
    kClassDialogWindow, NewDocumentDialog::kDefinition, 0x656E5553,
    30, 4, 100, 100, 250, 218,  2, 1, 60000,  48, 1, 3,
    20, 1, NewDocumentDialog::kOK,  21, 1, NewDocumentDialog::kCancel,  1,
    kClassCaption, 60010,  30, 4, 10, 18, 100, 16,  2, 1, 60010,  0,
    kClassSpinValue, NewDocumentDialog::kPages,  30, 4, 120, 16, 60, 20,  3, 1, 4020,  5, 1, 4,  39, 3, 0, 0, 1,  0,
    kClassCaption, 60020,  30, 4, 10, 50, 100, 16,  2, 1, 60020,  0,
    kClassPopupMenu, NewDocumentDialog::kSize,  30, 4, 120, 47, 100, 22,  0,
    kClassGroupBox, NewDocumentDialog::kDimensions,  30, 4, 7, 84, 236, 90,  2, 1, 60040,  25, 1, 1,  1,
      kClassCaption, NewDocumentDialog::kWidthCaption,  30, 4, 11, 26, 40, 16,  2, 1, 60041,  0,
      kClassEditField, NewDocumentDialog::kWidth,  30, 4, 56, 24, 60, 20,  3, 1, 4020,  5, 1, 5,  0,
      kClassCaption, NewDocumentDialog::kHeightCaption,  30, 4, 123, 26, 40, 16,  2, 1, 60043,  0,
      kClassEditField, NewDocumentDialog::kHeight,  30, 4, 165, 24, 60, 20,  3, 1, 4020,  5, 1, 5,  0,
      kClassCaption, NewDocumentDialog::kUnitCaption,  30, 4, 11, 60, 100, 16,  2, 1, 60045,  0,
      kClassPopupMenu, NewDocumentDialog::kUnit,  30, 4, 121, 57, 100, 22,  18, 1, 60046,  0,
      0,
    kClassTextButton, NewDocumentDialog::kOK,  30, 4, 173, 186, 70, 22,  2, 1, 11,  0,
    kClassTextButton, NewDocumentDialog::kCancel,  30, 4, 93, 186, 70, 22,  2, 1, 12,  0,
    0};
}  // namespace

const NewDocumentPaper* NewDocumentDialog::PaperSizes() { return kPapers; }

void NewDocumentDialog::RegisterStrings() { RegisterBuiltinTable("enUS", kTexts); }

namespace {
// The dialog's module object: its texts are there from plug-in init on.
GPluginModule gNewDocumentModule(&NewDocumentDialog::RegisterStrings);
}  // namespace

NewDocumentDialog::NewDocumentDialog() : UIModalDialog(kDefinition, 0, kOK, kCancel) {
  SetLayout(kLayout);
  fSizeId = static_cast<int32_t>(GPrefs::Get(Section(), kLastSizeKey).ToInteger());
  // Only this dialog writes the key; anything that is no paper of the
  // table (the separator included) means A4.
  if (!IsPaperSize(fSizeId)) fSizeId = kFirstSize;
  if (fSizeId == kCustomSize) {
    ReadCustomSize(fWidth, fHeight);
  } else {
    fWidth = kPapers[fSizeId - kFirstSize].width;
    fHeight = kPapers[fSizeId - kFirstSize].height;
  }
}

bool NewDocumentDialog::IsPaperSize(int32_t sizeId) {
  return sizeId >= kFirstSize && sizeId <= kCustomSize && sizeId != kSeparator;
}

bool NewDocumentDialog::IsValidPageSize(double points) { return points >= kMinPageSide && points <= kMaxPageSide; }

bool NewDocumentDialog::HasValidAnswers() const {
  return fPages >= 1 && fPages <= kMaxPages && IsValidPageSize(fWidth) && IsValidPageSize(fHeight);
}

bool NewDocumentDialog::CanAccept() {
  if (HasValidAnswers()) return true;
  MessageBeep(MB_OK);
  return false;
}

UIViewObject* NewDocumentDialog::CreateWindowView() {
  UIViewObject* window = UIModalDialog::CreateWindowView();
  auto* sizes = dynamic_cast<PopupMenu*>(window ? window->FindById(kSize) : nullptr);
  if (!sizes) return window;
  // One entry per paper, in the table's order; the empty text stands for
  // the separator before the custom size.
  for (const NewDocumentPaper& paper : kPapers) {
    const GText& text = GetLocalizedText(static_cast<uint32_t>(paper.textId));
    sizes->AppendItem(text.Length() != 0 ? text : GText("QsDt"));
  }
  return window;
}

void NewDocumentDialog::Refresh() {
  SetControlValue(kPages, fPages);
  SetControlText(kPages, GText(fPages));
  SetControlValue(kSize, fSizeId - kFirstSize);
  const bool custom = fSizeId == kCustomSize;
  for (int32_t id : {kDimensions, kWidthCaption, kWidth, kHeightCaption, kHeight, kUnitCaption, kUnit})
    EnableControl(id, custom);
  fUnit.SetPoints(kWidth, fWidth, 0, false);
  fUnit.SetPoints(kHeight, fHeight, 0, false);
  SetControlValue(kUnit, fUnit.GetUnit());
  // A page the host could not make is not offered.
  EnableControl(kOK, HasValidAnswers());
}

void NewDocumentDialog::SelectSize(int32_t sizeId) {
  if (!IsPaperSize(sizeId)) return;
  fSizeId = sizeId;
  GPrefs::Set(kUserPrefsStore, Section(), kLastSizeKey, GText(sizeId));
  if (sizeId == kCustomSize) {
    ReadCustomSize(fWidth, fHeight);
  } else {
    fWidth = kPapers[sizeId - kFirstSize].width;
    fHeight = kPapers[sizeId - kFirstSize].height;
  }
}

void NewDocumentDialog::StoreCustomSize() const {
  char text[64];
  std::snprintf(text, sizeof text, "%lf %lf", fWidth, fHeight);
  GPrefs::Set(kUserPrefsStore, Section(), kCustomSizeKey, GText(text));
}

double NewDocumentDialog::TypedLength(int32_t id) const {
  // Typed lengths are clamped to what a page can measure, not refused.
  return std::clamp(fUnit.GetPoints(id), kMinPageSide, kMaxPageSide);
}

void NewDocumentDialog::OnControl(int32_t id) {
  switch (id) {
    case kPages: {
      // The spin field's number truncated; at least one page, at most the
      // bound.
      const double typed = GetControlReal(kPages);
      fPages = !(typed >= 1) ? 1 : typed > kMaxPages ? kMaxPages : static_cast<int32_t>(typed);
      break;
    }
    case kSize:
      SelectSize(kFirstSize + GetControlValue(kSize));
      break;
    case kWidth:
      fWidth = TypedLength(kWidth);
      StoreCustomSize();
      break;
    case kHeight:
      fHeight = TypedLength(kHeight);
      StoreCustomSize();
      break;
    case kUnit:
      // The sizes shown are read in the old unit before the unit changes.
      fWidth = fUnit.GetPoints(kWidth);
      fHeight = fUnit.GetPoints(kHeight);
      fUnit.SetUnit(GetControlValue(kUnit));
      break;
    default:
      break;
  }
}

bool RunNewDocumentDialog(int32_t& pages, double& width, double& height) {
  NewDocumentDialog dialog;
  // The size and the program-wide unit are stored as they are chosen; a
  // cancelled dialog leaves the preferences as they were before it.
  GPrefs::BeginChangesAll();
  const bool accepted = dialog.Run(0, false) == NewDocumentDialog::kOK;
  GPrefs::EndChangesAll(accepted);
  // However the run ended, answers no page can be made of make nothing.
  if (!accepted || !dialog.HasValidAnswers()) return false;
  pages = dialog.GetPageCount();
  width = dialog.GetWidth();
  height = dialog.GetHeight();
  return true;
}
