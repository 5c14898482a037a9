// Parsing every page of a large, content-heavy document into editing-layer
// elements and writing it back, through the host's entries as the plug-ins
// call them, against poppler's pdftotext walking the same content.
// Not run by CI: build with -DDV_BUILD_BENCH=ON and run by hand.
#include <benchmark/benchmark.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdlib>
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
