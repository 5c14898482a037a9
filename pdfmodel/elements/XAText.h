// The element of a whole host text element: one run element per host run,
// kept in the host's order so that a run's index always equals its place in
// the host text. Operations meet the runs; the text is visited as a whole
// only when a visitor asks for it. It adds, removes, moves and splits runs
// for the editing tools and the actions, and holds the layout of the text
// tools while its text is edited.
#pragma once

#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XATextRun.h"

class XAText;

// The layout the text tools keep in a text while it is edited: it draws the
// edit on a page view.
class XATextLayout {
 public:
  virtual ~XATextLayout() = default;
  virtual void Draw(AVPageView view, const ASFixedMatrix& matrix) const = 0;
  // Whether the text is laid out as a paragraph (else as a line).
  virtual bool IsParagraph() const { return false; }
};

// What a layout is made from: the page view, the device point of the click,
// the matrix from page to layout space and the frame in layout space; a line
// layout also takes the writing direction, a paragraph layout the alignment
// and the first-line indent.
struct XATextLayoutArgs {
  AVPageView view = nullptr;
  ASFixedPoint point{};
  ASFixedMatrix pageToLayout{fixedOne, 0, 0, fixedOne, 0, 0};
  ASFixedRect frame{};
  bool paragraph = false;
  bool vertical = false;
  int32_t alignment = 1;
  ASFixed indent = 0;
};

// The editing tools make the line and paragraph layouts; without a maker a
// text gets no layout.
using XATextLayoutMaker = XATextLayout* (*)(XAText& text, const XATextLayoutArgs& args);
void SetTextLayoutMaker(XATextLayoutMaker maker);

// The paragraph settings of a text: the fourth word holds the alignment
// bits (1 left, 2 center, 4 right, 8 justify). A paragraph layout made for
// the text records its alignment here.
struct XAParagraphRecord {
  int32_t words[4] = {0, 0, 0, 1};
  int32_t GetAlignment() const { return words[3]; }
  void SetAlignment(int32_t alignment) { words[3] = alignment; }
};

class XAText : public XAElement {
 public:
  // One run element per host run; acquires the host text.
  XAText(PDEText text, int32_t pageNumber = -1);
  // A text around one run (a detached run, the only run of its own host
  // text): the run becomes its only run.
  explicit XAText(XATextRun* run);
  XAText(const XAText&) = delete;
  XAText& operator=(const XAText&) = delete;
  // Deletes the layout and the runs, last first.
  ~XAText() override;

  // With the text kind in the visitor's mask and the whole text accepted,
  // the text itself; otherwise, with any mask, its runs.
  void AcceptExecute(XANodeVisitor& visitor) override;
  void AcceptUndo(XANodeVisitor& visitor) override;
  void AcceptRedo(XANodeVisitor& visitor) override;

  // A text is copied only with a copy of its host text (CloneDetached).
  XAElement* Clone() const override { return nullptr; }
  uint32_t GetKind() const override { return kTextKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kTextKind || XAElement::IsKindOf(kind); }
  void SetMapped(bool on) override;
  void PushBit(bool b) override;
  void PopBit() override;
  void SetMark(bool on) override;
  // The text's own top bit or any run's.
  bool TopBit() const override;
  // The union of the runs' boxes; all zero without runs.
  void GetBBox(ASFixedRect& out) const override;
  void DrawHandles(AVPageView view, const ASFixedMatrix& matrix) const override;
  // A text over a clip-less copy of the host text, with the same runs shown.
  XAElement* CloneDetached() override;
  // The text keeps only the flags; the runs park themselves.
  void SetPageNumber(int32_t page) override;
  void SetVisible(bool visible) override;
  void SetHidden(bool hidden) override;
  void SetParent(XAContainer* parent) override;
  // Only the runs register with the clip's map.
  bool SetClip(XAClip* clip) override;

  // The container's view of the runs as parts of the text.
  XAElement* GetPart(int32_t n) override;
  int32_t GetPartCount() const override { return GetRunCount(); }
  void InsertPart(XAElement* part, int32_t index) override;
  int32_t RemovePart(XAElement* part) override;
  void DeletePart(XAElement* part) override;

  // A new text over a copy of the host text holding only the selected runs.
  virtual XAText* CloneSelectedRuns();
  virtual XATextRun* GetRun(int32_t index) const;
  virtual XAElementCollector& GetRunList() { return fRuns; }
  virtual int32_t GetRunCount() const { return fRuns.Count(); }
  // Moves the detached run (the only run of its own host text) into this
  // text at the index.
  virtual void InsertRun(XATextRun* run, int32_t index);
  // The new count.
  virtual int32_t DeleteRun(int32_t index);
  // Takes the run out onto its own copy of the host text; the caller owns
  // it. The new count.
  virtual int32_t DetachRun(int32_t index);
  virtual void SplitSelectedRunsIntoCharacters();
  virtual void SplitSelectedRunsAtSpaces();
  // Whether Split in Words parts a host text's run before its character k
  // (of count, the run's first character at first): at a space, or where
  // the pen moves on by a word gap.
  static bool PartsWordBefore(PDEText text, ASInt32 first, ASInt32 k, ASInt32 count);
  // Whether Split in Words parts any of the run's words.
  static bool HasWordsToPart(PDEText text, ASInt32 run);
  virtual void SplitRunAt(int32_t runIndex, int32_t offset);
  // True for a text without runs.
  virtual bool AreAllRunsSelected() const;
  // Both answer whether the text is marked after the layout was made.
  virtual bool CreateLineLayout(AVPageView view, const ASFixedPoint& point, const ASFixedMatrix& pageToLayout,
                                const ASFixedRect& frame, bool vertical);
  virtual bool CreateParagraphLayout(AVPageView view, const ASFixedPoint& point, const ASFixedMatrix& pageToLayout,
                                     const ASFixedRect& frame, int32_t alignment, ASFixed indent);
  virtual void DeleteLayout();
  virtual XATextLayout* GetLayout() const { return fLayout; }
  XAParagraphRecord& GetParagraphRecord() { return fParagraph; }

  // Wraps the new host text in the place of the old one in the parent; the
  // old one is handed back with its reference.
  PDEElement ReplaceHostText(PDEText newText);
  PDEText GetHostText() const { return static_cast<PDEText>(fHost); }

 private:
  // One new run element per host run, with the text's parent and clip.
  void BuildRuns();
  void DeleteRuns();
  // The runs lifted out of the picture for a host change of the run list,
  // and put back after it.
  struct Lifted;
  Lifted Lift();
  void Drop(const Lifted& lifted);
  // The split operations: the selected runs recorded, the host text split
  // where the rule says and the pieces selected again.
  template <class Rule>
  void SplitSelectedRuns(Rule splitBefore, bool selectEachPieceOnce);
  bool StoreLayout(XATextLayout* layout);
  bool MakeLayout(const XATextLayoutArgs& args);
  // A text over a clip-less copy of the host text, with all runs or only the
  // selected ones; the runs' hide states are lifted around the copy.
  XAText* CopyRuns(bool selectedOnly);

  XAElementCollector fRuns;
  XATextLayout* fLayout = nullptr;
  XAParagraphRecord fParagraph;
};
