// The main job as a user runs it: plughost loads both plug-ins, opens a
// large mixed document (1,000 pages: text in an embedded and a non-embedded
// font, RGB, CMYK and spot-colour images, link and note annotations),
// preflights it against the sample PDF Profile and writes the report PDF.
// Beside it, in the same run, poppler's pdffonts and pdfimages -list and
// qpdf --check go over the same file; they check less, so the preflight
// with its report should take less time than the three together. Not run
// by CI: build with -DDV_BUILD_BENCH=ON and run by hand.
#include <benchmark/benchmark.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
constexpr int kMixedPages = 1000;
constexpr int kImageSide = 48;

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An image of one page: its own samples, so that no two pages share data.
QPDFObjectHandle PageImage(QPDF& q, int page, int components, const std::string& colorSpace) {
  std::string samples(static_cast<size_t>(kImageSide * kImageSide * components), '\0');
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>((i * 7 + static_cast<size_t>(page) * 13) & 0xFF);
  QPDFObjectHandle image = QPDFObjectHandle::newStream(&q, samples);
  image.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Image /Width " + std::to_string(kImageSide) +
                                            " /Height " + std::to_string(kImageSide) + " /BitsPerComponent 8 >>"));
  image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::parse(colorSpace));
  return image;
}

// Written once per run into the temporary folder.
const std::string& MixedDocument() {
  static const std::string path = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "preflightbench";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "mixed.pdf").string();
    QPDF q;
    q.emptyPDF();
    const std::string fontProgram = ReadFile(DV_EMBEDDED_FONT);
    QPDFObjectHandle program = QPDFObjectHandle::newStream(&q, fontProgram);
    program.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(static_cast<long long>(fontProgram.size())));
    QPDFObjectHandle descriptor = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 1232]"
        " /ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 >>"));
    descriptor.replaceKey("/FontFile2", program);
    std::string widths = "[";
    for (int c = 32; c <= 126; ++c) widths += " 600";
    widths += " ]";
    QPDFObjectHandle embedded = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 32 /LastChar 126 /Encoding /WinAnsiEncoding"
        " /Widths " + widths + " >>"));
    embedded.replaceKey("/FontDescriptor", descriptor);
    QPDFObjectHandle fonts = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /F2 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >>"));
    fonts.replaceKey("/F1", embedded);
    const std::string spot =
        "[/Separation /PANTONE#20185#20C /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.91 0.76 0] /N 1 >>]";
    for (int p = 0; p < kMixedPages; ++p) {
      std::string c;
      for (int line = 0; line < 40; ++line)
        c += "BT /F" + std::to_string(1 + line % 2) + " 10 Tf 72 " + std::to_string(740 - line * 14) +
             " Td (Line " + std::to_string(line) + " of the mixed page " + std::to_string(p) + ") Tj ET\n";
      c += "q 0.2 0.4 0.6 rg 72 60 200 80 re f Q\n"
           "q 120 0 0 120 72 150 cm /ImRGB Do Q\n"
           "q 120 0 0 120 212 150 cm /ImCMYK Do Q\n"
           "q 120 0 0 120 352 150 cm /ImSpot Do Q\n";
      QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
      QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /XObject << >> >>");
      resources.replaceKey("/Font", fonts);
      QPDFObjectHandle xobjects = resources.getKey("/XObject");
      xobjects.replaceKey("/ImRGB", PageImage(q, p, 3, "/DeviceRGB"));
      xobjects.replaceKey("/ImCMYK", PageImage(q, p, 4, "/DeviceCMYK"));
      xobjects.replaceKey("/ImSpot", PageImage(q, p, 1, spot));
      page.replaceKey("/Resources", resources);
      page.replaceKey("/Annots", QPDFObjectHandle::parse("[]"));
      page.getKey("/Annots").appendItem(q.makeIndirectObject(QPDFObjectHandle::parse(
          "<< /Type /Annot /Subtype /Link /Rect [72 20 200 40] /F 4 /Border [0 0 0]"
          " /A << /S /URI /URI (https://example.com/proof) >> >>")));
      page.getKey("/Annots").appendItem(q.makeIndirectObject(QPDFObjectHandle::parse(
          "<< /Type /Annot /Subtype /Text /Rect [500 700 520 720] /F 4 /Contents (Check the bleed) >>")));
      page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, c));
      QPDFPageDocumentHelper(q).addPage(page, false);
    }
    QPDFWriter w(q, file.c_str());
    w.setCompressStreams(true);
    w.write();
    return file;
  }();
  return path;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_PreflightAgainstTools(benchmark::State& state) {
  const std::string& file = MixedDocument();
  // Fixed paths of our own build and temporary folder, quoted for the shell.
  const std::string preflight =
      std::string("'") + DV_PLUGHOST + "' preflight '" + file + "' '" + DV_SAMPLE_PROFILE + "' >/dev/null";
  const std::string tools = "pdffonts '" + file + "' >/dev/null && pdfimages -list '" + file +
                            "' >/dev/null && qpdf --check '" + file + "' >/dev/null";
  double preflightSeconds = 0, toolSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(preflight.c_str()) != 0) state.SkipWithError("plughost preflight failed");
    preflightSeconds += Seconds(start);
    const auto toolStart = std::chrono::steady_clock::now();
    if (std::system(tools.c_str()) != 0) state.SkipWithError("pdffonts, pdfimages or qpdf failed");
    toolSeconds += Seconds(toolStart);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["preflight_s"] = preflightSeconds / iterations;
  state.counters["tools_s"] = toolSeconds / iterations;
  // Below 1 the preflight with its report is faster than the three tools.
  state.counters["preflight_over_tools"] = preflightSeconds / toolSeconds;
}
BENCHMARK(BM_PreflightAgainstTools)->Unit(benchmark::kSecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
