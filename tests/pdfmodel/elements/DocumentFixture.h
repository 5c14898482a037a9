// Documents written by hand, opened through the host, changed through the
// page object model, saved and judged by qpdf and poppler.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "binding/PDModelCalls.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/XANode.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

// The node part of a page, for lists that only ask their page for its
// number.
class TestPageNode : public XANode {
 public:
  explicit TestPageNode(int32_t number) : fNumber(number) {}
  XANode* Clone() const override { return new TestPageNode(fNumber); }
  int32_t GetPageNumber() const override { return fNumber; }

 private:
  int32_t fNumber;
};

// A stream object of a hand-written PDF.
// The page model's engine runs for each test, so that its modules make
// their atoms and callbacks with the test's own host.
class DocumentTest : public CosTest {
 protected:
  void SetUp() override {
    CosTest::SetUp();
    ASSERT_TRUE(StartEngine());
  }
  void TearDown() override {
    StopEngine();
    CosTest::TearDown();
  }
  // A PDF of the given objects (the first the catalog), opened by the host.
  PDDoc Open(const std::vector<std::string>& objects) {
    return OpenWrittenPdf("in" + std::to_string(files++) + ".pdf", HandWrittenPdf(objects));
  }
  // Saves the whole document into a new file of the test's root.
  std::string Save(PDDoc d) {
    const std::filesystem::path out = root.Path() / ("saved" + std::to_string(files++) + ".pdf");
    ASFileSys fs = ASGetDefaultFileSys();
    ASPathName p = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), out.c_str(), nullptr);
    PDDocSave(d, PDSaveFull, p, fs, nullptr, nullptr);
    ASFileSysReleasePath(fs, p);
    return out.string();
  }
  PDDoc Reopen(const std::string& path) {
    ASFileSys fs = ASGetDefaultFileSys();
    ASPathName name = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), path.c_str(), nullptr);
    PDDoc opened = PDDocOpen(name, fs, nullptr, true);
    ASFileSysReleasePath(fs, name);
    if (opened != nullptr) openedDocs.push_back(opened);
    return opened;
  }
  static bool QpdfCheck(const std::string& path) {
    return std::system(("qpdf --check '" + path + "' >/dev/null 2>&1").c_str()) == 0;
  }
  // Renders the first page at 72 dpi in gray; false when poppler fails.
  bool Render(const std::string& path) {
    const std::string prefix = (root.Path() / ("render" + std::to_string(files++))).string();
    const std::string command = "pdftoppm -r 72 -gray -singlefile '" + path + "' '" + prefix + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return false;
    std::ifstream image(prefix + ".pgm", std::ios::binary);
    pgm.assign(std::istreambuf_iterator<char>(image), {});
    return std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &maxGray, &header) == 3;
  }
  // The gray level at a point of user space (origin bottom left).
  int GrayAt(double x, double y) const {
    const size_t at = static_cast<size_t>(header + 1) + static_cast<size_t>(height - 1 - static_cast<int>(y)) * width +
                      static_cast<size_t>(x);
    return at < pgm.size() ? static_cast<unsigned char>(pgm[at]) : -1;
  }
  // The text of a name or string.
  static std::string TextOf(CosObj obj) {
    if (CosObjGetType(obj) == CosName) return ASAtomGetString(CosNameValue(obj));
    if (CosObjGetType(obj) != CosString) return "";
    ASInt32 n = 0;
    const char* s = CosStringValue(obj, &n);
    return std::string(s, static_cast<size_t>(n));
  }

  int files = 0;
  std::string pgm;
  int width = 0, height = 0, maxGray = 0, header = 0;
};
