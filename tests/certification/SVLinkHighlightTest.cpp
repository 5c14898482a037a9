// The link highlights a certified document's page view draws: the change a
// link names over the other changes of its session on the page, or the
// items the navigator gives, each region filled and outlined with handles;
// nothing for a session or change that is not there.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "certification/shell/SVLinkHighlight.h"
#include "certification/shell/SVWorkflowContext.h"
#include "platform/host/HostViews.h"
#include "platform/win/WinGdi.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
ASFixed HighlightPoints(int32_t n) { return static_cast<ASFixed>(n) << 16; }

XAEditSnapshot HighlightChange(int32_t page, int32_t left) {
  XAEditSnapshot snapshot;
  snapshot.texts.push_back({GText("enUS"), GText("changed")});
  XAChangePageArea area(page);
  area.AddRectangle({HighlightPoints(left), HighlightPoints(300), HighlightPoints(left + 50), HighlightPoints(250)});
  snapshot.items.push_back(area);
  return snapshot;
}

COLORREF HighlightColorRef(const GVector3& c) {
  return RGB(static_cast<int>(std::lround(c.x * 255)), static_cast<int>(std::lround(c.y * 255)),
             static_cast<int>(std::lround(c.z * 255)));
}

class SVLinkHighlightTest : public SealvantHostTest {
 protected:
  // A certified one-page file shown in a view, with three changes in its
  // running session: two on the page (left edges 100 and 300), one on a
  // page it does not have.
  void SetUp() override {
    SealvantHostTest::SetUp();
    const auto path = Write("doc.pdf", OnePagePdf());
    PDDoc doc = Open(path);
    ASSERT_TRUE(CertData(doc).GetCertInfo().CreateCertificationDictionary());
    SaveIncremental(doc);
    PDDocClose(doc);
    opened_.pop_back();
    view_ = OpenView(path);
    ASSERT_NE(view_, nullptr);
    record_ = dynamic_cast<SVSessionRecord*>(GetDocumentRecordOf(AVDocGetPDDoc(view_)));
    ASSERT_NE(record_, nullptr);
    SVSession* session = record_->GetCertData().GetActiveSession();
    ASSERT_NE(session, nullptr);
    session->AddChangeDescription(0, HighlightChange(0, 100), 0);
    session->AddChangeDescription(0, HighlightChange(0, 300), 0);
    session->AddChangeDescription(0, HighlightChange(5, 200), 0);
    std::vector<SVSessionInterface*> sessions;
    record_->GetCertData().CollectSessions(sessions);
    running_ = static_cast<int32_t>(sessions.size()) - 1;
  }
  // The polygons drawn over the page: their left edges and colours.
  std::vector<std::pair<int, COLORREF>> Drawn() {
    AVPageView pageView = AVDocGetPageView(view_);
    // The view's device context is made when something is first drawn.
    DrawLinkHighlights(*record_, pageView);
    HDC dc = static_cast<HDC>(reinterpret_cast<HostPageView*>(pageView)->port.deviceContext);
    if (!dc) return {};
    WinGdiClearDrawing(dc);
    DrawLinkHighlights(*record_, pageView);
    std::vector<std::pair<int, COLORREF>> polygons;
    for (const WinGdiRecord& r : WinGdiDrawing(dc))
      if (r.call == "polygon" && !r.points.empty()) polygons.emplace_back(r.points[0].x, r.color);
    return polygons;
  }
  AVDoc view_ = nullptr;
  SVSessionRecord* record_ = nullptr;
  int32_t running_ = 0;
};

TEST_F(SVLinkHighlightTest, TheLinkedChangeIsDrawnInThePrimaryColourOverTheOthersInTheSecondary) {
  const COLORREF primary = HighlightColorRef(GetPrimaryHighlightColor());
  // At 100% a page x maps to the same device x.
  record_->SetHighlight(running_, 1);
  EXPECT_TRUE(record_->IsHighlightOn());
  const auto second = Drawn();
  ASSERT_EQ(second.size(), 2u);
  const COLORREF secondary = second[0].second;
  EXPECT_NE(secondary, primary);
  EXPECT_EQ(second, (std::vector<std::pair<int, COLORREF>>{{100, secondary}, {300, primary}}));
  record_->SetHighlight(running_, 0);
  EXPECT_EQ(Drawn(), (std::vector<std::pair<int, COLORREF>>{{300, secondary}, {100, primary}}));
  // The navigator's items alone, in the primary colour.
  record_->AssignHighlight({HighlightChange(0, 200).items});
  EXPECT_FALSE(record_->IsHighlightOn());
  EXPECT_EQ(Drawn(), (std::vector<std::pair<int, COLORREF>>{{200, primary}}));
  record_->ClearHighlight();
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(SVLinkHighlightTest, ASessionOrChangeThatIsNotThereDrawsNothingAndMovesNoPage) {
  const struct {
    int32_t session, change;
    size_t drawn;
  } cases[] = {{running_ + 1, 0, 0}, {-1, 0, 0}, {running_, 7, 0}, {running_, -1, 0}, {running_, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.session) + "/" + std::to_string(c.change));
    record_->SetHighlight(c.session, c.change);
    EXPECT_TRUE(record_->IsHighlightOn());
    EXPECT_EQ(AVPageViewGetPageNum(AVDocGetPageView(view_)), 0);
    // A change on another page (5) still shows the others of its session
    // on this one.
    EXPECT_EQ(Drawn().size(), c.drawn);
  }
  record_->EndHighlight();
  EXPECT_TRUE(Drawn().empty());
}
}  // namespace
