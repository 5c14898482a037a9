// The edit runner over every page of a large document (1,000 pages of
// dense content), with undo: a no-op operation, and a fix that sets one
// attribute (the line width) of every stroked element; beside them the
// page-model walk alone over the same pages, so that the runner's overhead
// per page is the difference. Not run by CI: build with -DDV_BUILD_BENCH=ON
// and run by hand.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/LargeContentDocument.h"
#include "bench/SessionDocument.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVLightOperation.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"
#include "platform/host/HostApplication.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XAUndoManager.h"
#include "tests/plugin/TestPlugin.h"

namespace {
constexpr int kRunnerPages = 1000;

const std::string& RunnerDocument() {
  static const std::string path = WriteLargeDocument(kRunnerPages, "runner.pdf");
  return path;
}

class NoOp : public XAVOperation {
 public:
  NoOp() { SetTypeCode(1010); }
  int32_t GetKind() const override { return kActionOperation; }
};

class LineWidthFix : public XAVLightAction {
 public:
  LineWidthFix() : XAVLightAction(3) { SetTypeCode(1010); }
  XAVLightOperation* Clone() const override { return new LineWidthFix(*this); }
  void CaptureOld(XANode& node) override {
    if (auto* e = dynamic_cast<XAElement*>(&node)) fOld = e->GetLineWidth();
  }
  int32_t Apply(XANode& node) override {
    auto* e = dynamic_cast<XAElement*>(&node);
    if (!e || !e->HasStroke() || e->GetLineWidth() == 0.5) return 0;
    e->SetLineWidth(0.5);
    return 3;
  }
  bool Restore(XANode& node) override {
    auto* e = dynamic_cast<XAElement*>(&node);
    if (e) e->SetLineWidth(fOld);
    return e != nullptr;
  }
  void ReportObject(XANode&, XARecordDatabase*) override {}

 private:
  double fOld = 0;
};

// Every item the runner's Select All visits.
struct CountAll : XANodeVisitor {
  uint32_t GetObjectKindMask() const override { return 0xFFFFFFFF; }
  void ExecuteAnyItem(XANode&) override { ++items; }
  int64_t items = 0;
};

// One host and one document for every benchmark of the run.
SessionDocument& Opened() {
  static SessionDocument* open = new SessionDocument(RunnerDocument(), "runner");
  return *open;
}

void RunWithUndo(benchmark::State& state, bool fix) {
  SessionDocument& open = Opened();
  for (auto _ : state) {
    if (fix)
      RunLightActionAsEdit(new LineWidthFix, 0, 0, -1, -1);
    else
      RunActionAsEdit(new NoOp, 0, 0, -1, -1);
    open.Session().GetUndoManager()->Undo();
  }
  state.counters["s_per_page"] = benchmark::Counter(
      static_cast<double>(kRunnerPages) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RunnerNoOpWithUndo(benchmark::State& state) { RunWithUndo(state, false); }
BENCHMARK(BM_RunnerNoOpWithUndo)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RunnerLineWidthFixWithUndo(benchmark::State& state) { RunWithUndo(state, true); }
BENCHMARK(BM_RunnerLineWidthFixWithUndo)->Unit(benchmark::kMillisecond)->Iterations(2);

// The page-model walk alone: every page's tree built and walked by a
// visitor of every item, as the runner's Select All walks it.
void BM_PageModelWalk(benchmark::State& state) {
  SessionDocument& open = Opened();
  for (auto _ : state) {
    CountAll count;
    for (ASInt32 i = 0; i < PDDocGetNumPages(open.Doc()); ++i) {
      XAPage page(open.Doc(), i);
      page.AcceptExecute(count);
    }
    benchmark::DoNotOptimize(count.items);
  }
  state.counters["s_per_page"] = benchmark::Counter(
      static_cast<double>(kRunnerPages) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PageModelWalk)->Unit(benchmark::kMillisecond)->Iterations(2);
}  // namespace

BENCHMARK_MAIN();
