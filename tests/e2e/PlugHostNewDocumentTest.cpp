// The "Create New Document" dialog as a user answers it through plughost,
// with both plug-ins loaded: the document it makes is saved and judged by
// pdfinfo (page count and page size); answers a page cannot be made of
// leave OK disabled and make no document.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
class PlugHostNewDocument : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    plugins_ = fs::path(root_) / "plug_ins";
    MakePlugInFolder(plugins_, DV_CERTIFICATION_PLUGIN);
  }
  // The dialog answered with the steps, then the document in front saved.
  PlugHostResult MakeAndSave(const std::string& steps, const std::string& saved) {
    return RunScriptOver(plugins_, "dialog " + steps + "\nmenu KWEL:Dorvane_NewDocument\nsave " + saved + "\n");
  }
  // The user store with the product section's entries given.
  void WriteUserPrefs(const std::string& entries) {
    const fs::path store = fs::path(root_) / "User/AppData/Roaming/Tarlemo Prefs Folder/Dorvane.uprefs";
    fs::create_directories(store.parent_path());
    const std::string text = "#BEGINPREFS\r\n\r\n\"Dorvane\"\r\n#BEGINDICT\r\n" + entries + "#ENDDICT\r\n\r\n#ENDPREFS\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : text) utf16 += std::string{c, '\0'};
    Write(store.string(), utf16);
  }
  fs::path plugins_;
};

struct MadeCase {
  const char* what;
  const char* steps;
  const char* pages;
  const char* size;
};

TEST_F(PlugHostNewDocument, MakesThePagesAndSizeAskedFor) {
  const MadeCase cases[] = {
      {"three A4 pages", "60011:3,60021=0,60001", "3", "595.44 x 841.68"},
      {"a custom size in points", "60021=13,60042:500,60044:700,60011:2,60001", "2", "500 x 700"},
      {"a custom size typed in inches", "60021=13,60046=2,60042:8.5,60044:11,60001", "1", "612 x 792"},
      {"the separator is no choice: A5 stays", "60021=2,60021=12,60001", "1", "419.76 x 595.44"},
      {"zero pages make one", "60011:0,60021=10,60001", "1", "612 x 792"},
      {"a negative width is raised to the smallest page side", "60021=13,60042:-40,60044:200,60001", "1", "3 x 200"},
  };
  for (const MadeCase& c : cases) {
    const std::string saved = root_ + "/made.pdf";
    fs::remove(saved);
    // Each case starts from the defaults: no size, custom size or unit kept.
    fs::remove(fs::path(root_) / "User/AppData/Roaming/Tarlemo Prefs Folder/Dorvane.uprefs");
    const PlugHostResult r = MakeAndSave(c.steps, saved);
    ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << r.out << r.err;
    const std::string info = ToolOutput("pdfinfo '" + saved + "'");
    EXPECT_THAT(info, HasSubstr(std::string("Pages:           ") + c.pages + "\n")) << c.what << "\n" << info;
    EXPECT_THAT(info, HasSubstr(std::string("Page size:       ") + c.size + " pts")) << c.what << "\n" << info;
  }
}

TEST_F(PlugHostNewDocument, TypedSizesAndPageCountsStayWithinWhatAPageCanBe) {
  // A page count above the bound and sides beyond PDF's limits are brought
  // within them as they are typed; the dialog is cancelled.
  const PlugHostResult r = RunScriptOver(
      plugins_, "dialog 60011:100000,60021=13,60042:-40,60044:99999,60002\nmenu KWEL:Dorvane_NewDocument\n"
                "dialogs controls\nviews\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("60011 SpinValue 120,16 60x20 value=9999 \"9999\"\n"));
  EXPECT_THAT(r.out, HasSubstr("60042 EditField 63,108 60x20 value=3 \"3.00\"\n"));
  EXPECT_THAT(r.out, HasSubstr("60044 EditField 172,108 60x20 value=14400 \"14400.00\"\n"));
  EXPECT_THAT(r.out, Not(HasSubstr("\"New Document\"")));
}

TEST_F(PlugHostNewDocument, AStoredSizeThatIsNoPaperOfTheTableOpensOnA4AndNoSizeMakesNoDocument) {
  struct StoredCase {
    const char* entries;
    const char* shown;
  };
  // Outside the table, the separator's id and a custom size that is no
  // pair of numbers.
  for (const StoredCase& c : {StoredCase{"\"26\" \"70000\"\r\n", "value=0 \"A4\""},
                              StoredCase{"\"26\" \"60034\"\r\n", "value=0 \"A4\""},
                              StoredCase{"\"26\" \"60035\"\r\n\"27\" \"wide\"\r\n", "value=13 \"Custom Size\""}}) {
    WriteUserPrefs(c.entries);
    const bool a4 = std::string(c.shown).find("A4") != std::string::npos;
    // 0 by 0: OK is disabled; the dialog is closed and nothing is made.
    const PlugHostResult r = RunScriptOver(plugins_, std::string(a4 ? "dialog 60001" : "dialog close") +
                                                         "\nmenu KWEL:Dorvane_NewDocument\ndialogs controls\nviews\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr(std::string("60021 PopupMenu 120,47 100x22 ") + c.shown + "\n")) << c.entries;
    if (a4) {
      EXPECT_THAT(r.out, HasSubstr("\"New Document\"  page 1 of 1")) << c.entries;
    } else {
      EXPECT_THAT(r.out, HasSubstr("60001 TextButton 173,186 70x22 value=0 disabled \"OK\"\n"));
      EXPECT_THAT(r.out, Not(HasSubstr("\"New Document\"")));
      // Pressing OK is refused, which fails the script there.
      const PlugHostResult pressed =
          RunScriptOver(plugins_, "dialog 60001\nmenu KWEL:Dorvane_NewDocument\necho not reached\n");
      EXPECT_EQ(pressed.exitCode, 1) << pressed.out << pressed.err;
      EXPECT_THAT(pressed.err, HasSubstr(":2: menu: step 60001: the control is disabled"));
      EXPECT_THAT(pressed.out, Not(HasSubstr("not reached")));
    }
  }
}

// The size and unit chosen in a cancelled dialog are not kept: the next
// dialog opens on the size and in the unit of the one before it. Those of a
// confirmed dialog are kept.
TEST_F(PlugHostNewDocument, CancelLeavesTheSizeAndTheUnitAsTheyWere) {
  const std::string closed = "dialog close\nmenu KWEL:Dorvane_NewDocument\n";
  const PlugHostResult r = RunScriptOver(
      plugins_, closed + "dialog 60021=13,60046=2,60042:8.5,60044:11,60002\nmenu KWEL:Dorvane_NewDocument\n" +
                    closed + "dialog 60021=13,60046=2,60042:8.5,60044:11,60001\nmenu KWEL:Dorvane_NewDocument\n" +
                    closed + "dialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // Each dialog's size and unit lines, in the order they were shown.
  const std::regex choices(R"(\n *(60021 PopupMenu [^\n]*)\n(?:.*\n)*? *(60046 PopupMenu [^\n]*)\n)");
  std::vector<std::string> shown;
  for (std::sregex_iterator it(r.out.begin(), r.out.end(), choices), end; it != end; ++it)
    shown.push_back((*it)[1].str() + " | " + (*it)[2].str());
  ASSERT_EQ(shown.size(), 5u) << r.out;
  EXPECT_THAT(shown[1], HasSubstr("value=13 \"Custom Size\" | 60046 PopupMenu 128,141 100x22 value=2 \"Inches\""));
  EXPECT_EQ(shown[2], shown[0]);
  EXPECT_THAT(shown[0], HasSubstr("value=0 disabled \"Points\""));
  EXPECT_EQ(shown[4], "60021 PopupMenu 120,47 100x22 value=13 \"Custom Size\" | "
                      "60046 PopupMenu 128,141 100x22 value=2 \"Inches\"");
}
}  // namespace
