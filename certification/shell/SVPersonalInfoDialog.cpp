/*
 * Shows and edits the operator's personal information and the job information of the active
 * session, each in a modal dialog. Both dialogs share one record page, which copies an array of
 * texts into controls and writes each changed control back to the array. The callers hand over
 * working copies and store them only after OK and only if something changed. The start-up check
 * box is the exception, as it changes its preference at once.
 */
#include "certification/shell/SVPersonalInfoDialog.h"

#include <iterator>
#include <optional>

#include "certification/engine/SVSessionRecord.h"
#include "certification/shell/SVWorkflowContext.h"
#include "foundation/base/GException.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPrefs.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// The field of each record text, in record order.
constexpr int32_t kFields[SVPersonalInfo::kCount] = {106102, 106104, 106106, 106108, 106110, 106114,
                                                     106116, 106118, 106120, 106122, 106112};
// Name, Company, Street, City, State, PostalCode and Country follow the
// editable flag.
constexpr int32_t kAddressFields[] = {106102, 106104, 106106, 106108, 106110, 106112, 106114};
// Matched by index with the values array in SVSystemInfoPage::Fill, so both must keep the same
// order.
constexpr int32_t kSystemValues[] = {106523, 106525, 106527};

// Control ids and text ids are separate sets that overlap: 106001 is the cancel button here but
// the text "Personal" in the string tables.
enum : int32_t { kDefinition = 106000, kCancel = 106001, kOK = 106002, kTabs = 106003, kDontShow = 106004 };

// The two page names are the tab control's entries, read from the neutral
// table; the rest are the dialog's texts.
constexpr GStringTableEntry kPageNames[] = {{106001, "Personal"}, {106002, "System"}, {107001, "Job Info"}};
constexpr GStringTableEntry kTexts[] = {
    {106000, "Tarlemo Sealvant PDF Personal Info"},
    {106001, "Personal"},
    {106002, "System"},
    {106004, "Don't show this dialog window at startup"},
    {106005, "This information is used to identify yourself in a Sealvant PDF session"},
    {106101, "Name"},
    {106103, "Company"},
    {106105, "Street address"},
    {106107, "City"},
    {106109, "State/Prov."},
    {106111, "Postal code"},
    {106113, "Country"},
    {106115, "Phone"},
    {106117, "Fax"},
    {106119, "Email"},
    {106121, "Message"},
    {106521, "System Info"},
    {106522, "Logon name"},
    {106524, "Network name"},
    {106526, "Ethernet address"},
    {107000, "Tarlemo Sealvant PDF Job Info"},
    {107001, "Job Info"},
};

// Places a caption for a value at x, y; the closing 0 ends its entry, so uses in the layout need
// only a comma between them.
#define SV_VALUE(id, x, y) kClassCaption, id, 30, 4, x, y, 240, 16, 0

constexpr int32_t kLayout[] = {
    kClassDialogWindow, kDefinition, 0x656E5553,
    30, 4, 100, 100, 450, 505,  2, 1, kDefinition,  48, 1, 3,  20, 1, kOK,  21, 1, kCancel,  1,
    kClassCaption, 106005,  30, 4, 10, 8, 430, 16,  2, 1, 106005,  0,
    kClassTabPages, kTabs,  30, 4, 10, 30, 430, 400,  7, 1, 106001,  0,
    SV_INFO_RECORD_PAGE_AT(45)
    kClassView, SVSystemInfoPage::kView, 0x656E5553,  30, 4, 10, 45, 430, 385,  1,
      kClassGroupBox, 106521,  30, 4, 10, 10, 410, 110,  2, 1, 106521,  1,
        SV_INFO_LABEL(106522, 10, 20), SV_VALUE(106523, 130, 20),
        SV_INFO_LABEL(106524, 10, 50), SV_VALUE(106525, 130, 50),
        SV_INFO_LABEL(106526, 10, 80), SV_VALUE(106527, 130, 80),
        0,
      0,
    kClassGroupBox, 106006,  30, 4, 10, 436, 430, 2,  24, 1, 2,  0,
    kClassCheckBox, kDontShow,  30, 4, 10, 442, 300, 18,  2, 1, kDontShow,  0,
    kClassTextButton, kCancel,  30, 4, 250, 470, 90, 22,  2, 1, 12,  0,
    kClassTextButton, kOK,  30, 4, 350, 470, 90, 22,  2, 1, 11,  0,
    0};

// The Job Info dialog: the record page alone under one tab.
enum : int32_t { kJobDefinition = 107000, kJobCancel = 107001, kJobOK = 107002, kJobTabs = 107003 };
// Without the check box and its separator the buttons move up by 48, from 470 to 422, and the
// window is shorter by the same amount, 505 to 457.
constexpr int32_t kJobLayout[] = {
    kClassDialogWindow, kJobDefinition, 0x656E5553,
    30, 4, 100, 100, 450, 457,  2, 1, kJobDefinition,  48, 1, 3,  20, 1, kJobOK,  21, 1, kJobCancel,  1,
    kClassTabPages, kJobTabs,  30, 4, 10, 10, 430, 400,  7, 1, 107001,  0,
    SV_INFO_RECORD_PAGE_AT(25)
    kClassTextButton, kJobCancel,  30, 4, 250, 422, 90, 22,  2, 1, 12,  0,
    kClassTextButton, kJobOK,  30, 4, 350, 422, 90, 22,  2, 1, 11,  0,
    0};

#undef SV_VALUE

}  // namespace

void RegisterPersonalInfoStrings() {
  RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kPageNames, static_cast<int32_t>(std::size(kPageNames)));
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
}

namespace {

class PersonalInfoDialog : public UIModalDialog {
 public:
  // The record page works on the caller's texts, so the edited object must outlive the dialog.
  explicit PersonalInfoDialog(SVPersonalInfo& edited)
      : UIModalDialog(kDefinition, 0, kOK, kCancel), fPersonal(edited.texts, true, 1) {
    SetLayout(kLayout);
  }

 protected:
  void Refresh() override {
    // Pages count from 1 and tab values from 0: page 2 selects tab 1, and OnControl adds the 1
    // back.
    const int32_t page = GetUserValue();
    SetControlValue(kTabs, page - 1);
    ShowControl(SVInfoRecordPage::kView, fPersonal.IsPage(page));
    ShowControl(SVSystemInfoPage::kView, fSystem.IsPage(page));
    // The controls are filled on the first refresh only; later ones, such as after a change of
    // tab, leave the typed text alone.
    if (!fFilled) {
      fFilled = true;
      fPersonal.Fill(*this);
      fSystem.Fill(*this);
    }
    fPersonal.Enable(*this);
    SetControlValue(kDontShow, GetPrefFlag18() ? 1 : 0);
  }
  void OnControl(int32_t id) override {
    if (id == kTabs) {
      SetUserValue(GetControlValue(kTabs) + 1);
    } else if (id == kDontShow) {
      // Takes effect at the click, so Cancel does not undo it. ShowPersonalInfoDialog compares the
      // flag with its earlier value to decide whether to write it out.
      SetPrefFlag18(IsControlChecked(kDontShow));
    } else {
      fPersonal.OnControl(*this, id);
    }
  }

 private:
  SVInfoRecordPage fPersonal;
  SVSystemInfoPage fSystem;
  bool fFilled = false;
};

class JobInfoDialogWindow : public UIModalDialog {
 public:
  // Edits go straight into the caller's texts, which JobInfoDialog compares with the earlier ones
  // after the dialog has closed.
  explicit JobInfoDialogWindow(SVInfoTexts& texts)
      : UIModalDialog(kJobDefinition, 0, kJobOK, kJobCancel), fPage(texts.data(), true, 1) {
    SetLayout(kJobLayout);
  }

 protected:
  void Refresh() override {
    SetControlValue(kJobTabs, GetUserValue() - 1);
    if (!fFilled) {
      fFilled = true;
      fPage.Fill(*this);
    }
    fPage.Enable(*this);
  }
  void OnControl(int32_t id) override { fPage.OnControl(*this, id); }

 private:
  SVInfoRecordPage fPage;
  bool fFilled = false;
};

// Preference files that cannot be written stay as they are; the dialog's
// changes are kept in the workflow context all the same.
void SaveAllPreferences() {
  try {
    GPrefs::SaveAll();
  } catch (const GException&) {
  }
}
}  // namespace

void SVInfoRecordPage::Fill(UIPanel& panel) const {
  // Position in kFields is the index in the record. The order is not that of the ids: the postal
  // code control 106112 belongs to the last text, index 10.
  for (int32_t i = 0; i < SVPersonalInfo::kCount; ++i) panel.SetControlText(kFields[i], fRecord[i]);
}

void SVInfoRecordPage::Enable(UIPanel& panel) const {
  // Phone, fax, email and message are not in this list, so their state does not depend on the
  // editable flag.
  for (int32_t id : kAddressFields) panel.EnableControl(id, fEditable);
}

// Copies the control's text into the matching record entry and returns true; an id that is no
// record field changes nothing and returns false. For 106104 it writes entry 1, the company.
bool SVInfoRecordPage::OnControl(UIPanel& panel, int32_t id) {
  for (int32_t i = 0; i < SVPersonalInfo::kCount; ++i) {
    if (kFields[i] != id) continue;
    panel.GetControlText(id, fRecord[i]);
    return true;
  }
  return false;
}

void SVSystemInfoPage::Fill(UIPanel& panel) const {
  const SVSystemIdentity& identity = SVWorkflowContext::Instance().SystemIdentity();
  const GText* values[] = {&identity.logonName, &identity.networkName, &identity.macAddress};
  // An empty value is shown as a dash, so the line does not look blank.
  for (size_t i = 0; i < std::size(kSystemValues); ++i)
    panel.SetControlText(kSystemValues[i], values[i]->Length() == 0 ? GText("-") : *values[i]);
}

void ShowPersonalInfoDialog() {
  // Two copies are taken: the dialog changes one, and the other shows afterwards whether anything
  // differs. The shared context is untouched until OK.
  SVPersonalInfo unchanged, edited;
  unchanged.Assign(SVWorkflowContext::Instance().PersonalInfo());
  edited.Assign(unchanged);
  const bool flagBefore = GetPrefFlag18();
  bool confirmed = false;
  {
    PersonalInfoDialog dialog(edited);
    confirmed = dialog.Run(1, false) == kOK;
  }
  // Typing a text and restoring it counts as no change, since contents are compared. This branch
  // also writes out a changed check box, because it saves all preferences.
  if (confirmed && edited.Differs(unchanged)) {
    SavePersonalInfo(edited);
    SaveAllPreferences();
    SVWorkflowContext::Instance().PersonalInfo().Assign(edited);
  } else if (GetPrefFlag18() != flagBefore) {
    // Covers Cancel, and OK without text changes, when only the check box was switched.
    SaveAllPreferences();
  }
}

void JobInfoDialog() {
  // Uses the record that is already current and does not look up the front view itself.
  XADocumentRecord* record = GetCurrentDocumentRecord();
  if (!record || record->GetKind() != kOrdinaryDocument) return;
  SVCertData* data = GetCertDataOf(record);
  if (!data) return;
  const std::optional<SVInfoTexts> before = data->CurrentJobInfo();
  // A session without job information starts from empty texts.
  SVInfoTexts texts = before ? *before : SVInfoTexts{};
  bool confirmed = false;
  {
    JobInfoDialogWindow dialog(texts);
    confirmed = dialog.Run(1, false) == kJobOK;
  }
  // With no earlier information, OK stores the texts even if they were left empty; with some,
  // identical texts are not stored again.
  if (!confirmed || (before && *before == texts)) return;
  // Without an active session the entered texts are dropped.
  if (SVSession* session = data->GetActiveSession()) session->SetJobInfo(texts, true);
}
