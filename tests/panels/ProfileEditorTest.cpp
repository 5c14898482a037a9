// The PDF Profile editor over a profile of the host stand-in, played through
// the toolkit's modal driver: every bound control of every page stores its
// key when the user changes it and shows the key's stored value when the
// page loads (the pages' binding tables walked row by row); the help pane's
// timing on the stand-in's clock; changes made before Cancel stay in the
// profile object.
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "foundation/base/GLocalizedText.h"
#include "panels/ProfileEditor.h"
#include "panels/ProfileEditorPage.h"
#include "panels/ProfileEditorTables.h"
#include "platform/win/WinStandIn.h"
#include "platform/win/WinWindows.h"
#include "tests/profiles/ProfileFixture.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UnitField.h"

namespace {
using Play = std::function<void(ProfileEditor&)>;

int32_t Drive(UIModalDialog& dialog, void* data) {
  if (auto* editor = dynamic_cast<ProfileEditor*>(&dialog)) (*static_cast<Play*>(data))(*editor);
  return dialog.GetCancelButton();
}

class ProfileEditorTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(InitUIToolkit(""));
  }
  void TearDown() override {
    UIModalDialog::SetDriver(nullptr, nullptr);
    while (GetUIToolkitStartCount() > 0) TermUIToolkit();
    ProfileTest::TearDown();
  }
  // Runs the editor on the profile with the play as the user's part.
  bool Run(JobProfile& profile, Play play) {
    UIModalDialog::SetDriver(&Drive, &play);
    return RunProfileEditor(profile);
  }
  static void ShowRow(ProfileEditor& editor, int32_t row) {
    editor.SetControlValue(ProfileEditor::kCategoryList, row);
    editor.Fire(ProfileEditor::kCategoryList);
  }
  static std::string Text(UIPanel& panel, int32_t control) {
    GText text;
    panel.GetControlText(control, text);
    return Utf8(text);
  }
};

struct Family {
  const ProfilePageTable* pages;
  const int32_t* count;
};
const Family kFamilies[] = {{kProfileDocumentPages, &kProfileDocumentPageCount},
                            {kProfileColorPages, &kProfileColorPageCount},
                            {kProfileRenderingPages, &kProfileRenderingPageCount},
                            {kProfileImagePages, &kProfileImagePageCount}};

ProfileEditorPage* PageAt(ProfileEditor& editor, int32_t row) {
  for (ProfileEditorPage* page : editor.GetPages())
    if (page->IsAtPosition(row)) return page;
  return nullptr;
}

// Pop-ups whose page stores its own value for the second item: Color
// Remap's "Map images to" stores -2 for CMYK.
const std::map<int32_t, std::string> kOwnSecondItem = {{201891, "-2"}};

std::string Printed(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

// Every row of every page's table, both ways: the control set as the user
// sets it stores its key; a value stored under the key shows in the control.
TEST_F(ProfileEditorTest, EveryBindingStoresAndLoadsItsKey) {
  JobProfile profile(NewDict(), 2, true, 0);
  int checked = 0;
  Run(profile, [&](ProfileEditor& editor) {
    for (const Family& family : kFamilies) {
      for (int32_t p = 0; p < *family.count; ++p) {
        const ProfilePageTable& table = family.pages[p];
        ShowRow(editor, table.position);
        ProfileEditorPage* page = PageAt(editor, table.position);
        ASSERT_NE(page, nullptr) << table.position;
        ASSERT_NE(page->GetRootView(), nullptr) << "page " << table.position << " has no view";
        for (int32_t b = 0; b < table.bindingCount; ++b) {
          const PageBinding& binding = table.bindings[b];
          // Two fixes of Rendering Parameters and a fix value of Image
          // Compression are bound but have no control.
          if (!page->GetControl(binding.control)) {
            EXPECT_TRUE(binding.control == 201666 || binding.control == 201667 || binding.control == 202244)
                << binding.control;
            continue;
          }
          const std::string where = "page " + std::to_string(table.position) + " control " +
                                    std::to_string(binding.control) + " key " + std::to_string(binding.key);
          auto store = [&](int32_t control, const char* text, int32_t value) {
            if (text) page->SetControlText(control, GText(text));
            else page->SetControlValue(control, value);
            page->OnControlEvent(control, nullptr);
          };
          switch (binding.kind) {
            case BindingKind::kCheckRow:
              store(binding.control, nullptr, 1);
              EXPECT_EQ(Utf8(profile.GetValue(binding.key)), "1") << where;
              store(binding.radio2, nullptr, 1);
              EXPECT_EQ(Utf8(profile.GetValue(binding.value)), "1") << where;
              editor.SetText(binding.value, GText("0"));
              page->UpdateControls();
              EXPECT_EQ(page->GetControlValue(binding.radio1), 1) << where;
              EXPECT_EQ(page->GetControlValue(binding.radio2), 0) << where;
              break;
            case BindingKind::kCheckBox:
            case BindingKind::kFixCheckBox:
              store(binding.control, nullptr, 1);
              EXPECT_EQ(Utf8(profile.GetValue(binding.key)), "1") << where;
              editor.SetText(binding.key, GText("0"));
              page->UpdateControls();
              EXPECT_EQ(page->GetControlValue(binding.control), 0) << where;
              break;
            case BindingKind::kRadioButton:
              store(binding.control, nullptr, 1);
              EXPECT_EQ(Utf8(profile.GetValue(binding.key)), std::to_string(binding.value)) << where;
              editor.SetText(binding.key, GText(binding.value + 1));
              page->UpdateControls();
              EXPECT_EQ(page->GetControlValue(binding.control), 0) << where;
              break;
            case BindingKind::kChoice: {
              auto* popup = dynamic_cast<PopupMenu*>(page->GetControl(binding.control));
              if (!popup || popup->GetItemCount() < 2) break;  // filled by the page from what it finds
              store(binding.control, nullptr, 1);
              const auto own = kOwnSecondItem.find(binding.control);
              EXPECT_EQ(Utf8(profile.GetValue(binding.key)),
                        own != kOwnSecondItem.end() ? own->second : std::to_string(1 + binding.value))
                  << where;
              editor.SetText(binding.key, GText(binding.value));
              page->UpdateControls();
              EXPECT_EQ(page->GetControlValue(binding.control), 0) << where;
              break;
            }
            case BindingKind::kTextField:
              store(binding.control, "Sample", 0);
              EXPECT_EQ(Utf8(profile.GetValue(binding.key)), "Sample") << where;
              editor.SetText(binding.key, GText("Loaded"));
              page->UpdateControls();
              EXPECT_EQ(Text(*page, binding.control), "Loaded") << where;
              break;
            case BindingKind::kNativeTextField:
              store(binding.control, "Gold", 0);
              EXPECT_EQ(profile.GetRawValue(binding.key), GBytes("Gold")) << where;
              break;
            case BindingKind::kIntegerField:
              store(binding.control, "42", 0);
              EXPECT_EQ(Utf8(profile.GetValue(binding.key)), "42") << where;
              editor.SetText(binding.key, GText("17"));
              page->UpdateControls();
              EXPECT_EQ(Text(*page, binding.control), "17") << where;
              break;
            case BindingKind::kRealField:
              store(binding.control, "2.5", 0);
              EXPECT_EQ(Utf8(profile.GetValue(binding.key)), "2.500000") << where;
              editor.SetText(binding.key, GText("1.25"));
              page->UpdateControls();
              EXPECT_EQ(Text(*page, binding.control), "1.25") << where;
              break;
            case BindingKind::kMeasureField:
              store(binding.control, "10", 0);
              EXPECT_EQ(Utf8(profile.GetValue(binding.key)), Printed(UnitField::ToPoints(10))) << where;
              break;
            case BindingKind::kRulesOnly:
              continue;
          }
          ++checked;
        }
      }
    }
  });
  // Every page was walked and nearly every row has a value of its own.
  EXPECT_GT(checked, 500);
}

// One category's check box and label: the key is written into the profile
// at once, the list row is marked, and Cancel leaves the change in the object.
TEST_F(ProfileEditorTest, EnablingACategoryMarksItsRowAndStaysAfterCancel) {
  JobProfile profile(NewDict(), 2, true, 0);
  std::string rowText, general;
  const bool confirmed = Run(profile, [&](ProfileEditor& editor) {
    ShowRow(editor, 17);
    editor.SetControlValue(ProfileEditor::kEnableBox, 1);
    editor.Fire(ProfileEditor::kEnableBox);
    auto* list = dynamic_cast<ListBox*>(editor.GetControl(ProfileEditor::kCategoryList));
    rowText = list ? Utf8(list->GetItemText(17)) : std::string();
    // The label toggles it back and forth; General has nothing to toggle.
    editor.Fire(ProfileEditor::kEnableLabel);
    editor.Fire(ProfileEditor::kEnableLabel);
    ShowRow(editor, 0);
    editor.Fire(ProfileEditor::kEnableLabel);
    general = list ? Utf8(list->GetItemText(0)) : std::string();
  });
  EXPECT_FALSE(confirmed);
  EXPECT_EQ(rowText, "+\tRendering Parameters");
  EXPECT_EQ(general, "\tGeneral");
  EXPECT_EQ(Utf8(profile.GetValue(1013)), "1");
}

// The help pane shows a control's text after one caret blink time of rest,
// not when the pointer moves on sooner; the resting text returns two blink
// times after the pointer left.
TEST_F(ProfileEditorTest, HelpTextAppearsAfterRestAndGoesAfterLeaving) {
  const GStringTableEntry help[] = {{203500, "Explains the control"}};
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), help, 1);
  JobProfile profile(NewDict(), 2, true, 0);
  std::vector<std::string> seen;
  Run(profile, [&](ProfileEditor& editor) {
    ShowRow(editor, 3);
    ProfileEditorPage* page = PageAt(editor, 3);
    const DWORD blink = GetCaretBlinkTime();
    auto pane = [&] { seen.push_back(Text(editor, ProfileEditor::kHelpPane)); };
    // Passing over a control.
    page->OnControlEvent(203500, nullptr);
    StandInAdvanceClock(blink / 2);
    page->OnControlEvent(ProfileEditor::kHelpExit, nullptr);
    StandInAdvanceClock(blink);
    editor.OnIdleTick();
    pane();
    // Resting on it.
    page->OnControlEvent(203500, nullptr);
    editor.OnIdleTick();
    pane();
    StandInAdvanceClock(blink + 1);
    editor.OnIdleTick();
    pane();
    // Leaving for empty space, then waiting.
    page->OnControlEvent(ProfileEditor::kHelpExit, nullptr);
    StandInAdvanceClock(blink);
    editor.OnIdleTick();
    pane();
    StandInAdvanceClock(blink + 1);
    editor.OnIdleTick();
    pane();
  });
  const std::string resting = Utf8(GetLocalizedText(ProfileEditor::kDefaultHelpText));
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], resting);
  EXPECT_EQ(seen[1], resting);
  EXPECT_EQ(seen[2], "Explains the control");
  EXPECT_EQ(seen[3], "Explains the control");
  EXPECT_EQ(seen[4], resting);
}
}  // namespace
