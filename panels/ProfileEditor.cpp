/*
 * Runs the modal editor in which the category list, the header and the visible page follow one
 * selected row. CreateWindowView creates the pages and OnCommand moves between them. The pages
 * read values through two caches and write through to the profile at once, so Cancel undoes
 * nothing here and the caller must restore the profile. Help texts are timed by two deadlines that
 * the idle channel checks. RunProfileEditor ties the steps together and converts the profile only
 * after OK.
 */
#include "panels/ProfileEditor.h"

#include <cstdio>

#include "foundation/base/GEventChannel.h"
#include "foundation/base/GLocalizedText.h"
#include "panels/ProfileEditorPage.h"
#include "panels/ProfileEditorPages.h"
#include "platform/win/WinSystem.h"
#include "platform/win/WinWindows.h"
#include "profiles/JobProfile.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace {
constexpr int32_t kEnglish = 0x656E5553;
constexpr int32_t kTitleText = 200000;
constexpr int32_t kListCaptionText = 200009;
// Text numbers and control numbers are separate sets that overlap: 200006 is the General text
// here, but the help rule as a control.
constexpr int32_t kGeneralText = 200006;
constexpr int32_t kCancelText = 200002;
constexpr int32_t kOKText = 200010;

// The window: the category list on the left, the page header and the page
// area (627 by 430, filled by the pages' own views) on the right, the help
// pane below both, the buttons at the bottom.
constexpr int32_t kLayout[] = {
    kClassDialogWindow, ProfileEditor::kDefinition, kEnglish,
    30, 4, 40, 40, 800, 589,  2, 1, kTitleText,  48, 1, 3,
    20, 1, ProfileEditor::kOK,  21, 1, ProfileEditor::kCancel,  1,
    kClassGroupBox, ProfileEditor::kListFrame,  30, 4, 8, 8, 152, 24,  0,
    kClassCaption, ProfileEditor::kListCaption,  30, 4, 14, 12, 140, 16,  2, 1, kListCaptionText,  0,
    kClassTabListBox, ProfileEditor::kCategoryList,  30, 4, 8, 36, 152, 438,
      40, 1, 2,  41, 2, 0, 3,  41, 2, 1, 16,  29, 1, ProfileEditor::kRowDoubleClick,  0,
    kClassGroupBox, ProfileEditor::kHeaderFrame,  30, 4, 166, 8, 627, 24,  0,
    kClassCheckBox, ProfileEditor::kEnableBox,  30, 4, 172, 12, 16, 16,  0,
    kClassCaption, ProfileEditor::kEnableLabel,  30, 4, 190, 12, 400, 16,  2, 1, ProfileEditor::kEnableText,  0,
    kClassCaption, ProfileEditor::kGeneralCaption,  30, 4, 172, 12, 400, 16,  2, 1, kGeneralText,  0,
    kClassGroupBox, ProfileEditor::kHelpRule,  30, 4, 8, 480, 785, 2,  0,
    kClassEditText, ProfileEditor::kHelpPane,  30, 4, 8, 488, 785, 56,  2, 1, ProfileEditor::kDefaultHelpText,
      6, 1, 0x3,  11, 1, ProfileEditor::kHelpPane,  12, 1, ProfileEditor::kHelpExit,  0,
    kClassTextButton, ProfileEditor::kCancel,  30, 4, 598, 554, 90, 24,  2, 1, kCancelText,  0,
    kClassTextButton, ProfileEditor::kOK,  30, 4, 703, 554, 90, 24,  2, 1, kOKText,  0,
    0};

// A tick count that has come: deadlines are compared as the tick counts'
// difference, so that the count's wrap does not matter.
bool Passed(uint32_t deadline, uint32_t now) { return static_cast<int32_t>(now - deadline) > 0; }

// Deadlines of 0 mean none; a real deadline that falls on 0 is moved on.
uint32_t DeadlineIn(uint32_t milliseconds) {
  // The sum may wrap: a count of 0xFFFFFF00 plus 0x100 gives 0, which would read as no deadline,
  // so 1 is used instead.
  const uint32_t deadline = GetTickCount() + milliseconds;
  return deadline == 0 ? 1 : deadline;
}
}  // namespace

ProfileEditor::ProfileEditor(JobProfile& profile)
    : UIModalDialog(kDefinition, 0, kOK, kCancel), fProfile(profile) {
  SetLayout(kLayout);
  TouchProfileEditorModule();
  // Ticks can arrive before the window exists, which is why OnEvent tests HasWindow.
  Subscribe(kIdleChannel);
}

ProfileEditor::~ProfileEditor() {
  // The window goes with its pages before the page list does.
  Close();
}

UIViewObject* ProfileEditor::CreateWindowView() {
  UIViewObject* window = UIModalDialog::CreateWindowView();
  if (!window) return nullptr;
  // The pages are created inside the window, so fPages is empty until now. The array built from it
  // needs one more slot for the closing null.
  fPages = CreateProfileEditorPages(*this, window);
  auto* panels = new UIPanel*[fPages.size() + 1];
  for (size_t i = 0; i < fPages.size(); ++i) panels[i] = fPages[i];
  panels[fPages.size()] = nullptr;
  SetChildObjects(panels);
  if (auto* list = dynamic_cast<ListBox*>(window->FindById(kCategoryList))) {
    list->DeleteAllItems();
    // Row i is labelled by the page that answers to position i, not by fPages[i], so the positions
    // must run from 0 without gaps.
    for (size_t i = 0; i < fPages.size(); ++i) list->AppendItem(RowText(static_cast<int32_t>(i)));
    list->SetValue(0);
  }
  SetUserValue(0);
  return window;
}

// Returns null for a row without a page, such as -1 when nothing is selected; callers test for it.
ProfileEditorPage* ProfileEditor::PageAt(int32_t row) const {
  for (ProfileEditorPage* page : fPages)
    if (page->IsAtPosition(row)) return page;
  return nullptr;
}

GText ProfileEditor::RowText(int32_t row) const {
  ProfileEditorPage* page = PageAt(row);
  if (!page) return GText();
  // The first row, General, has no category to mark.
  GText text(row > 0 && page->IsCategoryEnabled() ? "+\t" : "\t");
  text.Append(page->GetTitle());
  return text;
}

// Rebuilds the whole row, since the mark and the title are one string: "+", a tab and the title
// when enabled, just the tab and the title when not.
void ProfileEditor::SetRowText(int32_t row) {
  auto* list = dynamic_cast<ListBox*>(GetControl(kCategoryList));
  if (list && row >= 0 && row < list->GetItemCount()) list->SetItemText(row, RowText(row));
}

void ProfileEditor::Refresh() {
  const int32_t row = GetUserValue();
  // The other pages are hidden first, as all pages share the same area of the window.
  for (ProfileEditorPage* page : fPages)
    if (!page->IsAtPosition(row)) page->Hide();
  // A page already on screen keeps what is being typed into it; it loads
  // its controls when it comes to the front.
  for (ProfileEditorPage* page : fPages)
    if (page->IsAtPosition(row) && !page->IsShown()) page->Show();
  UpdateHeader();
}

void ProfileEditor::UpdateHeader() {
  // The row comes from the list control, whereas Refresh uses the user value. OnCommand copies the
  // one to the other when a row is chosen.
  const int32_t row = GetControlValue(kCategoryList);
  if (ProfileEditorPage* page = PageAt(row)) {
    SetControlValue(kEnableBox, page->IsCategoryEnabled() ? 1 : 0);
    GText label = GetLocalizedText(kEnableText);
    label.Format1(page->GetTitle());
    SetControlText(kEnableLabel, label);
  }
  // Row 0 has no category to switch, so the General caption takes the place of the check box and
  // its label.
  ShowControl(kEnableBox, row != 0);
  ShowControl(kEnableLabel, row != 0);
  ShowControl(kGeneralCaption, row == 0);
}

void ProfileEditor::ToggleCategory(int32_t row) {
  ProfileEditorPage* page = PageAt(row);
  if (!page || row == 0) return;
  // The new state has to be set before the row text and the page's controls are rebuilt, since
  // RowText reads it.
  page->SetCategoryEnabled(!page->IsCategoryEnabled());
  SetRowText(row);
  // The page's controls follow the category at once.
  page->RefreshControls();
}

void ProfileEditor::OnCommand(int32_t id) {
  const int32_t row = GetControlValue(kCategoryList);
  switch (id) {
    case kCategoryList:
    case kEnableLabel:
    case kRowDoubleClick:
      if (row >= 0) {
        // Changing the user value moves the editor to the row's page. The help pane returns to its
        // resting text, as the old help belonged to the page being left.
        SetUserValue(row);
        SetControlText(kHelpPane, GetLocalizedText(kDefaultHelpText));
      }
      // A plain selection stops here; a double click on the row or a click on the header's label
      // also toggles the category.
      if (id != kCategoryList && row >= 0) ToggleCategory(row);
      break;
    case kEnableBox:
      if (ProfileEditorPage* page = row > 0 ? PageAt(row) : nullptr) {
        // The check box already shows the new state, so it is copied to the category, not toggled.
        page->SetCategoryEnabled(IsControlChecked(kEnableBox));
        SetRowText(row);
        page->RefreshControls();
      }
      break;
    default:
      break;
  }
}

void ProfileEditor::OnControlEvent(int32_t message, void* data) {
  // The pointer over the help pane keeps its text; leaving it lets the
  // resting text come back.
  if (message == kHelpPane) {
    if (data) fResetDeadline = 0;
  } else if (message == kHelpExit) {
    // With a blink time of 530 ms, the resting text returns after 1060 ms, unless the pointer
    // enters the pane again and clears the deadline.
    if (data) fResetDeadline = DeadlineIn(2 * GetCaretBlinkTime());
  }
}

// A later call replaces both the text and the deadline, so passing quickly over several controls
// shows only the last one's help.
void ProfileEditor::ShowHelpSoon(int32_t textId) {
  fHelpDeadline = DeadlineIn(GetCaretBlinkTime());
  fPendingHelp = textId;
}

void ProfileEditor::LeaveHelpItem() {
  // The pointer left before the help was shown, so only the pending request is dropped and no new
  // reset is started.
  if (fPendingHelp != 0) {
    fHelpDeadline = 0;
    fPendingHelp = 0;
    return;
  }
  fResetDeadline = DeadlineIn(2 * GetCaretBlinkTime());
}

void ProfileEditor::OnIdleTick() {
  const uint32_t now = GetTickCount();
  // The signed difference copes with the wrap: for a deadline of 5 and a count of 0xFFFFFFF0 it is
  // -21, so the deadline has not passed yet.
  if (fHelpDeadline != 0 && Passed(fHelpDeadline, now)) {
    SetControlText(kHelpPane, GetLocalizedText(static_cast<uint32_t>(fPendingHelp)));
    fHelpDeadline = 0;
    fPendingHelp = 0;
    // Cleared so that an old reset cannot replace the new help text further down in the same tick.
    fResetDeadline = 0;
  }
  if (fResetDeadline != 0 && Passed(fResetDeadline, now)) {
    fResetDeadline = 0;
    SetControlText(kHelpPane, GetLocalizedText(kDefaultHelpText));
  }
}

void ProfileEditor::OnEvent(int32_t id, const void* record) {
  if (id == kIdleChannel) {
    // Idle ticks end here even without a window and do not reach the dialog.
    if (HasWindow()) OnIdleTick();
    return;
  }
  UIModalDialog::OnEvent(id, record);
}

void ProfileEditor::CommitPages() {
  for (ProfileEditorPage* page : fPages) page->Commit();
}

// The run's answer is known as the window closes, whichever way it ended.
void ProfileEditor::OnClosing() {
  // Whatever the pages hold back must be in the profile before Run returns, because
  // RunProfileEditor converts it next. After Cancel it is dropped.
  if (GetEndingButton() == kOK) CommitPages();
}

// The profile is asked only on the first read of a key. A change made to the profile by other
// means is not seen afterwards, so edits should go through the Set functions.
GText ProfileEditor::GetText(int32_t key) {
  auto it = fTexts.find(key);
  if (it == fTexts.end()) it = fTexts.emplace(key, fProfile.GetValue(key)).first;
  return it->second;
}

int32_t ProfileEditor::GetInteger(int32_t key) { return static_cast<int32_t>(GetText(key).ToInteger()); }

double ProfileEditor::GetReal(int32_t key) { return GetText(key).ToDouble(); }

bool ProfileEditor::GetBool(int32_t key) { return GetInteger(key) != 0; }

// Raw values have a cache of their own, and neither cache refreshes the other, so a key should be
// used either as text or as bytes.
GBytes ProfileEditor::GetBytes(int32_t key) {
  auto it = fBytes.find(key);
  if (it == fBytes.end()) it = fBytes.emplace(key, fProfile.GetRawValue(key)).first;
  return it->second;
}

// The cache and the profile are updated together, so a later GetText returns the new value without
// asking the profile.
void ProfileEditor::SetText(int32_t key, const GText& text) {
  fTexts[key] = text;
  fProfile.SetValue(key, text);
}

void ProfileEditor::SetInteger(int32_t key, int32_t value) { SetText(key, GText(value)); }

void ProfileEditor::SetReal(int32_t key, double value) {
  char text[64];
  // Six decimals are written, so 1.5 is stored as "1.500000".
  std::snprintf(text, sizeof text, "%f", value);
  SetText(key, GText(text));
}

void ProfileEditor::SetBool(int32_t key, bool value) { SetText(key, GText(value ? "1" : "0")); }

void ProfileEditor::SetBytes(int32_t key, const GBytes& bytes) {
  fBytes[key] = bytes;
  fProfile.SetRawValue(key, bytes);
}

// The key is a switch that turns fixes off, hence the inverted test: 1 means that fixes are
// disabled.
bool ProfileEditor::AreFixesEnabled() { return GetInteger(kDisableFixesKey) == 0; }

bool RunProfileEditor(JobProfile& profile) {
  ProfileEditor editor(profile);
  GText name;
  profile.GetName(name);
  if (name.Length() == 0) name = GetLocalizedText(ProfileEditor::kUntitledText);
  GText suffix(" - [");
  suffix.Append(name);
  suffix.Append(GText("]"));
  // Show creates the window whose title is then extended, for instance by " - [Name]", before Run
  // starts the modal loop.
  editor.Show();
  editor.AppendToTitle(suffix);
  // On Cancel the changes already written are still in the profile. EditProfile then reverts it or
  // removes the upgraded copy.
  if (editor.Run(0, false) != ProfileEditor::kOK) return false;
  profile.ConvertToLevel(nullptr, nullptr);
  return true;
}
