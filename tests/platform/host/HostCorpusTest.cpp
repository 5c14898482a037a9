// Real-world documents of other producers (tests/platform/host/corpus, see
// its README): every page parsed into elements and written back renders as
// before.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <filesystem>

#include "tests/platform/host/HostRenderTestBase.h"

namespace {
class HostCorpusTest : public HostRenderTest {};

TEST_F(HostCorpusTest, EveryPageOfTheCorpusRendersTheSameAfterAWriteBack) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(DV_HOST_CORPUS_DIR))
    if (entry.path().extension() == ".pdf") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 3u);
  for (const std::string& file : files) {
    std::string name = std::filesystem::path(file).stem().string();
    SCOPED_TRACE(name);
    std::string in = TempPath(name + ".pdf");
    std::filesystem::copy_file(file, in);
    QPDF q;
    q.processFile(in.c_str());
    int pages = static_cast<int>(QPDFPageDocumentHelper(q).getAllPages().size());
    std::string out = RoundTrip(in, TempPath(name + "-out.pdf"));
    std::vector<std::string> before = RenderAll(in, pages), after = RenderAll(out, pages);
    for (int p = 0; p < pages; ++p) {
      SCOPED_TRACE(p + 1);
      ASSERT_FALSE(before[p].empty());
      EXPECT_TRUE(SameRender(before[p], after[p])) << "renders differ: " << Differences(before[p], after[p]);
    }
  }
}
}  // namespace
