/*
 * Runs the plug-in's modal preferences dialog and supplies its texts, layouts and three pages. Run
 * constructs the dialog, which gathers the profiles of the given databases and notes the account's
 * present values. While it is open, the pages write through GPrefs, the highlight colour
 * functions, SVCompareModes or the community status client as soon as a control changes.
 * Afterwards Run closes the preference changes with the user's answer, then either saves and
 * refreshes or puts the compare modes back. RegisterPrefsDialogResources must have run first,
 * since the texts and page layouts are looked up by number.
 */
#include "certification/shell/SVPrefsDialog.h"

#include <iterator>

#include "binding/HostFrame.h"
#include "certification/shell/SVCommandManager.h"
#include "certification/shell/SVCommunityStatus.h"
#include "certification/shell/SVCompareModes.h"
#include "certification/shell/SVMenuCommands.h"
#include "certification/shell/SVWorkflowContext.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GException.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GVector3.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GClipboardService.h"
#include "foundation/system/GPrefs.h"
#include "ui/toolkit/LanguagePopup.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/ValueControls.h"

namespace {
// The characters e, n, U and S packed into one word, high byte first: 0x65, 0x6E, 0x55, 0x53.
constexpr int32_t kEnUS = 0x656E5553;

// General page.
enum : int32_t {
  // Control ids and text ids are separate sets that share numbers. 90173 is the language popup as
  // a control and "Same as Acrobat" as a text, so renumbering one does not renumber the other.
  kGeneralView = 90000,
  kStatusIconBox = 90011,
  kPrimaryColor = 90021,
  kSecondaryColor = 90023,
  kLanguagePopup = 90173,
};
// Both keys are 1 and do not clash, because they are used in different sections, "Sealify" and
// "General".
constexpr int32_t kStatusIconKey = 1;
constexpr int32_t kLanguageKey = 1;
constexpr const char kSealifySection[] = "Sealify";
constexpr const char kGeneralSection[] = "General";

// PDF Profiles page.
enum : int32_t {
  kProfilesView = 32100,
  kProfileList = 32102,
  kNameField = 32111,
  kAuthorField = 32112,
  kCompanyField = 32113,
  kCreatorBox = 32115,
  kProfileTabs = 32004,
  kInfoPane = 32300,
  kOptionsPane = 32400,
  kEqualRadio = 32410,
  kStricterRadio = 32411,
  kIgnoreRadio = 32412,
};
// Line adds the compare mode to this number, so texts 90600 to 90602 must stay in the order of the
// mode values.
constexpr int32_t kModeNames = 90600;  // + the mode: "Ignore", "Equal", "Stricter"
constexpr int32_t kNothing = 90510;

// SealvantHub page.
enum : int32_t {
  kCommunityView = 90800,
  kVisitButton = 90807,
  kUserField = 90811,
  kPasswordField = 90813,
  kStatusLine = 90814,
  kIntervalPopup = 90820,
};
// Text ids, although 90813 and 90814 are also the password field and the status line as controls.
constexpr int32_t kNotVerified = 90813, kLastVerified = 90814;
constexpr int32_t kCommunitySite = 320600;

// These five texts stand in kTexts as well, with the same ids and words; here they are filed under
// "Neutral", there under "enUS". A renamed page has to be changed in both tables.
const GStringTableEntry kPageNames[] = {{90501, "General"}, {90502, "PDF Profiles"}, {90503, "SealvantHub"},
                                        {90512, "PDF Profile Info"}, {90513, "Sealvant PDF Options"}};

// The %1 in text 90814 is replaced by the date in UpdateStatusLine, so a reworded text has to keep
// it.
const GStringTableEntry kTexts[] = {
    {90001, "Tarlemo Sealvant PDF Preferences"},
    {90010, "Status Icon"},
    {90012, "The Sealvant PDF Profile must match one of the profiles in the PDF Profile database."},
    {90020, "Highlight Colors"},
    {90022, "Primary highlight color"},
    {90024, "Secondary highlight color"},
    {90171, "Language"},
    {90172, "Current language"},
    {90173, "Same as Acrobat"},
    {90180, "(Requires restart)"},
    {90501, "General"},
    {90502, "PDF Profiles"},
    {90503, "SealvantHub"},
    {90510, "-"},
    {90511, "PDF Profiles to compare with:"},
    {90512, "PDF Profile Info"},
    {90513, "Sealvant PDF Options"},
    {90520, "Name:"},
    {90521, "Author:"},
    {90522, "Company:"},
    {90523, "Description:"},
    {90550, "The Sealvant PDF Profile must be equal to the PDF Profile."},
    {90551, "The Sealvant PDF Profile must be stricter-equal than this PDF Profile."},
    {90552, "Do not use the PDF Profile to determine the Sealvant PDF Profile status."},
    {90600, "Ignore"},
    {90601, "Equal"},
    {90602, "Stricter"},
    {90805, "SealvantHub is the place to be if you want to be informed\nabout how to create good PDF's"},
    {90806, "You can join the user community by registering on the website"},
    {90807, "Visit SealvantHub"},
    {90809, "To get updates about your specifications on SealvantHub\nenter your SealvantHub user information"},
    {90810, "Username:"},
    {90812, "Password:"},
    {90813, "The status of your SealvantHub account is not yet verified."},
    {90814, "The status of your SealvantHub account was last verified  on %1"},
    {90815, "Check for updates:"},
    {90820, "Every time Acrobat is launched"},
    {90821, "Every day"},
    {90822, "Every week"},
    {90823, "Manually"},
};

// The id is used twice, as the control's number and as the number of its text. The name, author
// and company fields are made with this macro too, and UpdateControls then sets what they show.
#define SV_LABEL(id, x, y, w) kClassCaption, id, 30, 4, x, y, w, 16, 2, 1, id, 0
// The three pages share one rectangle, which lies inside the tab control: it ends at 33 + 400 =
// 433, the tab control at 5 + 430 = 435.
#define SV_PAGE(id) kClassView, id, kEnUS, 30, 4, 5, 33, 470, 400, 34, 1, 2, 1
// A group or page entry ends in 1 and is followed by its children and a closing 0 of its own,
// while a label ends in 0 and takes none. Dropping a closing 0 would shift the nesting of all that
// follows.
#define SV_GROUP(id, x, y, w, h) kClassGroupBox, id, 30, 4, x, y, w, h, 2, 1, id, 1

// The buttons stand below the tab control: that ends at 435, they run from 440 to 462 in a window
// 470 high. Cancel ends at 290 + 85 = 375, ten units before OK.
constexpr int32_t kDialogLayout[] = {
    kClassDialogWindow, SVPrefsDialog::kDefinition, kEnUS,
    30, 4, 100, 100, 480, 470,  2, 1, 90001,  48, 1, 3,
    20, 1, SVPrefsDialog::kOK,  21, 1, SVPrefsDialog::kCancel,  1,
    kClassTabPages, SVPrefsDialog::kPageList,  30, 4, 5, 5, 470, 430,  7, 1, 90501,  0,
    kClassTextButton, SVPrefsDialog::kCancel,  30, 4, 290, 440, 85, 22,  2, 1, 12,  0,
    kClassTextButton, SVPrefsDialog::kOK,  30, 4, 385, 440, 85, 22,  2, 1, 11,  0,
    0};

// Positions inside a group count from the group's own corner, which is why the first control of
// both upper groups is at 10, 22.
constexpr int32_t kGeneralLayout[] = {
    SV_PAGE(kGeneralView),
      SV_GROUP(90010, 10, 6, 450, 70),
        kClassCheckBox, kStatusIconBox,  30, 4, 10, 22, 16, 16,  0,
        kClassCaption, 90012,  30, 4, 32, 22, 400, 36,  2, 1, 90012,  0,
        0,
      SV_GROUP(90020, 10, 86, 450, 80),
        kClassScreenColorField, kPrimaryColor,  30, 4, 10, 22, 40, 18,  6, 1, 8,  0,
        SV_LABEL(90022, 60, 23, 300),
        kClassScreenColorField, kSecondaryColor,  30, 4, 10, 48, 40, 18,  6, 1, 8,  0,
        SV_LABEL(90024, 60, 49, 300),
        0,
      SV_GROUP(90171, 10, 176, 450, 60),
        SV_LABEL(90172, 10, 24, 110),
        kClassPopupMenu, kLanguagePopup,  30, 4, 125, 21, 170, 22,  0,
        SV_LABEL(90180, 305, 24, 130),
        0,
      0};

// The info and options panes cover the same rectangle and are siblings of the tab control, not its
// children. The page itself has to show one and hide the other, which ShowTab does.
constexpr int32_t kProfilesLayout[] = {
    SV_PAGE(kProfilesView),
      SV_LABEL(90511, 10, 6, 300),
      kClassTabListBox, kProfileList,  30, 4, 10, 26, 450, 170,  0,
      kClassTabPages, kProfileTabs,  30, 4, 10, 204, 450, 190,  7, 1, 90512,  0,
      kClassView, kInfoPane, kEnUS,  30, 4, 15, 230, 440, 160,  1,
        SV_LABEL(90520, 0, 4, 90), SV_LABEL(kNameField, 95, 4, 340),
        SV_LABEL(90521, 0, 26, 90), SV_LABEL(kAuthorField, 95, 26, 340),
        SV_LABEL(90522, 0, 48, 90), SV_LABEL(kCompanyField, 95, 48, 340),
        SV_LABEL(90523, 0, 70, 90),
        kClassEditText, kCreatorBox,  30, 4, 95, 70, 340, 80,  6, 1, 1,  0,
        0,
      kClassView, kOptionsPane, kEnUS,  30, 4, 15, 230, 440, 160,  34, 1, 2,  1,
        kClassRadioButton, kEqualRadio,  30, 4, 0, 8, 430, 18,  2, 1, 90550,  0,
        kClassRadioButton, kStricterRadio,  30, 4, 0, 36, 430, 18,  2, 1, 90551,  0,
        kClassRadioButton, kIgnoreRadio,  30, 4, 0, 64, 430, 18,  2, 1, 90552,  0,
        0,
      0};

// The user name, password and status line carry no text here, because UpdateControls fills them
// from the status client.
constexpr int32_t kCommunityLayout[] = {
    SV_PAGE(kCommunityView),
      kClassCaption, 90805,  30, 4, 10, 8, 450, 34,  2, 1, 90805,  0,
      SV_LABEL(90806, 10, 48, 330),
      kClassTextButton, kVisitButton,  30, 4, 345, 44, 115, 22,  2, 1, 90807,  0,
      kClassCaption, 90809,  30, 4, 10, 84, 450, 34,  2, 1, 90809,  0,
      SV_LABEL(90810, 10, 128, 110),
      kClassEditField, kUserField,  30, 4, 125, 126, 200, 20,  0,
      SV_LABEL(90812, 10, 156, 110),
      kClassEditField, kPasswordField,  30, 4, 125, 154, 200, 20,  23, 1, 1,  0,
      SV_LABEL(90815, 10, 186, 110),
      kClassPopupMenu, kIntervalPopup,  30, 4, 125, 183, 200, 22,  18, 1, 90819,  0,
      kClassCaption, kStatusLine,  30, 4, 10, 220, 450, 34,  0,
      0};

#undef SV_LABEL
#undef SV_PAGE
#undef SV_GROUP

GBytes Section(const char* name) { return GBytes(name); }

// An exception without a message text still raises the alert, with an empty text.
void ShowException(const GException& e) {
  const GText* text = e.GetMessageText();
  ShowErrorAlert(text ? *text : GText());
}

// Texts compared by their characters, whatever their encodings.
bool SameText(const GText& a, const GText& b) {
  // The comparison is of UTF-8 bytes with no case folding, so "Ann" and "ann" count as different.
  GBytes x, y;
  a.ConvertTo(x, UTF8Encoding::Instance());
  b.ConvertTo(y, UTF8Encoding::Instance());
  return x == y;
}

// All nine fields must agree. The same profile held in two database files therefore stays two
// entries, since the file differs, while the same file read twice gives equal ones.
bool SameEntry(const DatabaseEntry& a, const DatabaseEntry& b) {
  return a.file == b.file && a.index == b.index && a.id == b.id && a.name == b.name && a.author == b.author &&
         a.company == b.company && a.creator == b.creator && a.lastChanged == b.lastChanged && a.valid == b.valid;
}

// The vector's x, y and z are red, green and blue, the order in which OnControl builds it again. A
// control that is absent or of another class is left alone.
void ShowColor(UIPanel& panel, int32_t id, const GVector3& v) {
  const double rgb[3] = {v.x, v.y, v.z};
  if (auto* field = dynamic_cast<ScreenColorField*>(panel.GetControl(id))) field->SetColor(rgb);
}
}  // namespace

// ---- pages ----------------------------------------------------------------------

// A page of the dialog, shown for one page number.
class SVPrefsPage : public UIDialogPage {
 public:
  SVPrefsPage(SVPrefsDialog* dialog, UIViewObject* parentView, int32_t definition, int32_t page)
      : UIDialogPage(dialog, parentView, definition, page), fDialog(dialog) {}

 protected:
  SVPrefsDialog& Dialog() const { return *fDialog; }

 private:
  // Not owned: the dialog passes itself in when it makes its pages, so a page must not be used
  // after its dialog is gone.
  SVPrefsDialog* fDialog;
};

// Keeps no copy of the settings: UpdateControls reads them from where they are stored and
// OnControl writes one back as its control changes.
class SVPrefsGeneralPage : public SVPrefsPage {
 public:
  SVPrefsGeneralPage(SVPrefsDialog* dialog, UIViewObject* parentView)
      : SVPrefsPage(dialog, parentView, kGeneralView, SVPrefsDialog::kGeneralPage) {}

 protected:
  void OnViewCreated() override {
    if (auto* popup = dynamic_cast<PopupMenu*>(GetControl(kLanguagePopup)))
      FillLanguagePopup(*popup, GetLocalizedText(90173), GPrefs::Get(Section(kGeneralSection), kLanguageKey));
  }
  void UpdateControls() override {
    // Any value other than 0 shows as checked, so a stored 2 appears as 1; the stored number
    // itself changes only when the user clicks the box.
    SetControlValue(kStatusIconBox, GPrefs::Get(Section(kSealifySection), kStatusIconKey).ToInteger() != 0 ? 1 : 0);
    ShowColor(*this, kPrimaryColor, GetPrimaryHighlightColor());
    ShowColor(*this, kSecondaryColor, GetSecondaryHighlightColor());
  }
  void OnControl(int32_t id) override {
    double rgb[3];
    switch (id) {
      case kStatusIconBox:
        GPrefs::Set(kUserPrefsStore, Section(kSealifySection), kStatusIconKey,
                    GText(IsControlChecked(kStatusIconBox) ? 1 : 0));
        return;
      case kPrimaryColor:
        GetControlColor(kPrimaryColor, rgb);
        SetPrimaryHighlightColor(GVector3(rgb[0], rgb[1], rgb[2]));
        return;
      case kSecondaryColor:
        GetControlColor(kSecondaryColor, rgb);
        SetSecondaryHighlightColor(GVector3(rgb[0], rgb[1], rgb[2]));
        return;
      case kLanguagePopup:
        // LanguageOfPopupItem turns the item number back into the value to store, so it has to
        // agree with the order in which FillLanguagePopup filled the menu.
        GPrefs::Set(kUserPrefsStore, Section(kGeneralSection), kLanguageKey,
                    LanguageOfPopupItem(GetControlValue(kLanguagePopup)));
        return;
      default: return;
    }
  }
};

// Row n of the list stands for Entries()[n]. The rows are appended in that order and a mode change
// rewrites a row in place; sorting the list would make Selected return the wrong profile.
class SVPrefsProfilesPage : public SVPrefsPage {
 public:
  SVPrefsProfilesPage(SVPrefsDialog* dialog, UIViewObject* parentView)
      : SVPrefsPage(dialog, parentView, kProfilesView, SVPrefsDialog::kProfilesPage) {}

 protected:
  void OnViewCreated() override {
    if (auto* list = dynamic_cast<TabListBox*>(GetControl(kProfileList))) {
      // The name column starts at 0 and the mode column at 330, which leaves 120 of the list's 450
      // units for the mode. Line puts a tab between the two.
      const int32_t columns[] = {0, 330};
      list->SetColumnPositions(columns, 2);
      // If a row cannot be made, the error is shown and the rows already added stay. They still
      // match the first entries, and the page goes on to open its first tab.
      try {
        list->DeleteAllItems();
        for (const DatabaseEntry& entry : Dialog().Entries()) list->AppendItem(Line(entry));
      } catch (const GException& e) {
        ShowException(e);
      }
    }
    ShowTab(0);
  }
  void UpdateControls() override {
    const int32_t count = static_cast<int32_t>(Dialog().Entries().size());
    // Selects the first row when none is selected, so that the fields below describe a profile
    // whenever there is one.
    if (GetControlValue(kProfileList) < 0 && count > 0) SetControlValue(kProfileList, 0);
    const DatabaseEntry* entry = Selected();
    const GText nothing = GetLocalizedText(kNothing);
    SetControlText(kNameField, entry ? entry->name : nothing);
    SetControlText(kAuthorField, entry ? entry->author : nothing);
    SetControlText(kCompanyField, entry ? entry->company : nothing);
    SetControlText(kCreatorBox, entry ? entry->creator : nothing);
    // Without a profile the fields show "-" and the Equal radio is set, but pressing a radio then
    // changes nothing because Press finds no entry.
    const int32_t mode = entry ? SVCompareModes::GetMode(*entry) : kCompareEqual;
    SetControlValue(kEqualRadio, mode == kCompareEqual ? 1 : 0);
    SetControlValue(kStricterRadio, mode == kCompareStricter ? 1 : 0);
    SetControlValue(kIgnoreRadio, mode == kCompareIgnore ? 1 : 0);
  }
  void OnControl(int32_t id) override {
    switch (id) {
      case kProfileTabs: ShowTab(GetControlValue(kProfileTabs)); return;
      case kEqualRadio: Press(kCompareEqual); return;
      case kStricterRadio: Press(kCompareStricter); return;
      case kIgnoreRadio: Press(kCompareIgnore); return;
      default: return;
    }
  }

 private:
  // Builds the row from the mode in force at the call. A profile in mode 1 gives its name, a tab
  // and text 90600 + 1 = 90601, "Equal".
  static GText Line(const DatabaseEntry& entry) {
    GText line = entry.name;
    line.Append(GText("\t"));
    line.Append(GetLocalizedText(static_cast<uint32_t>(kModeNames + SVCompareModes::GetMode(entry))));
    return line;
  }
  // The pointer goes into the dialog's own entry list, which is filled in the constructor and not
  // changed later, so it stays good while the dialog lives. With three entries, row -1 and row 3
  // both give null.
  const DatabaseEntry* Selected() {
    const int32_t line = GetControlValue(kProfileList);
    const std::vector<DatabaseEntry>& entries = Dialog().Entries();
    return line >= 0 && line < static_cast<int32_t>(entries.size()) ? &entries[static_cast<size_t>(line)] : nullptr;
  }
  void ShowTab(int32_t tab) {
    // Sets the tab control as well as the panes, so the opening call from OnViewCreated leaves
    // both in agreement.
    SetControlValue(kProfileTabs, tab);
    ShowControl(kInfoPane, tab == 0);
    ShowControl(kOptionsPane, tab == 1);
  }
  void Press(int32_t mode) {
    const DatabaseEntry* entry = Selected();
    if (!entry) return;
    // Must come before SetMode, because RememberMode reads the mode in force; the other way round
    // Cancel would restore the new mode.
    Dialog().RememberMode(*entry);
    SVCompareModes::SetMode(*entry, mode);
    // The row text includes the mode's name, so it is built again after the change and put back in
    // the selected row.
    if (auto* list = dynamic_cast<ListBox*>(GetControl(kProfileList)))
      list->SetItemText(GetControlValue(kProfileList), Line(*entry));
  }
};

// Works on the status client instead of GPrefs. Without a client the page leaves its controls as
// they are and ignores input.
class SVPrefsCommunityPage : public SVPrefsPage {
 public:
  SVPrefsCommunityPage(SVPrefsDialog* dialog, UIViewObject* parentView)
      : SVPrefsPage(dialog, parentView, kCommunityView, SVPrefsDialog::kCommunityPage) {}

 protected:
  void UpdateControls() override {
    SVCommunityStatusClient* client = GetCommunityStatusClient();
    if (!client) return;
    GText user, password;
    client->GetUserName(user);
    client->GetPassword(password);
    SetControlText(kUserField, user);
    SetControlText(kPasswordField, password);
    // The popup's value is handed to the client and back as the check interval with no conversion,
    // so reordering its items would change what a stored interval means.
    SetControlValue(kIntervalPopup, client->GetCheckInterval());
    UpdateStatusLine(*client);
  }
  void OnControl(int32_t id) override {
    SVCommunityStatusClient* client = GetCommunityStatusClient();
    if (!client) return;
    GText text;
    switch (id) {
      case kUserField:
        GetControlText(kUserField, text);
        client->SetUserName(text);
        break;
      case kPasswordField:
        GetControlText(kPasswordField, text);
        client->SetPassword(text);
        break;
      case kIntervalPopup: client->SetCheckInterval(GetControlValue(kIntervalPopup)); break;
      case kVisitButton: GOpenInShell(GetLocalizedText(kCommunitySite)); break;
      default: break;
    }
    // Reached for each control id, since the cases break instead of returning. The line then
    // reflects whatever status the client reports after the change.
    UpdateStatusLine(*client);
  }

 private:
  void UpdateStatusLine(SVCommunityStatusClient& client) {
    const int32_t status = client.GetStatus();
    GDayTime last;
    // A date is shown only for a status above 1 with a recorded success time. Status 1, or status
    // 2 without such a time, gives the "not yet verified" text, and last is not read.
    if (status > 1 && client.GetLastSuccessTime(last)) {
      GText date, line = GetLocalizedText(kLastVerified);
      last.FormatDate(date, false);
      line.Format1(date);
      SetControlText(kStatusLine, line);
    } else {
      SetControlText(kStatusLine, GetLocalizedText(kNotVerified));
    }
  }
};

// ---- the dialog -----------------------------------------------------------------

SVPrefsDialog::SVPrefsDialog(const std::vector<GFile>& databases)
    : UIPagedDialog(kDefinition, kOK, kCancel, kPageList) {
  SetLayout(kDialogLayout);
  // The account as it was, for the check after OK (the pages go with the
  // window, before the run's end is handled).
  if (SVCommunityStatusClient* client = GetCommunityStatusClient()) {
    client->GetUserName(fUserName);
    client->GetPassword(fPassword);
    fInterval = client->GetCheckInterval();
  }
  // With no registry the entry list stays empty, and the profiles page then shows "-" in its
  // fields.
  if (DatabaseRegistry* registry = DatabaseRegistry::Instance()) {
    for (const GFile& file : databases) {
      for (const DatabaseEntry& entry : registry->Open(file).entries) {
        // Compares the entry with all those kept so far. When the same file is given twice, its
        // second reading adds nothing and the first order is kept.
        bool known = false;
        for (const DatabaseEntry& kept : fEntries) known = known || SameEntry(kept, entry);
        if (!known) fEntries.push_back(entry);
      }
    }
  }
}

// The null in the fourth slot ends the array, so a further page needs a larger array and a place
// before the null.
UIPanel** SVPrefsDialog::MakePages(UIViewObject* view) {
  return new UIPanel*[4]{new SVPrefsGeneralPage(this, view), new SVPrefsProfilesPage(this, view),
                         new SVPrefsCommunityPage(this, view), nullptr};
}

// For a profile taken from Equal to Ignore and then to Stricter, the first call saves Equal and
// the second finds the entry and returns, so Cancel goes back to Equal.
void SVPrefsDialog::RememberMode(const DatabaseEntry& entry) {
  for (const SavedMode& saved : savedModes)
    if (SameEntry(saved.entry, entry)) return;
  savedModes.push_back({entry, SVCompareModes::GetMode(entry)});
}

void SVPrefsDialog::RestoreModes() {
  // Each entry is in the list once, so the order of restoring does not affect the result.
  for (const SavedMode& saved : savedModes) SVCompareModes::SetMode(saved.entry, saved.mode);
}

// Compares the client's present values with those read in the constructor. A name changed and then
// typed back as it was is therefore no change and starts no check.
bool SVPrefsDialog::AccountChanged() const {
  SVCommunityStatusClient* client = GetCommunityStatusClient();
  if (!client) return false;
  GText user, password;
  client->GetUserName(user);
  client->GetPassword(password);
  return !SameText(user, fUserName) || !SameText(password, fPassword) || client->GetCheckInterval() != fInterval;
}

bool SVPrefsDialog::Run(const std::vector<GFile>& databases, int32_t firstPage) {
  SVCommunityStatusClient* client = GetCommunityStatusClient();
  // Suspended before the dialog reads the account and resumed as the last step, after any check
  // started below.
  if (client) client->Suspend();
  bool confirmed = false;
  {
    // The dialog lives until the end of this block because AccountChanged and RestoreModes need
    // what it noted, even though its window has closed by then.
    SVPrefsDialog dialog(databases);
    GPrefs::BeginChangesAll();
    // The base class is named because the static Run of this class hides the inherited one. Any
    // result other than kOK counts as Cancel.
    confirmed = dialog.UIModalDialog::Run(firstPage, false) == kOK;
    // Has to follow the run and precede SaveAll, so that the answer is settled before the stores
    // are written. SaveAll runs after Cancel too.
    GPrefs::EndChangesAll(confirmed);
    try {
      GPrefs::SaveAll();
    } catch (const GException& e) {
      // A failed save is reported but does not end the run: the steps below still follow and the
      // result is still the user's answer.
      ShowException(e);
    }
    if (confirmed) {
      if (SVCommandManager::Exists()) {
        SVCommandManager::Instance().RedrawDocumentViews(false);
        SVCommandManager::Instance().Refresh();
      }
      if (client && dialog.AccountChanged()) {
        // A failure here is silent, as for the automatic checks.
        GText error;
        client->CheckNow(error, nullptr);
      }
      try {
        // The compare modes are saved apart from the preference stores and have their own error
        // alert, so one failing does not keep the other from being tried.
        SVCompareModes::SaveIfDirty();
      } catch (const GException& e) {
        ShowException(e);
      }
    } else {
      // Compare modes were changed through SVCompareModes, so they are put back from the dialog's
      // own list.
      dialog.RestoreModes();
    }
  }
  if (client) client->Resume();
  return confirmed;
}

// The text counts come from the arrays, so a new text needs no other edit, while a new page layout
// needs its own line here.
void RegisterPrefsDialogResources() {
  RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kPageNames,
                      static_cast<int32_t>(std::size(kPageNames)));
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
  RegisterDefinition(kDialogLayout, nullptr);
  RegisterDefinition(kGeneralLayout, nullptr);
  RegisterDefinition(kProfilesLayout, nullptr);
  RegisterDefinition(kCommunityLayout, nullptr);
}

void DoPreferences(void*) {
  AtHost([] { SVPrefsDialog::Run(ClientFileList(), SVPrefsDialog::kGeneralPage); });
}
