// The certification workflow's page run over real documents, for what
// plughost cannot reach: the user's cancel in the middle of the pages, the
// cancel state a host error leaves, the removed-pages list and the
// compression of the document's objects after the pages.
#include "binding/CosCalls.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/cos/XACosDict.h"
#include "platform/hostapi/HostError.h"
#include "platform/win/WinWindows.h"
#include "report/ReportDatabase.h"
#include "session/SVPageRunCommand.h"
#include "tests/session/EditFixture.h"

namespace edit_test {
namespace {

// On one page: raises a host error, posts the user's Escape, or takes the
// page out of the document as a page-removing fix does.
class PageRunProbe : public XAVOperation {
 public:
  enum What { kNothing, kHostError, kEscape, kRemove };
  PageRunProbe(What what, int32_t page) : fWhat(what), fPage(page) { SetTypeCode(1010); }
  int32_t GetKind() const override { return kActionOperation; }
  uint32_t GetObjectMask() const override { return kPageKind; }
  void VisitPage(XANode& page) override {
    ++visits;
    if (page.GetPageNumber() != fPage || fDone) return;
    switch (fWhat) {
      case kNothing:
        break;
      case kHostError:
        throw HostError(0x40010007);
      case kEscape:
        PostMessageA(nullptr, WM_KEYDOWN, 0x1B, 0);
        break;
      case kRemove: {
        fDone = true;
        XAEditContext* edit = XAEditContext::Current();
        edit->NotifyPage(XAEditContext::PageEvent::kGoing, fPage);
        PDDocDeletePages(edit->GetDocument(), fPage, fPage, nullptr, nullptr);
        break;
      }
    }
  }
  int visits = 0;

 private:
  What fWhat;
  int32_t fPage;
  bool fDone = false;
};

class PageRunTest : public EditTest {
 protected:
  // Pages 0 and 2 each name a copy of their own of one calibrated gray
  // space: the compression after the pages makes page 2 use page 0's.
  void GiveEqualColourSpaces() {
    const CosDoc cos = PDDocGetCosDoc(pd_);
    for (int page : {0, 2}) {
      const CosObj space = CosNewArray(cos, true, 2);
      CosArrayPut(space, 0, CosNewName(cos, false, ASAtomFromString("CalGray")));
      const CosObj white = CosNewArray(cos, false, 3);
      for (int i = 0; i < 3; ++i) CosArrayPut(white, i, CosNewFixed(cos, false, F(1)));
      const CosObj parameters = CosNewDict(cos, false, 1);
      CosDictPut(parameters, ASAtomFromString("WhitePoint"), white);
      CosArrayPut(space, 1, parameters);
      const CosObj spaces = CosNewDict(cos, false, 1);
      CosDictPut(spaces, ASAtomFromString("CS0"), space);
      PDPage host = PDDocAcquirePage(pd_, page);
      CosObj resources = CosDictGet(PDPageGetCosObj(host), ASAtomFromString("Resources"));
      if (CosObjGetType(resources) != CosDict) {
        resources = CosNewDict(cos, false, 1);
        CosDictPut(PDPageGetCosObj(host), ASAtomFromString("Resources"), resources);
      }
      CosDictPut(resources, ASAtomFromString("ColorSpace"), spaces);
      PDPageRelease(host);
    }
  }
  CosObj SpaceOfPage(int page) {
    PDPage host = PDDocAcquirePage(pd_, page);
    const CosObj resources = CosDictGet(PDPageGetCosObj(host), ASAtomFromString("Resources"));
    PDPageRelease(host);
    return CosDictGet(CosDictGet(resources, ASAtomFromString("ColorSpace")), ASAtomFromString("CS0"));
  }
};

TEST_F(PageRunTest, CancelAndHostErrorsLeaveTheirStateAndOnlyAFinishedRunCompresses) {
  const struct {
    const char* name;
    PageRunProbe::What what;
    int32_t page;
    int visits;
    bool cancelled;
    int32_t errorPage;  // -1: no error recorded
    bool merged;
  } cases[] = {
      {"a quiet run", PageRunProbe::kNothing, -1, 4, false, -1, true},
      // The page loop ends after the third page's operation.
      {"Escape on the third page", PageRunProbe::kEscape, 2, 3, true, -1, false},
      {"a host error on the second page", PageRunProbe::kHostError, 1, 4, false, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(4);
    GiveEqualColourSpaces();
    ASSERT_FALSE(CosObjEqual(SpaceOfPage(0), SpaceOfPage(2)));
    ReportDatabase results(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    SetNextEditMode(3);
    XAVActionSequence sequence(1095, 0, -1, -1);
    auto* probe = new PageRunProbe(c.what, c.page);
    sequence.Append(probe);
    SVPageRunCommand::SetCompressAfterRun(true);
    EXPECT_EQ(SVPageRunCommand::Run(sequence, *session_, &results), 0);
    SVPageRunCommand::SetCompressAfterRun(false);
    EXPECT_EQ(probe->visits, c.visits);
    EXPECT_EQ(SVPageRunCommand::WasCancelled(), c.cancelled);
    EXPECT_FALSE(SVPageRunCommand::HasFailed());
    int32_t errorPage = -1;
    XACosDict::OpenChildAt(&results, 0, 0).GetInt(17, errorPage);
    EXPECT_EQ(errorPage, c.errorPage);
    EXPECT_EQ(CosObjEqual(SpaceOfPage(0), SpaceOfPage(2)), c.merged);
    // No undo step and no current edit are left.
    EXPECT_FALSE(History().CanUndo());
    EXPECT_EQ(GetCurrentEdit(), nullptr);
    Close();
  }
}

TEST_F(PageRunTest, ThePageThatMovesIntoARemovedPagesPlaceRunsNext) {
  Open(4);
  XAVActionSequence sequence(1095, 0, -1, -1);
  auto* removal = new PageRunProbe(PageRunProbe::kRemove, 1);
  auto* after = new PageRunProbe(PageRunProbe::kNothing, -1);
  sequence.Append(removal);
  sequence.Append(after);
  SVPageRunCommand command(sequence, *session_);
  EXPECT_EQ(ExecuteWithoutUndo(command, *session_), 0);
  // One pair: the page before the removed one and the removing operation's
  // place in the run's list, after the selection that list begins with.
  EXPECT_EQ(command.GetRemovedPages(), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
  EXPECT_EQ(PDDocGetNumPages(pd_), 3);
  // Every page left met both operations; the removed one only the first.
  EXPECT_EQ(removal->visits, 4);
  EXPECT_EQ(after->visits, 3);
}

}  // namespace
}  // namespace edit_test
