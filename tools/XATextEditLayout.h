// The editing state of a text while the text tools edit it: the anchor and
// the caret, the frame, the caret's blink; it draws the caret, the selected
// characters and the paragraph frame, answers hit tests and caret moves, and
// keeps the characters on their lines after every change (line breaking,
// alignment and justification).
//
// The text keeps one host run per character while it is edited, so the
// layout addresses characters by run index. Geometry is 16.16 fixed point;
// layout space is page space carried through pageToLayout, the frame in
// which the text's baseline is horizontal, y upwards and lines following
// each other downwards.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GBytes.h"
#include "pdfmodel/elements/TextWordGap.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/resources/XAFont.h"
#include "session/XAActiveTextLayout.h"

class XADocSession;

// A place in the text: side 1 before the character (its leading edge), side
// 0 after it. (i, 0) and (i + 1, 1) are the same place.
struct XATextPosition {
  int32_t index = 0;
  int32_t side = 1;
  bool operator==(const XATextPosition& o) const { return index == o.index && side == o.side; }
};

// The attributes of one character, as the host keeps them for a run.
struct XACharacterRecord {
  GBytes text;  // the character's codes in its font
  XAFont font;  // holds its reference
  PDEGraphicState graphicsState{};
  PDETextState textState{};
  ASFixedMatrix textMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  ASFixedMatrix strokeMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  // The placement the character is written under apart from its text
  // matrix, where its run has one of its own (a text gathered from runs of
  // several placements): a character typed with its look keeps its size.
  bool hasWrittenFrame = false;
  double writtenFrame[6] = {1, 0, 0, 1, 0, 0};
};

// What a reflow moved: each character element with its page-space offset.
struct XATextMove {
  XAElement* element = nullptr;
  ASFixed dx = 0, dy = 0;
};

class XATextEditLayout : public XATextLayout, public XAActiveTextLayout {
 public:
  // Line mode (one horizontal or vertical line, the frame follows the
  // text) or paragraph mode (horizontal lines broken into a frame of fixed
  // width, with alignment and first-line indent). A null page view takes
  // the current document's.
  XATextEditLayout(XAText& element, const XATextLayoutArgs& args);
  XATextEditLayout(const XATextEditLayout&) = delete;
  XATextEditLayout& operator=(const XATextEditLayout&) = delete;
  ~XATextEditLayout() override;

  // The frame (paragraph mode), the selection and the caret.
  void Draw(AVPageView view, const ASFixedMatrix& matrix) const override;
  void SetSelectionOrdered(XATextPosition p1, XATextPosition p2, XATextPosition p3, XATextPosition p4);
  void SetSelection(XATextPosition anchor, XATextPosition caret);
  void MoveCaret(int32_t index, int32_t side, bool extend);
  bool IsSelectionEmpty() const { return fAnchor == fCaret; }
  int32_t Count() const;
  void WordRange(int32_t index, int32_t& start, int32_t& end) const;
  void LineRange(int32_t index, int32_t& first, int32_t& last) const;
  // Whether a word gap that a pen move set, not a blank, parts the
  // character from the one before it on its line (horizontal text).
  bool FollowsWordGap(int32_t index) const;
  std::vector<int32_t> LineStarts() const;
  static int32_t LineOf(int32_t index, const std::vector<int32_t>& starts);
  void DrawCaret() const;
  void ToggleCaret();
  void ShowCaret();
  void HideCaret();
  XATextPosition HitTestPage(const ASFixedPoint& page) const;
  XATextPosition HitTestDevice(ASInt32 x, ASInt32 y) const;
  void ClickAt(ASInt32 x, ASInt32 y);
  static bool IsBefore(XATextPosition a, XATextPosition b);
  void ExtendTo(XATextPosition p) { SetSelection(fAnchor, p); }
  void DrawSelection(XATextPosition from, XATextPosition to) const;
  // The origin of the character, through the matrix when one is given;
  // side 0 adds the advance.
  ASFixedPoint Position(int32_t index, const ASFixedMatrix* matrix, int32_t side) const;
  std::vector<ASFixedPoint> Positions(const ASFixedMatrix& matrix) const;
  ASFixed Width(int32_t index) const;
  // Whether the character is drawn back from its origin along the line (a
  // mirrored glyph, the reversed "E" of the XeTeX logo): it covers the
  // width before its origin.
  bool DrawnBackwards(int32_t index) const;
  std::vector<ASFixed> Widths() const;
  double Size(int32_t index) const;

  const ASFixedRect& GetFrameRect() const { return fFrame; }
  void SetFrame(const ASFixedRect& frame) { fFrame = frame; }
  const ASFixedMatrix& GetPageToLayout() const { return fPageToLayout; }
  const ASFixedMatrix& GetLayoutToPage() const { return fLayoutToPage; }
  bool IsSingleLine() const { return fSingleLine; }
  bool IsVertical() const { return fVertical; }
  int32_t GetAlignment() const { return fAlignment; }
  ASFixed GetIndent() const { return fIndent; }
  AVPageView GetPageView() const { return fPageView; }
  XATextPosition GetAnchor() const { return fAnchor; }
  XATextPosition GetCaret() const { return fCaret; }
  XAText& GetElement() const { return fElement; }

  bool IsInFrameArea(ASInt32 x, ASInt32 y) const;
  // 0 left edge, 1 right edge, 2 move handle, 3 elsewhere.
  int32_t FrameHit(const ASFixedPoint& page) const;
  void TrackMouseSelection(ASInt32 x, ASInt32 y, int32_t clicks);
  // Caret movement by Home, End and the arrows; whether the key was one.
  bool HandleNavigationKey(uint32_t key, bool shift, bool wordModifier, bool ctrl);
  void SelectAll();
  void SelectionRange(int32_t& start, int32_t& count) const;
  void ApplyHighlight();
  GBytes CharacterText(int32_t index) const;
  void CharacterRecord(int32_t index, XACharacterRecord& out) const;
  void RecordAt(int32_t index, XACharacterRecord& out) const;
  // Places a character's record right after the character at the index.
  void PlaceAfter(int32_t index, XACharacterRecord& record) const;
  // Whether typing with the font at the index may go on (asks once when it
  // is a subset).
  bool CheckSubsetFont(int32_t index);

  // The reflow: the snapshot before a change, its upkeep, and the layout
  // after it.
  void RecomputeLines();
  void ShiftLines(ASFixed dy);
  void AdjustWidths(int32_t position, int32_t newCount, int32_t oldCount);
  void Reflow(std::vector<XATextMove>& moves);
  // The hyphens that only broke a word at a line's end (a letter before
  // it, a lowercase letter starting the next line) which the reflow would
  // now set inside a line, its word's parts side by side; ascending. The
  // layout is left as it was.
  std::vector<int32_t> BreakHyphensJoined();
  // The next reflow joins the character at the index to the one before it,
  // across the line's end between them (their word's hyphen dropped).
  void JoinBrokenWord(int32_t index) { fJoinedAt.push_back(index); }

  // The caret's blink: toggles when the blink time passed since the last.
  void Blink();

  // The fonts whose licensing question the user answered No in this edit:
  // not asked again before the edit ends.
  XAFontArray& DeclinedFonts() { return fDeclinedFonts; }
  // Whether the document needed a save before the edit's start.
  void SetNeededSave(bool needed) { fNeededSave = needed; }
  bool NeededSave() const { return fNeededSave; }

  // The session's view of the open layout.
  void CollectLines() override { RecomputeLines(); }
  void ReflowLines() override;
  int32_t LineCount() const override { return static_cast<int32_t>(fMoves.size()); }
  XAElement* LineElement(int32_t i) const override;
  void LineOffset(int32_t i, ASFixed& dx, ASFixed& dy) const override;
  void GetFrame(ASFixedRect& frame) const override { frame = fFrame; }
  void GetMatrix(ASFixedMatrix& matrix) const override { matrix = fLayoutToPage; }
  bool EditsParagraph() const override { return !fSingleLine; }
  // Nothing is pending: every change is a command of its own.
  XAVOperation* MakeCommitAction() override { return nullptr; }
  bool IsEditing() const override { return true; }
  void DrawFeedback(AVPageView view) override;
  void IdleStep() override { Blink(); }
  void SelectAllText() override { SelectAll(); }
  bool CanCopySelection(const XASelection& selection) const override;

 private:
  void DrawSelectionHorizontal(XATextPosition a, XATextPosition c) const;
  void DrawSelectionVertical(XATextPosition a, XATextPosition c) const;
  void InvertLayoutRect(ASFixed left, ASFixed bottom, ASFixed right, ASFixed top) const;
  bool IsBreakBetween(int32_t a, int32_t b) const;
  ASFixed Baseline(const ASFixedPoint& p) const { return fVertical ? p.h : p.v; }
  bool OnOneLine(ASFixed a, ASFixed b) const;
  // The character (a UTF-16 unit) that the text at the index reads as; 0
  // for none or more than one.
  uint32_t CharacterAt(int32_t index) const;
  bool IsSpaceAt(int32_t index) const;
  bool IsHyphenAt(int32_t index) const;
  // Whether the gap between two neighbouring characters parts two words of
  // text without blanks.
  bool IsWordGapBetween(int32_t a, int32_t b, double gap) const;
  // The word gap that goes with the characters from to to (one past the
  // last, indexes before the change) when they were a whole word; 0 else.
  ASFixed VanishedWordGap(int32_t from, int32_t to) const;
  // A word of a paragraph as the reflow sets it.
  struct Word {
    int32_t first = 0;
    int32_t last = 0;      // a space that ends it included
    bool space = false;    // a space ends it
    bool hyphen = false;   // a hyphen ends it: a word broken there goes on
    bool parted = false;   // a space or a hyphen ends it: the next word needs no gap
    ASFixed width = 0;     // from its origin to the end of its last character that is no space
    ASFixed full = 0;      // to the end of its last character
    int32_t line = 0;      // the line it stood on
    bool lineStart = false;  // it started a line
    // The gap before it: as it stood on its line; after a line's end, none
    // after a space or a hyphen, else the paragraph's word gap.
    ASFixed gap = 0;
    // The gap it takes where its line is set anew: in a justified paragraph
    // the paragraph's natural word gap (none after a space or a hyphen).
    ASFixed fitGap = 0;
  };
  // Reflow's parts.
  int32_t NextWord(const std::vector<ASFixedPoint>& p, const std::vector<ASFixed>& w, int32_t from, bool& endsWithSpace,
                   ASFixed& advance, ASFixed& width) const;
  std::vector<Word> CollectWords(const std::vector<ASFixedPoint>& p, const std::vector<ASFixed>& w,
                                 const std::vector<int32_t>& starts) const;
  void LayOutLine(std::vector<ASFixedPoint>& p, int32_t first, int32_t last, ASFixed baseline,
                  const std::vector<ASFixed>& w, const std::vector<ASFixed>& rises);
  ASFixed MainBaseline(const std::vector<ASFixedPoint>& p, int32_t begin, int32_t end) const;
  std::vector<ASFixed> Rises(const std::vector<ASFixedPoint>& p, const std::vector<int32_t>& starts) const;
  // The natural gap that parts the words of a justified paragraph (gaps:
  // those of its words that no space or hyphen ends); 0 where none tells.
  ASFixed JustifiedWordGap(const std::vector<ASFixedPoint>& p, const std::vector<Word>& words,
                           std::vector<ASFixed> gaps) const;
  // The words that fill a line from the first, with the gaps they stood
  // with or those they take where the line is set anew; one past the last.
  size_t TakeWords(const std::vector<Word>& words, size_t first, ASFixed limit, bool asTheyStood) const;
  static void BreakWiderThan(std::vector<Word>& words, size_t at, ASFixed limit, const std::vector<ASFixedPoint>& p,
                             const std::vector<ASFixed>& w);
  void LayOutWords(std::vector<ASFixedPoint>& p, const std::vector<Word>& words,
                   size_t from, size_t to, ASFixed baseline, const std::vector<ASFixed>& rises, int32_t line,
                   bool lastLine, bool asTheyStood) const;
  // Whether the kth word ends with a hyphen that only broke it at its
  // line's end (BreakHyphensJoined).
  bool IsBreakHyphen(const std::vector<Word>& words, size_t k) const;
  // Moves the word that starts at the index on its line after the
  // character before it, on that character's line.
  void JoinAcrossLineEnd(std::vector<ASFixedPoint>& p, const std::vector<ASFixed>& w, int32_t index) const;
  // What each of a justified line's word gaps takes so that the line ends
  // at the target: 0 without a gap.
  ASFixed Justify(int32_t gaps, ASFixed width, ASFixed target) const;
  XADocSession* Session() const;

  XAText& fElement;
  bool fSingleLine;
  int32_t fAlignment;
  bool fVertical;
  ASFixed fIndent;
  ASFixedRect fFrame{};
  ASFixedMatrix fPageToLayout{};
  ASFixedMatrix fLayoutToPage{};
  AVPageView fPageView;
  bool fCaretShown = false;
  uint32_t fLastBlink = 0;
  XATextPosition fAnchor;
  XATextPosition fCaret;
  bool fSubsetConfirmed = false;
  bool fNeededSave = true;
  XAFontArray fDeclinedFonts;
  std::vector<ASFixed> fWidthsSnapshot;
  std::vector<ASFixedPoint> fPositionsSnapshot;  // the characters' origins before the change
  std::vector<ASFixed> fBaselines;
  std::vector<XATextMove> fMoves;
  XADocSession* fSession = nullptr;
  mutable WordSpaces fWordSpaces;
  // A justified paragraph's natural word gap, measured once per edit.
  mutable ASFixed fJustifiedGap = 0;
  std::vector<int32_t> fJoinedAt;  // JoinBrokenWord's, for the next reflow
  // Where a trial reflow (BreakHyphensJoined) lists the hyphens it sets
  // inside a line.
  std::vector<int32_t>* fHyphenProbe = nullptr;
};

// The layout of the text the session edits now, or null.
XATextEditLayout* GetTextEditLayout(const XADocSession& session);
// Makes the text tools' layouts for the texts (installed with the tools).
void InstallTextEditLayouts();
void UninstallTextEditLayouts();
