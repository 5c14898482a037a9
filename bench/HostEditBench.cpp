// Parsing every page of a large, content-heavy document into editing-layer
// elements and writing it back, through the host's entries as the plug-ins
// call them, against poppler's pdftotext walking the same content; and the
// write-back of every page with the save of the file beside qpdf's own read
// and write of the same pages, measured in one run.
// Not run by CI: build with -DDV_BUILD_BENCH=ON and run by hand.
#include <benchmark/benchmark.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <qpdf/Pl_String.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/SupportCalls.h"
#include "platform/host/Host.h"
#include "bench/LargeContentDocument.h"
#include "tests/plugin/TestPlugin.h"

namespace {
void BM_HostParseAndWriteBack(benchmark::State& state) {
  Host host;
  LoadTestPlugin(host);
  std::string path = LargeDocument();
  for (auto _ : state) {
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), path.c_str(), nullptr);
    PDDoc doc = PDDocOpen(p, ASGetDefaultFileSys(), nullptr, true);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    ASInt32 elements = 0;
    for (ASInt32 i = 0; i < PDDocGetNumPages(doc); ++i) {
      PDPage page = PDDocAcquirePage(doc, i);
      PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
      elements += PDEContentGetNumElems(content);
      PDPageSetPDEContent(page, gHostBinding.extension);
      PDPageReleasePDEContent(page, gHostBinding.extension);
      PDPageRelease(page);
    }
    benchmark::DoNotOptimize(elements);
    PDDocClose(doc);
  }
}
BENCHMARK(BM_HostParseAndWriteBack)->Unit(benchmark::kMillisecond);

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The page write-back as a fix does it, then the save: the document opened,
// every page's content parsed into elements and written back into the
// page, the file saved whole to a new path.
void HostWriteBackAndSave(const std::string& in, const std::string& out) {
  ASFileSys fs = ASGetDefaultFileSys();
  ASPathName p = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), in.c_str(), nullptr);
  PDDoc doc = PDDocOpen(p, fs, nullptr, true);
  ASFileSysReleasePath(fs, p);
  for (ASInt32 i = 0; i < PDDocGetNumPages(doc); ++i) {
    PDPage page = PDDocAcquirePage(doc, i);
    PDPageAcquirePDEContent(page, gHostBinding.extension);
    PDPageSetPDEContent(page, gHostBinding.extension);
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
  }
  ASPathName target = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), out.c_str(), nullptr);
  PDDocSave(doc, PDSaveFull, target, fs, nullptr, nullptr);
  ASFileSysReleasePath(fs, target);
  PDDocClose(doc);
}

// qpdf's own read and write of the same pages: each page's content parsed
// object by object and written again as a new stream, compressed, and the
// file written.
class Rewriter : public QPDFObjectHandle::ParserCallbacks {
 public:
  void handleObject(QPDFObjectHandle object) override {
    out += object.unparse();
    out += object.isOperator() ? '\n' : ' ';
  }
  void handleEOF() override {}
  std::string out;
};

// With `parsed` false the content bytes are only read (decoded) and
// written back unchanged: the least a write-back of every page costs.
void QpdfRewriteAndSave(const std::string& in, const std::string& out, bool parsed) {
  QPDF q;
  q.processFile(in.c_str());
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(q).getAllPages()) {
    std::string content;
    if (parsed) {
      Rewriter rewriter;
      page.parseContents(&rewriter);
      content = std::move(rewriter.out);
    } else {
      Pl_String bytes("content", nullptr, content);
      page.pipeContents(&bytes);
    }
    page.getObjectHandle().replaceKey("/Contents", QPDFObjectHandle::newStream(&q, content));
  }
  QPDFWriter w(q, out.c_str());
  w.setCompressStreams(true);
  w.write();
}

void BM_WriteBackAgainstQpdf(benchmark::State& state) {
  Host host;
  LoadTestPlugin(host);
  const std::string& in = LargeDocument();
  const std::string dir = std::filesystem::path(in).parent_path().string();
  double hostSeconds = 0, qpdfSeconds = 0, qpdfParsedSeconds = 0;
  for (auto _ : state) {
    double start = CpuSeconds();
    HostWriteBackAndSave(in, dir + "/written-back.pdf");
    hostSeconds += CpuSeconds() - start;
    start = CpuSeconds();
    QpdfRewriteAndSave(in, dir + "/qpdf-rewritten.pdf", false);
    qpdfSeconds += CpuSeconds() - start;
    start = CpuSeconds();
    QpdfRewriteAndSave(in, dir + "/qpdf-reparsed.pdf", true);
    qpdfParsedSeconds += CpuSeconds() - start;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["host_cpu_s"] = hostSeconds / iterations;
  state.counters["qpdf_cpu_s"] = qpdfSeconds / iterations;
  state.counters["qpdf_parsed_cpu_s"] = qpdfParsedSeconds / iterations;
  // The goal: at most 2 against qpdf copying the bytes.
  state.counters["host_over_qpdf"] = hostSeconds / qpdfSeconds;
  state.counters["host_over_qpdf_parsed"] = hostSeconds / qpdfParsedSeconds;
}
BENCHMARK(BM_WriteBackAgainstQpdf)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every character of a text element of 4,000 characters asked for its box,
// as a plug-in walks text: the element is laid out once for all of them.
void BM_HostCharacterQueries(benchmark::State& state) {
  Host host;
  LoadTestPlugin(host);
  static const std::string path = [] {
    std::string file = (std::filesystem::temp_directory_path() / "hosteditbench" / "characters.pdf").string();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    QPDF q;
    q.emptyPDF();
    std::string c = "BT /F1 5 Tf 0 590 Td 6 TL\n";
    for (int r = 0; r < 40; ++r) c += "(" + std::string(100, static_cast<char>('A' + r % 26)) + ") '\n";
    c += "ET\n";
    QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 600 600] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1"
        " /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> >> >>"));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, c));
    QPDFPageDocumentHelper(q).addPage(page, false);
    QPDFWriter w(q, file.c_str());
    w.write();
    return file;
  }();
  ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), path.c_str(), nullptr);
  PDDoc doc = PDDocOpen(p, ASGetDefaultFileSys(), nullptr, true);
  ASFileSysReleasePath(ASGetDefaultFileSys(), p);
  PDPage page = PDDocAcquirePage(doc, 0);
  for (auto _ : state) {
    PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    PDEText text = PDEContentGetElem(content, 0);
    ASFixed right = 0;
    for (ASInt32 i = 0, n = PDETextGetNumChars(text); i < n; ++i) {
      ASFixedRect box;
      PDETextGetBBox(text, kPDETextChar, i, &box);
      right = std::max(right, box.right);
    }
    benchmark::DoNotOptimize(right);
    PDPageReleasePDEContent(page, gHostBinding.extension);
  }
  PDPageRelease(page);
  PDDocClose(doc);
}
BENCHMARK(BM_HostCharacterQueries)->Unit(benchmark::kMillisecond);

// poppler reads the same content streams operator by operator to lay out
// their text (the nearest Debian tool that walks all of the content).
void BM_PopplerWalk(benchmark::State& state) {
  std::string cmd = "pdftotext -q '" + LargeDocument() + "' /dev/null";
  for (auto _ : state) benchmark::DoNotOptimize(std::system(cmd.c_str()));
}
BENCHMARK(BM_PopplerWalk)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
