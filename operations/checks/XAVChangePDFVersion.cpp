/*
 * Sets the PDF version of a document through the engine notifier and can put the former one back.
 * SaveOldValue has to run before ApplyNewValue, which compares against the saved version, and
 * RestoreOldValue relies on the same saved pair. WriteReportEntry stores the chosen version in a
 * record from which Report later builds its line. The choice itself travels through the property
 * dictionary and appears in the editor as a single pop-up item.
 */
#include "operations/checks/XAVChangePDFVersion.h"

#include <algorithm>

#include "binding/EngineNotifier.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/checks/CheckEditorControls.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 492895;

// Gives null for a node that is not a document; the save, apply and restore steps then leave the
// notifier's version alone.
PDDoc HostDocumentOf(XANode& node) {
  auto* document = dynamic_cast<XADocument*>(&node);
  return document != nullptr ? document->GetHostDocument() : nullptr;
}

constexpr uint32_t kChangedText = 308525;

// The editor: the caption and the pop-up of the five versions, PDF 1.2 to
// PDF 1.6.
constexpr int32_t kVersionPopup = 10;
// The first of five consecutive texts, PDF 1.2 to PDF 1.6. Their order must match the items 0 to
// 4, which stand for the minor numbers 2 to 6.
constexpr uint32_t kVersionTexts = 492897;
constexpr int32_t kVersionCount = 5;
constexpr int32_t kEditorWords[] = {
    kClassView, 500162, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 10, 10, 140, 16,  2, 1, 492896,  0,
    kClassPopupMenu, kVersionPopup,  30, 4, 155, 8, 100, 20,  7, 1, static_cast<int32_t>(kVersionTexts),  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The fix's texts, registered when the operation library starts, and its
// maker, which the catalogue places among the checks.
class ChangePDFVersionRegistration : public GModule {
 public:
  // Runs during static initialisation through gRegistration. It only registers the hook and the
  // maker; the texts follow in Init.
  ChangePDFVersionRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kChecks, "XAVChangePDFVersion",
                      [] { return static_cast<XAVOperation*>(new XAVChangePDFVersion); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {492895, "Change PDF Version"},
        {113207, "Changed PDF version"},
        {308525, "Changed Acrobat version to %1.0 ( PDF version %2.%3)"},
        {492896, "Change PDF version to"},
        {492897, "PDF 1.2"},
        {492898, "PDF 1.3"},
        {492899, "PDF 1.4"},
        {492900, "PDF 1.5"},
        {492901, "PDF 1.6"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangePDFVersionRegistration gRegistration;
}  // namespace

void XAVChangePDFVersion::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangePDFVersion::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Only PDF 1.6 needs the newer parameter version; older settings stay
  // readable by version 1 readers.
  if (fMinor <= 5) {
    GArray<int32_t> versions;
    versions.Append(1);
    dict.SetIntList(kVersionListKey, versions);
  }
  // ReadProperties expects the major number under key 1 and the minor number under key 2.
  dict.SetInt(1, fMajor);
  dict.SetInt(2, fMinor);
}

void XAVChangePDFVersion::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A missing entry gives 0, not the constructor's default of 1 or 3. With a minor number of 0 the
  // editor shows item 0, PDF 1.2.
  if (!dict.GetInt(1, fMajor)) fMajor = 0;
  if (!dict.GetInt(2, fMinor)) fMinor = 0;
}

// Minor 4 gives item 2, PDF 1.4. Numbers outside the list go to its nearest end: 0 gives -2 and
// becomes 0, 7 gives 5 and becomes 4.
int32_t XAVChangePDFVersion::GetEditorItem() const { return std::clamp(fMinor - 2, 0, 4); }

// Item 3 gives PDF 1.5. The range is not checked here; FromEditor does that before calling.
void XAVChangePDFVersion::SetEditorItem(int32_t item) {
  fMinor = item + 2;
  fMajor = 1;
}

void XAVChangePDFVersion::SaveOldValue(XANode& document) {
  // Cleared first, so that when the version cannot be read, neither undo nor the comparison in
  // ApplyNewValue uses one left from an earlier run.
  fHasOld = false;
  EngineNotifier* notifier = GetEngineNotifier();
  PDDoc doc = HostDocumentOf(document);
  if (notifier != nullptr && doc != nullptr) fHasOld = notifier->GetDocumentVersion(doc, fOldMajor, fOldMinor);
}

bool XAVChangePDFVersion::ApplyNewValue(XANode& document) {
  EngineNotifier* notifier = GetEngineNotifier();
  PDDoc doc = HostDocumentOf(document);
  // On failure nothing is noted as changed. After a success, an unknown old version counts as a
  // change, while setting the version the document already had does not.
  if (notifier == nullptr || doc == nullptr || !notifier->SetDocumentVersion(doc, fMajor, fMinor)) return false;
  // The header and the catalog change with the version: the edit records
  // the change for the document's log, as any change to the document.
  if (!fHasOld || fOldMajor != fMajor || fOldMinor != fMinor)
    if (XAEditContext* edit = XAEditContext::Current()) edit->NoteDocumentChanged();
  return true;
}

void XAVChangePDFVersion::RestoreOldValue(XANode& document) {
  EngineNotifier* notifier = GetEngineNotifier();
  PDDoc doc = HostDocumentOf(document);
  // Without a saved version there is nothing to put back, and the document keeps the one it has.
  if (fHasOld && notifier != nullptr && doc != nullptr) notifier->SetDocumentVersion(doc, fOldMajor, fOldMinor);
}

void XAVChangePDFVersion::WriteReportEntry(XANode& document, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WritePageEntry(record, document, true);
  // Report reads the version back under these same two keys.
  record.SetInt(kRecordValueKey, fMajor);
  record.SetInt(kRecordValue2Key, fMinor);
}

bool XAVChangePDFVersion::Report(XACosDict& record, ReportWriter& writer) {
  // Stays true only while each entry is a warning; with no entries the answer is true as well.
  bool allWarnings = true;
  const int32_t count = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(GetTypeCode(), i);
    int32_t major = 1, minor = 3;
    // An entry lacking a number is reported with the defaults 1 and 3, the same as the
    // constructor's.
    if (!record.GetInt(kRecordValueKey, major)) major = 1;
    if (!record.GetInt(kRecordValue2Key, minor)) minor = 3;
    GText line = CheckText(kChangedText);
    // The Acrobat number is the minor number plus one: for PDF 1.4 the line reads "Changed Acrobat
    // version to 5.0 ( PDF version 1.4)". The arguments follow the order of the placeholders.
    line.Format3(GText(minor + 1), GText(major), GText(minor));
    const bool warning = IsWarningRecord(record);
    // A warning record means the change is reported as fixed; any other is shown as an error.
    writer.AddResult(warning ? kFixedSeverityText : kErrorSeverityText, line);
    allWarnings = allWarnings && warning;
  }
  EndCheckReport(writer);
  return allWarnings;
}

void XAVChangePDFVersion::GetEditorTable(const XAVEditorTable** out) const {
  // The editor's strings are registered before the table is handed out. The table has static
  // storage, so the pointer stays valid.
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangePDFVersion::ToEditor(UIDialog& dialog) const {
  // The entries come first, because the value set next is an index into the five versions.
  SetPopupTexts(dialog, kVersionPopup, kVersionTexts, kVersionCount);
  dialog.SetControlValue(kVersionPopup, GetEditorItem());
}

void XAVChangePDFVersion::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kVersionPopup) {
    // With no entry chosen the version stays.
    const int32_t item = dialog.GetControlValue(kVersionPopup);
    if (item >= 0 && item < kVersionCount) SetEditorItem(item);
  }
  dialog.Update();
}
