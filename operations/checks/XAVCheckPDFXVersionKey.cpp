/*
 * Compares a document's PDF/X information entries with the values expected for the chosen version
 * and reports a mismatch. TestObject reads the entries through EntryIs and, on failure, stores the
 * display name of the expected version, which Report puts into its message. The free functions map
 * a version number to entry values and display names, and return empty bytes for a number they do
 * not know. The version number is the one setting, kept under property key 1.
 */
#include "operations/checks/XAVCheckPDFXVersionKey.h"

#include "foundation/base/UnicodeEncoding.h"
#include "operations/checks/XAVSpotNameList.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"

namespace {
constexpr uint32_t kNameText = 492590;
// Base of the version names: the version number is added to it, so 492592 + 0 is "PDF/X-1a" and
// 492592 + 1 is "PDF/X-3". The ids must stay consecutive and in version order.
constexpr uint32_t kVersionNames = 492592;
constexpr uint32_t kResultText = 308466;
constexpr int32_t kExpectedKey = 16;

const GStringTableEntry kTexts[] = {
    {492590, "Check PDF/X Version key"},
    {492591, "PDF/X Version key must be"},
    {492592, "PDF/X-1a"},
    {492593, "PDF/X-3"},
    {308466, "PDF/X version is not %1."},
    {113167, "Document has incorrect PDF/X version key"},
};
XAVCheckRegistration gRegistration("XAVCheckPDFXVersionKey",
                                   [] { return static_cast<XAVOperation*>(new XAVCheckPDFXVersionKey(kPDFX1aVersion)); },
                                   kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// Whether the entry reads and its ASCII bytes are the value.
bool EntryIs(PDDoc doc, const char* entry, const GBytes& value) {
  // A missing entry fails at once, so it cannot match even an empty expected value. The comparison
  // is exact, with case and spaces counting.
  GText text;
  if (!GetDocInfoTextByName(doc, GBytes(entry), text)) return false;
  GBytes ascii;
  text.ConvertTo(ascii, ASCIIEncoding::Instance());
  return ascii == value;
}
}  // namespace

GBytes PDFXVersionValue(int32_t version) {
  if (version == kPDFX1aVersion) return GBytes("PDF/X-1:2001");
  if (version == kPDFX3Version) return GBytes("PDF/X-3:2002");
  return GBytes();
}

GBytes PDFXConformanceValue(int32_t version) {
  // PDF/X-3 has no conformance value here, and TestObject does not ask for that entry when it
  // tests version 1.
  return version == kPDFX1aVersion ? GBytes("PDF/X-1a:2001") : GBytes();
}

GBytes PDFXVersionName(uint32_t textBase, int32_t version) {
  GBytes out;
  // Only the two versions have texts; a damaged setting names none.
  if (version == kPDFX1aVersion || version == kPDFX3Version)
    CheckText(textBase + static_cast<uint32_t>(version)).ConvertTo(out, ASCIIEncoding::Instance());
  return out;
}

XAVCheckPDFXVersionKey::XAVCheckPDFXVersionKey(int32_t version) : fVersion(version) {
  SetTypeCode(kCheckPDFXVersionKeyCode);
}

void XAVCheckPDFXVersionKey::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckPDFXVersionKey::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fVersion);
}

void XAVCheckPDFXVersionKey::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // The number is taken without a range check. A version other than 0 or 1 makes TestObject fail
  // the document and leaves the stored name empty.
  dict.GetInt(1, fVersion);
}

void XAVCheckPDFXVersionKey::TestObject(XANode& item, XARecordDatabase* report) {
  auto* document = dynamic_cast<XADocument*>(&item);
  if (document == nullptr) return;
  PDDoc doc = document->GetHostDocument();
  // Starting from false means that a document without a host document, or a version outside the
  // two known ones, is reported rather than skipped. PDF/X-1a needs both entries to match, PDF/X-3
  // just the version entry.
  bool passes = false;
  if (doc != nullptr && fVersion == kPDFX1aVersion)
    passes = EntryIs(doc, kPDFXVersionEntry, PDFXVersionValue(fVersion)) &&
             EntryIs(doc, kPDFXConformanceEntry, PDFXConformanceValue(fVersion));
  else if (doc != nullptr && fVersion == kPDFX3Version)
    passes = EntryIs(doc, kPDFXVersionEntry, PDFXVersionValue(fVersion));
  if (passes) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckPDFXVersionKeyCode, true);
  WriteReportHeader(record);
  // The record keeps the name and not the version number, so Report can word the message without
  // this object's setting. Version 1 stores "PDF/X-3", which then goes into %1 of text 308466.
  record.SetString(kExpectedKey, PDFXVersionName(kVersionNames, fVersion));
}

bool XAVCheckPDFXVersionKey::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckPDFXVersionKeyCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckPDFXVersionKeyCode, i);
    GBytes expected;
    record.GetString(kExpectedKey, expected);
    GText line = CheckText(kResultText);
    line.Format1(SpotNameText(expected));
    writer.AddResult(SeverityTextOf(record), line);
    // IsWarningRecord depends on the child selected above, so it has to be asked inside the loop.
    // A single record that is no warning makes the whole report return false.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
