#include "tools/TextRunGrouper.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GNumeric.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XATextRun.h"

namespace {

constexpr ASFixedMatrix kIdentity{fixedOne, 0, 0, fixedOne, 0, 0};
constexpr double kAngleTolerance = 0.000016;

bool Unset(double v) { return v == kGroupUnset; }

// The classic quicksort over positions [left, right]: before(i, j) compares
// the items at two positions, swap(i, j) exchanges them. The comparisons
// used here never call two items equal, so no library sort may be trusted
// with them.
template <class Before, class Swap>
void QuickSort(int left, int right, Before& before, Swap& swap) {
  if (left >= right) return;
  swap(left, (left + right) / 2);
  int last = left;
  for (int i = left + 1; i <= right; ++i)
    if (before(i, left)) swap(++last, i);
  swap(left, last);
  QuickSort(left, last - 1, before, swap);
  QuickSort(last + 1, right, before, swap);
}

ASFixedMatrix FixedMatrix(const double m[6]) {
  return ASFixedMatrix{DoubleToFixed(m[0]), DoubleToFixed(m[1]), DoubleToFixed(m[2]),
                       DoubleToFixed(m[3]), DoubleToFixed(m[4]), DoubleToFixed(m[5])};
}

ASFixedPoint Map(const ASFixedMatrix& m, ASFixed x, ASFixed y) {
  const ASFixedPoint p{x, y};
  ASFixedPoint out{};
  ASFixedMatrixTransform(&out, &m, &p);
  return out;
}

// The name of a run's font, as its name atom reads.
GBytes FontNameOf(PDEFont font) {
  PDEFontAttrs attrs{};
  PDEFontGetAttrs(font, &attrs, sizeof attrs);
  const char* name = attrs.name == ASAtomNull ? "" : ASAtomGetString(attrs.name);
  return GBytes(name == nullptr ? "" : name);
}

// The matrix of a run's text object on the page (a "cm" before the text).
XAMatrix PlacementOf(PDEText text) {
  ASFixedMatrix placement;
  PDEElementGetMatrix(reinterpret_cast<PDEElement>(text), &placement);
  return FixedMatrixToXAMatrix(placement);
}

// Sets a run's text matrix for the life of the guard, so that the run
// stands turned into the upright frame on the page, and the saved one back
// afterwards, also when a host call raises.
class TextMatrixSwap {
 public:
  TextMatrixSwap(PDEText text, ASInt32 run, const ASFixedMatrix& upright) : fText(text), fRun(run) {
    PDETextGetTextMatrix(fText, kPDETextRun, fRun, &fSaved);
    // The text matrix, the object's placement, the turn, and the placement
    // taken back: the object keeps its own matrix.
    const XAMatrix placement = PlacementOf(text);
    XAMatrix back = placement;
    back.Invert();
    XAMatrix m = FixedMatrixToXAMatrix(fSaved);
    m.Concat(placement);
    m.Concat(FixedMatrixToXAMatrix(upright));
    m.Concat(back);
    double product[6];
    m.ToArray(product);
    const ASFixedMatrix turned = FixedMatrix(product);
    PDETextRunSetTextMatrix(fText, fRun, &turned);
  }
  ~TextMatrixSwap() { PDETextRunSetTextMatrix(fText, fRun, &fSaved); }
  TextMatrixSwap(const TextMatrixSwap&) = delete;
  TextMatrixSwap& operator=(const TextMatrixSwap&) = delete;

 private:
  PDEText fText;
  ASInt32 fRun;
  ASFixedMatrix fSaved;
};

void Unite(double box[4], const double other[4], bool& any) {
  if (other[0] == 0 && other[1] == 0 && other[2] == 0 && other[3] == 0) return;
  if (!any) {
    std::copy(other, other + 4, box);
    any = true;
    return;
  }
  box[0] = std::min(box[0], other[0]), box[1] = std::min(box[1], other[1]);
  box[2] = std::max(box[2], other[2]), box[3] = std::max(box[3], other[3]);
}

// Where the first word of a run without blanks ends: at the first gap
// between its glyphs as wide as a word space (producers such as pdfTeX part
// their words so), else at the run's end.
// The first character of a run that reads as a blank, or -1.
// Its characters before that blank (a few at most) are kept in lead.
int32_t FirstBlank(PDEText text, ASInt32 run, std::u32string& lead) {
  constexpr size_t kLeadLength = 6;
  const ASInt32 first = PDETextRunGetCharOffset(text, run), count = PDETextRunGetNumChars(text, run);
  PDEFont font = PDETextGetFont(text, kPDETextRun, run);
  lead.clear();
  for (ASInt32 i = 0; i < count; ++i) {
    const ASInt32 length = PDETextGetText(text, kPDETextChar, first + i, nullptr);
    if (length <= 0) continue;
    std::vector<ASUns8> codes(static_cast<size_t>(length) + 1, 0);
    const ASInt32 got = PDETextGetText(text, kPDETextChar, first + i, codes.data());
    const GBytes character(reinterpret_cast<const char*>(codes.data()), std::clamp(got, 0, length));
    const uint32_t c = CharacterOfCodes(character, font);
    if (IsBlankCharacter(c)) return i;
    if (lead.size() < kLeadLength) lead += static_cast<char32_t>(c);
  }
  return -1;
}

// A list item's marker: a bullet or a dash alone, or one to three digits,
// one letter, or either in parentheses, closed by "." or ")".
bool IsListMarker(const std::u32string& word) {
  static const std::u32string kBullets = U"\u2022\u2023\u2043\u25E6\u25AA\u25AB\u25CF\u25CB\u25A0\u25A1\u2013\u2014\u00B7\u2219*-";
  if (word.size() == 1) return kBullets.find(word[0]) != std::u32string::npos;
  if (word.size() < 2 || word.size() > 5) return false;
  const auto digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  const auto letter = [](char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); };
  const char32_t close = word.back();
  if (close != U'.' && close != U')') return false;
  std::u32string body = word.substr(0, word.size() - 1);
  if (word.front() == U'(') {
    if (close != U')') return false;
    body = body.substr(1);
  }
  if (body.empty()) return false;
  if (body.size() == 1 && letter(body[0])) return true;
  return body.size() <= 3 && std::all_of(body.begin(), body.end(), digit);
}

double FirstWordEndWithoutBlank(PDEText text, ASInt32 run, const ASFixedMatrix& page, double space, double end) {
  const ASInt32 first = PDETextRunGetCharOffset(text, run), count = PDETextRunGetNumChars(text, run);
  if (count < 2) return end;
  const ASFixedPoint origin = Map(page, 0, 0);
  ASFixedQuad quad{};
  PDETextGetQuad(text, kPDETextChar, first, &quad);
  double x = FixedToDouble(quad.bl.h);
  for (ASInt32 i = 0; i + 1 < count; ++i) {
    ASFixedPoint advance{};
    PDETextGetAdvance(text, kPDETextChar, first + i, &advance);
    const double glyphEnd = x + FixedToDouble(Map(page, advance.h, advance.v).h - origin.h);
    PDETextGetQuad(text, kPDETextChar, first + i + 1, &quad);
    const double next = FixedToDouble(quad.bl.h);
    if (IsWordGap(next - glyphEnd, space)) return glyphEnd;
    x = next;
  }
  return end;
}

// How far right of the run's origin its first glyph stands, on the page.
double LeadingMove(PDEText text, ASInt32 run, const XAMatrix& placement, double originX) {
  if (PDETextRunGetNumChars(text, run) < 1) return 0;
  ASFixedMatrix first;
  PDETextGetTextMatrix(text, kPDETextChar, PDETextRunGetCharOffset(text, run), &first);
  XAMatrix glyph = FixedMatrixToXAMatrix(first);
  glyph.Concat(placement);
  double g[6];
  glyph.ToArray(g);
  return g[4] - originX;
}

ASFixedRect FixedRect(const double r[4]) {
  ASFixedRect out{};
  DoubleRectToFixed(r, out);
  return out;
}

}  // namespace

// Line measures.

bool GroupedLine::Holds(PDEText text, ASInt32 runIndex) const {
  for (int i = 0; i < fCount; ++i)
    if (Run(i).text == text && Run(i).runIndex == runIndex) return true;
  return false;
}

void GroupedLine::MeasureExtent() {
  fStart = Run(0).x;
  const GroupedRun& last = Run(fCount - 1);
  fEnd = last.x + last.width;
  // A line is at least one unit long.
  if (fEnd < fStart + 1) fEnd = fStart + 1;
}

double GroupedLine::Start() {
  if (Unset(fStart)) MeasureExtent();
  return fStart;
}

double GroupedLine::End() {
  if (Unset(fEnd)) MeasureExtent();
  return fEnd;
}

double GroupedLine::MeanSize() {
  if (!Unset(fMeanSize)) return fMeanSize;
  double weighted = 0, widths = 0;
  for (int i = 0; i < fCount; ++i) {
    weighted += Run(i).hSize * Run(i).width;
    widths += Run(i).width;
  }
  // Runs without advance weigh alike.
  if (widths == 0) {
    for (int i = 0; i < fCount; ++i) weighted += Run(i).hSize;
    widths = fCount;
  }
  fMeanSize = weighted / widths;
  return fMeanSize;
}

void GroupedLine::MeasureDominant() {
  // Each distinct font name and each distinct vertical size (within 0.01 of
  // one recorded before) collects the widths of its runs.
  std::vector<std::pair<GBytes, double>> fonts;
  std::vector<std::pair<double, double>> sizes;
  for (int i = 0; i < fCount; ++i) {
    const GroupedRun& run = Run(i);
    auto font = std::find_if(fonts.begin(), fonts.end(), [&](const auto& f) { return f.first == run.fontName; });
    if (font == fonts.end()) fonts.emplace_back(run.fontName, run.width);
    else font->second += run.width;
    auto size = std::find_if(sizes.begin(), sizes.end(), [&](const auto& s) { return std::fabs(s.first - run.vSize) < 0.01; });
    if (size == sizes.end()) sizes.emplace_back(run.vSize, run.width);
    else size->second += run.width;
  }
  double best = kGroupUnset;
  fFontName = GBytes();
  for (const auto& f : fonts)
    if (f.second > best) best = f.second, fFontName = f.first;
  best = kGroupUnset;
  for (const auto& s : sizes)
    if (s.second > best) best = s.second, fSize = s.first;
}

const GBytes& GroupedLine::FontName() {
  if (fFontName.IsEmpty()) MeasureDominant();
  return fFontName;
}

double GroupedLine::Size() {
  if (fSize == kGroupUnsetSize) MeasureDominant();
  return fSize;
}

double GroupedLine::FirstWordLength() {
  if (!Unset(fFirstWordLength)) return fFirstWordLength;
  double c = Run(0).x;
  for (int i = 0; i < fCount; ++i) {
    const GroupedRun& run = Run(i);
    // A gap wider than half a size ends the word, and so does a word gap
    // the pen moved by (a line typed into, one run per character, parts its
    // words so only).
    if (c + 0.5 * run.hSize < run.x || (i > 0 && run.wordSpace > 0 && IsWordGap(run.x - c, run.wordSpace))) break;
    c = run.firstWordEnd;
    // The word ended inside this run.
    if (c + 0.0001 < run.x + run.width) break;
  }
  fFirstWordLength = c - Run(0).x;
  return fFirstWordLength;
}

bool GroupedLine::StartsWithListMarker() const {
  // The first word may be spread over runs (one a character in a text
  // edited before): they join while no gap parts them.
  std::u32string word;
  double c = Run(0).x;
  for (int i = 0; i < fCount; ++i) {
    const GroupedRun& run = Run(i);
    if (i > 0 && (c + 0.5 * run.hSize < run.x || (run.wordSpace > 0 && IsWordGap(run.x - c, run.wordSpace)))) break;
    word += run.lead;
    if (run.leadEnds || word.size() > 5) break;
    c = run.x + run.width;
  }
  return IsListMarker(word);
}

bool GroupedLine::Shows(const GBytes& fontName) const {
  for (int i = 0; i < fCount; ++i)
    if (Run(i).fontName == fontName) return true;
  return false;
}

void GroupedLine::BoxUnion(double out[4]) const {
  std::fill(out, out + 4, 0.0);
  bool any = false;
  for (int i = 0; i < fCount; ++i) Unite(out, Run(i).box, any);
}

void GroupedLine::Rect(double out[4]) {
  BoxUnion(out);
  out[0] = Start();
  out[2] = End();
}

// Construction.

TextRunGrouper::TextRunGrouper(XANode& content, XATextRun& element, bool joinOnly, bool vertical)
    : fContent(content), fElement(element), fJoinOnly(joinOnly), fVertical(vertical), fDeRotation(kIdentity),
      fReRotation(kIdentity) {
  GetRunBaseline(element.GetHostText(), element.GetRunIndex(), vertical, fX0, fY0, fSlope);
  // Every text run of the content, its selection bits as they were after.
  XAVKindSelection collect(kTextRunKind, &fCollector);
  fContent.AcceptExecute(collect);
  XAVSelectionOperator pop(5);
  fContent.AcceptExecute(pop);
  const std::vector<XATextRun*> collected = CollectRuns();
  if (fRuns.empty()) return;
  MeasureRuns(collected);
  SortRuns();
  JoinRuns();
  if (fJoinOnly) return;
  TextBlock all;
  for (int i = 0; i < LineCount(); ++i) all.lines.push_back(i);
  ClusterBlocks(all, fBlocks);
  for (const TextBlock& block : fBlocks) {
    SortBlockLines(block);
    SplitParagraphs(block);
  }
}

TextRunGrouper::~TextRunGrouper() = default;

// A line's raised or lowered runs (a footnote mark, the "A" and "E" of the
// TeX logos) stand off its baseline by less than half an em: a line is
// looked for among them too, and they join the line they stand in
// (MergeRaisedLines).
constexpr double kRaisedShare = 0.6;
// Runs whose baselines lie closer than this are on one baseline: a
// hundredth of a point is the step of producers that write their pen
// moves rounded to it (dvipdfm sets a run after a change of font, or after
// a logo's lowered letter, 0.01 off the line), and far below any raised or
// lowered letter.
constexpr double kSameBaseline = 0.015;

bool TextRunGrouper::IsRunRaisedOnLine(PDEText text, ASInt32 run) const {
  if (!fJoinOnly || fVertical || fSlope == kVerticalSlope) return false;
  double x = 0, y = 0, slope = 0;
  GetRunBaseline(text, run, false, x, y, slope);
  if (!IsLineOnReferenceLine(fX0, fY0, fSlope, x, y, slope, true)) return false;
  // Sized by the larger of the two: a click on the small raised "A" of a
  // LaTeX logo measures the lowered "E" from the A's baseline, further off
  // than the A's own size allows, yet both stand in one line of the text's
  // size.
  auto emOf = [](PDEText t, ASInt32 r) {
    double sized[6];
    GetRunSizedMatrix(t, r, sized);
    return std::hypot(sized[2], sized[3]);
  };
  const double em = std::max(emOf(fElement.GetHostText(), fElement.GetRunIndex()), emOf(text, run)) *
                    std::sqrt(1 + fSlope * fSlope);
  return std::fabs((y - fY0) - (x - fX0) * fSlope) < kRaisedShare * em;
}

std::vector<XATextRun*> TextRunGrouper::CollectRuns() {
  std::vector<XATextRun*> collected;
  int order = 0;
  for (int i = 0; i < fCollector.Count(); ++i) {
    auto* run = dynamic_cast<XATextRun*>(fCollector.At(i));
    if (run == nullptr) continue;
    ++order;
    PDEText text = run->GetHostText();
    const ASInt32 index = run->GetRunIndex();
    if (PDETextGetFont(text, kPDETextRun, index) == nullptr) continue;
    if (!IsRunOnBaseline(text, index, fVertical, fX0, fY0, fSlope, !fJoinOnly) && !IsRunRaisedOnLine(text, index))
      continue;
    // A mirrored glyph (the reversed "E" of the XeTeX logo) goes with the
    // line as any run: measured by what it covers, it stays in its word
    // wherever the edit moves that word.
    auto record = std::make_unique<GroupedRun>();
    record->text = text;
    record->runIndex = index;
    record->order = order;
    fRuns.push_back(std::move(record));
    collected.push_back(run);
  }
  return collected;
}

void TextRunGrouper::MeasureRuns(const std::vector<XATextRun*>& elements) {
  // The turn of the run on the page.
  double m[6];
  fElement.GetMatrixDoubles(m);
  XAMatrix onPage = XAMatrix::FromArray(m);
  onPage.Concat(PlacementOf(fElement.GetHostText()));
  fAngle = std::atan2(onPage.b, onPage.a);
  if (std::fabs(fAngle) < kAngleTolerance) {
    for (size_t i = 0; i < fRuns.size(); ++i) MeasureRun(*fRuns[i], *elements[i]);
    return;
  }
  // Turned by minus the angle about the reference origin.
  const double c = std::cos(-fAngle), s = std::sin(-fAngle);
  const double turn[6] = {c, s, -s, c, fX0 - (c * fX0 - s * fY0), fY0 - (s * fX0 + c * fY0)};
  fDeRotation = FixedMatrix(turn);
  const double det = turn[0] * turn[3] - turn[1] * turn[2];
  if (std::fabs(det) >= kAngleTolerance * kAngleTolerance) {
    const double back[6] = {turn[3] / det,
                            -turn[1] / det,
                            -turn[2] / det,
                            turn[0] / det,
                            (turn[2] * turn[5] - turn[3] * turn[4]) / det,
                            (turn[1] * turn[4] - turn[0] * turn[5]) / det};
    fReRotation = FixedMatrix(back);
  }
  for (size_t i = 0; i < fRuns.size(); ++i) {
    TextMatrixSwap upright(fRuns[i]->text, fRuns[i]->runIndex, fDeRotation);
    MeasureRun(*fRuns[i], *elements[i]);
  }
}

void TextRunGrouper::MeasureRun(GroupedRun& run, XATextRun& element) {
  // The text matrix on the page: the text object's own matrix applied.
  ASFixedMatrix textMatrix;
  PDETextGetTextMatrix(run.text, kPDETextRun, run.runIndex, &textMatrix);
  const XAMatrix placement = PlacementOf(run.text);
  XAMatrix page = FixedMatrixToXAMatrix(textMatrix);
  page.Concat(placement);
  double pageArray[6];
  page.ToArray(pageArray);
  const ASFixedMatrix m = FixedMatrix(pageArray);
  ASFixedPoint advance{};
  PDETextGetAdvance(run.text, kPDETextRun, run.runIndex, &advance);
  PDETextState state{};
  PDETextGetTextState(run.text, kPDETextRun, run.runIndex, &state, sizeof state);
  // One unit of text (an em) maps through the sized matrix, which holds the
  // size set with "Tf" as well; the advance is in the text matrix's units.
  double sized[6];
  GetRunSizedMatrix(run.text, run.runIndex, sized);
  XAMatrix sizedOnPage = XAMatrix::FromArray(sized);
  sizedOnPage.Concat(placement);
  sizedOnPage.ToArray(sized);
  const ASFixedMatrix em = FixedMatrix(sized);
  const ASFixedPoint origin = Map(m, 0, 0), end = Map(m, advance.h, advance.v), unit = Map(em, fixedOne, fixedOne);
  run.x = FixedToDouble(origin.h);
  run.y = FixedToDouble(origin.v);
  run.width = FixedToDouble(end.h) - run.x;
  run.hSize = FixedToDouble(unit.h) - run.x;
  run.vSize = FixedToDouble(unit.v) - run.y;
  // A run that opens with a pen move (cairo writes "[()-2130(Word)]TJ")
  // starts where its first glyph stands: the move is a gap on the line.
  const double lead = LeadingMove(run.text, run.runIndex, placement, run.x);
  if (!fVertical && lead > 0.001 && lead < run.width) {
    run.x += lead;
    run.width -= lead;
  }
  // A mirrored glyph drawn back from its origin covers the width before it.
  if (!fVertical && run.width < 0) {
    run.x += run.width;
    run.width = -run.width;
  }
  ASFixedRect box{};
  element.GetBBox(box);
  FixedRectToDoubles(box, run.box);
  run.height = run.box[3] - run.box[1];
  run.fontName = FontNameOf(PDETextGetFont(run.text, kPDETextRun, run.runIndex));
  run.wordSpacing = FixedToDouble(state.wordSpacing);
  run.wordSpace = fWordSpaces.Of(run.text, run.runIndex);
  // Where the first word ends: at the first blank, as its character reads
  // through the font (a subset's code 32 may show a letter, and its blank
  // any other code).
  const int32_t blank = FirstBlank(run.text, run.runIndex, run.lead);
  run.leadEnds = blank >= 0;
  if (blank < 0) {
    run.firstWordEnd = FirstWordEndWithoutBlank(run.text, run.runIndex, m, run.wordSpace, run.x + run.width);
  } else if (blank == 0) {
    run.firstWordEnd = run.x;
  } else {
    const double w = PDETextRunGetWidth(run.text, run.runIndex, static_cast<ASInt32>(blank)) * 0.001;
    run.firstWordEnd = FixedToDouble(Map(em, DoubleToFixed(w), 0).h);
  }
}

void TextRunGrouper::SortRuns() {
  // Top to bottom, then left to right.
  auto before = [&](int i, int j) {
    const GroupedRun& a = *fRuns[static_cast<size_t>(i)];
    const GroupedRun& b = *fRuns[static_cast<size_t>(j)];
    const bool sameY = std::fabs(a.y - b.y) < kSameBaseline;
    return sameY ? a.x < b.x : a.y > b.y;
  };
  auto swap = [&](int i, int j) { std::swap(fRuns[static_cast<size_t>(i)], fRuns[static_cast<size_t>(j)]); };
  QuickSort(0, static_cast<int>(fRuns.size()) - 1, before, swap);
}

bool TextRunGrouper::JoinsPrevious(const GroupedRun& p, const GroupedRun& n) const {
  if (fVertical)
    return std::fabs(p.x - n.x) < 0.01 && p.y - (n.y + n.height) <= 0.5 * std::min(p.height, n.height);
  // A stretched word gap, beside italics above all, may be wider than
  // half an em; up to three word spaces it still parts words of one line.
  const double gap = std::max(0.5 * std::min(p.hSize, n.hSize), 3 * std::min(p.wordSpace, n.wordSpace));
  return std::fabs(p.y - n.y) < kSameBaseline && n.x - (p.x + p.width) <= gap;
}

void TextRunGrouper::JoinRuns() {
  int first = 0;
  for (int n = 1; n < static_cast<int>(fRuns.size()); ++n) {
    if (JoinsPrevious(*fRuns[static_cast<size_t>(n - 1)], *fRuns[static_cast<size_t>(n)])) continue;
    fLines.push_back(std::make_unique<GroupedLine>(fRuns, first, n - first));
    first = n;
  }
  fLines.push_back(std::make_unique<GroupedLine>(fRuns, first, static_cast<int>(fRuns.size()) - first));
  if (!fVertical) MergeRaisedLines();
}

// The text after a raised or lowered letter that comes back nearer to a
// line's baseline than the letter stood (dvipdfm's "X program in order to
// ...", past the logo's lowered "E", a few hundredths off the "the T" it
// follows) goes on that line whatever its length, where the letter bridges
// the two: it starts within the line's reach, and the text within its own.
// Two lines a little apart with no such letter between them stay apart.
void TextRunGrouper::ContinueAfterShiftedLetters(std::vector<int>& into) {
  const int count = LineCount();
  for (int l = 0; l < count; ++l) {
    if (into[static_cast<size_t>(l)] >= 0) continue;
    GroupedLine& after = Line(l);
    for (int m = 0; m < count && into[static_cast<size_t>(l)] < 0; ++m) {
      if (m == l || into[static_cast<size_t>(m)] >= 0) continue;
      GroupedLine& line = Line(m);
      const double size = line.MeanSize(), dy = std::fabs(after.Baseline() - line.Baseline());
      if (dy < kSameBaseline || dy >= kRaisedShare * size || after.Start() <= line.Start()) continue;
      const double reach = 0.5 * size;
      for (int e = 0; e < count; ++e) {
        const int taker = into[static_cast<size_t>(e)];
        if (taker != m && taker != l) continue;
        GroupedLine& letter = Line(e);
        if (std::fabs(letter.Baseline() - line.Baseline()) <= dy) continue;
        if (letter.Start() > line.End() + reach || after.Start() > letter.End() + reach ||
            after.Start() < letter.Start())
          continue;
        into[static_cast<size_t>(l)] = m;
        break;
      }
    }
  }
}

// A shorter line whose baseline lies less than half an em off another's
// and that starts within that line's extent (a gap of half an em aside) is
// part of it, raised or lowered: its runs join that line's, in the order
// of their places along it. It may run on past the line's end: the TeX
// logo's lowered "E" after a line's last letter, and the "X3" after it,
// which dvipdfm's rounded pen moves may bring back off the line.
void TextRunGrouper::MergeRaisedLines() {
  const int count = LineCount();
  std::vector<int> into(static_cast<size_t>(count), -1);
  for (int l = 0; l < count; ++l) {
    GroupedLine& shifted = Line(l);
    double best = 0;
    for (int m = 0; m < count; ++m) {
      if (m == l) continue;
      GroupedLine& line = Line(m);
      const double size = line.MeanSize(), dy = std::fabs(shifted.Baseline() - line.Baseline());
      if (dy < kSameBaseline || dy >= kRaisedShare * size || shifted.Length() >= line.Length()) continue;
      const double reach = 0.5 * size;
      if (shifted.Start() < line.Start() - reach || shifted.Start() > line.End() + reach) continue;
      if (into[static_cast<size_t>(l)] < 0 || dy < best) into[static_cast<size_t>(l)] = m, best = dy;
    }
  }
  ContinueAfterShiftedLetters(into);
  // A line taken into one that is itself taken goes where that one goes
  // (the logo's "E" taken by the "X3" after it, that by the line). Each
  // step takes a shorter line into a longer one, so a chain ends; it is
  // followed no further than there are lines all the same.
  bool any = false;
  for (int l = 0; l < count; ++l) {
    int m = into[static_cast<size_t>(l)];
    for (int steps = 0; m >= 0 && into[static_cast<size_t>(m)] >= 0 && steps < count; ++steps)
      m = into[static_cast<size_t>(m)];
    if (m >= 0 && into[static_cast<size_t>(m)] >= 0) m = -1;
    into[static_cast<size_t>(l)] = m;
    any = any || m >= 0;
  }
  if (!any) return;
  std::vector<std::unique_ptr<GroupedRun>> runs;
  std::vector<std::pair<int, int>> extents;
  for (int m = 0; m < count; ++m) {
    if (into[static_cast<size_t>(m)] >= 0) continue;
    std::vector<std::unique_ptr<GroupedRun>> line;
    for (int l = 0; l < count; ++l) {
      if (l != m && into[static_cast<size_t>(l)] != m) continue;
      GroupedLine& from = Line(l);
      for (int i = 0; i < from.Count(); ++i) line.push_back(std::move(fRuns[static_cast<size_t>(from.First() + i)]));
    }
    // Along the line; the line's own runs first where two start alike, so
    // that it keeps its baseline.
    std::stable_sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a->x < b->x; });
    // A run drawn within another's advance (a small letter set inside a
    // circle) keeps its place before or after that one as the content has
    // it: the text reads as the file wrote it.
    for (size_t i = 1; i < line.size(); ++i) {
      const GroupedRun &a = *line[i - 1], &b = *line[i];
      if (b.order < a.order && b.x < a.x + a.width - 0.01 && b.x + b.width <= a.x + a.width + 0.01)
        std::swap(line[i - 1], line[i]);
    }
    extents.emplace_back(static_cast<int>(runs.size()), static_cast<int>(line.size()));
    for (auto& run : line) runs.push_back(std::move(run));
  }
  fRuns = std::move(runs);
  fLines.clear();
  for (const auto& [first, n] : extents) fLines.push_back(std::make_unique<GroupedLine>(fRuns, first, n));
}

// Blocks.

std::vector<TextBlock> TextRunGrouper::SplitByGaps(const TextBlock& block, double tolerance) {
  std::vector<TextBlock> parts;
  const int n = static_cast<int>(block.lines.size());
  for (int c = 0; c < n;) {
    int last = c;
    for (int i = c + 1; i < n; ++i) {
      GroupedLine& accepted = Line(block.lines[static_cast<size_t>(last)]);
      GroupedLine& line = Line(block.lines[static_cast<size_t>(i)]);
      double upper[4], lower[4];
      accepted.BoxUnion(upper);
      line.BoxUnion(lower);
      if (upper[1] - lower[3] <= tolerance * std::min(accepted.MeanSize(), line.MeanSize())) last = i;
    }
    TextBlock part;
    part.lines.assign(block.lines.begin() + c, block.lines.begin() + last + 1);
    parts.push_back(std::move(part));
    c = last + 1;
  }
  return parts;
}

std::vector<TextBlock> TextRunGrouper::SplitColumns(const TextBlock& part) {
  std::vector<TextBlock> columns;
  std::vector<int> remaining = part.lines;
  while (!remaining.empty()) {
    double start = Line(remaining.front()).Start(), end = Line(remaining.front()).End();
    for (size_t i = 1; i < remaining.size(); ++i) {
      GroupedLine& line = Line(remaining[i]);
      if (line.Start() <= end && line.End() >= start) {
        start = std::min(start, line.Start());
        end = std::max(end, line.End());
      }
    }
    TextBlock column;
    std::vector<int> rest;
    for (int index : remaining) {
      GroupedLine& line = Line(index);
      if (line.Start() <= end && line.End() >= start) column.lines.push_back(index);
      else rest.push_back(index);
    }
    columns.push_back(std::move(column));
    remaining = std::move(rest);
  }
  return columns;
}

std::vector<TextBlock> TextRunGrouper::SplitBySize(const TextBlock& block) {
  double total = 0;
  for (int index : block.lines) total += Line(index).Length();
  const double mean = total / static_cast<double>(block.lines.size());
  TextBlock longer, shorter;
  int firstLong = -1;
  for (int index : block.lines)
    if (Line(index).Length() > 1.5 * mean) {
      longer.lines.push_back(index);
      if (firstLong < 0) firstLong = index;
    }
  for (int index : block.lines) {
    if (Line(index).Length() > 1.5 * mean) continue;
    // Shorter lines in the long lines' font and size go with them.
    if (firstLong >= 0 && Line(index).FontName() == Line(firstLong).FontName() &&
        Line(index).Size() == Line(firstLong).Size())
      longer.lines.push_back(index);
    else shorter.lines.push_back(index);
  }
  std::sort(longer.lines.begin(), longer.lines.end());
  std::vector<TextBlock> parts;
  if (!longer.lines.empty()) parts.push_back(std::move(longer));
  if (!shorter.lines.empty()) parts.push_back(std::move(shorter));
  return parts;
}

int TextRunGrouper::ChooseLevel(const int counts[5]) {
  // The coarsest level that at least halves the parts of the one before,
  // else the first that halves the finest level's parts.
  for (int a = 4; a >= 1; --a)
    if (counts[a] <= counts[a - 1] / 2) return a;
  for (int a = 1; a <= 4; ++a)
    if (counts[a] <= counts[0] / 2) return a;
  return 0;
}

void TextRunGrouper::ClusterBlocks(const TextBlock& block, std::vector<TextBlock>& out) {
  if (block.lines.size() <= 1) {
    out.push_back(block);
    return;
  }
  std::vector<TextBlock> levels[5];
  double tolerance = 0.5;
  for (auto& level : levels) {
    level = SplitByGaps(block, tolerance);
    tolerance *= 1.2;
  }
  int counts[5];
  for (int a = 0; a < 5; ++a) counts[a] = static_cast<int>(levels[a].size());
  const int chosen = ChooseLevel(counts);
  std::vector<TextBlock> parts;
  for (const TextBlock& part : levels[chosen])
    for (TextBlock& column : SplitColumns(part)) parts.push_back(std::move(column));
  if (parts.size() == 1 && parts.front().lines.size() >= 10) parts = SplitBySize(parts.front());
  if (parts.size() == 1) {
    out.push_back(block);
    return;
  }
  for (const TextBlock& part : parts) ClusterBlocks(part, out);
}

// Lines are told apart by their baselines, half a size apart at least: the
// bottoms of their boxes move with a lowered character (the TeX logo's "E")
// and lie closer than a size apart in text set solid, where a line that
// starts further left (the one after an indented first line) would go
// first.
bool TextRunGrouper::LineBefore(GroupedLine& a, GroupedLine& b) {
  const double dy = a.Baseline() - b.Baseline();
  if (std::fabs(dy) < kSameBaseline) return a.Start() < b.Start();
  if (std::fabs(dy) > (a.Size() + b.Size()) / 4 && std::fabs(a.Start() - b.Start()) < (a.Length() + b.Length()) / 2)
    return dy > 0;
  return a.Start() < b.Start();
}

void TextRunGrouper::SortBlockLines(const TextBlock& block) {
  // Whole line records change places; the block's index list stays.
  auto at = [&](int position) -> std::unique_ptr<GroupedLine>& {
    return fLines[static_cast<size_t>(block.lines[static_cast<size_t>(position)])];
  };
  auto before = [&](int i, int j) { return LineBefore(*at(i), *at(j)); };
  auto swap = [&](int i, int j) { std::swap(at(i), at(j)); };
  QuickSort(0, static_cast<int>(block.lines.size()) - 1, before, swap);
}

// Paragraphs.

void TextRunGrouper::MarkLineEnds(const TextBlock& block) {
  double all[4] = {0, 0, 0, 0};
  bool any = false;
  for (int index : block.lines) {
    double u[4];
    Line(index).BoxUnion(u);
    Unite(all, u, any);
  }
  for (size_t i = 0; i + 1 < block.lines.size(); ++i) {
    GroupedLine& line = Line(block.lines[i]);
    GroupedLine& next = Line(block.lines[i + 1]);
    const GroupedRun& first = next.Run(0);
    const double needed = next.FirstWordLength() + 0.66 * first.hSize + 1.5 * first.wordSpacing;
    // Broken when the next line's first word would have fitted.
    line.endKind = line.End() + needed <= all[2] ? 1 : 0;
  }
  if (!block.lines.empty()) Line(block.lines.back()).endKind = 1;
}

void TextRunGrouper::AddLine(ParagraphStyle& style, GroupedLine& line, int position) {
  const double baseline = line.Baseline();
  if (position == 0) {
    style = ParagraphStyle();
    style.fontName = line.FontName();
    style.size = line.Size();
    style.firstLeft = line.Start();
    style.centre = line.Midpoint();
    style.lastRight = line.End();
  } else if (position == 1) {
    style.left = line.Start();
    style.firstRight = style.lastRight;
    style.lastRight = line.End();
    if (!NearlyEqual(style.centre, line.Midpoint(), 1.0)) style.centre = kGroupUnset;
    style.leading = style.lastBaseline - baseline;
  } else {
    CheckAlignment(style, line, true);
  }
  style.lastBaseline = baseline;
}

bool TextRunGrouper::Accepts(ParagraphStyle& style, GroupedLine& line) {
  // A line set mostly in another face (a run of italics) goes on with the
  // paragraph when it shows the paragraph's font too: cut off there, the
  // paragraph would wrap a typed word onto it.
  if (!(line.FontName() == style.fontName) && !line.Shows(style.fontName)) return false;
  if (!NearlyEqual(style.size, line.Size(), 0.05)) return false;
  if (Unset(style.leading)) return true;
  if (!CheckAlignment(style, line, false)) return false;
  return NearlyEqual(style.lastBaseline - line.Baseline(), style.leading, 1.9);
}

bool TextRunGrouper::StartsListItem(const ParagraphStyle& style, GroupedLine& line) {
  // A list whose longest item sets its right edge leaves the short items'
  // ends telling nothing of where a line was broken: each item's marker
  // starts a paragraph of its own. A marker further right than the first
  // line's start is a number or a dash that running text wrapped there.
  if (line.Start() <= style.firstLeft + 1.0 && line.StartsWithListMarker()) return true;
  // Lines hanging after the first (its marker stands left of them): a line
  // that starts left of them is the next item's, unless it keeps the
  // paragraph's centre or right end (centred or right-aligned lines start
  // where their length puts them).
  if (Unset(style.left) || style.left <= style.firstLeft + 1.0 || line.Start() >= style.left - 1.0) return false;
  const bool keepsCentre = !Unset(style.centre) && NearlyEqual(style.centre, line.Midpoint(), 1.0);
  return !keepsCentre && !NearlyEqual(style.lastRight, line.End(), 1.0);
}

bool TextRunGrouper::CheckAlignment(ParagraphStyle& style, GroupedLine& line, bool commit) {
  if (Unset(style.leading)) return true;
  const bool sameLeft = NearlyEqual(style.left, line.Start(), 1.0);
  const bool sameCentre = NearlyEqual(style.centre, line.Midpoint(), 1.0);
  const bool sameFirstRight = NearlyEqual(style.firstRight, line.End(), 1.0);
  const bool sameLastRight = NearlyEqual(style.lastRight, line.End(), 1.0);
  int bits = style.alignment;
  if (!sameLeft) bits &= ~(1 | 8);
  if (!sameLastRight) bits &= ~4;
  if (!sameFirstRight) bits &= ~(4 | 8);
  if (!sameCentre) bits &= ~2;
  if (bits == 0) return false;
  if (commit) {
    style.alignment = bits;
    if (!sameLeft) style.left = kGroupUnset;
    if (!sameFirstRight) style.firstRight = kGroupUnset;
    if (!sameCentre) style.centre = kGroupUnset;
    style.lastRight = line.End();
  }
  return true;
}

bool TextRunGrouper::FullLinesAgree(const TextParagraph& paragraph) {
  const size_t n = paragraph.lines.size();
  GroupedLine& first = Line(paragraph.lines.front());
  GroupedLine& last = Line(paragraph.lines.back());
  const double left = Line(paragraph.lines[1]).Start(), right = first.End();
  // Justified lines end a quarter of an em apart where a hyphen or a
  // punctuation mark hangs into the margin (microtype's protrusion).
  const double reach = std::max(1.0, 0.25 * first.Size());
  for (size_t i = 1; i < n; ++i) {
    GroupedLine& line = Line(paragraph.lines[i]);
    if (!NearlyEqual(line.Start(), left, 1.0)) return false;
    if (i + 1 < n && !NearlyEqual(line.End(), right, reach)) return false;
  }
  return last.End() < right + reach;
}

void TextRunGrouper::FinishParagraph(TextParagraph& paragraph) {
  ParagraphStyle& s = paragraph.style;
  Line(paragraph.lines.back()).endKind = 2;
  const size_t n = paragraph.lines.size();
  if (n == 1) {
    s.alignment = 1;
  } else if (n == 2) {
    const bool sameRight = NearlyEqual(s.firstRight, s.lastRight, 1.0);
    if (NearlyEqual(s.firstLeft, s.left, 1.0)) {
      s.alignment = sameRight ? 8 : 1;
    } else if (sameRight) {
      s.alignment = 4;
    } else {
      const double firstMid = s.firstLeft + (s.firstRight - s.firstLeft) * 0.5;
      const double secondMid = s.left + (s.lastRight - s.left) * 0.5;
      s.alignment = NearlyEqual(firstMid, secondMid, 1.0) ? 2 : 8;
    }
  } else {
    if ((s.alignment & 2) != 0 && s.alignment != 2) s.alignment &= ~2;
    if (s.alignment == 9 || s.alignment == 12 || s.alignment == 13 || s.alignment == 15) s.alignment = 8;
    // A justified paragraph sets its last line short, flush left: where
    // every other line reaches the first one's right end, the short last
    // line does not make the paragraph left-aligned.
    if (s.alignment == 1 && FullLinesAgree(paragraph)) s.alignment = 8;
  }
  if (Unset(s.left)) s.left = s.firstLeft;
  if (Unset(s.firstRight)) s.firstRight = s.lastRight;
  fParagraphs.push_back(paragraph);
}

bool TextRunGrouper::FollowInContent(const GroupedLine& a, const GroupedLine& b) {
  auto span = [](const GroupedLine& line, int& first, int& last) {
    first = last = line.Run(0).order;
    for (int i = 1; i < line.Count(); ++i) {
      first = std::min(first, line.Run(i).order);
      last = std::max(last, line.Run(i).order);
    }
  };
  int firstA = 0, lastA = 0, firstB = 0, lastB = 0;
  span(a, firstA, lastA);
  span(b, firstB, lastB);
  if (lastA < firstB) return firstB == lastA + 1;
  if (lastB < firstA) return firstA == lastB + 1;
  return true;
}

void TextRunGrouper::SplitParagraphs(const TextBlock& block) {
  MarkLineEnds(block);
  const size_t n = block.lines.size();
  for (size_t i = 0; i < n;) {
    TextParagraph paragraph;
    paragraph.lines.push_back(block.lines[i]);
    AddLine(paragraph.style, Line(block.lines[i]), 0);
    size_t j = i + 1;
    while (j < n && Line(block.lines[j - 1]).endKind == 0 && Accepts(paragraph.style, Line(block.lines[j])) &&
           !StartsListItem(paragraph.style, Line(block.lines[j])) &&
           FollowInContent(Line(block.lines[j - 1]), Line(block.lines[j]))) {
      AddLine(paragraph.style, Line(block.lines[j]), paragraph.lines.size() == 1 ? 1 : 2);
      paragraph.lines.push_back(block.lines[j]);
      ++j;
    }
    FinishParagraph(paragraph);
    i = j;
  }
}

// Answers.

void TextRunGrouper::AppendLineElements(const GroupedLine& line, GPtrArray& elements) {
  for (int r = 0; r < line.Count(); ++r) {
    const GroupedRun& run = line.Run(r);
    for (int i = 0; i < fCollector.Count(); ++i) {
      auto* element = dynamic_cast<XATextRun*>(fCollector.At(i));
      if (element != nullptr && element->GetHostText() == run.text && element->GetRunIndex() == run.runIndex) {
        elements.Append(fCollector.At(i));
        break;
      }
    }
  }
}

bool TextRunGrouper::LocateElement(GPtrArray& elements, ASFixedRect& rect, ASFixedMatrix& deRotation,
                                   ASFixedMatrix& reRotation) {
  deRotation = fDeRotation;
  reRotation = fReRotation;
  for (const auto& line : fLines) {
    if (!line->Holds(fElement.GetHostText(), fElement.GetRunIndex())) continue;
    AppendLineElements(*line, elements);
    double r[4];
    line->Rect(r);
    rect = FixedRect(r);
    return true;
  }
  return false;
}

bool TextRunGrouper::LocateParagraph(GPtrArray& elements, ASFixedRect& rect, ASFixedMatrix& deRotation,
                                     ASFixedMatrix& reRotation, int32_t& alignment, ASFixed& indent) {
  deRotation = fDeRotation;
  reRotation = fReRotation;
  for (const TextParagraph& paragraph : fParagraphs) {
    bool holds = false;
    for (int index : paragraph.lines) holds = holds || Line(index).Holds(fElement.GetHostText(), fElement.GetRunIndex());
    if (!holds) continue;
    double all[4] = {0, 0, 0, 0};
    bool any = false;
    for (int index : paragraph.lines) {
      AppendLineElements(Line(index), elements);
      double r[4];
      Line(index).Rect(r);
      Unite(all, r, any);
    }
    // A paragraph set flush left reaches as far right as its column: a
    // word typed into its only line (a footnote's, a line broken before a
    // long one) then stays on that line, where a frame of the line's own
    // width would wrap it onto what follows. (A justified paragraph's lines
    // reach its own right edge.)
    if (paragraph.style.alignment == 1)
      for (const TextBlock& block : fBlocks) {
        if (std::find(block.lines.begin(), block.lines.end(), paragraph.lines.front()) == block.lines.end()) continue;
        for (int index : block.lines) all[2] = std::max(all[2], Line(index).End());
      }
    // A first line that starts further left than the others (a hanging
    // indent, a right-aligned title's longer first line) reaches left of
    // the frame by the (negative) indent: the frame is where the others
    // start. Centred lines have no indent: each is centred in the frame of
    // them all, where a frame cut to the shorter lines would centre the
    // longer first line out past its right edge.
    const bool centred = paragraph.style.alignment == 2;
    if (!centred) all[0] = std::max(all[0], paragraph.style.left);
    rect = FixedRect(all);
    alignment = paragraph.style.alignment;
    indent = centred ? 0 : DoubleToFixed(paragraph.style.firstLeft) - DoubleToFixed(paragraph.style.left);
    return true;
  }
  return false;
}

// The service of the page model.

namespace {
bool LocateRunLine(XANode& container, XATextRun& run, GPtrArray& runs, ASFixedMatrix& upright, ASFixedMatrix& back) {
  // The line of the run alone: only the runs on its own baseline are grouped.
  TextRunGrouper grouper(container, run, true, false);
  ASFixedRect rect{};
  return grouper.LocateElement(runs, rect, upright, back);
}
}  // namespace

void InstallTextRunGrouper() { SetRelatedRunsProc(&LocateRunLine); }
void UninstallTextRunGrouper() { SetRelatedRunsProc(nullptr); }
