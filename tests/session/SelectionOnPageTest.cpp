// The selection of a document session over its current page: marks and
// selected flags kept in step, the list rebuilt from the marks, a visitor
// run on the selection, and the selection's handles drawn on the page view.
#include <gtest/gtest.h>

#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "operations/framework/XAVOperation.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"
#include "session/XADocumentRecord.h"
#include "session/XASelection.h"
#include "tests/session/OpenViewsFixture.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"
#include "pdfmodel/cos/HostVersion.h"
#include "platform/win/Windows.h"

namespace {

// Three filled squares on one page.
std::string ThreeSquares(const std::string& content = "10 10 20 20 re f 50 50 20 20 re f 100 100 20 20 re f") {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << >> >>",
                         "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"});
}

// Notes the selected flag of every graphic element, in page order.
struct FlagReader : XAVOperation {
  uint32_t GetObjectMask() const override { return 0x210; }
  void VisitGraphicObject(XAElement& e) override { flags.push_back(e.TopBit()); }
  std::vector<bool> flags;
};

// Selects the elements whose left edge lies right of x.
struct SelectRightOf : XAVOperation {
  explicit SelectRightOf(double x) : limit(static_cast<ASFixed>(x * 65536)) {}
  uint32_t GetObjectMask() const override { return 0x210; }
  void VisitGraphicObject(XAElement& e) override {
    ASFixedRect r;
    e.GetBBox(r);
    e.PushBit(r.left > limit);
  }
  ASFixed limit;
};

class SelectionOnPageTest : public OpenViewsTest {
 protected:
  XADocSession* Open(const std::string& pdf = ThreeSquares()) {
    Write(Path("squares.pdf"), pdf);
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"),
                                           Path("squares.pdf").c_str(), nullptr);
    AVDoc view = AVDocOpenFromFile(p, ASGetDefaultFileSys(), nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    views_.push_back(view);
    return dynamic_cast<XADocSession*>(OnDocumentOpened(view));
  }
  // The current page's graphic elements in page order.
  std::vector<XAElement*> Elements(XADocSession& session) {
    struct Collect : XAVOperation {
      uint32_t GetObjectMask() const override { return 0x210; }
      void VisitGraphicObject(XAElement& e) override { found.push_back(&e); }
      std::vector<XAElement*> found;
    } collect;
    session.GetCurrentPage()->AcceptExecute(collect);
    return collect.found;
  }
  std::vector<bool> Flags(XADocSession& session) {
    FlagReader reader;
    session.GetCurrentPage()->AcceptExecute(reader);
    return reader.flags;
  }
};

TEST_F(SelectionOnPageTest, MarksBecomeFlagsAndTheListIsRebuiltInPageOrder) {
  XADocSession* session = Open();
  ASSERT_NE(session, nullptr);
  ASSERT_NE(session->GetCurrentPageContent(), nullptr);
  std::vector<XAElement*> elements = Elements(*session);
  ASSERT_EQ(elements.size(), 3u);
  XASelection& selection = session->GetSelection();

  // Added last-to-first; the flags follow the marks only on SelectOnPage.
  selection.Add(elements[2], false);
  selection.Add(elements[0], false);
  selection.Add(elements[0], false);  // twice without toggle: one entry
  ASSERT_EQ(selection.Count(), 2);
  selection.SelectOnPage();
  EXPECT_EQ(Flags(*session), (std::vector<bool>{true, false, true}));

  // A new list leaves the old marks; rebuilding takes them all, in page
  // order.
  GPtrArray middle;
  middle.Append(elements[1]);
  selection.SetList(middle);
  ASSERT_EQ(selection.Count(), 1);
  selection.Rebuild(false);
  ASSERT_EQ(selection.Count(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(selection.Item(i), elements[static_cast<size_t>(i)]);

  // With toggle the second add takes an element out and clears its mark.
  selection.Add(elements[1], true);
  EXPECT_EQ(selection.Count(), 2);
  EXPECT_FALSE(selection.Contains(elements[1]));
  selection.Rebuild(false);
  EXPECT_EQ(selection.Count(), 2);

  // Clearing clears the marks; the flags follow on SelectOnPage.
  selection.Clear();
  EXPECT_EQ(selection.Count(), 0);
  selection.SelectOnPage();
  EXPECT_EQ(Flags(*session), (std::vector<bool>{false, false, false}));
  selection.Rebuild(false);
  EXPECT_EQ(selection.Count(), 0);
}

TEST_F(SelectionOnPageTest, AVisitorRunOnThePageDecidesTheNewSelection) {
  XADocSession* session = Open();
  ASSERT_NE(session, nullptr);
  std::vector<XAElement*> elements = Elements(*session);
  ASSERT_EQ(elements.size(), 3u);
  XASelection& selection = session->GetSelection();
  selection.Add(elements[0], false);

  // The visitor's bits become the marks when the selection takes the
  // selected flags.
  SelectRightOf right(40);
  session->GetCurrentPage()->AcceptExecute(right);
  selection.Rebuild(true);
  ASSERT_EQ(selection.Count(), 2);
  EXPECT_EQ(selection.Item(0), elements[1]);
  EXPECT_EQ(selection.Item(1), elements[2]);

  // RunOnPage hands the visitor the marks as flags and keeps the marks.
  FlagReader reader;
  selection.RunOnPage(reader);
  EXPECT_EQ(reader.flags, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(selection.Count(), 2);
}

TEST_F(SelectionOnPageTest, HandlesAreDrawnAroundTheSelectedElementsOnThePageView) {
  XADocSession* session = Open();
  ASSERT_NE(session, nullptr);
  std::vector<XAElement*> elements = Elements(*session);
  ASSERT_EQ(elements.size(), 3u);
  XASelection& selection = session->GetSelection();
  AVPageView view = AVDocGetPageView(session->GetView());
  ASSERT_NE(view, nullptr);
  AVPlatformPort* port = AVPageViewAcquireMachinePort(view);
  HDC dc = static_cast<HDC>(port->deviceContext);
  AVPageViewReleaseMachinePort(view, port);

  WinGdiClearDrawing(dc);
  selection.DrawHandles();  // empty: nothing
  EXPECT_TRUE(WinGdiDrawing(dc).empty());

  selection.Add(elements[1], false);
  // The middle square (50..70) in device pixels, with room for the marks.
  ASFixedRect square{DoubleToFixed(50), DoubleToFixed(70), DoubleToFixed(70), DoubleToFixed(50)};
  AVDevRect box{};
  PageViewRectToDevice(view, &square, &box);
  auto inside = [&](const WinGdiRecord& r) {
    for (const POINT& p : r.points)
      if (p.x < box.left - 6 || p.x > box.right + 6 || p.y < box.top - 6 || p.y > box.bottom + 6) return false;
    return true;
  };
  for (bool invert : {false, true}) {
    SCOPED_TRACE(invert);
    WinGdiClearDrawing(dc);
    if (invert) selection.DrawHandlesXor();
    else selection.DrawHandles();
    const std::vector<WinGdiRecord> drawn = WinGdiDrawing(dc);
    ASSERT_FALSE(drawn.empty());
    // Feedback is drawn inverting either way, so that drawing it again
    // takes it away.
    for (const WinGdiRecord& r : drawn) {
      EXPECT_TRUE(inside(r)) << r.call;
      EXPECT_NE(r.rop, R2_COPYPEN) << r.call;
    }
  }
}

}  // namespace

TEST_F(SelectionOnPageTest, TheSummaryNamesASingleTrapElement) {
  // A trapping application's trap lies in its marked content, beside an
  // ordinary square.
  XADocSession* session = Open(ThreeSquares(
      "/HDAG_Trap_Layer BMC 1 0 0 rg 10 10 20 20 re f EMC 0 0 1 rg 50 50 20 20 re f"));
  ASSERT_NE(session, nullptr);
  XAElement* trap = nullptr;
  XAElement* square = nullptr;
  // The squares as the tools select them, by their sub-paths.
  for (XAElement* element : Elements(*session)) (element->IsTrapMarked() ? trap : square) = element;
  ASSERT_NE(trap, nullptr);
  ASSERT_NE(square, nullptr);
  const struct {
    std::vector<XAElement*> selected;
    const char* summary;
  } cases[] = {
      {{trap}, "1 Path Selected [Doridiza Trap Element]"},
      {{square}, "1 Path Selected"},
      {{trap, square}, "2 Paths Selected"},
  };
  XASelection& selection = session->GetSelection();
  for (const auto& c : cases) {
    selection.Clear();
    for (XAElement* element : c.selected) selection.Add(element, false);
    GText summary;
    XASelection::SummaryText(summary);
    EXPECT_EQ(S(summary), c.summary);
  }
  selection.Clear();
}
