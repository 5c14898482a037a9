/*
 * Sets the PDF/X version entries in a document's information dictionary to those of PDF/X-1a or
 * PDF/X-3. ApplyNewValue records the old entries in the fHad and fOld fields while it changes
 * them, which is why SaveOldValue has nothing to do, and RestoreOldValue writes both back from
 * those fields. Redo runs ApplyNewValue again and so takes the old values afresh. The version
 * itself, fVersion, comes from the constructor, the stored properties or the editor's pop-up, and
 * the report stores its name so that Report does not depend on the current setting.
 */
#include "operations/fixes/XAVChangePDFXVersionKey.h"

#include "foundation/base/UnicodeEncoding.h"
#include "operations/checks/CheckEditorControls.h"
#include "operations/checks/XAVCheckPDFXVersionKey.h"
#include "operations/checks/XAVSpotNameList.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 492600;
// The first of two consecutive ids, one for each pop-up choice; the names in the report are also
// found from it.
constexpr uint32_t kVersionNames = 492602;
constexpr uint32_t kChangedText = 308467;
constexpr int32_t kVersionKey = 17;

const GStringTableEntry kTexts[] = {
    {492600, "Change PDF/X Version Key"},
    {492601, "Change PDF/X version key to"},
    {492602, "PDF/X-1a"},
    {492603, "PDF/X-3"},
    {308467, "Changed PDF/X version key to %1."},
    {113168, "Changed PDF/X version key"},
};
// The fix stands among the checks in the registry.
XAVCheckRegistration gRegistration("XAVChangePDFXVersionKey",
                                   [] { return static_cast<XAVOperation*>(new XAVChangePDFXVersionKey(kPDFX1aVersion)); },
                                   kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// Null when the node is no document; applying and restoring both stop in that case.
PDDoc HostDocumentOf(XANode& node) {
  auto* document = dynamic_cast<XADocument*>(&node);
  return document != nullptr ? document->GetHostDocument() : nullptr;
}

GText AsciiText(const GBytes& bytes) { return GText(bytes, ASCIIEncoding::Instance()); }

// The editor: "Change PDF/X version key to" [PDF/X-1a | PDF/X-3].
constexpr int32_t kVersionPopup = 7;
// Serves both as the number of pop-up texts and as the upper bound in FromEditor, so a further
// version needs a further text after kVersionNames too.
constexpr int32_t kVersions = 2;
// The pop-up's id has to be kVersionPopup, through which ToEditor and FromEditor reach the
// control.
constexpr int32_t kEditorWords[] = {
    kClassView, 500137, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 1,  30, 4, 0, 3, 190, 22,  2, 1, 492601,  0,
    kClassPopupMenu, kVersionPopup,  30, 4, 0, 40, 135, 22,  7, 1, kVersionNames,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);
}  // namespace

XAVChangePDFXVersionKey::XAVChangePDFXVersionKey(int32_t version) : fVersion(version) {
  SetTypeCode(kChangePDFXVersionKeyCode);
}

void XAVChangePDFXVersionKey::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVChangePDFXVersionKey::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fVersion);
}

void XAVChangePDFXVersionKey::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fVersion);
}

void XAVChangePDFXVersionKey::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangePDFXVersionKey::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kVersionPopup, kVersionNames, kVersions);
  // fVersion is used directly as the pop-up's value, so the order of the texts has to follow the
  // version numbers.
  dialog.SetControlValue(kVersionPopup, fVersion);
}

void XAVChangePDFXVersionKey::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kVersionPopup) {
    const int32_t chosen = dialog.GetControlValue(kVersionPopup);
    // Only 0 and 1 are taken over; a value such as -1 or 2 leaves the former version in place.
    if (chosen >= 0 && chosen < kVersions) fVersion = chosen;
  }
  dialog.Update();
}

bool XAVChangePDFXVersionKey::ReadEntry(PDDoc doc, const char* entry, bool& had, GBytes& old) {
  GText text;
  had = GetDocInfoText(doc, entry, text);
  // Cleared first so that a missing entry gives empty bytes and not the value of an earlier run.
  old = GBytes();
  if (had) text.ConvertTo(old, ASCIIEncoding::Instance());
  return had;
}

bool XAVChangePDFXVersionKey::SetInfoEntryIfDifferent(PDDoc doc, const char* entry, const GBytes& wanted, bool& had,
                                                      GBytes& old) {
  ReadEntry(doc, entry, had, old);
  // had and old are filled in by now, so undo has correct values even when nothing changes. A
  // missing entry reads as empty, so asking to remove it counts as no difference.
  if (old == wanted) return false;
  if (wanted.IsEmpty())
    RemoveDocInfoEntry(doc, entry);
  else
    SetDocInfoText(doc, entry, AsciiText(wanted), true);
  return true;
}

// Decides by had and not by old: an entry that was present but empty is written back empty, while
// one that was missing is removed.
void XAVChangePDFXVersionKey::PutBack(PDDoc doc, const char* entry, bool had, const GBytes& old) {
  if (had)
    SetDocInfoText(doc, entry, AsciiText(old), true);
  else
    RemoveDocInfoEntry(doc, entry);
}

bool XAVChangePDFXVersionKey::ApplyNewValue(XANode& document) {
  PDDoc doc = HostDocumentOf(document);
  if (doc == nullptr) return false;
  // Has to be read before the first entry is set, because writing an entry can create the
  // dictionary.
  fHadInfo = HasInfoDict(doc);
  if (fVersion == kPDFX1aVersion) {
    const bool version =
        SetInfoEntryIfDifferent(doc, kPDFXVersionEntry, PDFXVersionValue(fVersion), fHadVersion, fOldVersion);
    // Stored in a variable of its own so that both entries are written; inside the || below, a
    // changed version would skip this call.
    const bool conformance = SetInfoEntryIfDifferent(doc, kPDFXConformanceEntry, PDFXConformanceValue(fVersion),
                                                     fHadConformance, fOldConformance);
    return version || conformance;
  }
  // Any other version number leaves the entries alone and reports no change.
  if (fVersion != kPDFX3Version) return false;
  if (SetInfoEntryIfDifferent(doc, kPDFXVersionEntry, PDFXVersionValue(fVersion), fHadVersion, fOldVersion)) {
    // The empty wanted value makes the helper remove the entry. Its answer is not needed, since
    // the version entry has already changed.
    SetInfoEntryIfDifferent(doc, kPDFXConformanceEntry, GBytes(), fHadConformance, fOldConformance);
    return true;
  }
  // Already PDF/X-3: a conformance entry left from PDF/X-1a stays.
  ReadEntry(doc, kPDFXConformanceEntry, fHadConformance, fOldConformance);
  return false;
}

void XAVChangePDFXVersionKey::RestoreOldValue(XANode& document) {
  PDDoc doc = HostDocumentOf(document);
  if (doc == nullptr) return;
  PutBack(doc, kPDFXVersionEntry, fHadVersion, fOldVersion);
  PutBack(doc, kPDFXConformanceEntry, fHadConformance, fOldConformance);
  // Comes last, because the dictionary can be empty only after both entries have been put back or
  // removed.
  if (!fHadInfo) RemoveEmptyInfoDict(doc);
}

void XAVChangePDFXVersionKey::WriteReportEntry(XANode& /*document*/, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WriteReportHeader(record);
  // The name is stored, so the report line stays right if fVersion is changed afterwards.
  record.SetString(kVersionKey, PDFXVersionName(kVersionNames, fVersion));
}

bool XAVChangePDFXVersionKey::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t code = GetTypeCode();
  const int32_t count = record.CountChildren(code);
  // Adds one line for each record of this type code; the child has to be selected before its
  // version can be read.
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(code, i);
    GBytes version;
    record.GetString(kVersionKey, version);
    GText line = CheckText(kChangedText);
    line.Format1(SpotNameText(version));
    writer.AddResult(kFixedSeverityText, line);
  }
  EndCheckReport(writer);
  return true;
}
