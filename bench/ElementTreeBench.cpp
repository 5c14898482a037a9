// The element tree of every page of a large, content-heavy document built by
// the element factory and walked (clips included), each page's tree freed
// after its walk, against poppler's pdftotext walking the same content in
// the same run. Not run by CI: build with -DDV_BUILD_BENCH=ON and run by
// hand.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/LargeContentDocument.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "platform/host/Host.h"
#include "tests/plugin/TestPlugin.h"

namespace {

// Counts every item a walk that wants everything (paths and texts whole)
// is offered.
struct CountAll : XANodeVisitor {
  uint32_t GetObjectKindMask() const override { return 0xFFFFFFFF; }
  bool EntersLayers() const override { return true; }
  bool AcceptsWholePath(XAElement&) const override { return true; }
  bool AcceptsWholeText(XAElement&) const override { return true; }
  void ExecuteAnyItem(XANode&) override { ++items; }
  int64_t items = 0;
};

void BM_ElementTreeBuildAndWalk(benchmark::State& state) {
  Host host;
  LoadTestPlugin(host);
  const std::string path = LargeDocument();
  for (auto _ : state) {
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), path.c_str(), nullptr);
    PDDoc doc = PDDocOpen(p, ASGetDefaultFileSys(), nullptr, true);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    CountAll count;
    for (ASInt32 i = 0; i < PDDocGetNumPages(doc); ++i) {
      XAContent content(doc, i);
      content.AcceptExecute(count);
    }
    benchmark::DoNotOptimize(count.items);
    state.counters["items"] = static_cast<double>(count.items);
    PDDocClose(doc);
  }
}
BENCHMARK(BM_ElementTreeBuildAndWalk)->Unit(benchmark::kMillisecond);

void BM_PopplerWalk(benchmark::State& state) {
  const std::string cmd = "pdftotext -q '" + LargeDocument() + "' /dev/null";
  for (auto _ : state) benchmark::DoNotOptimize(std::system(cmd.c_str()));
}
BENCHMARK(BM_PopplerWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
