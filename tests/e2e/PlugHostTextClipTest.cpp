// A clip made of text, through plughost: a page whose text clips (render
// modes 4 to 7) saved, opened again and changed again, saved each time. The
// text clips are set as often in every save as in the first, and the pages
// render alike.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

namespace {

// Text in each clipping mode, with a fill inside its saved state that the
// text clips, then a fill that nothing clips.
std::string ClipModesPage() {
  std::string content;
  for (int mode = 4; mode <= 7; ++mode) {
    const std::string y = std::to_string(700 - (mode - 4) * 150);
    content += "q 1 0 0 rg 0 0 1 RG BT /F1 72 Tf " + std::to_string(mode) + " Tr 72 " + y + " Td (Clip) Tj ET\n";
    content += "0 0.6 0 rg 60 " + y + " 300 30 re f Q\n";
  }
  content += "0 g 72 40 300 10 re f\n";
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                         "/Resources << /Font << /F1 5 0 R >> >> >>",
                         StreamObject("", content), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

// The text render modes that clip, as often as a file's content sets them.
size_t ClipModes(const std::string& pdf) {
  const std::string form = QpdfNormalForm(pdf);
  static const std::regex mode("(^|\\s)[4-7]\\s+Tr\\b");
  return static_cast<size_t>(std::distance(std::sregex_iterator(form.begin(), form.end(), mode), std::sregex_iterator()));
}

std::string Picture(const std::string& pdf) { return ToolOutput("pdftoppm -r 36 '" + pdf + "' 2>/dev/null | md5sum"); }

struct ClipCase {
  const char* name;
  const char* fixture;    // in tests/e2e/fixtures; none: the page of ClipModesPage
  std::string prepare;    // a list run first, whose save is the start
};

const ClipCase kClipCases[] = {
    // FOP's two pages, a mask made of the first text (mode 7) over each.
    {"make-mask-fop", "fop-pages.pdf", EnabledAction(1117)},
    {"clip-modes", nullptr, {}},
};

class PlugHostTextClip : public WinRootTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(PlugHostTextClip, SavedAgainAndAgainTheClipIsSetAsOften) {
  const ClipCase& c = GetParam();
  std::string input = Path("clip-modes.pdf");
  if (c.fixture) input = std::string(DV_E2E_FIXTURES_DIR) + "/" + c.fixture;
  else Write(input, ClipModesPage());
  const std::string smooth = Path("smooth.pdf"), start = Path("start.pdf");
  Write(smooth, ::ActionListFile("smooth", EnabledAction(1059, "/1 0.5")));
  std::string script = "open \"" + input + "\" doc\n";
  if (!c.prepare.empty()) {
    Write(Path("prepare.pdf"), ::ActionListFile("prepare", c.prepare));
    script += "runlist \"" + Path("prepare.pdf") + "\"\nactivate doc\n";
  }
  script += "save \"" + start + "\"\nclose discard\n";
  std::string saves[3] = {start, Path("once.pdf"), Path("twice.pdf")};
  for (int i = 1; i < 3; ++i)
    script += "open \"" + saves[i - 1] + "\" doc\nrunlist \"" + smooth + "\"\nactivate doc\nsave \"" + saves[i] +
              "\"\nclose discard\n";
  Write(Path("script.txt"), script);
  const PlugHostResult r = RunPlugHost({"run", Path("script.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const size_t clips = ClipModes(start);
  ASSERT_GT(clips, 0u) << "no text clips in the start";
  ASSERT_NE(NormalFormWithoutDates(QpdfNormalForm(saves[1])), NormalFormWithoutDates(QpdfNormalForm(start)))
      << "the change wrote nothing, so what it wrote proves nothing";
  const std::string picture = Picture(start);
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(ClipModes(saves[i]), clips) << c.name << ": save " << i;
    EXPECT_EQ(Picture(saves[i]), picture) << c.name << ": save " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, PlugHostTextClip, ::testing::ValuesIn(kClipCases),
                         [](const ::testing::TestParamInfo<ClipCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

}  // namespace
