// Every page of the corpus and of the drawing fixtures, drawn by the host
// and rendered by poppler: the same pixels within anti-aliasing.
#include <filesystem>

#include "tests/platform/host/HostDocTestBase.h"
#include "tests/platform/host/HostPopplerCompare.h"

namespace {
class HostCorpusRenderTest : public HostDocTest {
 protected:
  // Compares every page of a file at `dpi`.
  void CompareAllPages(const std::string& pdf, double dpi) {
    PDDoc doc = Open(pdf);
    ASSERT_NE(doc, nullptr) << pdf;
    const std::string stem = std::filesystem::path(pdf).stem().string();
    for (ASInt32 p = 0; p < PDDocGetNumPages(doc); ++p) {
      SCOPED_TRACE(stem + " page " + std::to_string(p + 1));
      HostRgbImage poppler = PopplerRender(pdf, p + 1, dpi, TempPath(stem + "-" + std::to_string(p)));
      ASSERT_GT(poppler.width, 0);
      HostRgbImage host = HostRender(doc, p, dpi, poppler.width, poppler.height);
      ExpectRendersAlike(host, poppler, stem + "-" + std::to_string(p + 1));
    }
    PDDocClose(doc);
  }
};

TEST_F(HostCorpusRenderTest, EveryCorpusPageAsPopplerRendersIt) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(DV_HOST_CORPUS_DIR))
    if (entry.path().extension() == ".pdf") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 12u);
  for (const std::string& f : files) CompareAllPages(f, 72);
}
}  // namespace
