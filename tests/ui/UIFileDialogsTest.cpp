// The open and save dialogs, answered by script: their lists of file types,
// the remembered folder and type, and the name's extension.
#include "ui/win32/UIFileDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GPathText.h"
#include "platform/win/WinDialogs.h"
#include "tests/foundation/system/StartedFoundation.h"

namespace {

class UIFileDialogsTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    StandInClearDialogs();
    GetLanguageTable(GText("enUS")).Put(2021, GText("All Files"), 0);
    GetLanguageTable(GText("enUS")).Put(2022, GText("Supported Files"), 0);
    a = RegisterFileType(GText("Vquiz"), GText("vqz"), GBytes("????"), GBytes("TEXT"), 9001);
    b = RegisterFileType(GText("Tzwer"), GText("tzw"), GBytes("????"), GBytes("TEXT"), 9002);
    folder = root_ / "docs";
    Write(folder / "one.vqz", "1");
    Write(folder / "two.tzw", "2");
  }
  void TearDown() override {
    StandInClearDialogs();
    StartedFoundation::TearDown();
  }
  // The filter entries the last dialog listed.
  static std::string Filters() { return StandInDialogs().back().controls; }
  const GFileType* a = nullptr;
  const GFileType* b = nullptr;
  std::filesystem::path folder;
};

TEST_F(UIFileDialogsTest, TheOpenDialogListsTheTypesAndRemembersTheOneChosen) {
  GFile out;
  StandInScriptDialogAnswer("#4 " + (folder / "two.tzw").string());
  ASSERT_TRUE(ShowOpenFileDialog(out, GText("Open"), {a, b}, false));
  EXPECT_EQ(NativeOf(out), (folder / "two.tzw").string());
  EXPECT_EQ(StandInDialogs().back().title, "Open");
  std::string entries;
  std::istringstream lines(Filters());
  for (std::string line; std::getline(lines, line);) entries += line.substr(1) + "|";
  EXPECT_EQ(entries, "All Files (*.*)|Supported Files (*.vqz;*.tzw)|Vquiz (*.vqz)|Tzwer (*.tzw)|");
  // The type chosen is offered first next time.
  StandInScriptDialogAnswer("cancel");
  EXPECT_FALSE(ShowOpenFileDialog(out, GText("Open"), {a, b}, false));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(Filters(), " All Files (*.*)\n Supported Files (*.vqz;*.tzw)\n Vquiz (*.vqz)\n*Tzwer (*.tzw)\n");
  // A name alone lies in the folder chosen last; all files is remembered.
  StandInScriptDialogAnswer("#1 one.vqz");
  ASSERT_TRUE(ShowOpenFileDialog(out, GText("Open"), {a, b}, false));
  EXPECT_EQ(NativeOf(out), (folder / "one.vqz").string());
  StandInScriptDialogAnswer("cancel");
  ShowOpenFileDialog(out, GText("Open"), {a, b}, false);
  EXPECT_EQ(Filters().front(), '*');

  // A file that does not exist is not taken.
  StandInScriptDialogAnswer((folder / "gone.vqz").string());
  EXPECT_FALSE(ShowOpenFileDialog(out, GText("Open"), {a, b}, false));
  EXPECT_TRUE(out.IsEmpty());
}

TEST_F(UIFileDialogsTest, OneTypeOrNoneListsNoSupportedFilesEntry) {
  GFile out;
  struct Case {
    UIFileTypeList types;
    bool offerDefault;
    std::string entries;  // without the marks
  };
  const std::string pdf = gpath::Ansi(GetDefaultFileType()->NameRef()) + " (*." +
                          gpath::Ansi(GetDefaultFileType()->ExtensionRef()) + ")";
  const Case cases[] = {{{a}, false, "All Files (*.*)|Vquiz (*.vqz)|"},
                        {{}, true, "All Files (*.*)|" + pdf + "|"},
                        {{}, false, "All Files (*.*)|"}};
  for (const Case& c : cases) {
    StandInScriptDialogAnswer("cancel");
    EXPECT_FALSE(ShowOpenFileDialog(out, GText("Open"), c.types, c.offerDefault));
    std::string entries;
    std::istringstream lines(Filters());
    for (std::string line; std::getline(lines, line);) entries += line.substr(1) + "|";
    EXPECT_EQ(entries, c.entries);
  }
}

TEST_F(UIFileDialogsTest, TheSaveDialogKeepsTheNamesExtensionInStepWithTheType) {
  GFile out;
  const GFileType* chosen = nullptr;
  // A first save in the folder makes it the one the next dialog starts in.
  StandInScriptDialogAnswer("#2 " + (folder / "first").string());
  ASSERT_TRUE(ShowSaveFileDialog(out, chosen, GText("Save"), GText("x"), {a, b}));
  EXPECT_EQ(NativeOf(out), (folder / "first.vqz").string());
  EXPECT_EQ(chosen, a);

  // The proposed name's slash and colon become hyphens, and the type
  // offered first (the one chosen last) gives the extension.
  StandInScriptDialogAnswer("#1");
  ASSERT_TRUE(ShowSaveFileDialog(out, chosen, GText("Save"), GText("a/b:c"), {a, b}));
  EXPECT_EQ(StandInDialogs().back().contents, "a-b-c.vqz");
  // Switching to all files left the name ending in the dot, which the file
  // layer drops as Windows does.
  EXPECT_EQ(NativeOf(out), (folder / "a-b-c").string());
  EXPECT_EQ(chosen, nullptr);

  // A name typed under all files keeps its own extension.
  StandInScriptDialogAnswer("#1 press.icc");
  ASSERT_TRUE(ShowSaveFileDialog(out, chosen, GText("Save"), GText("x"), {a, b}));
  EXPECT_EQ(NativeOf(out), (folder / "press.icc").string());

  // Switching to the second type renames the box's name.
  StandInScriptDialogAnswer("#3");
  ASSERT_TRUE(ShowSaveFileDialog(out, chosen, GText("Save"), GText("report.txt"), {a, b}));
  EXPECT_EQ(NativeOf(out), (folder / "report.tzw").string());
  EXPECT_EQ(chosen, b);

  // A name that file names cannot hold: the dialog comes again, empty.
  StandInScriptDialogAnswer("bad|name");
  StandInScriptDialogAnswer("cancel");
  EXPECT_FALSE(ChooseFileToSave(out, GText("Save"), GText("x"), a));
  EXPECT_TRUE(out.IsEmpty());
  const auto dialogs = StandInDialogs();
  ASSERT_GE(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[dialogs.size() - 2].contents, "x.vqz");
  EXPECT_EQ(dialogs.back().contents, "");
}

TEST_F(UIFileDialogsTest, TheExtensionGoesOnTheFileNameNotIntoAFolder) {
  const UIFileTypeList types{a, b};
  struct Case {
    const char* name;
    DWORD index;
    const char* result;
  };
  const Case cases[] = {{"/jobs/a.folder/name", 2, "/jobs/a.folder/name.vqz"},
                        {"/jobs/a.folder/name.pdf", 3, "/jobs/a.folder/name.tzw"},
                        {"name.pdf", 1, "name."},
                        {"name", 9, "name."}};
  for (const Case& c : cases) {
    char buffer[64] = {};
    std::strcpy(buffer, c.name);
    SetFileNameExtension(buffer, sizeof buffer, types, c.index);
    EXPECT_STREQ(buffer, c.result) << c.name;
  }
  // With an empty list the default type stands for it.
  char buffer[16] = "name";
  SetFileNameExtension(buffer, sizeof buffer, {}, 7);
  EXPECT_EQ(std::string(buffer), "name." + gpath::Ansi(GetDefaultFileType()->ExtensionRef()));
}

TEST_F(UIFileDialogsTest, ACommonDialogIsCentredInTheWorkArea) {
  HWND window = CreateWindowExA(0, "EDIT", "", WS_CAPTION, 0, 0, 406, 325, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  CenterCommonDialog(window);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  EXPECT_EQ(origin.x, (1024 - 400) / 2);
  EXPECT_EQ(origin.y, (738 - 300) / 3);
  DestroyWindow(window);
}

}  // namespace
