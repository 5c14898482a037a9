// Opening a large document, walking every page's Cos tree and saving it:
// through the host's entries (as the plug-ins do) against qpdf directly.
// Not run by CI: build with -DDV_BUILD_BENCH=ON and run by hand.
#include <benchmark/benchmark.h>

#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "platform/host/Host.h"
#include "tests/plugin/TestPlugin.h"

namespace {
// Builds one synthetic PDF and times two equivalent passes over it: open, walk everything
// reachable from the pages, save to a separate file. HostWalk and QpdfWalk follow the same rules,
// remembering indirect objects already entered, skipping links back up to parents and pages, and
// adding up the stream bytes, so their totals can be set side by side. LargeDocument must be
// called before OutPath's result is written to, since it creates the folder.
constexpr int kPages = 2000;

// Pl_Flate compresses into the string sink behind it. Only finish flushes the last compressed
// bytes, so out is incomplete before that call.
std::string Deflate(const std::string& data) {
  std::string out;
  Pl_String sink("out", nullptr, out);
  Pl_Flate flate("flate", &sink, Pl_Flate::a_deflate);
  flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  flate.finish();
  return out;
}

// 2,000 pages of mixed content: text in two fonts, paths, an image every
// tenth page, a shared form, annotations, Flate-compressed content.
const std::string& LargeDocument() {
  // The lambda runs on the first call only, and both benchmarks call this ahead of their loops, so
  // building the file is never timed.
  static const std::string path = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "hostdocbench").string();
    std::filesystem::create_directories(dir);
    std::string file = dir + "/large.pdf";
    QPDF q;
    q.emptyPDF();
    // Making the font indirect lets every page refer to one object instead of carrying its own
    // copy, which gives the walkers shared objects to recognise.
    QPDFObjectHandle helv = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    QPDFObjectHandle times = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>"));
    QPDFObjectHandle form = QPDFObjectHandle::newStream(&q, std::string("0 0 1 rg 0 0 50 50 re f"));
    form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 50 50]"));
    std::string pixels;
    for (int i = 0; i < 64 * 64 * 3; ++i) pixels += static_cast<char>((i * 13) & 0xFF);
    for (int p = 0; p < kPages; ++p) {
      std::string text;
      // Baselines run from 740 down to 740 - 39 * 16 = 116, clear of the rule drawn at 60; even
      // lines use F1 and odd lines F2.
      for (int line = 0; line < 40; ++line)
        text += "BT /F" + std::to_string(1 + line % 2) + " 10 Tf 72 " + std::to_string(740 - line * 16) +
                " Td (Page " + std::to_string(p + 1) + " line " + std::to_string(line) + " of the report) Tj ET\n";
      text += "0.5 w 72 60 m 540 60 l S q 1 0 0 1 300 300 cm /Fx Do Q\n";
      QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
      xobjects.replaceKey("/Fx", form);
      // Pages 0, 10, 20 and so on get an image, 200 in all. Each is a separate stream object
      // though the pixels are equal, so each one is decoded in the walk.
      if (p % 10 == 0) {
        QPDFObjectHandle image = QPDFObjectHandle::newStream(&q, Deflate(pixels));
        image.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(64));
        image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(64));
        image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
        // The data handed to newStream is already compressed, so the dictionary has to name the
        // filter or readers would take the bytes as raw samples.
        image.getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
        xobjects.replaceKey("/Im0", image);
        text += "q 64 0 0 64 400 600 cm /Im0 Do Q\n";
      }
      QPDFObjectHandle contents = QPDFObjectHandle::newStream(&q, Deflate(text));
      contents.getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
      QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /ProcSet [/PDF /Text /ImageC] >>");
      QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
      fonts.replaceKey("/F1", helv);
      fonts.replaceKey("/F2", times);
      resources.replaceKey("/Font", fonts);
      resources.replaceKey("/XObject", xobjects);
      QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>");
      page.replaceKey("/Resources", resources);
      page.replaceKey("/Contents", contents);
      // The page must be indirect before the annotation's /P points at it, so that /P is written
      // as a reference; this also creates a cycle between page and annotation.
      page = q.makeIndirectObject(page);
      QPDFObjectHandle annot = q.makeIndirectObject(QPDFObjectHandle::parse(
          "<< /Type /Annot /Subtype /Link /Rect [72 72 144 90] /Border [0 0 0] /A << /S /URI /URI (https://example.org/) >> >>"));
      annot.replaceKey("/P", page);
      page.replaceKey("/Annots", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{annot}));
      q.addPage(page, false);
    }
    QPDFWriter w(q, file.c_str());
    // Packs non-stream objects into compressed object streams, so opening the file includes
    // unpacking them.
    w.setObjectStreamMode(qpdf_o_generate);
    w.write();
    return file;
  }();
  return path;
}

std::string OutPath(const char* name) {
  return (std::filesystem::temp_directory_path() / "hostdocbench" / name).string();
}

// Through the host's entries.
struct HostWalk {
  // Indirect containers already entered. It lasts for the whole document, so a font or form shared
  // by 2000 pages is descended into once.
  std::set<std::pair<ASUns32, ASUns32>> seen;
  // Counts visits, not distinct objects: a repeated reference still adds 1 to objects before the
  // walk turns back, but adds nothing to bytes.
  size_t objects = 0, bytes = 0;
  ASAtom parent = ASAtomFromString("Parent"), p = ASAtomFromString("P");

  void Visit(CosObj obj) {
    ++objects;
    switch (CosObjGetType(obj)) {
      case CosDict:
        // The object is recorded before its entries are visited, so a cycle ends here. Direct
        // containers are not recorded, as they belong to a single place.
        if (CosObjIsIndirect(obj) && !seen.insert({obj.a, obj.b}).second) return;
        CosObjEnum(obj, &Entry, this);
        break;
      case CosArray:
        if (CosObjIsIndirect(obj) && !seen.insert({obj.a, obj.b}).second) return;
        for (ASInt32 i = 0, n = CosArrayLength(obj); i < n; ++i) Visit(CosArrayGet(obj, i));
        break;
      case CosStream: {
        // No check for indirectness is needed, since PDF streams are always indirect objects.
        if (!seen.insert({obj.a, obj.b}).second) return;
        CosObjEnum(CosStreamDict(obj), &Entry, this);
        ASStm stm = CosStreamOpenStm(obj, cosOpenFiltered);
        char buf[4096];
        for (ASInt32 n; (n = ASStmRead(buf, 1, sizeof buf, stm)) > 0;) bytes += static_cast<size_t>(n);
        ASStmClose(stm);
        break;
      }
      default:
        break;
    }
  }
  // Callback for CosObjEnum, which passes the walker back through data. Following Parent would
  // lead from a page into the page tree and on to every other page, and P from an annotation back
  // to its page. Returning true keeps the enumeration going.
  static ASBool Entry(CosObj key, CosObj value, void* data) {
    auto* w = static_cast<HostWalk*>(data);
    ASAtom k = CosNameValue(key);
    if (k != w->parent && k != w->p) w->Visit(value);
    return true;
  }
};

void BM_HostOpenWalkSave(benchmark::State& state) {
  const std::string& in = LargeDocument();
  const std::string out = OutPath("host-saved.pdf");
  for (auto _ : state) {
    // Host creation and plug-in loading happen in each iteration, so their cost is part of the
    // host's time.
    Host host;
    LoadTestPlugin(host);
    ASFileSys fs = ASGetDefaultFileSys();
    ASPathName path = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), in.c_str(), nullptr);
    PDDoc doc = PDDocOpen(path, fs, nullptr, true);
    HostWalk walk;
    for (ASInt32 i = 0, n = PDDocGetNumPages(doc); i < n; ++i) {
      PDPage page = PDDocAcquirePage(doc, i);
      walk.Visit(PDPageGetCosObj(page));
      PDPageRelease(page);
    }
    ASPathName target = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), out.c_str(), nullptr);
    // Writes the whole file anew and drops unreferenced objects, which matches QPDFWriter, as that
    // writes only what can be reached.
    PDDocSave(doc, PDSaveFull | PDSaveCollectGarbage, target, fs, nullptr, nullptr);
    PDDocClose(doc);
    benchmark::DoNotOptimize(walk.bytes);
    // Overwritten in each iteration rather than summed; as the walker is new each time, the
    // counter shows one pass.
    state.counters["objects"] = static_cast<double>(walk.objects);
  }
}

// The same work with qpdf directly.
struct QpdfWalk {
  std::set<QPDFObjGen> seen;
  size_t objects = 0, bytes = 0;
  void Visit(QPDFObjectHandle o) {
    ++objects;
    // Indirect scalars are recorded here too, unlike in HostWalk; they have no children, so the
    // counts are unaffected.
    if (o.isIndirect() && !seen.insert(o.getObjGen()).second) return;
    if (o.isDictionary()) {
      for (const auto& key : o.getKeys())
        if (key != "/Parent" && key != "/P") Visit(o.getKey(key));
    } else if (o.isArray()) {
      for (int i = 0, n = o.getArrayNItems(); i < n; ++i) Visit(o.getArrayItem(i));
    } else if (o.isStream()) {
      QPDFObjectHandle dict = o.getDict();
      for (const auto& key : dict.getKeys()) Visit(dict.getKey(key));
      // Decodes the stream through its filters into one buffer, whereas HostWalk reads in pieces
      // of 4096 bytes.
      bytes += o.getStreamData(qpdf_dl_all)->getSize();
    }
  }
};

void BM_QpdfOpenWalkSave(benchmark::State& state) {
  const std::string& in = LargeDocument();
  // The output must differ from the input path, because qpdf still reads stream data from the
  // source file while writing.
  const std::string out = OutPath("qpdf-saved.pdf");
  for (auto _ : state) {
    QPDF q;
    q.processFile(in.c_str());
    QpdfWalk walk;
    for (QPDFObjectHandle page : q.getAllPages()) walk.Visit(page);
    QPDFWriter w(q, out.c_str());
    w.write();
    benchmark::DoNotOptimize(walk.bytes);
    state.counters["objects"] = static_cast<double>(walk.objects);
  }
}

BENCHMARK(BM_QpdfOpenWalkSave)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_HostOpenWalkSave)->Unit(benchmark::kMillisecond)->MinTime(3.0);
}  // namespace

BENCHMARK_MAIN();
