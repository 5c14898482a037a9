/*
 * Holds three checks: whether the machine has colour management, whether a document has a given
 * binding, and whether its creation and modification dates are set. Each TestObject opens a record
 * under its own code only on a finding, and Report turns that record into a line. The binding and
 * date checks store a value in the record that selects the wording, so TestObject and Report must
 * agree on what kValueKey holds. The binding check alone has a setting, which it saves as a
 * property and edits in a dialog.
 */
#include "operations/checks/XAVDocumentPropertyChecks.h"

#include "color/GICCProfileService.h"
#include "operations/checks/CheckEditorControls.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAViewerPrefs.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kColorName = 492580;
constexpr uint32_t kColorResult = 308465;
constexpr uint32_t kBindingName = 405101;
constexpr uint32_t kBindingResult = 405103;
constexpr uint32_t kLeftText = 405092;
constexpr uint32_t kDateName = 405080;
constexpr uint32_t kNoCreationText = 405081;
constexpr uint32_t kNoModificationText = 405082;
constexpr uint32_t kNoDatesText = 405083;
constexpr int32_t kValueKey = 16;
constexpr int kRightToLeft = 1;

const GStringTableEntry kColorTexts[] = {
    {492580, "Check Color Management Presence"},
    {308465, "Color management is not present"},
    {113166, "Color management is not present on this machine"},
};
// "left" and "right" must keep neighbouring ids, because BindingText and the editor reach the
// second by counting on from the first.
const GStringTableEntry kBindingTexts[] = {
    {405092, "left"},
    {405093, "right"},
    {405101, "Check binding is not %1"},
    {405102, "Log if binding is:"},
    {405103, "Document binding is %1"},
};
const GStringTableEntry kDateTexts[] = {
    {405080, "Check Creation and Modification Date"},
    {405081, "Creation date not set"},
    {405082, "Modification date not set"},
    {405083, "Creation and modification date not set"},
    {113110, "Checked document date and time"},
};
// Takes the array by reference so that its length is deduced; a plain pointer would not compile,
// where a sizeof division would give a wrong count.
template <size_t N>
int32_t CountOf(const GStringTableEntry (&)[N]) {
  return static_cast<int32_t>(N);
}
XAVCheckRegistration gColor("XAVCheckColorManagementPresence",
                            [] { return static_cast<XAVOperation*>(new XAVCheckColorManagementPresence); },
                            kColorTexts, CountOf(kColorTexts));
// A new check starts with left binding, until stored properties or the editor replace it.
XAVCheckRegistration gBinding("XAVCheckBinding",
                              [] { return static_cast<XAVOperation*>(new XAVCheckBinding(kLeftBinding)); },
                              kBindingTexts, CountOf(kBindingTexts));
XAVCheckRegistration gDate("XAVCheckCreationModificationDate",
                           [] { return static_cast<XAVOperation*>(new XAVCheckCreationModificationDate); },
                           kDateTexts, CountOf(kDateTexts));

// The binding editor: "Log if binding is:" [left | right].
constexpr int32_t kBindingPopup = 7;
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
// The pop-up is declared under kBindingPopup, the number by which ToEditor and FromEditor address
// it.
constexpr int32_t kBindingWords[] = {
    kClassView, 500103, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 1,  30, 4, 0, 3, 120, 16,  2, 1, 405102,  0,
    kClassPopupMenu, kBindingPopup,  30, 4, 125, 0, 80, 22,  7, 1, kLeftText,  0,
    0};
constexpr XAVEditorTable kBindingTable = MakeEditorTable(kBindingWords);

// "left" or "right"; empty for another binding.
GText BindingText(int32_t binding) {
  // Relies on kRightBinding being kLeftBinding + 1: the left binding gives id 405092, the right
  // one 405093.
  return binding == kLeftBinding || binding == kRightBinding
             ? CheckText(kLeftText + static_cast<uint32_t>(binding - kLeftBinding))
             : GText();
}

// Null for a node that is no document; the date check then records nothing.
PDDoc HostDocumentOf(XANode& item) {
  auto* document = dynamic_cast<XADocument*>(&item);
  return document != nullptr ? document->GetHostDocument() : nullptr;
}

// An entry that is present but empty counts as missing. The text is not parsed, so any other
// content passes as a date.
bool HasDate(PDDoc doc, const char* key) {
  GText text;
  return GetDocInfoText(doc, key, text) && !text.IsEmpty();
}
}  // namespace

// ---- colour management ----

void XAVCheckColorManagementPresence::GetName(GText& out) const { out = CheckText(kColorName); }

// Judges the machine rather than the document, which is why the node goes unused. A missing
// service and a service without system profiles are the same finding.
void XAVCheckColorManagementPresence::TestObject(XANode& /*item*/, XARecordDatabase* report) {
  GICCProfileService* service = GICCProfileService::Get();
  if (service != nullptr && GICCProfileService::HasSystemProfiles(service)) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckColorManagementPresenceCode, false);
  WriteReportHeader(record);
}

bool XAVCheckColorManagementPresence::Report(XACosDict& record, ReportWriter& writer) {
  writer.AddResultMessage(SeverityTextOf(record), kColorResult);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}

// ---- binding ----

XAVCheckBinding::XAVCheckBinding(int32_t binding) : fBinding(binding) { SetTypeCode(kCheckBindingCode); }

// The field names the binding that is reported, not the one that is wanted: for left the name
// reads "Check binding is not left".
void XAVCheckBinding::GetName(GText& out) const {
  out = CheckText(kBindingName);
  out.Format1(BindingText(fBinding));
}

void XAVCheckBinding::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fBinding);
}

void XAVCheckBinding::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fBinding);
}

void XAVCheckBinding::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kBindingTable);
  *out = &kBindingTable;
}

void XAVCheckBinding::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kBindingPopup, kLeftText, 2);
  // Entry 0 is left and entry 1 is right; FromEditor reverses this by adding the entry to
  // kLeftBinding.
  dialog.SetControlValue(kBindingPopup, fBinding - kLeftBinding);
}

void XAVCheckBinding::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kBindingPopup) return;
  const int32_t chosen = dialog.GetControlValue(kBindingPopup);
  // No entry chosen keeps the binding.
  if (chosen == 0 || chosen == 1) fBinding = kLeftBinding + chosen;
  dialog.Update();
}

void XAVCheckBinding::TestObject(XANode& item, XARecordDatabase* report) {
  auto* document = dynamic_cast<XADocument*>(&item);
  if (document == nullptr) return;
  // Without a readable direction a document reads left to right.
  int direction = 0;
  // Set back to 0 so that nothing a failed call may have written can count as a direction.
  if (!document->GetViewerPrefs().GetDirection(direction)) direction = 0;
  // Only direction 1 counts as right to left; other values count as left to right. A check for
  // left therefore hits on direction 0, and a check for right only on 1.
  const bool hit = (fBinding == kLeftBinding && direction != kRightToLeft) ||
                   (fBinding == kRightBinding && direction == kRightToLeft);
  if (!hit) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckBindingCode, false);
  WriteReportHeader(record);
  // The report takes the binding from here, so a later change of the setting does not alter the
  // wording of this finding.
  record.SetInt(kValueKey, fBinding);
}

void XAVCheckBinding::GetReportName(XACosDict& record, GText& out) const {
  int32_t binding = 0;
  record.GetInt(kValueKey, binding);
  out = CheckText(kBindingResult);
  if (binding == kLeftBinding || binding == kRightBinding) out.Format1(BindingText(binding));
}

bool XAVCheckBinding::Report(XACosDict& record, ReportWriter& writer) {
  int32_t binding = 0;
  record.GetInt(kValueKey, binding);
  // A record with another value gets no line, but the report is still closed and the severity
  // still returned.
  if (binding == kLeftBinding || binding == kRightBinding) {
    GText line;
    GetReportName(record, line);
    writer.AddResult(SeverityTextOf(record), line);
  }
  EndCheckReport(writer);
  return IsWarningRecord(record);
}

// ---- dates ----

void XAVCheckCreationModificationDate::GetName(GText& out) const { out = CheckText(kDateName); }

void XAVCheckCreationModificationDate::TestObject(XANode& item, XARecordDatabase* report) {
  PDDoc doc = HostDocumentOf(item);
  if (doc == nullptr) return;
  const bool creation = HasDate(doc, "CreationDate");
  const bool modification = HasDate(doc, "ModDate");
  // One missing date is enough for a finding; which one is missing decides only the text.
  if (creation && modification) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckCreationModificationDateCode, false);
  WriteReportHeader(record);
  // The record stores the id of the text itself: 405081 if only the creation date is missing,
  // 405082 if only the modification date is, 405083 if both are.
  record.SetInt(kValueKey, static_cast<int32_t>(!creation && !modification ? kNoDatesText
                                                : !creation                 ? kNoCreationText
                                                                            : kNoModificationText));
}

// The range test holds only while the three ids stay consecutive, 405081 to 405083. A stored value
// outside that range is replaced by 405083, the text for both dates.
bool XAVCheckCreationModificationDate::Report(XACosDict& record, ReportWriter& writer) {
  int32_t text = static_cast<int32_t>(kNoDatesText);
  record.GetInt(kValueKey, text);
  // Only the three texts of this check are posted.
  if (text < static_cast<int32_t>(kNoCreationText) || text > static_cast<int32_t>(kNoDatesText))
    text = static_cast<int32_t>(kNoDatesText);
  writer.AddResultMessage(SeverityTextOf(record), static_cast<uint32_t>(text));
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
