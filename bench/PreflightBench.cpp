// The main job as a user runs it: plughost loads both plug-ins, opens a
// large document, preflights it against a PDF Profile and writes the report
// PDF. Three profiles: one that switches on every check of the profile's key
// table (made here through the profile database), the same with the fixes
// and information sections a user turns on beside them, and the sample
// profile.
// Beside them, in the same run, poppler's pdffonts and pdfimages -list and
// qpdf --check go over the same file; they check less, so the preflight with
// its report should take less CPU time than the three together.
//
// The documents: a synthetic one (text in an embedded and a non-embedded
// font, RGB, CMYK and spot-colour images, link and note annotations on every
// page) and one of real pages (the PDF manuals of the installed Debian
// packages joined with qpdf, repeated as needed), each at 100, 1,000,
// 5,000 and 20,000 pages so that the growth with the page count shows; one
// whose pages place figures as dvipdfmx does, many uses of a few large form
// XObjects (31 and 300 pages); the TikZ and PGF manual as Debian installs
// it (1,321 pages of LuaTeX's forms, patterns and shadings); and two manuals
// as Debian installs them, miniplot's (dvipdfmx's many uses of figures) and
// fiziko's (MetaPost figures). Beside them, the start of a run. CPU time
// (user + system) comes from the kernel's account of the finished child,
// peak memory (maximum resident set) from GNU time around it. Not run by
// CI: build with -DDV_BUILD_BENCH=ON and run by hand.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFile.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "platform/host/Host.h"
#include "profiles/JobProfileDatabase.h"
#include "profiles/ProfileKeyNames.h"
#include "profiles/ProfileStorage.h"
#include "tests/plugin/TestPlugin.h"

extern char** environ;

namespace {
constexpr int kImageSide = 48;
constexpr int kSynthetic = 0;
constexpr int kRealPages = 1;
constexpr int kFormUses = 2;
constexpr int kTikZManual = 3;
constexpr int kPdfTeXPages = 4;
constexpr int kMiniplotManual = 5;
constexpr int kFizikoManual = 6;
// Where Debian's texlive-pictures-doc puts the TikZ and PGF manual.
constexpr const char* kTikZManualPath = "/usr/share/doc/texlive-doc/generic/pgf/pgfmanual.pdf";
// Manuals installed whole: the miniplot manual (texlive-pictures-doc;
// dvipdfmx, 31 pages that draw four figures 160 times) and the fiziko
// manual (texlive-metapost-doc; 15 pages of MetaPost figures).
constexpr const char* kMiniplotManualPath = "/usr/share/doc/texlive-doc/latex/miniplot/miniplot.pdf";
constexpr const char* kFizikoManualPath = "/usr/share/doc/texlive-doc/metapost/fiziko/fiziko.pdf";

namespace fs = std::filesystem;

// Everything the benchmark writes, the plug-ins' own folders included.
const std::string& BenchFolder() {
  static const std::string dir = [] {
    const fs::path d = fs::temp_directory_path() / "preflightbench";
    fs::create_directories(d);
    setenv("DV_WIN_ROOT", (d / "win").c_str(), 1);
    return d.string();
  }();
  return dir;
}

// The plughost measured: this build's, or another build's (DV_BENCH_PLUGHOST)
// to measure two builds side by side, one run after the other.
std::string PlugHost() {
  const char* other = std::getenv("DV_BENCH_PLUGHOST");
  return other && *other ? other : DV_PLUGHOST;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// CPU seconds and peak resident memory of finished processes.
struct ProcessCost {
  double cpuSeconds = 0;
  double peakMB = 0;
  bool ok = true;
  void Add(const ProcessCost& other) {
    cpuSeconds += other.cpuSeconds;
    peakMB = std::max(peakMB, other.peakMB);
    ok = ok && other.ok;
  }
};

// Runs a program with its output thrown away and waits for it.
ProcessCost Run(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ProcessCost cost;
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    cost.ok = false;
    return cost;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  cost.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  cost.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return cost;
}

// A measured program: run under GNU time, whose own small process forks it,
// because the peak that the kernel reports for a child of this process counts
// this process's own memory at the moment the child was made (the benchmark
// holds the documents it wrote). CPU time still comes from the kernel's
// account, which includes the program that time waited for.
ProcessCost Measured(const std::vector<std::string>& argv) {
  const std::string peakFile = BenchFolder() + "/peak.txt";
  std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
  timed.insert(timed.end(), argv.begin(), argv.end());
  ProcessCost cost = Run(timed);
  // On a failure time writes a line about the exit status first.
  std::ifstream in(peakFile);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  cost.peakMB = last.empty() ? 0 : std::strtod(last.c_str(), nullptr) / 1024.0;  // kilobytes
  return cost;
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

void WriteMixedDocument(int pages, const std::string& file) {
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
  for (int p = 0; p < pages; ++p) {
    std::string c;
    for (int line = 0; line < 40; ++line)
      c += "BT /F" + std::to_string(1 + line % 2) + " 10 Tf 72 " + std::to_string(740 - line * 14) + " Td (Line " +
           std::to_string(line) + " of the mixed page " + std::to_string(p) + ") Tj ET\n";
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
}

// A figure as dvipdfmx places an EPS file that Ghostscript turned into PDF:
// a form XObject of a thousand or more operators (rules and tick labels in
// small text runs under an ExtGState), which the pages draw again and again.
std::string FigureContent(int figure) {
  std::string c = "q 0.23 0 0 0.23 0 0 cm /R7 gs 0 g\n";
  const int rules = 150 + 100 * figure;
  for (int i = 0; i < rules; ++i)
    c += std::to_string(700 + (i * 37) % 1500) + " " + std::to_string(2300 + (i * 53) % 900) + " 20.89 2.09 re f\n";
  c += "0 G q 4.35 0 0 4.35 0 0 cm BT\n";
  for (int i = 0; i < rules; ++i)
    c += "/R9 0.12 Tf " + std::string(i == 0 ? "1 0 0 -1 141.26 535.19 Tm" : "7.8 -2.5 Td") + " (" +
         std::to_string(i % 10) + ".5) Tj\n";
  c += "ET Q Q\n";
  return c;
}

// Pages of text that each place five of four figures (dvipdfmx's many form
// uses: Debian's miniplot manual draws its four figures 160 times on 31 pages).
void WriteFormUsesDocument(int pages, const std::string& file) {
  QPDF q;
  q.emptyPDF();
  QPDFObjectHandle resources = QPDFObjectHandle::parse(
      "<< /ExtGState << /R7 << /Type /ExtGState /OPM 1 /SA true >> >>"
      " /Font << /R9 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>");
  std::vector<QPDFObjectHandle> figures;
  for (int f = 0; f < 4; ++f) {
    QPDFObjectHandle form = QPDFObjectHandle::newStream(&q, FigureContent(f));
    form.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 300 200] >>"));
    form.getDict().replaceKey("/Resources", resources);
    figures.push_back(form);
  }
  QPDFObjectHandle font = q.makeIndirectObject(
      QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"));
  for (int p = 0; p < pages; ++p) {
    std::string c = "BT /F1 10 Tf 72 760 Td 12 TL";
    for (int line = 0; line < 10; ++line) c += " (A line of the text around the figures, page " + std::to_string(p) + ") '";
    c += " ET\n";
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    for (int use = 0; use < 5; ++use) {
      const int figure = (p + use) % 4;
      xobjects.replaceKey("/Fm" + std::to_string(figure), figures[static_cast<size_t>(figure)]);
      c += "q 1 0 0 1 " + std::to_string(72 + 150 * (use % 2)) + " " + std::to_string(80 + 120 * use) + " cm /Fm" +
           std::to_string(figure) + " Do Q\n";
    }
    QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
    QPDFObjectHandle pageResources = QPDFObjectHandle::newDictionary();
    pageResources.replaceKey("/XObject", xobjects);
    pageResources.replaceKey("/Font", QPDFObjectHandle::parse("<< >>"));
    pageResources.getKey("/Font").replaceKey("/F1", font);
    page.replaceKey("/Resources", pageResources);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, c));
    QPDFPageDocumentHelper(q).addPage(page, false);
  }
  QPDFWriter w(q, file.c_str());
  w.setCompressStreams(true);
  w.write();
}

// Whether a file's document information names pdfTeX as its producer.
bool MadeByPdfTeX(const std::string& file) {
  try {
    QPDF q;
    q.setSuppressWarnings(true);
    q.processFile(file.c_str());
    QPDFObjectHandle producer = q.getTrailer().getKey("/Info").getKey("/Producer");
    return producer.isString() && producer.getUTF8Value().find("pdfTeX") != std::string::npos;
  } catch (const std::exception&) {
    return false;
  }
}

// The installed manuals, unpacked where they are compressed, in name order;
// with pdfTeXOnly, only those pdfTeX made.
std::vector<std::string> Manuals(bool pdfTeXOnly) {
  const fs::path dir = fs::path(BenchFolder()) / "manuals";
  fs::create_directories(dir);
  std::vector<fs::path> found;
  for (const auto& package : fs::directory_iterator("/usr/share/doc")) {
    std::error_code ec;
    if (!package.is_directory(ec)) continue;
    for (const auto& entry : fs::directory_iterator(package.path(), ec)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".pdf") || name.ends_with(".pdf.gz")) found.push_back(entry.path());
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> manuals;
  for (const fs::path& source : found) {
    std::string name = source.filename().string();
    std::replace(name.begin(), name.end(), ' ', '_');
    if (name.ends_with(".gz")) {
      name.resize(name.size() - 3);
      const fs::path unpacked = dir / name;
      if (!fs::exists(unpacked) &&
          Run({"sh", "-c", "gzip -dc \"$0\" > \"$1\"", source.string(), unpacked.string()}).ok == false)
        continue;
      manuals.push_back(unpacked.string());
    } else {
      manuals.push_back(source.string());
    }
    if (pdfTeXOnly && !MadeByPdfTeX(manuals.back())) manuals.pop_back();
  }
  return manuals;
}

// The manuals joined with qpdf, repeated until there are enough pages, and
// cut to the page count.
bool WriteRealDocument(int pages, const std::string& file, bool pdfTeXOnly) {
  const std::vector<std::string> manuals = Manuals(pdfTeXOnly);
  if (manuals.empty()) return false;
  int total = 0;
  std::vector<std::string> argv = {"qpdf", "--empty", "--pages"};
  while (total < pages) {
    for (const std::string& m : manuals) {
      QPDF q;
      q.setSuppressWarnings(true);
      q.processFile(m.c_str());
      total += static_cast<int>(QPDFPageDocumentHelper(q).getAllPages().size());
      argv.push_back(m);
      if (total >= pages) break;
    }
  }
  const std::string joined = file + ".joined.pdf";
  argv.insert(argv.end(), {"--", joined});
  // qpdf exits with 3 on warnings that it repaired; the result is written.
  Run(argv);
  const bool ok = Run({"qpdf", "--empty", "--pages", joined, "1-" + std::to_string(pages), "--", file}).ok;
  fs::remove(joined);
  return ok && fs::exists(file);
}

// Each document written once per run.
const std::string& Document(int kind, int pages) {
  static std::map<std::pair<int, int>, std::string> written;
  auto it = written.find({kind, pages});
  if (it != written.end()) return it->second;
  if (kind == kTikZManual) {
    // As installed, whole; its page count is its own.
    const char* other = std::getenv("DV_TIKZ_MANUAL");
    const std::string manual = other && *other ? other : kTikZManualPath;
    return written[{kind, pages}] = fs::exists(manual) ? manual : std::string();
  }
  if (kind == kMiniplotManual || kind == kFizikoManual) {
    const std::string manual = kind == kMiniplotManual ? kMiniplotManualPath : kFizikoManualPath;
    return written[{kind, pages}] = fs::exists(manual) ? manual : std::string();
  }
  const char* names[] = {"/mixed-", "/manuals-", "/forms-", "", "/pdftex-"};
  const std::string file = BenchFolder() + names[kind] + std::to_string(pages) + ".pdf";
  bool ok = true;
  if (kind == kSynthetic)
    WriteMixedDocument(pages, file);
  else if (kind == kFormUses)
    WriteFormUsesDocument(pages, file);
  else
    ok = WriteRealDocument(pages, file, kind == kPdfTeXPages);
  return written[{kind, pages}] = ok ? file : std::string();
}

GFile FileOf(const std::string& path) {
  GFile file;
  file.SetNativePath(GText(path.c_str(), UTF8Encoding::Instance()));
  return file;
}

std::string NameOf(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, ASCIIEncoding::Instance());
  return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
}

// A key's name says what it switches: "Category…" a category, "…Problem"
// (or "…ProblemN") a check, "…Report" how the check reports.
bool SwitchesACheck(const std::string& name) {
  if (name.find("Obsolete") != std::string::npos) return false;
  if (name.starts_with("Category")) return true;
  std::string stem = name;
  while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.pop_back();
  return stem.ends_with("Problem") || name.ends_with("Report");
}

// The keys a user also turns on in the profile editor beside the checks:
// the fixes a profile can run (black text overprinted, white text knocked
// out, spot colours), the report's information sections, and the settings
// the image position and page layout pages add.
const char* const kFixAndReportKeys[] = {
    "Text_BlackTextOverprintFix", "Text_WhiteTextKnockOutFix", "Spot_SpotColorFix",
    "GeneralFonts",               "GeneralImages",             "GeneralColor",
    "GeneralOPI",                 "ImPos_ScaledProblemDiff",   "PageLayout_LayoutType",
    "PageLayout_PressCropOption"};

// A profile database of two current-format profiles. The first (id 0) has
// every category and every check on, each check reporting an error, the
// thresholds at their defaults; the second (id 1) is the same with the keys
// above on too.
struct EveryCheckProfiles {
  std::string database, everyCheck, everyCheckAndFix;
};
const EveryCheckProfiles& EveryCheckProfile() {
  static const EveryCheckProfiles made = [] {
    EveryCheckProfiles out;
    out.database = BenchFolder() + "/every-check.pdf";
    fs::remove(out.database);
    Host host;
    LoadTestPlugin(host);
    InitLocalization();
    StartCosUtilities();
    ProfileStorageStart();
    {
      JobProfileDatabase db(FileOf(out.database), false);
      ProfileKeyNameTable names;
      BuildProfileKeyNameTable(names);
      for (const bool withFixes : {false, true}) {
        // Made in the old format at the end; in the current format it may
        // stand elsewhere.
        const int32_t index = db.SetProfileMajorVersion(db.IndexOf(db.NewProfile()), 2);
        JobProfile* profile = db.GetProfile(index);
        profile->SetName(GText(withFixes ? "Every check and fix" : "Every check", UTF8Encoding::Instance()));
        for (ProfileKeyNameTable::Iterator it(names); it.Next();) {
          const std::string name = NameOf(it.Key());
          bool on = SwitchesACheck(name);
          for (const char* key : kFixAndReportKeys) on = on || (withFixes && name == key);
          if (on) profile->SetValue(it.Value(), GText("1"));
        }
        (withFixes ? out.everyCheckAndFix : out.everyCheck) = std::to_string(profile->GetIdInDatabase());
      }
      db.Save();
    }
    ProfileStorageStop();
    StopCosUtilities();
    FreeLocalization();
    return out;
  }();
  return made;
}

// Arguments: the document kind and its page count.
void BM_PreflightAgainstTools(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int pages = static_cast<int>(state.range(1));
  const std::string& file = Document(kind, pages);
  if (file.empty()) {
    state.SkipWithError(kind == kTikZManual        ? "no TikZ manual: install texlive-pictures-doc or set DV_TIKZ_MANUAL"
                        : kind == kMiniplotManual ? "no miniplot manual: install texlive-pictures-doc"
                        : kind == kFizikoManual   ? "no fiziko manual: install texlive-metapost-doc"
                                                  : "the document could not be written");
    return;
  }
  const EveryCheckProfiles& profiles = EveryCheckProfile();
  ProcessCost every, fixes, sample, opened, tools;
  for (auto _ : state) {
    every.Add(Measured({PlugHost(), "preflight", file, profiles.everyCheck, profiles.database}));
    fixes.Add(Measured({PlugHost(), "preflight", file, profiles.everyCheckAndFix, profiles.database}));
    sample.Add(Measured({PlugHost(), "preflight", file, DV_SAMPLE_PROFILE}));
    opened.Add(Measured({PlugHost(), "open", file}));
    ProcessCost three;
    three.Add(Measured({"pdffonts", file}));
    three.Add(Measured({"pdfimages", "-list", file}));
    three.Add(Measured({"qpdf", "--check", file}));
    // qpdf --check exits with 3 for warnings only; what matters is its time.
    three.ok = true;
    tools.cpuSeconds += three.cpuSeconds;
    tools.peakMB = std::max(tools.peakMB, three.peakMB);
  }
  if (!every.ok || !fixes.ok || !sample.ok || !opened.ok) state.SkipWithError("plughost failed");
  const double n = static_cast<double>(state.iterations());
  const double fileMB = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
  state.counters["every_cpu_s"] = every.cpuSeconds / n;
  // The fixes and information sections beside every check: what they add.
  state.counters["fixes_cpu_s"] = fixes.cpuSeconds / n;
  state.counters["fixes_over_every"] = fixes.cpuSeconds / every.cpuSeconds;
  state.counters["sample_cpu_s"] = sample.cpuSeconds / n;
  state.counters["tools_cpu_s"] = tools.cpuSeconds / n;
  // Goal: at most 0.75 for both profiles.
  state.counters["every_over_tools"] = every.cpuSeconds / tools.cpuSeconds;
  state.counters["sample_over_tools"] = sample.cpuSeconds / tools.cpuSeconds;
  // Equal across the page counts when the cost grows linearly.
  if (pages > 0) {
    state.counters["every_ms_per_page"] = 1000.0 * every.cpuSeconds / n / pages;
    state.counters["sample_ms_per_page"] = 1000.0 * sample.cpuSeconds / n / pages;
  }
  // Goal: the peak stays below 4 times the file size plus 200 MB.
  state.counters["file_MB"] = fileMB;
  state.counters["every_peak_MB"] = every.peakMB;
  state.counters["fixes_peak_MB"] = fixes.peakMB;
  state.counters["sample_peak_MB"] = sample.peakMB;
  // The document only opened: the host's objects of the file as qpdf keeps
  // them once the page tree is read (an object read from an object stream
  // brings every object of that stream), which a run never goes below.
  state.counters["open_peak_MB"] = opened.peakMB;
  state.counters["peak_limit_MB"] = 4 * fileMB + 200;
}
BENCHMARK(BM_PreflightAgainstTools)
    ->ArgNames({"kind", "pages"})
    ->Args({kSynthetic, 100})
    ->Args({kSynthetic, 1000})
    ->Args({kSynthetic, 5000})
    ->Args({kSynthetic, 20000})
    ->Args({kRealPages, 100})
    ->Args({kRealPages, 1000})
    ->Args({kRealPages, 5000})
    ->Args({kRealPages, 20000})
    ->Args({kFormUses, 31})
    ->Args({kFormUses, 300})
    ->Args({kTikZManual, 0})
    ->Args({kPdfTeXPages, 1060})
    ->Args({kMiniplotManual, 0})
    ->Args({kFizikoManual, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// What a run costs before it reads a file: plughost loading both plug-ins
// (`plughost list`), and the preflight of a one-page file with the sample
// profile, beside qpdf --check of that file. Users preflight folders of
// small files, so this is paid once a file. Averaged over ten runs each.
void BM_StartUp(benchmark::State& state) {
  const std::string& file = Document(kSynthetic, 1);
  if (file.empty()) {
    state.SkipWithError("the document could not be written");
    return;
  }
  ProcessCost list, onePage, qpdf;
  int runs = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i, ++runs) {
      list.Add(Measured({PlugHost(), "list"}));
      onePage.Add(Measured({PlugHost(), "preflight", file, DV_SAMPLE_PROFILE}));
      qpdf.Add(Measured({"qpdf", "--check", file}));
    }
  }
  if (!list.ok || !onePage.ok) state.SkipWithError("plughost failed");
  const double n = static_cast<double>(runs);
  // Goal: a run's start below 0.1 s.
  state.counters["list_cpu_s"] = list.cpuSeconds / n;
  state.counters["list_peak_MB"] = list.peakMB;
  state.counters["one_page_cpu_s"] = onePage.cpuSeconds / n;
  state.counters["one_page_peak_MB"] = onePage.peakMB;
  state.counters["qpdf_cpu_s"] = qpdf.cpuSeconds / n;
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kSecond)->Iterations(1);

// Pages whose content the host will not read: 30 million "q Q" (120 MB
// decoded from about 120 KB of Flate data), each in a form of its own that
// the page draws, and on the last page the page's own content. A preflight
// refuses each such content (the run goes on over the pages that draw the
// forms and ends at the last) and names the first page in error; it should
// cost seconds, like a whole save of the file (which reads no content), not
// minutes.
void WriteContentsTooLargeToRead(int pages, const std::string& file) {
  QPDF q;
  q.emptyPDF();
  std::string operators;
  operators.reserve(120'000'000);
  for (int i = 0; i < 30'000'000; ++i) operators += "q Q\n";
  for (int p = 0; p < pages; ++p) {
    // Each content differs, so that none is known from another.
    QPDFObjectHandle data = QPDFObjectHandle::newStream(&q, operators + "% " + std::to_string(p) + "\n");
    QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
    if (p == pages - 1) {
      page.replaceKey("/Contents", data);
    } else {
      data.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
      data.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
      data.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 612 792]"));
      QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /XObject << >> >>");
      resources.getKey("/XObject").replaceKey("/Fm", data);
      page.replaceKey("/Resources", resources);
      page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, "/Fm Do\n"));
    }
    QPDFPageDocumentHelper(q).addPage(page, false);
  }
  QPDFWriter w(q, file.c_str());
  w.setCompressStreams(true);
  w.setStreamDataMode(qpdf_s_compress);
  w.write();
}

// Argument: the page count.
void BM_PreflightOfContentsTooLargeToRead(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  const std::string file = BenchFolder() + "/too-large-" + std::to_string(pages) + ".pdf";
  if (!fs::exists(file)) WriteContentsTooLargeToRead(pages, file);
  const EveryCheckProfiles& profiles = EveryCheckProfile();
  const std::string saved = BenchFolder() + "/too-large-saved.pdf";
  ProcessCost every, sample, save;
  for (auto _ : state) {
    every.Add(Measured({PlugHost(), "preflight", file, profiles.everyCheck, profiles.database}));
    sample.Add(Measured({PlugHost(), "preflight", file, DV_SAMPLE_PROFILE}));
    save.Add(Measured({PlugHost(), "save", file, saved, "full"}));
  }
  if (!every.ok || !sample.ok || !save.ok) state.SkipWithError("plughost failed");
  const double n = static_cast<double>(state.iterations());
  state.counters["every_cpu_s"] = every.cpuSeconds / n;
  state.counters["sample_cpu_s"] = sample.cpuSeconds / n;
  state.counters["save_cpu_s"] = save.cpuSeconds / n;
  state.counters["every_peak_MB"] = every.peakMB;
}
BENCHMARK(BM_PreflightOfContentsTooLargeToRead)->ArgName("pages")->Arg(1)->Arg(10)->Unit(benchmark::kSecond)->Iterations(1);
}  // namespace

BENCHMARK_MAIN();
