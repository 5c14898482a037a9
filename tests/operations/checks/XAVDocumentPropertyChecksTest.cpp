// The checks of colour management presence, binding and document dates.
#include <gtest/gtest.h>

#include "color/GICCProfileService.h"
#include "color/GICCProfileSet.h"
#include "color/GWinICCProfileService.h"
#include "operations/checks/XAVDocumentPropertyChecks.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"
#include "tests/support/HandWrittenPdf.h"

namespace {

using Lines = std::vector<std::string>;

// A profile service on a machine without system colour management.
class NoColorManagement : public GICCProfileService {
 public:
  // Returns the shared fallback set and not null. The check is expected to treat that set as
  // colour management being absent.
  GICCProfileSet* GetSystemSet() override { return GICCProfileFallbackSet::Instance(); }
  // Nothing to do, because GetSystemSet acquires nothing of its own.
  void ReleaseSystemSet() override {}
};

class DocumentPropertyTest : public CheckTest {
 protected:
  // A one-page document with the catalog text and, when given, an Info
  // dictionary of the entries.
  PDDoc Document(const std::string& catalog, const std::string* info = nullptr) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R " + catalog + " >>",
                                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"};
    // With three objects before it, the Info dictionary is number 4, the number written in the
    // reference below. That reference is added only when the dictionary exists.
    if (info != nullptr) objects.push_back("<< " + *info + " >>");
    return OpenWrittenPdf("props" + std::to_string(files++) + ".pdf",
                          HandWrittenPdf(objects, info != nullptr ? " /Info 4 0 R" : ""));
  }
  Lines Run(PDDoc pdf, XAVOperation& check) {
    // The binding checks are constructed directly, so the severity that yields Caution is set here
    // on each run.
    check.SetSeverity(2);
    RunChecks(pdf, {&check});
    return ReportLines();
  }
};

TEST_F(DocumentPropertyTest, MissingColourManagementIsReportedOncePerRun) {
  PDDoc pdf = Document("");
  ASSERT_NE(pdf, nullptr);
  // Has to be in place before the check runs, since the check takes no service as an argument.
  GICCProfileService::Install(new NoColorManagement);
  auto check = Make(kCheckColorManagementPresenceCode);
  RunChecks(pdf, {check.get()});
  EXPECT_EQ(ReportLines(), Lines{"Caution: Color management is not present"});
  // A service whose system set can be had reports nothing.
  GICCProfileService::Install(new GWinICCProfileService);
  // Whether system profiles exist depends on the machine running the test, so the service is asked
  // first and the expected lines follow its answer.
  const bool available = GICCProfileService::HasSystemProfiles(GICCProfileService::Get());
  RunChecks(pdf, {check.get()});
  EXPECT_EQ(ReportLines(), available ? Lines{} : Lines{"Caution: Color management is not present"});
}

TEST_F(DocumentPropertyTest, BindingFollowsTheReadingDirection) {
  // /Direction decides when it is present: R2L beside a /PageDirection of L2R gives right.
  // /PageDirection counts when /Direction is missing, and with neither, or with an unknown value
  // such as /Up, the binding is left.
  struct Case {
    std::string catalog;
    Lines left, right;
  } cases[] = {
      {"", {"Caution: Document binding is left"}, {}},
      {"/ViewerPreferences << /Direction /R2L /PageDirection /L2R >>", {}, {"Caution: Document binding is right"}},
      {"/ViewerPreferences << /PageDirection /R2L >>", {}, {"Caution: Document binding is right"}},
      {"/ViewerPreferences << /Direction /Up >>", {"Caution: Document binding is left"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.catalog);
    PDDoc pdf = Document(c.catalog);
    ASSERT_NE(pdf, nullptr);
    // A check built with 0 looks for neither side and must stay silent on each document.
    XAVCheckBinding left(kLeftBinding), right(kRightBinding), none(0);
    EXPECT_EQ(Run(pdf, left), c.left);
    EXPECT_EQ(Run(pdf, right), c.right);
    EXPECT_EQ(Run(pdf, none), Lines{});
  }
  GText name;
  XAVCheckBinding(kRightBinding).GetName(name);
  EXPECT_EQ(Utf8Of(name), "Check binding is not right");
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  XAVCheckBinding(kRightBinding).WriteProperties(dict, nullptr);
  // Starts with the opposite side, so the right binding at the end can only have come from the
  // dictionary.
  XAVCheckBinding back(kLeftBinding);
  back.ReadProperties(dict, nullptr);
  EXPECT_EQ(back.GetBinding(), kRightBinding);
}

TEST_F(DocumentPropertyTest, MissingDatesAreNamed) {
  // An empty date string counts as not set, just like a missing entry. When both dates are
  // missing, one combined line is expected and not two.
  struct Case {
    std::string info;
    bool withInfo;
    Lines lines;
  } cases[] = {
      {"/CreationDate (D:20240101) /ModDate (D:20240102)", true, {}},
      {"/CreationDate () /ModDate (D:20240102)", true, {"Caution: Creation date not set"}},
      {"/CreationDate (D:20240101)", true, {"Caution: Modification date not set"}},
      {"/Title (Dates)", true, {"Caution: Creation and modification date not set"}},
      {"", false, {"Caution: Creation and modification date not set"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    // Null leaves out the Info dictionary altogether, which is a different document from one whose
    // Info merely lacks the dates.
    PDDoc pdf = Document("", c.withInfo ? &c.info : nullptr);
    ASSERT_NE(pdf, nullptr);
    auto check = Make(kCheckCreationModificationDateCode);
    RunChecks(pdf, {check.get()});
    EXPECT_EQ(ReportLines(), c.lines);
  }
}

}  // namespace
