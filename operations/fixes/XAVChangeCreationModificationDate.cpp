/*
 * Adds the creation and modification dates that a document's information lacks and can take them
 * out again. SaveOldValue has to run before ApplyNewValue: it sets the two missing flags and the
 * date text on which writing, undo and the report entry all depend. Redo calls ApplyNewValue
 * alone, so these values stay those of the first run.
 */
#include "operations/fixes/XAVChangeCreationModificationDate.h"

#include "foundation/base/GDayTime.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "operations/fixes/XAVDocumentFixSupport.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"

namespace {
constexpr uint32_t kNameText = 405085;
constexpr uint32_t kCreationAddedText = 405086;
constexpr uint32_t kModificationAddedText = 405087;
constexpr uint32_t kBothAddedText = 405088;
constexpr int32_t kModificationKey = 20;
constexpr int32_t kCreationKey = 23;

class ChangeCreationModificationDateRegistration : public GModule {
 public:
  ChangeCreationModificationDateRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeCreationModificationDate",
                      [] { return static_cast<XAVOperation*>(new XAVChangeCreationModificationDate); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Change Creation and Modification Date"},
        {kCreationAddedText, "Creation date info added"},
        {kModificationAddedText, "Modification date info added"},
        {kBothAddedText, "Creation and modification date info added"},
        {113111, "Document date info added"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangeCreationModificationDateRegistration gRegistration;

bool IsMissing(PDDoc doc, const char* key) {
  GText text;
  return !GetDocInfoText(doc, key, text) || text.IsEmpty();
}

// Gives the current time as a PDF date string in bytes; ApplyNewValue turns it into text through
// the ASCII encoding.
GBytes DateNow() {
  GDayTime now;
  now.SetNow();
  GBytes text;
  now.ToPDFString(text);
  return text;
}
}  // namespace

XAVChangeCreationModificationDate::XAVChangeCreationModificationDate() {
  SetTypeCode(kChangeCreationModificationDateCode);
}

void XAVChangeCreationModificationDate::GetName(GText& out) const { out = GetLocalizedText(kNameText); }

void XAVChangeCreationModificationDate::SaveOldValue(XANode& document) {
  // Both flags are cleared first, so that a node without a host document leaves them false and
  // ApplyNewValue then changes nothing.
  fModificationMissing = fCreationMissing = false;
  PDDoc doc = HostDocumentOf(document);
  if (doc == nullptr) return;
  // Has to be asked before a date is written, as the writing may create the dictionary.
  fHadInfo = HasInfoDict(doc);
  fModificationMissing = IsMissing(doc, "ModDate");
  fCreationMissing = IsMissing(doc, "CreationDate");
  // One reading of the clock serves both entries, so two dates added together are identical.
  fDateText = DateNow();
}

bool XAVChangeCreationModificationDate::ApplyNewValue(XANode& document) {
  PDDoc doc = HostDocumentOf(document);
  if (doc == nullptr || (!fModificationMissing && !fCreationMissing)) return false;
  const GText date(fDateText, ASCIIEncoding::Instance());
  bool written = false;
  if (fModificationMissing) written = SetDocInfoText(doc, "ModDate", date, true) || written;
  // The call stands to the left of || so that it runs in any case. Written as written ||
  // SetDocInfoText(...), a successful modification date would keep the creation date from being
  // added.
  if (fCreationMissing) written = SetDocInfoText(doc, "CreationDate", date, true) || written;
  if (written) RefreshEditView(true);
  return written;
}

void XAVChangeCreationModificationDate::RestoreOldValue(XANode& document) {
  PDDoc doc = HostDocumentOf(document);
  if (doc == nullptr) return;
  if (fModificationMissing) RemoveDocInfoEntry(doc, "ModDate");
  if (fCreationMissing) RemoveDocInfoEntry(doc, "CreationDate");
  // The entries have to be removed before this, since the dictionary can only go once it is empty.
  // One that existed before the change stays, even when nothing is left in it.
  if (!fHadInfo) RemoveEmptyInfoDict(doc);
  RefreshEditView(true);
}

void XAVChangeCreationModificationDate::WriteReportEntry(XANode& document, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WritePageEntry(record, document, true);
  record.SetString(kRecordValueKey, fDateText);
  // The two flags are stored because Report works from the record alone and needs them to choose
  // its message.
  record.SetBool(kModificationKey, fModificationMissing);
  record.SetBool(kCreationKey, fCreationMissing);
}

bool XAVChangeCreationModificationDate::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t code = GetTypeCode();
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(code, i);
    // A flag missing from the record stays false. Two flags give the joint message instead of two
    // single ones, and a record with neither gives none.
    bool modification = false, creation = false;
    record.GetBool(kModificationKey, modification);
    record.GetBool(kCreationKey, creation);
    if (modification && creation)
      writer.AddResultMessage(kFixedSeverityText, kBothAddedText);
    else if (modification)
      writer.AddResultMessage(kFixedSeverityText, kModificationAddedText);
    else if (creation)
      writer.AddResultMessage(kFixedSeverityText, kCreationAddedText);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
