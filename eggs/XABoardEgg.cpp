/*
 * Draws a board as page content, then adds and removes stones on it, each step being an edit of
 * the current document session. XABoard builds the content with PDFEdit calls inside a host frame
 * and passes it to AddToPage, which runs it as an action sequence. Its grid records which
 * positions hold a stone, and the tag from StoneTag links a grid entry to its container on the
 * page. The XABoardEgg constructor runs the whole show: Draw first, so that the stones lie above
 * the board, then Animate.
 */
#include "eggs/XABoardEgg.h"

#include <cmath>
#include <new>
#include <string>

#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "color/XAColor.h"
#include "eggs/EggPageEdits.h"
#include "operations/actions/XAVAddObjects.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XASubPath.h"
#include "platform/win/WinSystem.h"
#include "plugin/services/GModuleRegistry.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"

namespace {
constexpr int32_t kBoardWord = 3;
// The board's edits are undoable and named like an executed Action List.
constexpr int32_t kBoardEditCode = 2008;
constexpr int32_t kPopOperator = 5;
constexpr int32_t kStroke = 1, kFill = 2;
constexpr int32_t kWhiteStone = 1, kBlackStone = 2;
constexpr DWORD kStonePause = 10;

// The maker gives null when memory runs out. The second function takes the maker out again,
// leaving the trigger word without an egg.
GPluginModule gBoardMakerModule(
    [] { SetEasterEggMaker(kBoardWord, []() -> XAEasterEgg* { return new (std::nothrow) XABoardEgg(); }); },
    [] { SetEasterEggMaker(kBoardWord, nullptr); });

ASFixed Fixed(double value) { return DoubleToFixed(value); }

// The path's look: its paint operation, colours and line width.
void Paint(PDEPath path, int32_t op, const XAColor& stroke, const XAColor& fill, double lineWidth) {
  // The operation is a bit set: 1 strokes, 2 fills, 3 does both. Colours for a part that is not
  // painted are ignored.
  XASubPath look(path);
  look.SetPaintOp(op);
  if (op & kStroke) {
    look.SetStrokeColor(stroke, false);
    look.SetLineWidth(lineWidth);
  }
  if (op & kFill) look.SetFillColor(fill, false);
}

// The path is given a default graphics state before Paint changes its look. The data size is
// passed in bytes, not in entries. The caller owns the returned reference, which Append or an
// explicit PDERelease gives back.
PDEPath PathOf(const std::vector<ASInt32>& data) {
  PDEPath path = PDEPathCreate();
  PDEGraphicState gs;
  PDEDefaultGState(&gs, sizeof gs);
  PDEElementSetGState(reinterpret_cast<PDEElement>(path), &gs, sizeof gs);
  PDEPathSetData(path, data.data(), static_cast<ASUns32>(data.size() * sizeof(ASInt32)));
  return path;
}

// A closed circle of four curves from its lowest point, the control points
// k = round(2r x 0.276) from their end points along the tangents.
PDEPath CirclePath(ASFixed x, ASFixed y, ASFixed r) {
  // The rounding is to whole points: a star of radius 4 gives 2.208 and so 2, a stone of radius
  // 18.2 gives 10.06 and so 10.
  const ASFixed k = Fixed(std::round(2 * FixedToDouble(r) * 0.276));
  return PathOf({kPDEMoveTo, x, y - r,
                 kPDECurveTo, x + k, y - r, x + r, y - k, x + r, y,
                 kPDECurveTo, x + r, y + k, x + k, y + r, x, y + r,
                 kPDECurveTo, x - k, y + r, x - r, y + k, x - r, y,
                 kPDECurveTo, x - r, y - k, x - k, y - r, x, y - r,
                 kPDEClosePath});
}

// Adds the path after the last element, so later paths paint over earlier ones; for empty content
// the index is -1, which puts it first. The content keeps its own reference and the caller's is
// released, so the path must not be used afterwards.
void Append(PDEContent content, PDEPath path) {
  PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, reinterpret_cast<PDEElement>(path));
  PDERelease(reinterpret_cast<PDEObject>(path));
}

// The edit runs on the current document session, not on a document passed in. A result other than
// 0 empties the sequence.
void RunBoardEdit(XAVActionSequence& sequence) {
  SetNextEditMode(3);
  if (RunEditCommandFor(&sequence, GetCurrentDocumentSession(), nullptr) != 0) sequence.Clear();
}

// Adds the content on top of the page as one undoable edit.
void AddToPage(PDEContent content) {
  XAVActionSequence sequence(kBoardEditCode, 1, -1, -1);
  sequence.Append(new XAVKindSelection(kPageKind));
  sequence.Append(new XAVAddObjects(content, 1, -3, 1, 1020, 1));
  sequence.Append(new XAVSelectionOperator(kPopOperator));
  RunBoardEdit(sequence);
}

// The underscore keeps positions apart: (1, 11) gives Stone1_11 and (11, 1) gives Stone11_1, where
// plain digits would give Stone111 for both.
std::string StoneTag(int32_t a, int32_t b) { return "Stone" + std::to_string(a) + "_" + std::to_string(b); }
}  // namespace

// There is one gap fewer than there are lines, so 19 lines over 800 points lie 800 / 18, about
// 44.4 points, apart. At least two lines are needed, as one would make the divisor zero.
XABoard::XABoard(PDDoc doc, int32_t lines, ASFixed x0, ASFixed y0, ASFixed width, ASFixed height)
    : fDoc(doc), fLines(lines), fX0(x0), fY0(y0), fWidth(width), fHeight(height),
      fStepX(ASFixedDiv(width, (lines - 1) * fixedOne)), fStepY(ASFixedDiv(height, (lines - 1) * fixedOne)),
      fGrid(static_cast<size_t>(lines * lines)) {}

XABoard::~XABoard() { RemoveAllStones(); }

void XABoard::RemoveAllStones() {
  for (int32_t a = 0; a < fLines; ++a)
    for (int32_t b = 0; b < fLines; ++b)
      if (StoneAt(a, b)) RemoveStone(a, b);
}

// Takes any indices without a range check. On the egg's board (4, 4) lies near (377.8, 277.8).
ASFixedPoint XABoard::PointAt(int32_t a, int32_t b) const { return {fX0 + a * fStepX, fY0 + b * fStepY}; }

// Null means either an empty position or one off the board. The grid is stored by a, then b: with
// 19 lines, (4, 5) is entry 4 * 19 + 5 = 81.
const XABoardStone* XABoard::StoneAt(int32_t a, int32_t b) const {
  if (a < 0 || b < 0 || a >= fLines || b >= fLines) return nullptr;
  return fGrid[static_cast<size_t>(a * fLines + b)].get();
}

void XABoard::Draw() const {
  PDEContent content = nullptr;
  const XAColor black(0.0, 0.0, 0.0);
  RunInHostFrame([&] {
    content = PDEContentCreate();
    // The frame goes in first because its fill would cover lines or stars added before it.
    PDEPath frame = CreateRectanglePath(fX0, fY0, fWidth, fHeight, false);
    Paint(frame, kStroke | kFill, black, XAColor(1.0, 0.96, 0.81), 3);
    Append(content, frame);
    // The frame draws the last line of each direction.
    std::vector<ASInt32> across, up;
    // All lines of one direction are subpaths of a single path, so the grid adds two page elements
    // however many lines it has.
    for (int32_t k = 0; k < fLines - 1; ++k) {
      across.insert(across.end(), {kPDEMoveTo, fX0, fY0 + k * fStepY, kPDELineTo, fX0 + fWidth, fY0 + k * fStepY});
      up.insert(up.end(), {kPDEMoveTo, fX0 + k * fStepX, fY0, kPDELineTo, fX0 + k * fStepX, fY0 + fHeight});
    }
    for (const auto* data : {&across, &up}) {
      PDEPath lines = PathOf(*data);
      Paint(lines, kStroke, black, black, 0);
      Append(content, lines);
    }
    // The values are zero-based and used in both directions, so 19 lines get nine stars, from (3,
    // 3) to (15, 15). Other board sizes get none.
    std::vector<int32_t> stars;
    if (fLines == 9) stars = {2, 6};
    if (fLines == 13) stars = {3, 6, 9};
    if (fLines == 19) stars = {3, 9, 15};
    for (int32_t a : stars)
      for (int32_t b : stars) {
        const ASFixedPoint p = PointAt(a, b);
        PDEPath star = CirclePath(p.h, p.v, 4 * fixedOne);
        Paint(star, kFill, black, black, 0);
        Append(content, star);
      }
  });
  // Still null when the host frame ended before the content was created; the page is then left
  // alone.
  if (!content) return;
  AddToPage(content);
  PDERelease(reinterpret_cast<PDEObject>(content));
}

// A position off the board or already taken is ignored, so one tag never stands for two stones.
void XABoard::PlaceStone(int32_t a, int32_t b, int32_t kind) {
  if (a < 0 || b < 0 || a >= fLines || b >= fLines || StoneAt(a, b)) return;
  auto stone = std::make_unique<XABoardStone>();
  stone->kind = kind;
  stone->centre = PointAt(a, b);
  // Half a step less 4 points: about 22.2 - 4 = 18.2 here, which leaves 8 points between
  // neighbouring stones.
  stone->radius = fStepY / 2 - 4 * fixedOne;
  PDEContent content = nullptr;
  RunInHostFrame([&] {
    PDEPath circle = CirclePath(stone->centre.h, stone->centre.v, stone->radius);
    Paint(circle, kStroke | kFill, XAColor(0.0), XAColor(kind == kWhiteStone ? 1.0 : 0.0), 0);
    // The circle is wrapped in content, that in the tagged container, and the container in content
    // again for AddToPage. Each local reference is released once the next wrapper has been made.
    PDEContent inner = ContentOfElement(reinterpret_cast<PDEElement>(circle));
    PDERelease(reinterpret_cast<PDEObject>(circle));
    // Each stone is a container of its own, so that its removal finds it.
    PDEContainer container = MakeTaggedContainer(StoneTag(a, b), inner, fDoc);
    PDERelease(reinterpret_cast<PDEObject>(inner));
    content = ContentOfElement(reinterpret_cast<PDEElement>(container));
    PDERelease(reinterpret_cast<PDEObject>(container));
  });
  if (!content) return;
  AddToPage(content);
  PDERelease(reinterpret_cast<PDEObject>(content));
  fGrid[static_cast<size_t>(a * fLines + b)] = std::move(stone);
}

// The tag selection must come first, since the removal works on what is selected. The grid entry
// is cleared last, which frees the position for another stone.
void XABoard::RemoveStone(int32_t a, int32_t b) {
  if (!StoneAt(a, b)) return;
  XAVActionSequence sequence(kBoardEditCode, 1, -1, -1);
  sequence.Append(new XASokTagSelection(StoneTag(a, b).c_str(), true));
  sequence.Append(new XAEggRemoveObjects());
  sequence.Append(new XAVSelectionOperator(kPopOperator));
  RunBoardEdit(sequence);
  fGrid[static_cast<size_t>(a * fLines + b)].reset();
}

XABoardEgg::XABoardEgg() : XAEasterEgg(true) {
  fBoard = std::make_unique<XABoard>(GetDocument(), 19, 200 * fixedOne, 100 * fixedOne, 800 * fixedOne, 800 * fixedOne);
  fBoard->Draw();
  Animate();
  fBoard->RemoveAllStones();
}

// The board removes its remaining stones through page edits, so it goes before the base class
// releases the page and leaves full screen.
XABoardEgg::~XABoardEgg() { fBoard.reset(); }

bool XABoardEgg::OnKey(const UIKeyMessage&) {
  if (!fAnimating) return false;
  fAnimating = false;
  return true;
}

void XABoardEgg::Animate() {
  fAnimating = true;
  int32_t kind = kWhiteStone;
  for (int32_t a = 4; a <= 14; ++a)
    for (int32_t b = 4; b <= 14; ++b) {
      fBoard->PlaceStone(a, b, kind);
      kind = kind == kWhiteStone ? kBlackStone : kWhiteStone;
      // The loop does not return to the viewer between stones, so each step is drawn at once to be
      // seen.
      if (GetPageView()) AVPageViewDrawNow(GetPageView());
      Sleep(kStonePause);
    }
  for (int32_t a = 4; a <= 14; ++a)
    for (int32_t b = 4; b <= 14; ++b) {
      fBoard->RemoveStone(a, b);
      if (GetPageView()) AVPageViewDrawNow(GetPageView());
    }
  fAnimating = false;
}
