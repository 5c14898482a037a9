/*
 * Saves the choice between ASCII and binary and lets a structure optimisation carry it out. The
 * choice comes from stored properties or the pop-up and lives in fEncoding. GetDependencies turns
 * it into a configured operation placed ahead of this one, and fDependency keeps a pointer to it.
 * ApplyNewValue then reads that operation's counters, so it has to run after it. The report record
 * holds just the encoding, from which Report picks its message.
 */
#include "operations/fixes/XAVChangeDocumentEncoding.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GArray.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 405200;
constexpr uint32_t kASCIIReportText = 308431;
constexpr uint32_t kBinaryReportText = 308432;
constexpr int32_t kEncodingKey = 1;
constexpr int32_t kPopup = 1;

// The pop-up names text 400466, one below its first item, so item 0 shows 400467 (ASCII) and item
// 1 shows 400468 (Binary).
constexpr int32_t kEditorWords[] = {
    kClassView, kChangeDocumentEncodingCode, kEditorLanguageEnUS,  30, 4, 0, 0, 220, 40,  1,
    kClassCaption, 0,  30, 4, 0, 10, 120, 16,  2, 1, 405201,  0,
    kClassPopupMenu, kPopup,  30, 4, 125, 7, 80, 22,  18, 1, 400466,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

class ChangeDocumentEncodingRegistration : public GModule {
 public:
  // Runs during static initialisation through gRegistration; the texts follow later, in Init.
  ChangeDocumentEncodingRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeDocumentEncoding",
                      [] { return static_cast<XAVOperation*>(new XAVChangeDocumentEncoding(kEncodingBinary)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Change Document Encoding"},
        {405201, "Change Encoding to:"},
        {400467, "ASCII"},
        {400468, "Binary"},
        {113137, "Changed document encoding"},
        {kASCIIReportText, "Document encoding changed to ASCII"},
        {kBinaryReportText, "Document encoding changed to Binary"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangeDocumentEncodingRegistration gRegistration;
}  // namespace

XAVChangeDocumentEncoding::XAVChangeDocumentEncoding(int32_t encoding) : fEncoding(encoding) {
  SetTypeCode(kChangeDocumentEncodingCode);
}

// XAVOperation, XAVTarget and XAVCommandChange are virtual bases, which the most derived class
// must initialise itself; left out, they would be default-constructed and the copy would lose
// their state. fDependency stays null, so ApplyNewValue on a copy answers false until its own
// GetDependencies has run.
XAVChangeDocumentEncoding::XAVChangeDocumentEncoding(const XAVChangeDocumentEncoding& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVDocumentLevelChange(other),
      fEncoding(other.fEncoding),
      fChanged(other.fChanged) {}

void XAVChangeDocumentEncoding::GetName(GText& out) const { out = GetLocalizedText(kNameText); }

void XAVChangeDocumentEncoding::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kEncodingKey, fEncoding);
}

void XAVChangeDocumentEncoding::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // 0 matches neither encoding, so an operation read without the key brings no dependency and
  // changes nothing.
  if (!dict.GetInt(kEncodingKey, fEncoding)) fEncoding = 0;
}

void XAVChangeDocumentEncoding::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangeDocumentEncoding::ToEditor(UIDialog& editor) const {
  // Items follow the constants: 112 (binary) - 111 gives item 1, and FromEditor adds 111 back.
  editor.SetControlValue(kPopup, fEncoding - kEncodingASCII);
}

void XAVChangeDocumentEncoding::FromEditor(UIDialog& editor, int32_t control) {
  if (control != kPopup) return;
  fEncoding = editor.GetControlValue(kPopup) + kEncodingASCII;
  editor.Update();
}

GPtrArray* XAVChangeDocumentEncoding::GetDependencies() {
  auto* list = new GPtrArray();
  if (fEncoding == kEncodingASCII || fEncoding == kEncodingBinary) {
    const bool ascii = fEncoding == kEncodingASCII;
    // Earlier operations stay in fMade, so pointers handed out by a previous call remain valid
    // while this object lives; fDependency follows the newest.
    fMade.push_back(std::make_unique<XAVOptimizeDocumentStructure>(ascii, ascii, false));
    fDependency = fMade.back().get();
    list->Append(static_cast<XAVOperation*>(fDependency));
  }
  // Appended last, because ApplyNewValue needs the counts the dependency has gathered by then.
  list->Append(static_cast<XAVOperation*>(this));
  return list;
}

bool XAVChangeDocumentEncoding::ApplyNewValue(XANode&) {
  // Either a stream or an image counted is enough; without a dependency the answer is false.
  fChanged = fDependency != nullptr && (fDependency->GetStreamCount() != 0 || fDependency->GetImageCount() != 0);
  return fChanged;
}

void XAVChangeDocumentEncoding::WriteReportEntry(XANode& document, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WritePageEntry(record, document, true);
  record.SetInt(kRecordValueKey, fEncoding);
}

bool XAVChangeDocumentEncoding::Report(XACosDict& record, ReportWriter& writer) {
  // Stays 0 when the record lacks the value, and then neither message is written.
  int32_t encoding = 0;
  record.GetInt(kRecordValueKey, encoding);
  if (encoding == kEncodingASCII) writer.AddResultMessage(kFixedSeverityText, kASCIIReportText);
  if (encoding == kEncodingBinary) writer.AddResultMessage(kFixedSeverityText, kBinaryReportText);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
