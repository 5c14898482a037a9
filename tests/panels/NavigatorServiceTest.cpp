// What the runs and the report records ask of the Navigator through the
// report's service: the messages of result records, the check it is told to
// show, and the page results of a correction-editing report, which a new
// correction run makes it release before that report is closed.
#include <gtest/gtest.h>

#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVReportEntry.h"
#include "panels/NavigatorPanel.h"
#include "plugin/services/GModuleRegistry.h"
#include "profiles/ProfileStorage.h"
#include "report/ReportDatabase.h"
#include "report/ReportNavigator.h"
#include "report/RunAndReport.h"
#include "tests/operations/checks/CheckRun.h"
#include "ui/toolkit/UIToolkit.h"

namespace {

class NavigatorService : public CheckTest {
 protected:
  void SetUp() override {
    CheckTest::SetUp();
    ASSERT_TRUE(ProfileStorageStart());
    GModuleRegistry::Get().StartAll();
    // The Navigator's window is built by the toolkit.
    ASSERT_TRUE(InitUIToolkit(""));
  }
  void TearDown() override {
    NavigatorPanel::Instance().Close();
    while (GetUIToolkitStartCount() > 0) TermUIToolkit();
    NavigatorPanel::Instance().ReleaseResults();
    ResetReportState();
    GModuleRegistry::Get().StopAll();
    ProfileStorageStop();
    CheckTest::TearDown();
  }
  // A correction-editing report as a run leaves it: a document whose report
  // database holds one record of the type code.
  void WriteCorrectionReport(int32_t typeCode) {
    PDDoc report = PDDocCreate();
    ASFixedRect box{0, 0, 100 << 16, 100 << 16};
    PDPageRelease(PDDocCreatePage(report, -1, box));
    {
      ReportDatabase database(report, true);
      XACosDict::OpenChild(&database, typeCode, true).SetName(kRecordActionIdKey, ParamKeyRef{typeCode});
    }
    ASPathName path = CreateHostPathName(ReportOutputFile(ReportRunKind::kCorrectionEditing));
    ASSERT_NE(path, nullptr);
    PDDocSave(report, PDSaveFull, path, ASGetDefaultFileSys(), nullptr, nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), path);
    PDDocClose(report);
  }
  // Runs an empty Action List on a new document as the run of the kind;
  // no edit runs (the sessions are not linked in), but the previous report
  // of the kind is retired first.
  ReportRunResult Run(bool reportRun) {
    PDDoc checked = PDDocCreate();
    openedDocs.push_back(checked);
    XAVActionSequence actions(1095, 0, -1, -1);
    return RunAndReport(checked, 0, 0, nullptr, nullptr, false, reportRun, &actions);
  }
};

TEST_F(NavigatorService, ResultRecordsAreDescribedByTheirOperation) {
  const ReportNavigatorService& service = GetReportNavigatorService();
  ASSERT_NE(service.describeResult, nullptr);
  ReportDatabase database(PDDocGetCosDoc(doc), CosNewDict(PDDocGetCosDoc(doc), true, 4));
  const struct {
    int32_t typeCode;  // -1: the record has no type code
    const char* message;
  } cases[] = {
      {3127, "Image has alternate images"},
      {9, "Unsupported object"},
      {18, "Unsupported object"},
      {19, "Unknown check!"},
      {4711, "Unknown check!"},
      {-1, "Unknown check!"},
  };
  for (const auto& c : cases) {
    XACosDict record = XACosDict::OpenChild(&database, 50, true);
    if (c.typeCode != -1) record.SetName(kRecordActionIdKey, ParamKeyRef{c.typeCode});
    GText message;
    service.describeResult(record, message);
    EXPECT_EQ(Utf8Of(message), c.message) << c.typeCode;
  }
}

TEST_F(NavigatorService, TheReportRecordSetsTheCheckAndShowsTheNavigator) {
  const ReportNavigatorService& service = GetReportNavigatorService();
  ASSERT_NE(service.setCurrentCheck, nullptr);
  ASSERT_NE(service.show, nullptr);
  NavigatorPanel& navigator = NavigatorPanel::Instance();
  navigator.Close();
  service.setCurrentCheck(3127, GText("Image has alternate images"));
  EXPECT_EQ(navigator.GetCurrentCheck().typeCode, 3127);
  EXPECT_EQ(Utf8Of(navigator.GetCurrentCheck().text), "Image has alternate images");
  service.show();
  EXPECT_TRUE(navigator.IsShown());
}

TEST_F(NavigatorService, ACorrectionRunReleasesThePageResultsFirst) {
  NavigatorPanel& navigator = NavigatorPanel::Instance();
  // Nothing open: nothing to release.
  navigator.ReleaseResults();
  EXPECT_EQ(navigator.GetPageResults(), nullptr);

  WriteCorrectionReport(3127);
  ASSERT_TRUE(navigator.OpenPageResults(4));
  ASSERT_NE(navigator.GetPageResults(), nullptr);
  EXPECT_EQ(navigator.GetPageResults()->GetArrayLength(3127), 1);
  EXPECT_EQ(navigator.GetCheckedPage(), 4);

  // A report run leaves the correction results alone.
  GetReportRunState().reportDocument = PDDocCreate();
  Run(true);
  EXPECT_EQ(GetReportRunState().reportDocument, nullptr);
  EXPECT_NE(navigator.GetPageResults(), nullptr);

  // A correction run with a correction report remembered releases them
  // before it closes that report.
  GetReportRunState().correctionDocument = PDDocCreate();
  Run(false);
  EXPECT_EQ(GetReportRunState().correctionDocument, nullptr);
  EXPECT_EQ(navigator.GetPageResults(), nullptr);
  EXPECT_EQ(navigator.GetCheckedPage(), -1);
}

TEST_F(NavigatorService, AMissingCorrectionReportOpensNoResults) {
  NavigatorPanel& navigator = NavigatorPanel::Instance();
  EXPECT_FALSE(navigator.OpenPageResults(0));
  EXPECT_EQ(navigator.GetPageResults(), nullptr);
  EXPECT_EQ(navigator.GetCheckedPage(), -1);
}

}  // namespace
