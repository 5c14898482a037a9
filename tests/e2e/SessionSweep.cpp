#include "tests/e2e/SessionSweep.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/e2e/SweepInputs.h"
#include "tests/e2e/SweepTools.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/PdfWords.h"
#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kUndo = "menu KWEL:Dorvane_Undo\n";
constexpr const char* kRedo = "menu KWEL:Dorvane_Redo\n";
constexpr const char* kSelect = "button KWEL:Dorvane_ToolSelect\n";
constexpr const char* kSplitInWords = "menu KWEL:Dorvane_SplitInWords\n";
// The resolution of the renders compared outside the touched bands.
constexpr double kDpi = 144;
// How far a band reaches beyond the box pdftotext gives its line, in
// points: accents and descenders that the font's box leaves out.
constexpr double kBandMargin = 2;
// More Undos than any sequence makes: the session's refusal of the next
// one tells how many steps it kept.
constexpr int kUndoProbe = 400;
// The user's settings for every run (the product's section of the
// preferences): an undo history deeper than any sequence (the default keeps
// 20 steps), so that Undo of all reaches the page as opened; and fonts
// embedded as subsets and not installed edited without the licensing
// question. That question comes once for each such font in a document,
// after or before the subset notice as the caret stands, so no scripted
// answer can be sure to meet it, and a letter it drops is no step to undo.
// Text in fonts neither embedded nor installed (Word's Times New Roman) is
// edited too, which the session otherwise refuses with an alert.
constexpr const char* kSweepSettings = "\"3\" \"1000\"\r\n\"38\" \"1\"\r\n\"39\" \"1\"\r\n";

// SplitMix64: the same numbers from a seed on every platform and library.
class SweepRandom {
 public:
  explicit SweepRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  bool Percent(int p) { return Below(100) < p; }
  double Between(double a, double b) { return a + (b - a) * static_cast<double>(Next() >> 11) / 9007199254740992.0; }

 private:
  uint64_t state_;
};

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string Unescaped(std::string text) {
  static const std::pair<const char*, const char*> entities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
  for (const auto& [from, to] : entities)
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
      text.replace(at, std::string(from).size(), to);
  return text;
}

PageWord WordOf(const PdfWord& w) { return {Unescaped(w.text), w.x, w.y, w.right, w.bottom}; }

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The letters of a word that a script can type (the named keys share their
// codes with the punctuation).
std::string TypableLetters(const std::string& word) {
  std::string letters;
  for (char c : word)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letters += c;
  return letters;
}

// A place of the page as plughost's `click` takes it (page space) from a
// point of pdftotext's (y downwards from the crop box's top).
struct PagePoint {
  double x, y;
};
PagePoint ToPage(const PageText& text, double x, double y) { return {text.left + x, text.top - y}; }
std::string At(const PagePoint& p) { return Number(p.x) + " " + Number(p.y); }

TextBand LineBand(const PageLine& line, double grow = 0) {
  return {line.y0 - kBandMargin - grow, line.y1 + kBandMargin + grow};
}

// Split in Words of the run (or, double-clicked, the line) at a place.
SweepStep SplitInWordsStep(const PagePoint& at, const std::string& word, bool line, bool inAForm) {
  SweepStep step;
  step.what = std::string("Split in Words of the ") + (line ? "line" : "run") + " at " + At(at) + " (\"" + word + "\")";
  step.script = std::string(kSelect) + "click " + At(at) + (line ? " none 2" : "") + "\n";
  if (inAForm)
    step.what += ": the click takes the form, Split in Words is not offered";  // the menu item is disabled
  else
    step.script += kSplitInWords;
  step.probe = {at.x, at.y};
  return step;
}

class SequenceMaker {
 public:
  SequenceMaker(const SweepPage& page, const PageText& text, uint64_t seed, const ParagraphAt& paragraphAt)
      : text_(text), paragraphAt_(paragraphAt), random_(seed), wholeUndo_(~seed) {
    sequence_.seed = seed;
    sequence_.page = page;
    for (size_t i = 0; i < text.lines.size(); ++i)
      for (const PageWord& w : text.lines[i].words)
        if (TypableLetters(w.text).size() >= 2) {
          lines_.push_back(static_cast<int>(i));
          break;
        }
  }

  SweepSequence Make(int steps) {
    if (lines_.empty()) return sequence_;
    // Where every line is gone no click is sure to meet what the sequence
    // expects there: the sequence ends.
    for (int i = 0; i < steps && !Kept().empty(); ++i) {
      const int kind = random_.Below(100);
      if (kind < 24) EditText(false);
      else if (kind < 44) EditText(true);
      else if (kind < 56) PasteAttributes();
      else if (kind < 66) PointSize();
      else if (kind < 76) SplitInWords();
      else if (kind < 85) Move();
      else if (kind < 90) DeleteRun();
      else if (undoable_ > 0) UndoRedo();
      else EditText(random_.Percent(50));
    }
    sequence_.undoable = undoable_;
    return sequence_;
  }

 private:
  // The lines no step has changed: their words are where the page as
  // opened has them.
  std::vector<int> Kept() const {
    std::vector<int> kept;
    for (int l : lines_)
      if (!gone_.count(l)) kept.push_back(l);
    return kept;
  }
  // One of them (Make takes no step when there is none).
  int PickLine() {
    const std::vector<int> kept = Kept();
    return kept[static_cast<size_t>(random_.Below(static_cast<int>(kept.size())))];
  }
  const PageWord& PickWord(int line) {
    std::vector<const PageWord*> words;
    for (const PageWord& w : text_.lines[static_cast<size_t>(line)].words)
      if (TypableLetters(w.text).size() >= 2) words.push_back(&w);
    return *words[static_cast<size_t>(random_.Below(static_cast<int>(words.size())))];
  }
  // A click inside the word: at its start, middle, just inside its end, or anywhere.
  PagePoint PickPlace(const PageWord& w) {
    const double y = (w.y0 + w.y1) / 2;
    double x = (w.x0 + w.x1) / 2;
    switch (random_.Below(4)) {
      case 0: x = w.x0 + std::min(1.0, (w.x1 - w.x0) / 4); break;
      case 1: break;
      case 2: x = w.x1 - std::min(1.0, (w.x1 - w.x0) / 4); break;
      default: x = random_.Between(w.x0 + 0.5, w.x1 - 0.5); break;
    }
    return ToPage(text_, x, y);
  }
  // A line, a word of it and a place in that word.
  struct Target {
    int line;
    const PageWord& word;
    PagePoint at;
  };
  Target PickTarget() {
    const int l = PickLine();
    const PageWord& word = PickWord(l);
    return {l, word, PickPlace(word)};
  }
  // The lines whose band changed text now crosses are gone: a click there
  // may fall between words that moved, or take that text.
  void MarkGone(const TextBand& band) {
    for (int l : lines_) {
      const PageLine& line = text_.lines[static_cast<size_t>(l)];
      if (band.Holds(line.y0, line.y1)) MarkGone(l);
    }
  }
  void MarkGone(int line) {
    gone_.insert(line);
    stepGone_.insert(line);
  }
  // A step other than Undo and Redo, with the entries it leaves on the
  // session's undo list: exactly so many, or at least so many.
  void Add(SweepStep step, int entries, bool exact) {
    applied_.push_back({sequence_.steps.size(), entries, exact, std::move(stepGone_)});
    stepGone_.clear();
    undone_.clear();
    sequence_.steps.push_back(std::move(step));
  }

  void EditText(bool paragraph) {
    const auto [l, word, at] = PickTarget();
    const PageLine& line = text_.lines[static_cast<size_t>(l)];
    SweepStep step;
    step.what = std::string(paragraph ? "Edit Paragraph" : "Edit Text Line") + " click " + At(at) + " (\"" +
                word.text + "\"):";
    step.script = std::string("button KWEL:Dorvane_") + (paragraph ? "ToolEditParagraph" : "ToolEditLine") +
                  "\nclick " + At(at) + "\n";
    if (paragraph) {
      step.frame = frames_++;
      step.script += "echo @frame\nfeedback\n";
    }
    step.probe = {at.x, at.y};
    const std::string letters = TypableLetters(word.text);
    const int keys = random_.Percent(25) ? 0 : 1 + random_.Below(5);
    bool changes = false, deletes = false;
    int typedHere = 0, undoneHere = 0;
    for (int k = 0; k < keys; ++k) {
      const int r = random_.Below(100);
      std::string key;
      if (r < 45) {
        key = std::string(1, letters[static_cast<size_t>(random_.Below(static_cast<int>(letters.size())))]);
        ++typedHere, ++step.typed;
      } else if (r < 58) {
        key = "Backspace";
        deletes = true;
      } else if (r < 70) {
        key = "Delete";
        deletes = true;
      } else if (r < 90) {
        static const char* const moves[] = {"Left", "Right", "Home", "End"};
        key = moves[random_.Below(4)];
      } else if (typedHere > 0) {
        // Undo of a typed letter inside the edit, sometimes redone.
        step.script += kUndo;
        step.what += " Undo";
        --typedHere, ++undoneHere;
        if (random_.Percent(50)) {
          step.script += kRedo;
          step.what += " Redo";
          ++typedHere, --undoneHere;
        }
        continue;
      } else {
        key = "Right";
      }
      if (key != "Left" && key != "Right" && key != "Home" && key != "End") changes = true;
      step.script += "key " + key + "\n";
      step.what += " " + key;
    }
    const bool enter = random_.Percent(20);
    step.script += enter ? "key Enter\n" : "key Escape\n";
    step.what += enter ? " Enter" : " Escape";
    // The edit's start and end are undoable steps; so is each letter typed.
    // An edit that ends with nothing typed (none, or each taken back) and
    // nothing deleted leaves no step: its start is forgotten.
    const int entries = typedHere > 0 ? 2 + typedHere : 0;
    undoable_ += entries;
    if (changes) {
      // A line edit lays the line out again from its start to the page's
      // right edge; a paragraph edit its frame (from the feedback).
      step.touched.push_back(LineBand(line));
      // Later clicks keep off what the edit may have moved: the line, and
      // for a paragraph edit its paragraph, as Edit Paragraph frames it on
      // the page as opened, and the line below it that typing may fill.
      TextBand moved = LineBand(line);
      if (paragraph)
        if (const std::optional<TextBand> frame = paragraphAt_(at.x, at.y)) {
          moved.top = std::min(moved.top, frame->top);
          moved.bottom = std::max(moved.bottom, frame->bottom + 1.3 * (line.y1 - line.y0));
        }
      MarkGone(moved);
    } else {
      step.typed = 0;
    }
    // A Backspace at the text's start or a Delete at its end deletes
    // nothing and leaves no entry.
    Add(step, entries, !deletes);
  }

  void PasteAttributes() {
    const int from = PickLine(), to = PickLine();
    const PageWord& sample = PickWord(from);
    const PageWord& target = PickWord(to);
    const PagePoint a = PickPlace(sample), b = PickPlace(target);
    SweepStep step;
    step.what = "Paste Attributes from " + At(a) + " (\"" + sample.text + "\") to " + At(b) + " (\"" + target.text +
                "\")";
    // The paste changes what its click takes, which is not always the
    // word: a click where the word's glyphs leave no ink (above an
    // underscore's stroke) takes what is drawn beneath, a shaded field
    // behind a listing say. The paste selects what it changed; the select
    // tool's Inspector shows its box, which the checks count as touched.
    step.script = "button KWEL:Dorvane_ToolCopyAndPaste\nidle\nclick " + At(a) + " ctrl\nclick " + At(b) + "\n" +
                  kSelect + ShowSelection(step);
    // The sample's size may be larger: the band grows by the difference.
    const double grow = std::max(0.0, (sample.y1 - sample.y0) - (target.y1 - target.y0));
    const TextBand band = LineBand(text_.lines[static_cast<size_t>(to)], grow);
    step.touched.push_back(band);
    // The target takes the sample's size: a later click on its line may
    // find its end elsewhere.
    MarkGone(band);
    step.probe = {b.x, b.y};
    // None when the click takes nothing.
    Add(step, 0, false);
  }

  void PointSize() {
    const auto [l, word, at] = PickTarget();
    static const double factors[] = {0.6, 0.8, 1.25, 1.6};
    const double factor = factors[random_.Below(4)];
    const double size = std::max(4.0, std::round((word.y1 - word.y0) / 1.15 * factor));
    SweepStep step;
    step.what = "Point Size " + Number(size) + " of the run at " + At(at) + " (\"" + word.text + "\")";
    step.script = std::string(kSelect) + "click " + At(at) + "\n" + ShowSelection(step) +
                  "panel inspector 71002=2\npanel inspector 71405:" + Number(size) + "\nidle\n";
    const TextBand band = LineBand(text_.lines[static_cast<size_t>(l)], std::max(0.0, (factor - 1) * (word.y1 - word.y0)));
    step.touched.push_back(band);
    MarkGone(band);
    step.probe = {at.x, at.y};
    Add(step, 0, false);
  }

  void SplitInWords() {
    const auto [l, word, at] = PickTarget();
    const bool inAForm = InAForm(l);
    // Where the menu item is off the step changes nothing; elsewhere too
    // when the click takes no run.
    Add(SplitInWordsStep(at, word.text, random_.Percent(30), inAForm), 0, inAForm);
  }

  void Move() {
    const auto [l, word, at] = PickTarget();
    int dx = random_.Below(49) - 24, dy = random_.Below(49) - 24;
    if (dx == 0 && dy == 0) dx = 7;
    SweepStep step;
    step.what = "move the run at " + At(at) + " (\"" + word.text + "\") by " + std::to_string(dx) + "," +
                std::to_string(dy);
    step.script = std::string(kSelect) + "click " + At(at) + "\n" + ShowSelection(step) +
                  "button KWEL:Dorvane_ToolMove\ndrag " + At(at) + " " + At({at.x + dx, at.y + dy}) + "\n";
    step.lift = dy;
    const PageLine& line = text_.lines[static_cast<size_t>(l)];
    TextBand there = LineBand(line);
    there.top -= dy, there.bottom -= dy;
    step.touched = {LineBand(line), there};
    MarkGone(l);
    MarkGone(there);
    if (const std::optional<TextBand> form = FormAt(l)) {
      // The click takes the whole form: all its lines move, and a click
      // where it now lies takes it too.
      for (const auto& [inForm, band] : text_.inForms) MarkGone(inForm);
      movedForms_.push_back({form->top - dy, form->bottom - dy});
      MarkGone(movedForms_.back());
    }
    step.probe = {at.x + dx, at.y + dy};
    Add(step, 0, false);
  }

  void DeleteRun() {
    const auto [l, word, at] = PickTarget();
    SweepStep step;
    step.what = "delete the run at " + At(at) + " (\"" + word.text + "\")";
    step.script = std::string(kSelect) + "click " + At(at) + "\n" + ShowSelection(step) + "key Delete\n";
    step.touched.push_back(LineBand(text_.lines[static_cast<size_t>(l)]));
    MarkGone(l);
    // The click takes the whole form a line lies in, and Delete removes it.
    if (InAForm(l))
      for (const auto& [inForm, band] : text_.inForms) MarkGone(inForm);
    // Delete runs its edit even where the click took nothing.
    Add(step, 1, true);
  }

  // Whether a click of the select tool on the line takes a form: one its
  // text lies in, or one moved over it.
  // Where that form lies now: the last one moved over the line, else the
  // one its text lies in.
  std::optional<TextBand> FormAt(int l) const {
    const PageLine& line = text_.lines[static_cast<size_t>(l)];
    for (auto b = movedForms_.rbegin(); b != movedForms_.rend(); ++b)
      if (b->Holds(line.y0, line.y1)) return *b;
    if (const auto form = text_.inForms.find(l); form != text_.inForms.end()) return form->second;
    return std::nullopt;
  }
  bool InAForm(int l) const { return FormAt(l).has_value(); }

  // The Inspector's Position page after a click of the select tool: the
  // box of what the click took.
  std::string ShowSelection(SweepStep& step) {
    step.selection = selections_++;
    return "idle\npanel inspector 71002=5\n";
  }

  void UndoRedo() {
    int undo = 1 + random_.Below(std::min(undoable_, 3));
    int redo = random_.Below(undo + 1);
    // As often, where the maker can count the last step's entries: that
    // step undone whole, and sometimes redone whole. (Drawn from a stream
    // of its own, so that a seed's other steps stay as they were.)
    if (!applied_.empty() && applied_.back().exact && applied_.back().entries > 0 &&
        applied_.back().entries <= undoable_ && wholeUndo_.Percent(50)) {
      undo = applied_.back().entries;
      redo = wholeUndo_.Percent(30) ? undo : 0;
    }
    SweepStep step;
    step.what = "Undo " + std::to_string(undo) + ", Redo " + std::to_string(redo);
    for (int i = 0; i < undo; ++i) step.script += kUndo;
    for (int i = 0; i < redo; ++i) step.script += kRedo;
    undoable_ += redo - undo;
    const size_t before = undone_.size();
    TakeBack(undo);
    PutBack(redo);
    // An edit taken back or redone to its start alone is open again with
    // nothing done since its start: whatever ends it next forgets the
    // start, and the step leaves no entry.
    if (!applied_.empty() && !applied_.back().exact && applied_.back().entries == 1) {
      applied_.back().entries = 0;
      --undoable_;
    }
    // The steps whose every entry the Undos took back and the Redos did not
    // put back: their lines are as the page was before them again.
    std::set<int> back;
    for (size_t i = before; i < undone_.size(); ++i) back.insert(static_cast<int>(undone_[i].step));
    for (const UndoBlock& b : applied_) back.erase(static_cast<int>(b.step));
    step.takesBack.assign(back.begin(), back.end());
    gone_ = untracked_;
    for (const UndoBlock& b : applied_) gone_.insert(b.gone.begin(), b.gone.end());
    sequence_.steps.push_back(std::move(step));
  }

  // The session's undo list as far as the maker knows it: each step's
  // entries, last on top.
  struct UndoBlock {
    size_t step;
    int entries;  // exactly, or at least (!exact)
    bool exact;
    std::set<int> gone;  // the lines the step made gone
  };
  void TakeBack(int undos) {
    while (undos > 0) {
      if (applied_.empty()) return LoseCount();
      UndoBlock& top = applied_.back();
      if (top.exact && top.entries <= undos) {
        undos -= top.entries;
        undone_.push_back(std::move(top));
        applied_.pop_back();
      } else if (top.entries >= undos) {
        // The Undos end inside the step: an edit's end taken back opens it
        // again, and whatever ends it next adds an entry of its own.
        undone_.push_back({top.step, undos, true, top.gone});
        top.entries -= undos;
        top.exact = false;
        undos = 0;
      } else {
        return LoseCount();
      }
    }
  }
  void PutBack(int redos) {
    while (redos > 0 && !undone_.empty()) {
      UndoBlock& top = undone_.back();
      if (top.entries <= redos) {
        redos -= top.entries;
        applied_.push_back(std::move(top));
        undone_.pop_back();
      } else {
        // Part of a step again: an edit open again, as above.
        applied_.push_back({top.step, redos, false, top.gone});
        top.entries -= redos;
        redos = 0;
      }
    }
  }
  // Undos reach past a step whose entries the maker cannot count: from
  // here on, what is undone or redone is not known; every line gone so
  // far stays gone.
  void LoseCount() {
    for (const std::vector<UndoBlock>* list : {&applied_, &undone_})
      for (const UndoBlock& b : *list) untracked_.insert(b.gone.begin(), b.gone.end());
    applied_.clear();
    undone_.clear();
  }

  const PageText& text_;
  const ParagraphAt& paragraphAt_;
  SweepRandom random_;
  SweepRandom wholeUndo_;
  SweepSequence sequence_;
  std::vector<int> lines_;  // the lines with a word to click
  std::set<int> gone_;      // lines whose text a step may have changed, moved or covered
  std::set<int> stepGone_;  // those the step being made marks
  std::vector<UndoBlock> applied_, undone_;  // the undo and redo lists
  std::set<int> untracked_;  // gone lines of steps whose entries were lost count of
  int undoable_ = 0;        // steps the session surely can undo
  int frames_ = 0;
  int selections_ = 0;
  std::vector<TextBand> movedForms_;  // where moved forms now lie
};

// The paragraph frames (left, top, right, bottom in device pixels, which
// at 100 % are points from the crop box's top-left) that the feedback after
// each "@frame" drew: the box of its red lines.
std::vector<std::array<double, 4>> FramesShown(const std::string& out) {
  std::vector<std::array<double, 4>> frames;
  static const std::regex line(R"(^line (-?\d+),(-?\d+) (-?\d+),(-?\d+) #FF0000 xor$)");
  std::istringstream in(out);
  bool inside = false;
  for (std::string text; std::getline(in, text);) {
    if (text == "@frame") {
      frames.push_back({1e9, 1e9, -1e9, -1e9});
      inside = true;
    } else if (inside && text.find("shapes drawn") != std::string::npos) {
      inside = false;
    } else if (std::smatch m; inside && std::regex_match(text, m, line)) {
      auto& f = frames.back();
      for (int i : {1, 3}) f[0] = std::min(f[0], std::stod(m[i].str())), f[2] = std::max(f[2], std::stod(m[i].str()));
      for (int i : {2, 4}) f[1] = std::min(f[1], std::stod(m[i].str())), f[3] = std::max(f[3], std::stod(m[i].str()));
    }
  }
  return frames;
}

// The Inspector's records of a run: each panel step's texts.
std::vector<std::string> InspectorRecords(const std::string& out) {
  std::vector<std::string> records;
  const std::string start = "panel dialog \"Tarlemo Dorvane Inspector\" -> ";
  for (size_t at = out.find(start); at != std::string::npos; at = out.find(start, at + 1)) {
    std::string record;
    std::istringstream in(out.substr(at));
    std::string line;
    std::getline(in, line);
    // How many runs hold a line is the writer's choice (an edited line is
    // one run a character in the session, fewer once written): the count
    // of selected objects is left out.
    while (std::getline(in, line) && line.rfind("  ", 0) == 0)
      if (line.rfind("  71001: ", 0) != 0) record += line + "\n";
    records.push_back(record);
  }
  return records;
}

// Whether two of the Inspector's lines say the same: the same text, or the
// same number but for the last of its two decimals (a box written to the
// file and read again may round the other way).
bool SameShown(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const size_t ca = a.find(": "), cb = b.find(": ");
  if (ca == std::string::npos || a.compare(0, ca, b, 0, cb) != 0) return false;
  char* endA = nullptr;
  char* endB = nullptr;
  const double va = std::strtod(a.c_str() + ca + 2, &endA), vb = std::strtod(b.c_str() + cb + 2, &endB);
  return *endA == '\0' && *endB == '\0' && endA != a.c_str() + ca + 2 && std::abs(va - vb) < 0.0101;
}

// The lines of one text and not the other ("<" the first's, ">" the other's).
std::string LineDifferences(const std::string& a, const std::string& b) {
  const auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  const std::vector<std::string> la = lines(a), lb = lines(b);
  std::string text;
  const auto in = [](const std::string& l, const std::vector<std::string>& all) {
    return std::any_of(all.begin(), all.end(), [&](const std::string& o) { return SameShown(l, o); });
  };
  for (const std::string& l : la)
    if (!in(l, lb)) text += "  < " + l + "\n";
  for (const std::string& l : lb)
    if (!in(l, la)) text += "  > " + l + "\n";
  return text;
}

// For each probed place the run there (a click of the select tool), and
// then the whole page (Select All): the Inspector's text page, and for the
// whole page its position page (the box of all its objects).
std::string ProbeScript(const std::vector<PagePoint>& probes) {
  std::string script;
  for (const PagePoint& p : probes) script += std::string(kSelect) + "click " + At(p) + "\nidle\npanel inspector 71002=2\n";
  return script + std::string(kSelect) + "menu SelectAll\nidle\npanel inspector 71002=2\npanel inspector 71002=5\ndialogs\n";
}

std::string Opening(const std::string& file, int page) {
  return "open " + Quoted(file) + "\n" + (page > 1 ? "page " + std::to_string(page) + "\n" : std::string());
}

std::string Repeated(const char* line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// What a run printed that a user would not have met: alerts other than the
// subset-font notice (its default goes on), failed commands, a crash.
std::string Unexpected(const PlugHostResult& r, bool expectUndoRefusal) {
  std::string what;
  if (r.exitCode < 0) what += "plughost did not end normally (exit " + std::to_string(r.exitCode) + ")\n";
  std::istringstream err(r.err);
  for (std::string line; std::getline(err, line);) {
    if (expectUndoRefusal && line.find("menu: the item \"KWEL:Dorvane_Undo\" is disabled") != std::string::npos)
      continue;
    if (!line.empty()) what += line + "\n";
  }
  static const std::regex alert(R"(^alert \([^)]*\): (.*)$)");
  std::istringstream out(r.out);
  for (std::string line; std::getline(out, line);)
    if (std::smatch m; std::regex_match(line, m, alert)) {
      const std::string title = m[1].str();
      // A paste tells that some text keeps its font (what it reads comes
      // first).
      if (title != "Editing with Subsetted Font" && title != "Paste Attributes")
        what += "an alert: " + title + "\n";
    }
  return what;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The step whose Split in Words the run stopped at, the session having the
// menu item off there, or -1. The item is on only while what the select
// tool took holds a text run and no edit is open; where an Enter, a new
// size or a move took the words away from the place the sequence still
// has them, the click takes nothing or another object, and a user finds
// the item off and goes on.
int SplitNotOffered(const std::string& err, const std::string& head, const SweepSequence& sequence) {
  static const std::regex off(R"(:(\d+): menu: the item "KWEL:Dorvane_SplitInWords" is disabled)");
  std::smatch m;
  if (!std::regex_search(err, m, off)) return -1;
  long line = std::stol(m[1].str()) - 1 - Count(head, "\n");  // from the steps' first line
  for (size_t i = 0; i < sequence.steps.size() && line >= 0; ++i) {
    const std::string& script = sequence.steps[i].script;
    if (line < Count(script, "\n")) return script.find(kSplitInWords) == std::string::npos ? -1 : static_cast<int>(i);
    line -= Count(script, "\n");
  }
  return -1;
}

// The step without its Split in Words: what the user met.
void MarkNotOffered(SweepStep& step) {
  step.script.erase(step.script.find(kSplitInWords));
  step.what += ": the menu item is off there, Split in Words is not offered";
}

// Words outside every band, of two readings, matched by text and place.
std::string GlyphDifferences(const std::vector<PageWord>& before, const std::vector<PageWord>& after,
                             const std::vector<TextBand>& bands) {
  const auto outside = [&](const PageWord& w) {
    return std::none_of(bands.begin(), bands.end(), [&](const TextBand& b) { return b.Holds(w.y0, w.y1); });
  };
  std::vector<const PageWord*> left;
  for (const PageWord& w : after)
    if (outside(w)) left.push_back(&w);
  std::vector<const PageWord*> matched;
  std::string lost, doubled, added;
  int shown = 0;
  for (const PageWord& w : before) {
    if (!outside(w)) continue;
    const auto it = std::find_if(left.begin(), left.end(), [&](const PageWord* a) {
      return a->text == w.text && std::abs(a->x0 - w.x0) <= 0.5 && std::abs(a->y0 - w.y0) <= 0.5;
    });
    if (it != left.end()) {
      matched.push_back(*it);
      left.erase(it);
    } else if (shown++ < 6) {
      lost += "  gone: \"" + w.text + "\" at " + Number(w.x0) + "," + Number(w.y0) + "\n";
    }
  }
  for (const PageWord* a : left) {
    const bool twice = std::any_of(matched.begin(), matched.end(), [&](const PageWord* m) {
      return m->text == a->text && std::abs(m->x0 - a->x0) <= 0.5 && std::abs(m->y0 - a->y0) <= 0.5;
    });
    if (shown++ < 12) (twice ? doubled : added) += std::string("  ") + (twice ? "doubled" : "new") + ": \"" + a->text +
                                                   "\" at " + Number(a->x0) + "," + Number(a->y0) + "\n";
  }
  return lost + doubled + added;
}

// Pixels that differ outside the bands' rows, and where. Poppler places a
// glyph at a quarter of a pixel, and the same place reached by another sum
// (a line written in words, each with its own move) can fall into the next
// quarter: a pixel counts as changed only where no pixel of the other
// render beside it, above or below holds its value (give or take a few
// levels), either way round. A glyph moved by half a point or more, gone
// or come still changes pixels, more of them than a glyph drawn in another
// quarter (kNoise).
constexpr long kNoise = 24;

// A band reaching over the ink of its glyphs: pdftotext's box of a line
// comes from the font's ascent and descent, which some fonts give far too
// small. The band grows row by row while the render has ink there, up to
// its own height again, and not into another line's box.
TextBand Inked(TextBand band, const HostRgbImage& render, const PageText& text) {
  if (render.width == 0) return band;
  const auto inked = [&](double y) {
    const int row = static_cast<int>(y * kDpi / 72);
    if (row < 0 || row >= render.height) return false;
    for (int x = 0; x < render.width; ++x)
      for (int c = 0; c < 3; ++c)
        if (render.At(x, row)[c] < 250) return true;
    return false;
  };
  const auto another = [&](double y) {
    for (const PageLine& line : text.lines)
      if (!band.Holds(line.y0, line.y1) && y >= line.y0 && y <= line.y1) return true;
    return false;
  };
  const double step = 72 / kDpi, reach = band.bottom - band.top;
  for (double grown = 0; grown < reach && inked(band.top - step) && !another(band.top - step); grown += step)
    band.top -= step;
  for (double grown = 0; grown < reach && inked(band.bottom + step) && !another(band.bottom + step); grown += step)
    band.bottom += step;
  return band;
}

bool Explained(const HostRgbImage& by, const HostRgbImage& of, int x, int y) {
  constexpr int kSlack = 48;
  for (int c = 0; c < 3; ++c) {
    int low = 255, high = 0;
    for (const auto& [dx, dy] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= by.width || ny >= by.height) continue;
      low = std::min<int>(low, by.At(nx, ny)[c]);
      high = std::max<int>(high, by.At(nx, ny)[c]);
    }
    const int v = of.At(x, y)[c];
    if (v < low - kSlack || v > high + kSlack) return false;
  }
  return true;
}

std::string PixelDifferences(const HostRgbImage& a, const HostRgbImage& b, const std::vector<TextBand>& bands) {
  if (a.width == 0 || b.width == 0) return "a page did not render\n";
  if (a.width != b.width || a.height != b.height) return "the renders differ in size\n";
  std::vector<bool> skip(static_cast<size_t>(a.height), false);
  for (const TextBand& band : bands) {
    const int from = static_cast<int>(std::floor(band.top * kDpi / 72)) - 1;
    const int to = static_cast<int>(std::ceil(band.bottom * kDpi / 72)) + 1;
    for (int y = std::max(0, from); y <= std::min(a.height - 1, to); ++y) skip[static_cast<size_t>(y)] = true;
  }
  long count = 0;
  int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
  for (int y = 0; y < a.height; ++y) {
    if (skip[static_cast<size_t>(y)]) continue;
    for (int x = 0; x < a.width; ++x)
      if (!std::equal(a.At(x, y), a.At(x, y) + 3, b.At(x, y)) && (!Explained(a, b, x, y) || !Explained(b, a, x, y))) {
        ++count;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  }
  if (count <= kNoise) return {};
  const auto points = [](int v) { return Number(v * 72 / kDpi); };
  return std::to_string(count) + " pixels at " + Number(kDpi) + " dpi differ outside the touched lines, within (" +
         points(x0) + "," + points(y0) + ")-(" + points(x1) + "," + points(y1) + ") (points from the top left)\n";
}
}  // namespace

PageText ReadPageText(const std::string& file, int page) {
  PageText text;
  const std::string p = std::to_string(page);
  const std::string info = ToolOutput("pdfinfo -box -f " + p + " -l " + p + " '" + file + "' 2>/dev/null");
  const std::regex box("Page +" + p + " (Crop|Media)Box: +([-\\d.]+) +([-\\d.]+) +([-\\d.]+) +([-\\d.]+)");
  // pdfinfo lists the media box before the crop box: the last one found holds.
  for (std::sregex_iterator it(info.begin(), info.end(), box), end; it != end; ++it) {
    text.left = std::stod((*it)[2].str());
    text.top = std::stod((*it)[5].str());
  }
  for (const PdfLine& line : PdfLines(file, page)) {
    PageLine l{line.box[0], line.box[1], line.box[2], line.box[3], {}};
    for (const PdfWord& w : line.words) l.words.push_back(WordOf(w));
    text.lines.push_back(l);
  }
  return text;
}

std::vector<PageWord> RawWords(const std::string& file, int page) {
  std::vector<PageWord> words;
  for (const PdfWord& w : PdfWords(file, page, true)) words.push_back(WordOf(w));
  return words;
}

std::string SweepSequence::Script() const {
  std::string script;
  for (const SweepStep& step : steps) script += step.script;
  return script;
}

std::string SweepSequence::Describe() const {
  std::string text;
  for (size_t i = 0; i < steps.size(); ++i) {
    text += "  " + std::to_string(i + 1) + ". " + steps[i].what;
    for (size_t b = 0; b < steps[i].takesBack.size(); ++b)
      text += (b ? ", " : " (takes back step ") + std::to_string(steps[i].takesBack[b] + 1);
    text += steps[i].takesBack.empty() ? "\n" : ")\n";
  }
  return text;
}

namespace {
// A number as the shortest text that reads back as the same double.
std::string Exact(double v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return std::string(text, end);
}
double ReadExact(const std::string& text, size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
  double v = 0;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), v);
  if (error != std::errc()) throw std::runtime_error("not a number: " + text);
  at = static_cast<size_t>(end - text.data());
  return v;
}
}  // namespace

std::string WrittenSequence(const SweepSequence& sequence) {
  std::string text = "seed " + std::to_string(sequence.seed) + "\nundoable " + std::to_string(sequence.undoable) + "\n";
  for (const SweepStep& step : sequence.steps) {
    text += "step " + step.what + "\n";
    std::istringstream script(step.script);
    for (std::string line; std::getline(script, line);) text += "script " + line + "\n";
    for (const TextBand& band : step.touched) text += "touched " + Exact(band.top) + " " + Exact(band.bottom) + "\n";
    if (step.frame >= 0) text += "frame " + std::to_string(step.frame) + "\n";
    if (step.typed != 0) text += "typed " + std::to_string(step.typed) + "\n";
    if (step.selection >= 0) text += "selection " + std::to_string(step.selection) + "\n";
    if (step.lift != 0) text += "lift " + Exact(step.lift) + "\n";
    if (step.probe.size() == 2) text += "probe " + Exact(step.probe[0]) + " " + Exact(step.probe[1]) + "\n";
    if (!step.takesBack.empty()) {
      text += "takesback";
      for (int b : step.takesBack) text += " " + std::to_string(b);
      text += "\n";
    }
  }
  return text;
}

SweepSequence ReadSequence(const std::string& text, const SweepPage& page) {
  SweepSequence sequence;
  sequence.page = page;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space), rest = space == std::string::npos ? "" : line.substr(space + 1);
    size_t at = 0;
    if (key == "seed") {
      sequence.seed = std::stoull(rest);
      continue;
    }
    if (key == "undoable") {
      sequence.undoable = std::stoi(rest);
      continue;
    }
    if (key == "step") {
      sequence.steps.push_back({});
      sequence.steps.back().what = rest;
      continue;
    }
    if (sequence.steps.empty()) throw std::runtime_error("a line before the first step: " + line);
    SweepStep& step = sequence.steps.back();
    if (key == "script") {
      step.script += rest + "\n";
    } else if (key == "touched") {
      const double top = ReadExact(rest, at);
      step.touched.push_back({top, ReadExact(rest, at)});
    } else if (key == "frame") {
      step.frame = std::stoi(rest);
    } else if (key == "typed") {
      step.typed = std::stoi(rest);
    } else if (key == "selection") {
      step.selection = std::stoi(rest);
    } else if (key == "lift") {
      step.lift = ReadExact(rest, at);
    } else if (key == "probe") {
      const double x = ReadExact(rest, at);
      step.probe = {x, ReadExact(rest, at)};
    } else if (key == "takesback") {
      std::istringstream numbers(rest);
      for (int b = 0; numbers >> b;) step.takesBack.push_back(b);
      if (!numbers.eof()) throw std::runtime_error("not a step number: " + line);
    } else {
      throw std::runtime_error("a line the sequence cannot hold: " + line);
    }
  }
  return sequence;
}

void FindLinesInForms(const fs::path& plugins, const SweepPage& page, PageText& text) {
  std::string script = "menu KWEL:Dorvane_ShowInspector\n" + Opening(page.file, page.page);
  for (const PageLine& line : text.lines) {
    const double x = line.words.empty() ? (line.x0 + line.x1) / 2 : (line.words[0].x0 + line.words[0].x1) / 2;
    script += std::string(kSelect) + "click " + At(ToPage(text, x, (line.y0 + line.y1) / 2)) +
              "\nidle\npanel inspector 71002=5\n";
  }
  const PlugHostResult r = RunScriptOver(plugins, script + "dialogs\nclose discard\n");
  const std::string start = "panel dialog \"Tarlemo Dorvane Inspector\" -> \"71002=5\"\n  71001: ";
  const std::vector<std::array<double, 4>> boxes = sweep_inputs::ShownSelectionBoxes(r.out);
  int l = 0;
  for (size_t at = r.out.find(start); at != std::string::npos; at = r.out.find(start, at + 1), ++l)
    if (r.out.compare(at + start.size(), 15, "1 Form Selected") == 0 && static_cast<size_t>(l) < boxes.size())
      text.inForms[l] = {text.top - boxes[static_cast<size_t>(l)][3] - kBandMargin,
                         text.top - boxes[static_cast<size_t>(l)][1] + kBandMargin};
}

SweepSequence MakeSequence(const SweepPage& page, const PageText& text, uint64_t seed, int steps,
                           const ParagraphAt& paragraphAt) {
  return SequenceMaker(page, text, seed, paragraphAt).Make(steps);
}

ParagraphAt ParagraphsShown(const fs::path& plugins, const SweepPage& page) {
  return [plugins, page](double x, double y) -> std::optional<TextBand> {
    const PlugHostResult r = RunScriptOver(plugins, Opening(page.file, page.page) +
                                                        "button KWEL:Dorvane_ToolEditParagraph\nclick " +
                                                        At({x, y}) + "\necho @frame\nfeedback\nkey Escape\nclose discard\n");
    const std::vector<std::array<double, 4>> frames = FramesShown(r.out);
    if (frames.empty() || frames[0][2] < frames[0][0]) return std::nullopt;
    return TextBand{frames[0][1] - kBandMargin, frames[0][3] + kBandMargin};
  };
}

SweepSequence TypedLetters(const SweepPage& page, const PageText& text) {
  SweepSequence sequence;
  sequence.page = page;
  std::vector<const PageLine*> lines;
  for (const PageLine& line : text.lines)
    for (const PageWord& w : line.words)
      if (TypableLetters(w.text).size() >= 3) {
        lines.push_back(&line);
        break;
      }
  if (lines.empty()) return sequence;
  const PageLine& line = *lines[lines.size() / 2];
  for (const PageWord& w : line.words)
    if (const std::string letters = TypableLetters(w.text); letters.size() >= 3) {
      const PagePoint at = ToPage(text, (w.x0 + w.x1) / 2, (w.y0 + w.y1) / 2);
      SweepStep step;
      step.what = "Edit Text Line click " + At(at) + " (\"" + w.text + "\"): " + letters.substr(0, 1) + " " +
                  letters.substr(2, 1) + " Escape";
      step.script = "button KWEL:Dorvane_ToolEditLine\nclick " + At(at) + "\nkey " + letters.substr(0, 1) +
                    "\nkey " + letters.substr(2, 1) + "\nkey Escape\n";
      step.touched.push_back(LineBand(line));
      step.probe = {at.x, at.y};
      sequence.steps.push_back(step);
      break;
    }
  return sequence;
}

SweepSequence SplitsAsked(const SweepPage& page, const PageText& text) {
  SweepSequence sequence;
  sequence.page = page;
  if (text.lines.empty() || text.lines.front().y0 < 4) return sequence;
  const PageLine& first = text.lines.front();
  sequence.steps.push_back(SplitInWordsStep(ToPage(text, first.x0 + 2, first.y0 / 2), "", false, false));
  const PageLine& middle = text.lines[text.lines.size() / 2];
  for (const PageWord& w : middle.words)
    if (TypableLetters(w.text).size() >= 2) {
      sequence.steps.push_back(SplitInWordsStep(ToPage(text, (w.x0 + w.x1) / 2, (w.y0 + w.y1) / 2), w.text, false, false));
      break;
    }
  return sequence;
}

std::string SweepResult::Report() const {
  std::string text;
  for (const SweepFinding& f : findings)
    text += "[" + f.check + "] " + f.detail + (f.detail.empty() || f.detail.back() != '\n' ? "\n" : "");
  return text;
}

std::string ReproductionScript(const SweepSequence& sequence, const std::string& copy, const std::string& saved) {
  std::string settings = kSweepSettings;
  for (size_t at = settings.find("\r\n"); at != std::string::npos; at = settings.find("\r\n", at)) settings.replace(at, 2, " ");
  return "# with the settings " + settings + "in the section \"Dorvane\" of Dorvane.uprefs\n" +
         "menu KWEL:Dorvane_ShowInspector\n" + Opening(copy, sequence.page.page) + sequence.Script() + "save\nsave " +
         Quoted(saved) + "\n";
}

SweepRuns RunSessions(const fs::path& plugins, const fs::path& work, SweepSequence& sequence, unsigned faults) {
  SweepRuns runs;
  fs::create_directories(work);
  const auto path = [&](const std::string& name) { return (work / name).string(); };
  const std::string input = sequence.page.file;
  runs.opened = path("opened.pdf");
  runs.inPlace = path("in-place.pdf");
  runs.saved = path("saved.pdf");
  runs.undone = path("undone.pdf");
  runs.redone = path("redone.pdf");
  for (const char* copy : {"copy-opened.pdf", "in-place.pdf", "copy-probe.pdf", "copy-undo.pdf", "copy-redo.pdf"})
    fs::copy_file(input, path(copy), fs::copy_options::overwrite_existing);
  const int page = sequence.page.page;
  const std::string show = "menu KWEL:Dorvane_ShowInspector\n";

  // The places the fresh process probes: the first steps' (the whole page
  // comes after them).
  std::vector<PagePoint> sessionProbes;
  for (const SweepStep& step : sequence.steps)
    if (step.probe.size() == 2 && sessionProbes.size() < 5) {
      runs.probes.push_back({step.probe[0], step.probe[1]});
      sessionProbes.push_back({step.probe[0], step.probe[1]});
    }
  // The first process: the file saved as opened, then the sequence saved in
  // place and whole, and on another copy the sequence undone until the
  // session refuses.
  // The user's settings, shared by the two processes.
  ScopedWinRoot root;
  WriteProductPreferences(root.Root(), kSweepSettings);
  const auto run = [&](const char* name, const std::string& script) {
    std::ofstream(work / (std::string(name) + "-script.txt")) << script;
    PlugHostResult r = RunScriptOver(plugins, script);
    std::ofstream(work / (std::string(name) + "-printed.txt")) << r.out << "\n-- standard error:\n" << r.err;
    return r;
  };
  const std::string head = show + Opening(path("copy-opened.pdf"), page) + "save " + Quoted(runs.opened) +
                           "\nclose discard\n" + Opening(path("in-place.pdf"), page);
  std::string steps;
  for (;;) {
    steps = sequence.Script();
    runs.first = run("first", head + steps + ProbeScript(sessionProbes) + "save\nsave " + Quoted(runs.saved) +
                                  "\nclose discard\n" + Opening(path("copy-probe.pdf"), page) + steps +
                                  "echo @undo\n" + Repeated(kUndo, kUndoProbe));
    const int notOffered = SplitNotOffered(runs.first.err, head, sequence);
    if (notOffered < 0) break;
    // Again without the step the user could not take (the run stopped
    // before it saved anything in place).
    MarkNotOffered(sequence.steps[static_cast<size_t>(notOffered)]);
  }
  const size_t undoAt = runs.first.out.find("\n@undo\n");
  if (undoAt != std::string::npos) runs.undoSteps = Count(runs.first.out.substr(undoAt), "ran KWEL:Dorvane_Undo");
  if (runs.undoSteps < 0 || runs.undoSteps >= kUndoProbe) return runs;

  // The second process, fresh: the saves read and probed, then the
  // sequence undone and saved, and undone, redone and saved.
  std::vector<PagePoint> freshProbes = sessionProbes;
  if (faults & kFaultProbeOtherPlace)
    for (PagePoint& p : freshProbes) p.y -= 40;
  const int undo = runs.undoSteps - ((faults & kFaultUndoShort) ? 2 : 0);
  const int redo = runs.undoSteps - ((faults & kFaultRedoShort) ? 2 : 0);
  runs.second = run(
      "second", show + Opening(runs.saved, page) + ProbeScript(freshProbes) + "close discard\n" +
                   Opening(runs.inPlace, page) + ProbeScript(freshProbes) + "close discard\n" +
                   Opening(path("copy-undo.pdf"), page) + steps + Repeated(kUndo, undo) + "save " +
                   Quoted(runs.undone) + "\nclose discard\n" + Opening(path("copy-redo.pdf"), page) + steps +
                   Repeated(kUndo, runs.undoSteps) + Repeated(kRedo, redo) + "save " + Quoted(runs.redone) +
                   "\nclose discard\n" + ((faults & kFaultExtraRedo) ? std::string(kRedo) : std::string()));
  return runs;
}

std::vector<std::string> SavesAfter(const fs::path& plugins, const fs::path& work, const SweepSequence& sequence,
                                    const std::vector<size_t>& counts) {
  fs::create_directories(work);
  ScopedWinRoot root;
  WriteProductPreferences(root.Root(), kSweepSettings);
  std::string script = "menu KWEL:Dorvane_ShowInspector\n";
  std::vector<std::string> saves;
  for (const size_t count : counts) {
    const std::string copy = (work / ("copy-" + std::to_string(count) + ".pdf")).string();
    saves.push_back((work / ("after-" + std::to_string(count) + ".pdf")).string());
    fs::copy_file(sequence.page.file, copy, fs::copy_options::overwrite_existing);
    script += Opening(copy, sequence.page.page);
    for (size_t i = 0; i < count && i < sequence.steps.size(); ++i) script += sequence.steps[i].script;
    script += "save " + Quoted(saves.back()) + "\nclose discard\n";
  }
  std::ofstream(work / "script.txt") << script;
  const PlugHostResult r = RunScriptOver(plugins, script);
  std::ofstream(work / "printed.txt") << r.out << "\n-- standard error:\n" << r.err;
  return saves;
}

std::vector<int> UndoCountsAfter(const fs::path& plugins, const fs::path& work, const SweepSequence& sequence,
                                 size_t last) {
  fs::create_directories(work);
  ScopedWinRoot root;
  WriteProductPreferences(root.Root(), kSweepSettings);
  // A save starts the document's undo list afresh, and the first Undo
  // refused ends a script: each count takes a process of its own.
  std::vector<int> counts(last + 1, -1);
  counts[0] = 0;
  for (size_t n = 1; n <= last && n <= sequence.steps.size(); ++n) {
    const std::string copy = (work / ("copy-" + std::to_string(n) + ".pdf")).string();
    fs::copy_file(sequence.page.file, copy, fs::copy_options::overwrite_existing);
    std::string script = "menu KWEL:Dorvane_ShowInspector\n" + Opening(copy, sequence.page.page);
    for (size_t i = 0; i < n; ++i) script += sequence.steps[i].script;
    script += "echo @undo\n" + Repeated(kUndo, kUndoProbe);
    const PlugHostResult r = RunScriptOver(plugins, script);
    const size_t at = r.out.find("\n@undo\n");
    if (at != std::string::npos) counts[n] = Count(r.out.substr(at), "ran KWEL:Dorvane_Undo");
    if (counts[n] < 0 || counts[n] >= kUndoProbe) {
      counts[n] = -1;
      std::ofstream(work / ("printed-" + std::to_string(n) + ".txt")) << script << "\n-- printed:\n" << r.out << "\n-- standard error:\n" << r.err;
    }
  }
  return counts;
}

SweepResult Judge(SweepTools& tools, const SweepRuns& runs, const SweepSequence& sequence, unsigned faults) {
  SweepResult result;
  result.undoSteps = runs.undoSteps;
  const auto find = [&](const char* check, const std::string& detail) {
    if (!detail.empty()) result.findings.push_back({check, detail});
  };
  find("run", Unexpected(runs.first, true));
  if (runs.undoSteps < 0) {
    find("run", "the sequence did not reach its end; plughost printed:\n" + runs.first.out.substr(
                                                                                std::max<size_t>(runs.first.out.size(), 3000) - 3000));
    return result;
  }
  if (runs.undoSteps >= kUndoProbe) find("run", "the session never refused Undo\n");
  find("run", Unexpected(runs.second, false));
  const int page = sequence.page.page;

  // Where the sequence may change the page: its steps' bands, each
  // paragraph edit's from the frame its feedback showed; not those of the
  // steps an Undo took back whole, which must leave their lines as they were.
  std::vector<TextBand> bands;
  const auto frames = FramesShown(runs.first.out);
  const auto boxes = sweep_inputs::ShownSelectionBoxes(runs.first.out);
  const PageText text = ReadPageText(runs.opened, page);
  std::set<int> takenBack;
  for (const SweepStep& step : sequence.steps) takenBack.insert(step.takesBack.begin(), step.takesBack.end());
  for (size_t i = 0; i < sequence.steps.size(); ++i) {
    const SweepStep& step = sequence.steps[i];
    if (takenBack.count(static_cast<int>(i))) continue;
    bands.insert(bands.end(), step.touched.begin(), step.touched.end());
    if (step.selection >= 0) {
      // What the click took, where it was and where the step moved it.
      if (static_cast<size_t>(step.selection) >= boxes.size()) {
        find("run", "the Inspector showed no box for: " + step.what + "\n");
      } else if (const auto& b = boxes[static_cast<size_t>(step.selection)]; b[2] >= b[0] && b[3] >= b[1]) {
        const TextBand there{text.top - b[3] - kBandMargin, text.top - b[1] + kBandMargin};
        bands.push_back(there);
        bands.push_back({there.top - step.lift, there.bottom - step.lift});
      }
    }
    if (step.frame < 0 || step.touched.empty()) continue;
    if (static_cast<size_t>(step.frame) >= frames.size() || frames[static_cast<size_t>(step.frame)][2] < 0) {
      find("run", "Edit Paragraph showed no frame: " + step.what + "\n");
      continue;
    }
    // The frames of the first document (the sequence's own run): the
    // probe's run repeats them after.
    const auto& f = frames[static_cast<size_t>(step.frame)];
    TextBand band{f[1] - kBandMargin, f[3] + kBandMargin};
    // Typing may take a paragraph one line further down when its last line
    // has no room left for the letters typed and a word: a line more goes
    // below it, a line step down, its glyphs' box below that.
    const PageLine* last = nullptr;
    double height = 0, longest = 0;
    int lines = 0;
    for (const PageLine& line : text.lines)
      if ((line.y0 + line.y1) / 2 >= f[1] && (line.y0 + line.y1) / 2 <= f[3]) {
        if (!last || line.y1 > last->y1) last = &line;
        height = std::max(height, line.y1 - line.y0);
        for (const PageWord& w : line.words) longest = std::max(longest, w.x1 - w.x0);
        ++lines;
      }
    // (The last line's end: pdftotext may read it as parts, a footer's
    // left and right ones.)
    double lastEnd = 0;
    for (const PageLine& line : text.lines)
      if (last && (line.y0 + line.y1) / 2 >= f[1] && (line.y0 + line.y1) / 2 <= f[3] && line.y1 >= last->y1 - 1)
        lastEnd = std::max(lastEnd, line.x1);
    if (lines >= 1 && step.typed > 0 && f[2] - lastEnd < step.typed * height * 0.6 + longest)
      band.bottom += 2 * height;
    bands.push_back(band);
  }
  if (faults & kFaultForgetTouched) bands.clear();

  std::string saved = runs.saved;
  if (faults & kFaultCutSave) {
    const std::string bytes = FileBytes(saved);
    saved = runs.saved + ".cut.pdf";
    std::ofstream(saved, std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);
  }

  // qpdf finds the saves no worse than the file as opened.
  const int rank = tools.Check(sequence.page.file).qpdfRank;
  for (const std::string& file : {runs.inPlace, saved})
    if (const PdfVerdict& v = tools.Check(file); v.qpdfRank > rank)
      find("qpdf", std::string(file == saved ? "the whole save" : "the save in place") + ": " + QpdfRankName(v.qpdfRank) +
                       " (the file as opened: " + QpdfRankName(rank) + ")\n" + v.qpdfSays.substr(0, 1500));

  // Undo of every step gives the file as opened; Redo of every step the
  // save before the Undos.
  if (fs::exists(runs.undone)) {
    const std::string a = tools.NormalForm(runs.opened), b = tools.NormalForm(runs.undone);
    if (a != b)
      find("undo", "Undo of all " + std::to_string(runs.undoSteps) + " steps does not give the page back:\n" +
                       FirstNormalFormDifference(a, b));
  } else {
    find("undo", "Undo of all " + std::to_string(runs.undoSteps) + " steps was not saved\n");
  }
  if (fs::exists(runs.redone)) {
    const std::string a = NormalFormWithoutDates(tools.NormalForm(saved)),
                      b = NormalFormWithoutDates(tools.NormalForm(runs.redone));
    if (a != b) {
      const std::string pixels = PixelDifferences(PopplerRender(saved, page, kDpi, saved + ".page"),
                                                  PopplerRender(runs.redone, page, kDpi, runs.redone + ".page"), {});
      find("redo", "Redo of all " + std::to_string(runs.undoSteps) + " steps does not give the edited page back" +
                       (pixels.empty() ? " (it renders alike)" : ": " + pixels) + FirstNormalFormDifference(a, b));
    }
  } else {
    find("redo", "Redo of all " + std::to_string(runs.undoSteps) + " steps was not saved\n");
  }

  // No glyph comes, goes or doubles outside the touched lines, and no
  // pixel changes there.
  const HostRgbImage before = PopplerRender(runs.opened, page, kDpi, runs.opened + ".page");
  const HostRgbImage after = PopplerRender(saved, page, kDpi, saved + ".page");
  std::vector<TextBand> inked;
  for (const TextBand& band : bands)
    for (const HostRgbImage* render : {&before, &after}) inked.push_back(Inked(band, *render, text));
  find("glyphs", GlyphDifferences(RawWords(runs.opened, page), RawWords(saved, page), inked));
  find("pixels", PixelDifferences(before, after, inked));

  // A fresh process reads the saves as the session had the page.
  const std::vector<std::string> session = InspectorRecords(runs.first.out);
  const std::vector<std::string> fresh = InspectorRecords(runs.second.out);
  const size_t n = runs.probes.size() + 2;
  if (session.size() < n || fresh.size() < 2 * n) {
    find("fresh", "the Inspector showed " + std::to_string(session.size()) + " and " + std::to_string(fresh.size()) +
                      " records for " + std::to_string(n) + " probes\n");
  } else {
    const std::vector<std::string> kept(session.end() - static_cast<long>(n), session.end());
    for (int save = 0; save < 2; ++save)
      for (size_t i = 0; i < n; ++i) {
        const std::string& now = fresh[fresh.size() - 2 * n + static_cast<size_t>(save) * n + i];
        if (const std::string differences = LineDifferences(kept[i], now); !differences.empty()) {
          const std::string where = i < runs.probes.size() ? "the run at " + Number(runs.probes[i][0]) + "," +
                                                                 Number(runs.probes[i][1])
                                                           : std::string("the whole page");
          find("fresh", std::string("the ") + (save ? "save in place" : "whole save") + " read afresh shows for " + where +
                            " what the session did not:\n" + differences);
          break;
        }
      }
  }
  return result;
}

namespace {
// The characters of a UTF-8 text, blanks left out.
std::u32string Characters(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    char32_t value = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < length && i + static_cast<size_t>(k) < utf8.size(); ++k)
      value = (value << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(length);
    if (value != ' ' && value != '\n' && value != '\r' && value != '\t' && value != '\f') out += value;
  }
  return out;
}

std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6)), out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12)), out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18)), out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)), out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A copy of the file whose page boxes reach far past the page's edges
// (qpdf's editable form, its boxes replaced, the file mended by fix-qdf):
// pdftotext reads only what lies on the page, and text may run past it.
std::string WithWidePage(const std::string& pdf, const fs::path& scratch) {
  const std::string qdf = (scratch.string() + ".qdf"), wide = scratch.string() + ".wide.pdf";
  ToolOutput("qpdf --qdf --object-streams=disable '" + pdf + "' '" + qdf + "' 2>/dev/null");
  static const std::regex box(R"(/(MediaBox|CropBox|TrimBox|BleedBox|ArtBox) *\[[^\]]*\])");
  const std::string widened = std::regex_replace(FileBytes(qdf), box, "/$1 [ -3000 -3000 3000 3000 ]");
  std::ofstream(qdf, std::ios::binary) << widened;
  ToolOutput("fix-qdf '" + qdf + "' > '" + wide + "' 2>/dev/null");
  return wide;
}

std::map<char32_t, int> Counted(const std::u32string& text) {
  std::map<char32_t, int> counts;
  for (char32_t c : text) ++counts[c];
  return counts;
}

// What one step's keys are: the letters typed, the Backspaces and Deletes,
// and whether it typed letters and nothing else.
struct StepKeys {
  std::u32string typed;
  int deletes = 0;
  bool lettersOnly = true;
};
StepKeys KeysOf(const SweepStep& step) {
  StepKeys keys;
  const size_t colon = step.what.find("):");
  if (colon == std::string::npos) return keys;
  std::istringstream in(step.what.substr(colon + 2));
  for (std::string key; in >> key;) {
    if (key.size() == 1) keys.typed += static_cast<char32_t>(key[0]);
    else if (key == "Backspace" || key == "Delete") ++keys.deletes, keys.lettersOnly = false;
    else if (key != "Escape" && key != "Enter") keys.lettersOnly = false;
  }
  return keys;
}

// The page's words whose middle lies in the band (points from the top),
// left to right, as one text without blanks.
std::u32string BandText(const std::vector<PageWord>& words, const TextBand& band) {
  std::vector<const PageWord*> in;
  for (const PageWord& w : words)
    if (band.Holds((w.y0 + w.y1) / 2, (w.y0 + w.y1) / 2)) in.push_back(&w);
  std::stable_sort(in.begin(), in.end(), [](const PageWord* a, const PageWord* b) { return a->x0 < b->x0; });
  std::u32string text;
  for (const PageWord* w : in) text += Characters(w->text);
  return text;
}

// The hyphens that break a word at a line's end, a letter before each and
// a lowercase letter starting the next line: those a paragraph edit drops
// where it sets the word whole inside a line.
int BreakHyphens(const PageText& text) {
  int n = 0;
  for (size_t k = 0; k + 1 < text.lines.size(); ++k) {
    const std::vector<PageWord>& words = text.lines[k].words;
    const std::vector<PageWord>& next = text.lines[k + 1].words;
    if (words.empty() || next.empty()) continue;
    const std::string& last = words.back().text;
    const char after = next.front().text.empty() ? 0 : next.front().text[0];
    if (last.size() >= 2 && last.back() == '-' && std::isalpha(static_cast<unsigned char>(last[last.size() - 2])) &&
        after >= 'a' && after <= 'z')
      ++n;
  }
  return n;
}

}  // namespace

int LettersStandingAlone(const std::vector<PageWord>& words, const TextBand& band) {
  // pdftotext parts words by a gap of a tenth of the size or more, and a
  // word's box is taller than the size: a twentieth of its height is less
  // than any gap that parts words, and within it boxes of one size and
  // baseline meet.
  const auto near = [](const PageWord& w) { return (w.y1 - w.y0) / 20; };
  std::vector<PageWord> inBand;
  for (const PageWord& w : words)
    if (band.Holds((w.y0 + w.y1) / 2, (w.y0 + w.y1) / 2)) inBand.push_back(w);
  std::stable_sort(inBand.begin(), inBand.end(), [](const PageWord& a, const PageWord& b) { return a.x0 < b.x0; });
  std::vector<PageWord> joined;
  for (const PageWord& w : inBand) {
    const double d = near(w);
    const auto before = std::find_if(joined.rbegin(), joined.rend(), [&](const PageWord& j) {
      return std::abs(j.y0 - w.y0) <= d && std::abs(j.y1 - w.y1) <= d && std::abs(w.x0 - j.x1) <= d;
    });
    if (before == joined.rend()) {
      joined.push_back(w);
    } else {
      before->text += w.text;
      before->x1 = std::max(before->x1, w.x1);
    }
  }
  int n = 0;
  for (const PageWord& w : joined) {
    const std::u32string c = Characters(w.text);
    if (c.size() == 1 && ((c[0] >= 'a' && c[0] <= 'z') || (c[0] >= 'A' && c[0] <= 'Z'))) ++n;
  }
  return n;
}

bool IsUndoStep(const SweepStep& step) { return step.what.rfind("Undo ", 0) == 0; }

std::vector<UndoJudgement> UndoStatesKept(const SweepSequence& sequence, const std::vector<int>& lengths) {
  std::vector<UndoJudgement> judged;
  // The pages the session can go back or forth to, each with the length
  // of the undo list it stood at: (length, the number of steps after which
  // the page stood so).
  std::vector<std::pair<int, size_t>> kept = {{0, 0}};
  for (size_t i = 0; i + 1 < lengths.size() && i < sequence.steps.size(); ++i) {
    const int before = lengths[i], after = lengths[i + 1];
    // Where a length is not known, neither is what the list holds.
    if (before < 0 || after < 0) {
      kept.clear();
      continue;
    }
    const SweepStep& step = sequence.steps[i];
    int undo = 0, redo = 0;
    if (IsUndoStep(step) && std::sscanf(step.what.c_str(), "Undo %d, Redo %d", &undo, &redo) == 2) {
      // Undo and Redo step along the list: the page is the one that stood
      // at the length they reach, also on the far side of a Redo. (An Undo
      // refused fails the run check.)
      if (after != before - undo + redo) continue;
      const auto at = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.first == after; });
      if (at != kept.end()) judged.push_back({i, at->second});
      else kept.push_back({after, i + 1});
    } else {
      // Any other step may drop what Redo could put back, and its own
      // entries replace those from its length on (an entry it merged into
      // the one before among them).
      kept.erase(std::remove_if(kept.begin(), kept.end(),
                                [&](const auto& k) { return k.first > before || k.first >= after; }),
                 kept.end());
      kept.push_back({after, i + 1});
    }
  }
  return judged;
}

SweepResult JudgeSteps(SweepTools& tools, const fs::path& plugins, const fs::path& work, const SweepRuns& runs,
                       const SweepSequence& sequence) {
  SweepResult result;
  result.undoSteps = runs.undoSteps;
  const auto find = [&](const char* check, const std::string& detail) {
    if (!detail.empty()) result.findings.push_back({check, detail});
  };
  const int page = sequence.page.page;
  // The saves around each step that these checks read.
  std::set<size_t> needed;
  for (size_t i = 0; i < sequence.steps.size(); ++i) {
    const SweepStep& step = sequence.steps[i];
    const std::string& what = step.what;
    const bool text = what.rfind("Paste Attributes", 0) == 0 || what.rfind("Point Size", 0) == 0 ||
                      what.rfind("Edit ", 0) == 0;
    if (text) needed.insert({i, i + 1});
  }
  // Every Undo step is judged on the pages after each step up to it, and
  // the undo list's length after each (UndoStatesKept).
  size_t undoSteps = 0;
  for (size_t i = 0; i < sequence.steps.size(); ++i)
    if (IsUndoStep(sequence.steps[i])) undoSteps = i + 1;
  for (size_t n = 0; n <= undoSteps && undoSteps > 0; ++n) needed.insert(n);
  if (needed.empty()) return result;
  const std::vector<size_t> counts(needed.begin(), needed.end());
  const std::vector<std::string> files = SavesAfter(plugins, work, sequence, counts);
  std::map<size_t, std::string> saves;
  for (size_t k = 0; k < counts.size(); ++k) {
    if (fs::exists(files[k])) saves[counts[k]] = files[k];
    else find("run", "the page after " + std::to_string(counts[k]) + " steps was not saved\n");
  }
  std::map<size_t, std::u32string> wide, onPage;
  std::map<size_t, std::vector<PageWord>> words;
  const auto read = [&](size_t n) {
    if (!wide.count(n)) {
      const std::string w = WithWidePage(saves[n], work / ("wide-" + std::to_string(n)));
      wide[n] = Characters(ToolOutput("pdftotext -raw -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                      " '" + w + "' - 2>/dev/null"));
      onPage[n] = Characters(ToolOutput("pdftotext -raw -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                        " '" + saves[n] + "' - 2>/dev/null"));
      words[n] = RawWords(saves[n], page);
    }
  };
  if (undoSteps > 0) {
    const std::vector<int> lengths = UndoCountsAfter(plugins, work / "undo-lists", sequence, undoSteps);
    for (const SweepStep& step : sequence.steps) result.undoStepsMade += IsUndoStep(step) ? 1 : 0;
    for (const UndoJudgement& j : UndoStatesKept(sequence, lengths)) {
      if (!saves.count(j.step + 1) || !saves.count(j.stood)) continue;
      ++result.undoStepsJudged;
      const std::string a = NormalFormWithoutDates(tools.NormalForm(saves[j.stood]));
      const std::string b = NormalFormWithoutDates(tools.NormalForm(saves[j.step + 1]));
      if (a != b)
        find("undo", "step " + std::to_string(j.step + 1) + " (" + sequence.steps[j.step].what +
                         ") does not give back the page as it stood " +
                         (j.stood == 0 ? std::string("opened") : "after step " + std::to_string(j.stood)) + ", " +
                         std::to_string(lengths[j.step + 1]) + " steps to undo:\n" + FirstNormalFormDifference(a, b));
    }
  }
  const auto frames = FramesShown(runs.first.out);
  for (size_t i = 0; i < sequence.steps.size(); ++i) {
    const SweepStep& step = sequence.steps[i];
    const std::string name = "step " + std::to_string(i + 1) + " (" + step.what + ")";
    if (!saves.count(i) || !saves.count(i + 1) || !needed.count(i + 1)) continue;
    const bool edit = step.what.rfind("Edit ", 0) == 0;
    if (!edit && step.what.rfind("Paste Attributes", 0) != 0 && step.what.rfind("Point Size", 0) != 0) continue;
    read(i);
    read(i + 1);
    // The characters the step added and took away, wherever they stand.
    const StepKeys keys = KeysOf(step);
    std::map<char32_t, int> before = Counted(wide[i]), after = Counted(wide[i + 1]), typed = Counted(keys.typed);
    std::u32string added, lost;
    for (const auto& [c, n] : after)
      if (n > before[c] + (edit ? typed[c] : 0)) added.append(static_cast<size_t>(n - before[c]), c);
    int taken = 0;
    const int dropped = step.what.rfind("Edit Paragraph", 0) == 0 ? BreakHyphens(ReadPageText(saves[i], page)) : 0;
    for (const auto& [c, n] : before)
      if (after[c] < n) {
        lost.append(static_cast<size_t>(n - after[c]), c);
        taken += n - after[c] - (c == U'-' ? std::min(n - after[c], dropped) : 0);
      }
    if (!added.empty() || taken > (edit ? keys.deletes : 0))
      find("words", name + " changed the text of the page: " + (added.empty() ? "" : "added \"" + Utf8(added) + "\" ") +
                        (lost.empty() ? "" : "took away \"" + Utf8(lost) + "\"") + "\n");
    // The rest reads what an edit changed: one whose keys change nothing
    // leaves the page as it was (the checks above).
    if (!edit || step.touched.empty()) continue;
    // Text that ran past the page's edges.
    const long pastBefore = static_cast<long>(wide[i].size()) - static_cast<long>(onPage[i].size());
    const long pastAfter = static_cast<long>(wide[i + 1].size()) - static_cast<long>(onPage[i + 1].size());
    if (pastAfter > pastBefore)
      find("frame", name + " left " + std::to_string(pastAfter - pastBefore) + " characters past the page's edges\n");
    // A line edit that only typed letters reads as before with them in one place.
    if (step.what.rfind("Edit Text Line", 0) == 0 && keys.lettersOnly && step.probe.size() == 2) {
      const PageText text = ReadPageText(saves[i], page);
      const double y = text.top - step.probe[1];
      for (const PageLine& line : text.lines) {
        if (y < line.y0 || y > line.y1) continue;
        const TextBand band = LineBand(line);
        const std::u32string was = BandText(words[i], band), now = BandText(words[i + 1], band);
        bool found = now.size() == was.size() + keys.typed.size();
        if (found) {
          found = false;
          for (size_t p = 0; p <= was.size() && !found; ++p)
            found = now == was.substr(0, p) + keys.typed + was.substr(p);
        }
        if (!found)
          find("words", name + " does not read as the line before with \"" + Utf8(keys.typed) + "\" typed in it:\n  was \"" +
                            Utf8(was) + "\"\n  now \"" + Utf8(now) + "\"\n");
        break;
      }
    }
    // A paragraph stays in its frame, and no line of it is spread letter by
    // letter.
    if (step.frame >= 0 && static_cast<size_t>(step.frame) < frames.size() && frames[static_cast<size_t>(step.frame)][2] > 0) {
      const auto& f = frames[static_cast<size_t>(step.frame)];
      const TextBand band{f[1], f[3]};
      // Words the step did not move (a list's bullet beside the frame) and
      // a word wider than the frame (which no line can hold) aside.
      const auto stood = [&](const PageWord& w) {
        return std::any_of(words[i].begin(), words[i].end(), [&](const PageWord& b) {
          return b.text == w.text && std::abs(b.x0 - w.x0) <= 0.5 && std::abs(b.y0 - w.y0) <= 0.5;
        });
      };
      // A first line set out left of the others (a hanging number) starts
      // left of the frame: the edges are where the frame or the band's
      // words before the step reached.
      double left = f[0], right = f[2];
      for (const PageWord& b : words[i])
        if (band.Holds((b.y0 + b.y1) / 2, (b.y0 + b.y1) / 2)) left = std::min(left, b.x0), right = std::max(right, b.x1);
      for (const PageWord& w : words[i + 1])
        if (band.Holds((w.y0 + w.y1) / 2, (w.y0 + w.y1) / 2) && (w.x0 < left - kBandMargin || w.x1 > right + kBandMargin) &&
            w.x1 - w.x0 <= f[2] - f[0] && !stood(w)) {
          find("frame", name + ": \"" + w.text + "\" at " + Number(w.x0) + "-" + Number(w.x1) +
                            " stands outside its paragraph's frame " + Number(f[0]) + "-" + Number(f[2]) + "\n");
          break;
        }
      const int alone = LettersStandingAlone(words[i + 1], band), wasAlone = LettersStandingAlone(words[i], band);
      if (alone > wasAlone + static_cast<int>(keys.typed.size()) + keys.deletes)
        find("frame", name + ": " + std::to_string(alone) + " letters stand alone in its paragraph's frame (" +
                          std::to_string(wasAlone) + " before): a line is spread letter by letter\n");
    }
  }
  return result;
}
