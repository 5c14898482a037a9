// The graphic element's graphics state: line state, dashes, rendering
// intent and the set flags that every setter writes.
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

#include "color/XAColorConversion.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XATextRun.h"
#include "tests/pdfmodel/elements/ElementFixture.h"

namespace {

class ElementStateTest : public ElementTest {
 protected:
  void SetUp() override {
    // The base class is set up before a page is opened. Each rectangle becomes one element, in
    // order: 0 to 3 have different dashes, and 4 and 5 share the empty one.
    ElementTest::SetUp();
    OpenPage("", "[3 3] 0 d 2 w 0 g 0 G 10 10 50 50 re S [3 3.005] 0 d 10 80 50 50 re S [3 3.01] 0 d 80 10 50 50 re S "
                 "[3] 0 d 80 80 50 50 re S [] 0 d 150 10 20 20 re S 150 80 20 20 re S");
    // A fatal failure in SetUp keeps the test body from running, so the tests can index elements 0
    // to 5 without checking.
    ASSERT_EQ(PDEContentGetNumElems(content), 6);
  }
  PDEGraphicState State(int i) {
    PDEGraphicState gs;
    // Reads the host's own record and not the wrapper's getters, so a test sees what was really
    // stored.
    PDEElementGetGState(Element(i), &gs, sizeof gs);
    return gs;
  }
};

TEST_F(ElementStateTest, FlatnessIsClampedAndStoredFixed) {
  XAElement e(Element(0));
  struct Case {
    double in;
    ASFixed stored;
  };
  // The range is 0 to 100, kept in 16.16: 1.5 * 65536 = 98304. NaN fails ordinary comparisons, so
  // it needs its own case and must end as 0.
  for (const Case& c : {Case{-5, 0}, Case{250, 100 * fixedOne}, Case{1.5, 98304},
                        Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
    e.SetFlatness(c.in);
    EXPECT_EQ(State(0).flatness, c.stored) << c.in;
    EXPECT_EQ(State(0).wasSetFlags & kGStateFlatnessFlag, kGStateFlatnessFlag);
  }
}

TEST_F(ElementStateTest, EachSetterWritesOnlyItsOwnSetFlag) {
  XAElement e(Element(0));
  e.SetFillColor(XAColor(0.5), false);
  // The whole word is compared, not one bit. In the loop below each setter must therefore replace
  // the flags of the one before it: after SetLineWidth the fill flags are gone, though the fill
  // itself stays.
  EXPECT_EQ(State(0).wasSetFlags, kGStateFillFlags);
  struct Case {
    void (*set)(XAElement&);
    ASUns32 flag;
  };
  for (const Case& c : {Case{[](XAElement& x) { x.SetLineWidth(4); }, kGStateLineWidthFlag},
                        Case{[](XAElement& x) { x.SetMiterLimit(3); }, kGStateMiterFlag},
                        Case{[](XAElement& x) { x.SetLineCap(1); }, kGStateCapFlag},
                        Case{[](XAElement& x) { x.SetLineJoin(2); }, kGStateJoinFlag},
                        Case{[](XAElement& x) { x.SetStrokeColor(XAColor(1, 0, 0), false); }, kGStateStrokeFlags},
                        Case{[](XAElement& x) { x.SetRenderingIntent(GText("Perceptual"), 0); }, kGStateIntentFlag}}) {
    c.set(e);
    EXPECT_EQ(State(0).wasSetFlags, c.flag);
  }
  EXPECT_DOUBLE_EQ(e.GetLineWidth(), 4);
  EXPECT_DOUBLE_EQ(e.GetMiterLimit(), 3);
  EXPECT_EQ(e.GetLineCap(), 1);
  EXPECT_EQ(e.GetLineJoin(), 2);
  // What was set before is still in the record.
  XAColor fill(-1.0);
  e.GetFillColor(fill);
  EXPECT_NEAR(fill.GetGray(), 0.5, 0.001);
}

TEST_F(ElementStateTest, DashesAreCappedAndReadUpToTheCapacity) {
  XAElement e(Element(0));
  double fourteen[14];
  for (int i = 0; i < 14; ++i) fourteen[i] = i + 1;
  e.SetDash(1.5, fourteen, 14);
  // Of the fourteen lengths only the first eleven can be kept; the count reports what was stored,
  // not what was passed.
  EXPECT_EQ(e.GetDashCount(), 11);
  EXPECT_EQ(State(0).wasSetFlags, kGStateDashFlag);
  const double six[6] = {1, 2, 3, 4, 5, 6};
  e.SetDash(0.25, six, 6);
  // Six lengths are stored but out has room for four. GetDash must stop at the capacity and return
  // 4, or it would write past the array.
  double phase = 0, out[4] = {0, 0, 0, 0};
  EXPECT_EQ(e.GetDash(phase, out, 4), 4);
  EXPECT_DOUBLE_EQ(phase, 0.25);
  EXPECT_DOUBLE_EQ(out[3], 4);
}

TEST_F(ElementStateTest, SameDashComparesWithinATolerance) {
  // The second length is off by 0.005 in b, which still matches, and by 0.01 in c, which does not.
  // A different number of lengths never matches in d, and two empty dashes are equal.
  XAElement a(Element(0)), b(Element(1)), c(Element(2)), d(Element(3)), none(Element(4)), none2(Element(5));
  EXPECT_TRUE(a.SameDash(b));    // 3 3 and 3 3.005
  EXPECT_FALSE(a.SameDash(c));   // 3 3 and 3 3.01
  EXPECT_FALSE(a.SameDash(d));   // 3 3 and 3
  EXPECT_TRUE(none.SameDash(none2));
}

TEST_F(ElementStateTest, RemovalMarkerCanBeHidden) {
  XAElement e(Element(0));
  GText intent;
  e.SetRenderingIntent(GText(kRemoveIntentMarker), 0);
  e.GetRenderingIntent(intent, true);
  EXPECT_EQ(intent.Length(), 0);
  e.GetRenderingIntent(intent, false);
  EXPECT_TRUE(intent == GText(kRemoveIntentMarker));
  // An ordinary intent comes through with the hiding flag set, so the flag affects the marker
  // alone.
  e.SetRenderingIntent(GText("Saturation"), 0);
  e.GetRenderingIntent(intent, true);
  EXPECT_TRUE(intent == GText("Saturation"));
}

TEST_F(ElementStateTest, ColourConversionNeedsPaint) {
  // The base class reports no paint even over a stroked path, so both conversions return false.
  // XASubPath over the same element does report its stroke.
  XAElement plain(Element(0));
  EXPECT_FALSE(plain.HasFill());
  EXPECT_FALSE(plain.ConvertStrokeColor(kColorIndexDeviceCMYK, nullptr));
  EXPECT_FALSE(plain.ConvertFillColor(kColorIndexDeviceCMYK, nullptr, true));
  XASubPath stroked(static_cast<PDEPath>(Element(0)), 0);
  EXPECT_TRUE(stroked.HasStroke());
  // The flag selects the paint: false asks for the stroke, true for the fill.
  EXPECT_TRUE(stroked.HasColor(false));
  EXPECT_FALSE(stroked.HasColor(true));
  XAColor stroke(-1.0);
  stroked.GetColor(stroke, false);
  EXPECT_EQ(stroke.GetFamily(), kColorFamilyDeviceGray);
  // Already in the family: nothing to convert.
  EXPECT_FALSE(stroked.ConvertColor(kColorIndexDeviceGray, false, nullptr));
}

// A conversion that answers gray 0.3 for any colour, and a transfer pass that
// counts its visits and what the fill was when it ran.
int32_t ToGray(const XAColorSpec&, const char*, const char*, int32_t, XAColorSpec& target) {
  // Only the first component is written, which is enough for gray. The conversions below treat the
  // returned 0 as success.
  target.value[0] = DoubleToFixed(0.3);
  return 0;
}
int gTransferRuns = 0;
int32_t gFamilyAtTransfer = 0;
// The hook is a plain function without a context argument, so what it saw has to go into globals.
void CountTransfer(XAElement& e) {
  ++gTransferRuns;
  XAColor fill(-1.0);
  e.GetFillColor(fill);
  gFamilyAtTransfer = fill.GetFamily();
}

TEST_F(ElementStateTest, FillConversionRunsTheTransferPassFirst) {
  // The converter and the transfer pass outlast this test, so both are put back at the end. The
  // EXPECT checks do not leave the function when they fail, so the restoring lines are still
  // reached.
  const XAColorValueConverter installed = GetColorValueConverter();
  SetColorValueConverter(&ToGray);
  SetTransferPassProc(&CountTransfer);
  gTransferRuns = 0;
  XASubPath path(static_cast<PDEPath>(Element(0)), 0);
  // A stroked path: the stroke converts, always after the transfer pass.
  path.SetStrokeColor(XAColor(1.0, 0.0, 0.0), false);
  EXPECT_TRUE(path.ConvertStrokeColor(kColorIndexDeviceGray, nullptr));
  EXPECT_EQ(gTransferRuns, 1);
  XAColor stroke(-1.0);
  path.GetStrokeColor(stroke);
  EXPECT_EQ(stroke.GetFamily(), kColorFamilyDeviceGray);
  EXPECT_NEAR(stroke.GetGray(), 0.3, 0.001);
  EXPECT_FALSE(path.ConvertStrokeColor(kColorIndexDeviceGray, nullptr));  // nothing left to convert
  // A colour already in the target family returns before the pass, so the count stays at 1.
  EXPECT_EQ(gTransferRuns, 1);
  // A filled element: the pass only when asked for.
  XASubPath filled(static_cast<PDEPath>(Element(0)), 0);
  PDEPathSetPaintOp(static_cast<PDEPath>(Element(0)), 2);
  filled.SetFillColor(XAColor(1.0, 0.0, 0.0), false);
  EXPECT_TRUE(filled.ConvertFillColor(kColorIndexDeviceGray, nullptr, false));
  EXPECT_EQ(gTransferRuns, 1);
  // The last conversion left the fill gray; it must be RGB again for the next one to have work to
  // do.
  filled.SetFillColor(XAColor(1.0, 0.0, 0.0), false);
  EXPECT_TRUE(filled.ConvertColor(kColorIndexDeviceGray, true, nullptr));
  EXPECT_EQ(gTransferRuns, 2);
  // The hook saw the fill while it was still RGB, which proves the order of the two steps.
  EXPECT_EQ(gFamilyAtTransfer, kColorFamilyDeviceRGB);  // before the conversion
  SetTransferPassProc(nullptr);
  SetColorValueConverter(installed);
}

TEST_F(ElementStateTest, HostDefaultsWhenTheHostHasNoStateForTheElement) {
  // An element the host cannot read a state for answers the host's defaults.
  PDEClip clip = PDEClipCreate();
  // The cast puts a clip where an element is expected, purely to have an object without a graphics
  // state. The clip is released only after its last use.
  XAElement odd(reinterpret_cast<PDEElement>(clip));
  PDEGraphicState gs;
  odd.GetGState(gs);
  PDEGraphicState defaults;
  // The expected values are asked of the host, so the test holds whatever its defaults are.
  PDEDefaultGState(&defaults, sizeof defaults);
  EXPECT_EQ(gs.lineWidth, defaults.lineWidth);
  EXPECT_EQ(gs.miterLimit, defaults.miterLimit);
  PDERelease(clip);
}

// Widths that one 16.16 step cannot tell apart keep their own values as the
// content gives them.
class ElementLineWidthTest : public ElementTest {};

TEST_F(ElementLineWidthTest, WidthsAreReadAsTheContentGivesThem) {
  const char* const written[] = {"0.99999", "0.99998", "1.00001", "0.3333333", "0"};
  // In 16.16, 0.99999 is 65535.3 steps and 0.99998 is 65534.7, and both round to 65535. Only a
  // reader that goes back to the content can tell them apart within 1e-7.
  const double widths[] = {0.99999, 0.99998, 1.00001, 0.3333333, 0};
  std::string ops;
  // Each width has its own stroked line, so element i carries widths[i]. The text run comes after
  // them.
  for (const char* w : written) ops += std::string(w) + " w 10 10 m 50 50 l S ";
  OpenPage("/Font << /F1 5 0 R >>", ops + "BT 1 Tr 0.99998 w /F1 12 Tf 10 100 Td (A) Tj ET",
           {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
  ASSERT_EQ(PDEContentGetNumElems(content), static_cast<ASInt32>(std::size(widths)) + 1);
  for (size_t i = 0; i < std::size(widths); ++i)
    EXPECT_NEAR(XAElement(Element(static_cast<int>(i))).GetLineWidth(), widths[i], 1e-7) << widths[i];
  XATextRun run(static_cast<PDEText>(Element(static_cast<int>(std::size(widths)))), 0);
  EXPECT_NEAR(run.GetLineWidth(), 0.99998, 1e-7);
  // The record left as it was keeps the exact width; a width set through it
  // reads as the content is then written.
  XAElement first(Element(0));
  PDEGraphicState gs;
  first.GetGState(gs);
  // The record is written back unchanged, and this must not replace the exact width with its 16.16
  // value.
  first.SetGState(gs);
  EXPECT_NEAR(first.GetLineWidth(), 0.99999, 1e-7);
  first.SetLineWidth(0.7);
  // 0.7 has no exact 16.16 form, the nearest being 45875 / 65536 = 0.699997, so this equality
  // shows that the width does not come back rounded.
  EXPECT_DOUBLE_EQ(first.GetLineWidth(), 0.7);
  run.SetLineWidth(2.5);
  EXPECT_DOUBLE_EQ(run.GetLineWidth(), 2.5);
}

}  // namespace
