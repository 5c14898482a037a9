// Copy and paste as a user reaches them through plughost: the plug-in's
// Select tool claims the document's selection, the host's Edit menu selects
// all, copies, and pastes into a second file, which is saved and read back
// with every object and its clip.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <qpdf/QPDF.hh>

#include "platform/host/HostContentParser.h"
#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/support/HandWrittenPdf.h"

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {
std::string OnePage(const std::string& content) {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  });
}

class ShellClipboardRun : public PlugHostFolderTest {};
}  // namespace

TEST_F(ShellClipboardRun, SelectAllCopyAndPasteIntoAnotherFileThatIsSaved) {
  std::ofstream(dir_ / "from.pdf", std::ios::binary) << OnePage("20 20 m 120 20 l 120 90 l h S q 140 140 20 20 re W n 130 130 40 40 re f Q");
  std::ofstream(dir_ / "to.pdf", std::ios::binary) << OnePage("");
  const fs::path out = dir_ / "out.pdf";
  const PlugHostResult r = Run("open " + (dir_ / "from.pdf").string() +
                                                               "\n"
                                                               "button KWEL:Dorvane_ToolSelect\n"
                                                               "menu SelectAll\n"
                                                               "menu Copy\n"
                                                               "open " + (dir_ / "to.pdf").string() +
                                                               "\n"
                                                               "button KWEL:Dorvane_ToolSelect\n"
                                                               "menu Paste\n"
                                                               "save " + out.string() + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  QPDF saved;
  saved.processFile(out.string().c_str());
  const std::string content = HostContentBytes(QPDFObjectHandle(saved.getAllPages().at(0)).getKey("/Contents"), nullptr);
  EXPECT_THAT(content, HasSubstr("20 20 m"));
  EXPECT_THAT(content, HasSubstr("120 90 l"));
  // The clipped square comes with its clip.
  EXPECT_THAT(content, HasSubstr("130 130 40 40 re"));
  EXPECT_THAT(content, HasSubstr("140 140 20 20 re\nW"));
}
