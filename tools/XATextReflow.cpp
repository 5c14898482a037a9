// Keeping the characters of an edited text on their lines after a change:
// the snapshot of widths and baselines before it, its upkeep during it, and
// the layout after it (line breaking, alignment, justification).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/resources/XAFont.h"
#include "tools/XATextEditLayout.h"

namespace {
constexpr ASFixed kFour = 4 * fixedOne;
constexpr ASFixed kLineSeparation = 0x3FFFF;

ASFixedPoint Through(const ASFixedMatrix& m, const ASFixedPoint& p) {
  ASFixedPoint out{};
  ASFixedMatrixTransform(&out, &m, &p);
  return out;
}

ASFixed Round(double value) { return DoubleToFixed(value); }
}  // namespace

void XATextEditLayout::RecomputeLines() {
  fWidthsSnapshot = Widths();
  fBaselines.clear();
  for (int32_t start : LineStarts()) fBaselines.push_back(Baseline(Position(start, &fPageToLayout, 1)));
  if (fBaselines.empty()) fBaselines.push_back(fVertical ? fFrame.left : fFrame.top - 12 * fixedOne);
}

void XATextEditLayout::ShiftLines(ASFixed dy) {
  for (ASFixed& b : fBaselines) b += dy;
}

void XATextEditLayout::AdjustWidths(int32_t position, int32_t newCount, int32_t oldCount) {
  auto& w = fWidthsSnapshot;
  const auto at = [&](int32_t i) { return w.begin() + std::clamp<ptrdiff_t>(i, 0, static_cast<ptrdiff_t>(w.size())); };
  if (newCount > oldCount) {
    w.insert(at(position + oldCount), static_cast<size_t>(newCount - oldCount), 0);
  } else if (newCount < oldCount) {
    // The removed widths stay with the character before them, so that the
    // reflow closes the gap.
    const auto from = at(position + newCount), to = at(position + oldCount);
    ASFixed removed = 0;
    for (auto i = from; i != to; ++i) removed += *i;
    w.erase(from, to);
    const int32_t keep = position + newCount - 1;
    if (keep >= 0 && keep < static_cast<int32_t>(w.size())) w[static_cast<size_t>(keep)] += removed;
  }
}

bool XATextEditLayout::IsSpaceAt(int32_t index) const {
  const GBytes text = CharacterText(index);
  PDEFont font = PDETextGetFont(fElement.GetHostText(), kPDETextRun, index);
  return (font != nullptr && XAFont::IsSpaceCode(text, font)) || (text.Length() == 1 && text.Data()[0] == ' ');
}

int32_t XATextEditLayout::NextWord(const std::vector<ASFixedPoint>& p, const std::vector<ASFixed>& w, int32_t from,
                                   bool& endsWithSpace, ASFixed& advance, ASFixed& width) const {
  const int32_t n = Count();
  int32_t end = from + 1;
  endsWithSpace = false;
  for (;;) {
    if (end >= n) {
      end = n - 1;
      break;
    }
    const auto& prev = p[static_cast<size_t>(end - 1)];
    const auto& here = p[static_cast<size_t>(end)];
    if (std::abs(Baseline(prev) - Baseline(here)) > kLineSeparation) {
      end = end - 1;
      break;
    }
    if (IsSpaceAt(end)) {
      endsWithSpace = true;
      break;
    }
    const GBytes text = CharacterText(end);
    if (text.Length() == 1 && text.Data()[0] == '-') break;
    const double s = std::min(Size(end), Size(end - 1));
    const ASFixed gap = here.h - prev.h - w[static_cast<size_t>(end - 1)];
    if (FixedToDouble(gap) >= s * 0.3225806451612903) {
      end = end - 1;
      break;
    }
    ++end;
  }
  const size_t k = static_cast<size_t>(endsWithSpace ? end - 1 : end);
  const size_t e = static_cast<size_t>(end);
  const ASFixed start = p[static_cast<size_t>(from)].h;
  width = p[k].h + w[k] - start;
  advance = endsWithSpace ? p[e].h + w[e] - start : p[e].h + Round(Size(end) / 3) - start;
  return end;
}

void XATextEditLayout::Justify(int32_t first, int32_t, int32_t characters, int32_t words, ASFixed width,
                               ASFixed& wordSpacing, ASFixed& charSpacing) const {
  wordSpacing = charSpacing = 0;
  const ASFixed frameWidth = fFrame.right - fFrame.left;
  if (characters <= 1 || std::abs(width - frameWidth) < 0x8000) return;
  const double e = Size(first);
  double f = FixedToDouble(frameWidth - width) / e;
  const int32_t h = words - 1, g = characters - 1;
  if (width > frameWidth) {
    if (h > 0) {
      if (f / h >= -0.015) {
        wordSpacing = Round(f / h * e);
        return;
      }
      wordSpacing = Round(-0.015 * e);
      f += 0.015 * h;
    }
  } else if (h > 0) {
    if (f / h <= 1.5) {
      wordSpacing = Round(f / h * e);
      return;
    }
    wordSpacing = Round(1.5 * e);
    f -= 1.5 * h;
  }
  f /= g;
  charSpacing = Round(f * e);
}

void XATextEditLayout::DistributeSpacing(std::vector<ASFixedPoint>& p, const std::vector<int32_t>& wordStarts,
                                         int32_t first, int32_t last, ASFixed wordSpacing, ASFixed charSpacing,
                                         const std::vector<ASFixed>& w) {
  if (wordSpacing == 0 && charSpacing == 0) return;
  ASFixed running = 0;
  for (int32_t a = first; a <= last; ++a) {
    if (a != first && std::find(wordStarts.begin(), wordStarts.end(), a) != wordStarts.end()) running += wordSpacing;
    p[static_cast<size_t>(a)].h = running;
    running += charSpacing + w[static_cast<size_t>(a)];
  }
}

void XATextEditLayout::LayOutLine(std::vector<ASFixedPoint>& p, int32_t first, int32_t last, ASFixed baseline,
                                  const std::vector<ASFixed>& w, int32_t line) {
  auto at = [&](int32_t i) -> ASFixedPoint& { return p[static_cast<size_t>(i)]; };
  auto width = [&](int32_t i) { return w[static_cast<size_t>(i)]; };
  // Join: characters from another line of the text as it stood follow the
  // previous character. A word that came from another line keeps a word gap
  // before it when no space or hyphen separates it from the word it joins
  // (TJ adjustments, not spaces, part the words of many producers): the
  // third of an em that a word's advance holds.
  ASFixed running = baseline, shift = 0, sum = 0;
  for (int32_t i = first; i <= last; ++i) {
    ASFixedPoint& c = at(i);
    if (std::abs(Baseline(c) - running) > kFour) {
      if (fVertical) {
        shift = i == first ? -c.v : at(i - 1).v - width(i - 1) - (c.v);
      } else if (i == first) {
        shift = -c.h;
      } else {
        const GBytes before = CharacterText(i - 1);
        const bool parted = IsSpaceAt(i - 1) || IsSpaceAt(i) || (before.Length() == 1 && before.Data()[0] == '-');
        shift = at(i - 1).h + width(i - 1) + (parted ? 0 : Round(Size(i - 1) / 3)) - c.h;
      }
      running = Baseline(c);
    }
    if (fVertical) {
      c.v += shift;
      c.h = baseline;
    } else {
      c.h += shift;
      c.v = baseline;
    }
    sum += width(i);
  }
  const int32_t k = !fSingleLine && last > 0 && IsSpaceAt(last) ? last - 1 : last;
  ASFixed e = 0;
  switch (fAlignment) {
    case 1:
      if (!fVertical) {
        e = fFrame.left + (line == 0 ? fIndent : 0) - at(first).h;
      } else {
        const bool atStart = fAnchor == XATextPosition{0, 1};
        const ASFixed w0 = width(first), d = fFrame.top - at(first).v;
        ASFixed g = line == 0 && atStart ? d : d - w0;
        if (atStart && g >= 2 * w0) g -= w0;
        e = g <= fixedOne ? 0 : g;
      }
      break;
    case 2:
      e = ((fFrame.right + at(first).h - width(k) - at(k).h - fFrame.left) >> 1) + fFrame.left - at(first).h + kFour;
      break;
    case 4:
      e = fFrame.right - width(k) - at(k).h;
      break;
    case 8: {
      std::vector<int32_t> starts;
      for (int32_t s = first; s < last;) {
        starts.push_back(s);
        bool space = false;
        ASFixed advance = 0, wordWidth = 0;
        s = NextWord(p, w, s, space, advance, wordWidth) + 1;
      }
      ASFixed wordSpacing = 0, charSpacing = 0;
      Justify(first, last, last - first + 1, static_cast<int32_t>(starts.size()), sum, wordSpacing, charSpacing);
      DistributeSpacing(p, starts, first, last, wordSpacing, charSpacing, w);
      e = fFrame.left - at(first).h;
      break;
    }
    default:
      e = 0;
  }
  if (e != 0 && e != -1)
    for (int32_t i = first; i <= last; ++i) (fVertical ? at(i).v : at(i).h) += e;
  if (!fSingleLine || fAlignment == 8) return;
  // The frame follows the line.
  if (fVertical) {
    fFrame.top = at(first).v + (e != 0 ? width(first) : 0);
    fFrame.bottom = at(last).v - width(last);
  } else {
    fFrame.left = at(first).h;
    fFrame.right = at(last).h + width(last);
  }
}

void XATextEditLayout::Reflow(std::vector<XATextMove>& moves) {
  moves.clear();
  const int32_t n = Count();
  if (fBaselines.empty() || fWidthsSnapshot.empty() || n == 0) return;
  const std::vector<ASFixed> w = Widths();
  std::vector<ASFixedPoint> p = Positions(fPageToLayout);
  const std::vector<int32_t> starts = LineStarts();
  // Every character moves by the change of width of those before it on its
  // line.
  for (size_t l = 0; l < starts.size(); ++l) {
    const int32_t begin = starts[l], end = l + 1 < starts.size() ? starts[l + 1] : n;
    ASFixed sum = 0;
    for (int32_t j = begin; j < end; ++j) {
      ASFixedPoint& c = p[static_cast<size_t>(j)];
      if (fVertical) c.v -= sum;
      else c.h += sum;
      const size_t at = static_cast<size_t>(j);
      const ASFixed before = at < fWidthsSnapshot.size() ? fWidthsSnapshot[at] : 0;
      sum += w[static_cast<size_t>(j)] - before;
    }
  }
  const double average = static_cast<double>(n) / static_cast<double>(std::max<size_t>(starts.size(), 1));
  if (fSingleLine) {
    LayOutLine(p, 0, n - 1, fBaselines[0], w, 0);
  } else {
    const ASFixed frameWidth = fFrame.right - fFrame.left;
    const int32_t stored = static_cast<int32_t>(fBaselines.size());
    ASFixed baseline = 0;
    int32_t line = 0;
    for (int32_t first = 0; first < n; ++line) {
      if (line < stored) {
        baseline = fBaselines[static_cast<size_t>(line)];
      } else {
        const ASFixed step = stored < 2 ? -Round(Size(0)) : fBaselines[static_cast<size_t>(stored - 1)] -
                                                                 fBaselines[static_cast<size_t>(stored - 2)];
        baseline += step;
        fFrame.bottom += step;
      }
      const ASFixed limit = line == 0 ? frameWidth - fIndent : frameWidth;
      int32_t last = first;
      ASFixed taken = 0;
      for (int32_t from = first; from < n;) {
        bool space = false;
        ASFixed advance = 0, wordWidth = 0;
        const int32_t end = NextWord(p, w, from, space, advance, wordWidth);
        bool fits = false;
        if (fAlignment == 8) fits = (end - first + 1) - average < 0.25 * average;
        else fits = 1.01 * FixedToDouble(limit) > FixedToDouble(taken + wordWidth);
        if (!fits && from != first) break;
        last = end;
        taken += advance;
        from = end + 1;
        if (!fits) break;
      }
      LayOutLine(p, first, last, baseline, w, line);
      first = last + 1;
    }
    if (line < stored && stored >= 2)
      fFrame.bottom += (stored - line) * (fBaselines[static_cast<size_t>(stored - 2)] -
                                          fBaselines[static_cast<size_t>(stored - 1)]);
  }
  for (int32_t i = 0; i < n; ++i) {
    const ASFixedPoint now = Through(fLayoutToPage, p[static_cast<size_t>(i)]);
    const ASFixedPoint was = Position(i, nullptr, 1);
    if (now.h == was.h && now.v == was.v) continue;
    XATextMove move;
    move.element = fElement.GetRun(i);
    move.dx = now.h - was.h;
    move.dy = now.v - was.v;
    moves.push_back(move);
  }
}
