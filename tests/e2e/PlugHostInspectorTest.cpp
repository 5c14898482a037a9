// The Inspector palette through plughost, with both plug-ins loaded: opened
// from its menu item, following the current tool and the selection made on
// a real page, its panels and pages drawn to PNG, and the values its pages
// show compared with what independent tools read from the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* kShowInspector = "menu KWEL:Dorvane_ShowInspector\n";
constexpr const char* kSelectTool = "button KWEL:Dorvane_ToolSelect\n";
constexpr const char* kSelectAll = "menu SelectAll\nidle\n";

// One page: two red rectangles (DeviceRGB fills), a blue line stroked 4
// points wide, and a line of text set in Helvetica at 24 points under a cm.
std::string ShapesAndText() {
  const std::string content =
      "1 0 0 rg 50 600 200 100 re f\n"
      "1 0 0 rg 300 600 200 100 re f\n"
      "0 0 1 RG 4 w 50 400 m 500 400 l S\n"
      "q 1 0 0 1 20 0 cm BT /F1 24 Tf 52 300 Td (Inspector) Tj ET Q\n";
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
      StreamObject("", content),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  });
}

// The width and height in a PNG file's header; 0, 0 when it is no PNG.
std::pair<int, int> PngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto word = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  return {word(16), word(20)};
}

class PlugHostInspector : public WinRootTest {
 protected:
  std::string Input() const { return Path("input.pdf"); }
  PlugHostResult RunScript(const std::string& script) {
    Write(Path("script.txt"), script);
    return RunPlugHost({"run", Path("script.txt")});
  }
  // The texts of the panel's shown controls after each step on the
  // Inspector, as `dialogs` prints them: one block per step.
  static std::vector<std::string> PanelRecords(const std::string& out) {
    std::vector<std::string> records;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("panel dialog ", 0) == 0)
        records.emplace_back();
      else if (!records.empty() && line.rfind("  ", 0) == 0)
        records.back() += line.substr(2) + "\n";
    }
    return records;
  }
};

// The palette opens from its menu item and shows the panel of the current
// tool: the message without a tool of the plug-in, the Object panel with the
// selection's summary for Select Objects, the Rotate panel for Rotate; the
// menu item's title follows; closing and opening again starts on the first
// tab.
TEST_F(PlugHostInspector, FollowsTheToolAndTheSelection) {
  Write(Input(), ShapesAndText());
  const PlugHostResult r = RunScript(
      "open " + Input() + "\n" + kShowInspector + "menus Window\n" + "panel inspector draw:" + Path("none.png") +
      "\n" + kSelectTool + "idle\npanel inspector draw:" + Path("object-empty.png") + "\n" + kSelectAll +
      "panel inspector draw:" + Path("object.png") + "\n" +
      "button KWEL:Dorvane_ToolRotate\nidle\npanel inspector draw:" + Path("rotate.png") + "\n" + kSelectTool +
      "idle\npanel inspector 71002=1\n" + kShowInspector + "menus Window\n" + kShowInspector +
      "panel inspector draw:" + Path("reopened.png") + "\ndialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Hide Dorvane Inspector..."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Show Dorvane Inspector..."), std::string::npos) << r.out;

  for (const char* png : {"none.png", "object-empty.png", "object.png", "rotate.png", "reopened.png"}) {
    const std::pair<int, int> size = PngSize(Read(Path(png)));
    EXPECT_GE(size.first, 440) << png;
    EXPECT_GE(size.second, 280) << png;
  }
  EXPECT_EQ(r.out.find("BOB Parser Error"), std::string::npos) << r.out;

  const std::vector<std::string> shown = PanelRecords(r.out);
  ASSERT_EQ(shown.size(), 6u) << r.out;
  // No tool of the plug-in: the message alone.
  EXPECT_NE(shown[0].find("70201: Currently selected tool is not a Dorvane tool"), std::string::npos) << shown[0];
  EXPECT_EQ(shown[0].find("71001:"), std::string::npos) << shown[0];
  // Select Objects: the Object panel, on its first tab, with the summary.
  EXPECT_NE(shown[1].find("71001: No Objects Selected"), std::string::npos) << shown[1];
  EXPECT_NE(shown[1].find("71002: Color"), std::string::npos) << shown[1];
  EXPECT_NE(shown[2].find("71001: 1 Textline, 3 Paths Selected"), std::string::npos) << shown[2];
  EXPECT_EQ(shown[2].find("70201:"), std::string::npos) << shown[2];
  // Rotate: its own panel instead.
  EXPECT_NE(shown[3].find("70302: Rotate"), std::string::npos) << shown[3];
  EXPECT_EQ(shown[3].find("71001:"), std::string::npos) << shown[3];
  // The second tab shows at once, the colour page goes.
  EXPECT_NE(shown[4].find("71002: Fill/Stroke"), std::string::npos) << shown[4];
  EXPECT_EQ(shown[4].find("71110: Fill"), std::string::npos) << shown[4];
  // Closed and opened again: the first tab.
  EXPECT_NE(shown[5].find("71002: Color"), std::string::npos) << shown[5];
  EXPECT_NE(shown[5].find("71110: Fill"), std::string::npos) << shown[5];
}
}  // namespace
