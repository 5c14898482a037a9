/*
 * Lets the user place a caret in a page's text, select characters and step through them, working
 * on the host's text runs, each run taken as one character. A place in the text is a run index and
 * a side: 1 before the character, 0 after it. Pointer positions go from device to page to layout
 * space, where hit tests and the line and word searches are done; drawing goes the way back.
 * Clicks and plain navigation keys end in SetSelection, which redraws only the difference and
 * marks the covered runs. The caret is drawn by inversion from fCaret, so it must be hidden before
 * fCaret changes and shown again afterwards.
 */
#include "tools/XATextEditLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GText.h"
#include "pdfmodel/cos/CosFeedback.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/resources/XAFont.h"
#include "platform/win/WinSystem.h"
#include "platform/win/WinWindows.h"
#include "plugin/services/AttributeSamples.h"
#include "plugin/services/CachedPrefs.h"
#include "session/XADocSession.h"
#include "session/XADocumentRecord.h"
#include "session/XASelection.h"
#include "session/XAToolHandler.h"
#include "tools/TextTools.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/win32/UIPageViewDrawing.h"

namespace {

constexpr ASFixed kFour = 4 * fixedOne;
// One unit less than 4.0 in 16.16 fixed point (0x40000), so "greater than this" means 4 points or
// more, the exact complement of OnOneLine's "less than kFour".
constexpr ASFixed kLineSeparation = 0x3FFFF;
constexpr int32_t kParagraphColorKey = 15;

ASFixed Scaled(double size, double factor) { return DoubleToFixed(size * factor); }

ASFixedPoint Through(const ASFixedMatrix& m, const ASFixedPoint& p) {
  ASFixedPoint out{};
  ASFixedMatrixTransform(&out, &m, &p);
  return out;
}

void ToDevice(AVPageView view, const ASFixedPoint& page, int& x, int& y) {
  ASInt32 dx = 0, dy = 0;
  PageViewPointToDevice(view, &page, &dx, &dy);
  x = dx;
  y = dy;
}

ASFixedPoint ToPage(AVPageView view, ASInt32 x, ASInt32 y) {
  ASFixedPoint p{};
  PageViewDevicePointToPage(view, x, y, &p);
  return p;
}

void SetColor(int32_t key) {
  FeedbackColor color;
  GetFeedbackColor(key, color);
  SetDrawingColor(color.red, color.green, color.blue);
}

// The break characters between words.
constexpr unsigned char kBreaks[] = {0x20, 0x21, 0x22, 0x28, 0x29, 0x2C, 0x2E, 0x2F, 0x3A, 0x3B,
                                     0x3C, 0x3D, 0x3E, 0x3F, 0x5B, 0x5C, 0x5D, 0x7B, 0x7D, 0x7C};

// Code 0 and codes from 0x80 up are rejected before the table is searched, so they do not part
// words here.
bool IsBreakCharacter(uint32_t c) {
  return c != 0 && c < 0x80 && std::find(std::begin(kBreaks), std::end(kBreaks), c) != std::end(kBreaks);
}

}  // namespace

// Paragraph and single line exclude each other's settings: alignment and indent count only for a
// paragraph, vertical writing only for a single line.
XATextEditLayout::XATextEditLayout(XAText& element, const XATextLayoutArgs& args)
    : fElement(element),
      fSingleLine(!args.paragraph),
      fAlignment(args.paragraph ? args.alignment : 1),
      fVertical(!args.paragraph && args.vertical),
      fIndent(args.paragraph ? args.indent : 0),
      fPageView(args.view) {
  XADocumentRecord* record = GetCurrentDocumentRecord();
  // The kind is checked first because the static_cast is valid only for a record that really is an
  // XADocSession.
  if (record != nullptr && record->GetKind() == kOrdinaryDocument) fSession = static_cast<XADocSession*>(record);
  // A view given by the caller wins; the session's own view is only the fallback.
  if (fPageView == nullptr && fSession != nullptr && fSession->GetView() != nullptr)
    fPageView = AVDocGetPageView(fSession->GetView());
  fPageToLayout = args.pageToLayout;
  // Both matrices must be set before anything below, since RecordAt, Through and the hit test
  // depend on them.
  ASFixedMatrixInvert(&fLayoutToPage, &fPageToLayout);
  fLastBlink = GetTickCount();
  if (Count() == 0) {
    // New text: a frame round the click, sized by the attributes the first
    // character will take.
    XACharacterRecord first;
    // With no character yet, this gives the current sample's look, and its text matrix supplies
    // the height of the frame.
    RecordAt(0, first);
    const ASFixedPoint y0 = Through(first.textMatrix, {0, 0});
    const ASFixedPoint y1 = Through(first.textMatrix, {fixedOne, fixedOne});
    // A third of the height that the text matrix gives the unit square. For a height of 12, c is
    // 4: the frame then reaches 8 + 4 = 12 above the click and 4 + 4 = 8 below it, and a
    // paragraph's right edge lies 120 + 4 to the right.
    const ASFixed c = DoubleToFixed(std::fabs(FixedToDouble(y1.v - y0.v)) / 3);
    // Without a page view (no document in front) the click is taken as a
    // page point.
    const ASFixedPoint click = fPageView != nullptr ? ToPage(fPageView, args.point.h, args.point.v) : args.point;
    const ASFixedPoint p = Through(fPageToLayout, click);
    fFrame.left = p.h - kFour;
    fFrame.top = p.v + 2 * c + kFour;
    fFrame.bottom = p.v - c - kFour;
    fFrame.right = fSingleLine ? p.h + 10 * fixedOne : p.h + 30 * c + kFour;
  } else if (fPageView != nullptr) {
    fFrame = args.frame;
    HideCaret();
    // Here args.point is a device point, so the hit test needs the page view; without one the
    // branch below takes over only the frame.
    const XATextPosition at = HitTestDevice(args.point.h, args.point.v);
    SetSelection(at, at);
    ShowCaret();
  } else {
    fFrame = args.frame;
  }
  if (fSession != nullptr) fSession->SetActiveTextLayout(this);
}

XATextEditLayout::~XATextEditLayout() {
  // The caret is inverted pixels on the page, so a second drawing has to take it away before the
  // layout goes.
  if (fCaretShown) ToggleCaret();
  // The session's pointer is cleared only if it still names this layout, so that another one set
  // active meanwhile stays registered.
  if (fSession != nullptr && fSession->GetActiveTextLayout() == this) fSession->SetActiveTextLayout(nullptr);
}

XADocSession* XATextEditLayout::Session() const { return fSession; }

// Indexes throughout this class are run numbers; the valid ones are 0 to Count() - 1.
int32_t XATextEditLayout::Count() const { return PDETextGetNumRuns(fElement.GetHostText()); }

// Drawing.

void XATextEditLayout::Draw(AVPageView view, const ASFixedMatrix& matrix) const {
  if (view == nullptr) return;
  if (!fSingleLine) {
    // The matrix moves only the frame. The selection and the caret further down are drawn from the
    // characters' own positions in fPageView.
    ASFixedRect r{};
    ASFixedMatrixTransformRect(&r, &matrix, &fFrame);
    // The frame is drawn 2 points outside fFrame on each side; y grows upwards, so top is raised
    // and bottom lowered. FrameHit grows its rectangle by the same amount, and the two must stay
    // in step.
    r.left -= 2 * fixedOne, r.right += 2 * fixedOne, r.top += 2 * fixedOne, r.bottom -= 2 * fixedOne;
    const ASFixedPoint corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    int x[4], y[4];
    for (int i = 0; i < 4; ++i) ToDevice(view, Through(fLayoutToPage, corners[i]), x[i], y[i]);
    BeginPageViewDrawing(view);
    BeginXorDrawing();
    SetColor(kParagraphColorKey);
    // Starting at corner 3 and drawing to 0, 1, 2 and 3 closes the outline in one pass without
    // drawing an edge twice, which in exclusive-or mode would erase it.
    DrawMoveTo(x[3], y[3]);
    for (int i = 0; i < 4; ++i) DrawLineTo(x[i], y[i]);
    // The move handle inside the frame's bottom-left corner.
    DrawRect(x[3], y[3] - 6, x[3] + 6, y[3], true);
    EndXorDrawing();
    EndPageViewDrawing();
  }
  if (!IsSelectionEmpty()) DrawSelection(fAnchor, fCaret);
  if (fCaretShown) DrawCaret();
}

void XATextEditLayout::DrawFeedback(AVPageView view) {
  const ASFixedMatrix identity{fixedOne, 0, 0, fixedOne, 0, 0};
  Draw(view, identity);
}

void XATextEditLayout::DrawCaret() const {
  if (fPageView == nullptr) return;
  ASFixedPoint foot{};
  // A caret on no character, as in a new text, stands a third of the way up the frame. With the
  // frame from 8 below the click to 12 above it, that is 20 / 3 - 8, about 1.3 below the click.
  if (fCaret.index < 0 || fCaret.index >= Count())
    foot = {fFrame.left, fFrame.bottom + (fFrame.top - fFrame.bottom) / 3};
  else foot = Position(fCaret.index, &fPageToLayout, fCaret.side);
  // The line goes from a third of the size below the foot to a full size above it; in an empty
  // text Size answers 12, so from 4 below to 12 above.
  const double s = Size(fCaret.index);
  int x0, y0, x1, y1;
  ToDevice(fPageView, Through(fLayoutToPage, {foot.h, foot.v - Scaled(s, 1.0 / 3)}), x0, y0);
  ToDevice(fPageView, Through(fLayoutToPage, {foot.h, foot.v + Scaled(s, 1.0)}), x1, y1);
  BeginPageViewDrawing(fPageView);
  BeginXorDrawing();
  SetDrawingColor(0, 0, 0);
  DrawMoveTo(x0, y0);
  DrawLineTo(x1, y1);
  EndXorDrawing();
  EndPageViewDrawing();
}

// One exclusive-or line serves for showing and hiding, so the second call erases the first only if
// fCaret, the character's position and the view are the same for both.
void XATextEditLayout::ToggleCaret() {
  fCaretShown = !fCaretShown;
  DrawCaret();
}

void XATextEditLayout::ShowCaret() {
  if (!fCaretShown) ToggleCaret();
}

void XATextEditLayout::HideCaret() {
  if (fCaretShown) ToggleCaret();
}

void XATextEditLayout::Blink() {
  const uint32_t now = GetTickCount();
  // Where Windows reports that carets do not blink, GetCaretBlinkTime is INFINITE, which the
  // elapsed time does not exceed, and the caret stays as it is. ShowCaret does not restart the
  // period, so a caret just shown may toggle at the next call.
  if (now - fLastBlink > GetCaretBlinkTime()) {
    ToggleCaret();
    fLastBlink = now;
  }
}

void XATextEditLayout::InvertLayoutRect(ASFixed left, ASFixed bottom, ASFixed right, ASFixed top) const {
  // The corners run round the rectangle and are mapped one by one, so that a rotated layout gives
  // a rotated quad on the page rather than its bounding box.
  const ASFixedPoint corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
  ASFixedPoint quad[4];
  for (int i = 0; i < 4; ++i) quad[i] = Through(fLayoutToPage, corners[i]);
  InvertPageQuad(fPageView, quad);
}

void XATextEditLayout::DrawSelection(XATextPosition from, XATextPosition to) const {
  if (fVertical) DrawSelectionVertical(from, to);
  else DrawSelectionHorizontal(from, to);
}

void XATextEditLayout::DrawSelectionHorizontal(XATextPosition a, XATextPosition c) const {
  const int32_t n = Count();
  // Both ends need a character to be measured from; a selection in an empty text, or one with an
  // end at index -1, draws nothing.
  if (fPageView == nullptr || a.index < 0 || a.index >= n || c.index < 0 || c.index >= n) return;
  const ASFixedPoint pa = Position(a.index, &fPageToLayout, a.side);
  const ASFixedPoint pc = Position(c.index, &fPageToLayout, c.side);
  const double fa = Size(a.index), fc = Size(c.index);
  BeginPageViewDrawing(fPageView);
  // On one line a single band suffices, from a fifth of the size at a below the baseline to four
  // fifths above it.
  if (OnOneLine(pa.v, pc.v)) {
    InvertLayoutRect(pa.h, pa.v - Scaled(fa, 0.2), pc.h, pa.v + Scaled(fa, 0.8));
  } else {
    // Over several lines up to three bands are inverted: the first line to the frame's right edge,
    // the full width between, and the last line from the left edge. With Size 10 and baselines at
    // 100 and 60 they span 98 to 108, 68 to 98 and 58 to 68. They must not overlap, as a strip
    // inverted twice would look unselected.
    InvertLayoutRect(pa.h, pa.v - Scaled(fa, 0.2), fFrame.right, pa.v + Scaled(fa, 0.8));
    const ASFixed u = pc.v + Scaled(fc, 0.8);
    // Closely set lines leave nothing between: with baselines at 100 and 90 and Size 10, u is 98,
    // equal to the first band's foot, and the middle band is left out.
    if (u < pa.v - Scaled(fa, 0.2)) InvertLayoutRect(fFrame.left, u, fFrame.right, pa.v - Scaled(fa, 0.2));
    InvertLayoutRect(fFrame.left, pc.v - Scaled(fc, 0.2), pc.h, u);
  }
  EndPageViewDrawing();
}

void XATextEditLayout::DrawSelectionVertical(XATextPosition a, XATextPosition c) const {
  const int32_t n = Count();
  if (fPageView == nullptr || a.index < 0 || a.index >= n || c.index < 0 || c.index >= n) return;
  ASFixedQuad qa{}, qc{};
  PDETextGetQuad(fElement.GetHostText(), kPDETextRun, a.index, &qa);
  PDETextGetQuad(fElement.GetHostText(), kPDETextRun, c.index, &qc);
  // One quad covers the stretch of the column. Side 1 takes a character's top edge, side 0 its
  // bottom edge, and the quads serve as page coordinates without passing through the layout
  // matrix.
  const ASFixedPoint quad[4] = {a.side == 1 ? qa.tl : qa.bl, a.side == 1 ? qa.tr : qa.br,
                                c.side == 1 ? qc.tl : qc.bl, c.side == 1 ? qc.tr : qc.br};
  InvertPageQuad(fPageView, quad);
}

// Selection.

bool XATextEditLayout::IsBefore(XATextPosition a, XATextPosition b) {
  // Side 1 comes before side 0 of the same character. {3, 0} also counts as before {4, 1},
  // although no character lies between them.
  return a.index < b.index || (a.index == b.index && a.side == 1 && b.side == 0);
}

void XATextEditLayout::SetSelectionOrdered(XATextPosition p1, XATextPosition p2, XATextPosition p3,
                                           XATextPosition p4) {
  // p1 and p2 bound the word first clicked, p3 and p4 the word now under the pointer. If the first
  // is characters 5 to 8 and the pointer goes back to 0 to 3, {5, 1} is not before {3, 0}, so the
  // anchor moves to {8, 0} and the caret to {0, 1}: the first word stays selected in either
  // direction.
  if (IsBefore(p1, p4)) SetSelection(p1, p4);
  else SetSelection(p2, p3);
}

void XATextEditLayout::SetSelection(XATextPosition anchor, XATextPosition caret) {
  // Only what changes is inverted on the screen.
  XATextPosition s0 = fAnchor, e0 = fCaret, s1 = anchor, e1 = caret;
  // A selection made backwards has its anchor after its caret; the comparison below needs each
  // pair in text order.
  if (IsBefore(e0, s0)) std::swap(s0, e0);
  if (IsBefore(e1, s1)) std::swap(s1, e1);
  // These four steps invert what one selection covers and the other does not, at the start and
  // then at the end. Going from characters 2 to 5 to characters 2 to 8 inverts only the added
  // stretch. Going from 2 to 4 to the separate 6 to 8 inverts the old stretch whole, then the new
  // one whole, since each step stops where the other selection begins or ends.
  if (IsBefore(s1, s0)) DrawSelection(s1, IsBefore(e1, s0) ? e1 : s0);
  if (IsBefore(s0, s1)) DrawSelection(s0, IsBefore(e0, s1) ? e0 : s1);
  if (IsBefore(e0, e1)) DrawSelection(IsBefore(e0, s1) ? s1 : e0, e1);
  if (IsBefore(e1, e0)) DrawSelection(IsBefore(e1, s0) ? s0 : e1, e0);
  fAnchor = anchor;
  fCaret = caret;
  // This reads fAnchor and fCaret, so it has to follow the two assignments.
  ApplyHighlight();
}

namespace {
// Turns two places into the first and last character between them, both included. From {2, 1} to
// {5, 1} that is 2 to 4, since the caret stands before 5. Two equal places give a last one less
// than first: {3, 1} twice gives 3 and 2.
void CoveredRange(XATextPosition a, XATextPosition c, int32_t& first, int32_t& last) {
  if (a.index < c.index) {
    first = a.index + (a.side == 0 ? 1 : 0);
    last = c.index - (c.side == 1 ? 1 : 0);
  } else {
    first = c.index + (c.side == 0 ? 1 : 0);
    last = a.index - (a.side == 1 ? 1 : 0);
  }
}
}  // namespace

void XATextEditLayout::ApplyHighlight() {
  int32_t first = 0, last = 0;
  CoveredRange(fAnchor, fCaret, first, last);
  // An empty selection marks the character at its place.
  if (last == first - 1) last = first;
  // The edited text stays marked itself, so that its commands reach it
  // when no character is marked (the caret after the last one).
  fElement.XANode::SetMark(true);
  // Runs outside the range are unmarked in the same pass. With four characters and the caret at
  // {3, 0}, first and last are both 4, so no run is marked.
  for (int32_t i = 0; i < fElement.GetRunCount(); ++i) fElement.GetRun(i)->SetMark(i >= first && i <= last);
}

void XATextEditLayout::SelectionRange(int32_t& start, int32_t& count) const {
  int32_t first = 0, last = 0;
  CoveredRange(fAnchor, fCaret, first, last);
  start = first;
  // An empty selection gives a count of 0, with start at the character that follows the caret.
  count = last - first + 1;
}

void XATextEditLayout::MoveCaret(int32_t index, int32_t side, bool extend) {
  const int32_t n = Count();
  // No place lies before the first character: Home or Left in a text whose
  // letters were all taken back (the caret after the last of none) goes to
  // the start of the text, not before a character -1 that Delete and the
  // keys typed next would then address.
  if (index < 0) index = 0, side = 1;
  // An index past the end becomes the place after the last character: in a text of five, 5 becomes
  // {4, 0}.
  if (index >= n) index = n - 1, side = 0;
  if (extend) ExtendTo({index, side});
  else SetSelection({index, side}, {index, side});
}

void XATextEditLayout::SelectAll() {
  HideCaret();
  SetSelection({0, 1}, {Count() - 1, 0});
  ShowCaret();
}

// Geometry of the characters.

ASFixedPoint XATextEditLayout::Position(int32_t index, const ASFixedMatrix* matrix, int32_t side) const {
  ASFixedMatrix m{};
  PDETextGetTextMatrix(fElement.GetHostText(), kPDETextRun, index, &m);
  ASFixedPoint p{m.h, m.v};
  if (matrix != nullptr) p = Through(*matrix, p);
  // The width is added after the matrix was applied, so it runs along the layout's x axis, or
  // downwards in a vertical text. Callers asking for side 0 should therefore pass fPageToLayout.
  if (side == 0) {
    if (fVertical) p.v -= Width(index);
    else p.h += Width(index);
  }
  return p;
}

std::vector<ASFixedPoint> XATextEditLayout::Positions(const ASFixedMatrix& matrix) const {
  std::vector<ASFixedPoint> out;
  for (int32_t i = 0; i < Count(); ++i) out.push_back(Position(i, &matrix, 1));
  return out;
}

ASFixed XATextEditLayout::Width(int32_t index) const {
  PDEText text = fElement.GetHostText();
  if (fVertical) {
    ASFixedQuad q{};
    PDETextGetQuad(text, kPDETextRun, index, &q);
    // The first and third corner (top-left, bottom-left): the character's
    // height down the column.
    const ASFixedPoint a = Through(fLayoutToPage, q.tl), b = Through(fLayoutToPage, q.bl);
    return DoubleToFixed(std::hypot(FixedToDouble(b.h - a.h), FixedToDouble(b.v - a.v)));
  }
  // The advance is in the text matrix's units.
  ASFixedMatrix m{};
  PDETextGetTextMatrix(text, kPDETextRun, index, &m);
  ASFixedPoint advance{};
  PDETextGetAdvance(text, kPDETextRun, index, &advance);
  const double ax = FixedToDouble(advance.h), ay = FixedToDouble(advance.v);
  // The advance is a displacement, so the matrix's translation is left out. An advance of 0.5
  // under a matrix scaling by 12 gives a width of 6. The length taken at the end drops the
  // direction, so a width is not negative even in mirrored text.
  const double dx = FixedToDouble(m.a) * ax + FixedToDouble(m.c) * ay;
  const double dy = FixedToDouble(m.b) * ax + FixedToDouble(m.d) * ay;
  return DoubleToFixed(std::hypot(dx, dy));
}

bool XATextEditLayout::DrawnBackwards(int32_t index) const {
  if (fVertical) return false;
  ASFixedMatrix m{};
  PDETextGetTextMatrix(fElement.GetHostText(), kPDETextRun, index, &m);
  // A negative determinant means mirrored text. Text merely turned by 180 degrees has a = d = -12
  // and a determinant of 144, and does not count.
  if (FixedToDouble(m.a) * FixedToDouble(m.d) - FixedToDouble(m.b) * FixedToDouble(m.c) >= 0) return false;
  // The text's x axis as the layout runs.
  const double ax = FixedToDouble(m.a), ay = FixedToDouble(m.b);
  // Mirroring alone is not enough: with an identity layout, a = 12 and d = -12 is flipped upside
  // down but still runs to the right, while a = -12 and d = 12 runs to the left and answers true.
  return FixedToDouble(fPageToLayout.a) * ax + FixedToDouble(fPageToLayout.c) * ay < 0;
}

std::vector<ASFixed> XATextEditLayout::Widths() const {
  std::vector<ASFixed> out;
  for (int32_t i = 0; i < Count(); ++i) out.push_back(Width(i));
  return out;
}

double XATextEditLayout::Size(int32_t index) const {
  const int32_t n = Count();
  // With no character to measure, 12 stands in, so the caret still has a height.
  if (n == 0 || index == -1) return 12.0;
  // An index past the end falls back to the first character's size, not the last one's.
  if (index >= n || index < 0) index = 0;
  // The unit square through the matrix that holds the size set with "Tf".
  double m[6];
  GetRunSizedMatrix(fElement.GetHostText(), index, m);
  // This is the length of the unit square's diagonal: unrotated 12 point text gives hypot(12, 12),
  // about 16.97, not 12. Whoever needs the plain size has to divide by the square root of 2, as
  // HitTestPage does.
  return std::hypot(m[0] + m[2], m[1] + m[3]);
}

bool XATextEditLayout::OnOneLine(ASFixed a, ASFixed b) const { return std::abs(a - b) < kFour; }

// Hit tests.

XATextPosition XATextEditLayout::HitTestPage(const ASFixedPoint& page) const {
  const int32_t n = Count();
  if (n == 0) return {0, 1};
  const ASFixedPoint p = Through(fPageToLayout, page);
  const std::vector<ASFixedPoint> positions = Positions(fPageToLayout);
  // The distances start at the maximum so that the first character is taken whatever its distance;
  // as dy is not negative, the subtraction below cannot overflow.
  int64_t bestDy = INT64_MAX, bestDx = INT64_MAX;
  int32_t best = 0;
  for (int32_t i = 0; i < n; ++i) {
    const ASFixedPoint at = positions[static_cast<size_t>(i)];
    // Across horizontal lines the distance is that to the band the line's
    // glyphs fill (a quarter of the size below the baseline to three
    // quarters above it): a click in the middle of a word of a line set a
    // size apart lies nearer another line's baseline than 4.0 more than
    // its own.
    int64_t dy = std::llabs(static_cast<int64_t>(p.v) - at.v);
    if (!fVertical) {
      // Takes the diagonal that Size returns back to the plain size: at 12 points with the
      // baseline at 100 the band goes from 97 to 109.
      const double size = Size(i) / std::sqrt(2.0);
      const int64_t below = at.v - Scaled(size, 0.25), above = at.v + Scaled(size, 0.75);
      dy = p.v < below ? below - p.v : p.v > above ? p.v - above : 0;
    }
    // Across a horizontal line the distance is that to the glyph's extent:
    // a click on a glyph hits it, also where a word gap narrower than the
    // glyph follows it and the next origin lies nearer.
    int64_t dx = std::llabs(static_cast<int64_t>(p.h) - at.h);
    if (!fVertical && p.h > at.h) dx = std::max<int64_t>(0, static_cast<int64_t>(p.h) - at.h - Width(i));
    const int64_t spread = std::llabs(dy - bestDy);
    // The line decides first: a character wins if its line is nearer by 4 points or more. Within
    // that tolerance only the horizontal distance counts, so dy 2 with dx 3 beats dy 0 with dx 10.
    // On a tie the earlier character stays.
    if ((spread > kLineSeparation && dy < bestDy) || (spread <= kLineSeparation && dx < bestDx)) {
      best = i;
      bestDy = dy;
      bestDx = dx;
    }
  }
  // In a vertical text the caret goes before the character hit, except below the last character's
  // origin, where it goes after it. In a horizontal one, with a width of 6, a click 2 past the
  // origin gives side 1 and one 4 past it gives side 0.
  int32_t side = 1;
  const ASFixedPoint at = positions[static_cast<size_t>(best)];
  // A click on the right half of a glyph puts the caret after it.
  if (fVertical) side = (best == n - 1 && p.v < at.v) ? 0 : 1;
  else side = 2 * (static_cast<int64_t>(p.h) - at.h) < Width(best) ? 1 : 0;
  return {best, side};
}

XATextPosition XATextEditLayout::HitTestDevice(ASInt32 x, ASInt32 y) const {
  return HitTestPage(ToPage(fPageView, x, y));
}

void XATextEditLayout::ClickAt(ASInt32 x, ASInt32 y) {
  HideCaret();
  const XATextPosition at = HitTestDevice(x, y);
  SetSelection(at, at);
  ShowCaret();
}

bool XATextEditLayout::IsInFrameArea(ASInt32 x, ASInt32 y) const {
  const ASFixedPoint p = Through(fPageToLayout, ToPage(fPageView, x, y));
  // The margin is 20 points at the sides and 10 above and below: a frame from 100 to 200 across
  // and 50 to 80 up accepts points between 80 and 220 and between 40 and 90.
  return p.h > fFrame.left - 20 * fixedOne && p.h < fFrame.right + 20 * fixedOne &&
         p.v < fFrame.top + 10 * fixedOne && p.v > fFrame.bottom - 10 * fixedOne;
}

int32_t XATextEditLayout::FrameHit(const ASFixedPoint& page) const {
  // The answers are 0 for the left edge, 1 for the right edge, 2 for the move handle and 3 for
  // anything else; a single line is drawn without a frame and so has nothing to grab.
  if (fSingleLine) return 3;
  const ASFixedPoint p = Through(fPageToLayout, page);
  const ASFixedRect g{fFrame.left - 2 * fixedOne, fFrame.top + 2 * fixedOne, fFrame.right + 2 * fixedOne,
                      fFrame.bottom - 2 * fixedOne};
  // The move handle: the square Draw fills at the grown frame's corner.
  int x = 0, y = 0;
  ToDevice(fPageView, Through(fLayoutToPage, {g.left, g.bottom}), x, y);
  // The handle is 6 device pixels wide at every zoom, so its corners are found in device space and
  // brought back; a fixed size in points would not match what is drawn.
  const ASFixedPoint c0 = ToPage(fPageView, x, y - 6), c1 = ToPage(fPageView, x + 6, y);
  // On a turned page the device square's corners can change places, so left, right, top and bottom
  // are sorted again.
  const ASFixedRect onPage{std::min(c0.h, c1.h), std::max(c0.v, c1.v), std::max(c0.h, c1.h), std::min(c0.v, c1.v)};
  ASFixedRect handle{};
  ASFixedMatrixTransformRect(&handle, &fPageToLayout, &onPage);
  const ASFixed hTop = std::max(handle.top, handle.bottom), hBottom = std::min(handle.top, handle.bottom);
  // Tested before the edges, because at a small zoom the 6 pixels can reach into the left edge's
  // band, and the handle must win there.
  if (p.h > handle.left && p.h < handle.right && p.v > hBottom && p.v < hTop) return 2;
  // The edges start 4 points above the grown bottom, which leaves the corners to the handle. Each
  // can be caught up to 3 points to either side.
  const bool band = p.v > g.bottom + kFour && p.v < g.top + 2 * fixedOne;
  if (band && p.h > g.left - 3 * fixedOne && p.h < g.left + 3 * fixedOne) return 0;
  if (band && p.h > g.right - 3 * fixedOne && p.h < g.right + 3 * fixedOne) return 1;
  return 3;
}

void XATextEditLayout::TrackMouseSelection(ASInt32 x, ASInt32 y, int32_t clicks) {
  HideCaret();
  const XATextPosition at = HitTestDevice(x, y);
  int32_t start = 0, end = 0;
  if (clicks == 1) {
    if (UIKeyMessage::IsShiftKeyDown()) ExtendTo(at);
    else SetSelection(at, at);
  } else if (clicks == 2) {
    WordRange(at.index, start, end);
    SetSelection({start, 1}, {end, 0});
  } else {
    SetSelection({0, 1}, {Count() - 1, 0});
  }
  // The anchor is read once after the press, so that a drag by characters measures from the same
  // place each round.
  const XATextPosition anchor = fAnchor;
  // The loop polls until the button comes up. A third click has already selected the whole text,
  // so there is nothing to drag. The caret stays hidden for the whole loop, as each round changes
  // fCaret.
  while (clicks < 3 && fPageView != nullptr && AVSysMouseIsStillDown()) {
    ASInt32 mx = 0, my = 0;
    PageViewGetMousePosition(fPageView, &mx, &my);
    const XATextPosition now = HitTestDevice(mx, my);
    if (clicks == 1) {
      SetSelection(anchor, now);
    } else {
      int32_t start2 = 0, end2 = 0;
      WordRange(now.index, start2, end2);
      // The word first clicked stays in start and end for the whole drag; only the second pair
      // follows the pointer.
      SetSelectionOrdered({start, 1}, {end, 0}, {start2, 1}, {end2, 0});
    }
  }
  ShowCaret();
}

bool XATextEditLayout::HandleNavigationKey(uint32_t key, bool extend, bool wordModifier, bool ctrl) {
  HideCaret();
  bool handled = true;
  const int32_t n = Count();
  int32_t first = 0, last = 0;
  switch (key) {
    case kKeyHome:
      if (ctrl) {
        MoveCaret(0, 1, extend);
      } else {
        LineRange(fAnchor.index, first, last);
        MoveCaret(first, 1, extend);
      }
      break;
    case kKeyEnd:
      if (n < 1) break;
      if (ctrl) {
        MoveCaret(n - 1, 0, extend);
      } else {
        LineRange(fCaret.index, first, last);
        MoveCaret(last, 0, extend);
      }
      break;
    case kKeyUp:
    case kKeyDown: {
      const std::vector<int32_t> starts = LineStarts();
      const int32_t li = LineOf(fCaret.index, starts);
      const int32_t target = key == kKeyUp ? li - 1 : li + 1;
      // On the first or last line there is nowhere to go: the caret stays, yet the key counts as
      // handled.
      if (li < 0 || target < 0 || target >= static_cast<int32_t>(starts.size())) break;
      const ASFixedPoint p = Position(starts[static_cast<size_t>(target)], &fPageToLayout, 1);
      const ASFixedPoint c = Position(fCaret.index, &fPageToLayout, 1);
      // The target is the other line's baseline at the x of the caret's character. HitTestPage
      // expects a page point, hence the way back through fLayoutToPage. The column is taken afresh
      // for each key press, so passing a short line loses the original one.
      const XATextPosition to = HitTestPage(Through(fLayoutToPage, {c.h, p.v}));
      MoveCaret(to.index, to.side, extend);
      break;
    }
    case kKeyLeft:
      if (wordModifier) {
        int32_t start = 0, end = 0;
        // Looking at the character before the caret's lets repeated presses go on to earlier
        // words; at the start of the text the index stays at 0.
        WordRange(std::max(fCaret.index - 1, 0), start, end);
        MoveCaret(start, 1, extend);
      } else {
        // From {4, 1} the caret goes to {3, 1}; from {4, 0} it only crosses its own character, to
        // {4, 1}. At {0, 1} it stays.
        MoveCaret(fCaret.index > 0 && fCaret.side == 1 ? fCaret.index - 1 : fCaret.index, 1, extend);
      }
      break;
    case kKeyRight: {
      // A new text without characters yet has nowhere to move to.
      if (n < 1) break;
      // {2, 0} and {3, 1} are the same spot, so both have to lead to 4; the side adds the missing
      // step. The result is held at the last character.
      const int32_t g = std::min(fCaret.index + 1 + (fCaret.side == 0 ? 1 : 0), n - 1);
      if (wordModifier) {
        int32_t start = 0, end = 0;
        WordRange(g, start, end);
        MoveCaret(end, 0, extend);
      } else {
        // Only a caret already on the last character goes behind it: in a text of five, {3, 1}
        // leads to {4, 1} and {4, 1} to {4, 0}.
        MoveCaret(g, n == fCaret.index + 1 && n == g + 1 ? 0 : 1, extend);
      }
      break;
    }
    default:
      handled = false;
  }
  ShowCaret();
  return handled;
}

// Lines and words.

std::vector<int32_t> XATextEditLayout::LineStarts() const {
  std::vector<int32_t> starts;
  const int32_t n = Count();
  if (n == 0) return starts;
  const std::vector<ASFixedPoint> p = Positions(fPageToLayout);
  starts.push_back(0);
  ASFixed current = Baseline(p[0]);
  for (int32_t i = 1; i < n; ++i) {
    const ASFixed b = Baseline(p[static_cast<size_t>(i)]);
    // Each baseline is compared with that of the line's first character, not of its neighbour. One
    // raised by 3 points stays on the line, while one 4 points off starts a new line and becomes
    // the new measure.
    if (std::abs(b - current) > kLineSeparation) {
      starts.push_back(i);
      current = b;
    }
  }
  return starts;
}

int32_t XATextEditLayout::LineOf(int32_t index, const std::vector<int32_t>& starts) {
  if (starts.empty()) return -1;
  int32_t line = 0;
  for (size_t i = 0; i < starts.size(); ++i)
    if (starts[i] <= index) line = static_cast<int32_t>(i);
  return line;
}

void XATextEditLayout::LineRange(int32_t index, int32_t& first, int32_t& last) const {
  // An index outside the text comes back as its own range, without a character being measured.
  first = last = index;
  const int32_t n = Count();
  if (index < 0 || index >= n) return;
  const ASFixed b = Baseline(Position(index, &fPageToLayout, 1));
  while (first > 0 && OnOneLine(Baseline(Position(first - 1, &fPageToLayout, 1)), b)) --first;
  while (last + 1 < n && OnOneLine(Baseline(Position(last + 1, &fPageToLayout, 1)), b)) ++last;
}

bool XATextEditLayout::FollowsWordGap(int32_t index) const {
  if (fVertical || index <= 0 || index >= Count()) return false;
  // The gap runs from the right edge of the character before to this one's origin; across a line
  // change it would mean nothing, hence the line test next.
  const ASFixedPoint before = Position(index - 1, &fPageToLayout, 0), at = Position(index, &fPageToLayout, 1);
  if (!OnOneLine(before.v, at.v)) return false;
  return IsWordGapBetween(index - 1, index, FixedToDouble(at.h - before.h));
}

bool XATextEditLayout::IsBreakBetween(int32_t a, int32_t b) const {
  const ASFixedPoint pa = Position(a, &fPageToLayout, 0), pb = Position(b, &fPageToLayout, 1);
  const double s = std::min(Size(a), Size(b));
  const double gap = FixedToDouble(pb.h - pa.h);
  // Size is the diagonal, so between 12 point characters this means a gap above roughly 5.7
  // points.
  if (gap > s / 3) return true;
  // The characters as they read: a subset's code of "," may show a letter.
  const uint32_t ca = CharacterAt(a), cb = CharacterAt(b);
  if (IsBreakCharacter(ca) || IsBreakCharacter(cb)) return true;
  // A jump back by more than the size also parts words, unless one of the two characters is a
  // hyphen.
  if (gap < 0 && std::fabs(gap) > s && ca != '-' && cb != '-') return true;
  return IsWordGapBetween(a, b, gap);
}

bool XATextEditLayout::IsWordGapBetween(int32_t a, int32_t b, double gap) const {
  PDEText text = fElement.GetHostText();
  return IsWordGap(gap, std::min(fWordSpaces.Parting(text, a), fWordSpaces.Parting(text, b)));
}

void XATextEditLayout::WordRange(int32_t index, int32_t& start, int32_t& end) const {
  int32_t first = 0, last = 0;
  LineRange(index, first, last);
  // The search grows outwards from the index and stays on its line. A break character parts on
  // both sides, so it forms a range of one.
  start = end = index;
  while (start > first && !IsBreakBetween(start - 1, start)) --start;
  while (end < last && !IsBreakBetween(end, end + 1)) ++end;
}

// Characters.

GBytes XATextEditLayout::CharacterText(int32_t index) const {
  // The length first, then the codes: a character of a multi-byte encoding
  // keeps all its bytes.
  PDEText text = fElement.GetHostText();
  const ASInt32 length = PDETextGetText(text, kPDETextRun, index, nullptr);
  if (length <= 0) return GBytes();
  std::vector<ASUns8> codes(static_cast<size_t>(length) + 1, 0);
  const ASInt32 got = PDETextGetText(text, kPDETextRun, index, codes.data());
  // The length is held within the buffer, whatever the second call answers.
  return GBytes(reinterpret_cast<const char*>(codes.data()), std::clamp(got, 0, length));
}

void XATextEditLayout::CharacterRecord(int32_t index, XACharacterRecord& out) const {
  const int32_t n = Count();
  // An index past the end reads the last character, whose look a character added there takes over;
  // PlaceAfter then corrects the position.
  const int32_t i = std::clamp(index, 0, std::max(n - 1, 0));
  PDEText text = fElement.GetHostText();
  out.text = CharacterText(i);
  out.font = XAFont(PDETextGetFont(text, kPDETextRun, i));
  PDETextGetGState(text, kPDETextRun, i, &out.graphicsState, sizeof out.graphicsState);
  PDETextGetTextState(text, kPDETextRun, i, &out.textState, sizeof out.textState);
  PDETextGetTextMatrix(text, kPDETextRun, i, &out.textMatrix);
  PDETextGetStrokeMatrix(text, kPDETextRun, i, &out.strokeMatrix);
  out.hasWrittenFrame = PDETextRunGetWrittenFrame(text, i, out.writtenFrame);
  // A character added at the end goes after the last one.
  if (index >= n && n > 0) PlaceAfter(n - 1, out);
}

void XATextEditLayout::PlaceAfter(int32_t index, XACharacterRecord& record) const {
  // Position answers in layout space, but a text matrix holds page coordinates. Only the origin is
  // replaced; scale and slant stay.
  const ASFixedPoint end = Through(fLayoutToPage, Position(index, &fPageToLayout, 0));
  record.textMatrix.h = end.h;
  record.textMatrix.v = end.v;
}

void XATextEditLayout::RecordAt(int32_t index, XACharacterRecord& out) const {
  if (Count() > 0) {
    CharacterRecord(index, out);
    return;
  }
  // New text takes the current text sample's look, carried into the frame.
  PDEText sample = AttributeSamples::FetchText();
  // Without a sample the record stays as the caller passed it.
  if (sample == nullptr) return;
  out.font = XAFont(PDETextGetFont(sample, kPDETextRun, 0));
  PDETextGetGState(sample, kPDETextRun, 0, &out.graphicsState, sizeof out.graphicsState);
  PDETextGetTextState(sample, kPDETextRun, 0, &out.textState, sizeof out.textState);
  ASFixedMatrix m{};
  PDETextGetTextMatrix(sample, kPDETextRun, 0, &m);
  PDETextGetStrokeMatrix(sample, kPDETextRun, 0, &out.strokeMatrix);
  GBytes codes;
  // If the font cannot encode a space, the plain byte stands in, so that the record does not end
  // up with empty text.
  if (!XAFont::EncodeText(out.font.GetPDEFont(), GText(" "), codes) || codes.IsEmpty()) codes = GBytes(" ", 1);
  out.text = codes;
  ASFixedMatrixConcat(&out.textMatrix, &m, &fLayoutToPage);
  // Released last, because each read above goes through the sample.
  PDERelease(reinterpret_cast<PDEObject>(sample));
}

bool XATextEditLayout::CheckSubsetFont(int32_t index) {
  // A confirmation is kept and answers later calls at once; after a refusal the flag stays false
  // and the next call asks again.
  if (fSubsetConfirmed) return true;
  XACharacterRecord record;
  RecordAt(index, record);
  if (record.font.GetPDEFont() == nullptr || !record.font.IsSubset()) return true;
  fSubsetConfirmed = ShowAlert(11050, 11051, 2, kAlertOK, kAlertCancel, 0, ProductPrefsSection(), 2) == kAnswerOK;
  return fSubsetConfirmed;
}

// Text that may not be edited may not be copied either; nothing is asked.
bool XATextEditLayout::CanCopySelection(const XASelection& selection) const {
  if (fSession == nullptr) return true;
  GPtrArray elements;
  selection.AppendTo(elements);
  return CheckFontsEditable(*fSession, elements, false);
}

// The session's view of the edit.



void XATextEditLayout::ReflowLines() { Reflow(fMoves); }

// A run the last reflow moved may be gone since: an Undo or Redo of a typed
// letter replaces the text's runs without a reflow. Only a run the text
// still holds is answered.
XAElement* XATextEditLayout::LineElement(int32_t i) const {
  // The pointer may be stale, so it is only compared with the runs still held and not followed.
  // The caller must be ready for a null answer, and must pass an index within fMoves, as it is not
  // checked.
  XAElement* moved = fMoves[static_cast<size_t>(i)].element;
  for (int32_t r = 0; r < fElement.GetRunCount(); ++r)
    if (fElement.GetRun(r) == moved) return moved;
  return nullptr;
}

void XATextEditLayout::LineOffset(int32_t i, ASFixed& dx, ASFixed& dy) const {
  dx = fMoves[static_cast<size_t>(i)].dx;
  dy = fMoves[static_cast<size_t>(i)].dy;
}

// The layouts of the texts.

XATextEditLayout* GetTextEditLayout(const XADocSession& session) {
  // Answers null when no layout is active or the active one is of another class.
  return dynamic_cast<XATextEditLayout*>(session.GetActiveTextLayout());
}

namespace {
XATextLayout* MakeLayout(XAText& text, const XATextLayoutArgs& args) { return new XATextEditLayout(text, args); }
}  // namespace

void InstallTextEditLayouts() { SetTextLayoutMaker(&MakeLayout); }
void UninstallTextEditLayouts() { SetTextLayoutMaker(nullptr); }
