#include "tests/e2e/SweepTools.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <set>

#include "tests/support/ToolOutput.h"

namespace {
std::string QuotedArgument(const std::string& path) { return "'" + path + "'"; }

// The bytes of a file with the trailer's /ID left out, and the time of its
// last save in its modification date (each save writes both anew).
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
  return bytes;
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

// Every dictionary object of a file and its trailer ("trailer"), by name.
std::map<std::string, ObjectKeys> FileKeys(const std::string& file) {
  std::map<std::string, ObjectKeys> out;
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(file.c_str());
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
  const std::map<std::string, ObjectKeys> old = FileKeys(before), now = FileKeys(after);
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
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(file.c_str());
    for (QPDFObjectHandle page : pdf.getAllPages()) {
      QPDFObjectHandle contents = page.getKey("/Contents"), resources = page.getKey("/Resources");
      std::string entry = "/Contents " + contents.unparse();
      std::vector<QPDFObjectHandle> streams;
      if (contents.isArray()) streams = contents.getArrayAsVector();
      else streams.push_back(contents);
      for (QPDFObjectHandle stream : streams)
        if (stream.isStream()) {
          const std::shared_ptr<Buffer> data = stream.getRawStreamData();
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

bool SweepTools::SameContent(const std::string& a, const std::string& b) {
  return std::filesystem::exists(a) && std::filesystem::exists(b) && Content(a) == Content(b);
}

const PdfVerdict& SweepTools::Judge(const std::string& file, bool lists) {
  const std::string content = Content(file);
  const std::pair<size_t, size_t> key{content.size(), std::hash<std::string>()(content)};
  auto found = byContent_.find(key);
  if (found == byContent_.end()) {
    PdfVerdict v;
    if (std::filesystem::exists(file)) {
      int status = -1;
      const std::string says = ToolOutput("qpdf --check " + QuotedArgument(file) + " 2>&1", &status);
      v.qpdfRank = status == 0 ? 0 : status == 3 ? 1 : status == 2 ? 2 : 3;
      if (v.qpdfRank != 0) v.qpdfSays = says.substr(0, 2000);
      // One PPM file a page, read back in page order.
      const std::filesystem::path folder = std::filesystem::path(scratch_) / "render";
      std::filesystem::remove_all(folder);
      std::filesystem::create_directories(folder);
      ToolOutput("pdftoppm -r " + std::to_string(dpi_) + " " + QuotedArgument(file) + " " +
                 QuotedArgument((folder / "p").string()) + " 2>/dev/null");
      std::vector<std::filesystem::path> pages;
      for (const auto& e : std::filesystem::directory_iterator(folder)) pages.push_back(e.path());
      std::sort(pages.begin(), pages.end());
      for (const auto& page : pages) v.renders.push_back(std::hash<std::string>()(FileBytes(page.string())));
      std::filesystem::remove_all(folder);
    }
    found = byContent_.emplace(key, v).first;
  }
  PdfVerdict& v = found->second;
  if (lists && !v.listed && !v.renders.empty()) {
    v.images = WithoutObjectNumbers(ToolOutput("pdfimages -list " + QuotedArgument(file) + " 2>/dev/null"), true);
    v.fonts = WithoutObjectNumbers(ToolOutput("pdffonts " + QuotedArgument(file) + " 2>/dev/null"), false);
    v.listed = true;
  }
  return v;
}

int SweepTools::FirstDifferentPage(const PdfVerdict& a, const PdfVerdict& b) {
  const size_t n = std::min(a.renders.size(), b.renders.size());
  for (size_t i = 0; i < n; ++i)
    if (a.renders[i] != b.renders[i]) return static_cast<int>(i) + 1;
  return a.renders.size() == b.renders.size() ? 0 : static_cast<int>(n) + 1;
}
