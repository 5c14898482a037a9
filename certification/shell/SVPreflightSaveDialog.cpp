/*
 * Asks for a session comment, and for a PDF Profile when the document has none, then writes both
 * to the active session. One dialog class serves two layouts, picked by whether a current profile
 * is passed in. Refresh fills the controls, OnControl follows the user's changes, and OnClosing
 * copies the final state into members that are read after Run returns. The session is changed only
 * when the dialog ends with OK.
 */
#include "certification/shell/SVPreflightSaveDialog.h"

#include <iterator>

#include "certification/engine/SVSessionRecord.h"
#include "certification/shell/SVProfileChoice.h"
#include "foundation/base/GLocalizedText.h"
#include "profiles/JobProfile.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// Both layouts share the ids of the comment field, OK and Cancel, so one set of handlers serves
// them. The chooser's own controls are numbered from 101500.
enum : int32_t {
  kWithProfile = 101000,
  kGroup = 101001,
  kProfileLabel = 101002,
  kProfileName = 101003,
  kCommentLabel = 101004,
  kComment = 101005,
  kCancel = 101006,
  kOK = 101007,
  kWithoutProfile = 101500,
  kChooserGroup = 101501,
  kChooserProfileLabel = 101502,
  kProfileMenu = 101503,
  kBrowse = 101504,
  kChooserCommentLabel = 101505,
};
constexpr int32_t kOKText = 11, kCancelText = 12;

// The profile name and comment here are only initial texts, which Refresh overwrites. The OK and
// Cancel texts are not in this table.
const GStringTableEntry kTexts[] = {
    {kWithProfile, "Preflight and Save"},
    {kGroup, "Sealvant PDF Workflow Properties"},
    {kProfileLabel, "PDF Profile"},
    {kProfileName, "Tessaly Profile 1"},
    {kCommentLabel, "Session comment"},
    {kComment, "This is a session comment."},
    {kBrowse, "Browse..."},
};

constexpr int32_t kWithProfileLayout[] = {
    kClassDialogWindow, kWithProfile, 0x656E5553,
    30, 4, 100, 100, 450, 240,  2, 1, kWithProfile,  48, 1, 3,  20, 1, kOK,  21, 1, kCancel,  1,
    kClassGroupBox, kGroup,  30, 4, 10, 10, 430, 180,  2, 1, kGroup,  1,
      kClassCaption, kProfileLabel,  30, 4, 10, 22, 120, 16,  2, 1, kProfileLabel,  0,
      kClassEditField, kProfileName,  30, 4, 130, 20, 290, 20,  2, 1, kProfileName,  0,
      kClassCaption, kCommentLabel,  30, 4, 10, 52, 120, 16,  2, 1, kCommentLabel,  0,
      kClassEditText, kComment,  30, 4, 10, 72, 410, 96,  2, 1, kComment,  0,
      0,
    kClassTextButton, kCancel,  30, 4, 250, 205, 90, 22,  2, 1, kCancelText,  0,
    kClassTextButton, kOK,  30, 4, 350, 205, 90, 22,  2, 1, kOKText,  0,
    0};
// The chooser's labels have ids of their own but reuse the text ids of the first layout, so they
// need no further table entries. The menu gets its entries in Refresh.
constexpr int32_t kWithoutProfileLayout[] = {
    kClassDialogWindow, kWithoutProfile, 0x656E5553,
    30, 4, 100, 100, 450, 240,  2, 1, kWithProfile,  48, 1, 3,  20, 1, kOK,  21, 1, kCancel,  1,
    kClassGroupBox, kChooserGroup,  30, 4, 10, 10, 430, 180,  2, 1, kGroup,  1,
      kClassCaption, kChooserProfileLabel,  30, 4, 10, 22, 120, 16,  2, 1, kProfileLabel,  0,
      kClassPopupMenu, kProfileMenu,  30, 4, 130, 19, 190, 22,  0,
      kClassTextButton, kBrowse,  30, 4, 330, 19, 90, 22,  2, 1, kBrowse,  0,
      kClassCaption, kChooserCommentLabel,  30, 4, 10, 52, 120, 16,  2, 1, kCommentLabel,  0,
      kClassEditText, kComment,  30, 4, 10, 72, 410, 96,  2, 1, kComment,  0,
      0,
    kClassTextButton, kCancel,  30, 4, 250, 205, 90, 22,  2, 1, kCancelText,  0,
    kClassTextButton, kOK,  30, 4, 350, 205, 90, 22,  2, 1, kOKText,  0,
    0};

class SVPreflightSaveDialog : public UIModalDialog {
 public:
  SVPreflightSaveDialog(const JobProfile* profile, const GText& comment)
      : UIModalDialog(profile ? kWithProfile : kWithoutProfile, 0, kOK, kCancel), fProfile(profile), fComment(comment) {
    if (profile)
      SetLayout(kWithProfileLayout);
    else
      SetLayout(kWithoutProfileLayout);
  }

  bool HasProfileMenu() const { return fProfile == nullptr; }
  // The profile of the menu's entry; null for none.
  JobProfile* ChosenProfile(int32_t entry) const {
    // Entry 0 is the "no profile" text. Without a browsed profile, entry 1 is a separator and the
    // database starts at 2, so entry 3 is database profile 1. With one, entry 2 is the browsed
    // profile, 3 a separator and the database starts at 4, so entry 5 is database profile 1.
    // Refresh and Browse must keep to this numbering.
    if (entry == 0) return nullptr;
    if (fChoice.Browsed()) return entry == 2 ? fChoice.Browsed() : fChoice.DatabaseProfile(entry - 4);
    return fChoice.DatabaseProfile(entry - 2);
  }
  int32_t MenuEntry() const { return fEntry; }
  const GText& Comment() const { return fComment; }

 protected:
  void Refresh() override {
    if (fProfile) {
      SetControlText(kProfileName, SVProfileChoice::NameOf(*fProfile));
      EnableControl(kProfileName, false);
    } else if (PopupMenu* menu = Menu(); menu && menu->GetItemCount() == 0) {
      // The menu is filled only while it is empty, so another Refresh neither doubles the entries
      // nor resets the selection.
      menu->AppendItem(GetLocalizedText(kNoProfileText));
      if (const JobProfile* browsed = fChoice.Browsed()) {
        menu->AppendItem(GText());
        menu->AppendItem(SVProfileChoice::NameOf(*browsed));
      }
      if (fChoice.DatabaseCount() > 0) {
        menu->AppendItem(GText());
        for (int32_t i = 0; i < fChoice.DatabaseCount(); ++i)
          menu->AppendItem(SVProfileChoice::NameOf(*fChoice.DatabaseProfile(i)));
      }
      menu->SetValue(0);
    }
    SetControlText(kComment, fComment);
    FollowMenu();
  }
  void OnControl(int32_t id) override {
    if (id == kProfileMenu) {
      FollowMenu();
    } else if (id == kComment) {
      // Keeps fComment current, so that a later Refresh does not put back the old comment.
      GetControlText(kComment, fComment);
    } else if (id == kBrowse) {
      Browse();
    }
  }
  void OnClosing() override {
    GetControlText(kComment, fComment);
    if (HasProfileMenu()) fEntry = GetControlValue(kProfileMenu);
  }

 private:
  PopupMenu* Menu() { return dynamic_cast<PopupMenu*>(GetControl(kProfileMenu)); }
  // The dialog is confirmed only with a profile chosen.
  void FollowMenu() {
    // With a fixed profile there is no menu to follow and OK is left alone.
    if (HasProfileMenu()) EnableControl(kOK, GetControlValue(kProfileMenu) > 0);
  }
  void Browse() {
    PopupMenu* menu = Menu();
    if (!menu) return;
    // Must be taken before fChoice.Browse(), which can change what Browsed() answers.
    const bool wasListed = fChoice.Browsed() != nullptr;
    if (!fChoice.Browse()) return;
    // The earlier browsed entry and its separator give way.
    if (wasListed) {
      // Index 1 is deleted twice because the browsed entry moves up once its separator is gone.
      menu->DeleteItem(1);
      menu->DeleteItem(1);
    }
    if (const JobProfile* browsed = fChoice.Browsed()) {
      // The two insertions push a first database profile from entry 2 to entry 4, the offset
      // ChosenProfile expects once a profile is browsed.
      menu->InsertItem(1, GText());
      menu->InsertItem(2, SVProfileChoice::NameOf(*browsed));
      menu->SetValue(2);
    } else {
      menu->SetValue(0);
    }
    FollowMenu();
  }

  const JobProfile* fProfile;
  GText fComment;
  // The menu entry as OnClosing last read it; stays 0 in the layout without a menu.
  int32_t fEntry = 0;
  SVProfileChoice fChoice;
};
}  // namespace

bool SessionCommentDialog(SVSessionRecord& record) {
  SVCertData& data = record.GetCertData();
  SVSession* session = data.GetActiveSession();
  // Without an active session there is nowhere to put a comment, so no dialog is shown.
  if (!session) return false;
  SVPreflightSaveDialog dialog(data.CurrentProfile(), session->GetComment());
  if (dialog.Run(0, false) != kOK) return false;
  session->SetComment(dialog.Comment());
  // The chosen profile is looked up through the dialog's fChoice, so this must happen while the
  // dialog object still exists. A document that already had a profile keeps it and gets only the
  // comment.
  if (dialog.HasProfileMenu()) session->SetNewProfile(dialog.ChosenProfile(dialog.MenuEntry()), true);
  return true;
}

void RegisterPreflightSaveStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
}
