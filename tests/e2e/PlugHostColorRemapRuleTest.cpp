// The colour remapping rule dialog through plughost, with both plug-ins
// loaded: an Action List of one Remap Color fix is imported, its editor's
// Add button opens the rule dialog, and the list then runs on a page filled
// in DeviceRGB. qpdf shows the page's content after the run: a confirmed
// rule "Device RGB to Device CMYK" leaves the fill in CMYK, a cancelled one
// leaves it as it was (the list's only rule keeps all other colours).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
class PlugHostColorRemapRule : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    plugins_ = fs::path(root_) / "plug_ins";
    MakePlugInFolder(plugins_, DV_CERTIFICATION_PLUGIN);
    Write(Path("remap.pdf"), ActionListFile("Remap", "<< /100000 2069 /100001 1 >>"));
    Write(Path("blue.pdf"), HandWrittenPdf({
                                "<< /Type /Catalog /Pages 2 0 R >>",
                                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R "
                                "/Resources << >> >>",
                                StreamObject("", "q 0 0 1 rg 60 60 50 50 re f Q"),
                            }));
  }
  fs::path plugins_;
};

TEST_F(PlugHostColorRemapRule, TheRuleMadeInTheDialogRemapsTheFillWhenTheListRuns) {
  const struct {
    const char* ending;  // of the rule dialog
    const char* fill;    // the fill operator left on the page
    const char* gone;    // and the one that is not
  } cases[] = {{"15001", "1 1 0 0 k", "0 0 1 rg"}, {"15002", "0 0 1 rg", " k\n"}};
  for (const auto& c : cases) {
    // A fresh Action List database holding the imported list alone.
    fs::remove_all(Path("ProgramData"));
    const PlugHostResult listed = RunPlugHost({"--plugins", plugins_.string(), "actionlists", "import", Path("remap.pdf")});
    ASSERT_EQ(listed.exitCode, 0) << listed.out << listed.err;
    const std::string saved = Path("saved.pdf");
    fs::remove(saved);
    // The list's editor: its row, Add, OK; the rule: From the Device RGB
    // colour space, To the colour space Device CMYK (radio 15704).
    const PlugHostResult r = RunScriptOver(
        plugins_, "open " + Path("blue.pdf") + " doc\nmenu KWEL:Dorvane_ShowActionListControlPanel\n"
                  "dialog \"14521=0,23,14501\"\n"
                  "dialog \"15012=0,15014=2,15704=1,draw:" + Path("rule.png") + "," + c.ending + "\"\n"
                  "panel actionlists 14005=0,key:enter\nrunlist 1\nactivate doc\nsave " + saved + "\ndialogs controls\n");
    ASSERT_EQ(r.exitCode, 0) << c.ending << "\n" << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("modal dialog \"Color Remapping Rule Dialog\""));
    EXPECT_THAT(r.out, HasSubstr("15704 RadioButton"));
    const std::string content = ToolOutput("qpdf --qdf --object-streams=disable '" + saved + "' -");
    EXPECT_THAT(content, HasSubstr(c.fill)) << c.ending;
    EXPECT_THAT(content, Not(HasSubstr(c.gone))) << c.ending;
    EXPECT_TRUE(fs::exists(Path("rule.png")));
  }
}
}  // namespace
