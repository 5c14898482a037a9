#include "fonts/GFCharstring.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "fonts/GFException.h"
#include "tests/fonts/FontTestSupport.h"

namespace {
// A source with local subroutines and optional master weights.
class TestSource : public GFCharstringSource {
 public:
  GFSubrRef LocalSubr(int32_t n, GFCharstringContext&) override {
    if (n < 0 || n >= static_cast<int32_t>(subrs.size())) return {};
    return {reinterpret_cast<const uint8_t*>(subrs[n].data()), static_cast<int32_t>(subrs[n].size()), 0};
  }
  GFSubrRef GlobalSubr(int32_t n, GFCharstringContext& c) override { return LocalSubr(n, c); }
  GFSubrRef AccentComponent(int32_t) override { return {}; }
  GFSubrRef LocalSubrRecorded(int32_t n, GFCharstringContext& c) override { return LocalSubr(n, c); }
  GFSubrRef GlobalSubrRecorded(int32_t n, GFCharstringContext& c) override { return LocalSubr(n, c); }
  GFSubrRef AccentComponentRecorded(int32_t) override { return {}; }
  void Store(int32_t, int32_t, int32_t, int32_t, std::vector<float>&) override {}
  void Load(int32_t, int32_t, int32_t, std::vector<float>&) override {}
  std::vector<std::string> subrs;
};

// Numbers as single bytes (-107..107).
std::string N(int v) { return std::string(1, static_cast<char>(v + 139)); }
std::string Op(int op) { return op >= 3072 ? std::string{'\x0c', static_cast<char>(op - 3072)} : std::string(1, static_cast<char>(op)); }

struct Result {
  std::vector<float> stack;
  int32_t offset;
};

Result Exec(const std::string& program, std::vector<float> operands = {}, TestSource* source = nullptr,
           int kind = 2) {
  TestSource local;
  if (!source) source = &local;
  source->fKind = kind;
  GFCharstringInterpreter interpreter(source);
  GFSubrRef ref{reinterpret_cast<const uint8_t*>(program.data()), static_cast<int32_t>(program.size()), 0};
  const int32_t offset = interpreter.RunProgram(ref, operands);
  return {operands, offset};
}

class GFCharstringTest : public ::testing::Test {
 protected:
  void SetUp() override { GFFontSystemStart(); }
  void TearDown() override { GFFontSystemStop(); }
};
}  // namespace

TEST_F(GFCharstringTest, NumbersAndProgramResults) {
  const Result r = Exec(N(10) + N(20) + Op(14) + N(1));
  EXPECT_EQ(r.stack, std::vector<float>({10, 20}));
  EXPECT_EQ(r.offset, 3);
  EXPECT_EQ(Exec(std::string("\xff\x00\x01\x80\x00\x0e", 6)).stack, std::vector<float>({1.5f}));
  EXPECT_EQ(Exec(std::string("\xff\x00\x01\x80\x00\x0e", 6), {}, nullptr, 1).stack, std::vector<float>({98304}));
  EXPECT_EQ(Exec(std::string("\xf7\x00\xfb\x00\x1c\xff\xfe\x0e", 8)).stack, std::vector<float>({108, -108, -2}));
}

TEST_F(GFCharstringTest, Arithmetic) {
  const struct {
    std::string program;
    std::vector<float> operands;
    std::vector<float> expected;
  } cases[] = {
      {Op(3072 + 12), {5, 0}, {0}},
      {Op(3072 + 26), {-4}, {0}},
      {Op(3072 + 5), {3}, {0}},
      {Op(3072 + 5), {0}, {1}},
      {Op(3072 + 9), {-2.5f}, {2.5f}},
      {Op(3072 + 30), {1, 2, 3, 4, 3, 1}, {1, 4, 2, 3}},
      {Op(3072 + 30), {1, 2, 3, 4, 3, -1}, {1, 3, 4, 2}},
      {Op(3072 + 29), {7, 8, 9, 1}, {7, 8, 9, 8}},
      {Op(3072 + 22), {1, 2, 3, 4}, {1}},
      {Op(3072 + 22), {1, 2, 5, 4}, {2}},
      {Op(3072 + 20) + N(5) + Op(3072 + 21), {7, -1}, {0}},
      {Op(3072 + 20) + N(2) + Op(3072 + 21), {7, 2}, {7}},
      {Op(3072 + 20) + N(100) + Op(3072 + 21), {7, 1e9f}, {0}},  // capped: nothing stored
      {Op(3072 + 27) + Op(3072 + 24) + Op(3072 + 28), {3, 2}, {4, 3}},
      {Op(0) + Op(2) + Op(3072 + 19), {1}, {1}},  // unlisted operators change nothing
  };
  for (const auto& c : cases) EXPECT_EQ(Exec(c.program + Op(14), c.operands).stack, c.expected) << c.program.size();
}

TEST_F(GFCharstringTest, Faults) {
  std::string overflow;
  for (int i = 0; i < 49; ++i) overflow += N(1);
  std::string deep = N(0) + Op(10);  // subroutine 0 calls itself
  TestSource recursive;
  recursive.subrs = {N(0) + Op(10)};
  TestSource blend;
  TestSource masters;
  const float weights[2] = {0.5f, 0.5f};
  masters.fMasters = 2;
  masters.fWeights = weights;
  const struct {
    std::string program;
    std::vector<float> operands;
    TestSource* source;
    const char* expected;
  } cases[] = {
      {overflow, {}, nullptr, "overflow"},
      {"", std::vector<float>(49, 1), nullptr, "overflow"},
      {Op(5), {1, 2, 3}, nullptr, "badargstack"},
      {Op(5), {1}, nullptr, "underflow"},
      {N(5) + N(1) + Op(16), {}, &blend, "illegalblend"},
      {N(1) + N(5) + Op(16), {}, &blend, "illegalblend"},  // too few values for any count of masters
      {N(1) + N(2) + N(3) + Op(16), {}, &masters, "badargstack"},  // 3 values of 2 masters need 7
      {Op(3072 + 16), {1, 3}, nullptr, "postscript"},
      {Op(3072 + 17), {}, nullptr, "postscript"},
      {Op(11), {}, nullptr, "postscript"},  // return at the top level
      {deep, {}, &recursive, "postscript"},  // nesting deeper than 10
      {std::string("\x1c\x01", 2), {}, nullptr, "postscript"},  // number cut off
      {std::string("\x0c", 1), {}, nullptr, "postscript"},
      {Op(3072 + 35), {1, 2}, nullptr, "badargstack"},
      {Op(26), {1, 2, 3, 4, 5, 6}, nullptr, "badargstack"},
      {Op(3072 + 29), {1, 5}, nullptr, "underflow"},
      {Op(3072 + 30), {1, 5, 1}, nullptr, "underflow"},
  };
  for (const auto& c : cases) {
    std::string got = "none";
    try {
      Exec(c.program, c.operands, c.source);
    } catch (const GFType1StackOverflow&) {
      got = "overflow";
    } catch (const GFType1StackUnderflow&) {
      got = "underflow";
    } catch (const GFType1BadArgstack&) {
      got = "badargstack";
    } catch (const GFType1IlegalBlend&) {
      got = "illegalblend";
    } catch (const GFPostScriptException&) {
      got = "postscript";
    }
    EXPECT_EQ(got, c.expected) << c.program.size() << " " << c.operands.size();
  }
}

TEST_F(GFCharstringTest, PathsWidthsMasksAndBlend) {
  TestSource source;
  source.fNominalWidth = 100;
  source.fKind = 2;
  GFOutline outline;
  GFCharstringContext c(&outline, false, false, 0, 2);
  // width 10, hstem 0 50, hintmask (one byte), rmoveto 5 5, rlineto 10 0,
  // a degenerate lineto 0 0, endchar.
  const std::string program = N(10) + N(0) + N(50) + Op(1) + N(20) + N(30) + Op(19) + std::string(1, '\x80') + N(5) +
                              N(5) + Op(21) + N(10) + N(0) + Op(5) + N(0) + N(0) + Op(5) + Op(14);
  c.fFrames[0] = {reinterpret_cast<const uint8_t*>(program.data()), static_cast<int32_t>(program.size()), 0};
  c.fWidthPending = true;
  GFCharstringInterpreter interpreter(&source);
  interpreter.Run(c);
  EXPECT_EQ(c.fState, GFCharstringContext::kFinished);
  EXPECT_FLOAT_EQ(c.fAdvX, 110);
  EXPECT_EQ(c.fHStems, 1);
  EXPECT_EQ(c.fVStems, 1);
  EXPECT_EQ(c.fHintMask[0], 1);
  EXPECT_EQ(c.fHintMask[1], 0);
  EXPECT_EQ(c.HEdgeCount(), 2);
  // move, line, close: 1 + 16, 1 + 16, 1
  const GBytes& records = outline.Records();
  ASSERT_EQ(records.Length(), 35);
  EXPECT_EQ(records[0], 1);
  EXPECT_EQ(records[17], 3);
  EXPECT_EQ(records[34], 5);

  // A Type 2 endchar with four arguments after a stem is not an accent.
  EXPECT_EQ(Exec(N(0) + N(5) + Op(1) + N(1) + N(2) + N(3) + N(4) + Op(14)).stack, std::vector<float>({1, 2, 3, 4}));

  // blend with two masters: 1 value, weights 0.25 / 0.75.
  const float weights[2] = {0.25f, 0.75f};
  TestSource mm;
  mm.fMasters = 2;
  mm.fWeights = weights;
  EXPECT_EQ(Exec(N(8) + N(4) + N(1) + Op(16) + Op(14), {}, &mm).stack, std::vector<float>({5}));

  // hintmask over 200 stems reads 25 bytes and keeps 192 entries.
  std::string stems;
  for (int i = 0; i < 24; ++i) stems += N(1) + N(1);
  std::string many;
  for (int i = 0; i < 9; ++i) many += stems + Op(18);
  many += Op(19) + std::string(27, '\xff') + N(7) + Op(14);
  EXPECT_EQ(Exec(many).stack, std::vector<float>({7}));
}

TEST_F(GFCharstringTest, StemHintsSnapAlignAndMap) {
  GFHintData hints;
  hints.stdHW = 50;
  hints.topZones = 1;
  hints.top[0][0] = 700;
  hints.top[0][1] = 710;
  hints.blueShift = 7;
  hints.blueFuzz = 1;
  auto context = [&](float scale) {
    auto c = std::make_unique<GFCharstringContext>(nullptr, false, false, 0, 2);
    c->fHintParams = &hints;
    c->fMatrix[0] = c->fMatrix[3] = scale;
    return c;
  };
  const struct {
    float scale, position, width, deviceWidth;
  } widths[] = {
      {0.1f, 0, 52, 5.0f},     // within 0.6 pixels of StdHW: snapped to 50
      {1.0f, 0, 52, 52.0f},    // 2 pixels away: kept
      {0.1f, 0, 22.5f, 1.0f},  // 2.25 pixels, snapped width off its floor: one pixel
      {0.1f, 0, 24.5f, 2.45f},
      {0.1f, 52, -52, 5.0f},   // a negative width is turned round
  };
  for (const auto& w : widths) {
    auto c = context(w.scale);
    c->AddHStem(w.position, w.width);
    ASSERT_EQ(c->HEdgeCount(), 2);
    EXPECT_FLOAT_EQ(c->HEdge(0), std::min(w.position, w.position + w.width));
    EXPECT_NEAR(c->HDevice(1) - c->HDevice(0), w.deviceWidth, 1e-4) << w.width << " at " << w.scale;
    c->AddHStem(w.position, w.width);  // the same stem again is ignored
    EXPECT_EQ(c->HEdgeCount(), 2);
  }
  // A top zone takes the top edge: overshoot kept at full size, suppressed
  // when small.
  auto big = context(1.0f);
  big->AddHStem(650, 55);
  EXPECT_FLOAT_EQ(big->HDevice(1), 705);
  auto small = context(0.05f);
  small->AddHStem(650, 55);
  EXPECT_FLOAT_EQ(small->HDevice(1), 35);

  auto plain = context(2.0f);
  float x = 3, y = 4;
  plain->MapPoint(x, y);
  EXPECT_FLOAT_EQ(x, 6);
  EXPECT_FLOAT_EQ(y, 8);
  auto mapped = context(1.0f);
  mapped->AddHStem(100, 40);
  x = 0, y = 120;
  mapped->MapPoint(x, y);
  EXPECT_FLOAT_EQ(y, 120);  // between the edges of an unsnapped stem
  y = 0;
  mapped->MapPoint(x, y);
  EXPECT_FLOAT_EQ(y, 0);
}

TEST_F(GFCharstringTest, Stem3KeepsEqualGapsAndFixesTheTable) {
  // Three stems 60 units wide, 140 units apart, at scales that round their
  // positions differently: the device gaps come out equal.
  const float v[6] = {500, 60, 100, 60, 300, 60};  // any order
  for (bool vertical : {true, false}) {
    for (float scale = 0.011f; scale < 0.08f; scale += 0.0013f) {
      GFCharstringContext c(nullptr, false, false, 500, 2);
      c.fMatrix[0] = c.fMatrix[3] = scale;
      c.fMatrix[4] = c.fMatrix[5] = 0.37f;
      if (vertical) c.AddVStem3(v);
      else c.AddHStem3(v);
      auto device = [&](int i) { return vertical ? c.VDevice(i) : c.HDevice(i); };
      const int32_t g1 = GFTruncate(device(2) - device(1)), g2 = GFTruncate(device(4) - device(3));
      EXPECT_EQ(g1, g2) << (vertical ? "vstem3" : "hstem3") << " at " << scale;
      EXPECT_NEAR(device(1) - device(0), device(5) - device(4), 1e-3);
      EXPECT_EQ(vertical ? c.VEdgeCount() : c.HEdgeCount(), -1);
    }
  }
  // The six edges map their points; later stems leave the table alone until
  // the hints are replaced.
  GFCharstringContext c(nullptr, false, false, 500, 2);
  c.fMatrix[0] = c.fMatrix[3] = 0.05f;
  c.AddHStem3(v);
  EXPECT_FLOAT_EQ(c.HEdge(0), 100);
  EXPECT_FLOAT_EQ(c.HEdge(5), 560);
  float x = 0, y = 300;
  c.MapPoint(x, y);
  EXPECT_FLOAT_EQ(y, c.HDevice(2));
  c.AddHStem(700, 30);
  EXPECT_EQ(c.HEdgeCount(), -1);
  c.ReplaceHints();
  c.AddHStem(700, 30);
  EXPECT_EQ(c.HEdgeCount(), 2);
  // Overlapping stems make no table.
  const float overlapping[6] = {100, 60, 130, 60, 300, 60};
  GFCharstringContext o(nullptr, false, false, 500, 2);
  o.AddVStem3(overlapping);
  EXPECT_EQ(o.VEdgeCount(), 0);
}

TEST_F(GFCharstringTest, VerticalStemsFitOnWholePixelsBetweenTheAnchors) {
  // Scale 0.05 with a 0.6-pixel offset: the anchors are pixels 0 and 50, so
  // the offset's fraction does not move the stems.
  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> stems;  // position, width
    std::vector<float> device;                   // left, right of each
  };
  const Case cases[] = {
      {"one stem, centred", {{483, 60}}, {24, 27}},
      {"first from its floor, last from its rounded right", {{110, 60}, {790, 60}}, {5, 8, 40, 43}},
      {"an inner stem, centred", {{110, 60}, {470, 40}, {790, 60}}, {5, 8, 24, 26, 40, 43}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GFCharstringContext context(nullptr, false, false, 1000, 2);
    context.fMatrix[0] = context.fMatrix[3] = 0.05f;
    context.fMatrix[4] = 0.6f;
    for (const auto& [position, width] : c.stems) context.AddVStem(position, width);
    context.MoveTo(0, 0);  // fits before anything is mapped
    ASSERT_EQ(context.VEdgeCount(), static_cast<int32_t>(c.device.size()));
    for (size_t i = 0; i < c.device.size(); ++i) EXPECT_FLOAT_EQ(context.VDevice(static_cast<int>(i)), c.device[i]) << i;
  }
  // Three stems with equal design gaps keep equal device gaps at any scale;
  // a mirrored scale mirrors the positions.
  for (float scale = 0.011f; scale < 0.08f; scale += 0.0017f) {
    for (float sign : {1.0f, -1.0f}) {
      GFCharstringContext c(nullptr, false, false, 1000, 2);
      c.fMatrix[0] = sign * scale;
      c.fMatrix[3] = scale;
      for (float x : {130.0f, 440.0f, 750.0f}) c.AddVStem(x, 70);
      c.FitVStems();
      auto d = [&](int i) { return sign * c.VDevice(i); };
      EXPECT_FLOAT_EQ(d(2) - d(1), d(4) - d(3)) << scale << " " << sign;
      for (int i = 0; i < 6; i += 2) {
        EXPECT_FLOAT_EQ(d(i + 1) - d(i), d(1) - d(0));
        EXPECT_FLOAT_EQ(d(i), std::round(d(i)));
      }
    }
  }
}

TEST_F(GFCharstringTest, HorizontalStemsFitBetweenZoneAnchors) {
  GFHintData hints;
  hints.topZones = hints.bottomZones = 1;
  hints.top[0][0] = 700, hints.top[0][1] = 710;
  hints.bottom[0][0] = -25, hints.bottom[0][1] = 0;
  hints.blueShift = 7;
  hints.blueFuzz = 1;
  auto context = [&](std::initializer_list<std::pair<float, float>> stems) {
    auto c = std::make_unique<GFCharstringContext>(nullptr, false, false, 1000, 2);
    c->fHintParams = &hints;
    c->fMatrix[0] = c->fMatrix[3] = 0.05f;
    c->fMatrix[5] = 0.3f;
    for (const auto& [position, width] : stems) c->AddHStem(position, width);
    c->FitHints();
    return c;
  };
  // A bottom-aligned stem (overshoot kept) and a top-aligned one (overshoot
  // suppressed) anchor the stem between them, interpolated onto pixels.
  auto o = context({{-12, 40}, {330, 40}, {670, 35}});
  const float placed[] = {-1, 1, 16, 18, 33, 35};
  ASSERT_EQ(o->HEdgeCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(o->HDevice(i), placed[i]) << i;
  // A 21-unit ghost stem at the lower anchor shares the anchors' span.
  auto ghost = context({{-21, 21}, {330, 40}, {670, 35}});
  EXPECT_FLOAT_EQ(ghost->HDevice(0), -1);
  EXPECT_FLOAT_EQ(ghost->HDevice(5), 35);
  EXPECT_NEAR(ghost->HDevice(1), -1 + 36.0f * 21 / 726, 1e-4);
  // Stems well above the baseline get a baseline edge at the origin; it goes
  // when the hints are replaced.
  auto high = context({{300, 50}});
  ASSERT_EQ(high->HEdgeCount(), 3);
  EXPECT_FLOAT_EQ(high->HEdge(0), 0);
  float x = 0, y = 0;
  high->MapPoint(x, y);
  EXPECT_FLOAT_EQ(y, 0.3f);
  EXPECT_FLOAT_EQ(high->HDevice(1), std::round(high->HDevice(1)));
  high->ReplaceHints();
  high->AddHStem(300, 50);
  EXPECT_EQ(high->HEdgeCount(), 2);
}

TEST_F(GFCharstringTest, StemsRepeatedAcrossHintSetsKeepTheirPixels) {
  auto context = [](float scale) {
    auto c = std::make_unique<GFCharstringContext>(nullptr, false, false, 1000, 2);
    c->fMatrix[0] = c->fMatrix[3] = scale;
    c->fMatrix[4] = 0.6f;
    return c;
  };
  // At 0.052 a fresh stem at 118 starts at pixel 6; after a set that put it
  // at pixel 5 it stays there, whether the new set is a subset of the
  // previous one or a different set that shares the stem.
  auto fresh = context(0.052f);
  fresh->AddVStem(118, 60);
  fresh->AddVStem(500, 40);
  fresh->AddVStem(790, 60);
  fresh->FitHints();
  EXPECT_FLOAT_EQ(fresh->VDevice(0), 6);
  for (bool subset : {true, false}) {
    SCOPED_TRACE(subset ? "subset" : "shared stem");
    auto c = context(0.05f);
    c->AddVStem(118, 60);
    c->AddVStem(790, 60);
    c->FitHints();
    ASSERT_FLOAT_EQ(c->VDevice(0), 5);
    c->ReplaceHints();
    c->fMatrix[0] = 0.052f;
    c->AddVStem(118, 60);
    if (!subset) c->AddVStem(500, 40);
    c->FitHints();
    EXPECT_FLOAT_EQ(c->VDevice(0), 5);
    EXPECT_FLOAT_EQ(c->VDevice(1), 8);
  }
}
