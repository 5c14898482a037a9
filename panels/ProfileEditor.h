// The PDF Profile editor: a modal dialog with the list of the profile's
// problem categories on the left and the page of the selected category on
// the right, under a header with the category's enable check box, and a help
// pane that explains the control under the pointer. Every change is written
// into the profile the moment it is made; the caller decides on OK or Cancel
// what becomes of the profile.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "ui/toolkit/UIDialog.h"

class JobProfile;
class ProfileEditorPage;

class ProfileEditor : public UIModalDialog {
 public:
  enum : int32_t {
    kDefinition = 200000,
    kCategoryList = 200001,
    kCancel = 200002,
    kListFrame = 200003,
    kHeaderFrame = 200004,
    kEnableLabel = 200005,
    kHelpRule = 200006,
    kGeneralCaption = 200008,
    kListCaption = 200009,
    kOK = 200010,
    kHelpPane = 200011,
    kEnableBox = 200012,
    kRowDoubleClick = 200015,
    kHelpExit = 200099,
  };
  // Texts: the pane's resting text, the header's label, "untitled".
  enum : int32_t { kDefaultHelpText = 200008, kEnableText = 200005, kUntitledText = 4111 };
  // The channel of the idle tick and the key that switches every fix off.
  enum : int32_t { kIdleChannel = 101, kDisableFixesKey = 2000 };

  explicit ProfileEditor(JobProfile& profile);
  ~ProfileEditor() override;

  JobProfile& GetProfile() const { return fProfile; }
  // The pages in list order (empty until the window is built).
  const std::vector<ProfileEditorPage*>& GetPages() const { return fPages; }

  // The profile's values as the pages read and write them: texts kept in
  // a cache filled once per key, written through at once.
  GText GetText(int32_t key);
  int32_t GetInteger(int32_t key);
  double GetReal(int32_t key);
  bool GetBool(int32_t key);
  GBytes GetBytes(int32_t key);
  void SetText(int32_t key, const GText& text);
  void SetInteger(int32_t key, int32_t value);
  void SetReal(int32_t key, double value);
  void SetBool(int32_t key, bool value);
  void SetBytes(int32_t key, const GBytes& bytes);
  bool AreFixesEnabled();

  // The help pane: a text shown after one caret blink time of rest over a
  // control, the resting text back two blink times after the pointer left.
  void ShowHelpSoon(int32_t textId);
  void LeaveHelpItem();
  void OnIdleTick();

  // Channel 101 is the idle tick; other channels go to the dialog.
  void OnEvent(int32_t id, const void* record) override;

  // The header of the selected page: its enable check box and label, or
  // the caption "General" on the first page.
  void UpdateHeader();
  // A control of the dialog itself changed (the list, the check box, its
  // label); the pages and the header follow.
  void OnCommand(int32_t id);
  // The dialog's own messages: the help pane's entry and exit.
  void OnControlEvent(int32_t message, void* data);
  // OK: every page commits what it keeps back until then.
  void CommitPages();

 protected:
  UIViewObject* CreateWindowView() override;
  void Refresh() override;
  void OnControl(int32_t id) override { OnCommand(id); }
  void OnMessage(int32_t message, void* data) override { OnControlEvent(message, data); }
  void OnClosing() override;

 private:
  GText RowText(int32_t row) const;
  void SetRowText(int32_t row);
  void ToggleCategory(int32_t row);
  ProfileEditorPage* PageAt(int32_t row) const;

  JobProfile& fProfile;
  std::vector<ProfileEditorPage*> fPages;
  std::map<int32_t, GText> fTexts;
  std::map<int32_t, GBytes> fBytes;
  uint32_t fHelpDeadline = 0;
  int32_t fPendingHelp = 0;
  uint32_t fResetDeadline = 0;
};

// Opens the editor on the profile, its title naming the profile, and runs
// it; true when the user confirmed it with OK. A confirmed profile's data is
// brought to the current format: the obsolete keys follow the newer ones and
// the level is recorded, so that opening it again takes nothing back from
// the obsolete keys.
bool RunProfileEditor(JobProfile& profile);
