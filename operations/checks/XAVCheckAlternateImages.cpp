/*
 * Finds images with alternate images and reports them, split by whether any alternate counts or
 * just one that is the default for printing. The first hit of a flag value opens a record, and
 * later hits join it at the position that gReported, shared by the objects of this class, gives
 * for that flag. Report then takes the flag from each record, not from the object. BeginRun has to
 * come before the run's first TestObject, because those positions fit one report alone.
 */
#include "operations/checks/XAVCheckAlternateImages.h"

#include "operations/checks/XAVReportedSettings.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVImageSelections.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAImage.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 492320;
constexpr uint32_t kAnyAlternatesText = 308424;
constexpr uint32_t kDefaultForPrintingText = 308527;
constexpr int32_t kFlagKey = 17;
enum : int32_t { kAllImagesButton = 1, kDefaultForPrintingButton = 2 };
// The view's "State" attribute: hidden until the editor shows it.
constexpr int32_t kStateAttribute = 34, kStateInvisible = 2;

const GStringTableEntry kTexts[] = {
    {492320, "Check for Alternate Images"},
    {492931, "All images with alternates"},
    {492932, "Images that have an alternate that is default for printing"},
    {308424, "Image contains alternate images"},
    {308527, "Image contains alternates that are default for printing"},
    {113127, "Image has alternate images"},
};
XAVCheckRegistration gRegistration("XAVCheckAlternateImages",
                                   [] { return static_cast<XAVOperation*>(new XAVCheckAlternateImages(false)); },
                                   kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// The button ids are the ones that ToEditor sets and FromEditor compares with, and 492931 and
// 492932 are labels from kTexts, so these places must change together.
constexpr int32_t kEditorWords[] = {
    kClassView, 500164, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  kStateAttribute, 1, kStateInvisible,  1,
    kClassRadioButton, kAllImagesButton,  30, 4, 0, 0, 250, 32,  2, 1, 492931,  0,
    kClassRadioButton, kDefaultForPrintingButton,  30, 4, 0, 35, 250, 32,  2, 1, 492932,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The flag values this class reported in the current run; the flag is the
// mode of the setting.
XAVReportedSettings gReported;
}  // namespace

void XAVCheckAlternateImages::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckAlternateImages::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(1, fDefaultForPrinting);
}

void XAVCheckAlternateImages::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // The first version had no choice: it reported every image with
  // alternates.
  const int32_t version = GetStoredVersion(dict);
  if (version == 1) {
    fDefaultForPrinting = false;
  } else if (version == 2) {
    // Starts at false so that the flag gets a defined value even if GetBool leaves the local
    // alone. A version other than 1 or 2 keeps the flag as it was.
    bool value = false;
    dict.GetBool(1, value);
    fDefaultForPrinting = value;
  }
}

void XAVCheckAlternateImages::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckAlternateImages::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kAllImagesButton, fDefaultForPrinting ? 0 : 1);
  dialog.SetControlValue(kDefaultForPrintingButton, fDefaultForPrinting ? 1 : 0);
}

void XAVCheckAlternateImages::FromEditor(UIDialog& dialog, int32_t control) {
  // The id alone decides, as each radio button stands for one fixed value; other ids leave the
  // flag unchanged.
  if (control == kAllImagesButton) fDefaultForPrinting = false;
  if (control == kDefaultForPrintingButton) fDefaultForPrinting = true;
  dialog.Update();
}

// A position kept from an earlier run would send a hit to a record that the new report does not
// hold yet.
void XAVCheckAlternateImages::BeginRun() { gReported.Clear(); }
void XAVCheckAlternateImages::EndRun() { gReported.Clear(); }

void XAVCheckAlternateImages::TestObject(XANode& item, XARecordDatabase* report) {
  auto* image = dynamic_cast<XAImage*>(&item);
  if (image == nullptr || !ImageHasAlternates(*image, fDefaultForPrinting)) return;
  const int32_t flag = fDefaultForPrinting ? 1 : 0;
  const int32_t index = gReported.Find(flag, 0);
  // In report data mode a hit skips this branch and opens its own record, even when its flag was
  // seen before.
  if (index >= 0 && !IsReportDataMode()) {
    XACosDict record = XACosDict::OpenChildAt(report, kCheckAlternateImagesCode, index);
    WriteObjectEntry(record, *image, true);
    return;
  }
  // Add and OpenChild must stay paired: the position Find returns later serves as the record's
  // index in OpenChildAt.
  gReported.Add(flag, 0);
  XACosDict record = XACosDict::OpenChild(report, kCheckAlternateImagesCode, true);
  WriteObjectEntry(record, *image, true);
  record.SetInt(kFlagKey, flag);
  // Readers that know only the first version cannot show the choice.
  record.SetVersionRange(fDefaultForPrinting ? 2 : 1, fDefaultForPrinting ? -1 : 2);
}

bool XAVCheckAlternateImages::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckAlternateImagesCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckAlternateImagesCode, i);
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    int32_t flag = 0;
    if (!record.GetInt(kFlagKey, flag)) flag = 0;
    writer.AddCountedResult(SeverityTextOf(record), flag != 0 ? kDefaultForPrintingText : kAnyAlternatesText,
                            OccurrencesOf(record), 1, ref.page + 1, ref);
    // One record that is no warning makes the result false for the rest of the loop; without
    // records it stays true.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
