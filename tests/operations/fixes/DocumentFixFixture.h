// Document-level fixes over small documents written for them: the fixture
// reads the saved document back with poppler's pdfinfo and judges it with
// qpdf --check, reads Info and catalog entries in the host, and turns a
// fix's report records into its result lines.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "foundation/base/UnicodeEncoding.h"
#include "tests/operations/actions/ActionFixture.h"

namespace document_fix_test {

using action_test::OnePage;
using action_test::Stream;

inline std::string Deflate(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
           static_cast<uLong>(data.size()));
  out.resize(size);
  return out;
}

inline std::string Hex(const std::string& data) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : data) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out + ">";
}

class DocumentFixTest : public action_test::ActionTest {
 protected:
  // Opens a file with a session over it.
  void OpenPath(const std::filesystem::path& file) {
    ASFileSys fs = ASGetDefaultFileSys();
    ASPathName name = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), file.c_str(), nullptr);
    pd_ = PDDocOpen(name, fs, nullptr, true);
    ASFileSysReleasePath(fs, name);
    ASSERT_NE(pd_, nullptr);
    view_ = HostApplication::Handle(&host_->App().OpenDoc(pd_, "fix"));
    XADocumentRecord* record = OnDocumentOpened(view_);
    ASSERT_NE(record, nullptr);
    SetCurrentDocumentRecord(record);
    session_ = GetCurrentDocumentSession();
    ASSERT_NE(session_, nullptr);
  }
  // Writes the objects (with the extra trailer entries) and opens them.
  void OpenObjects(const std::vector<std::string>& objects, const std::string& trailer = "") {
    const std::filesystem::path file = root_ / ("doc" + std::to_string(files_++) + ".pdf");
    std::ofstream(file, std::ios::binary) << HandWrittenPdf(objects, trailer);
    OpenPath(file);
  }
  // The output of a command (standard output only).
  static std::string Output(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) out.append(buffer.data(), n);
    return out;
  }
  // The value pdfinfo prints for a field of the saved document ("" when it
  // prints none), dates in ISO form.
  std::string PdfInfoField(const std::string& field) {
    const std::string text = Output("pdfinfo -isodates '" + Save() + "' 2>/dev/null");
    const std::string label = "\n" + field + ":";
    const size_t at = ("\n" + text).find(label);
    if (at == std::string::npos) return "";
    size_t begin = at + label.size() - 1;
    while (begin < text.size() && text[begin] == ' ') ++begin;
    const size_t end = text.find('\n', begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  }
  // The first page of a file drawn by poppler at 72 dpi in gray (the PGM
  // bytes, empty when poppler fails).
  std::string RenderFile(const std::string& path) {
    const std::string prefix = (root_ / ("page" + std::to_string(files_++))).string();
    if (std::system(("pdftoppm -r 72 -gray -singlefile '" + path + "' '" + prefix + "' 2>/dev/null").c_str()) != 0)
      return "";
    std::ifstream image(prefix + ".pgm", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(image), {});
  }
  // qpdf's verdict on the saved document: true when it finds no error.
  bool QpdfChecks(const std::string& path) {
    return std::system(("qpdf --check '" + path + "' >/dev/null 2>&1").c_str()) == 0;
  }
  QPDFObjectHandle Trailer() {
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle trailer = host_->Documents().PageDict(p).getOwningQPDF()->getTrailer();
    PDPageRelease(p);
    return trailer;
  }
  QPDFObjectHandle Catalog() { return Trailer().getKey("/Root"); }
  // An Info entry as written ("-" when absent).
  std::string Info(const std::string& key) {
    QPDFObjectHandle info = Trailer().getKey("/Info");
    if (!info.isDictionary() || !info.hasKey(key)) return "-";
    QPDFObjectHandle v = info.getKey(key);
    return v.isString() ? v.getUTF8Value() : v.unparse();
  }
  static std::string Utf8(const GText& text) {
    GBytes bytes;
    text.ConvertTo(bytes, UTF8Encoding::Instance());
    std::string s(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
  }
  // The "Fixed" lines the fix makes of its records.
  std::vector<std::string> Lines(XAVOperation& fix) {
    std::vector<std::string> out;
    if (!records_) return out;
    ReportWriter writer;
    XACosDict record = XACosDict::OpenChildAt(records_.get(), fix.GetTypeCode(), 0);
    fix.Report(record, writer);
    for (int32_t i = 0; i < writer.GetFixedLines().Count(); ++i) out.push_back(Utf8(writer.GetFixedLines()[i]));
    return out;
  }
};

// The gray value (0 black, 255 white) of a pixel of a PGM picture, from the
// top left.
inline int Pixel(const std::string& pgm, int x, int y) {
  // "P5\n200 200\n255\n" then the bytes.
  size_t at = 0;
  for (int lines = 0; lines < 3 && at < pgm.size(); ++at)
    if (pgm[at] == '\n') ++lines;
  const size_t index = at + static_cast<size_t>(y) * 200 + static_cast<size_t>(x);
  return index < pgm.size() ? static_cast<unsigned char>(pgm[index]) : -1;
}

}  // namespace document_fix_test
