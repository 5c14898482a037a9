// The standard alert as the user meets it: the dialog of definition 1100
// with its title, message, icon and up to three buttons; the answer is the
// place of the button pressed; "Don't show this message again" keeps it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPathText.h"
#include "foundation/system/GPrefs.h"
#include "platform/win/WinDialogs.h"
#include "tests/ui/StartedToolkit.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIModalDriver.h"
#include "ui/toolkit/UIValueControl.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/toolkit/Window.h"

namespace {

constexpr int32_t kTitle = 990001, kPlainMessage = 990002, kTwoPlaces = 990003, kRetry = 990004;
constexpr int32_t kKey = 77;

// What the driver saw of the alert, and the button it pressed.
struct Seen {
  int32_t press = kAlertDefaultButton;
  bool tick = false;
  std::string title, message;
  std::vector<std::string> buttons;  // right, middle, left; empty when hidden
  bool rememberBox = false;
  int32_t height = 0, separatorY = 0;
  int shown = 0;
};

std::string TextOf(UIViewObject* view) { return view ? gpath::Ansi(view->GetText()) : std::string(); }

int32_t LookAndPress(UIModalDialog& dialog, void* data) {
  Seen& seen = *static_cast<Seen*>(data);
  ++seen.shown;
  UIViewObject* root = dialog.GetRootView();
  seen.title = TextOf(root);
  seen.message = TextOf(dialog.GetControl(kAlertMessageControl));
  seen.buttons.clear();
  for (int32_t id : {kAlertDefaultButton, kAlertCancelButton, kAlertThirdButton}) {
    UIViewObject* button = dialog.GetControl(id);
    seen.buttons.push_back(button && button->IsVisible() ? TextOf(button) : std::string());
  }
  UIViewObject* box = dialog.GetControl(kAlertRememberBox);
  seen.rememberBox = box && box->IsVisible();
  if (UIViewObject* separator = dialog.GetControl(kAlertSeparator)) seen.separatorY = separator->GetY();
  seen.height = root ? root->GetHeight() : 0;
  if (seen.tick) dialog.SetControlValue(kAlertRememberBox, 1);
  // The button is clicked, as the user does.
  if (auto* button = dynamic_cast<UIValueControl*>(dialog.GetControl(seen.press))) button->SimulateClick(1);
  return seen.press;
}

class UIAlertTest : public StartedToolkit {
 protected:
  void SetUp() override {
    StartedToolkit::SetUp();
    // The remembered answers go to the user's store.
    InitPrefsStores(GText("Dorvane"));
    static const GStringTableEntry kTexts[] = {
        {kTitle, "Checking"}, {kPlainMessage, "Nothing to fill in."},
        {kTwoPlaces, "%1 pages of %2"}, {kRetry, "Retry"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    UIModalDialog::SetDriver(&LookAndPress, &seen_);
  }
  void TearDown() override {
    UIModalDialog::SetDriver(nullptr, nullptr);
    StartedToolkit::TearDown();
  }
  Seen seen_;
};

TEST_F(UIAlertTest, EachButtonAnswersItsPlaceWhateverItShows) {
  const GText three("3"), doc("report.pdf"), unused("unused");
  const struct {
    int32_t defaultButton, cancelButton, thirdButton, message;
    int32_t press;
    int32_t answer;
    std::vector<std::string> buttons;
    const char* text;
  } cases[] = {
      {kAlertOK, kAlertCancel, 0, kPlainMessage, kAlertDefaultButton, 1, {"OK", "Cancel", ""}, "Nothing to fill in."},
      {kAlertOK, kAlertCancel, 0, kPlainMessage, kAlertCancelButton, 2, {"OK", "Cancel", ""}, "Nothing to fill in."},
      {kAlertNo, kAlertYes, kRetry, kTwoPlaces, kAlertThirdButton, 3, {"No", "Yes", "Retry"}, "3 pages of report.pdf"},
      {kAlertYes, 0, 0, kTwoPlaces, kAlertDefaultButton, 1, {"Yes", "", ""}, "3 pages of report.pdf"},
  };
  for (const auto& c : cases) {
    seen_.press = c.press;
    EXPECT_EQ(ShowAlert(kTitle, c.message, 2, c.defaultButton, c.cancelButton, c.thirdButton, GBytes("Test"), 0,
                        &three, &doc, &unused),
              c.answer);
    EXPECT_EQ(seen_.title, "Checking");
    EXPECT_EQ(seen_.message, c.text);
    EXPECT_EQ(seen_.buttons, c.buttons);
    // Without a key: no box, and the window ends 2 pixels above its line.
    EXPECT_FALSE(seen_.rememberBox);
    EXPECT_EQ(seen_.height, seen_.separatorY - 2);
  }
}

TEST_F(UIAlertTest, ATickedCancelIsRememberedAndAnsweredWithoutAsking) {
  seen_.press = kAlertCancelButton;
  seen_.tick = true;
  EXPECT_EQ(ShowAlert(kTitle, kPlainMessage, 3, kAlertOK, kAlertCancel, 0, GBytes("Test"), kKey), 2);
  EXPECT_TRUE(seen_.rememberBox);
  EXPECT_GT(seen_.height, seen_.separatorY);
  EXPECT_EQ(gpath::Ansi(GPrefs::Get(GBytes("Test"), kKey)), "2");
  seen_.press = kAlertDefaultButton;
  EXPECT_EQ(ShowAlert(kTitle, kPlainMessage, 3, kAlertOK, kAlertCancel, 0, GBytes("Test"), kKey), 2);
  EXPECT_EQ(seen_.shown, 1);
  // Another key asks; unticked, nothing is kept.
  seen_.tick = false;
  EXPECT_EQ(ShowAlert(kTitle, kPlainMessage, 3, kAlertOK, kAlertCancel, 0, GBytes("Test"), kKey + 1), 1);
  EXPECT_EQ(seen_.shown, 2);
  EXPECT_TRUE(GPrefs::Get(GBytes("Test"), kKey + 1).IsEmpty());
}

TEST_F(UIAlertTest, TheStandInsScriptedAnswersChooseAButtonAndTickTheBox) {
  InstallStandInModalDriver();
  StandInClearAlerts();
  ASSERT_TRUE(StandInScriptAlertAnswer("Cancel+"));
  EXPECT_EQ(ShowAlert(kTitle, kPlainMessage, 1, kAlertOK, kAlertCancel, 0, GBytes("Test"), kKey), 2);
  EXPECT_EQ(ShowAlert(kTitle, kPlainMessage, 1, kAlertOK, kAlertCancel, 0, GBytes("Test"), kKey), 2);
  ASSERT_TRUE(StandInScriptAlertAnswer("2"));
  EXPECT_EQ(ShowAlert(kTitle, kPlainMessage, 1, kAlertYes, kAlertNo, 0, GBytes(), 0), 2);
  const std::vector<StandInAlert> shown = StandInAlerts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "Checking\n\nNothing to fill in.");
  EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_EQ(shown[0].checkBox, "Don't show this message again");
  EXPECT_TRUE(shown[0].checked);
  EXPECT_EQ(shown[1].buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(shown[1].answer, 1);
  EXPECT_TRUE(shown[1].checkBox.empty());
  StandInClearAlerts();
}

}  // namespace

namespace {
// Where no toolkit runs (stopped, or never started by a program without a
// user interface), the alert's window cannot be built: nothing is shown or
// stored, and no button counts as pressed, not even a "Yes" on the cancel
// button's place.
TEST_F(UIAlertTest, WithoutTheToolkitNoButtonIsPressedAndNothingIsKept) {
  while (GetUIToolkitStartCount() > 0) TermUIToolkit();
  seen_.press = kAlertCancelButton;
  seen_.tick = true;
  EXPECT_EQ(ShowAlert(kTitle, kPlainMessage, 3, kAlertNo, kAlertYes, 0, GBytes("Test"), kKey), kAnswerNone);
  EXPECT_EQ(seen_.shown, 0);
  EXPECT_TRUE(GPrefs::Get(GBytes("Test"), kKey).IsEmpty());
}
}  // namespace
