// The element of one run of a host text element: a stretch of text with one
// font, graphics state, text state and text matrix. The run keeps only its
// index in the host text; every query and change goes to the host text, which
// stays the single source of truth. A hidden or invisible run is parked by
// its own text matrix (not the element matrix, which the whole text shares),
// or, where the user keeps hidden text in place, painted black in place with
// its colours kept aside.
#pragma once

#include "foundation/base/GBytes.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/resources/XAFont.h"

class XAText;
class XAColor;

// Text-state was-set flags.
inline constexpr ASUns32 kTextStateCharSpacingFlag = 1;
inline constexpr ASUns32 kTextStateWordSpacingFlag = 2;
inline constexpr ASUns32 kTextStateRenderModeFlag = 4;

// The user's switches that runs follow: 16 adds the midpoint mark to a run's
// handles; 17 parks hidden text off the page (else it is painted black in
// place) and draws wireframe text as lightened quadrilaterals. The plug-in
// shell registers its cached preferences; without a lookup both are off.
using XAPreferenceFlagProc = bool (*)(int32_t flag);
void SetPreferenceFlagProc(XAPreferenceFlagProc proc);
bool GetPreferenceFlag(int32_t flag);

class XATextRun;

// The line of a run, found by the editing tools' grouper, which installs
// this procedure: the runs of the container's line that holds the run, in
// the line's order, appended to runs, and two frames of the line (16.16):
// page space into the line's upright frame and back. False without the
// grouper or when no line holds the run; the runs are then left as they
// were. A run's related elements and Add Page Number's grabbed sample both
// come from it.
using XARelatedRunsProc = bool (*)(XANode& container, XATextRun& run, GPtrArray& runs, ASFixedMatrix& upright,
                                   ASFixedMatrix& back);
void SetRelatedRunsProc(XARelatedRunsProc proc);
bool FindRunLine(XANode& container, XATextRun& run, GPtrArray& runs, ASFixedMatrix& upright, ASFixedMatrix& back);

// The point size of text set under a matrix: the length of the image of the
// unit diagonal (1, 1) divided by the square root of 2, so that a turned or
// mirrored matrix keeps the size of its scale.
double PointSizeOfMatrix(const double matrix[6]);
// A run's text matrix with the font size of its text state folded in: the
// map of one unit of text space (one em of the font) into the text's space.
// The host keeps the size set with "Tf" in the text state and the scale of
// "Tm" in the text matrix; what the text shows at is both together. Every
// reader of a run's size goes through these.
void GetRunSizedMatrix(PDEText text, ASInt32 run, double out[6]);
// The same with the text matrix as a saved content writes it, and the
// point size that gives: the size the Inspector shows, Point Size sets and
// the checks and selections compare. A line an edit copied onto the page by
// its text matrices alone (its "cm" folded in) keeps the size it was read
// with, which a fresh read of the saved file gives again.
void GetRunWrittenSizedMatrix(PDEText text, ASInt32 run, double out[6]);
double GetRunPointSize(PDEText text, ASInt32 run);

class XATextRun : public XAElement {
 public:
  // Takes its own reference on the host text.
  XATextRun(PDEText text, ASInt32 runIndex, int32_t pageNumber = -1);
  // The same host text, run index and page; no text, no parked colours.
  XATextRun(const XATextRun& other);
  XATextRun& operator=(const XATextRun&) = delete;
  // A run parked or painted black while the host text outlives it gets its
  // real matrix and colours back first.
  ~XATextRun() override;

  void AcceptExecute(XANodeVisitor& visitor) override { visitor.ExecuteTextRun(*this); }
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoTextRun(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoTextRun(*this); }

  XATextRun* Clone() const override { return new XATextRun(*this); }
  uint32_t GetKind() const override { return kTextRunKind; }
  // Text runs are graphic objects; painted objects while not mapped.
  bool IsKindOf(uint32_t kind) const override;
  // The place of its text; -1 without a text.
  int32_t GetIndex() const override;
  // -1 for the only run of a text, so that (index, -1) names the whole text.
  int32_t GetSubIndex() const override;
  bool SameAs(const XANode& other) const override;
  // The host's box, widened to the baseline ends when spacing is set (the
  // host leaves spacing out).
  void GetBBox(ASFixedRect& out) const override;
  // The baseline through the matrix with marks at both ends.
  void DrawHandles(AVPageView view, const ASFixedMatrix& matrix) const override;
  // The run's quadrilateral filled in the lightened pen, only in the
  // greeked wireframe mode (preference 17).
  void DrawCrossedFrame(AVPageView view, const FeedbackColor& pen, int32_t unused) const override;

  void SetVisible(bool visible) override;
  void SetHidden(bool hidden) override;
  bool HitTest(const ASFixedRect& r, int32_t arg, bool rough) override;
  // A clip-less copy of the host text reduced to this run, painted black.
  PDEElement CopyHostInBlack() const override;
  // The runs of its line in the container that context points to (an
  // XANode); nothing without a context or a grouper.
  void AddRelatedElements(void* context, GPtrArray& list) override;
  // The run's text matrix, also while parked.
  void GetMatrix(ASFixedMatrix& out) const override;
  bool ConcatMatrix(const double t[6]) override;
  // The text's clip moves with its only run; it stays with runs that move
  // apart from the others.
  bool CarryClip(const double t[6], XAClipCarry* carry) override;
  bool HasFill() const override;
  bool HasStroke() const override;
  void GetFillColor(XAColor& out) const override;
  void SetFillColor(const XAColor& color, bool keepTint) override;
  void GetStrokeColor(XAColor& out) const override;
  void SetStrokeColor(const XAColor& color, bool keepTint) override;
  // The colour painted at the rectangle's first point; flag gets its
  // overprint.
  bool GetColorIn(XAColor& out, int32_t& flag, const ASFixedRect& position) override;
  void GetGState(PDEGraphicState& out) const override;
  double GetHostLineWidth() const override;
  void SetGState(const PDEGraphicState& state) override;
  // Wraps its own clip-less copy of the host text holding only this run.
  void DropHostClip() override;
  XAElement* GetWhole() const override;
  XAElement* MakeWholeElement() const override;

  virtual void SetHost(PDEText text, ASInt32 runIndex);
  virtual void SetText(XAText* text) { fText = text; }
  virtual void DecrementIndex() {
    XAElementSharedReads::Forget();
    --fRun;
  }
  virtual void IncrementIndex() {
    XAElementSharedReads::Forget();
    ++fRun;
  }
  // The box of a character of the whole host text.
  virtual void GetCharBBox(ASInt32 charIndex, ASFixedRect& out) const;
  virtual void GetStrokeMatrix(ASFixedMatrix& out) const;
  virtual void SetStrokeMatrix(const ASFixedMatrix& m);
  virtual void GetTextState(PDETextState& out) const;
  virtual void SetTextState(const PDETextState& state);

  PDEText GetHostText() const { return static_cast<PDEText>(fHost); }
  ASInt32 GetRunIndex() const { return fRun; }
  XAText* GetText() const { return fText; }
  // The host's text matrix of the run (the parking matrix while parked).
  void GetTextMatrix(ASFixedMatrix& out) const;
  ASInt32 GetRunCount() const;
  ASInt32 GetTextLength() const;
  void GetTextBytes(GBytes& out) const;
  int32_t GetRenderMode() const;
  void SetRenderMode(int32_t mode);
  double GetCharSpacing() const;
  double GetWordSpacing() const;
  void SetCharSpacing(double spacing);
  void SetWordSpacing(double spacing);
  XAFont GetFont() const;
  void GetFontInto(XAFont& out) const;
  // With convert, the text is re-encoded for the new font through the
  // characters its codes stand for; false (nothing changed) when a
  // character has no code in the new font.
  bool SetFont(XAFont font, bool convert);
  // The run made again with the bytes and font, keeping its states.
  void ReplaceText(const GBytes& bytes, XAFont font);
  // Whether a single-byte font draws a glyph for the code, drawn alone and
  // large (a space's blank glyph draws nothing either).
  static bool DrawsCode(XAFont& font, uint8_t code);
  // Whether the font draws a glyph for each code that is no space: a subset
  // holds only the glyphs its own text met, and the code its encoding gives
  // a character it lacks draws nothing. True for fonts whole or not
  // embedded and for multi-byte fonts, which are not tested.
  static bool DrawsEveryCode(XAFont& font, const GBytes& codes);
  // The run's origin and the end of its advance, in the space the text
  // lies in (that of its box).
  void GetBaselinePoints(ASFixedPoint& start, ASFixedPoint& end) const;
  // The run's text matrix followed by the text's own matrix, with the
  // numbers the content gives (no 16.16 rounding): the map of the run's
  // text space into the space the text lies in (that of its box and of
  // ConcatMatrix's changes), also while parked.
  void GetPageMatrix(double out[6]) const;
  // Where the run starts in that space.
  void GetOrigin(double& x, double& y) const;
  // The run's matrix as written (the real one while parked) with its font
  // size folded in, and the point size it gives (see GetRunPointSize).
  void GetSizedMatrix(double out[6]) const;
  double GetPointSize() const;

 private:
  class RealTextMatrix;
  // The host text's own matrix: the transformation it was shown under, from
  // the space its text matrices place the runs in to the space it lies in.
  XAMatrix PlacementMatrix() const;
  // Whether the run may paint with a pattern, which ConcatMatrix moves with
  // it: false only when neither paint it uses holds one.
  bool MayPaintPattern() const;
  void Park();
  void Unpark();
  void ParkColor(XAColor*& slot, bool fill);
  void RestoreColor(XAColor*& slot, bool fill);
  void WriteTextState(PDETextState& state, ASUns32 flag);
  // A clip-less copy of the host text holding only this run; null on failure.
  PDEText CopySingleRun() const;

  ASInt32 fRun;
  XAText* fText = nullptr;
  XAColor* fParkedFill = nullptr;
  XAColor* fParkedStroke = nullptr;
};
