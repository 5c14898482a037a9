// A fix that rewrites every page, run as a user runs it: plughost opens the
// manuals of the Debian packages on this machine (every PDF under
// /usr/share/doc, compressed or not, joined with qpdf into one document of
// about a thousand real pages), runs an Action List that converts every
// colour to gray, and saves the result. Beside it, in the same run,
// Ghostscript's pdfwrite converts the same file to gray. Each child's CPU
// time and peak memory are measured by the system; the goal is at most 0.75
// of Ghostscript's CPU time and no more peak memory than it. Not run by CI:
// build with -DDV_BUILD_BENCH=ON and run by hand.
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

const fs::path& Folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "convertcolorbench";
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The manuals as plain PDF files in the bench's folder, in a fixed order.
std::vector<std::string> Manuals() {
  std::vector<fs::path> found;
  for (const auto& package : fs::directory_iterator("/usr/share/doc")) {
    std::error_code error;
    for (const auto& file : fs::directory_iterator(package.path(), error)) {
      const std::string name = file.path().filename().string();
      const bool pdf = name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0;
      const bool packed = name.size() > 7 && name.compare(name.size() - 7, 7, ".pdf.gz") == 0;
      if ((pdf || packed) && file.path().string().find('\'') == std::string::npos) found.push_back(file.path());
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> plain;
  for (size_t i = 0; i < found.size(); ++i) {
    const std::string target = (Folder() / ("manual-" + std::to_string(i) + ".pdf")).string();
    const std::string source = found[i].string();
    const bool packed = source.size() > 3 && source.compare(source.size() - 3, 3, ".gz") == 0;
    const std::string command =
        packed ? "gzip -dc '" + source + "' > '" + target + "'" : "cp '" + source + "' '" + target + "'";
    if (std::system(command.c_str()) == 0) plain.push_back(target);
  }
  return plain;
}

// Written once per run: the joined manuals, the Action List file and the
// plughost script.
struct Inputs {
  std::string document, script, gray, converted;
  int pages = 0;
};
const Inputs& Prepared() {
  static const Inputs inputs = [] {
    Inputs in;
    in.document = (Folder() / "manuals.pdf").string();
    std::string join = "qpdf --empty --pages";
    for (const std::string& manual : Manuals()) join += " '" + manual + "'";
    join += " -- '" + in.document + "' 2>/dev/null";
    const int joined = std::system(join.c_str());
    // qpdf exits with 3 when it only warned about a damaged input.
    if (joined != 0 && !(WIFEXITED(joined) && WEXITSTATUS(joined) == 3)) return in;
    const std::string count = (Folder() / "pages.txt").string();
    if (std::system(("qpdf --show-npages '" + in.document + "' > '" + count + "'").c_str()) == 0)
      std::ifstream(count) >> in.pages;

    // An Action List file of one list: Convert Color (2007) to gray, fill
    // and stroke.
    const std::string raw = (Folder() / "list-raw.pdf").string();
    const std::string list = (Folder() / "gray-list.pdf").string();
    WriteActionList(raw, list, "Gray", 2007, "/1 0 /2 3");

    in.converted = (Folder() / "converted.pdf").string();
    in.gray = (Folder() / "gs-gray.pdf").string();
    in.script = (Folder() / "script.txt").string();
    std::ofstream(in.script) << "open " << in.document << " doc\nrunlist " << list << "\nactivate doc\nsave "
                             << in.converted << "\nclose discard\n";
    return in;
  }();
  return inputs;
}

void BM_ConvertColorToGrayAgainstGhostscript(benchmark::State& state) {
  const Inputs& in = Prepared();
  if (in.pages == 0) {
    state.SkipWithError("the manuals could not be joined");
    return;
  }
  const std::vector<std::string> plughost = {DV_PLUGHOST, "run", in.script};
  const std::vector<std::string> ghostscript = {
      "gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite", "-sColorConversionStrategy=Gray",
      "-dProcessColorModel=/DeviceGray", "-sOutputFile=" + in.gray, in.document};
  double ours = 0, theirs = 0;
  long oursPeak = 0, theirsPeak = 0;
  for (auto _ : state) {
    const ChildUsage fix = RunChild(plughost);
    if (!fix.ok) state.SkipWithError("plughost run failed");
    const ChildUsage gs = RunChild(ghostscript);
    if (!gs.ok) state.SkipWithError("gs failed");
    ours += fix.cpuSeconds;
    theirs += gs.cpuSeconds;
    oursPeak = std::max(oursPeak, fix.peakKilobytes);
    theirsPeak = std::max(theirsPeak, gs.peakKilobytes);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["pages"] = in.pages;
  state.counters["plughost_cpu_s"] = ours / iterations;
  state.counters["gs_cpu_s"] = theirs / iterations;
  state.counters["cpu_ratio"] = ours / theirs;
  state.counters["plughost_peak_MB"] = static_cast<double>(oursPeak) / 1024.0;
  state.counters["gs_peak_MB"] = static_cast<double>(theirsPeak) / 1024.0;
}
BENCHMARK(BM_ConvertColorToGrayAgainstGhostscript)->Unit(benchmark::kSecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
