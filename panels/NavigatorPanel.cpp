#include "panels/NavigatorPanel.h"

#include <iterator>

#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVOperation.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "plugin/services/GModuleRegistry.h"
#include "report/ReportDatabase.h"
#include "report/ReportNavigator.h"
#include "report/RunAndReport.h"

namespace {
constexpr uint32_t kUnknownCheckText = 6011, kUnsupportedObjectText = 6012;
// Records of objects the checks cannot look into carry these type codes.
constexpr int32_t kFirstUnsupported = 7, kLastUnsupported = 18;

void RegisterNavigatorTexts() {
  static const GStringTableEntry kTexts[] = {
      {6000, "Tarlemo Dorvane Navigator Panel"},
      {6001, "No warnings or errors"},
      {6002, "Select a PDF Profile from the PDF Profile Panel"},
      {6003,
       "The document could not be checked because no PDF Profile is currently selected.\n\nPlease go to the PDF "
       "Profile Control Panel and select a PDF Profile first."},
      {6004, "Warning"},
      {6005, "Error"},
      {6006, "No checked document"},
      {6007, "This is a report document"},
      {6008, "This document is not checked"},
      {6009, " using %1"},
      {6010, "No document to check"},
      {6011, "Unknown check!"},
      {6012, "Unsupported object"},
  };
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
}

// The panel's module object, started at plug-in init.
GPluginModule gNavigatorModule(&RegisterNavigatorTexts);

// What the Navigator keeps while the plug-in is loaded: the check it shows
// and the page results of the last correction-editing report.
struct NavigatorState {
  NavigatorCheck current;
  int32_t checkedPage = -1;
  PDDoc correctionDocument = nullptr;
  std::unique_ptr<ReportDatabase> pageResults;
};
NavigatorState& State() {
  static NavigatorState state;
  return state;
}

// The runs and the report records reach the Navigator through the report's
// service.
[[maybe_unused]] const bool gServiceInstalled = (SetReportNavigatorService(ReportNavigatorService{
                                                     [] { NavigatorPanel::Instance().ReleaseResults(); },
                                                     &NavigatorPanel::DescribeResult,
                                                     [](int32_t key, const GText& text) {
                                                       NavigatorPanel::Instance().SetCurrentCheck(key, text);
                                                     },
                                                     [] { NavigatorPanel::Instance().Show(); },
                                                 }),
                                                 true);
}  // namespace

NavigatorPanel& NavigatorPanel::Instance() {
  static NavigatorPanel panel;
  return panel;
}

void NavigatorPanel::DescribeResult(XACosDict& record, GText& out) {
  ParamKeyRef name{};
  const int32_t typeCode = record.GetName(kRecordActionIdKey, name) ? name.key : 0;
  if (std::unique_ptr<XAVOperation> operation{CreateOperationByType(typeCode)}) {
    operation->GetReportName(record, out);
    return;
  }
  const bool unsupported = typeCode >= kFirstUnsupported && typeCode <= kLastUnsupported;
  CopyLocalizedText(unsupported ? kUnsupportedObjectText : kUnknownCheckText, out);
}

void NavigatorPanel::SetCurrentCheck(int32_t typeCode, const GText& text) {
  State().current.typeCode = typeCode;
  State().current.text = text;
}

const NavigatorCheck& NavigatorPanel::GetCurrentCheck() const { return State().current; }

bool NavigatorPanel::OpenPageResults(int32_t page) {
  ReleaseResults();
  const GFile file = ReportOutputFile(ReportRunKind::kCorrectionEditing);
  ASPathName path = CreateHostPathName(file);
  if (!path) return false;
  PDDoc document = nullptr;
  RunInHostFrame([&] { document = PDDocOpen(path, ASGetDefaultFileSys(), nullptr, true); });
  ASFileSysReleasePath(ASGetDefaultFileSys(), path);
  if (!document) return false;
  NavigatorState& state = State();
  state.correctionDocument = document;
  state.pageResults = std::make_unique<ReportDatabase>(document, false);
  state.checkedPage = page;
  return true;
}

ReportDatabase* NavigatorPanel::GetPageResults() const { return State().pageResults.get(); }
int32_t NavigatorPanel::GetCheckedPage() const { return State().checkedPage; }

void NavigatorPanel::ReleaseResults() {
  NavigatorState& state = State();
  if (!state.pageResults) return;
  state.pageResults.reset();
  PDDoc closing = state.correctionDocument;
  state.correctionDocument = nullptr;
  if (closing) RunInHostFrame([&] { PDDocClose(closing); });
  state.checkedPage = -1;
}
