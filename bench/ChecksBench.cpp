// Every registered preflight check run as one edit (an action sequence of
// all of them, made from their prototypes by type code) over a large
// document with text in fonts, images and link annotations, against
// poppler's pdffonts and pdfimages -list over the same file in the same
// run. Counters give pages per second for both and their ratio. Not run by
// CI: build with -DDV_BUILD_BENCH=ON and run by hand.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/LargeContentDocument.h"
#include "bench/SessionDocument.h"
#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "platform/host/HostApplication.h"
#include "report/ReportDatabase.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XAUndoManager.h"
#include "tests/plugin/TestPlugin.h"

namespace {
constexpr int kCheckedPages = 300;

const std::string& CheckedDocument() {
  static const std::string path = WriteLargeDocument(kCheckedPages, "checked.pdf", true);
  return path;
}

// The document open in the host with an editing session over it, and the
// type codes of every registered check.
class CheckedSession : public SessionDocument {
 public:
  CheckedSession() : SessionDocument(CheckedDocument(), "checked") {
    // The prototypes the check group adds are the checks.
    const int32_t before = PrototypeRegistry::Get()->Count();
    RegisterCheckPrototypes();
    XAVActionSequence* registry = PrototypeRegistry::Get();
    for (int32_t i = before; i < registry->Count(); ++i) fCodes.push_back(registry->At(i)->GetTypeCode());
  }
  const std::vector<int32_t>& Codes() const { return fCodes; }

 private:
  std::vector<int32_t> fCodes;
};

// One host and one document for the run.
CheckedSession& Opened() {
  static CheckedSession* open = new CheckedSession;
  return *open;
}

// The entries of the report's root: one for every check that recorded.
int64_t EntriesOf(CosObj root) {
  int64_t n = 0;
  CosObjEnum(
      root,
      [](CosObj, CosObj, void* count) -> ASBool {
        ++*static_cast<int64_t*>(count);
        return true;
      },
      &n);
  return n;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_AllChecksAgainstPoppler(benchmark::State& state) {
  CheckedSession& open = Opened();
  const std::string poppler = "pdffonts '" + CheckedDocument() + "' >/dev/null && pdfimages -list '" +
                              CheckedDocument() + "' >/dev/null";
  double checksSeconds = 0, popplerSeconds = 0;
  int64_t records = 0, made = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ReportDatabase report(PDDocGetCosDoc(open.Doc()), CosNewDict(PDDocGetCosDoc(open.Doc()), true, 4));
    XAVActionSequence sequence(1010, 0, -1, -1);
    for (int32_t code : open.Codes())
      if (XAVOperation* check = CreateOperationByType(code)) {
        check->SetSeverity(2);
        sequence.Append(check);
        ++made;
      }
    RunEditCommand(&sequence, &report);
    checksSeconds += Seconds(start);
    records += EntriesOf(report.Root());
    if (open.Session().GetUndoManager()->CanUndo()) open.Session().GetUndoManager()->Undo();

    const auto popplerStart = std::chrono::steady_clock::now();
    if (std::system(poppler.c_str()) != 0) state.SkipWithError("pdffonts or pdfimages failed");
    popplerSeconds += Seconds(popplerStart);
  }
  const double iterations = static_cast<double>(state.iterations());
  const double pages = static_cast<double>(kCheckedPages) * iterations;
  state.counters["checks"] = static_cast<double>(made) / iterations;
  state.counters["report_entries"] = static_cast<double>(records) / iterations;
  state.counters["checks_pages_per_s"] = pages / checksSeconds;
  state.counters["poppler_pages_per_s"] = pages / popplerSeconds;
  // Above 1 poppler reads the pages faster than the checks run over them.
  state.counters["poppler_over_checks"] = checksSeconds / popplerSeconds;
}
BENCHMARK(BM_AllChecksAgainstPoppler)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
