// Path data written as operators with their operands, and host paths made
// from it in a document of the host, released when the test ends.
#pragma once

#include <cmath>
#include <initializer_list>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "pdfmodel/cos/XAEngine.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace pathwords {

constexpr ASInt32 F = 65536;  // one in 16.16
using Words = std::vector<ASInt32>;

inline ASInt32 Fx(double v) { return static_cast<ASInt32>(std::lround(v * F)); }
inline Words M(double x, double y) { return {kPDEMoveTo, Fx(x), Fx(y)}; }
inline Words L(double x, double y) { return {kPDELineTo, Fx(x), Fx(y)}; }
inline Words C(double x1, double y1, double x2, double y2, double x3, double y3) {
  return {kPDECurveTo, Fx(x1), Fx(y1), Fx(x2), Fx(y2), Fx(x3), Fx(y3)};
}
inline Words V(double x2, double y2, double x3, double y3) { return {kPDECurveToV, Fx(x2), Fx(y2), Fx(x3), Fx(y3)}; }
inline Words R(double x, double y, double w, double h) { return {kPDERect, Fx(x), Fx(y), Fx(w), Fx(h)}; }
inline Words H() { return {kPDEClosePath}; }
// A rectangle given as left, bottom, right and top.
inline ASFixedRect Rect(double left, double bottom, double right, double top) {
  return ASFixedRect{Fx(left), Fx(top), Fx(right), Fx(bottom)};
}
inline Words Cat(std::initializer_list<Words> parts) {
  Words out;
  for (const Words& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace pathwords

class HostPathTest : public CosTest {
 protected:
  void TearDown() override {
    for (PDEObject o : held) PDERelease(o);
    CosTest::TearDown();
  }
  // A new host path over the data, with the editing layer's default paint
  // operator or the one given.
  PDEPath Path(const pathwords::Words& data) {
    PDEPath p = PDEPathCreate();
    PDEPathSetData(p, data.data(), static_cast<ASUns32>(data.size() * 4));
    held.push_back(p);
    return p;
  }
  PDEPath Path(const pathwords::Words& data, ASInt32 paint) {
    PDEPath p = Path(data);
    PDEPathSetPaintOp(p, paint);
    return p;
  }
  static pathwords::Words Data(PDEPath p) {
    pathwords::Words w(PDEPathGetData(p, nullptr, 0) / 4);
    PDEPathGetData(p, w.data(), static_cast<ASUns32>(w.size() * 4));
    return w;
  }
  std::vector<PDEObject> held;
};

// The same with the page model's engine running, for the element tests;
// paths are filled unless a paint operator is given.
class EnginePathTest : public HostPathTest {
 protected:
  void SetUp() override {
    HostPathTest::SetUp();
    ASSERT_TRUE(StartEngine());
  }
  void TearDown() override {
    StopEngine();
    HostPathTest::TearDown();
  }
  using HostPathTest::Path;
  PDEPath Path(const pathwords::Words& data) { return HostPathTest::Path(data, kPDEFill); }
};
