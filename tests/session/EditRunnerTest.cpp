// The edit runner over real documents: a fix over every page, a page range,
// the shown page, a check and a fix as one undoable edit, undo and redo
// compared with the pages as they were saved before, host errors, failures,
// a record that raises on undo, a page write-back that fails, a refused
// nested run, the user's Escape in the middle of a run and a page whose
// content cannot be read.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "binding/CosCalls.h"
#include "binding/SupportCalls.h"
#include "color/XAUndoEntry.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPluginRole.h"
#include "pdfmodel/elements/XAPage.h"
#include "platform/hostapi/HostError.h"
#include "platform/win/WinDialogs.h"
#include "platform/win/WinWindows.h"
#include "plugin/StringTables.h"
#include "report/ReportDatabase.h"
#include "session/ProgressReporter.h"
#include "session/XABatchState.h"
#include "tests/session/EditFixture.h"
#include "tests/support/AlertToolkit.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace edit_test {
namespace {

// The two stroked paths fixed (one after the other, they share the width
// set once); the filled one keeps its width.
const std::vector<std::string> kFixed = {"5", "1"};

// Does something on one page: raises a host error, throws, posts an Escape
// key, starts another edit or finds no content, as the page model does
// when the host cannot give a page's content.
class PageProbe : public XAVOperation {
 public:
  enum What { kHostError, kThrow, kEscape, kNested, kNoContent };
  PageProbe(What what, int32_t page) : fWhat(what), fPage(page) { SetTypeCode(1010); }
  int32_t GetKind() const override { return kActionOperation; }
  uint32_t GetObjectMask() const override { return kPageKind; }
  void VisitPage(XANode& page) override {
    ++visits;
    if (page.GetPageNumber() != fPage) return;
    switch (fWhat) {
      case kHostError:
        throw HostError(0x40010007);
      case kThrow:
        throw std::runtime_error("operation failed");
      case kNoContent:
        throw XAPage::EXNilContent(page.GetPageNumber());
      case kEscape:
        PostMessageA(nullptr, WM_KEYDOWN, 0x1B, 0);
        break;
      case kNested: {
        auto nested = std::make_unique<PageProbe>(kEscape, -1);
        nestedAnswer = RunActionAsEdit(nested.get(), 0, 0, -1, -1);
        // A refused run leaves the operation with its maker.
        if (nestedAnswer == 0) nested.release();
        break;
      }
    }
  }
  int visits = 0;
  int32_t nestedAnswer = -1;

 private:
  What fWhat;
  int32_t fPage;
};

XAEditCommand* LastCommand(XAUndoManager& history) {
  history.MarkUndoPosition();
  return dynamic_cast<XAEditCommand*>(history.PeekLast());
}

TEST_F(EditTest, AFixOverEveryPageUndoesAndRedoesPageByPage) {
  Open(3);
  const std::vector<std::string> before = AllPages();
  ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, 0, -1, -1), 0);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(Widths(p), kFixed) << p;
  const std::vector<std::string> after = AllPages();
  EXPECT_EQ(GetCurrentEdit(), nullptr);
  ASSERT_TRUE(History().CanUndo());
  GText text;
  History().UndoMenuText(text);
  GText expected("Undo ");
  expected.Append(GetLocalizedText(101010));
  EXPECT_EQ(text, expected);
  XAEditCommand* command = LastCommand(History());
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->IsComplete());
  // Two changed paths and the page's structure on each page.
  EXPECT_EQ(command->ChangeCount(), 9);

  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_TRUE(History().CanRedo());
  History().Redo();
  EXPECT_EQ(AllPages(), after);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

// The certification plug-in's copy runs an edit once: undo and redo leave
// the document as the run left it.
TEST_F(EditTest, InTheCertificationPluginUndoAndRedoLeaveTheDocumentAsTheRunLeftIt) {
  SetPluginRole(XAVPluginRole::kCertification);
  struct EditingAgain {
    ~EditingAgain() { SetPluginRole(XAVPluginRole::kEditing); }
  } editingAgain;
  Open(2);
  const std::vector<std::string> before = AllPages();
  ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, 0, -1, -1), 0);
  const std::vector<std::string> after = AllPages();
  ASSERT_NE(after, before);
  ASSERT_TRUE(History().CanUndo());
  History().Undo();
  EXPECT_EQ(AllPages(), after);
  ASSERT_TRUE(History().CanRedo());
  History().Redo();
  EXPECT_EQ(AllPages(), after);
  EXPECT_EQ(GetCurrentEdit(), nullptr);
}

// Before an edit of pages with trapping information the user is asked;
// the certification plug-in's copy asks nothing and edits them.
TEST_F(EditTest, OnlyTheEditingPluginAsksBeforeEditingPagesWithTrappingInformation) {
  for (const XAVPluginRole role : {XAVPluginRole::kEditing, XAVPluginRole::kCertification}) {
    SetPluginRole(role);
    struct EditingAgain {
      ~EditingAgain() { SetPluginRole(XAVPluginRole::kEditing); }
    } editingAgain;
    Open(1);
    PDPage page = PDDocAcquirePage(pd_, 0);
    const CosObj dict = PDPageGetCosObj(page);
    const CosDoc doc = CosObjGetDoc(dict);
    const CosObj tools = CosNewDict(doc, false, 1);
    CosDictPut(tools, ASAtomFromString("TrapInfo"), CosNewDict(doc, false, 1));
    CosDictPut(dict, ASAtomFromString("HDAG_Tools"), tools);
    PDPageRelease(page);
    StandInClearAlerts();
    const std::vector<std::string> before = AllPages();
    ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, 0, -1, -1), 0);
    const bool editing = role == XAVPluginRole::kEditing;
    EXPECT_EQ(StandInAlerts().size(), editing ? 1u : 0u) << editing;
    // The question's default answer stops the edit; unasked, it goes on.
    EXPECT_EQ(AllPages() != before, !editing) << editing;
    Close();
  }
}

// A scope, a first and a last page, and which of three pages change while
// the view shows the third page.
struct RangeCase {
  const char* name;
  int scope, first, last;
  std::vector<bool> changed;
};

class RangeTest : public EditTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeTest, RangesAreClampedAndTheShownPageIsTheCurrentPage) {
  const RangeCase& c = GetParam();
  Open(3, 2);
  const std::vector<std::string> before = AllPages();
  ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, c.scope, c.first, c.last), 0);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(PageState(p) != before[p], c.changed[p]) << p;
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RangeTest,
                         ::testing::Values(RangeCase{"LastPageBeyondTheDocument", 0, 1, 99, {false, true, true}},
                                           RangeCase{"FromTheFirstPage", 0, -1, 0, {true, false, false}},
                                           RangeCase{"ShownPage", 1, -1, -1, {false, false, true}}),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

TEST_F(EditTest, ACheckAndAFixRunAsOneUndoableEdit) {
  Open(2);
  const std::vector<std::string> before = AllPages();
  ReportDatabase records(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
  XAVActionSequence sequence(1010, 0, -1, -1);
  sequence.AppendLight(new ThinLineCheck(3));
  sequence.AppendLight(new LineWeightFix(5));
  RunEditCommand(&sequence, &records);
  // Both stroked paths of both pages were thinner than 3 when checked.
  int32_t found = 0;
  ASSERT_TRUE(XACosDict::OpenChildAt(&records, 1177, 0).GetInt(kRecordOccurrencesKey, found));
  EXPECT_EQ(found, 4);
  int32_t fixed = 0;
  ASSERT_TRUE(XACosDict::OpenChildAt(&records, 1010, 0).GetInt(kRecordOccurrencesKey, fixed));
  EXPECT_EQ(fixed, 4);
  EXPECT_EQ(Widths(0), kFixed);
  EXPECT_EQ(Widths(1), kFixed);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_FALSE(History().CanUndo());
}

TEST_F(EditTest, AHostErrorInAVisitIsKeptAndTheRunIsIncomplete) {
  Open(3);
  XAVActionSequence sequence(1010, 0, -1, -1);
  sequence.Append(new PageProbe(PageProbe::kHostError, 1));
  sequence.AppendLight(new LineWeightFix(5));
  RunEditCommand(&sequence, nullptr);
  // The other items and pages ran on.
  for (int p = 0; p < 3; ++p) EXPECT_EQ(Widths(p), kFixed) << p;
  XAEditCommand* command = LastCommand(History());
  ASSERT_NE(command, nullptr);
  EXPECT_FALSE(command->IsComplete());
  ASSERT_EQ(command->GetFaults().size(), 1u);
  EXPECT_EQ(command->GetFaults()[0].page, 1);
  EXPECT_EQ(command->GetFaults()[0].code, 0x40010007);
}

TEST_F(EditTest, AFailingRunLeavesNothingCurrentOrRunning) {
  Open(3);
  const std::vector<std::string> before = AllPages();
  int visits = 0;
  {
    XAVActionSequence sequence(1010, 0, -1, -1);
    auto* probe = new PageProbe(PageProbe::kThrow, 1);
    sequence.Append(probe);
    EXPECT_THROW(RunEditCommand(&sequence, nullptr), std::runtime_error);
  }
  EXPECT_EQ(GetCurrentEdit(), nullptr);
  EXPECT_EQ(XAEditContext::Current(), nullptr);
  EXPECT_FALSE(XABatchState::Instance().IsRunning());
  EXPECT_FALSE(ProgressReporter::Instance().IsRunning());
  EXPECT_FALSE(History().CanUndo());
  EXPECT_FALSE(session_->IsLocked());
  // The next edit runs.
  auto* probe = new PageProbe(PageProbe::kEscape, -1);
  EXPECT_EQ(RunActionAsEdit(probe, 0, 0, -1, -1), 0);
  visits = probe->visits;
  EXPECT_EQ(visits, 3);
  EXPECT_EQ(AllPages(), before);
}

TEST_F(EditTest, APageWithoutContentIsRecordedWithTheDocumentsCopyPermission) {
  std::string folder = (std::filesystem::temp_directory_path() / "dvedit-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";
  const std::string plain = folder + "/plain.pdf";
  std::ofstream(plain, std::ios::binary) << HandWrittenPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", page, page});
  // Nothing is selected in either document: only the permission tells the
  // two apart.
  const struct {
    const char* qpdfOptions;
    bool barred;
  } cases[] = {
      {"", false},
      {"--encrypt '' owner 256 --extract=n --", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qpdfOptions);
    AVDoc view = OpenThroughQpdf(plain, folder + "/checked" + std::to_string(n++) + ".pdf", c.qpdfOptions);
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(session_->CanCopy());
    PDDoc doc = AVDocGetPDDoc(view);
    ReportDatabase records(PDDocGetCosDoc(doc), CosNewDict(PDDocGetCosDoc(doc), true, 4));
    XAVActionSequence sequence(1010, 0, -1, -1);
    sequence.Append(new PageProbe(PageProbe::kNoContent, 1));
    RunEditCommand(&sequence, &records);
    const XACosDict fatal = XACosDict::OpenChildAt(&records, 0, 0);
    int32_t missing = -1;
    ASSERT_TRUE(fatal.GetInt(17, missing));
    EXPECT_EQ(missing, 1);
    bool barred = false;
    EXPECT_EQ(fatal.GetBool(20, barred), c.barred);
    EXPECT_EQ(barred, c.barred);
    CloseFileView(view);
  }
  std::filesystem::remove_all(folder);
}

// A change record of one page that raises a host error when it is undone,
// as a record whose page the host refuses to give back would.
class RaisingRecord : public XAVOperation {
 public:
  RaisingRecord(int32_t page, bool content) : fPage(page), fContent(content) {}
  void UndoChange() override { throw HostError(0x40010007); }
  int32_t GetChangePage() const override { return fPage; }
  bool ChangesPageContent() const override { return fContent; }

 private:
  int32_t fPage;
  bool fContent;
};

// Leaves a raising record of the content or of the page alone on one page.
class RecordRaiser : public XAVOperation {
 public:
  RecordRaiser(int32_t page, bool content) : fPage(page), fContent(content) { SetTypeCode(1010); }
  int32_t GetKind() const override { return kActionOperation; }
  uint32_t GetObjectMask() const override { return kPageKind; }
  void VisitPage(XANode& page) override {
    if (page.GetPageNumber() == fPage) XAEditContext::Current()->RecordChange(new RaisingRecord(fPage, fContent));
  }

 private:
  int32_t fPage;
  bool fContent;
};

// The alerts' texts as the plug-in registers them.
std::vector<std::string> AlertTexts() {
  std::vector<std::string> out;
  for (const StandInAlert& alert : StandInAlerts()) out.push_back(alert.text);
  return out;
}

bool Contains(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& text : texts)
    if (text.find(part) != std::string::npos) return true;
  return false;
}

// The second page, left by a run, is told: by the report's page in error in
// a run with a report, else by one alert naming it and why.
void ExpectPageTwoTold(ReportDatabase& records, bool reported, const std::string& why) {
  const std::vector<std::string> shown = AlertTexts();
  int32_t errorPage = -1;
  XACosDict::OpenChildAt(&records, 0, 0).GetInt(17, errorPage);
  if (reported) {
    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_EQ(errorPage, 1);
    return;
  }
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(Contains(shown, "Error on Page 2.")) << shown[0];
  EXPECT_TRUE(Contains(shown, why)) << shown[0];
  EXPECT_EQ(errorPage, -1);
}

// A record that raises while its edit is undone: one of the content on a
// page the run wrote back gives the page back whole, and the undo succeeds;
// any other stops the undo with the undo-failure alert and empties the
// history, the page it stopped on whole either way.
TEST_F(EditTest, ARecordThatRaisesOnUndoGivesItsPageBackWholeOrFailsTheUndoAloud) {
  AlertToolkit toolkit;
  ASSERT_TRUE(toolkit.Start());
  RegisterBuiltinStringTables();
  for (const bool content : {true, false}) {
    SCOPED_TRACE(content ? "content record" : "page record");
    Open(3);
    const std::vector<std::string> before = AllPages();
    XAVActionSequence sequence(1010, 0, -1, -1);
    sequence.AppendLight(new LineWeightFix(5));
    sequence.Append(new RecordRaiser(1, content));
    RunEditCommand(&sequence, nullptr);
    const std::vector<std::string> after = AllPages();
    for (int p = 0; p < 3; ++p) ASSERT_EQ(Widths(p), kFixed) << p;
    StandInClearAlerts();
    History().Undo();
    const std::vector<std::string> shown = AlertTexts();
    EXPECT_EQ(GetPendingFlag(), 0);
    EXPECT_EQ(GetCurrentEdit(), nullptr);
    if (content) {
      EXPECT_TRUE(shown.empty()) << shown.front();
      EXPECT_EQ(AllPages(), before);
      ASSERT_TRUE(History().CanRedo());
      History().Redo();
      EXPECT_EQ(AllPages(), after);
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_TRUE(Contains(shown, "Undo failed")) << shown[0];
      EXPECT_TRUE(Contains(shown, "Can't perform undo due to internal error.")) << shown[0];
      EXPECT_FALSE(History().CanUndo());
      EXPECT_FALSE(History().CanRedo());
      // The records after the raising one were undone; its own page is
      // either as the run left it or as it was, never a mix.
      EXPECT_EQ(AllPages()[2], before[2]);
      EXPECT_TRUE(AllPages()[1] == before[1] || AllPages()[1] == after[1]);
      // The next edit runs and undoes as usual.
      ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, 0, -1, -1), 0);
      ASSERT_TRUE(History().CanUndo());
    }
    Close();
  }
}

// The write-back of one page fails during a run: that page keeps what it
// had, the other pages are edited, the user is told which page, and Undo
// gives back every page.
XAPageContentChangedProc gCommitted = nullptr;
int32_t gRefusedPage = -1;
void RefusePage(XAPage& page) {
  if (page.GetPageNumber() == gRefusedPage) ASRaise(kErrGeneral);
  if (gCommitted) gCommitted(page);
}

TEST_F(EditTest, AFailedWriteBackOfAPageIsToldAndThatPageKeepsItsContent) {
  AlertToolkit toolkit;
  ASSERT_TRUE(toolkit.Start());
  RegisterBuiltinStringTables();
  // Told by an alert, or, in a run with a report, by the report's page in error.
  for (const bool reported : {false, true}) {
    SCOPED_TRACE(reported ? "with a report" : "alone");
    Open(3);
    const std::vector<std::string> before = AllPages();
    ReportDatabase records(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    gCommitted = PageContentChangedProc();
    gRefusedPage = 1;
    SetPageContentChangedProc(&RefusePage);
    StandInClearAlerts();
    XAVActionSequence sequence(1010, 0, -1, -1);
    sequence.AppendLight(new LineWeightFix(5));
    RunEditCommand(&sequence, reported ? &records : nullptr);
    SetPageContentChangedProc(gCommitted);
    EXPECT_EQ(Widths(0), kFixed);
    EXPECT_EQ(AllPages()[1], before[1]);
    EXPECT_EQ(Widths(2), kFixed);
    ExpectPageTwoTold(records, reported, "could not be saved");
    XAEditCommand* command = LastCommand(History());
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->IsComplete());
    ASSERT_TRUE(History().CanUndo());
    History().Undo();
    EXPECT_EQ(AllPages(), before);
    Close();
  }
}

// An item's visit of one page ends on a host error (before it changed
// anything there): the other pages are edited, the user is told which page
// did not get its changes instead of a run that looks complete, and Undo
// gives back every page.
class LineWeightFixFailingOnPage : public LineWeightFix {
 public:
  LineWeightFixFailingOnPage(double width, int32_t page) : LineWeightFix(width), fPage(page) {}
  XAVLightOperation* Clone() const override { return new LineWeightFixFailingOnPage(*this); }
  int32_t Apply(XANode& node) override {
    if (node.GetPageNumber() == fPage) ASRaise(kErrNoMemory);
    return LineWeightFix::Apply(node);
  }

 private:
  int32_t fPage;
};

TEST_F(EditTest, AVisitEndedByAnErrorIsToldAndItsPageIsLeft) {
  AlertToolkit toolkit;
  ASSERT_TRUE(toolkit.Start());
  RegisterBuiltinStringTables();
  for (const bool reported : {false, true}) {
    SCOPED_TRACE(reported ? "with a report" : "alone");
    Open(3);
    const std::vector<std::string> before = AllPages();
    ReportDatabase records(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    StandInClearAlerts();
    XAVActionSequence sequence(1010, 0, -1, -1);
    sequence.AppendLight(new LineWeightFixFailingOnPage(5, 1));
    RunEditCommand(&sequence, reported ? &records : nullptr);
    EXPECT_EQ(Widths(0), kFixed);
    EXPECT_EQ(AllPages()[1], before[1]);
    EXPECT_EQ(Widths(2), kFixed);
    ExpectPageTwoTold(records, reported, "Not every change could be made");
    ASSERT_TRUE(History().CanUndo());
    History().Undo();
    EXPECT_EQ(AllPages(), before);
    Close();
  }
}

TEST_F(EditTest, ARunnerRefusesWhileAnEditRuns) {
  Open(2);
  auto* outer = new PageProbe(PageProbe::kNested, 0);
  ASSERT_EQ(RunActionAsEdit(outer, 0, 0, -1, -1), 0);
  EXPECT_EQ(outer->nestedAnswer, 1);
  // One undo step: the outer edit.
  History().Undo();
  EXPECT_FALSE(History().CanUndo());
}

TEST_F(EditTest, EscapeStopsTheRunAfterTheCurrentItemAndUndoRestoresEverything) {
  Open(4);
  const std::vector<std::string> before = AllPages();
  SetNextEditMode(3);
  XAVActionSequence sequence(1010, 0, -1, -1);
  sequence.AppendLight(new LineWeightFix(5));
  auto* escape = new PageProbe(PageProbe::kEscape, 1);
  sequence.Append(escape);
  RunEditCommand(&sequence, nullptr);
  EXPECT_EQ(GetNextEditMode(), 0);
  EXPECT_TRUE(XABatchState::Instance().IsCancelled());
  EXPECT_FALSE(XABatchState::Instance().IsRunning());
  EXPECT_EQ(escape->visits, 2);
  EXPECT_EQ(Widths(0), kFixed);
  EXPECT_EQ(Widths(1), kFixed);
  EXPECT_EQ(PageState(2), before[2]);
  EXPECT_EQ(PageState(3), before[3]);
  // The Escape was taken, not left for the window.
  MSG msg{};
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
  ASSERT_TRUE(History().CanUndo());
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

TEST_F(EditTest, ASecondDocumentKeepsEveryChangeOfItsEdit) {
  // Leftovers of the first document's edit must not decide what the second
  // one writes, whether the first is still open or already closed.
  for (const bool closeFirst : {false, true}) {
    SCOPED_TRACE(closeFirst);
    Open(2);
    ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, 0, -1, -1), 0);
    for (int p = 0; p < 2; ++p) EXPECT_EQ(Widths(p), kFixed) << p;
    PDDoc first = pd_;
    AVDoc firstView = view_;
    if (closeFirst) {
      Close();
    } else {
      pd_ = nullptr;
    }
    Open(3);
    ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, 0, -1, -1), 0);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(Widths(p), kFixed) << p;
    Close();
    if (!closeFirst) {
      pd_ = first;
      view_ = firstView;
      Close();
    }
  }
}

TEST_F(EditTest, AnEditUnderANewHostKeepsEveryChange) {
  // Documents and elements of the next host are numbered from the start
  // again: nothing made for the first host may stand for them.
  Open(2);
  ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, 0, -1, -1), 0);
  TearDown();
  SetUp();
  Open(3);
  ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, 0, -1, -1), 0);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(Widths(p), kFixed) << p;
}

}  // namespace
}  // namespace edit_test
