/*
 * Runs Type 1 and Type 2 charstrings, turning their bytes into an outline, an advance width and
 * stems fitted to pixels. Step reads one number or operator at a time; numbers go on the context's
 * stack, and operators consume them by calling the context. Stem operators fill sorted tables of
 * design edges and device positions. While fHintData is false, path operators fit changed tables
 * before they map their points and hand them to the recorder. Hint replacement saves the fitted
 * tables, so edges that return in a later set can keep their places. Subroutine calls push frames,
 * each with its own read offset.
 */
#include "fonts/GFCharstring.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fonts/GFException.h"

namespace {
constexpr int kInvalidFont = 10;
constexpr int kLimitCheck = 13;
constexpr int kRangeCheck = 16;

using Ctx = GFCharstringContext;

// For bytes that an operator or number can't do without. Step tests for the frame's end before it
// reads an opcode, so running out there is a normal return, while running out here is an error.
int NextByte(Ctx& c) {
  Ctx::Frame& f = c.fFrames[c.fDepth];
  if (f.offset >= f.length) throw GFPostScriptException(kInvalidFont, "charstring ends inside an operator");
  return f.data[f.offset++];
}

void Push(Ctx& c, float v, const char* op) {
  if (c.fSP >= Ctx::kStackSize) throw GFType1StackOverflow(op);
  c.fStack[c.fSP++] = v;
}

void Need(const Ctx& c, int n, const char* op) {
  if (c.fSP < n) throw GFType1StackUnderflow(op);
}

void ClosePath(Ctx& c) {
  // The codes set by the recorder are 1, 3, 4 and 5, so 0 means that nothing has been drawn yet
  // and there is no path to close.
  if (c.fRecorder.LastOperation() != 0) c.fRecorder.ClosePath();
}

void Metrics(Ctx& c, float sbx, float sby, float wx, float wy) {
  if (!c.fAccentMode) {
    c.fSBX = sbx + c.fAccentX;
    c.fSBY = sby + c.fAccentY;
    c.fAdvX = wx;
    c.fAdvY = wy;
  }
  c.MoveTo(sbx + c.fAccentX, sby + c.fAccentY);
}

// The stem operators' width rule and pairs; answers nothing, clears nothing.
void Stems(Ctx& c, GFCharstringSource* source, bool horizontal, const char* op) {
  int first = 0;
  // With a width pending, an odd count means that the first operand is the width, given as a
  // difference from the nominal width: -50 with a nominal width of 500 gives 450.
  if (c.fWidthPending && (c.fSP % 2) == 1) {
    c.fAdvX = source->fNominalWidth + c.fStack[0];
    first = 1;
  }
  if ((c.fSP - first) % 2) throw GFType1BadArgstack(op);
  float edge = 0;
  // Each pair is a gap from the previous stem's far edge and a width. Operands 10 20 30 5 give
  // stems from 10 to 30 and from 60 to 65.
  for (int i = first; i + 1 < c.fSP; i += 2) {
    edge += c.fStack[i];
    if (horizontal) {
      c.AddHStem(edge, c.fStack[i + 1]);
      // Counted even when AddHStem refuses the stem, because ReadMask works out the mask's length
      // from the stems declared.
      ++c.fHStems;
    } else {
      c.AddVStem(edge, c.fStack[i + 1]);
      ++c.fVStems;
    }
    edge += c.fStack[i + 1];
  }
  c.fWidthPending = false;
}

void ReadMask(Ctx& c, uint8_t* mask) {
  const int64_t stems = int64_t{c.fHStems} + c.fVStems;
  const int64_t bytes = (stems + 7) / 8;
  for (int64_t b = 0; b < bytes; ++b) {
    const int v = NextByte(c);
    for (int bit = 0; bit < 8; ++bit) {
      const int64_t index = b * 8 + bit;
      // Bits beyond the mask array are dropped, but their bytes are still read; left unread, they
      // would be run as operators.
      if (index < Ctx::kMaskSize) mask[index] = (v >> (7 - bit)) & 1;
    }
  }
}

// The curve-count rules of vvcurveto, hhcurveto, vhcurveto and hvcurveto.
bool CurveCountValid(int n) { return (n % 2) ? ((n - 1) % 4 == 0) : (n % 4 == 0); }
}  // namespace

int32_t GFTruncate(float value) {
  // Converting a NaN or an out-of-range float to int is undefined in C++, so these cases are
  // settled first. 2147483647.0f is stored as 2147483648, hence the >= test.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Outline recorder

void GFOutlineRecorder::MoveTo(double x, double y) {
  fOutline->MoveTo({x, y});
  fLast = 1;
}

void GFOutlineRecorder::LineTo(double x, double y) {
  fOutline->LineTo({x, y});
  fLast = 3;
}

void GFOutlineRecorder::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  fOutline->CurveTo({x1, y1}, {x2, y2}, {x3, y3});
  fLast = 4;
}

void GFOutlineRecorder::ClosePath() {
  if (fLast == 5) return;
  fOutline->ClosePath();
  fLast = 5;
}

// Run context

GFCharstringContext::GFCharstringContext(GFOutline* outline, bool forceBold, bool hintData, float defaultWidth,
                                         int32_t)
    : fAdvX(defaultWidth), fRecorder(outline), fForceBold(forceBold), fHintData(hintData) {
  fDepth = 0;
}

namespace {
// The nearest standard or snap width, when within 0.6 device pixels.
float SnapStemWidth(float w, float scale, float standard, const float* snaps, int32_t count) {
  bool have = false;
  float best = 0, distance = 0;
  if (standard != 0) {
    best = standard;
    distance = std::fabs(w - standard);
    have = true;
  }
  for (int32_t i = 0; i < count && i < 48; ++i) {
    const float d = std::fabs(w - snaps[i]);
    if (!have || d < distance) {
      best = snaps[i];
      distance = d;
      have = true;
    }
  }
  // At a scale of 0.1 a width of 84 is 0.4 pixels from 80 and becomes 80; at 0.2 it is 0.8 pixels
  // away and stays 84.
  return have && std::fabs(scale) * distance < 0.6f ? best : w;
}

// Alignment zones: a top zone catches the top, a bottom zone the bottom.
// Answers 1 (top-aligned), 2 (bottom-aligned) or 0, with the device
// position of the aligned edge.
int AlignToZones(const GFHintData* h, float bottom, float top, float sy, float ty, float& zoneDevice) {
  if (!h) return 0;
  const float fuzz = static_cast<float>(h->blueFuzz);
  for (int i = 0; i < h->topZones; ++i) {
    if (top >= h->top[i][0] - fuzz && top <= h->top[i][1] + fuzz) {
      const float flat = static_cast<float>(iround(h->top[i][0] * sy + ty));
      const float o = top - h->top[i][0], f = sy * o;
      // Small overshoot is flattened, larger overshoot shows as at least one pixel. For a top zone
      // from 700 with blueShift 7 and scale 0.02, the flat position is 14: a top at 705 lands on
      // 14, one at 710 on 15.
      zoneDevice = (o >= h->blueShift || f >= 0.5f) ? flat + std::max(f, 1.0f) : flat;
      return 1;
    }
  }
  for (int i = 0; i < h->bottomZones; ++i) {
    if (bottom >= h->bottom[i][0] - fuzz && bottom <= h->bottom[i][1] + fuzz) {
      const float flat = static_cast<float>(iround(h->bottom[i][1] * sy + ty));
      const float o = h->bottom[i][1] - bottom, f = sy * o;
      zoneDevice = (o >= h->blueShift || f >= 0.5f) ? flat - std::max(f, 1.0f) : flat;
      return 2;
    }
  }
  return 0;
}

// The whole-pixel width of a stem w device pixels wide; vertical stems
// round a hair lower.
float DeviceStemWidth(float w, bool forceBold, bool vertical) {
  // The 0.07 moves the rounding point up, so 1.55 pixels give 1 and 1.6 give 2. Forced bold adds
  // half a pixel before that, so 1.1 gives 2.
  float v = forceBold ? w + 0.5f - 0.07f : w - 0.07f;
  if (vertical) v -= 0.00103f;
  return static_cast<float>(iround(v));
}

// Three stems of equal design gaps get equal device gaps: one or two of them
// move by a pixel. dev holds {bottom, top} of the stems in order.
void EqualizeGaps(float dev[3][2], float position1, float position2, float scale) {
  const int32_t g1 = GFTruncate(dev[1][0] - dev[0][1]), g2 = GFTruncate(dev[2][0] - dev[1][1]);
  // r is the first gap as the design asks for it: the scaled distance between the first two stems
  // less the first one's device width.
  const int32_t r = iround((position2 - position1) * scale - (dev[0][1] - dev[0][0]));
  auto move = [&](int stem, float by) {
    dev[stem][0] += by;
    dev[stem][1] += by;
  };
  if (g1 < g2) {
    // Gaps 3 and 5 become 4 and 4 by moving the middle stem. Gaps 3 and 4 become 3 and 3 if r is
    // below 4, otherwise 4 and 4 by moving the two upper stems.
    if (g2 - g1 == 2) move(1, 1);
    else if (r < g2) move(2, -1);
    else move(1, 1), move(2, 1);
  } else if (g1 > g2) {
    if (g1 - g2 == 2) move(1, -1);
    else if (r >= g1) move(2, 1);
    else move(1, -1), move(2, -1);
  }
}
}  // namespace

// Inserts both edges of a stem in ascending order and moves the parallel arrays along, so an index
// means the same edge in each. adjusted and marks may be null for an axis without them. A stem is
// refused whole, with false, when a recorded edge lies anywhere from low to high: 120 to 140 is
// refused after 100 to 120.
bool GFCharstringContext::AddEdges(float* edges, float* device, int32_t& count, float low, float high, float devLow,
                                   float devHigh, float* adjusted, float adjLow, float adjHigh, uint8_t* marks,
                                   uint8_t markLow, uint8_t markHigh) {
  for (int i = 0; i < count; ++i) {
    if (edges[i] > low && edges[i] <= high) return false;  // overlaps a recorded stem
    if (edges[i] == low) return false;
  }
  if (count + 2 > kMaxEdges) return false;  // a full table takes no more edges
  const float values[2][3] = {{low, devLow, adjLow}, {high, devHigh, adjHigh}};
  const uint8_t mark[2] = {markLow, markHigh};
  for (int k = 0; k < 2; ++k) {
    const float* v = values[k];
    int at = count;
    while (at > 0 && edges[at - 1] > v[0]) {
      edges[at] = edges[at - 1];
      device[at] = device[at - 1];
      if (adjusted) adjusted[at] = adjusted[at - 1];
      if (marks) marks[at] = marks[at - 1];
      --at;
    }
    edges[at] = v[0];
    device[at] = v[1];
    if (adjusted) adjusted[at] = v[2];
    if (marks) marks[at] = mark[k];
    ++count;
  }
  fHintsChanged = true;
  return true;
}

void GFCharstringContext::AddHStem(float position, float width) {
  if (fHCount < 0) return;
  // A negative width gives the stem from its other edge: 100 with -20 becomes 80 with 20, as the
  // edge table needs low before high.
  if (width < 0) {
    position += width;
    width = -width;
  }
  position += fSBY;
  const float sy = fMatrix[3], ty = fMatrix[5];
  float bottom = position;
  const float top = position + width;
  float zoneDevice = 0;
  const int aligned = AlignToZones(fHintParams, bottom, top, sy, ty, zoneDevice);
  const float snapped = fHintParams ? SnapStemWidth(width, sy, fHintParams->stdHW, fHintParams->stemSnapH,
                                                    fHintParams->stemSnapHCount)
                                    : width;
  // An unaligned stem shrinks or grows about its middle: 84 units snapped to 80 start 2 units
  // higher. An aligned one has an edge held by its zone instead.
  if (!aligned) bottom += (width - snapped) / 2;
  float deviceWidth = snapped * sy;
  // Under 2.4 pixels, a stem whose snapped width isn't the whole units of its own width becomes
  // exactly one pixel; a stem of 80 that stays 80 keeps its fraction for FitHStems to round.
  if (snapped != static_cast<float>(ifloor(width)) && deviceWidth < 2.4f) {
    deviceWidth = 1;
    fForcedPixel = true;
  }
  float devBottom, devTop;
  if (aligned == 1) {
    devTop = zoneDevice;
    devBottom = devTop - deviceWidth;
  } else if (aligned == 2) {
    devBottom = zoneDevice;
    devTop = devBottom + deviceWidth;
  } else {
    devBottom = bottom * sy + ty;
    devTop = devBottom + deviceWidth;
  }
  // The baseline edge added by FitHStems has no partner. It has to go before a pair is added,
  // since the fitting reads edges 2k and 2k+1 as one stem.
  if (fHBaseline && fHCount > 0) DropBaseline();
  // The marks, 2 on the bottom edge and 1 on the top edge, name the edge a zone holds; FitHStems
  // anchors the set on them.
  AddEdges(fHEdges, fHDevice, fHCount, position, top, devBottom, devTop, nullptr, 0, 0, fHMarks,
           aligned == 2 ? 2 : 0, aligned == 1 ? 1 : 0);
}

void GFCharstringContext::AddVStem(float position, float width) {
  if (fVCount < 0) return;
  if (width < 0) {
    position += width;
    width = -width;
  }
  position += fSBX;
  const float sx = fMatrix[0], tx = fMatrix[4];
  const float snapped = fHintParams ? SnapStemWidth(width, sx, fHintParams->stdVW, fHintParams->stemSnapV,
                                                    fHintParams->stemSnapVCount)
                                    : width;
  // The snapped stem keeps its left edge, middle or right edge by where it
  // lies in the advance width.
  float left = position;
  const float middle = position + width / 2;
  // With an advance of 600, a stem whose middle is at or below 198 keeps its left edge, up to 402
  // its middle, and beyond that its right edge.
  if (snapped != width) {
    if (middle <= 0.33f * fAdvX) left = position;
    else if (middle <= 0.67f * fAdvX) left = middle - snapped / 2;
    else left = position + width - snapped;
  }
  const float devLeft = static_cast<float>(iround(left * sx + tx));
  // fVEdges gets the edges as declared, for mapping outline points, and fVAdjusted the snapped
  // ones, from which FitVStems works out widths and positions.
  AddEdges(fVEdges, fVDevice, fVCount, position, position + width, devLeft, devLeft + snapped * sx, fVAdjusted, left,
           left + snapped);
}

void GFCharstringContext::AddHStem3(const float v[6]) { AddStem3(v, false); }

void GFCharstringContext::AddVStem3(const float v[6]) { AddStem3(v, true); }

void GFCharstringContext::AddStem3(const float v[6], bool vertical) {
  struct Stem {
    float position, width;
  } stems[3];
  for (int i = 0; i < 3; ++i) {
    stems[i] = {v[2 * i], v[2 * i + 1]};
    if (stems[i].width < 0) stems[i] = {stems[i].position + stems[i].width, -stems[i].width};
    stems[i].position += vertical ? fSBX : fSBY;
  }
  std::sort(stems, stems + 3, [](const Stem& a, const Stem& b) { return a.position < b.position; });
  float edges[6];
  for (int i = 0; i < 3; ++i) {
    edges[2 * i] = stems[i].position;
    edges[2 * i + 1] = stems[i].position + stems[i].width;
  }
  for (int i = 1; i < 6; ++i) {
    if (edges[i] < edges[i - 1]) return;  // overlapping stems make no table
  }
  const float s = vertical ? fMatrix[0] : fMatrix[3], t = vertical ? fMatrix[4] : fMatrix[5];
  float dev[3][2];
  for (int i = 0; i < 3; ++i) {
    const float width = stems[i].width;
    float bottom = stems[i].position, zoneDevice = 0;
    const int aligned = vertical ? 0 : AlignToZones(fHintParams, bottom, bottom + width, s, t, zoneDevice);
    float snapped = width;
    if (fHintParams) {
      snapped = vertical ? SnapStemWidth(width, s, fHintParams->stdVW, fHintParams->stemSnapV,
                                         fHintParams->stemSnapVCount)
                         : SnapStemWidth(width, s, fHintParams->stdHW, fHintParams->stemSnapH,
                                         fHintParams->stemSnapHCount);
    }
    if (!vertical && !aligned) bottom += (width - snapped) / 2;
    float pixels = snapped * s;
    // The outer two vertical stems take the one-pixel rule.
    if (vertical && i != 1 && snapped != static_cast<float>(ifloor(width)) && pixels < 2.4f) {
      pixels = 1;
      fForcedPixel = true;
    }
    float d = DeviceStemWidth(pixels, fForceBold, vertical);
    if (d == 0) d = pixels < 0 ? -1.0f : 1.0f;
    if (aligned == 1) {
      dev[i][1] = zoneDevice;
      dev[i][0] = zoneDevice - d;
    } else if (aligned == 2) {
      dev[i][0] = zoneDevice;
      dev[i][1] = zoneDevice + d;
    } else {
      dev[i][0] = vertical ? static_cast<float>(iround(bottom * s + t)) : bottom * s + t;
      dev[i][1] = dev[i][0] + d;
    }
  }
  EqualizeGaps(dev, stems[0].position, stems[1].position, s);
  // Written directly over whatever the table held, with device positions already final. The count
  // of -1 set below keeps the fitting functions away, and MapAxis reads it as six edges.
  float* table = vertical ? fVEdges : fHEdges;
  float* device = vertical ? fVDevice : fHDevice;
  for (int i = 0; i < 6; ++i) {
    table[i] = edges[i];
    device[i] = dev[i / 2][i % 2];
  }
  if (!vertical) fHBaseline = false;
  (vertical ? fVCount : fHCount) = -1;  // the table is complete: later stems are not added
}

void GFCharstringContext::FitVStems() {
  fHintsChanged = false;
  const int32_t n = fVCount;
  if (n <= 0) return;  // none, or the fixed table of vstem3
  fSaved = false;
  if (ReusePrevious(fVEdges, fVDevice, n, fPrevV)) return;
  const float sx = fMatrix[0], tx = fMatrix[4];
  const float lsb = fSBX, advance = fAdvX;
  // Anchors: the side bearing and the advance width on whole pixels.
  const int32_t left = ifloor(lsb * sx + tx), right = ifloor(advance * sx + tx);
  float S = sx, T = tx;
  // Scales so that the side bearing and the advance both fall on whole pixels. With scale 0.02,
  // bearing 50 and advance 610, left is 1 and right is 12: 560 units span 11 pixels, and an edge
  // at 50 maps to 1.
  if (right > 0 && advance != lsb && right != left) {
    S = static_cast<float>(right - left) / (advance - lsb);
    T = static_cast<float>(left);
  } else {
    fSBX = 0;
  }
  if (S < 0) S = -S, T = -T;
  const int32_t stems = n / 2;
  for (int32_t k = 0; k < stems; ++k) {
    const float a0 = fVAdjusted[2 * k], a1 = fVAdjusted[2 * k + 1];
    const float dl = (a0 - lsb) * S + T, dr = (a1 - lsb) * S + T;
    float D = DeviceStemWidth(std::fabs((a1 - a0) * sx), fForceBold, true);
    if (D == 0 && a1 - a0 > 5) D = 1;
    float l, r;
    // Of several stems the first is placed by its left edge and the last by its right one; the
    // others, and a stem on its own, by their middle.
    if (stems >= 2 && k == 0) {
      l = std::floor(dl);
      r = l + D;
    } else if (stems >= 2 && k == stems - 1) {
      r = static_cast<float>(iround(dr));
      l = r - D;
    } else {
      const float c = dl + dr;
      // An odd width centres on half a pixel and an even one on a whole pixel, so both edges land
      // on whole pixels. With dl + dr at 20.6, width 3 gives 9 to 12 and width 2 gives 9 to 11.
      const float centre = (static_cast<int32_t>(D) % 2) ? static_cast<float>(iround((c + 1) / 2)) - 0.5f
                                                           : static_cast<float>(iround(c / 2));
      l = std::trunc(centre - D / 2);
      r = std::trunc(centre + D / 2);
    }
    // Edges within a pixel of those of earlier hint sets take their places.
    auto nearest = [&](float v) {
      int32_t found = -1;
      float best = 0;
      for (int32_t i = 0; i < fMerged.count; ++i) {
        const float distance = std::fabs(fMerged.edges[i] - v);
        if (S * distance < 1 && (found < 0 || distance < best)) found = i, best = distance;
      }
      return found;
    };
    const float sign = sx < 0 ? -1.0f : 1.0f;
    const int32_t li = nearest(fVEdges[2 * k]), ri = nearest(fVEdges[2 * k + 1]);
    bool done = false;
    // The last stem takes just its right edge from earlier sets. For the others a known left edge
    // leads, and the right one is taken too when it is the very next recorded edge; otherwise the
    // width D decides.
    if (!(stems >= 2 && k == stems - 1) && li >= 0) {
      l = sign * fMerged.device[li];
      if (ri == li + 1) {
        r = sign * fMerged.device[ri];
        done = true;
      } else {
        r = l + D;
      }
    }
    if (!done && ri >= 0) {
      r = sign * fMerged.device[ri];
      l = r - D;
    }
    fVDevice[2 * k] = l;
    fVDevice[2 * k + 1] = r;
  }
  // Three stems of equal design gaps keep equal device gaps.
  if (stems == 3) {
    const float* a = fVAdjusted;
    float* d = fVDevice;
    if (S * std::fabs((a[2] - a[1]) - (a[4] - a[3])) < 0.5f) {
      // C is the first gap less the second. Gaps 6 and 4 become 5 and 5 by moving the middle stem
      // left; gaps 5 and 4 become 4 and 4 by moving the first stem right.
      const int32_t C = GFTruncate((d[2] - d[1]) - (d[4] - d[3]));
      auto move = [&](int stem, float by) {
        d[2 * stem] += by;
        d[2 * stem + 1] += by;
      };
      if (C > 1) move(1, -1);
      else if (C == 1) move(0, 1);
      else if (C < -1) move(1, 1);
      else if (C != 0) move(2, -1);
    }
  }
  if (sx < 0) {
    for (int32_t i = 0; i < n; ++i) fVDevice[i] = -fVDevice[i];
  }
}

void GFCharstringContext::DropBaseline() {
  for (int32_t i = 1; i < fHCount; ++i) {
    fHEdges[i - 1] = fHEdges[i];
    fHDevice[i - 1] = fHDevice[i];
    fHMarks[i - 1] = fHMarks[i];
  }
  --fHCount;
  fHBaseline = false;
}

void GFCharstringContext::FitHints() {
  FitVStems();
  FitHStems();
}

void GFCharstringContext::FitHStems() {
  fHintsChanged = false;
  if (fHBaseline && fHCount > 0) DropBaseline();
  const int32_t n = fHCount;
  if (n <= 0 || n % 2) return;  // none, or the fixed table of hstem3
  fSaved = false;
  if (ReusePrevious(fHEdges, fHDevice, n, fPrevH)) return;
  // Fitted with an upward axis; a mirrored one is mirrored back at the end.
  const bool mirrored = fMatrix[3] < 0;
  const float s = std::fabs(fMatrix[3]), t = mirrored ? -fMatrix[5] : fMatrix[5];
  float* e = fHEdges;
  float* d = fHDevice;
  const uint8_t* m = fHMarks;
  if (mirrored) {
    for (int32_t i = 0; i < n; ++i) d[i] = -d[i];
  }
  const int32_t stems = n / 2;
  float D[kMaxEdges / 2];
  for (int32_t k = 0; k < stems; ++k) {
    D[k] = DeviceStemWidth(d[2 * k + 1] - d[2 * k], fForceBold, false);
    const int32_t width = GFTruncate(e[2 * k + 1] - e[2 * k]);
    // A width of 20 or 21 units marks a ghost stem, which stands for a single edge and may have
    // zero height; other stems that round to nothing get one pixel.
    if (D[k] == 0 && width != 20 && width != 21) D[k] = 1;  // ghost stems keep no height
  }
  auto pixel = [](float v) { return static_cast<float>(iround(v)); };
  // An edge of the previous set keeps its device position there.
  auto Previous = [&](int32_t i) {
    // Lets an edge shared by two hint sets stay where the earlier part of the outline was drawn.
    // Saved positions have the final sign, hence the turn on a mirrored axis.
    for (int32_t j = 0; j < fPrevH.count; ++j) {
      if (fPrevH.edges[j] == e[i]) d[i] = mirrored ? -fPrevH.device[j] : fPrevH.device[j];
    }
  };
  // Anchors: the zone-aligned edges nearest the middle from either side.
  int32_t lo = -1, hi = -1;
  // Ends at the first top-aligned edge, so lo is the highest bottom-aligned edge below it; the
  // loop after it finds hi the same way from above.
  for (int32_t i = 0; i < n && m[i] != 1; ++i) {
    if (m[i] == 2) lo = i;
  }
  for (int32_t i = n - 1; i >= 0 && m[i] != 2; --i) {
    if (m[i] == 1) hi = i;
  }
  const bool single = stems == 1;
  // Without a bottom zone the lowest edge serves as the anchor. A single stem held by a top zone
  // hangs its width below it; a single stem without marks is left for the steps below, which round
  // both its edges.
  if (lo < 0) {
    lo = 0;
    if (single && m[1] == 1) {
      d[0] = d[1] - D[0];
    } else if (!(single && m[0] == 0 && m[1] == 0)) {
      const float distance = d[1] - d[0];
      d[0] = pixel(d[0]);
      if (n > 1 && hi != 1) d[1] = d[0] + distance;
    }
  }
  if (hi < 0) {
    hi = n - 1;
    if (single && m[0] == 2) {
      d[1] = d[0] + D[0];
    } else if (!(single && m[0] == 0 && m[1] == 0)) {
      const float distance = d[n - 1] - d[n - 2];
      d[n - 1] = pixel(d[n - 1]);
      if (n - 2 != lo) d[n - 2] = d[n - 1] - distance;
    }
  }
  if (hi <= lo) hi = lo;
  // Fewer pixels than edge intervals between the anchors leave no room to place the inner stems,
  // so only the anchors are rounded.
  if (hi > lo && d[hi] - d[lo] < static_cast<float>(hi - lo)) {
    const float middle = (d[lo] + d[hi]) / 2;
    d[lo] = pixel(d[lo]);
    d[hi] = pixel(d[hi]);
    if (d[lo] == d[hi]) {
      // Both anchors fell on one pixel and must part. An edge held by a zone stays and the other
      // moves; without zones, 4.2 and 4.4 become 4 and 5, while 3.6 and 3.8 become 3 and 4.
      if (m[lo] == 2) d[hi] += 1;
      else if (m[hi] == 1 || middle <= d[lo]) d[lo] -= 1;
      else d[hi] += 1;
    }
  } else if (hi > lo) {
    d[lo] = pixel(d[lo]);
    d[hi] = pixel(d[hi]);
    const float span = e[hi] - e[lo];
    const float factor = span != 0 ? (d[hi] - d[lo]) / span : 1;
    if (lo % 2 == 0 && lo + 1 < hi) d[lo + 1] = d[lo] + D[lo / 2];
    if (hi % 2 == 1 && hi - 1 > lo) d[hi - 1] = d[hi] - D[hi / 2];
    for (int32_t k = 0; k < stems; ++k) {
      const int32_t b = 2 * k;
      if (b <= lo || b + 1 >= hi) continue;  // the anchors' own stems are placed
      const float dl = d[lo] + (e[b] - e[lo]) * factor, dr = d[lo] + (e[b + 1] - e[lo]) * factor;
      const float c = dl + dr;
      const float centre = (static_cast<int32_t>(D[k]) % 2) ? pixel((c + 1) / 2) - 0.5f : pixel(c / 2);
      float l = std::trunc(centre - D[k] / 2), r = std::trunc(centre + D[k] / 2);
      // Keeps the edges in order: with the previous edge at 8, a stem from 7 to 9 shifts to 8 to
      // 10. It is then cut at the upper anchor and to a width of D at most.
      if (l < d[b - 1]) r += d[b - 1] - l, l = d[b - 1];
      if (r > d[hi]) r = d[hi];
      if (l > r) l = r;
      if (r > l + D[k]) r = l + D[k];
      d[b] = l;
      d[b + 1] = r;
      Previous(b), Previous(b + 1);
    }
  }
  // Edges beyond the anchors: whole-pixel steps away from them; a stem keeps
  // its width, a gap of more than 21 units one pixel more than its
  // truncated size.
  auto step = [&](int32_t i, int32_t j) {  // between edges i < j
    if (i % 2 == 0 && j == i + 1) return D[i / 2];
    const float gap = e[j] - e[i];
    return static_cast<float>(GFTruncate(gap * s)) + (gap > 21 ? 1.0f : 0.0f);
  };
  for (int32_t i = lo - 1; i >= 0; --i) d[i] = d[i + 1] - step(i, i + 1), Previous(i);
  for (int32_t i = hi + 1; i < n; ++i) d[i] = d[i - 1] + step(i - 1, i), Previous(i);
  // Ghost stems at the anchors share the span between them.
  if (n > 2 && hi > lo && e[hi] != e[lo]) {
    const float ratio = (d[hi] - d[lo]) / (e[hi] - e[lo]);
    auto ghost = [&](int32_t i, int32_t j) {
      const int32_t w = GFTruncate(e[j] - e[i]);
      return w == 20 || w == 21;
    };
    if (m[lo] == 2 && lo % 2 == 0 && lo + 1 < n && ghost(lo, lo + 1)) d[lo + 1] = d[lo] + ratio * (e[lo + 1] - e[lo]);
    if (m[hi] == 1 && hi % 2 == 1 && ghost(hi - 1, hi)) d[hi - 1] = d[lo] + ratio * (e[hi - 1] - e[lo]);
  }
  // A baseline edge below stems that all lie well above it.
  if (e[0] > 50 && n < kMaxEdges) {
    // With an edge at 0, MapAxis stretches the space below the first stem; without it, points down
    // there would shift along with that stem. The n < kMaxEdges test leaves room for the extra
    // entry.
    for (int32_t i = n; i > 0; --i) {
      e[i] = e[i - 1];
      d[i] = d[i - 1];
      fHMarks[i] = fHMarks[i - 1];
    }
    e[0] = 0;
    d[0] = t;
    fHMarks[0] = 0;
    ++fHCount;
    fHBaseline = true;
  }
  if (mirrored) {
    for (int32_t i = 0; i < fHCount; ++i) d[i] = -d[i];
  }
}

bool GFCharstringContext::ReusePrevious(const float* edges, float* device, int32_t count, const EdgeSet& previous) {
  // Succeeds only if the whole set occurs in the previous one; device is written after the check,
  // so a failed match leaves it as it was. Previous edges 0 20 100 120 serve a set of 100 120.
  // Both lists ascend, so one pass is enough.
  if (count <= 0 || count > previous.count) return false;
  int32_t j = 0;
  for (int32_t i = 0; i < count; ++i) {
    while (j < previous.count && previous.edges[j] < edges[i]) ++j;
    if (j == previous.count || previous.edges[j] != edges[i]) return false;
  }
  for (int32_t i = 0, k = 0; i < count; ++i) {
    while (previous.edges[k] != edges[i]) ++k;
    device[i] = previous.device[k];
  }
  return true;
}

void GFCharstringContext::ReplaceHints() {
  if (fHintsChanged) FitHints();
  if (!fSaved) {
    // This set becomes the previous one; its vertical edges join the list
    // later stems line up with.
    const int32_t skip = fHBaseline ? 1 : 0;
    // The artificial baseline isn't saved, and the -1 of a three-stem table becomes zero edges.
    fPrevH.count = std::max(0, fHCount - skip);
    for (int32_t i = 0; i < fPrevH.count; ++i) {
      fPrevH.edges[i] = fHEdges[i + skip];
      fPrevH.device[i] = fHDevice[i + skip];
    }
    fPrevV.count = std::max(0, fVCount);
    std::copy(fVEdges, fVEdges + fPrevV.count, fPrevV.edges);
    std::copy(fVDevice, fVDevice + fPrevV.count, fPrevV.device);
    if (fMerged.count + fPrevV.count < kMaxEdges) {
      for (int32_t i = 0; i < fPrevV.count; ++i) {
        int32_t at = 0;
        while (at < fMerged.count && fMerged.edges[at] < fVEdges[i]) ++at;
        // An edge already known keeps its first position, so later sets line up with what has been
        // drawn.
        if (at < fMerged.count && fMerged.edges[at] == fVEdges[i]) continue;
        for (int32_t k = fMerged.count; k > at; --k) {
          fMerged.edges[k] = fMerged.edges[k - 1];
          fMerged.device[k] = fMerged.device[k - 1];
        }
        fMerged.edges[at] = fVEdges[i];
        fMerged.device[at] = fVDevice[i];
        ++fMerged.count;
      }
    }
    fSaved = true;
  }
  fHBaseline = false;
  fHintsChanged = true;
  // Zero also lifts the -1 of a three-stem table, so the next set can add stems.
  fHCount = 0;
  fVCount = 0;
  fForcedPixel = false;
}

// Maps a design coordinate through the edge table: straight lines between edges, and the plain
// scale beyond the outer ones. With edges 0 and 100 at device 0 and 12 and scale 0.1, 50 maps to 6
// and 150 to 17. An empty table leaves just scale and offset.
float GFCharstringContext::MapAxis(float v, const float* e, const float* d, int32_t n, float s, float t) const {
  if (n == -1) n = 6;  // the three stems of hstem3 or vstem3
  if (n <= 0) return v * s + t;
  if (v <= e[0]) return d[0] - s * (e[0] - v);
  if (v >= e[n - 1]) return d[n - 1] + s * (v - e[n - 1]);
  int i = 1;
  while (i < n && e[i] <= v) ++i;
  const float de = e[i] - e[i - 1], dd = d[i] - d[i - 1];
  const float slope = (de != 0 && dd != 0) ? dd / de : 0;
  return d[i - 1] + (v - e[i - 1]) * slope;
}

void GFCharstringContext::MapPoint(float& x, float& y) const {
  // The axes are mapped one by one from matrix entries 0, 3, 4 and 5; entries 1 and 2, which slant
  // or rotate, enter only in MapMatrix.
  const float mx = MapAxis(x, fVEdges, fVDevice, fVCount, fMatrix[0], fMatrix[4]);
  const float my = MapAxis(y, fHEdges, fHDevice, fHCount, fMatrix[3], fMatrix[5]);
  x = mx;
  y = my;
}

void GFCharstringContext::MapMatrix(float& x, float& y) const {
  const float mx = fMatrix[0] * x + fMatrix[2] * y + fMatrix[4];
  const float my = fMatrix[1] * x + fMatrix[3] * y + fMatrix[5];
  x = mx;
  y = my;
}

int32_t GFCharstringContext::MoveTo(float x, float y) {
  // Fitting waits until a path operator needs the tables, so a run of stem operators is fitted
  // once, as a whole.
  if (fHintsChanged && !fHintData) FitHints();
  // x and y are absolute, unlike those of LineTo and CurveTo. The recorder hears of the move when
  // a segment follows, so moves in a row leave no empty subpaths.
  fX = x;
  fY = y;
  fJustMoved = true;
  return 0;
}

int32_t GFCharstringContext::LineTo(float dx, float dy) {
  if (fHintsChanged && !fHintData) FitHints();
  float sx = fDeviceX, sy = fDeviceY;
  if (fJustMoved) {
    sx = fX;
    sy = fY;
    Map(sx, sy);
  }
  float ex = fX + dx, ey = fY + dy;
  Map(ex, ey);
  // A level or upright line takes over the start's device coordinate, so it stays straight even if
  // hints were replaced since that point was mapped.
  if (!fHintData) {
    if (dx == 0) ex = sx;
    else if (dy == 0) ey = sy;
  }
  if (fJustMoved) fRecorder.MoveTo(sx, sy);
  // A line that shrinks to nothing in device space isn't recorded, but the current design point
  // still advances below.
  if (ex != sx || ey != sy) fRecorder.LineTo(ex, ey);
  fJustMoved = false;
  fDeviceX = ex;
  fDeviceY = ey;
  fX += dx;
  fY += dy;
  return 0;
}

int32_t GFCharstringContext::CurveTo(float dx1, float dy1, float dx2, float dy2, float dx3, float dy3) {
  if (fHintsChanged && !fHintData) FitHints();
  float px = fDeviceX, py = fDeviceY;
  if (fJustMoved) {
    px = fX;
    py = fY;
    Map(px, py);
    fRecorder.MoveTo(px, py);
  }
  const float steps[3][2] = {{dx1, dy1}, {dx2, dy2}, {dx3, dy3}};
  float device[3][2];
  for (int i = 0; i < 3; ++i) {
    fX += steps[i][0];
    fY += steps[i][1];
    float x = fX, y = fY;
    Map(x, y);
    // A control point that shares a design coordinate with the point before it shares its device
    // coordinate too, so level and upright tangents stay so.
    if (steps[i][0] == 0) x = px;
    if (steps[i][1] == 0) y = py;
    device[i][0] = px = x;
    device[i][1] = py = y;
  }
  fRecorder.CurveTo(device[0][0], device[0][1], device[1][0], device[1][1], device[2][0], device[2][1]);
  fJustMoved = false;
  fDeviceX = px;
  fDeviceY = py;
  return 0;
}

// Interpreter

int32_t GFCharstringInterpreter::RunProgram(const GFSubrRef& program, std::vector<float>& operands) {
  if (operands.size() > static_cast<size_t>(Ctx::kStackSize)) throw GFType1StackOverflow("number");
  // The outline is local and dropped: the caller gets the operands left on the stack and the
  // offset reached in the outermost frame.
  GFOutline outline;
  Ctx c(&outline, fSource->fHints.forceBold, fSource->fHints.present, fSource->fDefaultWidth, 2);
  c.fHintParams = &fSource->fHints;
  const int32_t length = program.data ? std::max(program.length, 0) : 0;
  c.fFrames[0] = {program.data, length, std::clamp(program.start, 0, length)};
  c.fDepth = 0;
  // Kind 2 may give the width as an extra first operand; kind 1 sets it by hsbw or sbw.
  c.fWidthPending = fSource->fKind == 2;
  for (float v : operands) c.fStack[c.fSP++] = v;
  c.fState = Ctx::kRunning;
  try {
    while (c.fState == Ctx::kRunning) Run(c);
  } catch (const GFFloatingPointException& e) {
    throw GFPostScriptException(kRangeCheck, e.GetMessage());
  }
  operands.assign(c.fStack, c.fStack + c.fSP);
  return c.fFrames[0].offset;
}

int32_t GFCharstringInterpreter::Run(Ctx& c) {
  while (c.fState == Ctx::kRunning) Step(c);
  return 0;
}

void GFCharstringInterpreter::Enter(Ctx& c, const GFSubrRef& ref) {
  if (!ref.data) return;
  if (c.fDepth + 1 >= Ctx::kFrames) throw GFPostScriptException(kLimitCheck, "subroutines nested too deeply");
  const int32_t length = std::max(ref.length, 0);
  c.fFrames[++c.fDepth] = {ref.data, length, std::clamp(ref.start, 0, length)};
}

int32_t GFCharstringInterpreter::CallSubr(Ctx& c, int32_t number) {
  Enter(c, fSource->LocalSubr(number, c));
  return 0;
}

int32_t GFCharstringInterpreter::AlternatingCurves(Ctx& c, int32_t count, bool horizontal) {
  const float* a = c.fStack;
  const int curves = count / 4;
  for (int i = 0; i < curves; ++i, a += 4) {
    // With nine operands, two curves use eight and the last one gets the ninth as its otherwise
    // zero end component: 9 / 4 is 2, and a[4] is then s[8].
    const float e = (i == curves - 1 && (count % 2)) ? a[4] : 0;
    if (horizontal) c.CurveTo(a[0], 0, a[1], a[2], e, a[3]);
    else c.CurveTo(0, a[0], a[1], a[2], a[3], e);
    horizontal = !horizontal;
  }
  return 0;
}

void GFCharstringInterpreter::Step(Ctx& c) {
  Ctx::Frame& frame = c.fFrames[c.fDepth];
  if (frame.offset >= frame.length) {
    // Running off the end: a subroutine returns, the charstring ends.
    if (c.fDepth > 0) --c.fDepth;
    else c.fState = Ctx::kFinished;
    return;
  }
  const int v = NextByte(c);
  // Bytes from 32 up start numbers: 139 is 0, 247 0 is 108, 250 255 is 1131 and 251 0 is -108.
  if (v >= 32) {
    float value;
    if (v <= 246) {
      value = static_cast<float>(v - 139);
    } else if (v <= 250) {
      value = static_cast<float>((v - 247) * 256 + NextByte(c) + 108);
    } else if (v <= 254) {
      value = static_cast<float>(-(v - 251) * 256 - NextByte(c) - 108);
    } else {
      uint32_t u = 0;
      for (int i = 0; i < 4; ++i) u = u << 8 | static_cast<uint32_t>(NextByte(c));
      const int32_t n = static_cast<int32_t>(u);
      // Kind 1 reads the four bytes as an integer, the other as 16.16 fixed point: 00 01 80 00 is
      // 1.5.
      value = fSource->fKind == 1 ? static_cast<float>(n) : static_cast<float>(n / 65536.0);
    }
    Push(c, value, "number");
    return;
  }
  float* s = c.fStack;
  const int n = c.fSP;
  switch (v) {
    case 1: case 18:
      Stems(c, fSource, true, "hstem");
      c.fSP = 0;
      break;
    case 3: case 23:
      Stems(c, fSource, false, "vstem");
      c.fSP = 0;
      break;
    case 4: case 21: case 22: {
      const char* name = v == 4 ? "vmoveto" : v == 21 ? "rmoveto" : "hmoveto";
      const int args = v == 21 ? 2 : 1;
      Need(c, args, name);
      ClosePath(c);
      int first = 0;
      if (c.fWidthPending && n == args + 1) {
        c.fAdvX = fSource->fNominalWidth + s[0];
        first = 1;
      }
      const float dx = v == 4 ? 0 : s[first];
      const float dy = v == 4 ? s[first] : v == 21 ? s[first + 1] : 0;
      c.MoveTo(c.fX + dx, c.fY + dy);
      c.fWidthPending = false;
      c.fSP = 0;
      break;
    }
    case 5:
      Need(c, 2, "rlineto");
      if (n % 2) throw GFType1BadArgstack("rlineto");
      for (int i = 0; i < n; i += 2) c.LineTo(s[i], s[i + 1]);
      c.fSP = 0;
      break;
    case 6: case 7: {
      Need(c, 1, v == 6 ? "hlineto" : "vlineto");
      bool horizontal = v == 6;
      for (int i = 0; i < n; ++i, horizontal = !horizontal) {
        if (horizontal) c.LineTo(s[i], 0);
        else c.LineTo(0, s[i]);
      }
      c.fSP = 0;
      break;
    }
    case 8:
      if (n % 6) throw GFType1BadArgstack("rrcurveto");
      for (int i = 0; i < n; i += 6) c.CurveTo(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
      c.fSP = 0;
      break;
    case 9:
      ClosePath(c);
      c.fSP = 0;
      break;
    case 10: {
      Need(c, 1, "callsubr");
      const int32_t number = GFTruncate(s[--c.fSP]);
      CallSubr(c, number);
      break;
    }
    case 11:
      if (c.fDepth == 0) throw GFPostScriptException(kInvalidFont, "return outside a subroutine");
      --c.fDepth;
      break;
    case 13:
      Need(c, 1, "hsbw");
      if (n == 2) Metrics(c, s[0], 0, s[1], 0);
      else Metrics(c, 0, 0, s[0], 0);
      c.fSP = 0;
      break;
    case 14:
      // Endchar with four operands, or five with a width, builds an accented glyph from two
      // others. The state ends the loop here; the offsets and the two codes are left in the
      // context for its owner.
      if (fSource->fKind == 2 && c.fWidthPending && (n == 4 || n == 5)) {
        const int f = n - 4;
        if (n == 5) c.fAdvX = fSource->fNominalWidth + s[0];
        c.fAccentSB = 0;
        c.fAccentX = s[f];
        c.fAccentY = s[f + 1];
        c.fBaseCode = GFTruncate(s[f + 2]);
        c.fAccentCode = GFTruncate(s[f + 3]);
        c.fState = Ctx::kAccentPending;
        break;
      }
      ClosePath(c);
      if (c.fWidthPending && n == 1) c.fAdvX = fSource->fNominalWidth + s[0];
      c.fWidthPending = false;
      c.fState = Ctx::kFinished;
      break;
    case 16: {
      Need(c, 2, "blend");
      const int64_t count = GFTruncate(s[n - 1]);
      const int64_t k = fSource->fWeights ? fSource->fMasters : 0;
      // Without master designs no operand count is right: the font is no
      // multiple-master font.
      if (k < 1) throw GFType1IlegalBlend();
      // count and k are 64-bit, so the product can't overflow. Three results from two masters need
      // six values and the count itself, seven operands in all.
      if (count < 0 || count * k + 1 > n) throw GFType1BadArgstack("=blend\n");
      const int64_t base = n - 1 - count * k;
      float results[Ctx::kStackSize];
      for (int64_t i = 0; i < count; ++i) {
        float r = fSource->fWeights[0] * s[base + i];
        for (int64_t j = 1; j < k; ++j) r += fSource->fWeights[j] * s[base + count + i * (k - 1) + (j - 1)];
        results[i] = r;
      }
      std::copy(results, results + count, s + base);
      c.fSP = static_cast<int32_t>(base + count);
      break;
    }
    case 19: case 20: {
      const char* name = v == 19 ? "hintmask" : "cntrmask";
      // Operands left before a mask are vertical stems without an operator of their own. They must
      // be counted before ReadMask, whose length depends on them.
      if (n > 0) Stems(c, fSource, false, name);
      c.fWidthPending = false;
      ReadMask(c, v == 19 ? c.fHintMask : c.fCounterMask);
      c.fSP = 0;
      break;
    }
    case 24:
      Need(c, 8, "rcurveline");
      if ((n - 2) % 6) throw GFType1BadArgstack("rcurveline");
      for (int i = 0; i + 6 <= n - 2; i += 6) c.CurveTo(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
      c.LineTo(s[n - 2], s[n - 1]);
      c.fSP = 0;
      break;
    case 25:
      Need(c, 8, "rlinecurve");
      if ((n - 6) % 2) throw GFType1BadArgstack("rlinecurve");
      for (int i = 0; i + 2 <= n - 6; i += 2) c.LineTo(s[i], s[i + 1]);
      c.CurveTo(s[n - 6], s[n - 5], s[n - 4], s[n - 3], s[n - 2], s[n - 1]);
      c.fSP = 0;
      break;
    case 26: case 27: {
      const char* name = v == 26 ? "vvcurveto" : "hhcurveto";
      Need(c, 4, name);
      if (!CurveCountValid(n)) throw GFType1BadArgstack(name);
      int i = 0;
      float extra = 0;
      // The odd operand bends only the first curve's start, so it is set back to 0 after use.
      if (n % 2) extra = s[i++];
      for (; i + 4 <= n; i += 4) {
        if (v == 26) c.CurveTo(extra, s[i], s[i + 1], s[i + 2], 0, s[i + 3]);
        else c.CurveTo(s[i], extra, s[i + 1], s[i + 2], s[i + 3], 0);
        extra = 0;
      }
      c.fSP = 0;
      break;
    }
    case 28: {
      // Two statements, because the order of two calls within one expression isn't fixed in C++.
      // FF 38 gives -200.
      const int hi = NextByte(c);
      const int lo = NextByte(c);
      Push(c, static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(hi << 8 | lo))), "shortint");
      break;
    }
    case 29: {
      Need(c, 1, "callsubr");
      const int32_t number = GFTruncate(s[--c.fSP]);
      Enter(c, fSource->GlobalSubr(number, c));
      break;
    }
    case 30: case 31:
      Need(c, 4, v == 30 ? "vhcurveto" : "hvcurveto");
      if (!CurveCountValid(n)) throw GFType1BadArgstack("=hvcurveto");
      AlternatingCurves(c, n, v == 31);
      c.fSP = 0;
      break;
    case 12:
      Escape(c, NextByte(c));
      break;
    default:
      break;  // 0, 2, 15, 17: skipped
  }
}

void GFCharstringInterpreter::Escape(Ctx& c, int op) {
  float* s = c.fStack;
  const int n = c.fSP;
  auto unary = [&](const char* name) { Need(c, 1, name); };
  auto binary = [&](const char* name) {
    Need(c, 2, name);
    --c.fSP;
  };
  switch (op) {
    case 1: case 2: {
      Need(c, 6, op == 1 ? "vstem3" : "hstem3");
      float v[6];
      std::copy(s, s + 6, v);
      if (op == 1) c.AddVStem3(v);
      else c.AddHStem3(v);
      c.fSP = 0;
      break;
    }
    case 3: binary("and"); s[n - 2] = (s[n - 2] != 0 && s[n - 1] != 0) ? 1 : 0; break;
    case 4: binary("or"); s[n - 2] = (s[n - 2] != 0 || s[n - 1] != 0) ? 1 : 0; break;
    case 5: unary("not"); s[n - 1] = s[n - 1] == 0 ? 1 : 0; break;
    case 6:
      Need(c, 5, "seac");
      c.fAccentSB = s[0];
      // The accent's own bearing is taken off and the glyph's added: with s[0] at 50, s[1] at 200
      // and a bearing of 30, the offset is 180.
      c.fAccentX = s[1] - s[0] + c.fSBX;
      c.fAccentY = s[2];
      c.fBaseCode = GFTruncate(s[3]);
      c.fAccentCode = GFTruncate(s[4]);
      c.fState = Ctx::kAccentPending;
      break;
    case 7:
      Need(c, 4, "sbw");
      Metrics(c, s[0], s[1], s[2], s[3]);
      c.fSP = 0;
      break;
    case 8:
      Need(c, 4, "store");
      fSource->Store(GFTruncate(s[n - 4]), GFTruncate(s[n - 3]), GFTruncate(s[n - 2]), GFTruncate(s[n - 1]),
                     c.fTransient);
      c.fSP -= 4;
      break;
    case 9: unary("abs"); s[n - 1] = std::fabs(s[n - 1]); break;
    case 10: binary("add"); s[n - 2] = s[n - 2] + s[n - 1]; break;
    case 11: binary("sub"); s[n - 2] = s[n - 2] - s[n - 1]; break;
    case 12: binary("div"); s[n - 2] = s[n - 1] == 0 ? 0 : s[n - 2] / s[n - 1]; break;
    case 13:
      Need(c, 3, "load");
      fSource->Load(GFTruncate(s[n - 3]), GFTruncate(s[n - 2]), GFTruncate(s[n - 1]), c.fTransient);
      c.fSP -= 3;
      break;
    case 14: unary("neg"); s[n - 1] = -s[n - 1]; break;
    case 15: binary("eq"); s[n - 2] = s[n - 2] == s[n - 1] ? 1 : 0; break;
    case 16: {
      Need(c, 2, "callothersubr");
      Ctx::Frame& f = c.fFrames[c.fDepth];
      // Type 1 hint replacement is written as a subroutine number, then 1 3 callothersubr pop
      // callsubr. Dropping two operands and stepping over the pop leaves the number on the stack
      // for callsubr, whose subroutine declares the new stems.
      if (GFTruncate(s[n - 1]) == 3 && f.offset + 2 <= f.length && f.data[f.offset] == 12 &&
          f.data[f.offset + 1] == 17) {
        c.fSP -= 2;
        f.offset += 2;
        c.ReplaceHints();
        break;
      }
      throw GFPostScriptException(kInvalidFont, "CALLOTHERSUBR not supported");
    }
    case 17: throw GFPostScriptException(kInvalidFont, "POP in type1font not supported");
    case 18: unary("drop"); --c.fSP; break;
    case 20: {
      Need(c, 2, "put");
      const int32_t i = GFTruncate(s[n - 1]);
      if (i >= 0 && i < Ctx::kMaxTransient) {
        // Grows with zeros to the index used, so put at 5 on an empty array makes six entries. get
        // answers 0 beyond the end, and put ignores an index outside the limit.
        if (c.fTransient.size() <= static_cast<size_t>(i)) c.fTransient.resize(static_cast<size_t>(i) + 1, 0);
        c.fTransient[i] = s[n - 2];
      }
      c.fSP -= 2;
      break;
    }
    case 21: {
      unary("get");
      const int32_t i = GFTruncate(s[n - 1]);
      s[n - 1] = (i >= 0 && static_cast<size_t>(i) < c.fTransient.size()) ? c.fTransient[i] : 0;
      break;
    }
    case 22:
      Need(c, 4, "ifelse");
      s[n - 4] = s[n - 2] <= s[n - 1] ? s[n - 4] : s[n - 3];
      c.fSP -= 3;
      break;
    case 23: Push(c, static_cast<float>(std::rand() * (1.0 / 32767)), "random"); break;
    case 24: binary("mul"); s[n - 2] = s[n - 2] * s[n - 1]; break;
    case 26: unary("sqrt"); s[n - 1] = s[n - 1] > 0 ? std::sqrt(s[n - 1]) : 0; break;
    case 27: unary("dup"); Push(c, s[n - 1], "dup"); break;
    case 28: Need(c, 2, "exch"); std::swap(s[n - 1], s[n - 2]); break;
    case 29: {
      Need(c, 2, "index");
      const int32_t i = GFTruncate(s[n - 1]);
      if (i <= 0) {
        s[n - 1] = s[n - 2];
      } else {
        if (n < int64_t{i} + 2) throw GFType1StackUnderflow("index");
        s[n - 1] = s[n - 2 - i];
      }
      break;
    }
    case 30: {
      Need(c, 2, "roll");
      const int32_t j = GFTruncate(s[n - 1]);
      const int32_t count = GFTruncate(s[n - 2]);
      c.fSP -= 2;
      if (count > c.fSP) throw GFType1StackUnderflow("roll");
      if (j == 0 || count <= 0) break;
      float* top = s + c.fSP - count;
      // Rolling by a multiple of count changes nothing, so the remainder is enough. With a b c,
      // count 3 and j 1, the result is c a b. The 64-bit llabs is needed because INT32_MIN has no
      // positive 32-bit counterpart.
      const int32_t shift = static_cast<int32_t>(std::llabs(static_cast<long long>(j)) % count);
      if (j > 0) std::rotate(top, top + count - shift, top + count);
      else std::rotate(top, top + shift, top + count);
      break;
    }
    case 33:
      Need(c, 2, "setcurrentpoint");
      c.fX = s[0];
      c.fY = s[1];
      c.fJustMoved = true;
      c.fSP = 0;
      break;
    case 34:
      if (n != 7) throw GFType1BadArgstack("hflex");
      c.CurveTo(s[0], 0, s[1], s[2], s[3], 0);
      c.CurveTo(s[4], 0, s[5], -s[2], s[6], 0);
      c.fSP = 0;
      break;
    case 35:
      if (n != 13) throw GFType1BadArgstack("flex");
      c.CurveTo(s[0], s[1], s[2], s[3], s[4], s[5]);
      c.CurveTo(s[6], s[7], s[8], s[9], s[10], s[11]);
      c.fSP = 0;
      break;
    case 36:
      if (n != 9) throw GFType1BadArgstack("hflex1");
      c.CurveTo(s[0], s[1], s[2], s[3], s[4], 0);
      // The last step cancels the three height changes before it, returning to the starting
      // height.
      c.CurveTo(s[5], 0, s[6], s[7], s[8], -(s[1] + s[3] + s[7]));
      c.fSP = 0;
      break;
    case 37: {
      if (n != 11) throw GFType1BadArgstack("flex1");
      c.CurveTo(s[0], s[1], s[2], s[3], s[4], s[5]);
      const float dx = s[0] + s[2] + s[4] + s[6] + s[8];
      const float dy = s[1] + s[3] + s[5] + s[7] + s[9];
      // The longer direction of the first five steps decides what the last operand is: with sums
      // 60 and 5, s[10] moves across and the height returns by -5.
      if (std::abs(static_cast<int64_t>(GFTruncate(dx))) > std::abs(static_cast<int64_t>(GFTruncate(dy)))) {
        c.CurveTo(s[6], s[7], s[8], s[9], s[10], -dy);
      } else {
        c.CurveTo(s[6], s[7], s[8], s[9], -dx, s[10]);
      }
      c.fSP = 0;
      break;
    }
    default: break;  // not listed: skipped
  }
}
