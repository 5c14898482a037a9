// The session sweep: seeded random sequences of the text and object tools
// (a click of Edit Text Line or Edit Paragraph with keys typed, deleted and
// moved over, Escape or Enter; Paste Attributes, Point Size, Split in
// Words, a move and a delete of a selected run; Undo and Redo) on a page
// of a real producer's file, driven through plughost as a user drives
// them, and the checks made after each sequence:
//   - undo: Undo of every step gives back the page's normal form (qpdf's)
//     of the file saved as opened, exactly;
//   - redo: Redo of every step then gives back exactly the save made before
//     the Undos (the dates the Redo stamps aside);
//   - glyphs: outside the bands of the lines the sequence changed (those of
//     a step an Undo took back whole it did not change), every
//     word pdftotext -raw reads (doubled glyphs stay there) is still there,
//     once and in its place, and no other has come;
//   - pixels: outside those bands, the page renders (pdftoppm, 144 dpi) as
//     before, but for the quarter pixel that poppler may place a glyph
//     apart when the same place is written another way;
//   - qpdf: qpdf --check finds the save in place and the whole save no
//     worse than the file as opened;
//   - fresh: a fresh process reads the saved page alike: the Inspector
//     shows for the run at each probed place (a click of the select tool)
//     and for the whole page (Select All) what it showed in the session
//     before the save (font, size, spacing; the box of all objects), for
//     the whole save and the save in place;
//   - run: every command of the sequence succeeded (each Undo it asked
//     for among them), no alert but the subset-font notice came (the
//     settings waive the licensing question of such fonts), and plughost
//     did not crash.
// A step whose keys can change nothing (a click and Escape, moves of the
// caret, Split in Words) touches no band: it must leave every pixel.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"

// A page of a file of one producer.
struct SweepPage {
  std::string producer;
  std::string file;
  int page = 1;
  std::vector<uint64_t> ciSeeds = {};  // the seeds CI runs on it
  int ciSteps = 0;                     // the steps of each of them (0: the sweep's usual)
};

// A horizontal band of the page, in points from the top of its crop box.
struct TextBand {
  double top = 0, bottom = 0;
  bool Holds(double y0, double y1) const { return y1 >= top && y0 <= bottom; }
};

// A word as pdftotext reads it: its box in points from the crop box's
// top-left corner (y downwards).
struct PageWord {
  std::string text;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct PageLine {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<PageWord> words;
};
struct PageText {
  double left = 0, top = 0;  // the crop box's top-left corner in page space
  std::vector<PageLine> lines;
  // The lines whose text a click of the select tool takes only as the
  // whole form it lies in (FindLinesInForms), each with the band of that
  // form's box: Split in Words is not offered there, and a move moves the
  // whole form.
  std::map<int, TextBand> inForms;
};
// The page's lines as pdftotext -bbox-layout reads them, and its crop box.
PageText ReadPageText(const std::string& file, int page);
// The words pdftotext -raw -bbox reads on the page: in the order of the
// content, a glyph drawn twice in the same place twice.
std::vector<PageWord> RawWords(const std::string& file, int page);

// The letters that stand alone as words in the band, the words read by
// their places: words side by side on one baseline, one's box ending where
// the next one's starts (closer than pdftotext parts words by a gap), read
// as one word, however the content ordered or split their glyphs. A line
// spread letter by letter reads so.
int LettersStandingAlone(const std::vector<PageWord>& words, const TextBand& band);

// Fills text.inForms: a click of the select tool on the first word of each
// line, and what the Inspector says it took.
void FindLinesInForms(const std::filesystem::path& plugins, const SweepPage& page, PageText& text);

// One step of a sequence: its plughost commands and what the checks need
// to know of it.
struct SweepStep {
  std::string what;     // for the reports: "Edit Paragraph at 120,455: type a, Backspace, Escape"
  std::string script;   // plughost commands
  std::vector<TextBand> touched;  // where it may change the page
  // For Edit Paragraph: which frame shown in the feedback widens its band
  // (numbered from 0 in the session's output), and how many characters it
  // typed.
  int frame = -1;
  int typed = 0;
  // For a step that acts on what a click of the select tool took (a move,
  // a delete, a point size) or of Paste Attributes (what it pasted onto):
  // which Position page of the Inspector shows that object's box (numbered
  // from 0 in the session's output), and how far the step moves it up. A click on text inside a form takes the whole form, and
  // the step then touches all of it.
  int selection = -1;
  double lift = 0;
  std::vector<double> probe;  // a place the fresh-read check probes (x, y in page space), or none
  // For Undo and Redo: the earlier steps (numbered from 0) whose every
  // change its Undos take back and its Redos do not put back, as far as
  // the maker can count the session's entries.
  std::vector<int> takesBack;
};

struct SweepSequence {
  uint64_t seed = 0;
  SweepPage page;
  std::vector<SweepStep> steps;
  // The steps the session surely can undo after the sequence, as the maker
  // counted them (each edit's start and end, each letter typed and not
  // undone, less the Undos and more the Redos of its Undo steps): its Undos
  // never ask for more. Steps it does not count (Paste Attributes, a
  // Backspace) leave the session more.
  int undoable = 0;
  // The commands that start each document of a run (the Inspector's
  // palette shown once per process comes before).
  std::string Script() const;
  std::string Describe() const;
};

// A sequence as lines of text, and read back: how a sequence that showed a
// fault is kept, so that its test replays exactly those steps whatever the
// generator makes of its seed later. Numbers are written so that they read
// back exactly; "#" starts a comment line. Reading throws
// std::runtime_error on a line it does not know.
std::string WrittenSequence(const SweepSequence& sequence);
SweepSequence ReadSequence(const std::string& text, const SweepPage& page);

// The band of the frame that Edit Paragraph shows for a click at a place
// (page space) on the page as opened, or none.
using ParagraphAt = std::function<std::optional<TextBand>(double x, double y)>;
// That frame as plughost over the plug-in folder shows it.
ParagraphAt ParagraphsShown(const std::filesystem::path& plugins, const SweepPage& page);

// A sequence of `steps` steps made from the seed for the page. A step that
// may change or move text marks the lines it may reach as gone, and later
// steps click only on lines not gone: a click at a word's place from before
// an edit moved the word could fall in a gap and take another line's text.
// Undo gives back the lines of the steps it takes back whole, Redo marks
// them again. Where every line is gone the sequence ends sooner.
SweepSequence MakeSequence(const SweepPage& page, const PageText& text, uint64_t seed, int steps,
                           const ParagraphAt& paragraphAt);
// A sequence of one step: Edit Text Line clicked into the middle of a word
// of the page's middle line, two of its letters typed, Escape.
SweepSequence TypedLetters(const SweepPage& page, const PageText& text);

// A sequence of two Split in Words steps: one clicked into the margin
// above the page's first line, where the click takes nothing and the item
// is off, and one on a word of the middle line, where it is on.
SweepSequence SplitsAsked(const SweepPage& page, const PageText& text);

// Faults the harness can put into its own runs and judgement, to show that
// each check can fail (bits).
constexpr unsigned kFaultUndoShort = 1;        // two Undos fewer than the session kept
constexpr unsigned kFaultRedoShort = 2;        // two Redos fewer
constexpr unsigned kFaultForgetTouched = 4;    // the checks are told no line was touched
constexpr unsigned kFaultCutSave = 8;          // the whole save is cut short before it is judged
constexpr unsigned kFaultProbeOtherPlace = 16; // the fresh process probes other places
constexpr unsigned kFaultExtraRedo = 32;       // a Redo with nothing to redo ends the second run

// What the two plughost processes of a sequence saved and printed.
struct SweepRuns {
  std::string opened, inPlace, saved, undone, redone;  // the saves
  PlugHostResult first, second;
  int undoSteps = -1;  // the steps the session could undo after the sequence
  std::vector<std::array<double, 2>> probes;  // places the fresh-read check probes
};

struct SweepFinding {
  std::string check;   // undo, redo, glyphs, pixels, qpdf, fresh, run
  std::string detail;
};

struct SweepResult {
  int undoSteps = -1;
  // Of the sequence's Undo steps, those whose page was compared (JudgeSteps).
  int undoStepsMade = 0, undoStepsJudged = 0;
  std::vector<SweepFinding> findings;
  std::string Report() const;
  bool Has(const std::string& check) const {
    for (const SweepFinding& f : findings)
      if (f.check == check) return true;
    return false;
  }
};

// Runs the sequence through plughost over the plug-in folder, with its
// copies and saves in `work`: the first process saves the file as opened,
// runs the sequence and saves it in place and whole, then runs it again on
// another copy and undoes until the session refuses; the second, fresh,
// reads both saves, then runs the sequence with every step undone and
// saves, and with every step undone and redone and saves. A Split in Words
// that the session does not offer (the click took no text run) is left out
// of its step, the step marked so in the sequence, and the run made again.
SweepRuns RunSessions(const std::filesystem::path& plugins, const std::filesystem::path& work,
                      SweepSequence& sequence, unsigned faults = 0);

// The file saved whole after the first n steps of the sequence, for each n
// of `counts`, from one plughost process over the plug-in folder with the
// sweep's settings; the saves are in `work`.
std::vector<std::string> SavesAfter(const std::filesystem::path& plugins, const std::filesystem::path& work,
                                    const SweepSequence& sequence, const std::vector<size_t>& counts);

// The length of the session's undo list after each of the first n steps
// of the sequence (0 for none), for n up to `last`: Undos until the
// session refuses, one plughost process for each; -1 where the process did
// not get there.
std::vector<int> UndoCountsAfter(const std::filesystem::path& plugins, const std::filesystem::path& work,
                                 const SweepSequence& sequence, size_t last);

bool IsUndoStep(const SweepStep& step);
// An Undo step to judge: the page after it (step, numbered from 0) must be
// the page as it stood after the first `stood` steps.
struct UndoJudgement {
  size_t step;
  size_t stood;
};
// Which Undo steps can be judged, from the undo list's lengths after each
// step (UndoCountsAfter): a page the session had with the list at the
// length an Undo step's Undos and Redos reach, kept since, is the page
// they give back. A step that is not an Undo step replaces the entries
// from its own length on and drops what could be redone; where a length
// is not known nothing before it is judged against.
std::vector<UndoJudgement> UndoStatesKept(const SweepSequence& sequence, const std::vector<int>& lengths);

class SweepTools;
// The checks on what the runs saved and printed.
SweepResult Judge(SweepTools& tools, const SweepRuns& runs, const SweepSequence& sequence, unsigned faults = 0);

// The checks of what each step did to the lines it touched, on the page
// saved before and after it (SavesAfter, in `work`), read with the page's
// boxes grown so that text drawn past its edges is read too:
//   - words: Paste Attributes and Point Size leave every character of the
//     page as it was; a text edit adds none but the letters it typed and
//     takes away no more than its Backspaces and Deletes (and a paragraph
//     edit the hyphens that broke words at lines' ends); a line edit that
//     only typed letters reads as before with them together in one place;
//   - frame: after Edit Paragraph every word the step moved that stands
//     where its frame stood lies between the frame's edges (but a word
//     wider than the frame), no more letters stand alone there than before
//     and than were typed and deleted (a line spread letter by letter reads
//     as one-letter words), and no more text lies past the page's edges
//     than before;
//   - undo: the page after every Undo step is the page as it stood when
//     the session's undo list last had the length its Undos and Redos
//     reach, where the session had it so after a step (UndoStatesKept;
//     qpdf's normal form, the dates aside).
SweepResult JudgeSteps(SweepTools& tools, const std::filesystem::path& plugins, const std::filesystem::path& work,
                       const SweepRuns& runs, const SweepSequence& sequence);

// A plughost script that reproduces a sequence by itself: the steps on a
// copy of the page, then a save in place and a whole save; for the
// findings file.
std::string ReproductionScript(const SweepSequence& sequence, const std::string& copy, const std::string& saved);
