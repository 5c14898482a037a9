// Page fixes over documents written for them: pages of several sizes,
// rotations and boxes. A test compares the whole document (boxes, rotation,
// content and resources of every page) before a run, after its undo and
// after its redo, and reads sizes, counts and rotations back through poppler
// from the saved file, which qpdf checks too.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/operations/actions/ActionFixture.h"

namespace page_fix_test {

// One page of a written document: its page dictionary entries (boxes,
// rotation, annotations) and its content.
struct PageSpec {
  std::string entries;
  std::string content;
  std::string resources = "";
};

class PageFixTest : public action_test::ActionTest {
 protected:
  // The catalog (1), the pages (2), then per page its dictionary and its
  // content; the extra objects follow, numbered on from there.
  void OpenPages(const std::vector<PageSpec>& pages, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i) {
      const int pageObject = 3 + static_cast<int>(2 * i);
      kids += std::to_string(pageObject) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R " + pages[i].entries + " /Resources << " + pages[i].resources + " >> /Contents " +
                        std::to_string(pageObject + 1) + " 0 R >>");
      objects.push_back(action_test::Stream("", pages[i].content));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
    objects.insert(objects.end(), extra.begin(), extra.end());
    OpenPdf(objects);
  }
  // The number of the first extra object of a document of n pages.
  static int FirstExtra(int pages) { return 3 + 2 * pages; }

  // The page boxes and rotation as the page dictionary holds them ("-" for
  // a box it lacks).
  std::string Boxes(int page) {
    PDPage p = PDDocAcquirePage(pd_, page);
    QPDFObjectHandle dict = host_->Documents().PageDict(p);
    PDPageRelease(p);
    std::string out;
    for (const char* key : {"/MediaBox", "/CropBox", "/TrimBox", "/BleedBox", "/ArtBox"}) {
      out += key;
      if (!dict.hasKey(key)) {
        out += " - ";
        continue;
      }
      for (QPDFObjectHandle v : dict.getKey(key).getArrayAsVector()) out += " " + Number(v.getNumericValue());
      out += " ";
    }
    // A rotation of 0 is the same as none.
    if (dict.hasKey("/Rotate") && dict.getKey("/Rotate").getNumericValue() != 0)
      out += "/Rotate " + Number(dict.getKey("/Rotate").getNumericValue());
    return out;
  }
  // Every page's boxes, rotation, content and resources.
  std::vector<std::string> Document() {
    std::vector<std::string> out;
    for (int p = 0; p < PDDocGetNumPages(pd_); ++p) out.push_back(Boxes(p) + "\n" + PageState(p));
    return out;
  }
  static std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }

  // The saved document as poppler reads it: per page "W x H rR" from
  // pdfinfo, with the page's boxes when asked. Empty when pdfinfo fails.
  std::vector<std::string> Poppler(bool withBoxes = false) {
    const std::string path = Save();
    const std::string command = "pdfinfo -box -f 1 -l 9999 '" + path + "' 2>/dev/null";
    std::vector<std::string> pages;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return pages;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
      int page = 0;
      char rest[480] = {};
      if (std::sscanf(line, "Page %d %479[^\n]", &page, rest) != 2 || page < 1) continue;
      if (static_cast<int>(pages.size()) < page) pages.resize(static_cast<size_t>(page));
      std::string& out = pages[static_cast<size_t>(page - 1)];
      std::istringstream words(rest);
      std::string key;
      words >> key;
      if (key == "size:") {
        std::string w, x, h;
        words >> w >> x >> h;
        out += w + " x " + h;
      } else if (key == "rot:") {
        std::string r;
        words >> r;
        out += " r" + r;
      } else if (withBoxes) {
        double a = 0, b = 0, c = 0, d = 0;
        words >> a >> b >> c >> d;
        out += " " + key + " " + Number(a) + " " + Number(b) + " " + Number(c) + " " + Number(d);
      }
    }
    pclose(pipe);
    return pages;
  }
  // Page `page` (0-based) rendered by poppler at 72 dpi in gray (PGM bytes,
  // empty when poppler fails).
  std::string RenderPage(int page) {
    const std::string path = Save();
    const std::string prefix = (root_ / ("page" + std::to_string(files_++))).string();
    const std::string n = std::to_string(page + 1);
    const std::string command =
        "pdftoppm -r 72 -gray -singlefile -f " + n + " -l " + n + " '" + path + "' '" + prefix + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return "";
    std::ifstream image(prefix + ".pgm", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(image), {});
  }
  // Whether qpdf finds the saved document sound.
  bool QpdfAccepts() {
    const std::string command = "qpdf --check '" + Save() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  // The "Fixed" lines the type code's report step writes.
  std::vector<std::string> FixedLines(XAVOperation& operation) {
    ReportWriter writer;
    if (records_) {
      XACosDict record = XACosDict::OpenChildRef(records_.get(), operation.GetTypeCode());
      if (record.CountChildren(operation.GetTypeCode()) > 0) operation.Report(record, writer);
    }
    std::vector<std::string> out;
    for (int32_t i = 0; i < writer.GetFixedLines().Count(); ++i) out.push_back(S(writer.GetFixedLines()[i]));
    return out;
  }
  std::vector<std::string> ErrorLines(XAVOperation& operation) {
    ReportWriter writer;
    if (records_) {
      XACosDict record = XACosDict::OpenChildRef(records_.get(), operation.GetTypeCode());
      if (record.CountChildren(operation.GetTypeCode()) > 0) operation.Report(record, writer);
    }
    std::vector<std::string> out;
    for (int32_t i = 0; i < writer.GetGeneralLines().Count(); ++i) out.push_back(S(writer.GetGeneralLines()[i]));
    return out;
  }
  // Runs the operation on the pages first to last (-1 the document's ends).
  void RunOn(XAVOperation* operation, int32_t first, int32_t last) {
    if (!records_)
      records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    ASSERT_EQ(RunActionAsEdit(operation, 0, 0, first, last, records_.get()), 0);
  }
};

// Whether any of the lines holds the text.
inline bool Has(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace page_fix_test
