// The transform and shape tools tell the Inspector what they do while they
// work, through the read-outs that the Inspector's panels fill in. Their
// panels are not part of this library, so a recording double stands in for
// them here; the tools run on a page opened through the host, driven by the
// host's pointer queue as in plughost.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAPage.h"
#include "platform/host/HostApplication.h"
#include "plugin/services/CurrentTool.h"
#include "session/XADocSession.h"
#include "session/XAToolHandler.h"
#include "tests/session/OpenViewsFixture.h"
#include "tests/support/HandWrittenPdf.h"
#include "tools/ShapeTools.h"
#include "tools/ToolInput.h"
#include "tools/ToolReadouts.h"
#include "tools/TransformTools.h"

namespace {
// What the tools reported.
struct Reported {
  std::vector<std::pair<double, double>> offsets;
  std::vector<int32_t> crossHairs, crossHairsMoved;
  std::vector<std::tuple<int32_t, double, double>> values;
  std::vector<ASFixedMatrix> shapes;
};
Reported gReported;

ToolReadouts Recorder() {
  ToolReadouts r;
  r.moveOffset = [](double dx, double dy) { gReported.offsets.emplace_back(dx, dy); };
  r.crossHairFeedback = [](int32_t tool, AVPageView, int32_t, int32_t) { gReported.crossHairs.push_back(tool); };
  r.crossHairMoved = [](int32_t tool) { gReported.crossHairsMoved.push_back(tool); };
  r.transformValues = [](int32_t tool, double a, double b) { gReported.values.emplace_back(tool, a, b); };
  r.newShapeRect = [](const ASFixedMatrix& m) { gReported.shapes.push_back(m); };
  return r;
}

class ToolReadoutsTest : public OpenViewsTest {
 protected:
  void SetUp() override {
    OpenViewsTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // A blue square at 60..110 on a 300-point page.
    const std::string pdf = HandWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << >> >>",
        StreamObject("", "0 0 1 rg 60 60 50 50 re f"),
    });
    FILE* f = std::fopen(Path("square.pdf").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(pdf.data(), 1, pdf.size(), f);
    std::fclose(f);
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"),
                                           Path("square.pdf").c_str(), nullptr);
    AVDoc doc = AVDocOpenFromFile(p, ASGetDefaultFileSys(), nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    ASSERT_NE(doc, nullptr);
    views_.push_back(doc);
    session_ = dynamic_cast<XADocSession*>(OnDocumentOpened(doc));
    ASSERT_NE(session_, nullptr);
    view_ = AVDocGetPageView(doc);
    RegisterTransformTools();
    RegisterShapeTools();
    gReported = {};
    SetToolReadouts(Recorder());
  }
  void TearDown() override {
    SetToolReadouts(ToolReadouts{});
    UnregisterShapeTools();
    UnregisterTransformTools();
    OpenViewsTest::TearDown();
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
  void SelectTheSquare() {
    XAElement* square = session_->GetDocumentModel()->GetCurrentPage()->GetContent()->GetChild(0, -2);
    ASSERT_NE(square, nullptr);
    session_->GetSelection().Add(square, false);
  }

  XADocSession* session_ = nullptr;
  AVPageView view_ = nullptr;
};
}  // namespace

TEST_F(ToolReadoutsTest, TheMoveToolReportsItsDragAndNudgeOffsets) {
  SelectTheSquare();
  XAToolHandler* move = GetToolHandler(kToolMove);
  ASSERT_NE(move, nullptr);
  ASSERT_TRUE(move->KeyDown(*session_, kArrowRight, 0));
  ASSERT_EQ(gReported.offsets.size(), 1u);
  EXPECT_DOUBLE_EQ(gReported.offsets[0].first, 1);  // a device pixel at 100 %
  EXPECT_DOUBLE_EQ(gReported.offsets[0].second, 0);
  const POINT from = Device(80, 80);
  Hold({{90, 80}, {100, 70}});
  move->MouseDownFollowUp(*session_, from.x, from.y, 1);
  ASSERT_GE(gReported.offsets.size(), 3u);
  EXPECT_NEAR(gReported.offsets.back().first, 20, 0.01);
  EXPECT_NEAR(gReported.offsets.back().second, -10, 0.01);
}

TEST_F(ToolReadoutsTest, TheReferencePointToolsReportTheCrossHairAndTheirValues) {
  const POINT at = Device(150, 150);
  for (int32_t tool : {kToolRotate, kToolShear, kToolScale}) {
    SCOPED_TRACE(tool);
    gReported = {};
    session_->ClearMarkers();
    session_->GetSelection().Clear();
    XAToolHandler* handler = GetToolHandler(tool);
    ASSERT_NE(handler, nullptr);
    // With nothing selected the next click places the cross hair: the
    // pointer over the page shows as the cross hair.
    handler->MouseMove(*session_, at.x, at.y);
    EXPECT_EQ(gReported.crossHairs, std::vector<int32_t>{tool});
    // With the square selected the move places the reference point at its
    // centre (85, 85); the pointer away from it is not shown in its place.
    SelectTheSquare();
    handler->MouseMove(*session_, at.x, at.y);
    EXPECT_EQ(gReported.crossHairs, std::vector<int32_t>{tool});
    ASSERT_EQ(session_->MarkerCount(), 1);
    ASSERT_TRUE(handler->KeyDown(*session_, kArrowLeft, 0));
    EXPECT_EQ(gReported.crossHairsMoved, std::vector<int32_t>{tool});
    // A drag from the square's corner outwards reports the drag's values.
    const POINT corner = Device(110, 110);
    Hold({{120, 120}, {135, 135}});
    handler->MouseDown(*session_, corner.x, corner.y, 0, 1);
    ASSERT_FALSE(gReported.values.empty());
    for (const auto& [reporter, first, second] : gReported.values) {
      EXPECT_EQ(reporter, tool);
      EXPECT_TRUE(std::isfinite(first) && std::isfinite(second));
    }
    if (tool == kToolScale) {
      // The corner 25 points from the centre dragged to 50: twice the size.
      EXPECT_NEAR(std::get<1>(gReported.values.back()), 2, 0.05);
      EXPECT_NEAR(std::get<2>(gReported.values.back()), 2, 0.05);
    }
  }
}

TEST_F(ToolReadoutsTest, TheShapeToolsReportTheShapeBeingDrawn) {
  const POINT from = Device(200, 200);
  Hold({{220, 210}, {240, 230}});
  XAToolHandler* rectangle = GetToolHandler(kToolRectangle);
  ASSERT_NE(rectangle, nullptr);
  rectangle->MouseDown(*session_, from.x, from.y, 0, 1);
  ASSERT_GE(gReported.shapes.size(), 2u);
  const ASFixedMatrix& last = gReported.shapes.back();
  EXPECT_NEAR(FixedToDouble(last.a), 40, 0.01);
  EXPECT_NEAR(FixedToDouble(last.d), 30, 0.01);
  EXPECT_EQ(last.b, 0);
  EXPECT_EQ(last.c, 0);
  EXPECT_NEAR(FixedToDouble(last.h), 200, 0.01);
  EXPECT_NEAR(FixedToDouble(last.v), 200, 0.01);
}
