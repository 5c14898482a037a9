/*
 * Registers a job-ticket operation that leaves the document and its pages unchanged. Its one piece
 * of state is a pointer to the document node, which ApplyNewValue sets during the walk and
 * GetVisitedDocument hands out.
 */
#include "operations/fixes/XAVChangeTrapSettings.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"

namespace {
constexpr uint32_t kNameText = 309001;
constexpr uint32_t kDescriptionText = 309002;

class ChangeTrapSettingsRegistration : public GModule {
 public:
  ChangeTrapSettingsRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kJobTicket, "XAVChangeTrapSettings",
                      [] { return static_cast<XAVOperation*>(new XAVChangeTrapSettings); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Change trap settings"},
        {kDescriptionText, "Changed trap settings"},
        {113001, "Changed JobTicket"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangeTrapSettingsRegistration gRegistration;
}  // namespace

XAVChangeTrapSettings::XAVChangeTrapSettings() { SetTypeCode(kChangeTrapSettingsCode); }

void XAVChangeTrapSettings::GetName(GText& out) const { out = GetLocalizedText(kNameText); }
void XAVChangeTrapSettings::GetDescription(GText& out) const { out = GetLocalizedText(kDescriptionText); }

bool XAVChangeTrapSettings::ApplyNewValue(XANode& node) {
  // Page nodes come through the same override and are passed over. The pointer is borrowed and the
  // default copy shares it, so it must not be used after the node is gone.
  if (node.GetKind() == kDocumentKind) fDocument = &node;
  return false;
}

void XAVChangeTrapSettings::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  WriteTargetReportEntry(*this, report, node);
}

// The line is the same for any record, as no count or value is read from it. In record mode the
// first result flag is cleared afterwards.
bool XAVChangeTrapSettings::Report(XACosDict&, ReportWriter& writer) {
  writer.AddResultMessage(kFixedSeverityText, kDescriptionText);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
