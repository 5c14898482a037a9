// The Sokoban game's page: the board drawn from the skin's pieces, the
// named objects of the agent and the balls moved cell by cell, and the
// notices of the game's states. Every change of the page is one edit
// without an undo entry.
#include <string>

#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "eggs/EggPageEdits.h"
#include "eggs/XASokGame.h"
#include "eggs/XASokSkin.h"
#include "operations/actions/XAVAddObjects.h"
#include "operations/actions/XAVChangeMatrix.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/resources/XAFont.h"
#include "session/ClipboardDocument.h"
#include "session/XAEditCommand.h"

namespace {

constexpr int32_t kCell = 30;
constexpr int32_t kPopOperator = 5;
constexpr int32_t kMoveEditCode = 1002;
constexpr ASFixed kTitleSize = 40, kLineSize = 20;

// A sequence of the game's page edits: no undo entry, no progress shown,
// and only on an ordinary document.
void RunPageEdit(XAVActionSequence& sequence) {
  SetNextEditMode(3);
  RunEditWithoutUndo(&sequence, nullptr);
}

XAVActionSequence* NewPageSequence() { return new XAVActionSequence(0, 1, -1, -1); }

XAVAddObjects* AddContent(PDEContent content) { return new XAVAddObjects(content, 1, -3, 1, 1020, 1); }

// What the skin's drawing holds, in a content for the caller to release:
// where it stands in the skin, or with centred set centred on (x, y). Null
// when the skin has no such drawing.
PDEContent SkinCopy(const char* skinName, PDDoc doc, bool centred = false, double x = 0, double y = 0) {
  PDEElement copy = XASokSkin::Get().CopyOf(skinName);
  if (!copy) return nullptr;
  PDEContent inner = nullptr;
  if (PDEObjectGetType(copy) == kPDEContainer) {
    inner = PDEContainerGetContent(static_cast<PDEContainer>(copy));
    PDEAcquire(inner);
  } else {
    inner = ContentOfElement(copy);
  }
  ASFixedRect box{};
  PDEElementGetBBox(copy, &box);
  PDERelease(copy);
  if (centred) {
    const double move[6] = {1, 0, 0, 1, x - (FixedToDouble(box.left) + FixedToDouble(box.right)) / 2,
                            y - (FixedToDouble(box.bottom) + FixedToDouble(box.top)) / 2};
    ChangeContentMatrix(inner, doc, move);
  }
  return inner;
}

// A container tagged with the name holding the skin's drawing, placed as
// SkinCopy places it; null when the skin has no such drawing.
PDEContainer TaggedCopy(const std::string& tag, const char* skinName, PDDoc doc, bool centred = false, double x = 0,
                        double y = 0) {
  PDEContent inner = SkinCopy(skinName, doc, centred, x, y);
  if (!inner) return nullptr;
  PDEContainer container = MakeTaggedContainer(tag, inner, doc);
  PDERelease(inner);
  return container;
}

// Appends the container to the content and lets it go.
void AppendTo(PDEContent content, PDEContainer container) {
  if (!container) return;
  PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, container);
  PDERelease(container);
}

PDEContent ContentOf(PDEContainer container) {
  PDEContent content = PDEContentCreate();
  AppendTo(content, container);
  return content;
}

// A line of text in the standard Helvetica at the size, its baseline
// starting at (x, y), or centred on x.
void AppendText(PDEContent content, const GText& text, ASFixed size, double x, double y, bool centred) {
  PDEFontAttrs attrs;
  attrs.name = ASAtomFromString("Helvetica");
  attrs.type = ASAtomFromString("Type1");
  attrs.charSet = ASAtomFromString("Roman");
  attrs.encoding = ASAtomFromString("WinAnsiEncoding");
  attrs.flags = 34;
  PDEFont font = PDEFontCreate(&attrs, sizeof attrs, 0, 255, nullptr, nullptr);
  if (!font) return;
  GBytes codes;
  XAFont::EncodeText(font, text, codes);
  if (!codes.IsEmpty()) {
    PDEGraphicState gs;
    PDEDefaultGState(&gs, sizeof gs);
    PDETextState ts;
    InitTextState(ts);
    const ASFixedMatrix identity{fixedOne, 0, 0, fixedOne, 0, 0};
    ASFixedMatrix matrix{size * fixedOne, 0, 0, size * fixedOne, DoubleToFixed(x), DoubleToFixed(y)};
    PDEText element = PDETextCreate();
    PDETextAdd(element, kPDETextRun, 0, codes.Data(), codes.Length(), font, &gs, sizeof gs, &ts, sizeof ts, &matrix,
               &identity);
    if (centred) {
      ASFixedRect box{};
      PDEElementGetBBox(reinterpret_cast<PDEElement>(element), &box);
      matrix.h -= (box.right - box.left) / 2;
      PDETextRunSetTextMatrix(element, 0, &matrix);
    }
    PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, reinterpret_cast<PDEElement>(element));
    PDERelease(reinterpret_cast<PDEObject>(element));
  }
  PDERelease(reinterpret_cast<PDEObject>(font));
}

// The sequence's first steps: every object of the page removed, then the
// page selected for what is added.
void AppendClearPage(XAVActionSequence& sequence) {
  sequence.Append(new XAEggPageObjectsSelection());
  sequence.Append(new XAEggRemoveObjects());
  sequence.Append(new XAVSelectionOperator(kPopOperator));
  sequence.Append(new XAVKindSelection(kPageKind));
}

}  // namespace

double XASokGame::CellX(int32_t column) const { return 600 + kCell * column - 15 * fLevel->Width(); }
double XASokGame::CellY(int32_t row) const { return 500 + 15 * fLevel->Height() - kCell * row; }

PDEContent XASokGame::MakeBackground() const {
  const PDDoc doc = GetDocument();
  PDEContainer background = TaggedCopy("Background", "Background", doc);
  if (!background) return nullptr;
  PDEContent content = PDEContainerGetContent(background);
  for (int32_t row = 0; row < fLevel->Height(); ++row)
    for (int32_t column = 0; column < fLevel->Width(); ++column) {
      const uint32_t cell = fLevel->CellAt(column, row);
      const char* piece = (cell & kSokWall) ? "Wall" : (cell & kSokGoal) ? "Target" : nullptr;
      if (!piece) continue;
      PDEContent single = SkinCopy(piece, doc, true, CellX(column), CellY(row));
      if (!single) continue;
      for (ASInt32 i = 0; i < PDEContentGetNumElems(single); ++i)
        PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, PDEContentGetElem(single, i));
      PDERelease(single);
    }
  const double w = fLevel->Width(), h = fLevel->Height();
  AppendText(content, fLevel->Title(), kTitleSize, 600 - 15 * w, 500 + 15 * h + 20, false);
  double y = 500 - 15 * h - 15;
  for (const GText& line : fLevel->TextLines()) {
    AppendText(content, line, kLineSize, 600, y, true);
    y -= 25;
  }
  return ContentOf(background);
}

PDEContent XASokGame::MakeBalls() const {
  PDEContent content = PDEContentCreate();
  for (int32_t row = 0; row < fLevel->Height(); ++row)
    for (int32_t column = 0; column < fLevel->Width(); ++column)
      if (const int32_t ball = fLevel->BallAt(column, row))
        AppendTo(content, TaggedCopy("Ball" + std::to_string(ball), "Ball", GetDocument(), true, CellX(column),
                                     CellY(row)));
  return content;
}

void XASokGame::Draw() {
  const char* notice = fState == kAllPlayed ? "AllPlayed" : fState == kNoLevels ? "NoLevelsBack" : nullptr;
  const bool board = (fState == kPlaying || fState == kSolved) && fLevel;
  if (!board && !notice) return;
  std::unique_ptr<XAVActionSequence> sequence(NewPageSequence());
  AppendClearPage(*sequence);
  std::vector<PDEContent> added;
  if (board) {
    added.push_back(MakeBackground());
    added.push_back(MakeBalls());
    added.push_back(ContentOf(TaggedCopy("Agent", "Agent", GetDocument(), true, CellX(fLevel->AgentColumn()),
                                         CellY(fLevel->AgentRow()))));
  } else {
    added.push_back(ContentOf(TaggedCopy(notice, notice, GetDocument())));
  }
  for (PDEContent content : added)
    if (content) sequence->Append(AddContent(content));
  sequence->Append(new XAVSelectionOperator(kPopOperator));
  RunPageEdit(*sequence);
  for (PDEContent content : added)
    if (content) PDERelease(content);
  if (board && fState == kSolved) ShowGameOver();
}

void XASokGame::MoveNamedObject(const std::string& name, int32_t direction) {
  const double dx = direction == kSokLeft ? -kCell : direction == kSokRight ? kCell : 0;
  const double dy = direction == kSokUp ? kCell : direction == kSokDown ? -kCell : 0;
  const double move[6] = {1, 0, 0, 1, dx, dy};
  std::unique_ptr<XAVActionSequence> sequence(NewPageSequence());
  sequence->Append(new XASokTagSelection(name.c_str()));
  sequence->Append(new XAVChangeMatrix(move, 1, kMoveEditCode));
  sequence->Append(new XAVSelectionOperator(kPopOperator));
  RunPageEdit(*sequence);
}

void XASokGame::ShowGameOver() {
  PDEContent content = ContentOf(TaggedCopy("GameOver", "GameOver", GetDocument()));
  std::unique_ptr<XAVActionSequence> sequence(NewPageSequence());
  sequence->Append(new XAVKindSelection(kPageKind));
  sequence->Append(AddContent(content));
  sequence->Append(new XAVSelectionOperator(kPopOperator));
  RunPageEdit(*sequence);
  PDERelease(content);
}
