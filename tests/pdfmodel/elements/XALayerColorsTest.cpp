/*
 * Builds a page with three marked-content layers and checks what each layer reports about its
 * kind, its image, its colours and its box. OpenLayers writes the page, sends a visitor through it
 * and returns the layers in page order, so index 1 is the LW layer that most checks use. The
 * engine must run before the page is opened, and the pages must be gone before it stops. Picking a
 * colour leaves state in the layer, so the order of calls in that case matters.
 */
#include <gtest/gtest.h>

#include "binding/CosCalls.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAMarkedContent.h"
#include "tests/pdfmodel/elements/PageFixture.h"

namespace {

// Gathers layers during a walk of the page. The mask names the kinds the visitor asks for;
// ExecuteLayer receives layers, which makes the cast valid. The pointers are borrowed, and no one
// deletes them through this list.
class LayerCollector : public XANodeVisitor {
 public:
  uint32_t GetObjectKindMask() const override { return kLayerKind | kMarkedContentKind; }
  void ExecuteLayer(XAElement& e) override { layers.push_back(static_cast<XALayer*>(&e)); }
  std::vector<XALayer*> layers;
};

class XALayerColorsTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    ASSERT_TRUE(StartEngine());
  }
  void TearDown() override {
    // The reverse of SetUp: the pages go while the engine still runs, and the base fixture is
    // taken down last.
    pages.clear();
    StopEngine();
    PageTest::TearDown();
  }
  // Layers: L1 a CT layer of version 3 holding an image; L2 a LW layer
  // (properties name) holding a path then an image; L3 whose Layer is a
  // string; colours of L2: two paths with the same CMYK, one RGB, the spot
  // Gold at 0.5 twice, 0.25 once and 0 once.
  std::vector<XALayer*> OpenLayers() {
    // EXPECT is used because ASSERT cannot appear in a function that returns a value. The objects
    // are numbered by their place in the list, so the content is 4 and the image 5.
    EXPECT_NE(Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << "
                    "/Properties << /P2 << /Layer /Scitex_LW >> >> "
                    "/ColorSpace << /Gold [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] "
                    "/C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>] >> /XObject << /Im 5 0 R >> >> >>",
                    PageStream("", "/SCTX_TagLayer << /Layer /Scitex_CT /Version 3 >> BDC "
                                   "q 20 0 0 10 0 0 cm /Im Do Q EMC "
                                   "/SCTX_TagLayer /P2 BDC "
                                   "0.1 0.2 0.3 0.4 k 100 100 10 10 re f 0.1 0.2 0.3 0.4 k 120 100 10 10 re f "
                                   "1 0 0 rg 140 100 10 10 re f /Gold cs 0.5 scn 100 150 10 10 re f "
                                   "0.5 scn 120 150 10 10 re f 0.25 scn 140 150 10 10 re f 0 scn 160 150 10 10 re f "
                                   "q 10 0 0 10 0 100 cm /Im Do Q EMC "
                                   "/SCTX_TagLayer << /Layer (Scitex_LW) >> BDC EMC"),
                    PageStream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray "
                               "/BitsPerComponent 8",
                               "\x10\xf0")}),
              nullptr);
    LayerCollector c;
    Page(0).AcceptExecute(c);
    // The collector ends here, but the returned pointers stay usable while the page exists.
    return c.layers;
  }
};

TEST_F(XALayerColorsTest, LayerKindVersionAndSingleImage) {
  std::vector<XALayer*> layers = OpenLayers();
  ASSERT_EQ(layers.size(), 3u);
  // The kinds are 1 for CT, 2 for LW and 0 when no kind is recognised. A layer without /Version
  // reports version 0.
  EXPECT_EQ(layers[0]->GetScitexLayerKind(), 1);
  EXPECT_EQ(layers[0]->GetScitexVersion(), 3);
  EXPECT_EQ(layers[1]->GetScitexLayerKind(), 2);
  EXPECT_EQ(layers[1]->GetScitexVersion(), 0);
  EXPECT_EQ(layers[2]->GetScitexLayerKind(), 0);  // a string is not a name
  ASSERT_NE(layers[0]->GetSingleImage(), nullptr);
  int32_t w = 0, h = 0;
  layers[0]->GetImageSize(w, h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(layers[0]->GetImageBitsPerComponent(), 8);
  double rx = 0, ry = 0;
  layers[0]->GetImageResolution(rx, ry);
  EXPECT_NEAR(rx, 7.2, 0.01);  // 2 samples over 20 points
  EXPECT_NEAR(ry, 7.2, 0.01);
  // A path first: no single image.
  EXPECT_EQ(layers[1]->GetSingleImage(), nullptr);
  // With no single image the family is answered as 1 and the depth as 0.
  EXPECT_EQ(layers[1]->GetImageColorFamily(), 1);
  EXPECT_EQ(layers[1]->GetImageBitsPerComponent(), 0);
}

TEST_F(XALayerColorsTest, CountColorsCountsProcessColoursSpotsAndTints) {
  std::vector<XALayer*> layers = OpenLayers();
  ASSERT_EQ(layers.size(), 3u);
  int32_t process = -1, spots = -1, tints = -1;
  layers[1]->CountColors(process, spots, tints);
  EXPECT_EQ(process, 1);  // the CMYK colour once; RGB and the gray image not counted
  EXPECT_EQ(spots, 1);
  // The two paths at 0.5 count as one tint, since equal tints of a spot are counted once.
  EXPECT_EQ(tints, 2);  // 0.5 and 0.25; tint 0 not counted
  // The variables still hold 1, 1 and 2, so zeros here show that an empty layer overwrites them.
  layers[2]->CountColors(process, spots, tints);
  EXPECT_EQ(process + spots + tints, 0);
}

TEST_F(XALayerColorsTest, PickingAColourAndFreezingTheBox) {
  std::vector<XALayer*> layers = OpenLayers();
  ASSERT_EQ(layers.size(), 3u);
  XALayer& layer = *layers[1];
  XAColor color(-1.0);
  int32_t overprint = 0;
  uint8_t value = 0;
  ASFixedRect outer{1, 1, 1, 1};
  layer.GetOuterBBox(outer);
  // The four sides are combined with "or", so the result is 0 only if every side was set to 0.
  EXPECT_EQ(outer.left | outer.top | outer.right | outer.bottom, 0);
  // Before the first successful pick there is no colour to give.
  EXPECT_FALSE(layer.GetPickedColor(color, overprint, value));
  EXPECT_FALSE(layer.PickColorAt(DoubleToFixed(50), DoubleToFixed(50), 7));  // nothing there
  // (105, 105) lies in the first CMYK rectangle, so component 3, black, is 0.4. The 7 is stored
  // with the pick and comes back as value.
  ASSERT_TRUE(layer.PickColorAt(DoubleToFixed(105), DoubleToFixed(105), 7));
  ASSERT_TRUE(layer.GetPickedColor(color, overprint, value));
  EXPECT_EQ(value, 7);
  EXPECT_EQ(color.GetFamily(), 3);
  EXPECT_NEAR(color.GetComponent(3), 0.4, 0.001);
  // A second pick replaces the first: (125, 155) lies in a Gold rectangle, whose one component is
  // the tint 0.5.
  ASSERT_TRUE(layer.PickColorAt(DoubleToFixed(125), DoubleToFixed(155), 9));
  layer.GetPickedColor(color, overprint, value);
  EXPECT_EQ(color.GetFamily(), 8);
  EXPECT_NEAR(color.GetComponent(0), 0.5, 0.001);
  // Hidden, the layer keeps the box it had while its inside moves.
  ASFixedRect before{}, frozen{}, after{};
  layer.GetBBox(before);
  layer.SetHidden(true);
  const double move[6] = {1, 0, 0, 1, 80, 0};
  ASSERT_NE(layer.GetContent(), nullptr);
  // Moving the first rectangle 80 points right takes its edge from 110 to 190, past 170 where the
  // layer ended. The hidden layer must still report the old box, and the larger one appears once
  // it is shown again.
  layer.GetContent()->GetChild(0, -2)->ConcatMatrix(move);
  layer.GetBBox(frozen);
  EXPECT_EQ(frozen.right, before.right);
  EXPECT_EQ(frozen.top, before.top);
  layer.SetHidden(false);
  layer.GetBBox(after);
  EXPECT_GT(after.right, before.right);
}

}  // namespace
