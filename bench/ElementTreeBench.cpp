// The element tree of every page of a large, content-heavy document built by
// the element factory and walked (clips included), each page's tree freed
// after its walk, against poppler's pdftotext walking the same content in
// the same run. Not run by CI: build with -DDV_BUILD_BENCH=ON and run by
// hand.
//
// The write-back run reads every page into a page node, walks it, changes
// one attribute of every element and writes the page back, then saves the
// document; beside it qpdf rewrites the same content streams unchanged and
// saves, in the same run.
#include <benchmark/benchmark.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <filesystem>

#include <cstdlib>
#include <string>

#include "bench/LargeContentDocument.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"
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

// The write-back runs first: it starts and stops the page-model library,
// which keeps process-wide objects of the host it started under.

// One attribute of every element a walk offers (paths and texts whole).
struct ChangeLineWidth : XANodeVisitor {
  uint32_t GetObjectKindMask() const override { return kElementKind | kFormKind | kPathKind | kTextKind; }
  bool AcceptsWholePath(XAElement&) const override { return true; }
  bool AcceptsWholeText(XAElement&) const override { return true; }
  void ExecuteAnyGraphic(XAElement& e) override {
    e.SetLineWidth(0.5);
    ++changed;
  }
  int64_t changed = 0;
};

std::string OutputFile(const char* name) {
  return (std::filesystem::path(LargeDocument()).parent_path() / name).string();
}

void BM_PageWalkChangeAndWriteBack(benchmark::State& state) {
  Host host;
  LoadTestPlugin(host);
  StartEngine();
  const std::string path = LargeDocument(), out = OutputFile("written-back.pdf");
  for (auto _ : state) {
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), path.c_str(), nullptr);
    PDDoc doc = PDDocOpen(p, ASGetDefaultFileSys(), nullptr, true);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    ChangeLineWidth change;
    int64_t failed = 0;
    for (ASInt32 i = 0; i < PDDocGetNumPages(doc); ++i) {
      XAPage page(doc, i);
      page.AcceptExecute(change);
      if (!page.SaveContent(true)) ++failed;
    }
    ASPathName o = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), out.c_str(), nullptr);
    PDDocSave(doc, PDSaveFull, o, ASGetDefaultFileSys(), nullptr, nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), o);
    state.counters["changed"] = static_cast<double>(change.changed);
    state.counters["failed"] = static_cast<double>(failed);
    PDDocClose(doc);
  }
  StopEngine();
}
// A fixed count: the run is one call, so the library starts and stops once
// under one host.
BENCHMARK(BM_PageWalkChangeAndWriteBack)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor of a content rewrite: every page's content read and put back
// unchanged by qpdf, and the document written.
void BM_QpdfRewriteContents(benchmark::State& state) {
  const std::string path = LargeDocument(), out = OutputFile("qpdf-rewritten.pdf");
  for (auto _ : state) {
    QPDF q;
    q.processFile(path.c_str());
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(q).getAllPages()) {
      QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
      const auto data = contents.getStreamData(qpdf_dl_generalized);
      contents.replaceStreamData(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()),
                                 QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    }
    QPDFWriter w(q, out.c_str());
    w.setCompressStreams(true);
    w.setObjectStreamMode(qpdf_o_disable);
    w.write();
  }
}
BENCHMARK(BM_QpdfRewriteContents)->Unit(benchmark::kMillisecond)->Iterations(3);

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
