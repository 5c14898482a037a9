// Groups the text runs of a content into lines and, when asked, lines into
// blocks (columns) and blocks into paragraphs, from their geometry alone: a
// PDF page says nothing of which runs form a line. The tools build one on
// the spot over the content and the run the user picked, ask one question
// and destroy it. All geometry is measured in the picked run's upright
// frame, where its baseline is horizontal (vertical for vertical writing).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/XARect.h"
#include "pdfmodel/elements/TextWordGap.h"
#include "pdfmodel/elements/XAContainer.h"
#include "platform/hostapi/PDFEdit.h"

class XANode;
class XATextRun;

// "Unset" of the measures and paragraph values, and of a line's dominant
// size.
inline constexpr double kGroupUnset = 1e-37;
inline constexpr double kGroupUnsetSize = 1e37;

// One run as measured in the upright frame.
struct GroupedRun {
  PDEText text = nullptr;  // borrowed
  ASInt32 runIndex = 0;
  int order = 0;      // its place among the content's text runs, counted from 1
  double width = 0;   // advance along x
  double height = 0;  // of the box
  double box[4] = {0, 0, 0, 0};  // left, bottom, right, top
  double firstWordEnd = 0;
  double x = 0, y = 0;  // origin
  double hSize = 0;     // one text-space unit along x
  GBytes fontName;
  double vSize = 0;  // one text-space unit along y
  double wordSpacing = 0;
  double wordSpace = 0;  // the width of its font's space at its size
  // Its first characters up to its first blank (a few at most), as they
  // read through its font; whether a blank ends them.
  std::u32string lead;
  bool leadEnds = false;
};

// Consecutive runs of the sorted run list on one baseline; the measures are
// computed on first use.
class GroupedLine {
 public:
  GroupedLine(const std::vector<std::unique_ptr<GroupedRun>>& runs, int first, int count)
      : fRuns(&runs), fFirst(first), fCount(count) {}

  int First() const { return fFirst; }
  int Count() const { return fCount; }
  const GroupedRun& Run(int i) const { return *(*fRuns)[static_cast<size_t>(fFirst + i)]; }
  bool Holds(PDEText text, ASInt32 runIndex) const;

  double Start();
  double End();
  double Midpoint() { return Start() + (End() - Start()) * 0.5; }
  double Length() { return End() - Start(); }
  double MeanSize();
  const GBytes& FontName();
  double Size();
  double FirstWordLength();
  // Whether its first word is a list item's marker: a bullet or dash, or a
  // number or letter closed by "." or ")".
  bool StartsWithListMarker() const;
  // Whether one of its runs is in the font.
  bool Shows(const GBytes& fontName) const;
  // The union of the run boxes (left, bottom, right, top); all zero when
  // every box is empty.
  void BoxUnion(double out[4]) const;
  // x from the extent, y from the box union.
  void Rect(double out[4]);
  double Baseline() const { return Run(0).y; }

  int endKind = 1;  // 0 wraps on, 1 broken (or a block's last), 2 ends a paragraph

 private:
  void MeasureExtent();
  void MeasureDominant();

  const std::vector<std::unique_ptr<GroupedRun>>* fRuns;
  int fFirst;
  int fCount;
  double fMeanSize = kGroupUnset;
  double fStart = kGroupUnset, fEnd = kGroupUnset;
  GBytes fFontName;
  double fSize = kGroupUnsetSize;
  double fFirstWordLength = kGroupUnset;
};

// Line indices of the grouper's line list.
struct TextBlock {
  std::vector<int> lines;
};

struct ParagraphStyle {
  GBytes fontName;
  double size = 0;
  // Candidate bits: 1 left edges agree, 2 centres, 4 right ends, 8 both
  // edges (justified); one code after the paragraph is finished.
  int alignment = 15;
  double firstLeft = kGroupUnset;
  double left = kGroupUnset;
  double centre = kGroupUnset;
  double firstRight = kGroupUnset;
  double lastRight = kGroupUnset;
  double lastBaseline = kGroupUnset;
  double leading = kGroupUnset;
};

struct TextParagraph {
  std::vector<int> lines;  // in block order
  ParagraphStyle style;
};

class TextRunGrouper {
 public:
  // joinOnly: only the runs on the element's own baseline, joined into
  // lines; otherwise every run parallel to it, with blocks and paragraphs.
  // vertical: runs join along y (vertical writing).
  TextRunGrouper(XANode& content, XATextRun& element, bool joinOnly, bool vertical);
  TextRunGrouper(const TextRunGrouper&) = delete;
  TextRunGrouper& operator=(const TextRunGrouper&) = delete;
  ~TextRunGrouper();

  // The first line holding the element: its runs (the content's elements,
  // in line order) appended to elements and its rectangle (16.16) written;
  // both left as they were when no line holds it. The two frames are
  // written in any case. True when a line was found.
  bool LocateElement(GPtrArray& elements, ASFixedRect& rect, ASFixedMatrix& deRotation, ASFixedMatrix& reRotation);
  // The same for the first paragraph holding the element, with its
  // alignment code and its first line's indent (16.16). Without paragraphs
  // (join-only) only the frames are written.
  bool LocateParagraph(GPtrArray& elements, ASFixedRect& rect, ASFixedMatrix& deRotation, ASFixedMatrix& reRotation,
                       int32_t& alignment, ASFixed& indent);

  int LineCount() const { return static_cast<int>(fLines.size()); }
  GroupedLine& Line(int i) { return *fLines[static_cast<size_t>(i)]; }
  const std::vector<TextBlock>& Blocks() const { return fBlocks; }
  const std::vector<TextParagraph>& Paragraphs() const { return fParagraphs; }

 private:
  // The records of the qualifying runs; answers their elements, in the
  // same order.
  std::vector<XATextRun*> CollectRuns();
  void MeasureRuns(const std::vector<XATextRun*>& elements);
  void MeasureRun(GroupedRun& run, XATextRun& element);
  void SortRuns();
  void JoinRuns();
  void MergeRaisedLines();
  void ContinueAfterShiftedLetters(std::vector<int>& into);
  bool IsRunRaisedOnLine(PDEText text, ASInt32 run) const;
  bool JoinsPrevious(const GroupedRun& p, const GroupedRun& n) const;
  void ClusterBlocks(const TextBlock& block, std::vector<TextBlock>& out);
  std::vector<TextBlock> SplitByGaps(const TextBlock& block, double tolerance);
  // Which of the five gap levels to cut at, from their part counts.
  static int ChooseLevel(const int counts[5]);
  std::vector<TextBlock> SplitColumns(const TextBlock& part);
  std::vector<TextBlock> SplitBySize(const TextBlock& block);
  void SortBlockLines(const TextBlock& block);
  bool LineBefore(GroupedLine& a, GroupedLine& b);
  void SplitParagraphs(const TextBlock& block);
  void MarkLineEnds(const TextBlock& block);
  void AddLine(ParagraphStyle& style, GroupedLine& line, int position);
  bool Accepts(ParagraphStyle& style, GroupedLine& line);
  // Whether the line opens the next item of a list: its marker where the
  // paragraph's first line starts, or (the paragraph's lines hanging after
  // its first) a start left of where they start.
  bool StartsListItem(const ParagraphStyle& style, GroupedLine& line);
  // Whether no other text stands between the two lines in the content. A
  // paragraph is written back as one text where its first line stood, so
  // lines that other text parts (the bullets of a list, the next cell of a
  // row) would read after that text: each such line starts a paragraph.
  static bool FollowInContent(const GroupedLine& a, const GroupedLine& b);
  bool CheckAlignment(ParagraphStyle& style, GroupedLine& line, bool commit);
  void FinishParagraph(TextParagraph& paragraph);
  // Whether the lines of a paragraph of three or more but its last start
  // at one left edge (the first may be indented) and end at the first
  // line's right end, the last line no longer.
  bool FullLinesAgree(const TextParagraph& paragraph);
  void AppendLineElements(const GroupedLine& line, GPtrArray& elements);

  XANode& fContent;
  XATextRun& fElement;
  bool fJoinOnly;
  bool fVertical;
  XAElementCollector fCollector;
  double fX0 = 0, fY0 = 0, fSlope = 0;
  double fAngle = 0;
  ASFixedMatrix fDeRotation;
  ASFixedMatrix fReRotation;
  std::vector<std::unique_ptr<GroupedRun>> fRuns;
  std::vector<std::unique_ptr<GroupedLine>> fLines;
  std::vector<TextBlock> fBlocks;
  std::vector<TextParagraph> fParagraphs;
  WordSpaces fWordSpaces;
};

// Installs the grouper as the page model's way to the line of a run (a
// run's related elements, the grabbed sample of Add Page Number); the
// tools' service registration calls them.
void InstallTextRunGrouper();
void UninstallTextRunGrouper();
