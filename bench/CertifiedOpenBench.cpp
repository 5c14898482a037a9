// Opening a certified file as a user opens one: plughost loads both
// plug-ins, opens a 20 MB one-page file and closes it. The file was saved
// 1, 3, 7 and 15 times through plughost after it was certified, so that it
// holds 2, 4, 8 and 16 sessions (the first records the certifying revision,
// which the engine did not write). Beside each, in the same run, the same
// bytes uncertified (the certification dictionary's key renamed, so that
// neither plug-in finds it) are opened the same way. Opening should take no
// longer with more sessions, and at most 1.2 times the uncertified file.
// Not run by CI: build with -DDV_BUILD_BENCH=ON and run by hand.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/PlugHostRun.h"
#include "tests/support/CertifiedFileBytes.h"

namespace fs = std::filesystem;

namespace {
constexpr int kImageSide = 2600;  // RGB samples: about 20 MB

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A page showing one large image of samples that do not compress.
std::string LargeOnePagePdf() {
  std::string samples(static_cast<size_t>(kImageSide) * kImageSide * 3, '\0');
  uint32_t state = 12345;
  for (char& c : samples) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  const std::string content = "q 612 0 0 792 0 0 cm /Im0 Do Q";
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
      "/Resources << /XObject << /Im0 5 0 R >> >> >>",
      StreamObject("", content),
      StreamObject("/Type /XObject /Subtype /Image /Width " + std::to_string(kImageSide) + " /Height " +
                       std::to_string(kImageSide) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                   samples),
  });
}

fs::path Folder() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / "certifiedopenbench";
    // Afresh: the plug-in folder links the plug-ins of this build.
    fs::remove_all(d);
    fs::create_directories(d);
    // The plug-ins' folders and preferences stay in here.
    fs::create_directories(d / "root");
    setenv("DV_WIN_ROOT", (d / "root").c_str(), 1);
    return d;
  }();
  return dir;
}

// The certified file after `saves` saves through plughost, and the same
// bytes uncertified. Made once per run, each from the one before.
struct FilePair {
  fs::path certified, uncertified;
  size_t sessions = 0;
};

FilePair FilesAfterSaves(int saves) {
  static int done = 0;
  const fs::path work = Folder() / "work.pdf";
  if (done == 0) std::ofstream(work, std::ios::binary | std::ios::trunc) << CertifiedRevision(LargeOnePagePdf());
  std::string script = "open " + work.string() + "\n";
  for (; done < saves; ++done) script += "save\n";
  script += "close discard\n";
  const PlugHostResult r = RunScriptOver(Folder() / "plug_ins", script);
  if (r.exitCode != 0) return {};
  FilePair pair;
  pair.certified = Folder() / ("certified-" + std::to_string(saves) + ".pdf");
  pair.uncertified = Folder() / ("uncertified-" + std::to_string(saves) + ".pdf");
  std::string bytes = ReadFile(work);
  pair.sessions = FileStamps(bytes).size();
  std::ofstream(pair.certified, std::ios::binary | std::ios::trunc) << bytes;
  // Same length: every offset of the file stays right.
  for (size_t at = bytes.find("/KWEL:Tarlemo"); at != std::string::npos; at = bytes.find("/KWEL:Tarlemo", at))
    bytes[at + 12] = 'x';
  std::ofstream(pair.uncertified, std::ios::binary | std::ios::trunc) << bytes;
  return pair;
}

double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The CPU time of plughost's run (the machine may be shared: wall time
// would measure the other programs too).
double OpenSeconds(const fs::path& file, bool& failed) {
  const double before = ChildrenCpuSeconds();
  const PlugHostResult r = RunScriptOver(Folder() / "plug_ins", "open " + file.string() + "\nclose discard\n");
  failed = failed || r.exitCode != 0;
  return ChildrenCpuSeconds() - before;
}

void BM_OpenCertifiedAgainstUncertified(benchmark::State& state) {
  static bool folderMade = false;
  if (!folderMade) {
    MakePlugInFolder(Folder() / "plug_ins", DV_CERTIFICATION_PLUGIN);
    folderMade = true;
  }
  const FilePair files = FilesAfterSaves(static_cast<int>(state.range(0)));
  if (files.sessions == 0) {
    state.SkipWithError("plughost could not save the certified file");
    return;
  }
  double certified = 0, uncertified = 0;
  bool failed = false;
  for (auto _ : state) {
    certified += OpenSeconds(files.certified, failed);
    uncertified += OpenSeconds(files.uncertified, failed);
  }
  if (failed) state.SkipWithError("plughost could not open a file");
  const double iterations = static_cast<double>(state.iterations());
  state.counters["sessions"] = static_cast<double>(files.sessions);
  state.counters["file_MB"] = static_cast<double>(fs::file_size(files.certified)) / 1e6;
  state.counters["certified_cpu_s"] = certified / iterations;
  state.counters["uncertified_cpu_s"] = uncertified / iterations;
  // At most 1.2, whatever the number of sessions.
  state.counters["certified_over_uncertified"] = certified / uncertified;
}
// Saves after certifying; the runs go in this order, each file growing
// from the one before.
BENCHMARK(BM_OpenCertifiedAgainstUncertified)->Arg(1)->Arg(3)->Arg(7)->Arg(15)->Unit(benchmark::kSecond)->Iterations(5);
}  // namespace

BENCHMARK_MAIN();
