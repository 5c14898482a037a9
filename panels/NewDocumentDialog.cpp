#include "panels/NewDocumentDialog.h"

#include <cstdio>
#include <initializer_list>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPrefs.h"
#include "plugin/services/CachedPrefs.h"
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
}

// A control of the layout; a titled one shows the text of its own id.
UIViewObject* Control(int32_t classCode, int32_t id, bool titled = false) {
  auto* control = new UIViewObject(classCode, id);
  if (titled) control->SetTextFrom(GetLocalizedText(static_cast<uint32_t>(id)));
  return control;
}
}  // namespace

const NewDocumentPaper* NewDocumentDialog::PaperSizes() { return kPapers; }

void NewDocumentDialog::RegisterStrings() {
  if (GetLocalizedText(60035).Length() != 0) return;
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                      static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}

NewDocumentDialog::NewDocumentDialog() : UIModalDialog(kDefinition, 0, kOK, kCancel) {
  RegisterStrings();
  fSizeId = static_cast<int32_t>(GPrefs::Get(Section(), kLastSizeKey).ToInteger());
  // Only this dialog writes the key; anything outside the table means A4.
  if (fSizeId < kFirstSize || fSizeId > kCustomSize) fSizeId = kFirstSize;
  ReadCustomSize(fCustomWidth, fCustomHeight);
  const NewDocumentPaper& paper = kPapers[fSizeId - kFirstSize];
  fWidth = fSizeId == kCustomSize ? fCustomWidth : paper.width;
  fHeight = fSizeId == kCustomSize ? fCustomHeight : paper.height;
}

UIViewObject* NewDocumentDialog::CreateWindowView() {
  UIViewObject* window = Control(kClassDialogWindow, kDefinition, true);
  window->AddChild(Control(kClassCaption, 60010, true));
  window->AddChild(Control(kClassSpinValue, kPages));
  window->AddChild(Control(kClassCaption, 60020, true));
  window->AddChild(Control(kClassPopupMenu, kSize));
  UIViewObject* group = Control(kClassGroupBox, kDimensions);
  group->SetTextFrom(GetLocalizedText(60040));
  for (int32_t id : {kWidthCaption, kHeightCaption, kUnitCaption}) group->AddChild(Control(kClassCaption, id, true));
  group->AddChild(Control(kClassEditField, kWidth));
  group->AddChild(Control(kClassEditField, kHeight));
  group->AddChild(Control(kClassPopupMenu, kUnit));
  window->AddChild(group);
  window->AddChild(Control(kClassTextButton, kOK));
  window->AddChild(Control(kClassTextButton, kCancel));
  return window;
}

void NewDocumentDialog::Refresh() {
  SetControlValue(kPages, fPages);
  SetControlText(kPages, GText(fPages));
  SetControlValue(kSize, fSizeId - kFirstSize);
  const bool custom = fSizeId == kCustomSize;
  for (int32_t id : {kDimensions, kWidthCaption, kWidth, kHeightCaption, kHeight, kUnitCaption, kUnit})
    EnableControl(id, custom);
  SetControlReal(kWidth, UnitField::FromPoints(fWidth), 0);
  SetControlReal(kHeight, UnitField::FromPoints(fHeight), 0);
  SetControlValue(kUnit, UnitField::GetUnit());
}

void NewDocumentDialog::SelectSize(int32_t sizeId) {
  if (sizeId < kFirstSize || sizeId > kCustomSize) return;
  fSizeId = sizeId;
  GPrefs::Set(-2, Section(), kLastSizeKey, GText(sizeId));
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
  GPrefs::Set(-2, Section(), kCustomSizeKey, GText(text));
}

void NewDocumentDialog::OnControl(int32_t id) {
  switch (id) {
    case kPages: {
      // The spin field's number; fewer than one page means one.
      const int32_t typed = GetControlValue(kPages);
      fPages = typed < 1 ? 1 : typed;
      break;
    }
    case kSize:
      SelectSize(kFirstSize + GetControlValue(kSize));
      break;
    case kWidth:
      fWidth = UnitField::ToPoints(GetControlReal(kWidth));
      StoreCustomSize();
      break;
    case kHeight:
      fHeight = UnitField::ToPoints(GetControlReal(kHeight));
      StoreCustomSize();
      break;
    case kUnit:
      // The sizes shown are read in the old unit before the unit changes.
      fWidth = UnitField::ToPoints(GetControlReal(kWidth));
      fHeight = UnitField::ToPoints(GetControlReal(kHeight));
      UnitField::SetUnit(GetControlValue(kUnit));
      break;
    default:
      break;
  }
}

bool RunNewDocumentDialog(int32_t& pages, double& width, double& height) {
  NewDocumentDialog dialog;
  if (dialog.Run(0, false) != NewDocumentDialog::kOK) return false;
  pages = dialog.GetPageCount();
  width = dialog.GetWidth();
  height = dialog.GetHeight();
  return true;
}
