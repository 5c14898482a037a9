#include "tests/e2e/SweepTools.h"

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <sstream>

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFJob.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <unistd.h>

#include <set>

#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

namespace {
// The bytes of a file with the trailer's /ID left out, and the time of its
// last save in its modification dates (each save writes them anew).
std::string Content(const std::string& file) {
  std::string bytes = FileBytes(file);
  const size_t id = bytes.rfind("/ID");
  if (id != std::string::npos && id + 4096 >= bytes.size()) {
    const size_t end = bytes.find(']', id);
    if (end != std::string::npos) bytes.erase(id, end + 1 - id);
  }
  for (size_t at = bytes.find("/ModDate ("); at != std::string::npos; at = bytes.find("/ModDate (", at + 1)) {
    const size_t end = bytes.find(')', at);
    if (end != std::string::npos) bytes.erase(at + 10, end - at - 10);
  }
  EraseXmpSaveDates(bytes);
  return bytes;
}

// qpdf's command line run in this process, through the job that the qpdf
// program runs: its exit status as the program's, what it printed (standard
// output and error), and in `saved` what it wrote to "-".
int QpdfRun(const std::vector<std::string>& args, std::string& printed, std::string* saved = nullptr) {
  std::ostringstream out;
  std::string written;
  auto logger = QPDFLogger::create();
  logger->setOutputStreams(&out, &out);
  logger->setSave(std::make_shared<Pl_String>("saved", nullptr, written), false);
  std::vector<const char*> argv = {"qpdf"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  int status = QPDFJob::EXIT_ERROR;
  try {
    QPDFJob job;
    job.setLogger(logger);
    job.initializeFromArgv(argv.data());
    job.run();
    status = job.getExitCode();
  } catch (const std::exception& e) {
    // As the program ends on any error it throws.
    out << "qpdf: " << e.what() << "\n";
  }
  printed = out.str();
  if (saved) *saved = std::move(written);
  return status;
}

// What `qpdf --qdf --object-streams=disable FILE -` writes and its exit
// status, made as its job makes it (a QDF writer without object streams)
// from the file's bytes in memory: the job reads a file by many small
// seeks, each a system call.
int QdfOfMemory(const std::string& name, const std::string& bytes, std::string& qdf) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile(name.c_str(), bytes.data(), bytes.size());
    Pl_String out("qdf", nullptr, qdf);
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&out);
    writer.setQDFMode(true);
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.write();
    return pdf.anyWarnings() ? QPDFJob::EXIT_WARNING : 0;
  } catch (const std::exception&) {
    qdf.clear();
    return QPDFJob::EXIT_ERROR;
  }
}

std::pair<size_t, size_t> KeyOf(const std::string& text) { return {text.size(), std::hash<std::string>()(text)}; }

// A normal form without the dates that say when a page was last written
// (/LastModified): they show nothing on the page, and a Redo stamps its own.
std::string WithoutPageDates(const std::string& form) {
  std::istringstream in(form);
  std::string line, out;
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos &&
        (line.compare(first, 15, "/LastModified (") == 0 || line.compare(first, 15, "/LastModified <") == 0))
      continue;
    out += line + "\n";
  }
  return out;
}

// The lines of a tool's listing after its two heading lines, each with the
// object number and generation (the two words of the "object ID" column, or
// "[inline]") taken out: they change whenever a file is saved anew.
std::string WithoutObjectNumbers(const std::string& listing, bool imageList) {
  std::istringstream in(listing);
  std::string line, out;
  for (int n = 0; std::getline(in, line); ++n) {
    if (n < 2) continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (imageList) {
      // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
      if (w.size() > 10 && w[10] == "[inline]") w.erase(w.begin() + 10);
      else if (w.size() > 11) w.erase(w.begin() + 10, w.begin() + 12);
    } else if (w.size() >= 2) {
      w.resize(w.size() - 2);
    }
    for (size_t i = 0; i < w.size(); ++i) out += (i ? " " : "") + w[i];
    out += "\n";
  }
  return out;
}
// The key paths of a dictionary and the direct dictionaries beneath it.
void KeyPaths(QPDFObjectHandle dict, const std::string& prefix, std::set<std::string>& out, int depth) {
  if (depth > 16) return;
  for (const std::string& key : dict.getKeys()) {
    const std::string path = prefix + key;
    out.insert(path);
    QPDFObjectHandle value = dict.getKey(key);
    if (!value.isIndirect() && value.isDictionary()) KeyPaths(value, path, out, depth + 1);
  }
}

struct ObjectKeys {
  std::string kind;  // /Type and /Subtype
  std::set<std::string> paths;
};

ObjectKeys KeysOf(QPDFObjectHandle object) {
  ObjectKeys keys;
  QPDFObjectHandle dict = object.isStream() ? object.getDict() : object;
  if (!dict.isDictionary()) return keys;
  for (const char* k : {"/Type", "/Subtype"})
    if (dict.getKey(k).isName()) keys.kind += dict.getKey(k).getName();
  KeyPaths(dict, "", keys.paths, 0);
  return keys;
}

// Every dictionary object of a file and its trailer ("trailer"), by name;
// read once for each content (the input is compared with every save).
const std::map<std::string, ObjectKeys>& FileKeys(const std::string& file) {
  static std::map<std::pair<size_t, size_t>, std::map<std::string, ObjectKeys>> known;
  const std::string bytes = FileBytes(file);
  auto [at, added] = known.try_emplace({bytes.size(), std::hash<std::string>()(bytes)});
  std::map<std::string, ObjectKeys>& out = at->second;
  if (!added) return out;
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    // From memory: qpdf reads a file by many small seeks.
    pdf.processMemoryFile(file.c_str(), bytes.data(), bytes.size());
    out["trailer"] = KeysOf(pdf.getTrailer());
    for (QPDFObjectHandle object : pdf.getAllObjects())
      if (object.isDictionary() || object.isStream()) out[object.unparse()] = KeysOf(object);
  } catch (const std::exception&) {
    out.clear();
  }
  return out;
}
}  // namespace

std::vector<std::string> AddedKeys(const std::string& before, const std::string& after) {
  const std::map<std::string, ObjectKeys>& old = FileKeys(before);
  const std::map<std::string, ObjectKeys>& now = FileKeys(after);
  std::vector<std::string> added;
  if (old.empty() || now.empty()) return added;
  for (const auto& [name, keys] : now) {
    const auto was = old.find(name);
    if (was == old.end() || was->second.kind != keys.kind) continue;
    for (const std::string& path : keys.paths) {
      if (was->second.paths.count(path)) continue;
      const std::string parent = path.substr(0, path.rfind('/'));
      if (parent.empty() || was->second.paths.count(parent)) added.push_back(name + " " + path);
    }
  }
  return added;
}

std::vector<std::string> PageContentObjects(const std::string& file) {
  std::vector<std::string> pages;
  try {
    const std::string bytes = FileBytes(file);
    if (bytes.empty()) return pages;
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile(file.c_str(), bytes.data(), bytes.size());
    for (QPDFObjectHandle page : pdf.getAllPages()) {
      QPDFObjectHandle contents = page.getKey("/Contents"), resources = page.getKey("/Resources");
      std::string entry = "/Contents " + contents.unparse();
      std::vector<QPDFObjectHandle> streams;
      if (contents.isArray()) streams = contents.getArrayAsVector();
      else streams.push_back(contents);
      for (QPDFObjectHandle stream : streams)
        if (stream.isStream()) {
          // The content as decoded: a stream only encoded anew (compressed,
          // or in ASCII) holds the same content.
          std::shared_ptr<Buffer> data;
          try {
            data = stream.getStreamData(qpdf_dl_generalized);
          } catch (const std::exception&) {
            data = stream.getRawStreamData();
          }
          const std::string bytes(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
          entry += " <" + std::to_string(std::hash<std::string>()(bytes)) + ">";
        }
      entry += "\n/Resources " + resources.unparse();
      if (resources.isIndirect()) entry += " = " + resources.unparseResolved();
      pages.push_back(entry);
    }
  } catch (const std::exception&) {
    pages.clear();
  }
  return pages;
}

const char* QpdfRankName(int rank) {
  static const char* const kNames[] = {"no errors", "warnings", "errors", "not readable"};
  return kNames[std::clamp(rank, 0, 3)];
}

bool SweepTools::SameContent(const std::string& a, const std::string& b, bool datesAside) {
  if (!std::filesystem::exists(a) || !std::filesystem::exists(b)) return false;
  if (!datesAside) return Content(a) == Content(b);
  return NormalFormWithoutDates(Content(a)) == NormalFormWithoutDates(Content(b));
}

SweepTools::SweepTools(std::string scratch, int dpi, std::string cache)
    : scratch_(std::move(scratch)), dpi_(dpi), cache_(std::move(cache)) {
  // What poppler found before holds for the very same poppler only, and for
  // the same fonts to stand in for those a file does not embed.
  if (!cache_.empty()) {
    renderer_ = ProgramOutput({"pdftoppm", "-v"}, nullptr, true);
    if (const char* fonts = std::getenv("FONTCONFIG_FILE"); fonts && !renderer_.empty())
      renderer_ += FileBytes(fonts);
    std::error_code ec;
    std::filesystem::create_directories(cache_, ec);
    if (renderer_.empty() || ec) cache_.clear();
  }
}

const std::string& SweepTools::NormalForm(const std::string& file) {
  const Key key = KeyOf(Content(file));
  auto known = normalForms_.find(key);
  if (known == normalForms_.end()) {
    std::string qdf;
    const int status = std::filesystem::exists(file) ? QdfOfMemory(file, FileBytes(file), qdf) : QPDFJob::EXIT_ERROR;
    known = normalForms_.emplace(key, NormalFormOfQdf(qdf, status)).first;
  }
  return known->second;
}

std::string SweepTools::CacheFile(const Key& look, const char* kind) const {
  const std::string id = std::to_string(look.first) + " " + std::to_string(look.second) + " " +
                         std::to_string(dpi_) + " " + renderer_;
  return cache_ + "/" + std::to_string(std::hash<std::string>()(id)) + "." + kind;
}

namespace {
// A file of the cache written whole or not at all: the shards write side by side.
void WriteWhole(const std::string& file, const std::string& text) {
  static int count = 0;
  const std::string part = file + "." + std::to_string(getpid()) + "-" + std::to_string(++count);
  {
    std::ofstream out(part, std::ios::binary);
    out << text;
    if (!out) return;
  }
  std::error_code ec;
  std::filesystem::rename(part, file, ec);
  if (ec) std::filesystem::remove(part, ec);
}
}  // namespace

SweepTools::Look& SweepTools::LookOf(const std::string& file, const std::string& content, bool bare) {
  const std::string& form = NormalForm(file);
  // A file qpdf cannot read is kept by its bytes.
  const Key key = form.empty() ? KeyOf("unreadable\n" + content) : KeyOf(WithoutPageDates(form));
  auto [at, added] = looks_.try_emplace({key, bare});
  Look& look = at->second;
  if (!added) return look;
  look.key = key;
  const char* const kind = bare ? "bare-renders" : "renders";
  const std::string stored = cache_.empty() ? std::string() : FileBytes(CacheFile(key, kind));
  if (!stored.empty()) {
    std::istringstream in(stored);
    for (size_t hash; in >> hash;) look.renders.push_back(hash);
    return look;
  }
  // One PPM file a page, read back in page order.
  const std::filesystem::path folder = std::filesystem::path(scratch_) / "render";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::vector<std::string> command = {"pdftoppm", "-r", std::to_string(dpi_)};
  if (bare) command.push_back("-hide-annotations");
  command.insert(command.end(), {file, (folder / "p").string()});
  ProgramOutput(command);
  std::vector<std::filesystem::path> pages;
  for (const auto& e : std::filesystem::directory_iterator(folder)) pages.push_back(e.path());
  std::sort(pages.begin(), pages.end());
  for (const auto& page : pages) look.renders.push_back(std::hash<std::string>()(FileBytes(page.string())));
  std::filesystem::remove_all(folder);
  if (!cache_.empty() && !look.renders.empty()) {
    std::string text;
    for (size_t hash : look.renders) text += std::to_string(hash) + "\n";
    WriteWhole(CacheFile(key, kind), text);
  }
  return look;
}

const std::vector<size_t>& SweepTools::RendersWithoutAnnotations(const std::string& file) {
  return LookOf(file, Content(file), true).renders;
}

const PdfVerdict& SweepTools::Check(const std::string& file) { return VerdictOf(file, Content(file)); }

PdfVerdict& SweepTools::VerdictOf(const std::string& file, const std::string& content) {
  auto found = byContent_.find(KeyOf(content));
  if (found == byContent_.end()) {
    PdfVerdict v;
    if (std::filesystem::exists(file)) {
      std::string says;
      const int status = QpdfRun({"--check", file}, says);
      v.qpdfRank = status == 0 ? 0 : status == 3 ? 1 : status == 2 ? 2 : 3;
      if (v.qpdfRank != 0) v.qpdfSays = says.substr(0, 2000);
    }
    found = byContent_.emplace(KeyOf(content), v).first;
  }
  return found->second;
}

const PdfVerdict& SweepTools::Judge(const std::string& file, bool lists) {
  const std::string content = Content(file);
  PdfVerdict& v = VerdictOf(file, content);
  if (!v.rendered && std::filesystem::exists(file)) {
    v.renders = LookOf(file, content).renders;
    v.rendered = true;
  }
  if (lists && !v.listed && !v.renders.empty()) {
    Look& look = LookOf(file, content);
    if (!look.listed) {
      const std::string stored = cache_.empty() ? std::string() : FileBytes(CacheFile(look.key, "lists"));
      if (const size_t split = stored.find('\n'); split != std::string::npos) {
        const size_t size = std::stoul(stored.substr(0, split));
        look.images = stored.substr(split + 1, size);
        look.fonts = stored.substr(split + 1 + size);
      } else {
        look.images = WithoutObjectNumbers(ProgramOutput({"pdfimages", "-list", file}), true);
        look.fonts = WithoutObjectNumbers(ProgramOutput({"pdffonts", file}), false);
        if (!cache_.empty())
          WriteWhole(CacheFile(look.key, "lists"),
                     std::to_string(look.images.size()) + "\n" + look.images + look.fonts);
      }
      look.listed = true;
    }
    v.images = look.images;
    v.fonts = look.fonts;
    v.listed = true;
  }
  return v;
}

void SweepTools::ReadTexts(const std::vector<std::string>& files) {
  std::vector<std::string> gathered;
  std::vector<Key> keys;
  std::vector<size_t> pageCounts;
  for (const std::string& file : files) {
    const Key key = KeyOf(Content(file));
    if (texts_.count(key) || !std::filesystem::exists(file)) continue;
    try {
      const std::string bytes = FileBytes(file);
      QPDF pdf;
      pdf.setSuppressWarnings(true);
      pdf.processMemoryFile(file.c_str(), bytes.data(), bytes.size());
      const size_t pages = pdf.getAllPages().size();
      // A file that qpdf mends as it reads may read otherwise to poppler.
      if (pdf.anyWarnings()) continue;
      pageCounts.push_back(pages);
    } catch (const std::exception&) {
      continue;
    }
    gathered.push_back(file);
    keys.push_back(key);
  }
  if (gathered.empty()) return;
  const std::string all = (std::filesystem::path(scratch_) / "texts.pdf").string();
  std::vector<std::string> args = {"--keep-files-open=y", "--empty", "--pages"};
  args.insert(args.end(), gathered.begin(), gathered.end());
  args.insert(args.end(), {"--", all});
  std::string printed;
  if (QpdfRun(args, printed) != 0) return;
  const std::string text = ProgramOutput({"pdftotext", "-layout", all, "-"});
  std::filesystem::remove(all);
  std::vector<std::string> pages;
  for (size_t at = 0, end; (end = text.find('\f', at)) != std::string::npos; at = end + 1)
    pages.push_back(text.substr(at, end + 1 - at));
  size_t total = 0;
  for (size_t n : pageCounts) total += n;
  if (pages.size() != total) return;
  for (size_t i = 0, page = 0; i < gathered.size(); ++i) {
    std::string own;
    for (size_t n = 0; n < pageCounts[i]; ++n) own += pages[page++];
    texts_.emplace(keys[i], own);
  }
}

const std::string& SweepTools::Text(const std::string& file) {
  const Key key = KeyOf(Content(file));
  auto known = texts_.find(key);
  if (known == texts_.end())
    known = texts_.emplace(key, ProgramOutput({"pdftotext", "-layout", file, "-"})).first;
  return known->second;
}

int SweepTools::FirstDifferentPage(const std::vector<size_t>& a, const std::vector<size_t>& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<int>(i) + 1;
  return a.size() == b.size() ? 0 : static_cast<int>(n) + 1;
}

int SweepTools::FirstDifferentPage(const PdfVerdict& a, const PdfVerdict& b) {
  return FirstDifferentPage(a.renders, b.renders);
}

std::string AppendedObjects(const std::string& file, size_t prefix) {
  const std::string bytes = FileBytes(file);
  if (bytes.size() <= prefix) return {};
  std::string out;
  // Each "N G obj" at the start of a line, and the text after it.
  for (size_t at = bytes.find(" obj", prefix); at != std::string::npos; at = bytes.find(" obj", at + 4)) {
    size_t start = at;
    int numbers = 0;
    while (numbers < 2 && start > prefix) {
      size_t digits = start;
      while (digits > prefix && std::isdigit(static_cast<unsigned char>(bytes[digits - 1]))) --digits;
      if (digits == start) break;
      ++numbers;
      start = digits;
      if (numbers < 2 && start > prefix && bytes[start - 1] == ' ') --start;
    }
    const bool lineStart = start == prefix || bytes[start - 1] == '\n' || bytes[start - 1] == '\r';
    if (numbers < 2 || !lineStart) continue;
    // The object's first line of text after the header.
    std::string head = bytes.substr(at + 4, 80);
    head.erase(0, std::min(head.size(), head.find_first_not_of(" \r\n")));
    head.erase(std::min(head.size(), head.find_first_of("\r\n")));
    for (char& c : head)
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '.';
    out += "  " + bytes.substr(start, at + 4 - start) + " " + head + "\n";
  }
  return out.empty() ? "  (no object, " + std::to_string(bytes.size() - prefix) + " bytes)\n" : out;
}

std::vector<std::string> OrderDifferences(SweepTools& tools, const RunSaves& session, const RunSaves& fresh,
                                          size_t inputSize) {
  std::vector<std::string> found;
  const std::string before = NormalFormWithoutDates(tools.NormalForm(session.save)),
                    afresh = NormalFormWithoutDates(tools.NormalForm(fresh.save));
  if (const std::string at = FirstNormalFormDifference(before, afresh); !at.empty())
    found.push_back("the run at the start of a new process saves other objects than after the runs before it in "
                    "the session (qpdf --qdf, dates aside; the session's save, then the new one) at " + at);
  if (!SweepTools::SameContent(fresh.inPlace, session.inPlace, true))
    found.push_back("the run at the start of a new process saves in place other bytes than after the runs before "
                    "it in the session; the new one appended:\n" + AppendedObjects(fresh.inPlace, inputSize) +
                    "the session's:\n" + AppendedObjects(session.inPlace, inputSize));
  return found;
}
