// Off-screen drawing of parsed content: which pixels a fill, a stroke, text,
// an image, a form or a shading paints, under clips and fill rules, and the
// colour it leaves there.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <cmath>
#include <string>

#include "platform/host/Host.h"
#include "platform/host/HostContentParser.h"
#include "platform/host/HostElementGeometry.h"
#include "platform/host/HostElements.h"
#include "platform/host/HostRasterizer.h"
#include "tests/platform/host/HostTestObjects.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

// A 100 x 100 page drawn at 2 pixels per unit: page (x, y) is pixel
// (2x, 200 - 2y).
class HostRasterizerTest : public testing::Test {
 protected:
  void SetUp() override {
    q_.emptyPDF();
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&q_, std::string("\xff\0\0\0\xff\0\0\0\xff\xff\xff\xff", 12));
    image.getDict().replaceKey("/Type", Name("/XObject"));
    image.getDict().replaceKey("/Subtype", Name("/Image"));
    image.getDict().replaceKey("/Width", Int(2));
    image.getDict().replaceKey("/Height", Int(2));
    image.getDict().replaceKey("/ColorSpace", Name("/DeviceRGB"));
    image.getDict().replaceKey("/BitsPerComponent", Int(8));
    // 4-bit samples: drawn as their area in a mid grey.
    QPDFObjectHandle image4 = QPDFObjectHandle::newStream(&q_, std::string("\x12", 1));
    image4.getDict().replaceKey("/Subtype", Name("/Image"));
    image4.getDict().replaceKey("/Width", Int(2));
    image4.getDict().replaceKey("/Height", Int(1));
    image4.getDict().replaceKey("/ColorSpace", Name("/DeviceGray"));
    image4.getDict().replaceKey("/BitsPerComponent", Int(4));
    QPDFObjectHandle form = QPDFObjectHandle::newStream(&q_, "0 0 1 rg 0 0 10 10 re f");
    form.getDict().replaceKey("/Subtype", Name("/Form"));
    form.getDict().replaceKey("/BBox", Arr({Int(0), Int(0), Int(5), Int(10)}));
    form.getDict().replaceKey("/Matrix", Arr({Int(1), Int(0), Int(0), Int(1), Int(20), Int(20)}));
    QPDFObjectHandle font = Dict({{"/Type", Name("/Font")}, {"/Subtype", Name("/Type1")},
                                  {"/BaseFont", Name("/Helvetica")}});
    QPDFObjectHandle shading = Dict({{"/ShadingType", Int(2)}, {"/ColorSpace", Name("/DeviceGray")},
                                     {"/Coords", Arr({Int(0), Int(0), Int(1), Int(0)})},
                                     {"/Function", Dict({{"/FunctionType", Int(2)}, {"/Domain", Arr({Int(0), Int(1)})},
                                                         {"/N", Int(1)}})}});
    res_ = Dict({{"/XObject", Dict({{"/Im1", image}, {"/Im4", image4}, {"/Fm1", form}})},
                 {"/Font", Dict({{"/F1", font}})},
                 {"/Shading", Dict({{"/Sh1", shading}})},
                 {"/ExtGState", Dict({{"/Half", QPDFObjectHandle::parse("<< /ca 0.5 /CA 0.25 >>")},
                                      {"/Hue", QPDFObjectHandle::parse("<< /BM /Hue >>")}})}});
  }

  // Parses the content and draws it into a fresh 200 x 200 bitmap.
  HostRasterizer& Draw(const std::string& content) {
    const double box[4] = {0, 0, 100, 100};
    raster_ = std::make_unique<HostRasterizer>(200, 200, HostRasterizer::PageMatrix(box, 0, 2));
    PDEId c = HostParseContent(0, content, res_);
    raster_->DrawContent(c);
    HostElements::Of().Release(c);
    return *raster_;
  }
  // The colour at page point (x, y).
  uint32_t At(double x, double y) {
    return raster_->ColorAt(static_cast<int>(std::floor(2 * x)), static_cast<int>(std::floor(200 - 2 * y)));
  }
  // Whether anything was painted in the page rectangle (left, bottom, right, top).
  bool Painted(double l, double b, double r, double t) {
    return raster_->AnyPixelSet(static_cast<int>(2 * l), static_cast<int>(200 - 2 * t), static_cast<int>(2 * r),
                                static_cast<int>(200 - 2 * b));
  }

  Host host_;
  QPDF q_;
  QPDFObjectHandle res_;
  std::unique_ptr<HostRasterizer> raster_;
};

TEST_F(HostRasterizerTest, FilledRectanglePaintsItsAreaInItsColour) {
  Draw("1 0 0 rg 10 10 30 20 re f");
  EXPECT_EQ(At(25, 20), kRed);
  EXPECT_EQ(At(10.5, 29.5), kRed);
  EXPECT_TRUE(Painted(38, 28, 39, 29));
  EXPECT_FALSE(Painted(41, 10, 50, 30));  // right of it
  EXPECT_FALSE(Painted(10, 31, 40, 40));  // above it
  EXPECT_FALSE(Painted(0, 0, 9, 9));
  EXPECT_EQ(At(50, 50), 0u);
}

TEST_F(HostRasterizerTest, DeviceGrayAndRgbColoursStandAsTheyAre) {
  // Other spaces go through conversions that poppler judges
  // (HostRenderCapabilityTest).
  const struct {
    const char* op;
    uint32_t colour;
  } cases[] = {{"0 1 0 rg", kGreen}, {"1 g", 0xFFFFFFFF}, {"0.5 g", 0xFF808080},
               {"/DeviceRGB cs 0 0 1 sc", kBlue}, {"/DeviceGray cs 0 sc", kBlack}};
  for (const auto& c : cases) {
    Draw(std::string(c.op) + " 0 0 100 100 re f");
    EXPECT_EQ(At(50, 50), c.colour) << c.op;
  }
}

TEST_F(HostRasterizerTest, StrokeWidthCapsAndDash) {
  // A 10-unit wide horizontal line from x 20 to 80 at y 50.
  Draw("0 0 1 RG 10 w 20 50 m 80 50 l S");
  EXPECT_EQ(At(50, 54), kBlue);
  EXPECT_EQ(At(50, 46), kBlue);
  EXPECT_FALSE(Painted(20, 56, 80, 60));
  EXPECT_FALSE(Painted(20, 40, 80, 44));
  EXPECT_FALSE(Painted(16, 46, 19, 54));  // butt caps end at the ends
  EXPECT_FALSE(Painted(20, 0, 80, 40));   // a stroke without fill leaves the inside alone

  Draw("0 0 1 RG 10 w 2 J 20 50 m 80 50 l S");
  EXPECT_EQ(At(16, 50), kBlue);  // square caps reach half the width further
  EXPECT_FALSE(Painted(10, 46, 14, 54));

  Draw("0 0 1 RG 4 w [10 10] 0 d 0 50 m 100 50 l S");
  EXPECT_EQ(At(5, 50), kBlue);
  EXPECT_EQ(At(15, 50), 0u);
  EXPECT_EQ(At(25, 50), kBlue);

  // A zero-width line still shows as one pixel.
  Draw("0 w 0 50 m 100 50 l S");
  EXPECT_TRUE(Painted(40, 49, 60, 51));
}

TEST_F(HostRasterizerTest, FillRulesAndClips) {
  // Two rectangles drawn the same way round: even-odd leaves a hole,
  // non-zero does not.
  Draw("0 g 10 10 80 80 re 30 30 40 40 re f*");
  EXPECT_EQ(At(20, 50), kBlack);
  EXPECT_EQ(At(50, 50), 0u);
  EXPECT_FALSE(Painted(32, 32, 68, 68));
  Draw("0 g 10 10 80 80 re 30 30 40 40 re f");
  EXPECT_EQ(At(50, 50), kBlack);

  // A clip to the left half.
  Draw("q 0 0 50 100 re W n 0 1 0 rg 0 0 100 100 re f Q 1 0 0 rg 90 90 5 5 re f");
  EXPECT_EQ(At(25, 50), kGreen);
  EXPECT_FALSE(Painted(51, 0, 89, 100));
  EXPECT_EQ(At(92, 92), kRed);  // after Q the clip is gone

  // An even-odd clip with a hole.
  Draw("0 0 100 100 re 40 40 20 20 re W* n 0 g 0 0 100 100 re f");
  EXPECT_EQ(At(20, 20), kBlack);
  EXPECT_FALSE(Painted(42, 42, 58, 58));
}

TEST_F(HostRasterizerTest, TextPaintsItsGlyphs) {
  // An "O" of Helvetica at 50 points: its ring is painted, the hole inside
  // and the corners of its character box are not.
  const char kText[] = "BT /F1 50 Tf 10 20 Td 1 0 0 rg (O) Tj ET";
  PDEId c = HostParseContent(0, kText, res_);
  double box[4];
  ASSERT_TRUE(HostElementBox(HostElements::Of().Get(HostElements::Of().Get(c).elems.at(0)), box));
  HostElements::Of().Release(c);
  ASSERT_NEAR(box[2] - box[0], 0.778 * 50, 0.5);  // O is 778 units wide

  Draw(kText);
  // The ring crosses the middle line: painted left and right of the hole.
  const double mid = 20 + 0.35 * 50;
  EXPECT_TRUE(Painted(box[0], mid - 1, box[0] + 6, mid + 1));
  EXPECT_TRUE(Painted(box[2] - 8, mid - 1, box[2], mid + 1));
  EXPECT_EQ(At((box[0] + box[2]) / 2, mid), 0u);  // the hole
  EXPECT_FALSE(Painted(box[0], box[3] - 3, box[0] + 3, box[3]));  // the box's corners
  EXPECT_FALSE(Painted(box[2] - 3, box[1], box[2], box[1] + 3));
  EXPECT_FALSE(Painted(box[2] + 1, 0, 100, 100));

  // Stroked glyphs paint their outline only; invisible text nothing.
  Draw("BT /F1 50 Tf 10 20 Td 1 Tr 4 w 0 0 1 RG (O) Tj ET");
  EXPECT_TRUE(Painted(box[0], mid - 1, box[0] + 6, mid + 1));
  EXPECT_EQ(At((box[0] + box[2]) / 2, mid), 0u);
  Draw("BT /F1 50 Tf 10 20 Td 3 Tr (O) Tj ET");
  EXPECT_FALSE(Painted(0, 0, 100, 100));
  // Clipping text: what is painted after it shows through the glyphs.
  Draw("BT /F1 50 Tf 10 20 Td 7 Tr (O) Tj ET 0 1 0 rg 0 0 100 100 re f");
  EXPECT_TRUE(Painted(box[0], mid - 1, box[0] + 6, mid + 1));
  EXPECT_EQ(At((box[0] + box[2]) / 2, mid), 0u);
  EXPECT_FALSE(Painted(box[2] + 1, 0, 100, 100));
}

TEST_F(HostRasterizerTest, ImagesPaintTheirUnitSquare) {
  // Top row red, green; bottom row blue, white.
  Draw("q 40 0 0 40 50 50 cm /Im1 Do Q");
  EXPECT_EQ(At(60, 80), kRed);
  EXPECT_EQ(At(80, 80), kGreen);
  EXPECT_EQ(At(60, 60), kBlue);
  EXPECT_EQ(At(80, 60), 0xFFFFFFFFu);
  EXPECT_FALSE(Painted(0, 0, 49, 100));
  EXPECT_FALSE(Painted(50, 91, 100, 100));

  // 4-bit samples 1 and 2 of 15.
  Draw("q 20 0 0 20 10 10 cm /Im4 Do Q");
  EXPECT_EQ(At(15, 20), 0xFF111111u);
  EXPECT_EQ(At(25, 20), 0xFF222222u);
  EXPECT_FALSE(Painted(31, 0, 100, 100));

  // An inline stencil mask paints in the fill colour where its samples are
  // 0 (Decode [0 1]); Decode [1 0] paints the samples that are 1. Two
  // columns: 0 left, 1 right.
  Draw(std::string("0 1 0 rg q 10 0 0 10 70 10 cm BI /W 2 /H 1 /IM true /BPC 1 ID \x40 EI Q"));
  EXPECT_EQ(At(72, 15), kGreen);
  EXPECT_EQ(At(78, 15), 0u);
  EXPECT_FALSE(Painted(0, 21, 100, 100));
  Draw(std::string("0 1 0 rg q 10 0 0 10 70 10 cm BI /W 2 /H 1 /IM true /BPC 1 /D [1 0] ID \x40 EI Q"));
  EXPECT_EQ(At(72, 15), 0u);
  EXPECT_EQ(At(78, 15), kGreen);
}

TEST_F(HostRasterizerTest, FormsAndShadings) {
  // The form paints 10 x 10 at its matrix, cut to its box 5 units wide.
  Draw("/Fm1 Do");
  EXPECT_EQ(At(22, 25), kBlue);
  EXPECT_FALSE(Painted(26, 20, 31, 30));
  EXPECT_FALSE(Painted(0, 0, 19, 100));

  Draw("q 2 0 0 2 0 0 cm /Fm1 Do Q");
  EXPECT_EQ(At(45, 55), kBlue);
  EXPECT_FALSE(Painted(51, 40, 60, 60));

  // An axial shading from black at x 0 to white at x 1, scaled 100 times:
  // its colours along the axis, within what its clip leaves.
  Draw("q 60 60 20 20 re W n 100 0 0 100 0 0 cm /Sh1 sh Q");
  EXPECT_NEAR(static_cast<int>(At(65, 70) & 0xFF), 166, 3);
  EXPECT_NEAR(static_cast<int>(At(75, 70) & 0xFF), 191, 3);
  EXPECT_FALSE(Painted(0, 0, 59, 100));
  EXPECT_FALSE(Painted(60, 81, 100, 100));
  // Beyond the end of an axis that does not extend, nothing.
  Draw("q 60 60 20 20 re W n 50 0 0 50 0 0 cm /Sh1 sh Q");
  EXPECT_FALSE(Painted(60, 60, 80, 80));
}

// Constant alpha mixes with what is below; the blend modes follow their
// formulas (Hue: the source's hue at the backdrop's saturation and
// luminosity).
TEST_F(HostRasterizerTest, TransparencyFollowsItsFormulas) {
  auto near = [](uint32_t c, int r, int g, int b) {
    return std::abs(static_cast<int>(c >> 16 & 0xFF) - r) <= 1 && std::abs(static_cast<int>(c >> 8 & 0xFF) - g) <= 1 &&
           std::abs(static_cast<int>(c & 0xFF) - b) <= 1;
  };
  Draw("0 0 1 rg 0 0 100 100 re f /Half gs 1 0 0 rg 20 20 60 60 re f 0 1 0 RG 10 w 0 90 m 100 90 l S");
  EXPECT_TRUE(near(At(50, 50), 128, 0, 128)) << std::hex << At(50, 50);
  EXPECT_TRUE(near(At(50, 90), 0, 64, 191)) << std::hex << At(50, 90);
  Draw("0 0 0.6 rg 0 0 100 100 re f /Hue gs 0.2 0.8 0.4 rg 20 20 60 60 re f");
  const uint32_t hue = At(50, 50);
  EXPECT_NEAR(static_cast<int>(hue >> 16 & 0xFF), 0, 2);
  EXPECT_NEAR(static_cast<int>(hue >> 8 & 0xFF), 27, 2);
  EXPECT_NEAR(static_cast<int>(hue & 0xFF), 9, 2);
  EXPECT_EQ(At(10, 10), 0xFF000099u);
}

// A form and a pattern that draw themselves are drawn down to a depth,
// not for ever.
TEST_F(HostRasterizerTest, ContentThatHoldsItselfStops) {
  QPDFObjectHandle me = q_.makeIndirectObject(QPDFObjectHandle::newStream(&q_, "0 0 1 rg 0 0 10 10 re f 0.5 0 0 0.5 20 20 cm /Me Do"));
  me.getDict().replaceKey("/Subtype", Name("/Form"));
  me.getDict().replaceKey("/BBox", Arr({Int(0), Int(0), Int(100), Int(100)}));
  me.getDict().replaceKey("/Resources", Dict({{"/XObject", Dict({{"/Me", me}})}}));
  QPDFObjectHandle tile = q_.makeIndirectObject(QPDFObjectHandle::newStream(&q_, "/Pattern cs /T scn 0 0 5 5 re f"));
  tile.replaceDict(QPDFObjectHandle::parse("<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 >>"));
  tile.getDict().replaceKey("/Resources", Dict({{"/Pattern", Dict({{"/T", tile}})}}));
  res_.getKey("/XObject").replaceKey("/Me", me);
  res_.replaceKey("/Pattern", Dict({{"/T", tile}}));
  Draw("/Me Do");
  EXPECT_EQ(At(5, 5), kBlue);
  EXPECT_EQ(At(22, 22), kBlue);  // the copy inside
  Draw("/Pattern cs /T scn 50 50 40 40 re f");
  EXPECT_TRUE(Painted(50, 50, 90, 90));
}

TEST_F(HostRasterizerTest, SingleElementsAndPages) {
  PDEId c = HostParseContent(0, "1 0 0 rg 0 0 10 10 re f 0 0 1 rg 50 50 10 10 re f", res_);
  const double box[4] = {0, 0, 100, 100};
  HostRasterizer r(200, 200, HostRasterizer::PageMatrix(box, 0, 2));
  r.DrawElement(HostElements::Of().Get(c).elems.at(1));
  EXPECT_EQ(r.ColorAt(110, 90), kBlue);
  EXPECT_FALSE(r.AnyPixelSet(0, 180, 20, 200));  // the first element was not drawn
  EXPECT_FALSE(r.AnyPixelSet(-50, -50, 0, 0));   // outside the bitmap
  EXPECT_EQ(r.ColorAt(-1, 5), 0u);
  r.Clear();
  EXPECT_FALSE(r.AnyPixelSet(0, 0, 200, 200));
  HostElements::Of().Release(c);

  // A page with a box away from the origin, turned a quarter clockwise: the
  // box's top-left corner goes to the top right.
  QPDFObjectHandle page = Dict({{"/Type", Name("/Page")},
                                {"/MediaBox", Arr({Int(100), Int(100), Int(200), Int(150)})},
                                {"/Resources", res_},
                                {"/Contents", QPDFObjectHandle::newStream(&q_, "1 0 0 rg 100 140 10 10 re f")}});
  const double pageBox[4] = {100, 100, 200, 150};
  HostRasterizer turned(50, 100, HostRasterizer::PageMatrix(pageBox, 90, 1));
  turned.DrawPage(0, page);
  EXPECT_EQ(turned.ColorAt(45, 5), kRed);
  EXPECT_FALSE(turned.AnyPixelSet(0, 0, 39, 100));
  EXPECT_FALSE(turned.AnyPixelSet(40, 11, 50, 100));
}
}  // namespace
