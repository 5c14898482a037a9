#include "tools/XAVTexteditCommands.h"

#include <algorithm>
#include <cstring>

#include "binding/PDFEditCalls.h"
#include "foundation/base/GEncoding.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVAddObjects.h"
#include "operations/actions/XAVRemoveSelection.h"
#include "operations/actions/XAVSequenceSeparator.h"
#include "operations/actions/XAVSplitText.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/selections/XAVSelectLastAddedObjects.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/TextWordGap.h"
#include "pdfmodel/elements/XATextRun.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XAToolHandler.h"

namespace {
constexpr uint32_t kStartTexteditText = 472583, kMoveAreaText = 472581, kResizeAreaText = 472580;

XATextEditLayout* LayoutOf(XANode& element) {
  auto* text = dynamic_cast<XAText*>(&element);
  return text != nullptr ? dynamic_cast<XATextEditLayout*>(text->GetLayout()) : nullptr;
}

void MakeToolCurrent(int32_t tool) {
  if (GetToolShell().setCurrentTool != nullptr) GetToolShell().setCurrentTool(tool);
}

// The edits count characters, which are runs of one character each while
// the edit runs; a text read again from the page since (its runs then as
// the content shows them, a word or a line each) is split into characters
// first, so that a recorded place names the same character again.
void SplitIntoCharacters(XAText& text) {
  if (text.GetRunCount() == PDETextGetNumChars(text.GetHostText())) return;
  for (int32_t i = 0; i < text.GetRunCount(); ++i) text.GetRun(i)->PushBit(true);
  text.SplitSelectedRunsIntoCharacters();
  for (int32_t i = 0; i < text.GetRunCount(); ++i) text.GetRun(i)->PopBit();
}
}  // namespace

// Start.

XAVStartTextedit::XAVStartTextedit(bool newText, PDEText text, XAVTexteditCommand* beginEdit, int32_t container,
                                   int32_t index, PDEText rest)
    : fNewText(newText) {
  SetTypeCode(2102);
  // Add Objects takes its objects from a content.
  fContent = PDEContentCreate();
  PDEContentAddElem(fContent, -1, reinterpret_cast<PDEElement>(text));
  if (!fNewText) {
    fSeparator = std::make_unique<XAVSequenceSeparator>();
    fRemoveOld = std::make_unique<XAVRemoveSelection>();
  }
  fSelectPage = std::make_unique<XAVKindSelection>(kPageKind);
  // The rest goes in first: the text then goes in before it and alone
  // counts as last added.
  if (rest != nullptr)
    fAddRest = std::make_unique<XAVAddObjects>(reinterpret_cast<PDEObject>(rest), container, index, 1, 1020, 1);
  fAddText = std::make_unique<XAVAddObjects>(fContent, container, index, 1, 1020, 1);
  fSelectAdded = std::make_unique<XAVSelectLastAddedObjects>();
  if (!fNewText) {
    fSplitRuns = std::make_unique<XAVSplitInCharacters>();
    fSplitRuns->SplitForEditing();
  }
  fBeginEdit.reset(beginEdit);
}

XAVStartTextedit::XAVStartTextedit(const XAVStartTextedit& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVTextChange(other),
      fNewText(other.fNewText) {}

XAVStartTextedit::~XAVStartTextedit() {
  if (fContent != nullptr) PDERelease(reinterpret_cast<PDEObject>(fContent));
}

void XAVStartTextedit::GetDescription(GText& out) const { CopyLocalizedText(kStartTexteditText, out); }

GPtrArray* XAVStartTextedit::GetDependencies() {
  auto* list = new GPtrArray;
  const XAVOperation* members[] = {fSeparator.get(), fRemoveOld.get(), fSelectPage.get(), fAddRest.get(),
                                   fAddText.get(), fSelectAdded.get(), fSplitRuns.get(), fBeginEdit.get()};
  for (const XAVOperation* member : members)
    if (member != nullptr) list->Append(const_cast<XAVOperation*>(member));
  return list;
}

// Begin and end.

XAVTexteditCommand::XAVTexteditCommand() : fKind(kEnd) {}

XAVTexteditCommand::XAVTexteditCommand(AVPageView view, ASInt32 x, ASInt32 y, const ASFixedMatrix& pageToLayout,
                                       const ASFixedRect& frame, bool vertical)
    : fKind(kBeginLine), fPageView(view), fX(x), fY(y), fFrame(frame), fPageToLayout(pageToLayout),
      fVertical(vertical) {}

XAVTexteditCommand::XAVTexteditCommand(AVPageView view, ASInt32 x, ASInt32 y, const ASFixedMatrix& pageToLayout,
                                       const ASFixedRect& frame, int32_t alignment, ASFixed indent, bool vertical)
    : fKind(kBeginParagraph), fPageView(view), fX(x), fY(y), fFrame(frame), fPageToLayout(pageToLayout),
      fAlignment(alignment), fVertical(vertical), fIndent(indent) {}

XAVTexteditCommand::XAVTexteditCommand(const XAVTexteditCommand& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVTextChange(other), fKind(other.fKind),
      fPageView(other.fPageView), fX(other.fX), fY(other.fY), fFrame(other.fFrame),
      fPageToLayout(other.fPageToLayout), fAlignment(other.fAlignment), fVertical(other.fVertical),
      fIndent(other.fIndent), fSavedMode(other.fSavedMode) {}

void XAVTexteditCommand::Begin(XAText& text, bool again) {
  const bool paragraph = fKind == kBeginParagraph || (fKind == kEnd && fSavedMode == 2);
  const bool vertical = fKind == kEnd ? fSavedMode == 3 : fVertical;
  const ASFixedPoint point{fX, fY};
  if (paragraph) text.CreateParagraphLayout(fPageView, point, fPageToLayout, fFrame, fAlignment, fIndent);
  else text.CreateLineLayout(fPageView, point, fPageToLayout, fFrame, vertical);
  fElement = &text;
  if (again) MakeToolCurrent(paragraph ? 8 : vertical ? 22 : 7);
}

void XAVTexteditCommand::End(XAText& text) {
  text.DeleteLayout();
  fElement = nullptr;
}

bool XAVTexteditCommand::ApplyNewValue(XANode& element) {
  auto* text = dynamic_cast<XAText*>(&element);
  if (text == nullptr) return false;
  if (fKind != kEnd) {
    Begin(*text, false);
    return true;
  }
  // Only the text the edit is open on ends it: a record of any other text
  // would open an edit on that text too when the end is undone.
  XATextEditLayout* layout = LayoutOf(*text);
  if (layout == nullptr) return false;
  fPageToLayout = layout->GetPageToLayout();
  fFrame = layout->GetFrameRect();
  fSavedMode = !layout->IsSingleLine() ? 2 : layout->IsVertical() ? 3 : 1;
  fAlignment = layout->GetAlignment();
  fIndent = layout->GetIndent();
  fPageView = nullptr;
  End(*text);
  return true;
}

void XAVTexteditCommand::RestoreOldValue(XANode& element) {
  auto* text = dynamic_cast<XAText*>(&element);
  if (text == nullptr) return;
  if (fKind == kEnd) Begin(*text, true);
  else End(*text);
}

void XAVTexteditCommand::ReapplyNewValue(XANode& element) {
  auto* text = dynamic_cast<XAText*>(&element);
  if (text == nullptr) return;
  if (fKind == kEnd) End(*text);
  else Begin(*text, true);
}

// The frame.

XAVTexteditAreaCommand::XAVTexteditAreaCommand(int32_t kind, ASFixed dx, ASFixed dy)
    : fKind(kind), fDx(dx), fDy(dy) {
  SetTypeCode(kind == 0 ? 1115 : 1116);
}

XAVTexteditAreaCommand::XAVTexteditAreaCommand(const XAVTexteditAreaCommand& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVTextChange(other), fKind(other.fKind),
      fNewFrame(other.fNewFrame), fOldFrame(other.fOldFrame) {}

void XAVTexteditAreaCommand::GetDescription(GText& out) const {
  CopyLocalizedText(fKind == 0 ? kMoveAreaText : kResizeAreaText, out);
}

bool XAVTexteditAreaCommand::ApplyNewValue(XANode& element) {
  XATextEditLayout* layout = LayoutOf(element);
  if (layout == nullptr) return false;
  if (fKind == 0) layout->ShiftLines(fDy);
  fOldFrame = layout->GetFrameRect();
  fNewFrame = fOldFrame;
  if (fKind == 1) {
    fNewFrame.left += fDx;
  } else if (fKind == 2) {
    fNewFrame.right += fDx;
  } else {
    // A moved frame grows by a hundredth of its width on each side.
    const ASFixed grow = std::min<ASFixed>((fNewFrame.right - fNewFrame.left) / 100, 0xFFFF);
    fNewFrame.left += fDx - grow;
    fNewFrame.right += fDx + grow;
    fNewFrame.top += fDy;
    fNewFrame.bottom += fDy;
  }
  layout->SetFrame(fNewFrame);
  return true;
}

void XAVTexteditAreaCommand::RestoreOldValue(XANode& element) {
  if (XATextEditLayout* layout = LayoutOf(element)) layout->SetFrame(fOldFrame);
}

void XAVTexteditAreaCommand::ReapplyNewValue(XANode& element) {
  if (XATextEditLayout* layout = LayoutOf(element)) layout->SetFrame(fNewFrame);
}

// Characters.

XAVTexteditReplace::XAVTexteditReplace(int32_t position, int32_t count, const GText& text, bool afterPrevious)
    : fPosition(position), fCount(count), fText(text), fAfterPrevious(afterPrevious) {
  SetTypeCode(count == 0 ? 1108 : text.IsEmpty() ? 1109 : 1110);
}

XAVTexteditReplace::XAVTexteditReplace(const XAVTexteditReplace& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVTextChange(other),
      fPosition(other.fPosition), fCount(other.fCount), fText(other.fText), fAfterPrevious(other.fAfterPrevious),
      fNewRecords(other.fNewRecords),
      fOldRecords(other.fOldRecords),
      fDroppedHyphens(other.fDroppedHyphens),
      fRecordsFrame(other.fRecordsFrame) {}

void XAVTexteditReplace::PrepareRecords(XATextEditLayout& layout) {
  fNewRecords.clear();
  fOldRecords.clear();
  layout.GetElement().GetMatrix(fRecordsFrame);
  if (!fText.IsEmpty()) {
    // The typed text becomes one character with the attributes at the
    // insertion point.
    XACharacterRecord record;
    // Typed after a character, it goes on with that character's look, right
    // after it.
    if (fAfterPrevious && fPosition > 0 && fPosition < layout.Count()) {
      layout.CharacterRecord(fPosition - 1, record);
      layout.PlaceAfter(fPosition - 1, record);
    } else {
      layout.RecordAt(fPosition, record);
    }
    // New text without a text sample has no font to type in.
    if (record.font.GetPDEFont() == nullptr) return;
    // After a letter typed in a copy of the font (below), the font itself.
    record.font = XAFont::LetterCopyOriginal(record.font.GetPDEFont());
    // A character spacing that parts two words belongs to the gap after
    // the character it was taken from: the typed one would carry a word
    // gap after it, and every letter typed after it too.
    if (IsWordGapSpacing(record.font.GetPDEFont(), record.textState)) record.textState.charSpacing = 0;
    GBytes codes;
    const bool encoded = XAFont::EncodeText(record.font.GetPDEFont(), fText, codes) && !codes.IsEmpty();
    if (!encoded || !XATextRun::DrawsEveryCode(record.font, codes)) {
      // A character the font has no code for, or one whose code its subset
      // draws nothing for (a reader finds no letter there either), is typed
      // in a copy of the font that reads a free code as it: the glyph stays
      // missing, as the subset notice warned, but the text says what was
      // typed.
      XAFont standIn;
      XAFont& font = record.font;
      const auto drawsNothing = [&font](uint8_t code) { return !XATextRun::DrawsCode(font, code); };
      bool made = false;
      const auto make = [&] { made = XAFont::MakeCodeFor(record.font.GetPDEFont(), fText, drawsNothing, standIn, codes); };
      // A copy made for letters typed before gains this one: the steps
      // that typed them still give back the objects they wrote.
      const XADocSession* session = GetCurrentDocumentSession();
      if (session != nullptr && session->GetUndoManager() != nullptr)
        XAEditCommand::KeepWrittenPagesThrough(*session->GetUndoManager(), make);
      else
        make();
      if (made) record.font = standIn;
      else if (!encoded) fText.ConvertTo(codes, GetEncodingByName(GBytes("WinAnsiEncoding")));
    }
    record.text = codes;
    fNewRecords.push_back(record);
  }
  for (int32_t b = 0; b < fCount; ++b) {
    XACharacterRecord record;
    layout.CharacterRecord(fPosition + b, record);
    fOldRecords.push_back(record);
  }
}

void XAVTexteditReplace::ReplaceAt(XAText& element, int32_t position, const std::vector<XACharacterRecord>& in,
                                   const std::vector<XACharacterRecord>& out) {
  SplitIntoCharacters(element);
  // Characters that are not there (a text that holds fewer now) are not
  // replaced: nothing is written past its end.
  if (position < 0 || static_cast<size_t>(position) + out.size() > static_cast<size_t>(element.GetRunCount())) return;
  for (size_t i = 0; i < out.size(); ++i) element.DeleteRun(position);
  // Records taken under another matrix of the text (an undo or redo after
  // the page was read again) are carried into its space now, so that the
  // characters come back where they stood, not mirrored by a flipped page.
  ASFixedMatrix now;
  element.GetMatrix(now);
  const bool reframed = std::memcmp(&now, &fRecordsFrame, sizeof now) != 0;
  XAMatrix toNow = FixedMatrixToXAMatrix(fRecordsFrame), fromNow = FixedMatrixToXAMatrix(now);
  fromNow.Invert();
  toNow.Concat(fromNow);
  for (auto it = in.rbegin(); it != in.rend(); ++it) {
    XACharacterRecord record = *it;
    if (reframed) {
      XAMatrix placed = FixedMatrixToXAMatrix(record.textMatrix);
      placed.Concat(toNow);
      record.textMatrix = XAMatrixToFixed(placed);
    }
    PDEText single = PDETextCreate();
    PDETextAdd(single, kPDETextRun, 0, reinterpret_cast<const ASUns8*>(record.text.Data()), record.text.Length(),
               record.font.GetPDEFont(), &record.graphicsState, sizeof record.graphicsState, &record.textState,
               sizeof record.textState, &record.textMatrix, &record.strokeMatrix);
    if (record.hasWrittenFrame) PDETextRunSetWrittenFrame(single, 0, record.writtenFrame);
    element.InsertRun(new XATextRun(single, 0), position);
    PDERelease(reinterpret_cast<PDEObject>(single));
  }
  if (XATextEditLayout* layout = LayoutOf(element)) layout->ApplyHighlight();
}

bool XAVTexteditReplace::ApplyNewValue(XANode& element) {
  XATextEditLayout* layout = LayoutOf(element);
  if (layout == nullptr) return false;
  // Characters outside the text are neither read nor replaced: the step
  // changes nothing and is not kept.
  if (fPosition < 0 || fCount < 0 || fPosition + fCount > layout->Count()) return false;
  PrepareRecords(*layout);
  if (fNewRecords.empty() && fOldRecords.empty()) return false;
  ReplaceCharacters(layout->GetElement(), fNewRecords, fOldRecords);
  layout->AdjustWidths(fPosition, static_cast<int32_t>(fNewRecords.size()), fCount);
  DropBreakHyphens(*layout);
  return true;
}

void XAVTexteditReplace::DropBreakHyphens(XATextEditLayout& layout) {
  // A hyphen that broke a word at a line's end has no place inside a line:
  // where the reflow would join the word's parts there, it goes, and the
  // parts are set as one word.
  fDroppedHyphens.clear();
  for (const int32_t at : layout.BreakHyphensJoined()) {
    XACharacterRecord record;
    layout.CharacterRecord(at, record);
    fDroppedHyphens.push_back({at, record});
  }
  XAText& element = layout.GetElement();
  for (auto it = fDroppedHyphens.rbegin(); it != fDroppedHyphens.rend(); ++it) {
    ReplaceAt(element, it->first, {}, {it->second});
    layout.AdjustWidths(it->first, 0, 1);
  }
  // Each dropped hyphen before another moved that one's word back by one.
  for (size_t i = 0; i < fDroppedHyphens.size(); ++i)
    layout.JoinBrokenWord(fDroppedHyphens[i].first - static_cast<int32_t>(i));
}

void XAVTexteditReplace::PutHyphensBack(XAText& element) {
  for (const auto& [at, record] : fDroppedHyphens) ReplaceAt(element, at, {record}, {});
}

void XAVTexteditReplace::DropHyphensAgain(XAText& element) {
  for (auto it = fDroppedHyphens.rbegin(); it != fDroppedHyphens.rend(); ++it) ReplaceAt(element, it->first, {}, {it->second});
}

// Undo and redo change the characters also when the page was read again
// since and the text has no layout any more.
void XAVTexteditReplace::RestoreOldValue(XANode& element) {
  auto* text = dynamic_cast<XAText*>(&element);
  if (text == nullptr) return;
  PutHyphensBack(*text);
  ReplaceCharacters(*text, fOldRecords, fNewRecords);
  if (XATextEditLayout* layout = LayoutOf(element)) layout->MoveCaret(0, 1, false);
}

void XAVTexteditReplace::ReapplyNewValue(XANode& element) {
  auto* text = dynamic_cast<XAText*>(&element);
  if (text == nullptr) return;
  ReplaceCharacters(*text, fNewRecords, fOldRecords);
  DropHyphensAgain(*text);
  if (XATextEditLayout* layout = LayoutOf(element)) layout->MoveCaret(0, 1, false);
}

void RegisterTexteditTexts() {
  static const GStringTableEntry kTexts[] = {
      {kStartTexteditText, "Start Textedit"},
      {kMoveAreaText, "Move Textedit Area"},
      {kResizeAreaText, "Resize Textedit Area"},
      // The steps' names in the undo and redo items: starting and ending an
      // edit of a line or a paragraph, typing, deleting, overtyping, and
      // moving or resizing the paragraph frame.
      {101103, "Edit Text Line"},
      {101104, "Edit Text Paragraph"},
      {101105, "End Text Line Edit"},
      {101106, "End Text Paragraph Edit"},
      {101108, "Typing"},
      {101109, "Delete Text"},
      {101110, "Replace Text"},
      {101115, "Move Text Frame"},
      {101116, "Resize Text Frame"},
  };
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                      static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}
