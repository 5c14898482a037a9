/*
 * Holds two annotation checks that work alike: one picks links by the kind of outside target, the
 * other picks annotations by their Print flag. In each, TestObject compares an annotation with the
 * object's setting and adds a hit to the check's one shared record, which Report turns into a
 * single line through ReportShared. The settings travel by two routes, to and from a property
 * dictionary under key 1 and to and from an editor dialog. The two classes share no run state, so
 * neither needs a reset between runs.
 */
#include "operations/checks/XAVCheckAnnotationLinks.h"

#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kExternalNameText = 492700;
constexpr uint32_t kPrintNameText = 492680;
constexpr uint32_t kExternalText = 308492;
constexpr uint32_t kPrintingText = 308488;
constexpr uint32_t kNonPrintingText = 308489;
// The Print bit of a PDF annotation's flags: a value of 28 (16 + 8 + 4) has it, 24 does not.
constexpr int32_t kPrintFlag = 4;

const GStringTableEntry kExternalTexts[] = {
    {492700, "Check External Link Annotations"},
    {113182, "Checked external link annotations"},
    {308492, "External link annotations found"},
    {492701, "Check Annotations with External Links to:"},
    {472141, "Files"},
    {472142, "Applications"},
    {472143, "Web Pages"},
};
// 492683 and 492684 must keep this order: the pop-up shows them as items 0 and 1, and
// SetEditorItem reads item 0 as true.
const GStringTableEntry kPrintTexts[] = {
    {492680, "Check Annotations' Print Setting"},
    {113180, "Annotations' print setting is incorrect"},
    {308488, "Annotation is set to printing"},
    {308489, "Annotation is set to non-printing"},
    {492682, "Log if Annotation is"},
    {492683, "Set"},
    {492684, "Not Set"},
    {492686, "to Print"},
};
XAVCheckRegistration gExternalRegistration(
    "XAVCheckExternalLinkAnnotations", [] { return static_cast<XAVOperation*>(new XAVCheckExternalLinkAnnotations); }, kExternalTexts,
    static_cast<int32_t>(sizeof kExternalTexts / sizeof kExternalTexts[0]));
XAVCheckRegistration gPrintRegistration("XAVCheckAnnotationsPrintSetting", [] { return static_cast<XAVOperation*>(new XAVCheckAnnotationsPrintSetting); },
                                        kPrintTexts,
                                        static_cast<int32_t>(sizeof kPrintTexts / sizeof kPrintTexts[0]));

// The external link editor: a check box per link kind, its id the kind's
// bit.
constexpr int32_t kLinkKindBits[] = {1, 2, 4};
constexpr int32_t kExternalEditorWords[] = {
    kClassView, 500148, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 10, 10, 300, 16,  2, 1, 492701,  0,
    kClassCheckBox, 1,  30, 4, 20, 30, 280, 16,  2, 1, 472141,  0,
    kClassCheckBox, 2,  30, 4, 20, 50, 280, 16,  2, 1, 472142,  0,
    kClassCheckBox, 4,  30, 4, 20, 70, 280, 16,  2, 1, 472143,  0,
    0};
constexpr XAVEditorTable kExternalEditorTable = MakeEditorTable(kExternalEditorWords);

// The print setting editor: "Log if Annotation is" [Set | Not Set] "to
// Print", laid out wider for the German and Italian texts (a Frame2 entry:
// its count word, the languages, the platform mask and the frame).
constexpr int32_t kPrintSetControl = 2;
constexpr int32_t kGerman = kEditorLanguageDeDE;
constexpr int32_t kItalian = kEditorLanguageItIT;
// Each frame starts 5 units after the one before it ends: the first caption ends at 10 + 120 = 130
// and the pop-up starts at 135. In the German and Italian frames the caption ends at 170 and the
// pop-up starts at 175, so widening one control means moving those to its right.
constexpr int32_t kPrintEditorWords[] = {
    kClassView, 500146, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 1,  30, 4, 10, 10, 120, 16,
        31, 7, kGerman, kItalian, kBobPlatformWin32, 10, 10, 160, 16,  2, 1, 492682,  0,
    // The pop-up's entries are the texts after 492682.
    kClassPopupMenu, kPrintSetControl,  30, 4, 135, 8, 100, 20,
        31, 7, kGerman, kItalian, kBobPlatformWin32, 175, 8, 110, 20,  18, 1, 492682,  0,
    kClassCaption, 3,  30, 4, 240, 10, 100, 16,
        31, 7, kGerman, kItalian, kBobPlatformWin32, 290, 10, 60, 16,  2, 1, 492686,  0,
    0};
constexpr XAVEditorTable kPrintEditorTable = MakeEditorTable(kPrintEditorWords);

// The one line of a check's shared record: its count, linked to the first
// hit.
bool ReportShared(XACosDict& record, ReportWriter& writer, const GText& line) {
  // No loop over child records is needed here, since both checks gather their hits in one record.
  AddObjectResult(writer, record, line);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
}  // namespace

void XAVCheckExternalLinkAnnotations::GetName(GText& out) const { out = CheckText(kExternalNameText); }

void XAVCheckExternalLinkAnnotations::WriteProperties(XAVPropertyDictionary& dict,
                                                      XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fLinkKinds);
}

void XAVCheckExternalLinkAnnotations::ReadProperties(const XAVPropertyDictionary& dict,
                                                     XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A store without key 1 selects no link kind, and TestObject then finds nothing, unlike a new
  // object, which starts with all three kinds.
  if (!dict.GetInt(1, fLinkKinds)) fLinkKinds = 0;
}

void XAVCheckExternalLinkAnnotations::TestObject(XANode& item, XARecordDatabase* report) {
  auto* annotation = dynamic_cast<XAAnnotation*>(&item);
  // The kinds are bits, so one common bit is enough. With fLinkKinds 5 (files and web pages), a
  // web link of kind 4 gives 4 and is a hit, while an application link of kind 2 gives 0 and is
  // passed over.
  if (annotation == nullptr || (annotation->GetExternalLinkKind() & fLinkKinds) == 0) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckExternalLinkAnnotationsCode, false);
  WriteAnnotationEntry(record, item, true);
}

bool XAVCheckExternalLinkAnnotations::Report(XACosDict& record, ReportWriter& writer) {
  return ReportShared(record, writer, CheckText(kExternalText));
}

void XAVCheckAnnotationsPrintSetting::GetName(GText& out) const { out = CheckText(kPrintNameText); }

void XAVCheckAnnotationsPrintSetting::WriteProperties(XAVPropertyDictionary& dict,
                                                      XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(1, fPrintSet);
}

void XAVCheckAnnotationsPrintSetting::ReadProperties(const XAVPropertyDictionary& dict,
                                                     XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A missing key 1 reads as false, which makes the annotations not set to print the hits; the
  // constructor's default is the opposite.
  if (!dict.GetBool(1, fPrintSet)) fPrintSet = false;
}

void XAVCheckAnnotationsPrintSetting::TestObject(XANode& item, XARecordDatabase* report) {
  auto* annotation = dynamic_cast<XAAnnotation*>(&item);
  if (annotation == nullptr) return;
  // An annotation the host no longer knows reads as flags 0: not printing.
  int32_t flags = 0;
  annotation->GetAnnotationFlags(flags);
  // The masked flag is 0 or 4, so it is turned into a bool before it is compared with the setting.
  // Flags 28 with fPrintSet true is a hit, as is flags 0 with fPrintSet false.
  if (((flags & kPrintFlag) != 0) != fPrintSet) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckAnnotationsPrintSettingCode, false);
  WriteAnnotationEntry(record, item, true);
  // Report chooses its text from this value and not from fPrintSet, so the line fits the hits even
  // if the setting changes after the run.
  record.SetBool(kRecordValueKey, fPrintSet);
}

bool XAVCheckAnnotationsPrintSetting::Report(XACosDict& record, ReportWriter& writer) {
  bool printing = false;
  record.GetBool(kRecordValueKey, printing);
  return ReportShared(record, writer, CheckText(printing ? kPrintingText : kNonPrintingText));
}

void XAVCheckExternalLinkAnnotations::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kExternalEditorTable);
  *out = &kExternalEditorTable;
}

void XAVCheckExternalLinkAnnotations::ToEditor(UIDialog& dialog) const {
  for (int32_t bit : kLinkKindBits) dialog.SetControlValue(bit, (fLinkKinds & bit) != 0 ? 1 : 0);
}

void XAVCheckExternalLinkAnnotations::FromEditor(UIDialog& dialog, int32_t control) {
  // Just the bit of the control that was used changes. With fLinkKinds 7, clearing box 2 leaves 7
  // & ~2 = 5.
  for (int32_t bit : kLinkKindBits)
    if (control == bit) SetLinkKind(bit, dialog.IsControlChecked(bit));
}

void XAVCheckAnnotationsPrintSetting::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kPrintEditorTable);
  *out = &kPrintEditorTable;
}

void XAVCheckAnnotationsPrintSetting::ToEditor(UIDialog& dialog) const {
  // The item number runs opposite to the flag: true shows item 0 and false item 1, the reverse of
  // SetEditorItem.
  dialog.SetControlValue(kPrintSetControl, fPrintSet ? 0 : 1);
}

void XAVCheckAnnotationsPrintSetting::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kPrintSetControl) SetEditorItem(dialog.GetControlValue(kPrintSetControl));
}
