// Documents written by hand, opened through the host and looked at through
// page nodes; saved copies judged by poppler (pdfinfo, pdftoppm) and qpdf.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "pdfmodel/elements/XAPage.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"
#include "tests/support/ToolOutput.h"

// The length counts only the data; the line break before endstream is not part of it.
inline std::string PageStream(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Open comes first, since Page and Save act on the document opened last.
class PageTest : public CosTest {
 protected:
  void TearDown() override {
    // The page nodes refer to the open document, so they are destroyed before the base class tears
    // down what it set up.
    pages.clear();
    CosTest::TearDown();
  }
  // Opens the objects (1 the catalog) as a document.
  PDDoc Open(const std::vector<std::string>& objects) {
    // One counter numbers the input, output and render files, so no name repeats within a test.
    pdfDoc = OpenWrittenPdf("in" + std::to_string(files++) + ".pdf", HandWrittenPdf(objects));
    return pdfDoc;
  }
  XAPage& Page(int n) {
    // Each call makes a new node, even for a page asked for before. The reference stays valid
    // until TearDown, because growing the vector moves only the pointers.
    pages.push_back(std::make_unique<XAPage>(pdfDoc, n));
    return *pages.back();
  }
  // Saves the document whole under a new name; its path.
  std::string Save() {
    const std::string out = (root.Path() / ("out" + std::to_string(files++) + ".pdf")).string();
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), out.c_str(), nullptr);
    PDDocSave(pdfDoc, PDSaveFull, p, ASGetDefaultFileSys(), nullptr, nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    return out;
  }
  static std::string Run(const std::string& command) { return ToolOutput(command); }
  // The gray rendering of a page at 72 dpi (P5 bytes after the header).
  struct Gray {
    int width = 0, height = 0;
    std::string pixels;
    int At(double x, double y) const {
      // Rows are stored from the top, while y counts from the bottom. At 72 dpi a point is one
      // pixel, so with height 792 a y of 100 falls in row 691.
      const int row = height - 1 - static_cast<int>(y), col = static_cast<int>(x);
      if (row < 0 || row >= height || col < 0 || col >= width) return -1;
      return static_cast<unsigned char>(pixels[static_cast<size_t>(row) * width + col]);
    }
  };
  Gray Render(const std::string& file, int page) {
    const std::string prefix = (root.Path() / ("render" + std::to_string(files++))).string();
    const std::string command = "pdftoppm -r 72 -gray -singlefile -f " + std::to_string(page) + " -l " +
                                std::to_string(page) + " '" + file + "' '" + prefix + "' 2>/dev/null";
    Gray g;
    // A failed rendering returns zero width and height, for which At gives -1 everywhere.
    if (std::system(command.c_str()) != 0) return g;
    std::ifstream image(prefix + ".pgm", std::ios::binary);
    const std::string pgm((std::istreambuf_iterator<char>(image)), {});
    int max = 0, header = 0;
    // The %n stores the number of characters read and does not count as a conversion, so a full
    // match returns 3.
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &g.width, &g.height, &max, &header) != 3) return g;
    // A single whitespace byte ends the header: for a 612 by 792 page with maximum 255 the header
    // is 14 and the pixels start at 15.
    g.pixels = pgm.substr(static_cast<size_t>(header) + 1);
    return g;
  }

  PDDoc pdfDoc = nullptr;
  int files = 0;
  std::vector<std::unique_ptr<XAPage>> pages;
};

inline void ExpectRect(const XARect& r, double l, double b, double rt, double t) {
  // The tolerance covers about six steps of a 16.16 fixed number, each 1/65536.
  EXPECT_NEAR(r.left, l, 1e-4);
  EXPECT_NEAR(r.bottom, b, 1e-4);
  EXPECT_NEAR(r.right, rt, 1e-4);
  EXPECT_NEAR(r.top, t, 1e-4);
}
