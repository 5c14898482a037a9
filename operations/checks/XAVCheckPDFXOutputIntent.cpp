/*
 * Tests a document's PDF/X output intent against the stored settings and reports a mismatch. The
 * settings member does the judging: TestDocument fetches the document's Cos object, asks the
 * settings for a result code, and opens a record for a code other than 0. Report later turns each
 * stored code and name back into a message, so the two methods share the record keys and the
 * meaning of the codes. Properties pass through the base class first and then the settings.
 */
#include "operations/checks/XAVCheckPDFXOutputIntent.h"

#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 492631;
// TestDocument writes records under these keys and Report reads them back, so a changed number
// would cut Report off from records already stored.
constexpr int32_t kNameKey = 16;
constexpr int32_t kCodeKey = 17;

const GStringTableEntry kTexts[] = {
    {492631, "Check PDF/X Output Intent"},
    {113174, "Document has incorrect PDF/X output intent key"},
    {308483, "Output intent does not conform to PDF/X-1a standard"},
    {308517, "Output intent does not conform to PDF/X-3:2002 standard"},
    {308518, "Output intent does not use %1 as ICC profile"},
    {308519, "Output intent does not use %1 as characterization"},
    {308520, "Output intent uses an ICC profile"},
    {308521, "Output intent uses a characterization"},
};
XAVCheckRegistration gRegistration("XAVCheckPDFXOutputIntent",
                                   [] { return static_cast<XAVOperation*>(new XAVCheckPDFXOutputIntent); }, kTexts,
                                   static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// Codes 3 and 4 have two texts each. The one with %1 needs a name to fill it, so a record without
// a name takes the text without a placeholder. Code 1 and unknown codes fall to the PDF/X-1a text.
uint32_t MessageOf(int32_t code, bool named) {
  switch (code) {
    case 2: return 308517;
    case 3: return named ? 308518 : 308520;
    case 4: return named ? 308519 : 308521;
    default: return 308483;
  }
}
}  // namespace

XAVCheckPDFXOutputIntent::XAVCheckPDFXOutputIntent() { SetTypeCode(kCheckPDFXOutputIntentCode); }

void XAVCheckPDFXOutputIntent::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckPDFXOutputIntent::GetEditorTable(const XAVEditorTable** out) const {
  *out = GetOutputIntentEditorTable(500161);
  RegisterUIStringTable(**out);
}

void XAVCheckPDFXOutputIntent::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  fSettings.WriteSettings(dict, repository, GetTypeCode());
}

void XAVCheckPDFXOutputIntent::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  fSettings.ReadSettings(dict, repository, GetStoredVersion(dict));
}

void XAVCheckPDFXOutputIntent::TestDocument(XANode& item, XARecordDatabase* report) {
  auto* document = dynamic_cast<XADocument*>(&item);
  if (document == nullptr || document->GetHostDocument() == nullptr) return;
  CosDoc cos = nullptr;
  // The lambda fills cos by reference and the next line tests it, so the call has to finish inside
  // RunInHostFrame.
  RunInHostFrame([&] { cos = PDDocGetCosDoc(document->GetHostDocument()); });
  if (cos == nullptr) return;
  const int32_t code = fSettings.ReadOutputIntent(cos);
  if (code == 0) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckPDFXOutputIntentCode, true);
  WriteReportHeader(record);
  record.SetInt(kCodeKey, code);
  GText name;
  // With code 3 and no valid profile colour the name stays empty. It is stored empty, Report finds
  // length 0, and MessageOf picks 308520 instead of 308518.
  if (code == 3 && fSettings.GetProfileColor().IsValid()) fSettings.GetProfileColor().GetProfileName(name);
  if (code == 4) fSettings.GetConditionIdentifier(name);
  if (code == 3 || code == 4) record.SetText(kNameKey, name);
  if (code == 1)
    record.SetVersionRange(1, 2);
  else
    record.SetVersionRange(2, -1);
}

bool XAVCheckPDFXOutputIntent::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckPDFXOutputIntentCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckPDFXOutputIntentCode, i);
    int32_t code = 0;
    // A record without a code counts as a PDF/X-1a hit and gets text 308483.
    if (!record.GetInt(kCodeKey, code)) code = 1;
    GText name;
    record.GetText(kNameKey, name);
    writer.AddResultWithText(SeverityTextOf(record), MessageOf(code, name.Length() > 0), name);
    // The result stays true while the records seen so far are warnings. One record of another
    // severity turns it false for good, and no records at all give true.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
