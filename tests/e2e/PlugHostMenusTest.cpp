// The main plug-in's menus and toolbars as plughost shows them after start-up.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"

namespace fs = std::filesystem;

namespace {
// Each test runs plughost with a listing command, requires exit code 0, and then searches the
// printed text for exact fragments, spacing included. The fixture adds nothing to WinRootTest.
class PlugHostMenus : public WinRootTest {};

TEST_F(PlugHostMenus, MenusShowTheMainPluginsItemsWithTheirTitles) {
  PlugHostResult r = RunPlugHost({"menus", "Edit"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The search is by substring, so text after a fragment does not matter: the Prefs line would
  // match with or without a trailing "disabled", while the Undo line must have it.
  for (const char* line : {"KWEL:Dorvane_Undo  \"Dorvane Can't Undo\"  key Z (12)  disabled",
                           "KWEL:Dorvane_Prefs  \"Tarlemo Dorvane Professional...\"  key K (12)",
                           "KWEL:Dorvane_SendToBack  \"Send to Back\"  disabled"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  r = RunPlugHost({"menus", "Window"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("KWEL:Dorvane_ShowInspector  \"Show Dorvane Inspector...\"  key I (12)"), std::string::npos)
      << r.out;
}

TEST_F(PlugHostMenus, ToolbarsShowTheMainPluginsButtonsOnCurrentAndOlderHosts) {
  PlugHostResult r = RunPlugHost({"toolbars"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  for (const char* line : {"KWEL:Toolbar:UndoRedo  \"Tarlemo Dorvane Undo && Redo\"  position 14999 (0)",
                           "KWEL:Toolbar:ToolsExternal  \"Tarlemo Dorvane View Buttons\"  position 14500 (1)",
                           "    KWEL:Dorvane_PixelSelect  \"Select Similar Objects\""})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  // The same listing with the host version given as 4.0; the new result replaces the earlier one
  // in r.
  r = RunPlugHost({"--host-version", "4.0", "toolbars"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // Both toolbar names expected above begin with this prefix, so its absence rules them out
  // together.
  EXPECT_EQ(r.out.find("KWEL:Toolbar:"), std::string::npos) << r.out;
  // Finding the separator entry also shows that the listing was not simply empty, which the check
  // for absence alone would accept.
  EXPECT_NE(r.out.find("  KWEL:Dorvane_ToolEndDorvaneSep  -"), std::string::npos) << r.out;
}
}  // namespace
