// The New document command as a user reaches it through plughost, beside a
// stand-in of the certification plug-in: the dialog answered by a script,
// the document saved and opened again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/PlugHostFolderTest.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
class MenuCommandsRun : public PlugHostFolderTest {};
}  // namespace

TEST_F(MenuCommandsRun, NewDocumentIsSavedAndOpensAgainWithItsPages) {
  const fs::path saved = dir_ / "new.pdf";
  // Three Letter pages: the page count, the size popup (item 10), then OK.
  const PlugHostResult r = Run(
      "dialog 60011=3,60021=10,60001\n"
      "menu KWEL:Dorvane_NewDocument\n"
      "views\n"
      "dialogs\n"
      "save " + saved.string() + "\n"
      "close discard\n"
      "open " + saved.string() + "\n"
      "views\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, Not(HasSubstr("Required plug-in missing")));
  EXPECT_THAT(r.out, HasSubstr("New Document"));
  EXPECT_THAT(r.out, HasSubstr("Create New Document"));
  ASSERT_TRUE(fs::exists(saved));

  const PlugHostResult opened = RunPlugHost({"--plugins", (dir_ / "plug_ins").string(), "open", saved.string()});
  ASSERT_EQ(opened.exitCode, 0) << opened.err;
  EXPECT_THAT(opened.out, HasSubstr("pages: 3\n"));
  std::ifstream in(saved, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  EXPECT_THAT(bytes.str(), testing::ContainsRegex("/MediaBox *\\[ *0 +0 +612 +792 *\\]"));
}

TEST_F(MenuCommandsRun, ListAndPanelToolbarsAppearAndThePanelItemsFollowTheirPanels) {
  const PlugHostResult r = Run(
      "toolbars\n"
      "menu KWEL:Dorvane_ShowInspector\n"
      "menus Window\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  for (const char* name : {"KWEL:Toolbar:Panels", "KWEL:Toolbar:PDFProfiles:Profile4",
                           "KWEL:Toolbar:PDFProfiles:SelectWindow", "KWEL:Toolbar:ActionLists:ActionList0"})
    EXPECT_THAT(r.out, HasSubstr(name));
  EXPECT_THAT(r.out, HasSubstr("KWEL:Dorvane_ShowInspector  \"Hide Dorvane Inspector...\""));
  EXPECT_THAT(r.out, HasSubstr("KWEL:Dorvane_SearchAndChange2  \"Show Dorvane Global Change...\""));
}
