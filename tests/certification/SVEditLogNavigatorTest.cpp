// The edit log navigator over two snapshots shown in document views: the
// changes of the page shown, the selected one highlighted in the snapshot
// that is current, following the page and the front document, and closing
// with either document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "certification/engine/SVEditLogNavigator.h"
#include "foundation/base/GEventChannel.h"
#include "tests/certification/SealvantHostTest.h"
#include "tests/support/HandWrittenPdf.h"
#include "ui/toolkit/UIControlPeers.h"

namespace {
ASFixed NavigatorPoints(int32_t n) { return static_cast<ASFixed>(n) << 16; }

// Two pages of text.
std::string NavigatorTwoPagePdf() {
  const std::string content = "BT /F1 12 Tf 72 700 Td (Page) Tj ET";
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R /Resources << /Font << /F1 6 0 R >> >> >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R /Resources << /Font << /F1 6 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  });
}

// A change with its text and, unless page is -1, a region on the page.
SVChangeWithApplication NavigatorChange(const char* text, int32_t page) {
  SVChangeWithApplication change;
  change.snapshot.texts.push_back({GText("enUS"), GText(text)});
  if (page >= 0) {
    XAChangePageArea area(page);
    area.AddRectangle({NavigatorPoints(100), NavigatorPoints(200 + page), NavigatorPoints(150), NavigatorPoints(100)});
    change.snapshot.items.push_back(area);
  }
  return change;
}

class SVEditLogNavigatorTest : public SealvantHostTest {
 protected:
  SVSessionRecord* Shown(const std::string& name, AVDoc& view) {
    view = OpenView(Write(name, NavigatorTwoPagePdf()));
    EXPECT_NE(view, nullptr);
    return view ? dynamic_cast<SVSessionRecord*>(GetDocumentRecordOf(AVDocGetPDDoc(view))) : nullptr;
  }
  // The page of the record's highlighted items; -1 without any.
  static int32_t HighlightedPage(const SVSessionRecord& record) {
    return record.HighlightedItems().empty() ? -1 : record.HighlightedItems().front().GetPageNumber();
  }
  // The navigator's window, found as the user sees it: by its title.
  static HWND NavigatorWindow() {
    struct Search {
      HWND found = nullptr;
    } search;
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          char title[128] = {};
          GetWindowTextA(window, title, sizeof title);
          if (std::string(title) != "Tarlemo Sealvant PDF Edit Log Navigator" || !IsWindowVisible(window)) return TRUE;
          reinterpret_cast<Search*>(data)->found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  // A click in the middle of the window's control; what the click posts is
  // taken before it answers.
  static void Click(HWND window, int id) {
    HWND control = GetDlgItem(window, id);
    ASSERT_NE(control, nullptr) << id;
    RECT r{};
    GetClientRect(control, &r);
    const LPARAM middle = MAKELPARAM(static_cast<WORD>(r.right / 2), static_cast<WORD>(r.bottom / 2));
    SendMessageA(control, WM_LBUTTONDOWN, 0, middle);
    SendMessageA(control, WM_LBUTTONUP, 0, middle);
    TextButtonPeer::Flush(window);
  }
  static std::string ControlText(HWND window, int id) {
    char text[128] = {};
    GetWindowTextA(GetDlgItem(window, id), text, sizeof text);
    return text;
  }
  static void ShowPage(AVDoc view, int32_t page) {
    AVPageView pageView = AVDocGetPageView(view);
    AVPageViewGoTo(pageView, page);
    const uintptr_t record[] = {reinterpret_cast<uintptr_t>(pageView), 2};
    GEventChannel::BroadcastFromHost(1000019, record);
  }
};

TEST_F(SVEditLogNavigatorTest, TheSelectedChangeOfThePageShownIsHighlightedInTheCurrentSnapshot) {
  AVDoc mainView = nullptr, firstView = nullptr, secondView = nullptr;
  SVSessionRecord* main = Shown("main.pdf", mainView);
  SVSessionRecord* first = Shown("first.pdf", firstView);
  SVSessionRecord* second = Shown("second.pdf", secondView);
  ASSERT_TRUE(main && first && second);
  const std::vector<SVChangeWithApplication> changes = {NavigatorChange("on the first page", 0),
                                                        NavigatorChange("on the second page", 1),
                                                        NavigatorChange("on every page", -1)};
  OpenEditLogNavigator(main, first, second, changes);
  ASSERT_TRUE(IsEditLogNavigatorShown());
  // Page 0: the first change is selected, shown in both snapshots.
  EXPECT_EQ(HighlightedPage(*first), 0);
  EXPECT_EQ(HighlightedPage(*second), 0);
  EXPECT_FALSE(first->IsHighlightOn());

  // The first snapshot turned to page 1: its change there is selected.
  ShowPage(firstView, 1);
  EXPECT_EQ(HighlightedPage(*first), 1);
  EXPECT_EQ(HighlightedPage(*second), 0);

  // The second snapshot, on page 1 too, comes to the front: it is current
  // and shows the change of its page.
  AVPageViewGoTo(AVDocGetPageView(secondView), 1);
  const uintptr_t front[] = {reinterpret_cast<uintptr_t>(second->GetDocument())};
  GEventChannel::BroadcastFromHost(1000018, front);
  EXPECT_EQ(HighlightedPage(*second), 1);

  // A page view of a document that is not current changes nothing.
  ShowPage(mainView, 1);
  EXPECT_EQ(HighlightedPage(*main), -1);

  // Closing a snapshot closes the navigator and takes the highlights away.
  AVDocClose(firstView, true);
  const uintptr_t closed[] = {0};
  GEventChannel::BroadcastFromHost(1000017, closed);
  EXPECT_FALSE(IsEditLogNavigatorShown());
  EXPECT_EQ(HighlightedPage(*second), -1);
}

TEST_F(SVEditLogNavigatorTest, ReopeningReplacesTheChangesAndStartsOnThePageOfTheFirstSnapshot) {
  AVDoc mainView = nullptr, firstView = nullptr, secondView = nullptr;
  SVSessionRecord* main = Shown("main.pdf", mainView);
  SVSessionRecord* first = Shown("first.pdf", firstView);
  SVSessionRecord* second = Shown("second.pdf", secondView);
  ASSERT_TRUE(main && first && second);
  OpenEditLogNavigator(main, first, second, {NavigatorChange("on the first page", 0)});
  ShowPage(firstView, 1);
  // Nothing on page 1: no highlight.
  EXPECT_EQ(HighlightedPage(*first), -1);
  // Another comparison: its own changes, from page 0.
  OpenEditLogNavigator(main, second, first, {NavigatorChange("on the second page", 1), NavigatorChange("here", 0)});
  ASSERT_TRUE(IsEditLogNavigatorShown());
  EXPECT_EQ(HighlightedPage(*second), 0);
  EXPECT_EQ(HighlightedPage(*first), 0);
  EXPECT_EQ(AVPageViewGetPageNum(AVDocGetPageView(firstView)), 0);
  CloseEditLogNavigator();
  EXPECT_FALSE(IsEditLogNavigatorShown());
  EXPECT_EQ(HighlightedPage(*first), -1);
  EXPECT_EQ(HighlightedPage(*second), -1);
}
// Toggle, pressed in the navigator's window: the other snapshot becomes
// current, in front, at the place the first one showed (its zoom; its last
// page when it has fewer pages), and the list follows the page it shows;
// pressed again, the first one comes back at that page.
TEST_F(SVEditLogNavigatorTest, ToggleShowsTheOtherSnapshotAtTheSamePlace) {
  AVDoc mainView = nullptr, firstView = nullptr;
  SVSessionRecord* main = Shown("main.pdf", mainView);
  SVSessionRecord* first = Shown("first.pdf", firstView);
  const AVDoc secondView = OpenView(Write("second.pdf", OnePagePdf()));
  ASSERT_NE(secondView, nullptr);
  auto* second = dynamic_cast<SVSessionRecord*>(GetDocumentRecordOf(AVDocGetPDDoc(secondView)));
  ASSERT_TRUE(main && first && second);
  OpenEditLogNavigator(main, first, second,
                       {NavigatorChange("on the first page", 0), NavigatorChange("on the second page", 1)});
  const HWND window = NavigatorWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ControlText(window, 104203), "Currently showing: first snapshot.");
  ShowPage(firstView, 1);
  AVPageViewZoomTo(AVDocGetPageView(firstView), 0, static_cast<ASFixed>(2) << 16);
  ASSERT_EQ(HighlightedPage(*first), 1);

  Click(window, 104204);
  EXPECT_EQ(ControlText(window, 104203), "Currently showing: second snapshot.");
  const AVPageView secondPage = AVDocGetPageView(secondView);
  EXPECT_EQ(AVPageViewGetPageNum(secondPage), 0);  // its only page
  EXPECT_EQ(AVPageViewGetZoom(secondPage), static_cast<ASFixed>(2) << 16);
  EXPECT_EQ(AVAppGetActiveDoc(), secondView);
  EXPECT_EQ(HighlightedPage(*second), 0);

  Click(window, 104204);
  EXPECT_EQ(ControlText(window, 104203), "Currently showing: first snapshot.");
  EXPECT_EQ(AVAppGetActiveDoc(), firstView);
  EXPECT_EQ(AVPageViewGetPageNum(AVDocGetPageView(firstView)), 0);
  CloseEditLogNavigator();
}
}  // namespace
