// Page-box editing with the select, move and rectangular-area tools' first
// steps, on a real document in a host view: no palette of plughost switches
// page-box editing on, so the steps are driven here with the host's pointer
// queue, and the rectangles they post are read from the broadcaster.
#include <gtest/gtest.h>

#include <vector>

#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "pdfmodel/cos/HostVersion.h"
#include "platform/host/HostApplication.h"
#include "session/XABroadcaster.h"
#include "session/XADocSession.h"
#include "session/XAToolHandler.h"
#include "tests/session/OpenViewsFixture.h"
#include "tests/support/HandWrittenPdf.h"
#include "tools/PageBoxEditing.h"

namespace {
// The rectangles posted with events 13 and 14, in order.
class BoxListener : public XABroadcastListener {
 public:
  BoxListener() {
    ListenNow(kBroadcastDrag);
    ListenNow(kBroadcastDragEnded);
  }
  void OnEvent(int32_t event, intptr_t value) override {
    const auto* r = reinterpret_cast<const double*>(value);
    posts.push_back({event, {r[0], r[1], r[2], r[3]}});
  }
  struct Post {
    int32_t event;
    std::vector<double> box;
  };
  std::vector<Post> posts;
};

class PageBoxEditingTest : public OpenViewsTest {
 protected:
  void SetUp() override {
    OpenViewsTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // A media box of 300 x 300 and a trim box at 50..250 x 100..200.
    Write(Path("boxes.pdf"), HandWrittenPdf({
                                 "<< /Type /Catalog /Pages 2 0 R >>",
                                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /TrimBox [50 100 250 200] "
                                 "/Contents 4 0 R /Resources << >> >>",
                                 StreamObject("", "0 0 1 rg 60 60 50 50 re f"),
                             }));
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"),
                                           Path("boxes.pdf").c_str(), nullptr);
    AVDoc doc = AVDocOpenFromFile(p, ASGetDefaultFileSys(), nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    ASSERT_NE(doc, nullptr);
    views_.push_back(doc);
    session_ = dynamic_cast<XADocSession*>(OnDocumentOpened(doc));
    ASSERT_NE(session_, nullptr);
    view_ = AVDocGetPageView(doc);
  }
  static void Write(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  POINT Device(double x, double y) {
    const ASFixedPoint p{static_cast<ASFixed>(x * 65536), static_cast<ASFixed>(y * 65536)};
    int32_t dx = 0, dy = 0;
    PageViewPointToDevice(view_, &p, &dx, &dy);
    return {dx, dy};
  }
  // The pointer moves through the page points while the button is held.
  void Hold(std::initializer_list<std::pair<double, double>> points) {
    HostInput& input = host_->App().Input();
    input.Clear();
    for (auto [x, y] : points) {
      const POINT d = Device(x, y);
      input.Push({d.x, d.y, 0});
    }
  }

  XADocSession* session_ = nullptr;
  AVPageView view_ = nullptr;
};

std::vector<double> Box(const double b[4]) { return {b[0], b[1], b[2], b[3]}; }
}  // namespace

TEST(PageBoxEdgeCodes, RotatedCodesFollowTheTable) {
  const int32_t rows[4][8] = {
      {0, 1, 2, 3, 4, 5, 6, 7}, {5, 3, 0, 6, 1, 7, 4, 2}, {7, 6, 5, 4, 3, 2, 1, 0}, {2, 4, 7, 1, 6, 0, 3, 5}};
  const int32_t rotations[4][2] = {{0, 0}, {90, -270}, {180, -180}, {270, -90}};
  for (int row = 0; row < 4; ++row)
    for (int32_t rotation : rotations[row])
      for (int32_t code = 0; code < 8; ++code)
        EXPECT_EQ(RotateEdgeCode(code, rotation), rows[row][code]) << rotation << " " << code;
  EXPECT_EQ(RotateEdgeCode(1, 45), kNoPageBoxEdge);
  EXPECT_EQ(RotateEdgeCode(8, 0), kNoPageBoxEdge);
  EXPECT_EQ(RotateEdgeCode(-1, 90), kNoPageBoxEdge);
}

// The box (100, 100, 200, 300) dragged by one edge or corner to a point.
TEST(PageBoxEdgeCodes, DraggedEdgesMoveAndFlipButNeverInvert) {
  const double box[4] = {100, 100, 200, 300};
  struct Case {
    int32_t code, rotation;
    double x, y;
    std::vector<double> result;
  } const cases[] = {
      {1, 0, 150, 350, {100, 100, 200, 350}},    // top edge up
      {1, 0, 999, 50, {100, 50, 200, 100}},      // top edge below the bottom: flipped
      {6, 0, 0, 120, {100, 120, 200, 300}},      // bottom edge; x does not count
      {3, 0, 80, 0, {80, 100, 200, 300}},        // left edge; y does not count
      {4, 0, 50, 0, {50, 100, 100, 300}},        // right edge past the left one
      {0, 0, 90, 310, {90, 100, 200, 310}},      // top-left corner
      {7, 0, 210, 90, {100, 90, 210, 300}},      // bottom-right corner
      {1, 90, 50, 999, {50, 100, 200, 300}},     // on a page turned by 90 the top edge is the page's left
      {1, 180, 150, 80, {100, 80, 200, 300}},    // upside down: the page's bottom
      {1, 45, 150, 350, {100, 100, 200, 300}},   // no such rotation: unchanged
  };
  for (const Case& c : cases) {
    double out[4];
    DragPageBoxEdge(c.code, c.rotation, box, c.x, c.y, out);
    EXPECT_EQ(Box(out), c.result) << c.code << " " << c.rotation;
  }
  // A corner dragged to the page origin: the box grows from a tiny box
  // round the origin, never from nothing.
  double out[4];
  DragPageBoxEdge(5, 0, box, 0, 0, out);
  EXPECT_LT(out[0], 0);
  EXPECT_GT(out[0], -0.001);
  EXPECT_LT(out[1], 0);
  EXPECT_EQ(out[2], 200);
  EXPECT_EQ(out[3], 300);
}

TEST_F(PageBoxEditingTest, EdgesAreHitWithinFourPixels) {
  const double trim[4] = {50, 100, 250, 200};
  const POINT topLeft = Device(50, 200), bottomRight = Device(250, 100);
  EXPECT_EQ(HitPageBoxEdge(view_, topLeft.x, topLeft.y, trim), 0);
  EXPECT_EQ(HitPageBoxEdge(view_, topLeft.x + 4, topLeft.y - 4, trim), 0);
  EXPECT_EQ(HitPageBoxEdge(view_, topLeft.x + 5, topLeft.y, trim), 1);
  EXPECT_EQ(HitPageBoxEdge(view_, topLeft.x + 50, topLeft.y + 4, trim), 1);
  EXPECT_EQ(HitPageBoxEdge(view_, topLeft.x + 50, topLeft.y + 5, trim), kNoPageBoxEdge);
  EXPECT_EQ(HitPageBoxEdge(view_, bottomRight.x, bottomRight.y, trim), 7);
  EXPECT_EQ(HitPageBoxEdge(view_, bottomRight.x - 4, bottomRight.y - 30, trim), 4);
  EXPECT_EQ(HitPageBoxEdge(view_, topLeft.x, topLeft.y + 30, trim), 3);
  EXPECT_EQ(HitPageBoxEdge(view_, bottomRight.x - 30, bottomRight.y, trim), 6);
  EXPECT_EQ(HitPageBoxEdge(view_, topLeft.x, bottomRight.y, trim), 5);
  EXPECT_EQ(HitPageBoxEdge(view_, bottomRight.x, topLeft.y, trim), 2);
}

// Off, every step declines; on, the select tool's step drags the front
// box's edge and posts each new rectangle with 13 and the last with 14.
TEST_F(PageBoxEditingTest, TheEdgeDragPostsTheDraggedBox) {
  BoxListener listener;
  const POINT top = Device(150, 200);
  session_->BringPageBoxToFront(4);  // the trim box
  Hold({{150, 210}, {150, 230}});
  EXPECT_FALSE(PageBoxEdgeDrag(*session_, top.x, top.y));
  EXPECT_FALSE(PageBoxMove(*session_, top.x, top.y));
  EXPECT_FALSE(PageBoxNewBox(*session_, top.x, top.y));
  EXPECT_TRUE(listener.posts.empty());

  session_->SetPageBoxEditing(true);
  Hold({{150, 210}, {170, 210}, {150, 230}});
  EXPECT_TRUE(PageBoxEdgeDrag(*session_, top.x, top.y));
  EXPECT_FALSE(session_->IsSuppressingRepaint());
  // The top edge moves only with y: the move along x counts for nothing.
  ASSERT_EQ(listener.posts.size(), 3u);
  EXPECT_EQ(listener.posts[0].event, kBroadcastDrag);
  EXPECT_EQ(listener.posts[0].box, (std::vector<double>{50, 100, 250, 210}));
  EXPECT_EQ(listener.posts[1].event, kBroadcastDrag);
  EXPECT_EQ(listener.posts[1].box, (std::vector<double>{50, 100, 250, 230}));
  EXPECT_EQ(listener.posts[2].event, kBroadcastDragEnded);
  EXPECT_EQ(listener.posts[2].box, listener.posts[1].box);

  // A press and release on an edge without movement posts nothing, and the
  // click is taken all the same.
  listener.posts.clear();
  host_->App().Input().Clear();
  EXPECT_TRUE(PageBoxEdgeDrag(*session_, top.x, top.y));
  EXPECT_TRUE(listener.posts.empty());
  // Away from the edges the select tool's own step runs.
  const POINT inside = Device(150, 150);
  EXPECT_FALSE(PageBoxEdgeDrag(*session_, inside.x, inside.y));
}

TEST_F(PageBoxEditingTest, TheMoveToolMovesTheWholeBoxAndTheAreaToolDrawsANewOne) {
  BoxListener listener;
  session_->SetPageBoxEditing(true);
  session_->BringPageBoxToFront(4);
  const POINT left = Device(50, 150);
  Hold({{60, 140}, {70, 130}});
  EXPECT_TRUE(PageBoxMove(*session_, left.x, left.y));
  ASSERT_EQ(listener.posts.size(), 3u);
  EXPECT_EQ(listener.posts[1].box, (std::vector<double>{70, 80, 270, 180}));
  EXPECT_EQ(listener.posts[2].event, kBroadcastDragEnded);
  EXPECT_EQ(listener.posts[2].box, listener.posts[1].box);

  // Inside the page, away from the box: a new box, posted once with 14.
  listener.posts.clear();
  const POINT start = Device(20, 280);
  Hold({{40, 260}, {80, 240}});
  EXPECT_TRUE(PageBoxNewBox(*session_, start.x, start.y));
  ASSERT_EQ(listener.posts.size(), 1u);
  EXPECT_EQ(listener.posts[0].event, kBroadcastDragEnded);
  EXPECT_EQ(listener.posts[0].box, (std::vector<double>{20, 240, 80, 280}));
  // The new box, once the palette sets it, is the box the tools act on
  // first.
  const double newBox[4] = {20, 240, 80, 280};
  session_->SetNewPageBox(newBox);
  EXPECT_TRUE(session_->HasNewPageBox());
  listener.posts.clear();
  const POINT corner = Device(80, 240);
  Hold({{90, 230}});
  EXPECT_TRUE(PageBoxEdgeDrag(*session_, corner.x, corner.y));
  ASSERT_EQ(listener.posts.size(), 2u);
  EXPECT_EQ(listener.posts[1].box, (std::vector<double>{20, 230, 90, 280}));
}
