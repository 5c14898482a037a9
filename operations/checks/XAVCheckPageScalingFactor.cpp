/*
 * Tests the scaling factor of a page against four settings and turns the resulting record into
 * report text. TestObject writes the settings into the record on a hit, and RecordMessage later
 * builds the wording from the record alone, so Report and GetReportName don't depend on the
 * current fields of the check. The same four settings travel through the property dictionary and
 * through the editor, where two pop-ups, a check box and a number field stand for them.
 */
#include "operations/checks/XAVCheckPageScalingFactor.h"

#include "operations/checks/CheckEditorControls.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// These ids must match entries of kTexts below, since CheckText looks the wording up by number.
constexpr uint32_t kNameText = 433050;
constexpr uint32_t kNotUsedNameText = 433051;
constexpr uint32_t kIsText = 309300;
constexpr uint32_t kIsNotText = 309301;
constexpr uint32_t kUsedText = 309303;
constexpr uint32_t kNotUsedText = 309310;

// TestObject writes these record keys and RecordMessage reads them back. They are separate from
// the property keys 1 to 4 that store the check itself.
constexpr int32_t kFactorKey = 17;
constexpr int32_t kEqualsKey = 20;
constexpr int32_t kWhenUsedKey = 23;
constexpr int32_t kCompareKey = 24;

const GStringTableEntry kTexts[] = {
    {433050, "Check if Page Scaling Factor is used"},
    {433051, "Check if Page Scaling Factor is not used"},
    {309300, "Page scaling factor is used and is %1"},
    {309301, "Page scaling factor is used and is not %1"},
    {309303, "Page scaling factor is used"},
    {309310, "Page scaling factor is not used"},
    {433053, "Page scaling factor"},
    {433054, "is"},
    {433055, "is not"},
    {433057, "used"},
    {433058, "and page scaling factor"},
};
XAVCheckRegistration gRegistration("XAVCheckPageScalingFactor", [] { return static_cast<XAVOperation*>(new XAVCheckPageScalingFactor); }, kTexts,
                                   static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// The editor: "Page scaling factor" "is" / "is not" "used", then "and page
// scaling factor" "is" / "is not" and the factor.
constexpr int32_t kUsedPopup = 1, kCompareBox = 2, kEqualsPopup = 3, kFactorField = 4;
// Both pop-ups fill themselves with two consecutive texts from this id on, so 433054 and 433055
// must stay adjacent and in this order: entry 0 is "is", entry 1 "is not".
constexpr uint32_t kIsTexts = 433054;  // "is", "is not"
constexpr int32_t kFieldRight = 4020;
constexpr int32_t kPositiveIntegerKeys = 4;
constexpr int32_t kMostFactor = 75000;
// After its class and id, a control lists its properties as a tag, a count and that many words, as
// in 30, 4, 10, 10, 110, 16. A change in the number of values needs the count changed with it.
constexpr int32_t kEditorWords[] = {
    kClassView, 500168, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 5,  30, 4, 10, 10, 110, 16,  2, 1, 433053,  0,
    kClassPopupMenu, kUsedPopup,  30, 4, 125, 8, 70, 20,  7, 1, static_cast<int32_t>(kIsTexts),  0,
    kClassCaption, 6,  30, 4, 200, 10, 60, 16,  2, 1, 433057,  0,
    kClassCheckBox, kCompareBox,  30, 4, 10, 36, 160, 16,  2, 1, 433058,  0,
    kClassPopupMenu, kEqualsPopup,  30, 4, 175, 34, 70, 20,  7, 1, static_cast<int32_t>(kIsTexts),  0,
    kClassEditField, kFactorField,  30, 4, 250, 34, 60, 20,  3, 1, kFieldRight,  5, 1, kPositiveIntegerKeys,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// A missing key counts as false, the same as a stored false.
bool Flag(const XACosDict& record, int32_t key) {
  bool value = false;
  return record.GetBool(key, value) && value;
}

// The line of a record without severity and count.
GText RecordMessage(const XACosDict& record) {
  // The order matters: the comparison says something only about pages that use a factor, and the
  // factor appears only if it was compared. With used and compared true, equals false and factor
  // 2, the text is "Page scaling factor is used and is not 2".
  if (!Flag(record, kWhenUsedKey)) return CheckText(kNotUsedText);
  if (!Flag(record, kCompareKey)) return CheckText(kUsedText);
  GText message = CheckText(Flag(record, kEqualsKey) ? kIsText : kIsNotText);
  int32_t factor = 0;
  record.GetInt(kFactorKey, factor);
  message.Format1(GText(factor));
  return message;
}
}  // namespace

void XAVCheckPageScalingFactor::GetName(GText& out) const { out = CheckText(kNameText); }

// The description follows the used setting only; a comparison with a factor doesn't show in it.
void XAVCheckPageScalingFactor::GetDescription(GText& out) const {
  out = CheckText(fWhenUsed ? kNameText : kNotUsedNameText);
}

void XAVCheckPageScalingFactor::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Keys 1 to 4 must keep their number and type in step with ReadProperties, or stored checks load
  // with other settings.
  dict.SetInt(1, fFactor);
  dict.SetBool(2, fEqualsFactor);
  dict.SetBool(3, fWhenUsed);
  dict.SetBool(4, fCompareFactor);
}

void XAVCheckPageScalingFactor::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A missing or mistyped key reads as 0 or false.
  dict.GetInt(1, fFactor);
  dict.GetBool(2, fEqualsFactor);
  dict.GetBool(3, fWhenUsed);
  dict.GetBool(4, fCompareFactor);
}

void XAVCheckPageScalingFactor::TestObject(XANode& item, XARecordDatabase* report) {
  auto* page = dynamic_cast<XAPage*>(&item);
  if (page == nullptr) return;
  // Any number counts as a factor, whole or not.
  double factor = 1;
  // The result tells whether the page has a factor; the initial 1 is not compared for a page
  // without one, as that case is decided before the comparison.
  const bool used = page->GetUserUnit(factor);
  bool hit;
  if (!fWhenUsed)
    hit = !used;
  else if (!used)
    hit = false;
  else if (!fCompareFactor)
    hit = true;
  else
    hit = (factor == static_cast<double>(fFactor)) == fEqualsFactor;
  // With fFactor 2, a page factor of 2.5 is unequal, so it is a hit only when fEqualsFactor is
  // false; a page factor of 2.0 is a hit only when it is true.
  if (!hit) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckPageScalingFactorCode, false);
  WritePageEntry(record, item, true);
  // The settings go into the record because the message is built from them later, without the
  // check.
  record.SetInt(kFactorKey, fFactor);
  record.SetBool(kEqualsKey, fEqualsFactor);
  record.SetBool(kWhenUsedKey, fWhenUsed);
  record.SetBool(kCompareKey, fCompareFactor);
}

bool XAVCheckPageScalingFactor::Report(XACosDict& record, ReportWriter& writer) {
  writer.AddCountSuffix(SeverityTextOf(record), RecordMessage(record), OccurrencesOf(record));
  EndCheckReport(writer);
  return IsWarningRecord(record);
}

void XAVCheckPageScalingFactor::GetReportName(XACosDict& record, GText& out) const { out = RecordMessage(record); }

void XAVCheckPageScalingFactor::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckPageScalingFactor::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kUsedPopup, kIsTexts, 2);
  SetPopupTexts(dialog, kEqualsPopup, kIsTexts, 2);
  // Entry 0 of both pop-ups means true, so the values look inverted here, and FromEditor turns
  // them back by comparing with 0.
  dialog.SetControlValue(kUsedPopup, fWhenUsed ? 0 : 1);
  dialog.SetControlValue(kCompareBox, fCompareFactor ? 1 : 0);
  dialog.SetControlValue(kEqualsPopup, fEqualsFactor ? 0 : 1);
  dialog.SetControlNumber(kFactorField, fFactor);
  // The factor matters only for pages that use one, and when compared.
  dialog.EnableControl(kCompareBox, fWhenUsed);
  dialog.EnableControl(kEqualsPopup, fWhenUsed && fCompareFactor);
  dialog.EnableControl(kFactorField, fWhenUsed && fCompareFactor);
}

// Reads all four controls whichever one changed, so the control argument is not needed. The factor
// is requested with the limits 1 and 75000.
void XAVCheckPageScalingFactor::FromEditor(UIDialog& dialog, int32_t) {
  fWhenUsed = dialog.GetControlValue(kUsedPopup) == 0;
  fCompareFactor = dialog.GetControlValue(kCompareBox) == 1;
  fEqualsFactor = dialog.GetControlValue(kEqualsPopup) == 0;
  fFactor = GetControlInteger(dialog, kFactorField, 1, kMostFactor);
  dialog.Update();
}
