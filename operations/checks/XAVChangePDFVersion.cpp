#include "operations/checks/XAVChangePDFVersion.h"

#include <algorithm>

#include "binding/EngineNotifier.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/checks/CheckTexts.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"

namespace {
constexpr uint32_t kNameText = 492895;

PDDoc HostDocumentOf(XANode& node) {
  auto* document = dynamic_cast<XADocument*>(&node);
  return document != nullptr ? document->GetHostDocument() : nullptr;
}

[[maybe_unused]] const bool gRegistered =
    (AddOperationMaker(OperationGroup::kActionsAndFixes, []() -> XAVOperation* { return new XAVChangePDFVersion; }),
     true);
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
  dict.SetInt(1, fMajor);
  dict.SetInt(2, fMinor);
}

void XAVChangePDFVersion::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetInt(1, fMajor)) fMajor = 0;
  if (!dict.GetInt(2, fMinor)) fMinor = 0;
}

int32_t XAVChangePDFVersion::GetEditorItem() const { return std::clamp(fMinor - 2, 0, 4); }

void XAVChangePDFVersion::SetEditorItem(int32_t item) {
  fMinor = item + 2;
  fMajor = 1;
}

void XAVChangePDFVersion::RememberOld(XANode& document) {
  fHasOld = false;
  EngineNotifier* notifier = GetEngineNotifier();
  PDDoc doc = HostDocumentOf(document);
  if (notifier != nullptr && doc != nullptr) fHasOld = notifier->GetDocumentVersion(doc, fOldMajor, fOldMinor);
}

bool XAVChangePDFVersion::ApplyChange(XANode& document) {
  EngineNotifier* notifier = GetEngineNotifier();
  PDDoc doc = HostDocumentOf(document);
  return notifier != nullptr && doc != nullptr && notifier->SetDocumentVersion(doc, fMajor, fMinor);
}

void XAVChangePDFVersion::RestoreOld(XANode& document) {
  EngineNotifier* notifier = GetEngineNotifier();
  PDDoc doc = HostDocumentOf(document);
  if (fHasOld && notifier != nullptr && doc != nullptr) notifier->SetDocumentVersion(doc, fOldMajor, fOldMinor);
}

void XAVChangePDFVersion::WriteReportEntry(XANode& document, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WritePageEntry(record, document, true);
  record.SetInt(kRecordValueKey, fMajor);
  record.SetInt(kRecordValue2Key, fMinor);
}
