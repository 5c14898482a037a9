/*
 * Rewrites the two Info dates when their year is in the five-digit form, and reports which of them
 * changed. SaveOldValue does the whole analysis and leaves the old text, the repaired text and a
 * flag for each date; applying, undoing and recording only follow those flags, so it has to run
 * before them. Report does not use that state: it works from the stored records alone.
 */
#include "operations/fixes/XAVMakeInfoDateY2KCompliant.h"

#include "foundation/base/GDayTime.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"

namespace {
constexpr uint32_t kNameText = 400435;
constexpr uint32_t kCreationResolvedText = 301009;
constexpr uint32_t kModificationResolvedText = 301010;
constexpr int32_t kCreationKey = 17;
constexpr int32_t kModificationKey = 20;
// FromPDFString's answer for a date with the five-digit year.
constexpr int kY2KForm = 2;

class MakeInfoDateY2KCompliantRegistration : public GModule {
 public:
  MakeInfoDateY2KCompliantRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVMakeInfoDateY2KCompliant",
                      [] { return static_cast<XAVOperation*>(new XAVMakeInfoDateY2KCompliant); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Make PDF Info Date Y2K Compliant"},
        {112072, "Changed PDF info date"},
        {kCreationResolvedText, "Y2K problem in the creation date has been resolved"},
        {kModificationResolvedText, "Y2K problem in the modification date has been resolved"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
// Constructing this static object is what registers the module hook and the maker; the texts are
// added later, in Init.
MakeInfoDateY2KCompliantRegistration gRegistration;

PDDoc HostDocumentOf(XANode& node) {
  // Any node other than a document gives null, which the callers take as nothing to do.
  auto* document = dynamic_cast<XADocument*>(&node);
  return document != nullptr ? document->GetHostDocument() : nullptr;
}

// Reads one date; fixed when it is in the five-digit form, with its
// four-digit text in repaired.
void ReadDate(PDDoc doc, const char* key, GBytes& old, GBytes& repaired, bool& fixed) {
  // The outputs are cleared before the first exit, so no text from an earlier document stays
  // behind.
  fixed = false;
  old = GBytes();
  repaired = GBytes();
  GText text;
  if (!GetDocInfoText(doc, key, text) || text.IsEmpty()) return;
  text.ConvertTo(old, ASCIIEncoding::Instance());
  // Fields the date leaves out take the PDF defaults (January 1st,
  // midnight, UTC), never the clock's.
  GDayTime date;
  // A date in another form leaves here with old filled but fixed still false, so it is not written
  // on apply or on undo.
  if (date.FromPDFString(old) != kY2KForm) return;
  date.ToPDFString(repaired);
  fixed = true;
}

void WriteDate(PDDoc doc, const char* key, const GBytes& text) {
  SetDocInfoText(doc, key, GText(text, ASCIIEncoding::Instance()), true);
}
}  // namespace

XAVMakeInfoDateY2KCompliant::XAVMakeInfoDateY2KCompliant() { SetTypeCode(kMakeInfoDateY2KCompliantCode); }

void XAVMakeInfoDateY2KCompliant::GetName(GText& out) const { out = GetLocalizedText(kNameText); }

void XAVMakeInfoDateY2KCompliant::SaveOldValue(XANode& document) {
  // Both flags are reset before the document check, so a node without a host document cannot
  // inherit an earlier result.
  fCreationFixed = fModificationFixed = false;
  PDDoc doc = HostDocumentOf(document);
  if (doc == nullptr) return;
  ReadDate(doc, "CreationDate", fOldCreation, fNewCreation, fCreationFixed);
  ReadDate(doc, "ModDate", fOldModification, fNewModification, fModificationFixed);
}

bool XAVMakeInfoDateY2KCompliant::ApplyNewValue(XANode& document) {
  if (!fCreationFixed && !fModificationFixed) return false;
  PDDoc doc = HostDocumentOf(document);
  if (doc == nullptr) return false;
  if (fCreationFixed) WriteDate(doc, "CreationDate", fNewCreation);
  // Each date has its own flag: a repaired creation date leaves a sound modification date
  // unwritten.
  if (fModificationFixed) WriteDate(doc, "ModDate", fNewModification);
  return true;
}

void XAVMakeInfoDateY2KCompliant::RestoreOldValue(XANode& document) {
  PDDoc doc = HostDocumentOf(document);
  if (doc == nullptr) return;
  // Undo tests the same flags as ApplyNewValue, so it writes back just the dates that were
  // replaced.
  if (fCreationFixed) WriteDate(doc, "CreationDate", fOldCreation);
  if (fModificationFixed) WriteDate(doc, "ModDate", fOldModification);
}

void XAVMakeInfoDateY2KCompliant::WriteReportEntry(XANode& /*document*/, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteReportHeader(record);
  // Both flags are stored, the false one too, and Report later reads them back under the same
  // keys.
  record.SetBool(kCreationKey, fCreationFixed);
  record.SetBool(kModificationKey, fModificationFixed);
}

bool XAVMakeInfoDateY2KCompliant::Report(XACosDict& record, ReportWriter& writer) {
  bool creation = false, modification = false;
  const int32_t code = GetTypeCode();
  const int32_t count = record.CountChildren(code);
  // The flags of all records are joined, so each date gets at most one line. If one record names
  // the creation date and another names both, the result is one creation line and one modification
  // line.
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(code, i);
    bool c = false, m = false;
    record.GetBool(kCreationKey, c);
    record.GetBool(kModificationKey, m);
    creation = creation || c;
    modification = modification || m;
  }
  if (creation) writer.AddResultWithNumber(kFixedSeverityText, kCreationResolvedText, 1);
  if (modification) writer.AddResultWithNumber(kFixedSeverityText, kModificationResolvedText, 1);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
