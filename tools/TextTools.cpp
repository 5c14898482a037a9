#include "tools/TextTools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GArray.h"
#include "foundation/base/GEncoding.h"
#include "foundation/system/GOSVersion.h"
#include "foundation/system/GPrefs.h"
#include "operations/framework/XAVActionSequence.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/HostVersion.h"
#include "operations/actions/XAVAddObjects.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAMarkedContent.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XATextRun.h"
#include "platform/win/WinWindows.h"
#include "plugin/services/CachedPrefs.h"
#include "session/RecordPageView.h"
#include "session/XABroadcaster.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XASelection.h"
#include "session/XAToolHandler.h"
#include "tools/TextRunGrouper.h"
#include "tools/XATextEditLayout.h"
#include "tools/ToolHitTests.h"
#include "tools/XAVTexteditCommands.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UICursor.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/win32/UIPageViewDrawing.h"

namespace {

constexpr int32_t kLineTool = 7, kParagraphTool = 8, kVerticalLineTool = 22;
constexpr int32_t kStartLineCode = 1103, kStartParagraphCode = 1104, kEndLineCode = 1105, kEndParagraphCode = 1106;
constexpr int32_t kParagraphColorKey = 15;
// The cursors: new text here, move the paragraph frame, resize it.
constexpr int32_t kNewTextCursor = 3009, kMoveFrameCursor = 3014, kResizeFrameCursor = 3015;
// The font licensing alert: its title and messages.
constexpr int32_t kFontLicensingTitle = 11090, kLicenceForbidsText = 11091, kFontMissingText = 11094,
                  kAskPermissionText = 11095;
// The product's preferences that let every subset font, and every font
// that is missing, be edited without asking.
constexpr int32_t kEditSubsetFontsKey = 38, kEditMissingFontsKey = 39;

ASFixedPoint Through(const ASFixedMatrix& m, const ASFixedPoint& p) {
  ASFixedPoint out{};
  ASFixedMatrixTransform(&out, &m, &p);
  return out;
}

ASFixedPoint ToPage(AVPageView view, ASInt32 x, ASInt32 y) {
  ASFixedPoint p{};
  PageViewDevicePointToPage(view, x, y, &p);
  return p;
}

void RefreshSelection(XADocSession& session) { session.GetSelection().Rebuild(false); }

void PostSelection() {
  XABroadcaster::Post(kBroadcastSelection, reinterpret_cast<intptr_t>(XASelection::GetCurrentRaw()));
}

// Runs one text command as an undoable edit of the page shown, the edit
// option flag as the caller wants it during the run. The command finds the
// edited text by the bit its edit pushed, also when no character is marked
// (the caret after the last one), so the page is walked whole.
void RunTextCommand(XAVOperation* command, bool optionFlag) {
  const bool was = GetEditOptionFlag();
  SetEditOptionFlag(optionFlag);
  RunActionAsEdit(command, 0, 1, -1, -1);
  SetEditOptionFlag(was);
}

// The XOR feedback of a dragged frame edge: the edge itself (thin) or the
// frame stretched to the moved edge with guide lines along it (wide).
void DrawTextFrameEdgeFeedback(const XATextEditLayout& layout, int32_t edge, ASFixed offset, bool wide) {
  AVPageView view = layout.GetPageView();
  if (view == nullptr) return;
  const ASFixedRect& f = layout.GetFrameRect();
  const ASFixed grow = 2 * fixedOne;
  const ASFixed left = f.left - grow, right = f.right + grow, top = f.top + grow, bottom = f.bottom - grow;
  const ASFixed x = edge == 1 ? right : left;
  auto device = [&](ASFixed h, ASFixed v, int& dx, int& dy) {
    ASInt32 px = 0, py = 0;
    const ASFixedPoint p = Through(layout.GetLayoutToPage(), {h, v});
    PageViewPointToDevice(view, &p, &px, &py);
    dx = px;
    dy = py;
  };
  BeginPageViewDrawing(view);
  BeginXorDrawing();
  FeedbackColor color;
  GetFeedbackColor(kParagraphColorKey, color);
  SetDrawingColor(color.red, color.green, color.blue);
  int x0, y0, x1, y1;
  if (!wide) {
    device(x, top, x0, y0);
    device(x, bottom, x1, y1);
    DrawMoveTo(x0, y0);
    DrawLineTo(x1, y1);
  } else {
    const ASFixed moved = x + offset;
    int x2, y2, x3, y3;
    device(x, top, x0, y0);
    device(moved, top, x1, y1);
    device(moved, bottom, x2, y2);
    device(x, bottom, x3, y3);
    DrawMoveTo(x0, y0);
    DrawLineTo(x1, y1);
    DrawLineTo(x2, y2);
    DrawLineTo(x3, y3);
    // Guides along the moved edge, a pixel beyond each of its ends.
    int gx, gy;
    device(moved, top + 1000 * fixedOne, gx, gy);
    DrawMoveTo(x1, y1 - 1);
    DrawLineTo(gx, gy);
    device(moved, bottom - 1000 * fixedOne, gx, gy);
    DrawMoveTo(x2, y2 + 1);
    DrawLineTo(gx, gy);
  }
  EndXorDrawing();
  EndPageViewDrawing();
}

// A drag of the paragraph frame's left (0) or right (1) edge.
void DragFrameEdge(XATextEditLayout& layout, int32_t edge, ASInt32 x, ASInt32 y) {
  AVPageView view = layout.GetPageView();
  const ASFixed startX = Through(layout.GetPageToLayout(), ToPage(view, x, y)).h;
  DrawTextFrameEdgeFeedback(layout, edge, 0, false);
  ASFixed offset = 0;
  DrawTextFrameEdgeFeedback(layout, edge, offset, true);
  ASInt32 lastX = x;
  bool moved = false;
  while (AVSysMouseIsStillDown()) {
    ASInt32 mx = 0, my = 0;
    PageViewGetMousePosition(view, &mx, &my);
    if (mx == lastX) continue;
    lastX = mx;
    DrawTextFrameEdgeFeedback(layout, edge, offset, true);
    ASFixed nowX = Through(layout.GetPageToLayout(), ToPage(view, mx, my)).h;
    // The frame stays at least 10 units wide.
    const ASFixedRect& f = layout.GetFrameRect();
    if (edge == 1) nowX = std::max(nowX, f.left + 10 * fixedOne);
    else nowX = std::min(nowX, f.right - 10 * fixedOne);
    offset = nowX - startX;
    DrawTextFrameEdgeFeedback(layout, edge, offset, true);
    moved = true;
  }
  DrawTextFrameEdgeFeedback(layout, edge, offset, true);
  DrawTextFrameEdgeFeedback(layout, edge, 0, false);
  if (moved) RunTextCommand(new XAVTexteditAreaCommand(edge == 0 ? 1 : 2, offset, 0), GetEditOptionFlag());
}

// A drag of the paragraph frame by its move handle; Shift keeps only the
// larger of the two movements.
void DragFrame(XATextEditLayout& layout, ASInt32 x, ASInt32 y) {
  AVPageView view = layout.GetPageView();
  const ASFixedPoint start = Through(layout.GetPageToLayout(), ToPage(view, x, y));
  ASFixedMatrix offset{fixedOne, 0, 0, fixedOne, 0, 0};
  layout.Draw(view, offset);
  ASInt32 lastX = x, lastY = y;
  bool lastShift = UIKeyMessage::IsShiftKeyDown(), changed = false;
  while (AVSysMouseIsStillDown()) {
    ASInt32 mx = 0, my = 0;
    PageViewGetMousePosition(view, &mx, &my);
    const bool shift = UIKeyMessage::IsShiftKeyDown();
    if (mx == lastX && my == lastY && shift == lastShift) continue;
    layout.Draw(view, offset);
    const ASFixedPoint now = Through(layout.GetPageToLayout(), ToPage(view, mx, my));
    offset.h = now.h - start.h;
    offset.v = now.v - start.v;
    if (shift) {
      if (std::abs(mx - x) >= std::abs(my - y)) offset.v = 0;
      else offset.h = 0;
    }
    layout.Draw(view, offset);
    lastX = mx, lastY = my, lastShift = shift;
    changed = true;
  }
  layout.Draw(view, offset);
  if (changed) RunTextCommand(new XAVTexteditAreaCommand(0, offset.h, offset.v), GetEditOptionFlag());
}

// A click while text is edited: true when the layout took it.
bool TextEditMouseDown(XADocSession& session, XATextEditLayout& layout, ASInt32 x, ASInt32 y, ASInt16 clicks) {
  if (!layout.IsInFrameArea(x, y)) {
    EndTextEdit(session);
    return false;
  }
  const int32_t hit = layout.FrameHit(ToPage(layout.GetPageView(), x, y));
  if (hit == 0 || hit == 1) {
    DragFrameEdge(layout, hit, x, y);
  } else if (hit == 2) {
    DragFrame(layout, x, y);
  } else {
    layout.TrackMouseSelection(x, y, clicks);
    PostSelection();
  }
  return true;
}

// Where the content places a run's text space, apart from its text matrix
// (the "cm" around its text object), composed from the numbers the content
// gives: the run's page matrix after its text matrix undone.
XAMatrix PlacementOf(const XATextRun& run) {
  ASFixedMatrix textMatrix{};
  run.GetTextMatrix(textMatrix);
  double onPage[6];
  run.GetPageMatrix(onPage);
  XAMatrix placement = FixedMatrixToXAMatrix(textMatrix);
  placement.Invert();
  placement.Concat(XAMatrix::FromArray(onPage));
  return placement;
}

// The form whose content holds the run, if any.
const XAForm* FormHolding(const XATextRun& run) {
  XAContainer* parent = run.GetParent();
  XAElementMap* map = parent != nullptr ? parent->GetElementMap() : nullptr;
  XAContainer* content = map != nullptr ? map->GetOwner() : nullptr;
  return content != nullptr ? dynamic_cast<const XAForm*>(content->GetOwner()) : nullptr;
}

// The placement a saved file gives the run's text, apart from its text
// matrix as written there, in the file's numbers. A form's content stands
// in page space while it is edited, taken there by the form's mapping: its
// runs are written back in the form's space and placed by that mapping.
XAMatrix WrittenPlacementOf(const XATextRun& run) {
  double written[6], onPage[6];
  PDETextGetWrittenMatrix(run.GetHostText(), run.GetRunIndex(), written);
  run.GetPageMatrix(onPage);
  XAMatrix placement = XAMatrix::FromArray(written);
  placement.Invert();
  placement.Concat(XAMatrix::FromArray(onPage));
  const XAForm* form = FormHolding(run);
  if (form == nullptr) return placement;
  double mapping[6], exact[6];
  form->GetContentMapping(mapping);
  form->GetExactContentMapping(exact);
  XAMatrix there = XAMatrix::FromArray(mapping), back = there;
  if (std::fabs(there.a * there.d - there.b * there.c) < 1e-12) return placement;
  back.Invert();
  // The placement inside the form, then the form's own in the file's numbers.
  XAMatrix inside = there;
  inside.Concat(placement);
  inside.Concat(back);
  double values[6];
  inside.ToArray(values);
  constexpr double kIdentity[6] = {1, 0, 0, 1, 0, 0};
  bool identity = true;
  for (int k = 0; k < 6; ++k) identity = identity && std::fabs(values[k] - kIdentity[k]) < 1e-9;
  if (identity) inside = XAMatrix::FromArray(kIdentity);
  inside.Concat(XAMatrix::FromArray(exact));
  return inside;
}

// A line copied run by run (its runs in several texts, as Quartz sets each
// line apart under its page's scale) is written back under the placement
// its texts share: the file keeps its numbers and sizes, which the
// Inspector reads in the session as a fresh process of the save does.
// Runs of several placements (a paragraph of a form's lines gathered with
// a line of the page) keep each its own, and the copy is written apart by
// them: no run takes a size that another's placement gives it.
void KeepWrittenPlacement(PDEText copies, const GPtrArray& runs) {
  using Frame = std::array<double, 6>;
  auto near = [](const Frame& a, const Frame& b, double tolerance) {
    for (int k = 0; k < 6; ++k)
      if (std::fabs(a[k] - b[k]) > tolerance * std::max(1.0, std::fabs(b[k]))) return false;
    return true;
  };
  // One placement to the eye: the runs' page matrices are composed from
  // text matrices in 16.16 fixed point, which leaves placements of one
  // space apart by a few 1/65536 of a point in their offsets and a few
  // ten-millionths in their scale (a line rewritten by an edit, then
  // gathered into a paragraph). Written apart, each glyph of such a line
  // took a text object and a near-one size of its own.
  auto samePlacement = [](const Frame& a, const Frame& b) {
    for (int k = 0; k < 4; ++k)
      if (std::fabs(a[k] - b[k]) > 1e-6 * std::max(1.0, std::fabs(b[k]))) return false;
    return std::fabs(a[4] - b[4]) <= 1e-3 && std::fabs(a[5] - b[5]) <= 1e-3;
  };
  // The placements apart by more than the arithmetic's last bits, and the
  // one each run takes.
  std::vector<Frame> placements;
  std::vector<size_t> of(static_cast<size_t>(runs.Count()));
  bool exact = true;
  for (int32_t i = 0; i < runs.Count(); ++i) {
    Frame frame;
    WrittenPlacementOf(*static_cast<XATextRun*>(runs[i])).ToArray(frame.data());
    size_t k = 0;
    while (k < placements.size() && !samePlacement(frame, placements[k])) ++k;
    if (k == placements.size()) placements.push_back(frame);
    of[static_cast<size_t>(i)] = k;
    // (One placement: the runs must share it exactly to be written under it.)
    exact = exact && (k > 0 || near(frame, placements[0], 1e-9));
  }
  if (placements.size() == 1) {
    if (exact) PDETextSetWrittenFrame(copies, placements[0].data());
    return;
  }
  // (A run of the page, its placement the identity but for the last bits
  // of the arithmetic, stands by its text matrix alone.)
  const Frame identity{1, 0, 0, 1, 0, 0};
  for (Frame& frame : placements)
    if (samePlacement(frame, identity)) frame = identity;
  for (int32_t i = 0; i < runs.Count(); ++i)
    PDETextRunSetWrittenFrame(copies, i, placements[of[static_cast<size_t>(i)]].data());
}

// A copy placed on the page by its text matrix alone strokes its outlines
// (render modes that stroke) in page space: its line width and dashes, set
// in the space the old text lay in, are scaled as that space was.
void KeepStrokeWidth(PDEText copies, ASInt32 copyRun, const XATextRun& old, const XAMatrix& placement) {
  PDETextState ts;
  old.GetTextState(ts);
  const bool strokes = ts.renderMode == 1 || ts.renderMode == 2 || ts.renderMode == 5 || ts.renderMode == 6;
  const double scale = std::sqrt(std::fabs(placement.a * placement.d - placement.b * placement.c));
  if (!strokes || scale <= 0 || std::fabs(scale - 1) < 1e-9) return;
  PDEGraphicState gs;
  PDETextGetGState(copies, kPDETextRun, copyRun, &gs, sizeof gs);
  auto scaled = [scale](ASFixed v) { return DoubleToFixed(FixedToDouble(v) * scale); };
  gs.lineWidth = scaled(gs.lineWidth);
  gs.dashPhase = scaled(gs.dashPhase);
  for (ASInt32 i = 0; i < gs.dashLen && i < 11; ++i) gs.dashes[i] = scaled(gs.dashes[i]);
  PDETextRunSetGState(copies, copyRun, &gs, sizeof gs);
}

// A run copied by its codes shows its characters one after the other: the
// word gaps that TJ adjustments made inside the old run would be lost. Where
// a copied character stands elsewhere than the old one did, the copy is
// split and its rest starts at the old character's place. Answers how many
// runs the copy gained.
ASInt32 KeepCharacterPlaces(PDEText copies, ASInt32 copyRun, const XATextRun& old, const XAMatrix& placement) {
  // A few 16.16 steps, which the placement and the matrices round to: a
  // kerning of a thousandth of an em (Ghostscript sets many) is kept.
  constexpr ASFixed kTolerance = 3;
  PDEText source = old.GetHostText();
  const ASInt32 first = PDETextRunGetCharOffset(source, old.GetRunIndex());
  const ASInt32 count = PDETextRunGetNumChars(source, old.GetRunIndex());
  // (The placement as the content gives it: its 16.16 form, times a
  // character placed far out in a scaled text space, would part characters
  // that stand together.)
  ASInt32 run = copyRun, start = 0;  // the copy's run that holds character k, and its first character
  for (ASInt32 k = 0; k < count; ++k) {
    ASFixedMatrix was{}, wasOnPage{}, now{};
    PDETextGetTextMatrix(source, kPDETextChar, first + k, &was);
    XAMatrix character = FixedMatrixToXAMatrix(was);
    character.Concat(placement);
    wasOnPage = XAMatrixToFixed(character);
    const ASInt32 at = PDETextRunGetCharOffset(copies, run) + k - start;
    PDETextGetTextMatrix(copies, kPDETextChar, at, &now);
    if (std::abs(now.h - wasOnPage.h) <= kTolerance && std::abs(now.v - wasOnPage.v) <= kTolerance) continue;
    // An adjustment before the first character moves the whole copy.
    if (k > 0) {
      PDETextSplitRunAt(copies, at);
      ++run;
      start = k;
    }
    PDETextRunSetTextMatrix(copies, run, &wasOnPage);
  }
  return run - copyRun;
}

// Where the old line was drawn, which the new text takes: its container,
// its place among the others there (that of the first drawn of the line's
// texts) and its clip, so that the line is covered, covers and is clipped
// as before. A line that shares its text object with others (pdfTeX sets a
// page in one, cairo a heading with the lines after it) keeps its place in
// the order of the content, where readers take the order of the lines from:
// before the text object when it is its first lines, after it when its
// last; between two parts of it otherwise, the part after the line a copy
// of the text object without the runs before it (`rest`, its runs in the
// old text object `restRuns`, which the start takes out with the line).
// A line whose runs lie apart in their text object (a paragraph with a
// margin note drawn between its lines) goes after its last run: what lay
// between its runs stays before it, in the text object, and the line keeps
// its place among all else.
// The end of the page's content when the line's container is not known.
struct LinePlace {
  int32_t container = XAVAddObjects::kPageContent;
  int32_t index = XAVAddObjects::kAtEnd;
  PDEClip clip = nullptr;
  PDEText rest = nullptr;  // owned by the caller when set
  GPtrArray restRuns;
};

bool Overlap(const double a[4], const double b[4]) {
  return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

// Whether the element draws glyphs alone: a text, or marked content holding
// only such (a logo's letters in their span). Glyphs set between a line's
// texts are part of its text, not a field drawn under its later part.
bool DrawsOnlyText(const XAElement* element) {
  if (element == nullptr) return false;
  if (element->IsKindOf(kTextKind)) return true;
  const auto* span = dynamic_cast<const XAMarkedContent*>(element);
  const XAContent* inside = span != nullptr ? span->GetContent() : nullptr;
  if (inside == nullptr || inside->GetCount() == 0) return false;
  for (int32_t i = 0; i < inside->GetCount(); ++i)
    if (!DrawsOnlyText(inside->GetChild(i, kWholeElement))) return false;
  return true;
}

// A line whose texts the content draws apart, with something drawn between
// them under the later ones (cairo's white field behind a form's value, the
// label before it): at the place of its first text, that something would
// cover the later part. The line then goes right after the last such
// element: what lay over its earlier part there is not drawn after it.
// True, with the index the new text takes once the line's old texts that it
// empties are gone, when that is so.
bool AfterWhatItCovered(const GPtrArray& runs, XAContainer& parent, int32_t at, int32_t& index) {
  std::vector<std::pair<int32_t, const XATextRun*>> placed;  // the line's runs by their text's index
  int32_t lastText = at;
  for (int32_t i = 0; i < runs.Count(); ++i) {
    const auto* run = static_cast<XATextRun*>(runs[i]);
    XAText* text = run->GetText();
    if (text == nullptr || text->GetParent() != &parent) continue;
    const int32_t k = parent.IndexOf(text);
    placed.emplace_back(k, run);
    lastText = std::max(lastText, k);
  }
  int32_t after = -1;
  for (int32_t k = at + 1; k < lastText; ++k) {
    XAElement* between = parent.GetChild(k, kWholeElement);
    if (between == nullptr || DrawsOnlyText(between)) continue;
    double box[4];
    between->GetBoundingBox(box);
    for (const auto& [textIndex, run] : placed) {
      double runBox[4];
      run->GetBoundingBox(runBox);
      if (textIndex > k && Overlap(box, runBox)) after = k;
    }
  }
  if (after < 0) return false;
  // The line's texts before that place that it empties are removed first.
  index = after + 1;
  for (int32_t k = at; k < after; ++k) {
    auto* text = dynamic_cast<XAText*>(parent.GetChild(k, kWholeElement));
    if (text == nullptr) continue;
    int32_t inLine = 0;
    for (const auto& entry : placed) inLine += entry.first == k;
    if (inLine == text->GetRunCount()) --index;
  }
  return true;
}

// The marked content holding an element whose properties give the text of
// what it shows (an ActualText span, as pdfTeX sets around a logo's glyphs),
// outermost first.
std::vector<XAMarkedContent*> ReplacingSpansAround(const XAElement* element) {
  std::vector<XAMarkedContent*> spans;
  for (XAContainer* parent = element != nullptr ? element->GetParent() : nullptr; parent != nullptr;) {
    auto* owner = dynamic_cast<XAElement*>(parent->GetOwner());
    if (owner == nullptr) break;
    CosObj dict;
    bool isInline = false;
    if (auto* span = dynamic_cast<XAMarkedContent*>(owner);
        span != nullptr && span->GetPropertiesDict(dict, isInline) && CosObjGetType(dict) == CosDict &&
        CosDictKnown(dict, ASAtomFromString("ActualText")))
      spans.insert(spans.begin(), span);
    parent = owner->GetParent();
  }
  return spans;
}

// The line's runs that may anchor its new text: those in no span that
// replaces its glyphs' text unless the span holds the whole line. Readers
// take a span's text for every glyph inside it, so a line anchored in a
// logo's span would read as the logo. With none such (the line lies in
// spans all of whose glyphs it does not hold), the outermost span of its
// first run, whose place the line takes.
XAElement* RunsOutsideForeignSpans(const GPtrArray& runs, GPtrArray& outside) {
  auto holdsLine = [&runs](const XAMarkedContent* span) {
    for (int32_t i = 0; i < runs.Count(); ++i) {
      const std::vector<XAMarkedContent*> around = ReplacingSpansAround(static_cast<XATextRun*>(runs[i])->GetText());
      if (std::find(around.begin(), around.end(), span) == around.end()) return false;
    }
    return true;
  };
  XAElement* firstForeign = nullptr;
  for (int32_t i = 0; i < runs.Count(); ++i) {
    XAElement* foreign = nullptr;
    for (XAMarkedContent* span : ReplacingSpansAround(static_cast<XATextRun*>(runs[i])->GetText()))
      if (!holdsLine(span)) {
        foreign = span;
        break;
      }
    if (foreign == nullptr) outside.Append(runs[i]);
    else if (firstForeign == nullptr) firstForeign = foreign;
  }
  return firstForeign;
}

// Whether the runs hold that run of its host text.
bool Holds(const GPtrArray& runs, const XATextRun& run) {
  for (int32_t i = 0; i < runs.Count(); ++i) {
    const auto* r = static_cast<XATextRun*>(runs[i]);
    if (r->GetHostText() == run.GetHostText() && r->GetRunIndex() == run.GetRunIndex()) return true;
  }
  return false;
}

void PlaceOfLine(const GPtrArray& lineRuns, LinePlace& place) {
  GPtrArray runs;
  if (XAElement* span = RunsOutsideForeignSpans(lineRuns, runs); runs.Count() == 0) {
    // Where that span stands, before it.
    XAContainer* parent = span->GetParent();
    XAElementMap* map = parent != nullptr ? parent->GetElementMap() : nullptr;
    const int32_t number = map != nullptr ? map->GetContainerIndex(parent) : 0;
    if (number == 0) return;
    place.container = number;
    place.index = parent->IndexOf(span);
    return;
  }
  XAText* anchor = static_cast<XATextRun*>(runs[0])->GetText();
  XAContainer* parent = anchor != nullptr ? anchor->GetParent() : nullptr;
  if (parent == nullptr) return;
  int32_t at = parent->IndexOf(anchor);
  for (int32_t i = 1; i < runs.Count(); ++i) {
    XAText* text = static_cast<XATextRun*>(runs[i])->GetText();
    const int32_t k = text != nullptr && text->GetParent() == parent ? parent->IndexOf(text) : -1;
    if (k >= 0 && k < at) at = k, anchor = text;
  }
  XAElementMap* map = parent->GetElementMap();
  const int32_t number = map != nullptr ? map->GetContainerIndex(parent) : 0;
  if (at < 0 || number == 0) return;
  // The line's runs in the anchor: the first and last index, and how many.
  int32_t inLine = 0, first = anchor->GetRunCount(), last = -1;
  for (int32_t i = 0; i < runs.Count(); ++i) {
    const auto* run = static_cast<XATextRun*>(runs[i]);
    if (run->GetText() != anchor) continue;
    ++inLine;
    first = std::min(first, run->GetRunIndex());
    last = std::max(last, run->GetRunIndex());
  }
  const int32_t count = anchor->GetRunCount();
  place.container = number;
  place.clip = PDEElementGetClip(reinterpret_cast<PDEElement>(anchor->GetHostText()));
  if (AfterWhatItCovered(runs, *parent, at, place.index)) return;
  if (count == inLine || (inLine > 0 && first == 0 && last == inLine - 1)) {
    place.index = at;
  } else if (inLine == 0) {
    place.index = XAVAddObjects::kAtEnd;
  } else if (last == count - 1) {
    place.index = at + 1;
  } else {
    PDEText host = anchor->GetHostText();
    auto copy = reinterpret_cast<PDEText>(PDEElementCopy(reinterpret_cast<PDEElement>(host), kPDEElementCopyClipping));
    PDETextRemove(copy, kPDETextRun, 0, last + 1);
    place.rest = copy;
    for (int32_t i = last + 1; i < count; ++i) place.restRuns.Append(anchor->GetRun(i));
    place.index = at + 1;
  }
}

// A line that is one stretch of the runs of one text, in line order, is
// copied with that text: the copy keeps what the host knows of the runs
// beyond what a run added anew carries (the spans around ligatures whose
// text readers take, the adjustments between the glyphs, the frame and
// numbers the file placed them by). It stands on the page by its text
// matrices alone, as the edit lays text out. Null for other lines.
PDEText CopyOfStretch(const GPtrArray& runs) {
  const auto* first = static_cast<XATextRun*>(runs[0]);
  for (int32_t i = 1; i < runs.Count(); ++i) {
    const auto* run = static_cast<XATextRun*>(runs[i]);
    if (run->GetHostText() != first->GetHostText() || run->GetRunIndex() != first->GetRunIndex() + i) return nullptr;
  }
  PDEText host = first->GetHostText();
  const ASInt32 count = PDETextGetNumRuns(host), from = first->GetRunIndex(), to = from + runs.Count();
  auto copy = reinterpret_cast<PDEText>(PDEElementCopy(reinterpret_cast<PDEElement>(host), 0));
  if (to < count) PDETextRemove(copy, kPDETextRun, to, count - to);
  if (from > 0) PDETextRemove(copy, kPDETextRun, 0, from);
  PDEElementSetMatrix(reinterpret_cast<PDEElement>(copy), ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0});
  return copy;
}

// Starts an edit on the runs the grouper found, or on new text.
bool StartEdit(XADocSession& session, int32_t tool, ASInt32 x, ASInt32 y) {
  const bool paragraph = tool == kParagraphTool, vertical = tool == kVerticalLineTool;
  const int32_t code = paragraph ? kStartParagraphCode : kStartLineCode;
  AVPageView view = PageViewOf(session);
  auto* run = dynamic_cast<XATextRun*>(FindTextRunAt(session, x, y));
  XAContent* content = session.GetCurrentPageContent();
  if (run != nullptr && content != nullptr) {
    GPtrArray elements;
    ASFixedRect rect{};
    ASFixedMatrix upright{}, back{};
    int32_t alignment = 1;
    ASFixed indent = 0;
    {
      TextRunGrouper grouper(*content, *run, !paragraph, vertical);
      if (paragraph) grouper.LocateParagraph(elements, rect, upright, back, alignment, indent);
      else grouper.LocateElement(elements, rect, upright, back);
    }
    // The glyphs of a span that reads as other text than the line (the
    // mirrored "E" of a XeTeX logo, in the span "Xe") stay in it: the
    // edit takes the line's other runs, or, when such a glyph was clicked,
    // the line's glyphs in that span alone.
    if (GPtrArray own; RunsOutsideForeignSpans(elements, own) != nullptr) {
      if (!Holds(own, *run)) {
        const XAMarkedContent* span = ReplacingSpansAround(run->GetText()).front();
        own.RemoveAll();
        for (int32_t i = 0; i < elements.Count(); ++i) {
          const std::vector<XAMarkedContent*> around =
              ReplacingSpansAround(static_cast<XATextRun*>(elements[i])->GetText());
          if (std::find(around.begin(), around.end(), span) != around.end()) own.Append(elements[i]);
        }
      }
      elements.RemoveAll();
      for (int32_t i = 0; i < own.Count(); ++i) elements.Append(own[i]);
    }
    if (elements.Count() > 0) {
      // One new text object with copies of the runs, in line order.
      PDEText copies = CopyOfStretch(elements);
      const bool whole = copies != nullptr;
      if (!whole) {
        // Run by run, each whole: a run rebuilt from its codes, states and
        // 16.16 matrix would be written back a few millionths of a point
        // off where the file placed it, though the edit changed nothing.
        copies = PDETextCreate();
        for (int32_t i = 0; i < elements.Count(); ++i) {
          const auto* old = static_cast<XATextRun*>(elements[i]);
          PDETextAddRunCopy(copies, i, old->GetHostText(), old->GetRunIndex());
        }
        KeepWrittenPlacement(copies, elements);
      }
      // Each copy stands on the page by its text matrix alone, its
      // characters where the old ones stood.
      for (int32_t i = 0, at = 0; i < elements.Count(); ++i, ++at) {
        const auto* old = static_cast<XATextRun*>(elements[i]);
        // Composed from the numbers the content gives: the 16.16 placement
        // of a scaled text ("0.24 0 0 -0.24 18 774 cm") would move a run
        // placed far out in its own space by hundredths of a point.
        double onPage[6];
        old->GetPageMatrix(onPage);
        ASFixed fixed[6];
        DoubleMatrixToFixed(onPage, fixed);
        const ASFixedMatrix m{fixed[0], fixed[1], fixed[2], fixed[3], fixed[4], fixed[5]};
        PDETextRunSetTextMatrix(copies, at, &m);
        const XAMatrix placement = PlacementOf(*old);
        if (!whole) KeepStrokeWidth(copies, at, *old, placement);
        at += KeepCharacterPlaces(copies, at, *old, placement);
      }
      LinePlace place;
      PlaceOfLine(elements, place);
      if (place.clip != nullptr) PDEElementSetClip(reinterpret_cast<PDEElement>(copies), place.clip);
      // The old runs are what the start's Remove Selection deletes, with
      // those of its text object that go on after it in a copy.
      GPtrArray removed;
      for (int32_t i = 0; i < elements.Count(); ++i) removed.Append(elements[i]);
      for (int32_t i = 0; i < place.restRuns.Count(); ++i) removed.Append(place.restRuns[i]);
      session.GetSelection().SetList(removed);
      // Runs of a form's content are not read again from marks after the
      // start removed them: the list is read again here, before anything
      // (the font check of the first key) looks at the runs it held.
      const bool inForm = !session.GetSelection().HoldsOnlyPageElements();
      auto* begin = paragraph ? new XAVTexteditCommand(view, x, y, upright, rect, alignment, indent, false)
                              : new XAVTexteditCommand(view, x, y, upright, rect, vertical);
      XAVActionSequence sequence(code, 1, -1, -1);
      sequence.Append(new XAVStartTextedit(false, copies, begin, place.container, place.index, place.rest));
      PDERelease(reinterpret_cast<PDEObject>(copies));
      if (place.rest != nullptr) PDERelease(reinterpret_cast<PDEObject>(place.rest));
      const bool neededSave = session.NeedsSave();
      RunEditCommandFor(&sequence, &session, nullptr);
      if (XATextEditLayout* layout = GetTextEditLayout(session)) layout->SetNeededSave(neededSave);
      if (!paragraph || inForm) RefreshSelection(session);
    }
  }
  if (session.IsEditingText()) return true;
  // New text at the click, upright on the page as shown.
  PDEText empty = PDETextCreate();
  ASFixedMatrix matrix{fixedOne, 0, 0, fixedOne, 0, 0};
  session.GetPageRotationMatrix(-1, matrix);
  auto* begin = paragraph ? new XAVTexteditCommand(view, x, y, matrix, ASFixedRect{}, 1, 0, false)
                          : new XAVTexteditCommand(view, x, y, matrix, ASFixedRect{}, vertical);
  XAVActionSequence sequence(code, 1, -1, -1);
  sequence.Append(new XAVStartTextedit(true, empty, begin));
  PDERelease(reinterpret_cast<PDEObject>(empty));
  const bool neededSave = session.NeedsSave();
  RunEditCommandFor(&sequence, &session, nullptr);
  if (XATextEditLayout* layout = GetTextEditLayout(session)) layout->SetNeededSave(neededSave);
  return true;
}

// Replaces the selected characters by the text (empty: deletes them).
void ReplaceTextSelection(XATextEditLayout& layout, const GText& text) {
  int32_t start = 0, count = 0;
  layout.SelectionRange(start, count);
  if (layout.CheckSubsetFont(start)) RunTextCommand(new XAVTexteditReplace(start, count, text), false);
  // The caret stands right after what was typed, where the next character
  // goes; before the character that follows it would stand past a word gap.
  if (XATextEditLayout* now = GetTextEditLayout(*static_cast<XADocSession*>(GetCurrentDocumentRecord()))) {
    if (text.IsEmpty()) now->MoveCaret(start, 1, false);
    else now->MoveCaret(start, 0, false);
  }
}

// The fonts of the characters the session's selection holds, checked with
// warnings.
bool SelectionFontsEditable(XADocSession& session) {
  GPtrArray elements;
  session.GetSelection().AppendTo(elements);
  return CheckFontsEditable(session, elements, true);
}

// The lead byte of a two-byte character typed on a Japanese system, kept
// until its second byte arrives.
struct PendingLeadByte {
  bool pending = false;
  char byte = 0;
};
PendingLeadByte gLeadByte;

bool TextEditKey(XADocSession& session, const UIKeyMessage& key) {
  XATextEditLayout* layout = GetTextEditLayout(session);
  if (layout == nullptr || !key.IsKeyEvent()) return false;
  const XATextPosition anchor = layout->GetAnchor();
  if (key.IsEscapeKey() || key.IsEnterKey()) {
    EndTextEdit(session);
    return true;
  }
  if (key.IsBackspace() && layout->IsSelectionEmpty()) {
    const int32_t d = anchor.side == 1 ? anchor.index - 1 : anchor.index;
    if (d < 0) {
      GBeep();
      return true;
    }
    // The caret goes where the character stood: right after the one
    // before it, or, where a word gap that a pen move set parts the two,
    // before the character that follows, past the gap.
    const bool last = d == layout->Count() - 1;
    if (d > 0 && (last || !layout->FollowsWordGap(d))) layout->MoveCaret(d - 1, 0, false);
    else layout->MoveCaret(d, 1, false);
    RefreshSelection(session);
    if (!SelectionFontsEditable(session)) {
      layout->MoveCaret(anchor.index, anchor.side, false);
      RefreshSelection(session);
      return true;
    }
    RunTextCommand(new XAVTexteditReplace(d, 1, GText()), false);
    return true;
  }
  if (key.IsDeleteKey() && layout->IsSelectionEmpty()) {
    const int32_t b = anchor.side == 0 ? anchor.index + 1 : anchor.index;
    if (b < 0 || b >= layout->Count()) {
      GBeep();
      return true;
    }
    if (b == layout->Count() - 1 && b > 0) layout->MoveCaret(b - 1, 0, false);
    RunTextCommand(new XAVTexteditReplace(b, 1, GText()), false);
    return true;
  }
  if (key.IsBackspace() || key.IsDeleteKey()) {
    ReplaceTextSelection(*layout, GText());
    return true;
  }
  if (key.message == WM_KEYDOWN) {
    const bool shift = UIKeyMessage::IsShiftKeyDown(), ctrl = UIKeyMessage::IsControlKeyDown();
    return layout->HandleNavigationKey(static_cast<uint32_t>(key.wParam), shift, ctrl || UIKeyMessage::IsAltKeyDown(),
                                       ctrl);
  }
  // A character.
  const char byte = static_cast<char>(key.wParam & 0xFF);
  char bytes[2] = {byte, 0};
  int32_t length = 1;
  if (GetACP() == 932 && !gLeadByte.pending && (static_cast<unsigned char>(byte) & 0x80) != 0) {
    gLeadByte = {true, byte};
    return true;
  }
  if (gLeadByte.pending) {
    bytes[0] = gLeadByte.byte;
    bytes[1] = byte;
    length = 2;
    gLeadByte = {};
  }
  const GText text(bytes, length, GetEncodingByName(GBytes(GetACP() == 932 ? "ShiftJISEncoding" : "WinAnsiEncoding")));
  if (!layout->IsSelectionEmpty()) {
    ReplaceTextSelection(*layout, text);
    return true;
  }
  const int32_t c = anchor.side == 0 ? anchor.index + 1 : anchor.index;
  if (!layout->CheckSubsetFont(c)) return true;
  const bool atEnd = c == layout->Count();
  // The typed character takes the font of the one before it.
  layout->MoveCaret(c > 0 ? c - 1 : 0, 1, false);
  RefreshSelection(session);
  if (!SelectionFontsEditable(session)) {
    layout->MoveCaret(anchor.index, anchor.side, false);
    RefreshSelection(session);
    return true;
  }
  layout->MoveCaret(c + 1, 1, false);
  RefreshSelection(session);
  const int32_t before = layout->Count();
  RunTextCommand(new XAVTexteditReplace(c, 0, text, anchor.side == 0), true);
  // The caret stands right after the typed character, where the next one
  // goes (also at the end of the text).
  if (XATextEditLayout* now = GetTextEditLayout(session); now != nullptr && (atEnd || now->Count() > before))
    now->MoveCaret(c, 0, false);
  RefreshSelection(session);
  return true;
}

class TextToolHandler : public XAToolHandler {
 public:
  explicit TextToolHandler(int32_t tool) : fTool(tool) {}

  // Over the frame of the paragraph being edited: its edges resize it, its
  // handle moves it, inside is text; elsewhere an I-beam over text and the
  // new-text cursor off it.
  bool MouseMove(XADocSession& session, ASInt32 x, ASInt32 y) override {
    XATextEditLayout* layout = GetTextEditLayout(session);
    if (layout && layout->IsInFrameArea(x, y)) {
      const int32_t hit = layout->FrameHit(ToPage(layout->GetPageView(), x, y));
      if (hit == 0 || hit == 1) SetResourceCursor(kResizeFrameCursor);
      else if (hit == 2) SetResourceCursor(kMoveFrameCursor);
      else SetTextCursor();
      return true;
    }
    if (FindTextRunAt(session, x, y)) SetTextCursor();
    else SetResourceCursor(kNewTextCursor);
    return true;
  }

  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16 clicks) override {
    if (XATextEditLayout* layout = GetTextEditLayout(session)) {
      const bool handled = TextEditMouseDown(session, *layout, x, y, clicks);
      if (handled && fTool != kParagraphTool) RefreshSelection(session);
      if (handled) return true;
    }
    session.GetSelection().Clear();
    return StartEdit(session, fTool, x, y);
  }

  bool KeyDown(XADocSession& session, ASUns16 code, ASInt16) override {
    const UIKeyMessage key = KeyMessageOfHostKey(code);
    const bool navigation = key.IsEditingKey() && !key.IsBackspace() && !key.IsDeleteKey();
    if (!navigation) {
      // Escape and Enter only close the edit, which changes no text.
      const bool closes = key.IsEscapeKey() || key.IsEnterKey();
      if (GetTextEditLayout(session) != nullptr && (closes || SelectionFontsEditable(session))) TextEditKey(session, key);
      return true;
    }
    const bool handled = TextEditKey(session, key);
    RefreshSelection(session);
    PostSelection();
    return handled;
  }

  void EndInteraction(XADocSession& session) override { EndTextEdit(session); }

 private:
  int32_t fTool;
};

TextToolHandler gLineTool(kLineTool), gParagraphTool(kParagraphTool), gVerticalLineTool(kVerticalLineTool);

}  // namespace

void EndTextEdit(XADocSession& session) {
  XATextEditLayout* layout = GetTextEditLayout(session);
  if (layout == nullptr) return;
  // Nothing typed, nothing changed: where the edit's start is the last
  // step (nothing done since, or all of it taken back), the start is taken
  // back and forgotten, and the page and the document are as they were.
  if (session.ForgetLastEdit(layout->IsSingleLine() ? kStartLineCode : kStartParagraphCode, layout->NeededSave()))
    return;
  // The end command finds the edited text by the bit its edit pushed, on
  // the page shown.
  XAVActionSequence sequence(layout->IsSingleLine() ? kEndLineCode : kEndParagraphCode, 1, -1, -1);
  sequence.Append(new XAVTexteditCommand());
  const bool was = GetEditOptionFlag();
  SetEditOptionFlag(false);
  RunEditCommandFor(&sequence, &session, nullptr);
  SetEditOptionFlag(was);
}

bool CheckFontsEditable(XADocSession& session, const GPtrArray& elements, bool warn) {
  XAFontArray checked;
  XAFont failedFont;
  int32_t failure = 0;
  auto waived = [](int32_t key) { return GPrefs::Get(ProductPrefsSection(), key).ToInteger() != 0; };
  // The answer given for a font holds for that font of the document, also
  // once an Undo or Redo has read its page again with new font handles.
  auto holds = [](const XAFontArray& fonts, const XAFont& font) {
    for (int32_t i = 0; i < fonts.Count(); ++i)
      if (fonts[i].IsSameDocumentFont(font)) return true;
    return false;
  };
  for (int32_t i = 0; i < elements.Count() && failure == 0; ++i) {
    const auto* run = dynamic_cast<const XATextRun*>(static_cast<XAElement*>(elements[i]));
    if (run == nullptr) continue;
    // A letter typed into a copy of the font (one the subset had no code
    // for) is the font's own text: the answer given for the font holds.
    const XAFont font = XAFont::LetterCopyOriginal(run->GetFont().GetPDEFont());
    if (!font.IsSet() || holds(checked, font)) continue;
    checked.Append(font);
    const int32_t editability = font.GetEditability();
    if (editability <= 1) continue;
    if (editability == 3) {
      XAFontArray& accepted = session.GetAcceptedFonts();
      if (waived(kEditSubsetFontsKey) || holds(accepted, font)) continue;
      // Answered No, the question is not asked again while the edit lasts:
      // every key of it would otherwise ask, a Backspace that deletes
      // nothing too.
      XATextEditLayout* edit = GetTextEditLayout(session);
      if (warn && edit != nullptr && holds(edit->DeclinedFonts(), font)) {
        failure = editability;
        failedFont = font;
        break;
      }
      if (warn) {
        GText name;
        font.GetName(name);
        // No is the default; Yes, the second button, allows the font.
        if (ShowAlert(kFontLicensingTitle, kAskPermissionText, 2, kAlertNo, kAlertYes, 0, ProductPrefsSection(), 0,
                      &name) == kAnswerCancel) {
          accepted.Append(font);
          continue;
        }
        if (edit != nullptr) edit->DeclinedFonts().Append(font);
      }
    } else if (editability == 4 && waived(kEditMissingFontsKey)) {
      continue;
    }
    failure = editability;
    failedFont = font;
  }
  if (failure == 0) return true;
  // A declined question needs no second word.
  if (warn && failure != 3) {
    GText name;
    failedFont.GetName(name);
    ShowAlert(kFontLicensingTitle, failure == 2 ? kLicenceForbidsText : kFontMissingText, 2, kAlertOK, 0, 0,
              ProductPrefsSection(), 0, &name);
  }
  return false;
}

void RegisterTextTools() {
  RegisterTexteditTexts();
  InstallTextEditLayouts();
  RegisterToolHandler(kLineTool, &gLineTool);
  RegisterToolHandler(kParagraphTool, &gParagraphTool);
  RegisterToolHandler(kVerticalLineTool, &gVerticalLineTool);
}

void UnregisterTextTools() {
  RegisterToolHandler(kLineTool, nullptr);
  RegisterToolHandler(kParagraphTool, nullptr);
  RegisterToolHandler(kVerticalLineTool, nullptr);
  UninstallTextEditLayouts();
}
