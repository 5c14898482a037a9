// Keeping the characters of an edited text on their lines after a change:
// the snapshot of widths and baselines before it, its upkeep during it, and
// the layout after it (line breaking, alignment, justification).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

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

// What a justified line may take from a word gap where its words do not
// fit at their natural gaps: a fifth, less than the third that typesetters
// allow, so that the gap stays wider than the narrowest that parts two
// words (TextWordGap).
ASFixed ShrinkableGap(ASFixed gap) { return gap / 5; }

// The middle value (the upper of the two middle ones).
ASFixed Median(std::vector<ASFixed> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}
}  // namespace

// The baseline most characters of a line stand on: a raised or lowered
// character (a footnote mark, the "E" of the TeX logo) stands off it, also
// where it opens the line.
ASFixed XATextEditLayout::MainBaseline(const std::vector<ASFixedPoint>& p, int32_t begin, int32_t end) const {
  std::map<ASFixed, int32_t> counts;
  ASFixed main = Baseline(p[static_cast<size_t>(begin)]);
  int32_t most = 0;
  for (int32_t i = begin; i < end; ++i) {
    const ASFixed b = Baseline(p[static_cast<size_t>(i)]);
    if (++counts[b] > most) most = counts[b], main = b;
  }
  return main;
}

// How far each character stands off its line's baseline: kept when the
// characters are laid out on the lines again.
std::vector<ASFixed> XATextEditLayout::Rises(const std::vector<ASFixedPoint>& p,
                                             const std::vector<int32_t>& starts) const {
  std::vector<ASFixed> rises(p.size(), 0);
  for (size_t l = 0; l < starts.size(); ++l) {
    const int32_t begin = starts[l], end = l + 1 < starts.size() ? starts[l + 1] : static_cast<int32_t>(p.size());
    const ASFixed main = MainBaseline(p, begin, end);
    for (int32_t i = begin; i < end; ++i) rises[static_cast<size_t>(i)] = Baseline(p[static_cast<size_t>(i)]) - main;
  }
  return rises;
}

void XATextEditLayout::RecomputeLines() {
  fWidthsSnapshot = Widths();
  fPositionsSnapshot = Positions(fPageToLayout);
  fBaselines.clear();
  const std::vector<int32_t> starts = LineStarts();
  for (size_t l = 0; l < starts.size(); ++l) {
    const int32_t end = l + 1 < starts.size() ? starts[l + 1] : static_cast<int32_t>(fPositionsSnapshot.size());
    fBaselines.push_back(MainBaseline(fPositionsSnapshot, starts[l], end));
  }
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
    const ASFixed vanished = VanishedWordGap(position + newCount, position + oldCount);
    const auto from = at(position + newCount), to = at(position + oldCount);
    ASFixed removed = vanished;
    for (auto i = from; i != to; ++i) removed += *i;
    w.erase(from, to);
    const int32_t keep = position + newCount - 1;
    if (keep >= 0 && keep < static_cast<int32_t>(w.size())) w[static_cast<size_t>(keep)] += removed;
  }
}

ASFixed XATextEditLayout::VanishedWordGap(int32_t from, int32_t to) const {
  // Where no blank parts the words (TJ adjustments do), a word removed whole
  // leaves the gaps before and after it; the one after it goes with it.
  const std::vector<ASFixed>& w = fWidthsSnapshot;
  const std::vector<ASFixedPoint>& p = fPositionsSnapshot;
  const int32_t keep = from - 1;
  if (fVertical || keep < 0 || to >= static_cast<int32_t>(std::min(w.size(), p.size())) || to >= Count() + (to - from))
    return 0;
  const auto at = [&](int32_t i) { return static_cast<size_t>(i); };
  if (std::abs(p[at(keep)].v - p[at(to)].v) > kFour) return 0;
  const double before = FixedToDouble(p[at(from)].h - p[at(keep)].h - w[at(keep)]);
  const ASFixed after = p[at(to)].h - p[at(to - 1)].h - w[at(to - 1)];
  // The characters either side of the removed ones are those at keep and
  // at from now.
  if (!IsWordGapBetween(keep, from, before) || !IsWordGapBetween(keep, from, FixedToDouble(after))) return 0;
  // Word gaps between removed words go as well.
  ASFixed gone = after;
  for (int32_t i = from; i + 1 < to; ++i) {
    const ASFixed gap = p[at(i + 1)].h - p[at(i)].h - w[at(i)];
    if (IsWordGapBetween(keep, from, FixedToDouble(gap))) gone += gap;
  }
  return gone;
}

uint32_t XATextEditLayout::CharacterAt(int32_t index) const {
  return CharacterOfCodes(CharacterText(index), PDETextGetFont(fElement.GetHostText(), kPDETextRun, index));
}

bool XATextEditLayout::IsSpaceAt(int32_t index) const { return IsBlankCharacter(CharacterAt(index)); }

bool XATextEditLayout::IsHyphenAt(int32_t index) const { return IsHyphenCharacter(CharacterAt(index)); }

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
    if (IsHyphenAt(end)) {
      // A dash set apart by a space ("error -- the") ends its word with
      // that space, whose gap a justified line stretches like the others.
      const int32_t next = end + 1;
      if (next < n && IsSpaceAt(next) &&
          std::abs(Baseline(p[static_cast<size_t>(end)]) - Baseline(p[static_cast<size_t>(next)])) <= kLineSeparation) {
        end = next;
        endsWithSpace = true;
      }
      break;
    }
    const double s = std::min(Size(end), Size(end - 1));
    // Measured between what the two cover, so that a mirrored glyph drawn
    // back over its neighbours stays in their word.
    const ASFixed prevEnd = DrawnBackwards(end - 1) ? prev.h : prev.h + w[static_cast<size_t>(end - 1)];
    const ASFixed hereStart = DrawnBackwards(end) ? here.h - w[static_cast<size_t>(end)] : here.h;
    const double gap = FixedToDouble(hereStart - prevEnd);
    if (gap >= s * 0.3225806451612903 || IsWordGapBetween(end - 1, end, gap)) {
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

ASFixed XATextEditLayout::Justify(int32_t gaps, ASFixed width, ASFixed target) const {
  // Only the word gaps take what the line lacks of the frame's width, or
  // give what it has too much: letters spread apart or pressed together no
  // longer read as words. A line without a word gap stays as it is.
  if (gaps <= 0 || std::abs(width - target) < 0x8000) return 0;
  return (target - width) / gaps;
}

void XATextEditLayout::LayOutLine(std::vector<ASFixedPoint>& p, int32_t first, int32_t last, ASFixed baseline,
                                  const std::vector<ASFixed>& w, const std::vector<ASFixed>& rises) {
  auto at = [&](int32_t i) -> ASFixedPoint& { return p[static_cast<size_t>(i)]; };
  auto width = [&](int32_t i) { return w[static_cast<size_t>(i)]; };
  // Join: characters from another line of the text as it stood follow the
  // previous character, a word gap apart where no space or hyphen parts
  // them: the third of an em that a word's advance holds.
  ASFixed running = baseline, shift = 0;
  for (int32_t i = first; i <= last; ++i) {
    ASFixedPoint& c = at(i);
    if (std::abs(Baseline(c) - running) > kFour) {
      if (fVertical) {
        shift = i == first ? -c.v : at(i - 1).v - width(i - 1) - (c.v);
      } else if (i == first) {
        shift = -c.h;
      } else {
        const bool parted = IsSpaceAt(i - 1) || IsSpaceAt(i) || IsHyphenAt(i - 1);
        shift = at(i - 1).h + width(i - 1) + (parted ? 0 : Round(Size(i - 1) / 3)) - c.h;
      }
      running = Baseline(c);
    }
    if (fVertical) {
      c.v += shift;
      c.h = baseline;
    } else {
      c.h += shift;
      c.v = baseline + rises[static_cast<size_t>(i)];
    }
  }
  // A line is aligned on the left (at the top for vertical text).
  ASFixed e = 0;
  if (!fVertical) {
    e = fFrame.left - at(first).h;
  } else {
    const bool atStart = fAnchor == XATextPosition{0, 1};
    const ASFixed w0 = width(first), d = fFrame.top - at(first).v;
    ASFixed g = atStart ? d : d - w0;
    if (atStart && g >= 2 * w0) g -= w0;
    e = g <= fixedOne ? 0 : g;
  }
  if (e != 0 && e != -1)
    for (int32_t i = first; i <= last; ++i) (fVertical ? at(i).v : at(i).h) += e;
  // The frame follows the line.
  if (fVertical) {
    fFrame.top = at(first).v + (e != 0 ? width(first) : 0);
    fFrame.bottom = at(last).v - width(last);
  } else {
    fFrame.left = at(first).h;
    fFrame.right = at(last).h + width(last);
  }
}

std::vector<XATextEditLayout::Word> XATextEditLayout::CollectWords(const std::vector<ASFixedPoint>& p,
                                                                   const std::vector<ASFixed>& w,
                                                                   const std::vector<int32_t>& starts) const {
  std::vector<Word> words;
  const int32_t n = Count();
  for (int32_t from = 0; from < n;) {
    Word word;
    ASFixed advance = 0;
    word.first = from;
    word.last = NextWord(p, w, from, word.space, advance, word.width);
    word.hyphen = !word.space && IsHyphenAt(word.last);
    word.parted = word.space || word.hyphen;
    word.full = p[static_cast<size_t>(word.last)].h + w[static_cast<size_t>(word.last)] - p[static_cast<size_t>(from)].h;
    word.line = LineOf(from, starts);
    word.lineStart = words.empty() || words.back().line != word.line;
    if (!word.lineStart) {
      const Word& before = words.back();
      word.gap = p[static_cast<size_t>(from)].h - p[static_cast<size_t>(before.last)].h -
                 w[static_cast<size_t>(before.last)];
    }
    words.push_back(word);
    from = word.last + 1;
  }
  // The paragraph's word gap where no space parts its words: the middle of
  // the gaps its lines hold, else the font's space. A word that comes from
  // a line's start takes it. A justified paragraph stretched or squeezed
  // its lines to the frame, so its words are measured with their natural
  // gap whatever gap they stand at, taken once from the text as the edit
  // found it: taken from lines the edit set anew, it would drift with
  // every change.
  std::vector<ASFixed> gaps;
  for (size_t i = 1; i < words.size(); ++i)
    if (!words[i].lineStart && !words[i - 1].parted) gaps.push_back(words[i].gap);
  ASFixed wordGap = 0;
  if (fAlignment == 8) {
    if (fJustifiedGap == 0) fJustifiedGap = JustifiedWordGap(p, words, gaps);
    wordGap = fJustifiedGap;
  } else if (!gaps.empty()) {
    wordGap = Median(gaps);
  }
  for (size_t i = 1; i < words.size(); ++i) {
    Word& word = words[i];
    if (!words[i - 1].parted) {
      const ASFixed natural =
          wordGap == 0 ? DoubleToFixed(fWordSpaces.Parting(fElement.GetHostText(), words[i - 1].last)) : wordGap;
      if (word.lineStart) word.gap = natural;
      word.fitGap = fAlignment == 8 ? natural : word.gap;
    } else {
      // A space's own advance is the gap; what a justified line put after
      // it is stretch or squeeze.
      word.fitGap = fAlignment == 8 ? 0 : word.gap;
    }
  }
  return words;
}

ASFixed XATextEditLayout::JustifiedWordGap(const std::vector<ASFixedPoint>& p, const std::vector<Word>& words,
                                           std::vector<ASFixed> gaps) const {
  // A justified paragraph sets its last line, when short, with the natural
  // gap. A last line that reaches the frame's right edge was stretched or
  // squeezed like the others (the paragraph may go on past the lines
  // taken), and one word alone tells nothing: then the middle of all its
  // gaps, as its lines are stretched and squeezed alike.
  if (words.empty()) return 0;
  const Word& tail = words.back();
  std::vector<ASFixed> last;
  if (p[static_cast<size_t>(tail.first)].h + tail.width < fFrame.right - fixedOne)
    for (size_t i = words.size() - 1; i > 0 && !words[i].lineStart; --i)
      if (!words[i - 1].parted) last.push_back(words[i].gap);
  if (!last.empty()) return Median(last);
  return gaps.empty() ? 0 : Median(gaps);
}

size_t XATextEditLayout::TakeWords(const std::vector<Word>& words, size_t first, ASFixed limit, bool asTheyStood) const {
  size_t end = first;
  ASFixed taken = 0, shrinkable = 0;
  while (end < words.size()) {
    const Word& word = words[end];
    const ASFixed gap = end == first ? 0 : asTheyStood ? word.gap : word.fitGap;
    // The first word of a line is always taken; a word that does not fit
    // starts the next line. A justified line may hold a hundredth more, or
    // set anew, what fits the frame with its word gaps closed by what
    // ShrinkableGap allows, as typesetters shrink them; any other line ends
    // within the frame (up to the rounding of its measures).
    const bool closes = fAlignment == 8 && !asTheyStood && end != first && !words[end - 1].parted;
    const ASFixed shrink = closes ? ShrinkableGap(gap) : 0;
    const double natural = FixedToDouble(taken + gap + word.width), exact = FixedToDouble(limit) + 0.5;
    const bool fits = fAlignment == 8 ? 1.01 * FixedToDouble(limit) > natural ||
                                            exact > natural - FixedToDouble(shrinkable + shrink)
                                      : exact > natural;
    if (!fits && end != first) break;
    taken += gap + word.full;
    shrinkable += shrink;
    ++end;
    if (!fits) break;
  }
  return end;
}

void XATextEditLayout::BreakWiderThan(std::vector<Word>& words, size_t at, ASFixed limit,
                                      const std::vector<ASFixedPoint>& p, const std::vector<ASFixed>& w) {
  // A word wider than the whole line (one typed into a column as narrow
  // as it) is broken after its last character that the line holds, and
  // the rest starts the next line: the frame grows downwards, as for any
  // text that does not fit, instead of the word running past its right
  // edge. Its characters keep their steps.
  Word& word = words[at];
  const auto x = [&](int32_t c) { return p[static_cast<size_t>(c)].h; };
  const auto end = [&](int32_t c) { return x(c) + w[static_cast<size_t>(c)] - x(word.first); };
  const int32_t inked = word.space ? word.last - 1 : word.last;
  if (inked <= word.first || word.width <= limit + fixedOne / 2) return;
  int32_t cut = word.first;
  while (cut + 1 < inked && end(cut + 1) <= limit + fixedOne / 2) ++cut;
  Word rest = word;
  rest.first = cut + 1;
  rest.lineStart = false;
  rest.gap = rest.fitGap = 0;
  const ASFixed offset = x(rest.first) - x(word.first);
  rest.width -= offset;
  rest.full -= offset;
  word.last = cut;
  word.width = word.full = end(cut);
  word.space = word.hyphen = false;
  word.parted = true;
  words.insert(words.begin() + static_cast<std::ptrdiff_t>(at) + 1, rest);
}

void XATextEditLayout::LayOutWords(std::vector<ASFixedPoint>& p, const std::vector<Word>& words, size_t from, size_t to, ASFixed baseline,
                                   const std::vector<ASFixed>& rises, int32_t line, bool lastLine,
                                   bool asTheyStood) const {
  auto at = [&](int32_t i) -> ASFixedPoint& { return p[static_cast<size_t>(i)]; };
  const ASFixed left = fFrame.left + (line == 0 ? fIndent : 0);
  const Word& tail = words[to - 1];
  // A justified line set anew parts its words evenly where no space parts
  // them; a line as it stood keeps its gaps. Where its words hold more than
  // the frame's width, the gaps close first, by up to what TakeWords let
  // them; a last line too, which otherwise keeps its natural gaps.
  ASFixed evenGap = 0;
  bool over = false;
  if (fAlignment == 8 && !asTheyStood) {
    int64_t sum = 0, count = 0, width = tail.width;
    for (size_t k = from; k + 1 < to; ++k) width += words[k].full;
    for (size_t k = from + 1; k < to; ++k) {
      width += words[k].fitGap;
      if (!words[k - 1].parted) sum += words[k].fitGap, ++count;
    }
    if (count > 0) {
      evenGap = static_cast<ASFixed>(sum / count);
      const int64_t overflow = width - (fFrame.right - left);
      over = overflow > 0;
      if (over) evenGap -= static_cast<ASFixed>(std::min<int64_t>(ShrinkableGap(evenGap), overflow / count));
    }
  }
  // A justified paragraph's last line is set ragged at its natural gaps,
  // unless its words need their gaps closed to fit.
  const bool justified = fAlignment == 8 && (!lastLine || over);
  auto gapBefore = [&](size_t k) {
    if (asTheyStood) return words[k].gap;
    return justified && !words[k - 1].parted ? evenGap : words[k].fitGap;
  };
  // The words side by side from 0, each after its gap; a word keeps the
  // places of its characters.
  ASFixed x = 0;
  std::vector<ASFixed> starts;
  for (size_t k = from; k < to; ++k) {
    const Word& word = words[k];
    if (k > from) x += gapBefore(k);
    starts.push_back(x);
    const ASFixed shift = x - at(word.first).h;
    for (int32_t c = word.first; c <= word.last; ++c) {
      at(c).h += shift;
      at(c).v = baseline + rises[static_cast<size_t>(c)];
    }
    x += word.full;
  }
  const ASFixed inkEnd = starts.back() + tail.width;
  ASFixed e = left;
  if (justified) {
    // The word gaps take what the line lacks of the frame's width; a word
    // broken after its hyphen stays whole. Each word keeps the steps
    // between its characters.
    int32_t gaps = 0;
    for (size_t k = from + 1; k < to; ++k) gaps += words[k - 1].hyphen ? 0 : 1;
    const ASFixed wordSpacing = Justify(gaps, inkEnd, fFrame.right - left);
    ASFixed moved = 0;
    for (size_t k = from + 1; k < to && wordSpacing != 0; ++k) {
      moved += words[k - 1].hyphen ? 0 : wordSpacing;
      for (int32_t c = words[k].first; c <= words[k].last; ++c) at(c).h += moved;
    }
  } else if (fAlignment == 2) {
    // A little right of the centre, but never past the frame's right edge.
    e = ((fFrame.right - inkEnd - fFrame.left) >> 1) + fFrame.left + kFour;
    e = std::max(fFrame.left, std::min(e, fFrame.right - inkEnd));
  } else if (fAlignment == 4) {
    e = fFrame.right - inkEnd;
  }
  for (int32_t c = words[from].first; c <= tail.last; ++c) at(c).h += e;
}

namespace {
bool IsLowercaseLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7); }
bool IsLetter(uint32_t c) {
  return IsLowercaseLetter(c) || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}
}  // namespace

bool XATextEditLayout::IsBreakHyphen(const std::vector<Word>& words, size_t k) const {
  // A typesetter breaks a word after a letter with a hyphen at the line's
  // end and goes on in lowercase: a hyphen before a capital or a digit, or
  // after no letter, may be the word's own, and stays.
  const Word& word = words[k];
  return k + 1 < words.size() && word.hyphen && words[k + 1].lineStart && word.last > word.first &&
         IsLetter(CharacterAt(word.last - 1)) && IsLowercaseLetter(CharacterAt(words[k + 1].first));
}

void XATextEditLayout::JoinAcrossLineEnd(std::vector<ASFixedPoint>& p, const std::vector<ASFixed>& w,
                                         int32_t index) const {
  if (index <= 0 || index >= static_cast<int32_t>(p.size())) return;
  const ASFixedPoint before = p[static_cast<size_t>(index - 1)];
  if (std::abs(Baseline(before) - Baseline(p[static_cast<size_t>(index)])) <= kLineSeparation) return;
  bool space = false;
  ASFixed advance = 0, width = 0;
  const int32_t end = NextWord(p, w, index, space, advance, width);
  const ASFixed dx = before.h + w[static_cast<size_t>(index - 1)] - p[static_cast<size_t>(index)].h;
  for (int32_t c = index; c <= end; ++c) {
    p[static_cast<size_t>(c)].h += dx;
    p[static_cast<size_t>(c)].v = before.v;
  }
}

std::vector<int32_t> XATextEditLayout::BreakHyphensJoined() {
  std::vector<int32_t> found;
  if (fSingleLine || fVertical) return found;
  // A trial: what it changes of the layout is put back.
  const ASFixedRect frame = fFrame;
  const ASFixed gap = fJustifiedGap;
  std::vector<XATextMove> moves;
  fHyphenProbe = &found;
  try {
    Reflow(moves);
  } catch (...) {
    fHyphenProbe = nullptr;
    fFrame = frame;
    fJustifiedGap = gap;
    throw;
  }
  fHyphenProbe = nullptr;
  fFrame = frame;
  fJustifiedGap = gap;
  std::sort(found.begin(), found.end());
  return found;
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
  const std::vector<ASFixed> rises = Rises(p, starts);
  if (!fSingleLine && !fVertical)
    for (int32_t at : fJoinedAt) JoinAcrossLineEnd(p, w, at);
  if (fHyphenProbe == nullptr) fJoinedAt.clear();
  if (fSingleLine) {
    LayOutLine(p, 0, n - 1, fBaselines[0], w, rises);
  } else {
    // Words fill each line up to the frame's width, each with its gap;
    // lines beyond those the text had go down by its line step and take the
    // frame's bottom with them.
    std::vector<Word> words = CollectWords(p, w, starts);
    const ASFixed frameWidth = fFrame.right - fFrame.left;
    const int32_t stored = static_cast<int32_t>(fBaselines.size());
    ASFixed baseline = 0;
    int32_t line = 0;
    for (size_t first = 0; first < words.size(); ++line) {
      if (line < stored) {
        baseline = fBaselines[static_cast<size_t>(line)];
      } else {
        const ASFixed step = stored < 2 ? -Round(Size(0)) : fBaselines[static_cast<size_t>(stored - 1)] -
                                                                 fBaselines[static_cast<size_t>(stored - 2)];
        baseline += step;
        fFrame.bottom += step;
      }
      const ASFixed limit = line == 0 ? frameWidth - fIndent : frameWidth;
      // A line of the text that no change reached and that fills the frame
      // as it did stays as it stood. What the last line cannot hold goes on
      // a line more below it, and the frame grows by it: a line run on past
      // the frame would leave the frame and the page.
      size_t end = TakeWords(words, first, limit, true);
      size_t stood = first + 1;
      while (stood < words.size() && !words[stood].lineStart) ++stood;
      bool asTheyStood = words[first].lineStart && end == stood;
      for (int32_t c = words[first].first; asTheyStood && c <= words[end - 1].last; ++c) {
        const size_t i = static_cast<size_t>(c);
        asTheyStood = i < fWidthsSnapshot.size() && fWidthsSnapshot[i] == w[i];
      }
      if (!asTheyStood) {
        end = TakeWords(words, first, limit, false);
        if (end == first + 1) BreakWiderThan(words, first, limit, p, w);
      }
      if (fHyphenProbe != nullptr)
        for (size_t k = first; k + 1 < end; ++k)
          if (IsBreakHyphen(words, k)) fHyphenProbe->push_back(words[k].last);
      LayOutWords(p, words, first, end, baseline, rises, line, end == words.size(), asTheyStood);
      first = end;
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
