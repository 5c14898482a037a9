// Paths a document names: one that leads to another computer is neither
// read nor handed to the open dialog as the folder it starts in. The dialog
// is answered by script with a name alone, which it looks for in the folder
// it starts in.
#include "session/RemotePaths.h"

#include <gtest/gtest.h>

#include "foundation/base/GLocalizedText.h"
#include "platform/win/WinDialogs.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "ui/win32/UIFileDialogs.h"

namespace {

class RemotePathsTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    StandInClearDialogs();
    Write(root_ / "docs" / "start.pdf", "%PDF-1.4\n");
    Write(root_ / "share" / "named.pdf", "%PDF-1.4\n");
  }
  void TearDown() override {
    StandInClearDialogs();
    StartedFoundation::TearDown();
  }
  // The folder the open dialog starts in holds the name alone given.
  bool DialogFinds(const char* name) {
    GFile chosen;
    StandInScriptDialogAnswer(std::string("#1 ") + name);
    return ShowOpenFileDialog(chosen, GText("Open"), {}, false);
  }
};

TEST_F(RemotePathsTest, AFolderOnAnotherComputerIsNotWhereTheOpenDialogStarts) {
  RememberDialogFolder(Native(root_ / "docs" / "start.pdf"));
  // The share in the form of another computer's path; on this system it
  // names the same local folder, so only the rule keeps the dialog out.
  const std::string local = (root_ / "share" / "named.pdf").string();
  RememberStoredDialogFolder(Native("/" + local));
  EXPECT_FALSE(DialogFinds("named.pdf"));
  EXPECT_TRUE(DialogFinds("start.pdf"));
  RememberStoredDialogFolder(Native(local));
  EXPECT_TRUE(DialogFinds("named.pdf"));
}

TEST_F(RemotePathsTest, AFileOnAnotherComputerOrMissingIsNotReadAndNothingIsAsked) {
  const std::string local = (root_ / "share" / "named.pdf").string();
  EXPECT_TRUE(IsRemotePath(T("/" + local)));
  EXPECT_TRUE(IsRemotePath(T("\\\\server\\share\\named.pdf")));
  EXPECT_TRUE(IsRemotePath(T("file://server/share/named.pdf")));
  EXPECT_FALSE(IsRemotePath(T(local)));
  EXPECT_FALSE(UserAllowsStoredPath(Native("/" + local), 1, 2));
  EXPECT_FALSE(UserAllowsStoredPath(Native((root_ / "share" / "gone.pdf").string()), 1, 2));
  EXPECT_FALSE(UserAllowsStoredPath(GFile(), 1, 2));
}
}  // namespace
