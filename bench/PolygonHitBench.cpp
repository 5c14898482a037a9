// The polygon hit test of a large path against a small rectangle, as the
// tools and selections ask it, against the host's own rectangle test of the
// same path. The culling box keeps the work near the rectangle: curves away
// from it are not flattened and the stroke of far segments is not outlined.
// Not run by CI: build with -DDV_BUILD_BENCH=ON and run by hand.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "pdfmodel/elements/PolygonHitTest.h"
#include "platform/host/Host.h"
#include "tests/plugin/TestPlugin.h"

namespace {

ASInt32 Fx(double v) { return static_cast<ASInt32>(std::lround(v * 65536)); }

// A closed ring of 4,000 curves around (300, 300), stroked with dashes and
// filled, and a rectangle over one stretch of it.
PDEPath LargePath(bool dashed) {
  std::vector<ASInt32> data{kPDEMoveTo, Fx(500), Fx(300)};
  constexpr int kCurves = 4000;
  for (int i = 1; i <= kCurves; ++i) {
    const double a0 = 2 * M_PI * (i - 1) / kCurves, a1 = 2 * M_PI * i / kCurves;
    const double r0 = 200 + 10 * std::sin(a0 * 40), r1 = 200 + 10 * std::sin(a1 * 40);
    const double mid = (a0 + a1) / 2;
    data.insert(data.end(), {kPDECurveTo, Fx(300 + r0 * std::cos(mid)), Fx(300 + r0 * std::sin(mid)),
                             Fx(300 + r1 * std::cos(mid)), Fx(300 + r1 * std::sin(mid)), Fx(300 + r1 * std::cos(a1)),
                             Fx(300 + r1 * std::sin(a1))});
  }
  data.push_back(kPDEClosePath);
  PDEPath path = PDEPathCreate();
  PDEPathSetData(path, data.data(), static_cast<ASUns32>(data.size() * 4));
  PDEGraphicState gs;
  PDEDefaultGState(&gs, sizeof gs);
  gs.lineWidth = Fx(3);
  if (dashed) {
    gs.dashLen = 2;
    gs.dashes[0] = Fx(4);
    gs.dashes[1] = Fx(2);
  }
  PDEElementSetGState(path, &gs, sizeof gs);
  PDEPathSetPaintOp(path, kPDEStroke | kPDEFill);
  return path;
}

const ASFixedRect kNearTheRing{Fx(496), Fx(306), Fx(502), Fx(300)};
const ASFixedRect kInTheMiddle{Fx(295), Fx(305), Fx(305), Fx(295)};

void BM_PolygonHitTest(benchmark::State& state) {
  Host host;
  LoadTestPlugin(host);
  PDEPath path = LargePath(state.range(0) != 0);
  const ASFixedRect& rect = state.range(1) != 0 ? kInTheMiddle : kNearTheRing;
  for (auto _ : state) benchmark::DoNotOptimize(PolygonHitTest(path, rect, 1.0));
  PDERelease(path);
}
BENCHMARK(BM_PolygonHitTest)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);

void BM_HostIsAtRect(benchmark::State& state) {
  Host host;
  LoadTestPlugin(host);
  PDEPath path = LargePath(state.range(0) != 0);
  const ASFixedRect& rect = state.range(1) != 0 ? kInTheMiddle : kNearTheRing;
  for (auto _ : state) benchmark::DoNotOptimize(PDEElementIsAtRect(path, rect));
  PDERelease(path);
}
BENCHMARK(BM_HostIsAtRect)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
