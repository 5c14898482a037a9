// The certification workflow's page run over real documents, for what
// plughost cannot reach: the user's cancel in the middle of the pages, the
// cancel state a host error leaves, the removed-pages list and the
// compression of the document's objects after the pages.
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "binding/CosCalls.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/cos/XAParamStore.h"
#include "pdfmodel/elements/XAPage.h"
#include "platform/hostapi/HostError.h"
#include "platform/win/WinWindows.h"
#include "report/ReportDatabase.h"
#include "session/SVPageRunCommand.h"
#include "tests/session/EditFixture.h"
#include "tests/support/HandWrittenPdf.h"

namespace edit_test {
namespace {

// On one page: raises a host error, posts the user's Escape, finds no
// content (of this page or of one the host does not have), or takes the
// page out of the document as a page-removing fix does.
class PageRunProbe : public XAVOperation {
 public:
  enum What { kNothing, kHostError, kEscape, kRemove, kNoContent, kNoPage };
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
      case kNoContent:
        throw XAPage::EXNilContent(page.GetPageNumber());
      case kNoPage:
        // As for a page the host cannot give at all.
        throw XAPage::EXNilContent(99);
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

TEST_F(PageRunTest, CancelErrorsAndMissingContentLeaveTheirStateAndOnlyASoundRunCompresses) {
  const struct {
    const char* name;
    PageRunProbe::What what;
    int32_t page;
    int visits;
    bool cancelled;
    int32_t errorPage;  // -1: no error recorded
    bool failed;
    bool merged;
  } cases[] = {
      {"a quiet run", PageRunProbe::kNothing, -1, 4, false, -1, false, true},
      // The page loop ends after the third page's operation.
      {"Escape on the third page", PageRunProbe::kEscape, 2, 3, true, -1, false, false},
      {"a host error on the second page", PageRunProbe::kHostError, 1, 4, false, 1, false, true},
      // A page without content ends the pages; a sound page does not fail
      // the run, one the host does not have does, and nothing is merged.
      {"no content on the second page", PageRunProbe::kNoContent, 1, 2, false, 1, false, true},
      {"no content of a page the host lacks", PageRunProbe::kNoPage, 1, 2, false, 99, true, false},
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
    EXPECT_EQ(SVPageRunCommand::HasFailed(), c.failed);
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

TEST_F(PageRunTest, ADocumentThatBarsChangesKeepsItsPagesAndTheResultsSaySo) {
  std::string folder = (std::filesystem::temp_directory_path() / "dvpagerun-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string plain = folder + "/plain.pdf";
  std::ofstream(plain, std::ios::binary) << HandWrittenPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
       StreamObject("", "2 w 10 10 m 150 150 l S")});
  const struct {
    const char* qpdfOptions;
    bool barred;
  } cases[] = {
      {"", false},
      {"--encrypt '' owner 256 --modify=none --", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qpdfOptions);
    AVDoc view = OpenThroughQpdf(plain, folder + "/checked" + std::to_string(n++) + ".pdf", c.qpdfOptions);
    ASSERT_NE(view, nullptr);
    PDDoc doc = AVDocGetPDDoc(view);
    PDPage page = PDDocAcquirePage(doc, 0);
    const CosObj contents = CosDictGet(PDPageGetCosObj(page), ASAtomFromString("Contents"));
    ReportDatabase results(PDDocGetCosDoc(doc), CosNewDict(PDDocGetCosDoc(doc), true, 4));
    SetNextEditMode(3);
    XAVActionSequence sequence(1095, 0, -1, -1);
    sequence.AppendLight(new LineWeightFix(5));
    EXPECT_EQ(SVPageRunCommand::Run(sequence, *session_, &results), 0);
    // The changed page is written back only where the document allows it;
    // else the results hold the refusal.
    const bool rewritten =
        !CosObjEqual(CosDictGet(PDPageGetCosObj(page), ASAtomFromString("Contents")), contents);
    EXPECT_EQ(rewritten, !c.barred);
    EXPECT_EQ(CosObjGetType(CosDictGet(results.Root(), ParamKeyToAtom(1))) == CosArray, c.barred);
    PDPageRelease(page);
    CloseFileView(view);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace edit_test
