// The Undo of a run that changes every page, as a user runs it: plughost
// opens a large real manual (the PGF manual of texlive-pictures-doc, 1,321
// pages of LuaTeX figures, many under soft masks; else the R reference
// manual of r-doc-pdf, 2,415 pages of pdfTeX text; or the file named by
// DV_UNDO_BENCH_PDF), runs an Action List that sets fill and stroke to
// overprint, and then, in a second process, runs it and undoes it. Each
// child's CPU time and peak memory are measured by the system; the goal is
// an Undo (the second less the first) that takes no more CPU than the run
// and adds no more memory than the run needed. Not run by CI: build with
// -DDV_BUILD_BENCH=ON and run by hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ChildUsage.h"

namespace {
namespace fs = std::filesystem;

std::string Manual() {
  if (const char* named = std::getenv("DV_UNDO_BENCH_PDF")) return named;
  for (const char* path : {"/usr/share/doc/texlive-doc/generic/pgf/pgfmanual.pdf", "/usr/share/R/doc/manual/fullrefman.pdf"})
    if (fs::exists(path)) return path;
  return "";
}

// The Action List file and the two scripts, written once per run.
struct Inputs {
  std::string runOnly, runAndUndo;
};
const Inputs& Prepared(const std::string& manual) {
  static const Inputs inputs = [&] {
    const fs::path dir = fs::temp_directory_path() / "overprintundobench";
    fs::create_directories(dir);
    const std::string raw = (dir / "list-raw.pdf").string(), list = (dir / "overprint-list.pdf").string();
    // Change Overprint (1003): fill and stroke on.
    WriteActionList(raw, list, "Overprint", 1003, "/1 2 /2 2 /3 2 /4 2");
    Inputs in;
    in.runOnly = (dir / "run.txt").string();
    in.runAndUndo = (dir / "run-undo.txt").string();
    const std::string run = "open " + manual + " doc\nrunlist " + list + "\nactivate doc\n";
    std::ofstream(in.runOnly) << run << "close discard\n";
    std::ofstream(in.runAndUndo) << run << "menu KWEL:Dorvane_Undo\nclose discard\n";
    return in;
  }();
  return inputs;
}

void BM_UndoOfAnOverprintRunAgainstTheRun(benchmark::State& state) {
  const std::string manual = Manual();
  if (manual.empty()) {
    state.SkipWithError("no manual: install texlive-pictures-doc or r-doc-pdf, or set DV_UNDO_BENCH_PDF");
    return;
  }
  const Inputs& in = Prepared(manual);
  double run = 0, both = 0;
  long runPeak = 0, bothPeak = 0;
  for (auto _ : state) {
    const ChildUsage alone = RunChild({DV_PLUGHOST, "run", in.runOnly});
    const ChildUsage undone = RunChild({DV_PLUGHOST, "run", in.runAndUndo});
    if (!alone.ok || !undone.ok) state.SkipWithError("plughost run failed");
    run += alone.cpuSeconds;
    both += undone.cpuSeconds;
    runPeak = std::max(runPeak, alone.peakKilobytes);
    bothPeak = std::max(bothPeak, undone.peakKilobytes);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["run_cpu_s"] = run / iterations;
  state.counters["undo_cpu_s"] = (both - run) / iterations;
  state.counters["undo_to_run"] = (both - run) / run;
  state.counters["run_peak_MB"] = static_cast<double>(runPeak) / 1024.0;
  state.counters["run_and_undo_peak_MB"] = static_cast<double>(bothPeak) / 1024.0;
}
BENCHMARK(BM_UndoOfAnOverprintRunAgainstTheRun)->Unit(benchmark::kSecond)->Iterations(1);
}  // namespace

BENCHMARK_MAIN();
