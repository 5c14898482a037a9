// The session sweep (SessionSweep.h): seeded random sequences of the text
// and object tools through plughost on a page of each of twelve producers,
// each file kept whole in the structure its producer wrote, every sequence
// judged by qpdf, poppler and a fresh plughost. Each page is a test of its
// own, so that ctest runs them side by side; CI runs the seeds that
// kSweepPages gives each page.
//
// scripts/session-sweep-long runs more seeds; it sets these for the
// program:
//   DV_SESSION_SWEEP_SEEDS  "FIRST:COUNT" or "S1,S2,..." (instead of the CI seeds)
//   DV_SESSION_SWEEP_STEPS  steps a sequence (instead of the page's or kCiSteps)
//   DV_SESSION_SWEEP_PAGES  only the pages whose producer holds this text
//   DV_SESSION_SWEEP_FILES  "PATH:PAGE,PATH:PAGE...": other pages for the
//                           test SessionSweepOnOtherFiles (skipped without)
//   DV_SESSION_SWEEP_KEEP   a folder where each failing sequence leaves its
//                           copies, saves, scripts and report
//   DV_SESSION_SWEEP_SHORTEN  when set, a failing sequence is shortened:
//                           steps are left out one at a time while the same
//                           check still fails, and the shortest is reported
//   DV_SESSION_SWEEP_RECORD a folder where each sequence, failing or not, is
//                           written as PRODUCER-SEED.txt in the form the
//                           replayed sequences are kept in
// A failure names the seed, the page, the steps, the checks that failed and
// the script that runs the sequence again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/e2e/SessionSweep.h"
#include "tests/e2e/SweepInputs.h"
#include "tests/e2e/SweepTools.h"
#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;

namespace {
#define FIXTURE(name) DV_TEST_DATA_DIR "/e2e/fixtures/" name
// The pages and the seeds CI runs on each: seeds whose sequences pass.
// A seed that finds a fault still open stays out until it is mended
// (scripts/session-sweep-long lists them); once mended, its sequence is
// kept whole among the replayed sequences below, which stand for the
// seeds that once showed faults on these pages.
const SweepPage kSweepPages[] = {
    {"pdfTeX", FIXTURE("libtasn1.pdf"), 6, {1, 2, 3}},
    // the page body an included page (a form): a move of a word in it moves it all
    {"pdfTeXForm", FIXTURE("asymptote-latex-usage.pdf"), 1, {1, 2}, 10},
    // TeX logos in ActualText spans, one after a mirrored glyph
    {"pdfTeXLogos", FIXTURE("pdftex-logos.pdf"), 1, {1}},
    {"LuaTeX", FIXTURE("luatex-luaoptions.pdf"), 1, {1, 2, 3}},
    {"xdvipdfmx", FIXTURE("xdvipdfmx-luapackageloader.pdf"), 1, {1, 2, 3}},
    {"FOP", FIXTURE("fop-pages.pdf"), 1, {1, 2, 3}},
    {"Distiller", FIXTURE("distiller-fouriernc.pdf"), 1, {1, 2, 3}},
    {"gropdf", FIXTURE("gropdf-letter.pdf"), 1, {1, 2, 3}},
    {"LibreOffice", DV_TEST_DATA_DIR "/platform/host/corpus/writer-text.pdf", 1, {1, 2, 3}},
    {"iText", FIXTURE("itext-cochineal.pdf"), 1, {1, 2, 6}},  // a large file: three
    {"cairo", FIXTURE("devref-cairo.pdf"), 1, {1, 2, 3}},
    // all the page's text in one text object under the page's flip
    {"cairoListing", FIXTURE("gnucobol-cairo.pdf"), 1, {1}, 16},
    {"Ghostscript", FIXTURE("devref-gs.pdf"), 1, {1, 2, 3}},
    // text under a scale ("0.24 0 0 -0.24 18 774 cm", "45 0 0 -45 ... Tm")
    {"Quartz", FIXTURE("quartz-mie.pdf"), 4, {2}},
    {"MuPDF", FIXTURE("mupdf-report.pdf"), 1, {1, 2, 6}},
    // subsets numbered from code 1, a justified paragraph with "Łódź", a list
    {"LibreOfficeWriter", FIXTURE("writer-notes.pdf"), 1, {1, 2}},
    {"LibreOfficePDFA", FIXTURE("writer-pdfa-notes.pdf"), 1, {1, 2}},
    {"WeasyPrint", FIXTURE("weasyprint-notes.pdf"), 1, {1, 2}},
    // the space glyph mapped to a tab
    {"Qt", FIXTURE("qt-notes.pdf"), 1, {1, 2}},
    {"Skia", FIXTURE("skia-notes.pdf"), 1, {1, 2}},
    // Chinese and English, each font subset twice (CID and simple)
    {"Word", FIXTURE("word-mission-statement.pdf"), 1, {1, 2}},
    // roman, typewriter and italic in one justified paragraph
    {"pdfTeXMixedFonts", FIXTURE("pdftex-mixed-fonts.pdf"), 1, {1, 2}},
};
#undef FIXTURE

// The steps of each sequence.
constexpr int kCiSteps = 6;

int Steps(const SweepPage& page) {
  const char* given = std::getenv("DV_SESSION_SWEEP_STEPS");
  return given && *given ? std::atoi(given) : page.ciSteps > 0 ? page.ciSteps : kCiSteps;
}

// Every check of a sequence's runs: those of the whole session and those of
// each step's touched lines.
SweepResult JudgeAll(const fs::path& plugins, const fs::path& work, SweepTools& tools, const SweepRuns& runs,
                     const SweepSequence& sequence) {
  SweepResult result = Judge(tools, runs, sequence);
  const SweepResult steps = JudgeSteps(tools, plugins, work / "steps", runs, sequence);
  result.findings.insert(result.findings.end(), steps.findings.begin(), steps.findings.end());
  result.undoStepsMade = steps.undoStepsMade;
  result.undoStepsJudged = steps.undoStepsJudged;
  return result;
}

// The sequence without the steps whose leaving out keeps the check failing.
SweepSequence Shortened(const fs::path& plugins, const fs::path& work, SweepTools& tools, SweepSequence sequence,
                        const std::string& check) {
  for (bool shorter = true; shorter && sequence.steps.size() > 1;) {
    shorter = false;
    for (size_t i = sequence.steps.size(); i-- > 0 && sequence.steps.size() > 1;) {
      SweepSequence trial = sequence;
      trial.steps.erase(trial.steps.begin() + static_cast<long>(i));
      fs::remove_all(work);
      if (JudgeAll(plugins, work, tools, RunSessions(plugins, work, trial), trial).Has(check)) {
        sequence = trial;
        shorter = true;
      }
    }
  }
  fs::remove_all(work);
  return sequence;
}

class SessionSweep : public PlugHostFolderTest, public testing::WithParamInterface<SweepPage> {};

std::string PageName(const testing::TestParamInfo<SweepPage>& info) { return info.param.producer; }
}  // namespace

// How GoogleTest names a page in its messages.
void PrintTo(const SweepPage& page, std::ostream* out) { *out << page.producer << " page " << page.page; }

namespace {
// Runs the sequence and judges it; a failing one is reported (and
// shortened and kept, as the environment asks).
void RunAndJudge(const fs::path& dir, SweepTools& tools, SweepSequence& sequence) {
  const SweepPage& page = sequence.page;
  const uint64_t seed = sequence.seed;
  const fs::path work = dir / ("seed" + std::to_string(seed));
  const SweepRuns runs = RunSessions(dir / "plug_ins", work, sequence);
  if (const char* record = std::getenv("DV_SESSION_SWEEP_RECORD"); record && *record) {
    fs::create_directories(record);
    std::ofstream(fs::path(record) / (page.producer + "-" + std::to_string(seed) + ".txt")) << WrittenSequence(sequence);
  }
  const SweepResult result = JudgeAll(dir / "plug_ins", work, tools, runs, sequence);
  // How far the per-step Undo check reached, for the long runs' logs.
  std::printf("seed %llu, %s: %d of %d Undo steps judged\n", static_cast<unsigned long long>(seed),
              page.producer.c_str(), result.undoStepsJudged, result.undoStepsMade);
  if (result.findings.empty()) {
    fs::remove_all(work);
    return;
  }
  std::string report = "seed " + std::to_string(seed) + ", " + page.producer + " (" + page.file + " page " +
                       std::to_string(page.page) + "), " + std::to_string(result.undoSteps) + " steps to undo:\n" +
                       sequence.Describe() + result.Report() + "the sequence (plughost run, over a copy of the file):\n" +
                       ReproductionScript(sequence, "copy.pdf", "saved.pdf");
  if (const char* shorten = std::getenv("DV_SESSION_SWEEP_SHORTEN"); shorten && *shorten) {
    std::set<std::string> checks;
    for (const SweepFinding& f : result.findings)
      if (f.check != "run") checks.insert(f.check);
    for (const std::string& check : checks) {
      const SweepSequence shortest = Shortened(dir / "plug_ins", dir / "shorten", tools, sequence, check);
      report += "shortest sequence that fails the " + check + " check:\n" + shortest.Describe() +
                ReproductionScript(shortest, "copy.pdf", "saved.pdf");
    }
  }
  if (const char* keep = std::getenv("DV_SESSION_SWEEP_KEEP"); keep && *keep) {
    const fs::path kept = fs::path(keep) / (page.producer + "-seed" + std::to_string(seed));
    fs::remove_all(kept);
    fs::create_directories(kept.parent_path());
    fs::copy(work, kept, fs::copy_options::recursive);
    std::ofstream(kept / "report.txt") << report << "\nfirst run:\n" << runs.first.out << runs.first.err
                                       << "\nsecond run:\n" << runs.second.out << runs.second.err;
    report += "kept in " + kept.string() + "\n";
  }
  ADD_FAILURE() << report;
  fs::remove_all(work);
}

// Every seed's sequence on the page.
void SweepThePage(const fs::path& dir, const SweepPage& page) {
  PageText text = ReadPageText(page.file, page.page);
  ASSERT_GT(text.lines.size(), 3u) << page.file << " page " << page.page;
  FindLinesInForms(dir / "plug_ins", page, text);
  SweepTools tools((dir / "tools").string(), 72);
  const ParagraphAt paragraphAt = ParagraphsShown(dir / "plug_ins", page);
  for (const uint64_t seed : sweep_inputs::SeedsFromEnvironment(
           "DV_SESSION_SWEEP_SEEDS", page.ciSeeds.empty() ? std::vector<uint64_t>{1, 2, 3} : page.ciSeeds)) {
    SweepSequence sequence = MakeSequence(page, text, seed, Steps(page), paragraphAt);
    ASSERT_FALSE(sequence.steps.empty());
    RunAndJudge(dir, tools, sequence);
  }
}
}  // namespace

TEST_P(SessionSweep, SequencesKeepThePageWhole) {
  const SweepPage& page = GetParam();
  if (const char* only = std::getenv("DV_SESSION_SWEEP_PAGES"); only && *only && page.producer.find(only) == std::string::npos)
    GTEST_SKIP() << "not among the pages asked for";
  SweepThePage(dir_, page);
}

// The same on pages no test keeps, as scripts/session-sweep-long is told.
TEST_F(PlugHostFolderTest, SessionSweepOnOtherFiles) {
  const char* given = std::getenv("DV_SESSION_SWEEP_FILES");
  if (!given || !*given) GTEST_SKIP() << "no other files given";
  std::istringstream in(given);
  for (std::string entry; std::getline(in, entry, ',');) {
    const size_t colon = entry.rfind(':');
    const SweepPage page{fs::path(entry.substr(0, colon)).stem().string(), entry.substr(0, colon),
                         colon == std::string::npos ? 1 : std::stoi(entry.substr(colon + 1))};
    SCOPED_TRACE(entry);
    SweepThePage(dir_, page);
  }
}

INSTANTIATE_TEST_SUITE_P(Producers, SessionSweep, testing::ValuesIn(kSweepPages), PageName);

namespace {
// Sequences kept whole in tests/e2e/sweep-sequences (PRODUCER-SEED.txt,
// written by DV_SESSION_SWEEP_RECORD): each the steps a seed made on its
// page when it showed a fault since mended. They are replayed as written,
// by the sweep's checks, so that each fault stays covered by exactly the
// steps that showed it, whatever the generator makes of the seed now.
struct ReplayedSequence {
  const char* producer;  // the page of kSweepPages
  uint64_t seed;
};
const ReplayedSequence kReplayedSequences[] = {
    // a move of a word in the included page's form moves the whole form
    {"pdfTeXForm", 29957884},
    // the form written again after a paragraph edit keeps its placement
    {"pdfTeXForm", 29958051},
    // paragraph edits beside TeX logos in ActualText spans lost text into a
    // logo's span; 52010 left a LaTeX logo's lowered E behind
    {"pdfTeXLogos", 9103},
    {"pdfTeXLogos", 9105},
    {"pdfTeXLogos", 9107},
    {"pdfTeXLogos", 9109},
    {"pdfTeXLogos", 52010},
    // a letter redone in an edit opened again on text under the page's flip
    // came back mirrored
    {"cairoListing", 304},
    // a line written back by an edit, then gathered into a paragraph: each
    // glyph took a text object of its own under a placement a few 1/65536
    // of a point off its neighbours', and a near-one size that parted words
    {"cairo", 29994007},
    // a paragraph edit's start redone on the page read back after a line
    // edit kept the elements its replay reached: the next Delete lost a line
    {"cairo", 30101002},
    // a listing's option typed wider than its frame ran on past its right
    // edge
    {"cairoListing", 93050000},
    // a centred authors' line, longer than the line under it, centred in a
    // frame cut to that line and past its right edge
    {"LuaTeX", 31500002},
    // text under a scale: a text edit folded the scale into the run's size
    // in the session and not in the file
    {"Quartz", 1},
    {"Quartz", 5},
    {"Quartz", 10},
    {"Quartz", 13},
    // a pasted colour space named as the clipboard document named it: the
    // page came out another way in each process the sweep ran
    {"Quartz", 31500000},
    // a letter typed into a word, set right, that pdftotext -raw reads as
    // words of their own: the frame check took them for a spread line
    {"Skia", 93060001},
};

class ReplayedSweep : public PlugHostFolderTest, public testing::WithParamInterface<ReplayedSequence> {};

std::string ReplayName(const testing::TestParamInfo<ReplayedSequence>& info) {
  return std::string(info.param.producer) + "_" + std::to_string(info.param.seed);
}

// How GoogleTest names a replayed sequence in its messages.
void PrintTo(const ReplayedSequence& replayed, std::ostream* out) {
  *out << replayed.producer << " seed " << replayed.seed;
}
}  // namespace

TEST_P(ReplayedSweep, SequenceKeepsThePageWhole) {
  const ReplayedSequence& replayed = GetParam();
  const auto page = std::find_if(std::begin(kSweepPages), std::end(kSweepPages),
                                 [&](const SweepPage& p) { return p.producer == replayed.producer; });
  ASSERT_NE(page, std::end(kSweepPages)) << replayed.producer;
  const fs::path file = fs::path(DV_TEST_DATA_DIR "/e2e/sweep-sequences") /
                        (std::string(replayed.producer) + "-" + std::to_string(replayed.seed) + ".txt");
  SweepSequence sequence = ReadSequence(FileBytes(file.string()), *page);
  ASSERT_FALSE(sequence.steps.empty()) << file;
  ASSERT_EQ(sequence.seed, replayed.seed) << file;
  SweepTools tools((dir_ / "tools").string(), 72);
  RunAndJudge(dir_, tools, sequence);
}

INSTANTIATE_TEST_SUITE_P(Replayed, ReplayedSweep, testing::ValuesIn(kReplayedSequences), ReplayName);

// Each check of the sweep fails where its fault is put in: a sequence that
// types two letters into a line of a gropdf page passes every check; the
// same runs judged as if no line had been touched fail the glyph and pixel
// checks, with the whole save cut short the qpdf check; runs with two Undos
// (one would leave the edit's start alone, which the edit's end forgets)
// and two Redos too few fail the undo and redo checks, with the fresh
// process probing other places the fresh-read check, and with a Redo of
// nothing left the run check.
TEST_F(PlugHostFolderTest, SessionSweepChecksEachCanFail) {
  const SweepPage page{"gropdf", DV_TEST_DATA_DIR "/e2e/fixtures/gropdf-letter.pdf", 1};
  SweepSequence sequence = TypedLetters(page, ReadPageText(page.file, page.page));
  ASSERT_EQ(sequence.steps.size(), 1u);
  SweepTools tools((dir_ / "tools").string(), 72);

  const fs::path soundWork = std::getenv("DV_SESSION_SWEEP_KEEP") ? fs::path(std::getenv("DV_SESSION_SWEEP_KEEP")) / "harness" : dir_ / "sound";
  const SweepRuns runs = RunSessions(dir_ / "plug_ins", soundWork, sequence);
  ASSERT_EQ(runs.undoSteps, 4) << runs.first.out << runs.first.err;
  const SweepResult sound = Judge(tools, runs, sequence);
  EXPECT_TRUE(sound.findings.empty()) << sound.Report();
  // The letters changed the page: the save is no copy of the file opened.
  EXPECT_NE(tools.NormalForm(runs.saved), tools.NormalForm(runs.opened));

  const SweepResult untouched = Judge(tools, runs, sequence, kFaultForgetTouched);
  EXPECT_TRUE(untouched.Has("glyphs")) << untouched.Report();
  EXPECT_TRUE(untouched.Has("pixels")) << untouched.Report();
  const SweepResult cut = Judge(tools, runs, sequence, kFaultCutSave);
  EXPECT_TRUE(cut.Has("qpdf")) << cut.Report();

  const SweepRuns faulty = RunSessions(dir_ / "plug_ins", dir_ / "faulty", sequence,
                                       kFaultUndoShort | kFaultRedoShort | kFaultProbeOtherPlace | kFaultExtraRedo);
  const SweepResult wrong = Judge(tools, faulty, sequence);
  for (const char* check : {"undo", "redo", "fresh", "run"}) EXPECT_TRUE(wrong.Has(check)) << check << "\n" << wrong.Report();
  for (const char* check : {"glyphs", "pixels", "qpdf"}) EXPECT_FALSE(wrong.Has(check)) << check << "\n" << wrong.Report();
}

// The sweep's clicks keep off what its earlier steps may have moved: no
// click falls in the band of a line an earlier step touched, nor in the
// paragraph that Edit Paragraph framed for an earlier paragraph edit that
// changed text, unless an Undo took that step back whole since.
// (Once a click at a word's place on a line where a typed letter had moved
// the words fell in a gap and took the next line's text.)
TEST_F(PlugHostFolderTest, SessionSweepClicksKeepOffChangedLines) {
  const SweepPage page{"gropdf", DV_TEST_DATA_DIR "/e2e/fixtures/gropdf-letter.pdf", 1};
  const PageText text = ReadPageText(page.file, page.page);
  const ParagraphAt paragraphAt = ParagraphsShown(dir_ / "plug_ins", page);
  int clicks = 0, afterChanges = 0;
  for (const uint64_t seed : {29958219ull, 1ull, 2ull, 3ull, 4ull, 5ull}) {
    const SweepSequence sequence = MakeSequence(page, text, seed, 10, paragraphAt);
    std::map<size_t, std::vector<TextBand>> changed;  // by the step that changed them
    for (size_t i = 0; i < sequence.steps.size(); ++i) {
      const SweepStep& step = sequence.steps[i];
      std::istringstream script(step.script);
      for (std::string line; std::getline(script, line);) {
        double x = 0, y = 0;
        if (std::sscanf(line.c_str(), "click %lf %lf", &x, &y) != 2) continue;
        ++clicks;
        afterChanges += changed.empty() ? 0 : 1;
        for (const auto& [by, bands] : changed)
          for (const TextBand& band : bands)
            EXPECT_FALSE(band.Holds(text.top - y, text.top - y))
                << "seed " << seed << ": " << step.what << " clicks in " << band.top << "-" << band.bottom
                << " of step " << by + 1 << "\n"
                << sequence.Describe();
      }
      for (const int back : step.takesBack) changed.erase(static_cast<size_t>(back));
      std::vector<TextBand> bands = step.touched;
      if (step.frame >= 0 && !step.touched.empty())
        if (const std::optional<TextBand> frame = paragraphAt(step.probe[0], step.probe[1])) bands.push_back(*frame);
      if (!bands.empty()) changed[i] = bands;
    }
  }
  EXPECT_GT(afterChanges, 20) << clicks;
}

namespace {
// The entries a step leaves on the session's undo list, told from its keys
// as its description lists them: an edit's start and end, each letter
// typed, less each Undo and more each Redo inside it; a Delete of a
// selection one. None when the keys do not tell it (a Backspace or Delete
// in an edit may delete nothing).
std::optional<int> EntriesOf(const SweepStep& step) {
  if (step.what.rfind("delete the run", 0) == 0) return 1;
  if (step.what.rfind("Edit ", 0) != 0) return std::nullopt;
  std::istringstream keys(step.what.substr(step.what.find("):") + 2));
  int letters = 0;
  for (std::string key; keys >> key;) {
    if (key == "Backspace" || key == "Delete") return std::nullopt;
    letters += key.size() == 1 ? 1 : key == "Undo" ? -1 : key == "Redo" ? 1 : 0;
  }
  // An edit with no letter left forgets its start and leaves no entry.
  return letters > 0 ? 2 + letters : 0;
}
}  // namespace

// What the sweep's Undos give back is what the session gives back: where
// an Undo step's Undos take back exactly the steps before it since some
// step, as the sweep claims, the page saved after it is the page saved
// before those steps, in qpdf's normal form.
TEST_F(PlugHostFolderTest, SessionSweepUndoGivesBackTheStepsItTakesBack) {
  const SweepPage page{"gropdf", DV_TEST_DATA_DIR "/e2e/fixtures/gropdf-letter.pdf", 1};
  const PageText text = ReadPageText(page.file, page.page);
  const ParagraphAt paragraphAt = ParagraphsShown(dir_ / "plug_ins", page);
  SweepTools tools((dir_ / "tools").string(), 72);
  int compared = 0;
  for (uint64_t seed = 1; seed <= 60 && compared < 3; ++seed) {
    const SweepSequence sequence = MakeSequence(page, text, seed, 12, paragraphAt);
    for (size_t k = 0; k < sequence.steps.size() && compared < 3; ++k) {
      const SweepStep& step = sequence.steps[k];
      if (step.takesBack.empty()) continue;
      int undo = 0, redo = 0;
      ASSERT_EQ(std::sscanf(step.what.c_str(), "Undo %d, Redo %d", &undo, &redo), 2) << step.what;
      // The steps taken back are those just before, each of entries its
      // keys tell, together all the Undos asked, none redone.
      const size_t first = static_cast<size_t>(step.takesBack.front());
      int entries = 0;
      bool told = redo == 0 && step.takesBack.size() == k - first, changes = false;
      for (size_t i = first; told && i < k; ++i) {
        const std::optional<int> e = EntriesOf(sequence.steps[i]);
        told = e && step.takesBack[i - first] == static_cast<int>(i);
        entries += e.value_or(0);
        changes = changes || !sequence.steps[i].touched.empty();
      }
      if (!told || !changes || entries != undo) continue;
      SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(k + 1) + "\n" + sequence.Describe());
      const std::vector<std::string> saves =
          SavesAfter(dir_ / "plug_ins", dir_ / ("seed" + std::to_string(seed)), sequence, {first, k, k + 1});
      // The steps taken back changed the page, and the Undos gave it back.
      // (The page's date of change is the Undo's own.)
      const std::string before = NormalFormWithoutDates(tools.NormalForm(saves[0]));
      EXPECT_NE(NormalFormWithoutDates(tools.NormalForm(saves[1])), before);
      EXPECT_TRUE(NormalFormWithoutDates(tools.NormalForm(saves[2])) == before)
          << FirstNormalFormDifference(before, NormalFormWithoutDates(tools.NormalForm(saves[2])));
      ++compared;
    }
  }
  EXPECT_EQ(compared, 3);
}

// Which Undo steps the per-step Undo check judges, and against which page,
// from the undo list's lengths after each step: an Undo step whose Undos
// and Redos reach a length the list had after a step is judged against the
// page after that step, also on the far side of a Redo and after a step
// merged into the one before; a length that a step in between replaced, a
// place inside an edit (a length no step ended at) or a length not known
// is not judged against.
TEST(SessionSweepUndoJudgement, UndoStepsAreJudgedWhereTheListsLengthTellsThePage) {
  const struct {
    const char* name;
    std::vector<const char*> steps;  // "U u r": Undo u, Redo r; any other a step
    std::vector<int> lengths;        // after 0, 1, ... steps
    std::vector<std::pair<size_t, size_t>> judged;  // (Undo step, steps the page stood after)
  } cases[] = {
      {"a step taken back whole", {"edit", "paste", "U 1 0"}, {0, 4, 5, 4}, {{2, 1}}},
      {"two steps, to the page opened", {"edit", "paste", "U 5 0"}, {0, 4, 5, 0}, {{2, 0}}},
      {"redone", {"edit", "paste", "U 1 1"}, {0, 4, 5, 5}, {{2, 2}}},
      {"into an edit", {"edit", "U 3 2"}, {0, 4, 3}, {}},
      {"a step merged into the one before", {"paste", "size", "U 1 0"}, {0, 1, 1, 0}, {{2, 0}}},
      {"a length replaced", {"edit", "U 4 0", "paste", "U 1 0"}, {0, 4, 0, 1, 0}, {{1, 0}, {3, 0}}},
      {"a later step drops the Redo", {"edit", "paste", "U 1 0", "split", "U 2 2"}, {0, 4, 5, 4, 4, 4}, {{2, 1}, {4, 4}}},
      {"a length a later step passed over", {"edit", "paste", "U 1 0", "edit", "U 1 0"}, {0, 4, 5, 4, 6, 5}, {{2, 1}}},
      {"back to a page an Undo reached", {"edit", "U 1 0", "U 0 1", "U 1 0"}, {0, 4, 3, 4, 3}, {{2, 1}, {3, 2}}},
      {"a length not known", {"edit", "paste", "U 1 0"}, {0, -1, 5, 4}, {}},
      {"Undos refused", {"edit", "U 2 0"}, {0, 4, 4}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SweepSequence sequence;
    for (const char* step : c.steps) {
      SweepStep s;
      int undo = 0, redo = 0;
      s.what = std::sscanf(step, "U %d %d", &undo, &redo) == 2
                   ? "Undo " + std::to_string(undo) + ", Redo " + std::to_string(redo)
                   : step;
      sequence.steps.push_back(s);
    }
    std::vector<std::pair<size_t, size_t>> judged;
    for (const UndoJudgement& j : UndoStatesKept(sequence, c.lengths)) judged.push_back({j.step, j.stood});
    EXPECT_EQ(judged, c.judged);
  }
}

// The frame check's lone letters are read by the letters' places: glyphs
// the content splits into words of their own but sets side by side on one
// baseline (a letter typed into a word, as pdftotext -raw reads Skia's
// "l" "t" "ast") read as one word; letters parted by a gap, on another
// baseline, or drawn over one another stand alone.
TEST(SessionSweepFrameJudgement, LettersStandAloneWhereTheirPlacesPartThem) {
  const auto word = [](const char* text, double x0, double x1, double y0 = 268.3, double y1 = 280.58) {
    return PageWord{text, x0, y0, x1, y1};
  };
  const struct {
    const char* name;
    std::vector<PageWord> words;
    int alone;
  } cases[] = {
      {"a letter typed into a word",
       {word("l", 327.6089, 330.0516), word("t", 330.0517, 333.1064), word("ast", 333.1058, 347.7699)}, 0},
      {"split in content order, read back to front",
       {word("ast", 333.1058, 347.7699), word("l", 327.6089, 330.0516), word("t", 330.0517, 333.1064)}, 0},
      {"a word of one letter between blanks", {word("a", 318.44, 324.56), word("last", 327.61, 344.72)}, 1},
      {"a line spread letter by letter",
       {word("l", 327.6, 330.0), word("a", 331.2, 337.3), word("s", 338.5, 344.0), word("t", 345.2, 348.3)}, 4},
      {"spread by less than a word gap but more than the letters meet",
       {word("l", 327.6, 330.0), word("a", 330.8, 336.9), word("st", 337.7, 346.3)}, 2},
      {"a letter raised off the baseline",
       {word("l", 327.6, 330.0), word("t", 330.0, 333.1, 265.3, 277.58), word("ast", 333.1, 347.8)}, 2},
      {"a letter drawn over another", {word("x", 327.6, 333.7), word("x", 327.6, 333.7)}, 2},
      {"a letter outside the band", {word("l", 327.6, 330.0, 300, 312.28)}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LettersStandingAlone(c.words, TextBand{260, 290}), c.alone);
  }
}

// A sequence written out reads back as it was, to the last bit of each
// band and place; a line it cannot hold is refused.
TEST_F(PlugHostFolderTest, SessionSweepSequencesReadBackAsWritten) {
  const SweepPage page{"gropdf", DV_TEST_DATA_DIR "/e2e/fixtures/gropdf-letter.pdf", 1};
  const SweepSequence made =
      MakeSequence(page, ReadPageText(page.file, page.page), 29958219, 10, ParagraphsShown(dir_ / "plug_ins", page));
  ASSERT_EQ(made.steps.size(), 10u);
  const std::string written = WrittenSequence(made);
  const SweepSequence read = ReadSequence("# a comment\n" + written, page);
  EXPECT_EQ(read.seed, made.seed);
  EXPECT_EQ(read.undoable, made.undoable);
  EXPECT_EQ(read.Script(), made.Script());
  EXPECT_EQ(read.Describe(), made.Describe());
  ASSERT_EQ(read.steps.size(), made.steps.size());
  for (size_t i = 0; i < made.steps.size(); ++i) {
    const SweepStep &a = made.steps[i], &b = read.steps[i];
    ASSERT_EQ(a.touched.size(), b.touched.size()) << a.what;
    for (size_t t = 0; t < a.touched.size(); ++t) {
      EXPECT_EQ(a.touched[t].top, b.touched[t].top) << a.what;
      EXPECT_EQ(a.touched[t].bottom, b.touched[t].bottom) << a.what;
    }
    EXPECT_EQ(a.probe, b.probe) << a.what;
    EXPECT_EQ(a.takesBack, b.takesBack) << a.what;
    EXPECT_EQ(std::tie(a.frame, a.typed, a.selection, a.lift), std::tie(b.frame, b.typed, b.selection, b.lift)) << a.what;
  }
  EXPECT_EQ(WrittenSequence(read), written);
  EXPECT_THROW(ReadSequence(written + "tuoched 1 2\n", page), std::runtime_error);
  EXPECT_THROW(ReadSequence("touched 1 2\n" + written, page), std::runtime_error);
}

// Split in Words is asked only where the session offers it: where the click
// took no text run the run does not stop at the item's refusal; the step is
// kept without it, marked as not offered, and the checks hold after it.
// Where the click took a run, the step keeps the command.
TEST_F(PlugHostFolderTest, SessionSweepSplitsOnlyWhereOffered) {
  const SweepPage page{"gropdf", DV_TEST_DATA_DIR "/e2e/fixtures/gropdf-letter.pdf", 1};
  SweepSequence sequence = SplitsAsked(page, ReadPageText(page.file, page.page));
  ASSERT_EQ(sequence.steps.size(), 2u);
  const std::string split = "menu KWEL:Dorvane_SplitInWords\n";
  for (const SweepStep& step : sequence.steps) ASSERT_NE(step.script.find(split), std::string::npos) << step.what;
  SweepTools tools((dir_ / "tools").string(), 72);
  const SweepRuns runs = RunSessions(dir_ / "plug_ins", dir_ / "splits", sequence);
  const SweepResult result = Judge(tools, runs, sequence);
  EXPECT_TRUE(result.findings.empty()) << result.Report() << sequence.Describe();
  EXPECT_EQ(sequence.steps[0].script.find(split), std::string::npos);
  EXPECT_NE(sequence.steps[0].what.find("Split in Words is not offered"), std::string::npos)
      << sequence.steps[0].what;
  EXPECT_NE(sequence.steps[1].script.find(split), std::string::npos);
  EXPECT_EQ(sequence.steps[1].what.find("not offered"), std::string::npos) << sequence.steps[1].what;
  // The word split is the one step the session can undo.
  EXPECT_EQ(runs.undoSteps, 1) << runs.first.out << runs.first.err;
}

// The sweep counts the steps a sequence leaves to undo as the session keeps
// them: on an xdvipdfmx page, whose fonts are subsets not installed, letters
// typed in Edit Paragraph after End are each a step, so that the Undos the
// sequence asks for next are all taken. Once the sweep's one answer went to
// the subset notice, which came first there, the licensing question after
// it was declined, the letters dropped, and the sequence's Undos ran out.
TEST_F(PlugHostFolderTest, SessionSweepCountsEachLetterTypedAsAStep) {
  const SweepPage page{"xdvipdfmx", DV_TEST_DATA_DIR "/e2e/fixtures/xdvipdfmx-luapackageloader.pdf", 1};
  SweepSequence sequence =
      MakeSequence(page, ReadPageText(page.file, page.page), 29958132, 4, ParagraphsShown(dir_ / "plug_ins", page));
  ASSERT_EQ(sequence.steps.size(), 4u);
  ASSERT_NE(sequence.steps[1].what.find("End h End a Escape"), std::string::npos) << sequence.Describe();
  ASSERT_EQ(sequence.steps[3].what, "Undo 3, Redo 2") << sequence.Describe();
  // The edit's start, two letters and end, one Undo, then three Undos and
  // two Redos; Paste Attributes before them is left uncounted.
  EXPECT_EQ(sequence.undoable, 2);
  SweepTools tools((dir_ / "tools").string(), 72);
  const SweepRuns runs = RunSessions(dir_ / "plug_ins", dir_ / "letters", sequence);
  EXPECT_EQ(runs.undoSteps, sequence.undoable + 1) << runs.first.out << runs.first.err;
  const SweepResult result = Judge(tools, runs, sequence);
  EXPECT_TRUE(result.findings.empty()) << result.Report() << sequence.Describe();
  // The save after the sequence holds the first letter, redone, and not
  // the second, undone.
  const std::string before = ToolOutput("pdftotext -raw -f 1 -l 1 '" + page.file + "' - 2>/dev/null");
  const std::string after = ToolOutput("pdftotext -raw -f 1 -l 1 '" + runs.saved + "' - 2>/dev/null");
  const auto count = [](const std::string& text, char c) { return std::count(text.begin(), text.end(), c); };
  EXPECT_EQ(count(after, 'h'), count(before, 'h') + 1);
  EXPECT_EQ(count(after, 'a'), count(before, 'a'));
}

// Attributes pasted in one document, then in another in the same session:
// the colour space the paste brings is named by the page's own resources,
// not by how many samples the clipboard document has held, so that a line
// edit's Undo 3, Redo 3 and the save give the page the objects a fresh
// session writes (the third document once got /CS2 for /CS1, the
// fourth /CS3).
TEST_F(PlugHostFolderTest, PastedColourSpaceKeepsItsNameWhateverTheSessionPastedBefore) {
  const fs::path source = DV_TEST_DATA_DIR "/e2e/fixtures/quartz-mie.pdf";
  for (const char* name : {"first.pdf", "second.pdf", "alone.pdf", "after.pdf"}) fs::copy_file(source, dir_ / name);
  auto pasteAndEdit = [&](const char* file) {
    return "open \"" + (dir_ / file).string() +
           "\"\npage 4\nbutton KWEL:Dorvane_ToolCopyAndPaste\nidle\nclick 183.16 391.06 ctrl\nclick 117.36 184.66\n"
           "button KWEL:Dorvane_ToolEditLine\nclick 470.52 330.34\nkey Backspace\nkey e\nkey Backspace\nkey Escape\n"
           "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Undo\n"
           "menu KWEL:Dorvane_Redo\nmenu KWEL:Dorvane_Redo\nmenu KWEL:Dorvane_Redo\n";
  };
  const PlugHostResult alone = Run(pasteAndEdit("alone.pdf") + "save \"" + (dir_ / "alone-saved.pdf").string() + "\"\nclose discard\n");
  ASSERT_EQ(alone.exitCode, 0) << alone.out << alone.err;
  // The clipboard document holds a sample of each document's paste.
  const PlugHostResult after = Run(pasteAndEdit("first.pdf") + "close discard\n" + pasteAndEdit("second.pdf") +
                                   "close discard\n" + pasteAndEdit("after.pdf") + "save \"" +
                                   (dir_ / "after-saved.pdf").string() + "\"\nclose discard\n");
  ASSERT_EQ(after.exitCode, 0) << after.out << after.err;
  auto show = [&](const char* file, const char* path) {
    return ToolOutput("mutool show -b '" + (dir_ / file).string() + "' " + path + " 2>&1");
  };
  const std::string spaces = show("alone-saved.pdf", "pages/4/Resources/ColorSpace");
  ASSERT_NE(spaces.find("/CS1 "), std::string::npos) << spaces;  // the paste brought a colour space
  EXPECT_EQ(show("after-saved.pdf", "pages/4/Resources/ColorSpace"), spaces);
  EXPECT_EQ(show("after-saved.pdf", "pages/4/Contents"), show("alone-saved.pdf", "pages/4/Contents"));
}
