// The view modes of a document session on real documents opened in the
// host stand-in: the temporary page changes, their record in the document,
// what a save writes (judged by poppler and qpdf) and the repair of a
// document that was saved with a change still applied.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/system/GPrefs.h"
#include "foundation/base/GBytes.h"
#include "platform/host/HostApplication.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"
#include "session/XADocSession.h"
#include "session/XAToolHandler.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/session/OpenViewsFixture.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {
namespace fs = std::filesystem;

ASAtom A(const char* name) { return ASAtomFromString(name); }

// Two pages with a crop box inside the media box; the first page carries a
// visible annotation and one its author hid (flags 2 | 4).
std::string TwoPageDocument(const std::string& extraCatalog = "", const std::string& page1Crop = "[50 50 250 250]",
                            const std::string& annotFlags = "4") {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R" + extraCatalog + " >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /CropBox " + page1Crop +
          " /Contents 5 0 R /Resources << >> /Annots [6 0 R 7 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /CropBox [10 10 200 200] /Contents 5 0 R "
      "/Resources << >> >>",
      "<< /Length 25 >>\nstream\n0 0 1 rg 60 60 50 50 re f\nendstream",
      "<< /Type /Annot /Subtype /Square /Rect [100 100 150 150] /F " + annotFlags + " >>",
      "<< /Type /Annot /Subtype /Square /Rect [160 160 200 200] /F 6 >>",
  });
}

class ViewModesTest : public OpenViewsTest {
 protected:

  ASPathName PathName(const std::string& path) {
    return ASFileSysCreatePathName(ASGetDefaultFileSys(), A("Cstring"), path.c_str(), nullptr);
  }
  // Writes the bytes to a file, opens it in a view and makes its record.
  XADocSession* Open(const std::string& name, const std::string& bytes) {
    Write(Path(name), bytes);
    ASPathName p = PathName(Path(name));
    AVDoc view = AVDocOpenFromFile(p, ASGetDefaultFileSys(), nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    views_.push_back(view);
    return dynamic_cast<XADocSession*>(OnDocumentOpened(view));
  }
  // Saves the session's document to a new file through the save bracket.
  void Save(XADocSession* session, const std::string& name) {
    session->SetKindFlags(0);
    session->WillSave();
    ASPathName p = PathName(Path(name));
    PDDocSave(session->GetHostDocument(), PDSaveFull, p, ASGetDefaultFileSys(), nullptr, nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    session->DidSave();
  }
  // The crop box poppler reads for a page of a file ("l b r t").
  std::string PopplerCropBox(const std::string& name, int page) {
    const std::string out = ToolOutput("pdfinfo -box -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                       " '" + Path(name) + "' 2>&1");
    const std::string key = "CropBox:";
    const size_t at = out.find(key);
    if (at == std::string::npos) return out;
    std::string numbers = out.substr(at + key.size(), out.find('\n', at) - at - key.size());
    std::string squeezed;
    for (char c : numbers)
      if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
    return squeezed;
  }
  bool QpdfAccepts(const std::string& name) {
    int status = -1;
    ToolOutput("qpdf --check '" + Path(name) + "' >/dev/null 2>&1", &status);
    return status == 0;
  }
  static CosObj PageDict(PDDoc doc, int page) {
    PDPage p = PDDocAcquirePage(doc, page);
    CosObj dict = PDPageGetCosObj(p);
    PDPageRelease(p);
    return dict;
  }
  // The flags of the page's annotations, in order.
  static std::vector<int> Flags(PDDoc doc, int page) {
    std::vector<int> out;
    CosObj annots = CosDictGet(PageDict(doc, page), A("Annots"));
    for (ASInt32 i = 0; i < CosArrayLength(annots); ++i)
      out.push_back(CosIntegerValue(CosDictGet(CosArrayGet(annots, i), A("F"))));
    return out;
  }
  static ASFixedRect Crop(PDDoc doc, int page) {
    PDPage p = PDDocAcquirePage(doc, page);
    ASFixedRect box{};
    PDPageGetCropBox(p, &box);
    PDPageRelease(p);
    return box;
  }
  static bool NeedsSave(PDDoc doc) { return (PDDocGetFlags(doc) & PDDocNeedsSave) != 0; }
  // The keys of the temporary-change record, in a fixed order.
  static std::string RecordKeys(XADocSession* session) {
    CosObj record = session->FindChangeRecord();
    if (CosObjGetType(record) != CosDict) return "none";
    std::string out;
    for (const char* key : {"P", "A", "Cr", "Cn", "Hi"})
      if (CosDictKnown(record, A(key))) out += std::string(out.empty() ? "" : " ") + key;
    return out;
  }
  HostAlerts& Alerts() { return host_->App().Alerts(); }

};

TEST_F(ViewModesTest, AnnotationViewGivesBackOnlyWhatItHid) {
  XADocSession* session = Open("annots.pdf", TwoPageDocument());
  ASSERT_NE(session, nullptr);
  PDDoc doc = session->GetHostDocument();
  EXPECT_EQ(Flags(doc, 0), (std::vector<int>{4, 6}));
  EXPECT_TRUE(session->ToggleViewAnnotations());
  EXPECT_EQ(Flags(doc, 0), (std::vector<int>{6, 6}));
  EXPECT_EQ(RecordKeys(session), "P A");
  EXPECT_TRUE(session->IsCorrupted());
  EXPECT_FALSE(NeedsSave(doc));
  EXPECT_FALSE(session->ToggleViewAnnotations());
  // The annotation its author hid stays hidden.
  EXPECT_EQ(Flags(doc, 0), (std::vector<int>{4, 6}));
  EXPECT_EQ(RecordKeys(session), "none");  // a record with no change applied leaves the document
  EXPECT_FALSE(session->IsCorrupted());
  EXPECT_FALSE(NeedsSave(doc));
}

TEST_F(ViewModesTest, PageBoxViewFollowsThePageAndNeverReachesTheSavedFile) {
  XADocSession* session = Open("boxes.pdf", TwoPageDocument());
  ASSERT_NE(session, nullptr);
  PDDoc doc = session->GetHostDocument();
  EXPECT_TRUE(session->ToggleViewPageBoxes());
  EXPECT_EQ(Crop(doc, 0).right, 300 << 16);  // the media box shows
  EXPECT_TRUE(session->ToggleViewAnnotations());
  // Moving on restores the first page and enlarges the second.
  session->SetCurrentPage(1);
  EXPECT_EQ(Crop(doc, 0).right, 250 << 16);
  EXPECT_EQ(Flags(doc, 0), (std::vector<int>{4, 6}));
  EXPECT_EQ(Crop(doc, 1).right, 300 << 16);
  EXPECT_TRUE(CosObjEqual(CosDictGet(session->FindChangeRecord(), A("P")), PageDict(doc, 1)));
  session->SetCurrentPage(0);

  Save(session, "boxes-saved.pdf");
  // The saved file has the real boxes and flags; after the save the modes
  // are applied again.
  EXPECT_TRUE(QpdfAccepts("boxes-saved.pdf"));
  EXPECT_EQ(PopplerCropBox("boxes-saved.pdf", 1), "50.00 50.00 250.00 250.00");
  EXPECT_EQ(PopplerCropBox("boxes-saved.pdf", 2), "10.00 10.00 200.00 200.00");
  const std::string saved = FileBytes(Path("boxes-saved.pdf"));
  EXPECT_EQ(saved.find("/Cr "), std::string::npos);
  EXPECT_EQ(saved.find("/F 6 >>\nendobj\n6"), std::string::npos);
  EXPECT_EQ(Crop(doc, 0).right, 300 << 16);
  EXPECT_EQ(Flags(doc, 0), (std::vector<int>{6, 6}));

  // Opened again, the saved file is not taken for a damaged one.
  XADocSession* again = Open("boxes-saved.pdf", saved);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsCorrupted());
  EXPECT_TRUE(Alerts().Shown().empty());
}

// A file saved while the annotation and page-box views were applied: the
// record holds the only copy of the crop box and the annotations hidden.
std::string SavedWithChangesApplied() {
  return TwoPageDocument(" /KWEL:Tarlemo << /Dorvane << /CC << /P 3 0 R /Cr [50 50 250 250] /A [6 0 R] "
                         "/Cn true >> >> >>",
                         "[0 0 300 300]", "6");
}

TEST_F(ViewModesTest, DecliningTheRepairKeepsTheRecordedChanges) {
  Alerts().ScriptAnswer("Cancel");
  XADocSession* session = Open("declined.pdf", SavedWithChangesApplied());
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(Alerts().Shown().size(), 1u);
  EXPECT_EQ(Alerts().Shown()[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_EQ(Alerts().Shown()[0].checkBox, "Don't show this message again");
  PDDoc doc = session->GetHostDocument();
  EXPECT_EQ(RecordKeys(session), "P A Cr Cn");
  // Page changes and the view modes leave what the user kept.
  session->SetCurrentPage(1);
  session->SetCurrentPage(0);
  EXPECT_TRUE(session->ToggleViewPageBoxes());
  EXPECT_FALSE(session->ToggleViewPageBoxes());
  EXPECT_EQ(RecordKeys(session), "P A Cr Cn");
  EXPECT_EQ(Crop(doc, 0).right, 300 << 16);
  EXPECT_EQ(Flags(doc, 0), (std::vector<int>{6, 6}));
  EXPECT_FALSE(NeedsSave(doc));

  Save(session, "declined-saved.pdf");
  EXPECT_TRUE(QpdfAccepts("declined-saved.pdf"));
  // The next opening can still repair it.
  Alerts().ScriptAnswer("OK");
  XADocSession* repaired = Open("declined-saved2.pdf", FileBytes(Path("declined-saved.pdf")));
  ASSERT_NE(repaired, nullptr);
  PDDoc doc2 = repaired->GetHostDocument();
  EXPECT_EQ(Crop(doc2, 0).right, 250 << 16);
  EXPECT_EQ(Flags(doc2, 0), (std::vector<int>{4, 6}));
  EXPECT_EQ(RecordKeys(repaired), "");
  EXPECT_FALSE(repaired->IsCorrupted());
}

TEST_F(ViewModesTest, ARecordWithoutTheHiddenListShowsEveryAnnotationOfItsPage) {
  // A record of an older kind: "A" says only that the change is applied.
  Alerts().ScriptAnswer("OK");
  XADocSession* session = Open(
      "older.pdf", TwoPageDocument(" /KWEL:Tarlemo << /Dorvane << /CC << /P 3 0 R /A true >> >> >>", "[50 50 250 250]",
                                   "6"));
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(Flags(session->GetHostDocument(), 0), (std::vector<int>{4, 4}));
  EXPECT_FALSE(session->IsCorrupted());
}

TEST_F(ViewModesTest, ARecordOfOnlyPageAndRemovedMarkerIsNotDamaged) {
  XADocSession* session =
      Open("plain.pdf", TwoPageDocument(" /KWEL:Tarlemo << /Dorvane << /CC << /P 3 0 R /Re true >> >> >>"));
  ASSERT_NE(session, nullptr);
  EXPECT_FALSE(session->IsCorrupted());
  EXPECT_TRUE(Alerts().Shown().empty());
}

TEST_F(ViewModesTest, TheHostChangesPagesWithTheViewChangesTakenOff) {
  XADocSession* session = Open("host.pdf", TwoPageDocument());
  ASSERT_NE(session, nullptr);
  PDDoc doc = session->GetHostDocument();
  session->ToggleViewPageBoxes();
  session->ToggleViewAnnotations();
  session->OnPagesWillChange(0, 0);
  EXPECT_EQ(Crop(doc, 0).right, 250 << 16);
  EXPECT_EQ(Flags(doc, 0), (std::vector<int>{4, 6}));
  session->OnPagesDidChange(0, 0);
  EXPECT_EQ(Crop(doc, 0).right, 300 << 16);
  EXPECT_EQ(Flags(doc, 0), (std::vector<int>{6, 6}));
  // While an edit of the session runs, the host's notices change nothing.
  session->BeginLock();
  session->OnPagesWillChange(0, 0);
  session->EndLock();
  EXPECT_EQ(Crop(doc, 0).right, 300 << 16);
  session->OnContentReplaced();
  EXPECT_EQ(Crop(doc, 0).right, 250 << 16);
  EXPECT_EQ(RecordKeys(session), "none");
  EXPECT_FALSE(NeedsSave(doc));
}

// A content change of the host takes the annotation view change off the
// current page (the host then works on the author's flags); the page-box
// change stays.
TEST_F(ViewModesTest, AContentChangeTakesTheAnnotationViewOff) {
  XADocSession* session = Open("content.pdf", TwoPageDocument());
  ASSERT_NE(session, nullptr);
  PDDoc doc = session->GetHostDocument();
  session->ToggleViewPageBoxes();
  session->ToggleViewAnnotations();
  session->BeginLock();
  session->OnContentDidChange();
  session->EndLock();
  EXPECT_EQ(Flags(doc, 0), (std::vector<int>{6, 6}));
  session->OnContentDidChange();
  EXPECT_EQ(Flags(doc, 0), (std::vector<int>{4, 6}));
  EXPECT_EQ(Crop(doc, 0).right, 300 << 16);
  EXPECT_FALSE(NeedsSave(doc));
}

TEST_F(ViewModesTest, TheCurrentPageFollowsDeletedAndInsertedPages) {
  XADocSession* session = Open("pages.pdf", TwoPageDocument());
  ASSERT_NE(session, nullptr);
  PDDoc doc = session->GetHostDocument();
  session->SetCurrentPage(1);
  // A page inserted before the current one: the same page under its new number.
  PDPageRelease(PDDocCreatePage(doc, -1, ASFixedRect{0, 100 << 16, 100 << 16, 0}));
  session->OnPageInserted(0);
  EXPECT_EQ(session->GetCurrentPageNumber(), 2);
  // Deleting the current page 0 goes to page 1, then renumbered to 0.
  session->SetCurrentPage(0);
  PDDocDeletePages(doc, 0, 0, nullptr, nullptr);
  session->OnPageDeleted(0);
  EXPECT_EQ(session->GetCurrentPageNumber(), 0);
  EXPECT_EQ(Crop(doc, 0).right, 250 << 16);  // the first page of the file
}

// The tools ask whether the current page holds layers (the product's own
// layer containers, not optional content) once per page.
TEST_F(ViewModesTest, LayerElementsAreAskedPerCurrentPage) {
  const std::string layered = "/OC /L1 BDC 0 0 1 rg 20 20 50 50 re f EMC /SCTX_TagLayer BMC 0 0 5 5 re f EMC";
  const std::string pdf = HandWrittenPdf(
      {"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [6 0 R] /D << /ON [6 0 R] >> >> >>",
       "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 5 0 R /Resources << >> >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 7 0 R "
       "/Resources << /Properties << /L1 6 0 R >> >> >>",
       "<< /Length 22 >>\nstream\n0 0 1 rg 0 0 9 9 re f\nendstream",
       "<< /Type /OCG /Name (Top) >>",
       "<< /Length " + std::to_string(layered.size()) + " >>\nstream\n" + layered + "\nendstream"});
  XADocSession* session = Open("layers.pdf", pdf);
  ASSERT_NE(session, nullptr);
  EXPECT_FALSE(session->HasLayerElements());
  EXPECT_TRUE(session->HasCurrentPageNode());
  ASSERT_NE(session->GetCurrentPageContent(), nullptr);
  session->SetCurrentPage(1);
  EXPECT_TRUE(session->HasLayerElements());
  session->SetCurrentPage(0);
  EXPECT_FALSE(session->HasLayerElements());

  // The plug-in's guard comes before the first scan of each page: when it
  // refuses, the page counts as one without layers and it is not asked
  // again until the page changes.
  static int asked = 0;
  static bool allowed = false;
  XAToolShell shell;
  shell.requireFeature = [] {
    ++asked;
    return allowed;
  };
  SetToolShell(shell);
  session->SetCurrentPage(1);
  EXPECT_FALSE(session->HasLayerElements());
  EXPECT_FALSE(session->HasLayerElements());
  EXPECT_EQ(asked, 1);
  allowed = true;
  session->SetCurrentPage(0);
  session->SetCurrentPage(1);
  EXPECT_TRUE(session->HasLayerElements());
  EXPECT_EQ(asked, 2);
  SetToolShell(XAToolShell{});
}

TEST_F(ViewModesTest, ThePageMatrixUndoesRightAngleRotations) {
  struct Case {
    int rotate;
    ASFixedMatrix m;
  };
  const ASFixed one = fixedOne, w = 300 << 16, h = 200 << 16;
  // The shown page of a quarter turn is h wide and w high.
  const Case cases[] = {{0, {one, 0, 0, one, 0, 0}},    {90, {0, -one, one, 0, 0, w}},
                        {180, {-one, 0, 0, -one, w, h}}, {270, {0, one, -one, 0, h, 0}},
                        {45, {one, 0, 0, one, 0, 0}}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotate);
    const std::string pdf = HandWrittenPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Rotate " + std::to_string(c.rotate) + " >>"});
    XADocSession* session = Open("rotated" + std::to_string(n++) + ".pdf", pdf);
    ASSERT_NE(session, nullptr);
    ASFixedMatrix m{};
    session->GetPageMatrix(-1, m);
    EXPECT_EQ(std::vector<ASFixed>({m.a, m.b, m.c, m.d, m.h, m.v}),
              std::vector<ASFixed>({c.m.a, c.m.b, c.m.c, c.m.d, c.m.h, c.m.v}));
  }
}

// The selection of a session over the elements of its current page.
using SessionSelectionTest = ViewModesTest;

class EventCount : public XABroadcastListener {
 public:
  EventCount() { ListenNow(kBroadcastSelection); }
  void OnEvent(int32_t, intptr_t) override { ++posts; }
  int posts = 0;
};

TEST_F(SessionSelectionTest, ElementsAreAddedOnceToggledAndSummarised) {
  XADocSession* session = Open("select.pdf", TwoPageDocument());
  ASSERT_NE(session, nullptr);
  XAContent* content = session->GetDocumentModel()->GetCurrentPage()->GetContent();
  ASSERT_NE(content, nullptr);
  XAElement* path = content->GetChild(0, -2);
  ASSERT_NE(path, nullptr);
  XASelection& selection = session->GetSelection();
  GText summary;
  XASelection::SummaryText(summary);
  EXPECT_EQ(S(summary), "No Objects Selected");
  double bounds[4] = {1, 1, 1, 1};
  XASelection::GetBounds(selection, bounds);
  EXPECT_EQ(std::vector<double>(bounds, bounds + 4), (std::vector<double>{0, 0, 0, 0}));

  EventCount events;
  selection.Add(path, false);
  selection.Add(path, false);  // once only
  EXPECT_EQ(selection.Count(), 1);
  EXPECT_TRUE(path->GetMark());
  EXPECT_EQ(events.posts, 1);
  XASelection::GetBounds(selection, bounds);
  EXPECT_EQ(std::vector<double>(bounds, bounds + 4), (std::vector<double>{60, 60, 110, 110}));
  XASelection::SummaryText(summary);
  EXPECT_EQ(S(summary), "1 Path Selected");
  GPtrArray all;
  EXPECT_EQ(selection.AppendTo(all), 1);
  EXPECT_EQ(all[0], path);

  selection.Add(path, true);  // toggled out
  EXPECT_EQ(selection.Count(), 0);
  EXPECT_FALSE(path->GetMark());
  EXPECT_EQ(events.posts, 2);

  // A list posts once; clearing takes the marks away.
  GPtrArray list;
  list.Append(path);
  list.Append(path);
  selection.AddList(list, false);
  EXPECT_EQ(selection.Count(), 1);
  EXPECT_EQ(events.posts, 3);
  selection.Clear();
  EXPECT_FALSE(path->GetMark());
  EXPECT_EQ(XASelection::GetCurrentRaw(), &selection);
  EXPECT_EQ(XASelection::GetCurrent(), nullptr);
}

TEST_F(SessionSelectionTest, MovesSnapToTheNearestGuideWithinTheSnapDistance) {
  XADocSession* session = Open("guides.pdf", TwoPageDocument());
  ASSERT_NE(session, nullptr);
  XAElement* path = session->GetDocumentModel()->GetCurrentPage()->GetContent()->GetChild(0, -2);
  ASSERT_NE(path, nullptr);  // the box 60 60 110 110
  session->GetSelection().Add(path, false);
  GPrefs::Set(kUserPrefsStore, GBytes("Dorvane"), 10, GText("5"));
  const ASFixedMatrix identity{fixedOne, 0, 0, fixedOne, 0, 0};
  const FeedbackColor blue{0, 0, 1};
  struct Case {
    double x, y;
    int32_t orientation;
    bool snaps;
    double dx, dy;
  };
  const Case cases[] = {
      {0, 112, XAGuideMarker::kHorizontal, true, 0, 2},   // the top comes up to it
      {0, 56, XAGuideMarker::kHorizontal, true, 0, -4},   // the bottom goes down
      {57, 0, XAGuideMarker::kVertical, true, -3, 0},     // the left edge
      {0, 120, XAGuideMarker::kHorizontal, false, 0, 0},  // beyond the snap distance
      {0, 85, XAGuideMarker::kHorizontal, false, 0, 0},   // as near to both edges
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
    if (c.y == 85) GPrefs::Set(kUserPrefsStore, GBytes("Dorvane"), 10, GText("30"));
    session->AddGuide(static_cast<ASFixed>(c.x * 65536), static_cast<ASFixed>(c.y * 65536), blue, c.orientation);
    ASFixedPoint offset{};
    EXPECT_EQ(session->SnapToGuides(offset, identity), c.snaps);
    EXPECT_EQ(offset.h, static_cast<ASFixed>(c.dx * 65536));
    EXPECT_EQ(offset.v, static_cast<ASFixed>(c.dy * 65536));
    session->RemoveGuide(0);
    EXPECT_EQ(session->GuideCount(), 0);
  }
  session->RemoveGuide(-1);  // out of range: nothing
  session->AddGuide(0, 100 << 16, blue, XAGuideMarker::kHorizontal);
  session->RemoveGuide(1);
  ASSERT_EQ(session->GuideCount(), 1);
  EXPECT_EQ(session->GetGuideEntry(0)->GetPosition(), 100 << 16);
  EXPECT_EQ(session->GetGuideEntry(1), nullptr);
}

// A guide turned about its point runs through the same point the other
// way: its position is then the point's other coordinate.
TEST(GuideMarker, TurnsAboutItsPoint) {
  XAGuideMarker guide(nullptr, ASFixedPoint{30 << 16, 70 << 16}, FeedbackColor{0, 0, 1}, XAGuideMarker::kHorizontal);
  EXPECT_EQ(guide.GetPosition(), 70 << 16);
  guide.SetOrientation(XAGuideMarker::kVertical);
  EXPECT_EQ(guide.GetOrientation(), XAGuideMarker::kVertical);
  EXPECT_EQ(guide.GetPosition(), 30 << 16);
  guide.SetOrientation(XAGuideMarker::kHorizontal);
  EXPECT_EQ(guide.GetPosition(), 70 << 16);
}

}  // namespace
