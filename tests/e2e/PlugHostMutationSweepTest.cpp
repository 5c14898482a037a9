// The mutation sweep through plughost over small real files of many
// producers, and the harness's own test: each of its judges finds the fault
// it is there for, shown with a stand-in for plughost that commits it.
//
// CI runs the seeds 1 to 15 of every file (about a minute on two cores);
// scripts/mutation-sweep runs more seeds, new ones each time, through the
// variables DV_MUTATION_SEEDS ("FIRST:COUNT"), DV_MUTATION_FILES (paths
// joined by ':'), DV_MUTATION_JOBS, DV_MUTATION_KEEP (a folder that
// keeps each mutant that was found at fault, with what was found) and
// DV_MUTATION_KIND (only the mutants whose description holds this text).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <set>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/MutationSweep.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/PdfToolChecks.h"
#include "tests/support/ToolOutput.h"

namespace {
namespace fs = std::filesystem;

// Small files of many producers, in the structure they were written in
// (their origins in the READMEs of their folders).
std::vector<std::string> MutationSources() {
  if (const char* list = std::getenv("DV_MUTATION_FILES"); list && *list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string path; std::getline(in, path, ':');)
      if (!path.empty()) out.push_back(path);
    return out;
  }
  const std::string tests = DV_TEST_DATA_DIR;
  return {
      tests + "/e2e/fixtures/gs-threads.pdf",               // Ghostscript: two pages, article threads
      tests + "/e2e/fixtures/gs-form.pdf",                  // Ghostscript: a form with a /Matrix
      tests + "/e2e/fixtures/fop-pages.pdf",                // FOP: a classic table
      tests + "/e2e/fixtures/pdftex-inherited-boxes.pdf",   // pdfTeX: cross-reference and object streams
      tests + "/e2e/fixtures/writer-background.pdf",        // LibreOffice: tagged, two pages
      tests + "/e2e/fixtures/img2pdf-rgb16.pdf",            // img2pdf
      tests + "/platform/host/corpus/imagemagick-cmyk-jpeg.pdf",  // ImageMagick
      tests + "/platform/host/corpus/cairo-features.pdf",   // cairo
      tests + "/e2e/fixtures/five-pages.pdf",               // qpdf: pages of several producers joined
      tests + "/e2e/fixtures/groff-pages.pdf",              // groff's gropdf
      tests + "/e2e/sweep/gs-shared.pdf",                   // Ghostscript rewritten with object streams
      tests + "/e2e/fixtures/luatex-lua-typo-demo.pdf",     // LuaTeX: cross-reference and object streams
      tests + "/e2e/fixtures/excel-ezra-chart.pdf",         // Microsoft Excel through Distiller: linearized
  };
}

// Seeds FIRST to FIRST + COUNT - 1.
std::pair<uint64_t, uint64_t> MutationSeeds() {
  uint64_t first = 1, count = 15;
  if (const char* seeds = std::getenv("DV_MUTATION_SEEDS"); seeds && *seeds) {
    first = std::strtoull(seeds, nullptr, 10);
    if (const char* colon = std::strchr(seeds, ':')) count = std::strtoull(colon + 1, nullptr, 10);
  }
  return {first, count};
}

int MutationJobs() {
  const char* jobs = std::getenv("DV_MUTATION_JOBS");
  return jobs && std::atoi(jobs) > 0 ? std::atoi(jobs) : 2;
}

class PlugHostMutationSweep : public WinRootTest {};

TEST_F(PlugHostMutationSweep, MutantsOfRealFilesOpenPreflightAndSaveSoundly) {
  const std::vector<std::string> sources = MutationSources();
  const auto [first, count] = MutationSeeds();
  struct Case {
    std::string source;
    uint64_t seed;
  };
  std::vector<Case> cases;
  for (uint64_t seed = first; seed < first + count; ++seed)
    for (const std::string& source : sources) cases.push_back({source, seed});
  const char* keep = std::getenv("DV_MUTATION_KEEP");
  const char* kind = std::getenv("DV_MUTATION_KIND");
  std::atomic<size_t> next{0};
  std::mutex found;
  std::vector<std::string> findings;
  auto worker = [&](int index) {
    SweepSetup setup;
    setup.plughost = DV_PLUGHOST;
    setup.plugins = DV_PLUGINS_DIR;
    setup.profile = std::string(DV_SAMPLES_DIR) + "/press-check.vqz";
    setup.work = Path("worker" + std::to_string(index));
    for (size_t i; (i = next++) < cases.size();) {
      const Case& c = cases[i];
      const std::string name = fs::path(c.source).filename().string();
      const Mutant mutant = MutateFile(FileBytes(c.source), c.seed ^ std::hash<std::string>{}(name));
      if (kind && mutant.what.find(kind) == std::string::npos) continue;
      const std::vector<std::string> faults = SweepMutant(setup, mutant);
      if (faults.empty()) continue;
      std::string text = name + " seed " + std::to_string(c.seed) + " (" + mutant.what + "):\n";
      for (const std::string& f : faults) text += "  " + f + "\n";
      std::lock_guard<std::mutex> lock(found);
      findings.push_back(text);
      if (keep && *keep) {
        const std::string stem = std::string(keep) + "/" + fs::path(name).stem().string() + "-" + std::to_string(c.seed);
        fs::create_directories(keep);
        std::ofstream(stem + ".pdf", std::ios::binary) << mutant.bytes;
        std::ofstream(stem + ".txt") << text;
      }
    }
  };
  std::vector<std::thread> workers;
  for (int i = 0; i < MutationJobs(); ++i) workers.emplace_back(worker, i);
  for (std::thread& t : workers) t.join();
  std::string all;
  for (const std::string& f : findings) all += f;
  EXPECT_TRUE(findings.empty()) << findings.size() << " of " << cases.size() << " mutants went wrong:\n" << all;
}

TEST(MutationSweepMutants, TheSameSeedGivesTheSameMutantAndSeedsDiffer) {
  const std::string source = FileBytes(std::string(DV_TEST_DATA_DIR) + "/e2e/fixtures/gs-form.pdf");
  ASSERT_FALSE(source.empty());
  std::set<std::string> kinds;
  size_t changed = 0;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    const Mutant a = MutateFile(source, seed), b = MutateFile(source, seed);
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(a.what, b.what);
    changed += a.bytes != source;
    kinds.insert(a.what.substr(a.what.find_first_not_of("0123456789 ")));
  }
  EXPECT_GE(changed, 195u);
  // Every kind of damage the sweep makes turns up among 200 seeds.
  EXPECT_GE(kinds.size(), 14u) << ::testing::PrintToString(kinds);
}

// The pages other readers find are those they read, not the count a
// damaged page tree states: where poppler gives up on a /Count far above
// the file's objects, qpdf's walk of the tree counts, errors in the
// pages' contents or not, entries of objects the file lacks not.
TEST_F(PlugHostMutationSweep, ThePagesOtherReadersFindAreNotTheStatedCount) {
  const std::string path = Path("counted.pdf");
  std::ofstream(path, std::ios::binary) << HandWrittenPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 99999999 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>", "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"});
  EXPECT_EQ(ReadersPages(path), 2);
  EXPECT_EQ(QpdfPages(path), 2);
  // A page whose contents name object 0, which qpdf reports as an error
  // while it lists the page.
  std::ofstream(path, std::ios::binary) << HandWrittenPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents [0 0 R] >>"});
  EXPECT_EQ(QpdfPages(path), 1);
  EXPECT_EQ(QpdfPages(Path("no-such.pdf")), -1);
  // An entry of the tree whose object the file lacks is no page.
  std::ofstream(path, std::ios::binary) << HandWrittenPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 9 0 R] /Count 2 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"});
  EXPECT_EQ(QpdfPages(path), 1);
  EXPECT_EQ(ReadersPagesOnceUpdated(path), 1);
  // A linearized file whose last page's contents name no object: poppler
  // reads the page through the file's hints, not once a revision is
  // appended (a save in place).
  const std::string fixture = std::string(DV_TEST_DATA_DIR) + "/e2e/fixtures/excel-ezra-chart.pdf";
  EXPECT_EQ(ReadersPagesOnceUpdated(fixture), 6);
  std::string excel = FileBytes(fixture);
  const size_t contents = excel.find("/Contents 15 0 R");
  ASSERT_NE(contents, std::string::npos);
  excel.replace(contents, 16, "/Contents -1 0 R");
  std::ofstream(path, std::ios::binary) << excel;
  EXPECT_EQ(ReadersPages(path), 6);
  EXPECT_EQ(ReadersPagesOnceUpdated(path), 5);
}

// This program stands in for a run that takes too much memory: started
// with DV_MUTATION_MEMORY_HOG set to a number of megabytes, it takes them
// (writing to each page) and ends at once, before any test runs. No other
// program (a python3 that a version manager's shim starts slowly under
// load) is asked to, so the memory case cannot be mistaken for a hang.
const bool kMemoryHog = [] {
  const char* megabytes = std::getenv("DV_MUTATION_MEMORY_HOG");
  if (!megabytes) return false;
  const size_t bytes = static_cast<size_t>(std::atol(megabytes)) << 20;
  char* taken = static_cast<char*>(std::malloc(bytes));
  for (size_t i = 0; taken && i < bytes; i += 4096) taken[i] = 1;
  std::_Exit(taken ? 0 : 1);
}();

// A stand-in for plughost, a shell script, that commits one fault at the
// step the sweep names by its command; every other step goes well (a save
// copies its input). The hang limit is one no other case reaches, unless
// the case is the hang.
class MutationSweepJudges : public WinRootTest {
 protected:
  std::vector<std::string> SweepWith(const std::string& fault, const std::string& step, Mutant mutant = {},
                                     int seconds = 600) {
    const std::string program = Path("plughost-standin");
    std::ofstream(program) << "#!/bin/sh\n"
                              "shift 2\n"  // --plugins FOLDER
                              "command=$1\n"
                              "case $command in\n"
                              "  save) input=$2; target=$3 ;;\n"
                              "  run) input=$(sed -n 's/^open //p' \"$2\"); target=$input ;;\n"
                              "  *) input=$2; target= ;;\n"
                              "esac\n"
                              "[ \"$command\" = save ] && cp \"$input\" \"$target\"\n"
                              "if [ \"$command\" = "
                           << step << " ]; then\n"
                           << fault << "\nfi\nexit 0\n";
    chmod(program.c_str(), 0755);
    SweepSetup setup;
    setup.plughost = program;
    setup.plugins = Path("plug_ins");
    setup.profile = Path("profile.vqz");
    setup.work = Path("work");
    setup.limits.seconds = seconds;
    setup.limits.kilobytes = 64 * 1024;
    if (mutant.bytes.empty()) mutant.bytes = Pages(2);
    return SweepMutant(setup, mutant);
  }
  // Two pages of text (a standard font), which other readers read.
  static std::string TextPages() {
    std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"};
    for (int i = 0; i < 2; ++i)
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R /Resources << /Font "
                        "<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
    objects.push_back(StreamObject("", "BT /F1 12 Tf 20 100 Td (Words other readers read) Tj ET"));
    return HandWrittenPdf(objects);
  }
  static std::string Pages(int n) {
    std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    std::string kids;
    for (int i = 0; i < n; ++i) kids += std::to_string(3 + i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
    for (int i = 0; i < n; ++i) objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
    return HandWrittenPdf(objects);
  }
  // This program (see kMemoryHog).
  const std::string self_ = fs::read_symlink("/proc/self/exe").string();
  static std::string Found(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults) out += f + "\n";
    return out;
  }
};

TEST_F(MutationSweepJudges, EachJudgeFindsTheFaultItIsFor) {
  const std::string self = self_;
  // A stand-in that does everything well is found at no fault.
  EXPECT_EQ(Found(SweepWith(":", "open")), "");
  const std::string onePage = Path("one-page.pdf");
  std::ofstream(onePage, std::ios::binary) << Pages(1);
  const struct {
    const char* step;
    std::string fault;
    const char* found;
  } cases[] = {
      {"open", "kill -SEGV $$", "open: ended by signal 11"},
      {"preflight", "kill -ABRT $$", "preflight: ended by signal 6"},
      {"preflight", "DV_MUTATION_MEMORY_HOG=200 " + self, "preflight: took 2"},
      {"open", "echo failed; exit 1", "open: failed (exit 1) without saying why"},
      {"preflight", "printf x >> \"$input\"", "preflight: changed its input file"},
      {"save", "printf 'not a PDF' > \"$target\"", "whole save: said it saved, but qpdf does not accept the file"},
      {"save", "cp " + onePage + " \"$target\"", "whole save: wrote 1 pages where other readers find 2 in the input"},
      {"save", "echo 'plughost: cannot save' >&2; exit 1", "whole save: failed, yet left a file at its target"},
      {"run", "cp " + onePage + " \"$target\"", "edit and save in place: wrote 1 pages where other readers find 2"},
      {"run", "printf x >> \"$target\"; echo 'plughost: no' >&2; exit 1",
       "edit and save in place: failed, yet changed its target"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const std::string found = Found(SweepWith(c.fault, c.step));
    EXPECT_NE(found.find(c.found), std::string::npos) << found;
  }
  // A hang, under a limit of its own.
  EXPECT_NE(Found(SweepWith("sleep 600", "open", {}, 3)).find("open: still running after 3 s (0 s of CPU)"),
            std::string::npos);
  // One change to the input is told by the step that made it alone.
  EXPECT_EQ(Found(SweepWith("printf x >> \"$input\"", "open")), "open: changed its input file\n");
}

// The judges some kinds of damage call for: the text other readers read
// kept by the saves, a file other readers open opened, a tighter limit of
// memory.
TEST_F(MutationSweepJudges, TheJudgesOfSomeKindsOfDamageFindTheirFaults) {
  Mutant text{"", TextPages()};
  text.keepsReadersText = true;
  EXPECT_EQ(Found(SweepWith(":", "open", text)), "");
  const std::string blank = Path("blank.pdf");
  std::ofstream(blank, std::ios::binary) << Pages(2);
  EXPECT_THAT(Found(SweepWith("cp " + blank + " \"$target\"", "save", text)),
              testing::HasSubstr("whole save: saved 0 characters of text where other readers read 42 in the input"));
  EXPECT_THAT(Found(SweepWith("cp " + blank + " \"$target\"", "run", text)),
              testing::HasSubstr("edit and save in place: saved 0 characters of text where other readers read 42"));
  Mutant opens{"", Pages(2)};
  opens.opensWhereReadersDo = true;
  EXPECT_EQ(Found(SweepWith(":", "open", opens)), "");
  EXPECT_EQ(Found(SweepWith("echo 'plughost: damaged' >&2; exit 1", "open", opens)),
            "open: refused a file in which other readers find 2 pages\n");
  Mutant bounded{"", Pages(2)};
  bounded.kilobytes = 32 * 1024;
  EXPECT_THAT(Found(SweepWith("DV_MUTATION_MEMORY_HOG=48 " + self_, "preflight", bounded)),
              testing::HasSubstr("preflight: took 5"));
  EXPECT_EQ(Found(SweepWith("DV_MUTATION_MEMORY_HOG=48 " + self_, "preflight")), "");
}
}  // namespace
