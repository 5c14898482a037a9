/*
 * Shows how the current certified document stands with its PDF Profile and its preflight, then
 * carries out the step the user picked. The constructor reduces the profile comparison and the
 * active session to two status numbers, which Refresh uses as positions, counted from 1, in the
 * tables of texts and icons. A button only records its action and ends the dialog; StatusDialogRun
 * starts the matching command once the dialog is destroyed. A change made outside the workflow is
 * reported separately from both numbers.
 */
#include "certification/shell/SVStatusDialog.h"

#include <iterator>

#include "binding/HostFrame.h"
#include "certification/engine/SVSessionRecord.h"
#include "certification/shell/SVMenuCommands.h"
#include "certification/shell/SVStartWorkflowDialog.h"
#include "certification/shell/SVWorkflowCommands.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GLocalizedText.h"
#include "profiles/JobProfile.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// Control ids and text ids overlap without meaning the same: 103021 is the caption kProfileText
// and also the text for profile status 1, and 103011 is the caption kName and also the text for a
// missing value. The texts 103021 to 103027 and 103031 to 103034 are reached through the line
// tables.
enum : int32_t {
  kDefinition = 103000,
  kProfileGroup = 103001,
  kProfileStatusGroup = 103002,
  kDocumentStatusGroup = 103003,
  kClose = 103004,
  kNameLabel = 103010,
  kName = 103011,
  kAuthorLabel = 103012,
  kAuthor = 103013,
  kDateLabel = 103014,
  kDate = 103015,
  kProfileIcon = 103020,
  kProfileText = 103021,
  kSelectProfile = 103022,
  kDocumentIcon = 103030,
  kDocumentText = 103031,
  kAction = 103032,
  kChangedIcon = 103036,
  kChangedText = 103035,
  // What changed outside the workflow, told in the place of 103035.
  kRepairedText = 103037,
  kRevisionsAddedText = 103038,
  kCertificationVoidText = 103039,
  kSelectProfileText = 103041,
  kPreflightNowText = 103042,
  kShowReportText = 103043,
  kNoValueText = 103011,
  kTheseProfiles = 103050,
  kThisProfile = 103051,
  kComma = 103052,
  kAnd = 103053,
  kAndOthers = 103054,
};
constexpr int32_t kOKText = 11;
constexpr int32_t kStopIcon = 1001, kNoteIcon = 1002, kCautionIcon = 1003, kCheckIcon = 7900;
// The picture kind of the layouts' icon buttons.
constexpr int32_t kIconPicture = 0x49434F4E;
constexpr int32_t kNameListLimit = 220;
enum Action : int32_t { kNoAction = 0, kChooseProfile = 1, kPreflightAndSave = 2, kShowReport = 3 };

const GStringTableEntry kTexts[] = {
    {kDefinition, "Tarlemo Sealvant PDF Status"},
    {kProfileGroup, "Sealvant PDF Profile"},
    {kProfileStatusGroup, "Sealvant PDF Profile Status"},
    {kDocumentStatusGroup, "Sealvant PDF Document Status"},
    {kNameLabel, "Name"},
    {kNoValueText, "-"},
    {kAuthorLabel, "Author"},
    {kDateLabel, "Date"},
    {103021, "There is no PDF Profile attached to this document."},
    {103022,
     "The Sealvant PDF Profile cannot be verified because no PDF Profile database is found on your computer."},
    {103023, "The Sealvant PDF Profile is equal to %1: %2."},
    {103024,
     "The Sealvant PDF Profile is equal to %1: %2, but a different profile with the same name exists in the database."},
    {103025, "The Sealvant PDF Profile matches none of the profiles in the PDF Profile database."},
    {103026, "The Sealvant PDF Profile is stricter than %1: %2."},
    {103027,
     "The Sealvant PDF Profile is stricter than %1: %2, but some PDF Profile has the same name and is not stricter."},
    {103031, "The document cannot be preflighted because there is no PDF Profile attached."},
    {103032, "The document has not been preflighted with the Sealvant PDF Profile since the last edit."},
    {103033,
     "The document has been preflighted with the Sealvant PDF Profile and the preflight report contains errors."},
    {103034, "The document has been preflighted with the Sealvant PDF Profile without errors."},
    {kChangedText,
     "The document has been changed outside the Tarlemo Sealvant PDF Workflow: its file no longer matches the last "
     "stamp."},
    {kRepairedText,
     "The document has been changed outside the Tarlemo Sealvant PDF Workflow: its file was damaged and had to be "
     "repaired when it was opened."},
    {kRevisionsAddedText,
     "The document has been changed outside the Tarlemo Sealvant PDF Workflow: revisions were added to its file "
     "after the last stamp."},
    {kCertificationVoidText,
     "The document has been changed outside the Tarlemo Sealvant PDF Workflow: bytes that its certification vouches "
     "for were changed before the last stamp was made; the last stamp holds."},
    {kSelectProfileText, "Select PDF Profile"},
    {kPreflightNowText, "Preflight & Save now"},
    {kShowReportText, "Show Report"},
    {kTheseProfiles, "these PDF Profiles"},
    {kThisProfile, "this PDF Profile"},
    {kComma, ", "},
    {kAnd, " and "},
    {kAndOthers, " and others"},
};

// A label takes its text by its own id; a value starts without a text and is filled by Refresh.
#define SV_STATUS_LABEL(id, y) kClassCaption, id, 30, 4, 10, y, 80, 16, 2, 1, id, 0
#define SV_STATUS_VALUE(id, y) kClassCaption, id, 30, 4, 100, y, 270, 16, 0
constexpr int32_t kLayout[] = {
    kClassDialogWindow, kDefinition, 0x656E5553,
    30, 4, 100, 100, 400, 377,  2, 1, kDefinition,  48, 1, 3,  20, 1, kClose,  21, 1, kClose,  1,
    kClassGroupBox, kProfileGroup,  30, 4, 10, 10, 380, 90,  2, 1, kProfileGroup,  1,
      SV_STATUS_LABEL(kNameLabel, 20), SV_STATUS_VALUE(kName, 20),
      SV_STATUS_LABEL(kAuthorLabel, 42), SV_STATUS_VALUE(kAuthor, 42),
      SV_STATUS_LABEL(kDateLabel, 64), SV_STATUS_VALUE(kDate, 64),
      0,
    kClassGroupBox, kProfileStatusGroup,  30, 4, 10, 108, 380, 104,  2, 1, kProfileStatusGroup,  1,
      kClassIconButton, kProfileIcon,  30, 4, 10, 20, 32, 32,  8, 1, kCautionIcon,  0,
      kClassCaption, kProfileText,  30, 4, 52, 20, 318, 48,  0,
      kClassTextButton, kSelectProfile,  30, 4, 220, 74, 150, 22,  2, 1, kSelectProfileText,  0,
      0,
    kClassGroupBox, kDocumentStatusGroup,  30, 4, 10, 220, 380, 118,  2, 1, kDocumentStatusGroup,  1,
      kClassIconButton, kDocumentIcon,  30, 4, 10, 20, 32, 32,  8, 1, kCautionIcon,  0,
      kClassCaption, kDocumentText,  30, 4, 52, 20, 318, 32,  0,
      kClassIconButton, kChangedIcon,  30, 4, 10, 56, 32, 32,  8, 1, kStopIcon,  0,
      kClassCaption, kChangedText,  30, 4, 52, 56, 318, 32,  2, 1, kChangedText,  0,
      kClassTextButton, kAction,  30, 4, 220, 90, 150, 22,  2, 1, kPreflightNowText,  0,
      0,
    kClassTextButton, kClose,  30, 4, 300, 346, 90, 22,  2, 1, kOKText,  0,
    0};
#undef SV_STATUS_LABEL
#undef SV_STATUS_VALUE

struct StatusLine {
  int32_t text;
  int32_t icon;
};
// By profile status 1 to 7, and by document status 1 to 4.
constexpr StatusLine kProfileLines[] = {{103021, kCautionIcon}, {103022, kNoteIcon}, {103023, kCheckIcon},
                                        {103024, kStopIcon},    {103025, kStopIcon}, {103026, kCheckIcon},
                                        {103027, kStopIcon}};
// Status 3, for example, is read at index 2: text 103033 with the stop icon. Inserting a line
// shifts the statuses after it, and with them the numbers tested in Refresh and OnControl.
constexpr StatusLine kDocumentLines[] = {{103031, kCautionIcon}, {103032, kStopIcon}, {103033, kStopIcon},
                                         {103034, kCheckIcon}};

// A kind without a text of its own gets the general one, that the file no longer matches the last
// stamp.
uint32_t OutsideChangeText(SVCertData::OutsideChange change) {
  switch (change) {
    case SVCertData::OutsideChange::kRepaired: return kRepairedText;
    case SVCertData::OutsideChange::kRevisionsAdded: return kRevisionsAddedText;
    case SVCertData::OutsideChange::kCertificationVoid: return kCertificationVoidText;
    default: return kChangedText;
  }
}

class SVStatusDialog : public UIModalDialog {
 public:
  SVStatusDialog(SVCertData& data, const std::vector<GFile>& compareWith)
      : UIModalDialog(kDefinition, 0, kClose, kClose), fData(data) {
    SetLayout(kLayout);
    // The result counts from 0, and fNames receives the profile names for the text. Adding 1 gives
    // the numbering of kProfileLines, whose seven lines cover results 0 to 6.
    const int32_t status = data.ProfileStatus(compareWith, fNames);
    fProfileStatus = status + 1;
    // Without a profile there is nothing to preflight with, so the session is not asked.
    if (status == 0) fDocumentStatus = 1;
    if (fDocumentStatus != 1)
      if (SVSession* session = data.GetActiveSession()) {
        const int32_t kind = session->GetKind();
        // Session kinds 1, 2 and 3 become document status 2, 3 and 4; any other kind counts as 2,
        // not preflighted since the last edit.
        fDocumentStatus = kind >= 1 && kind <= 3 ? kind + 1 : 2;
      }
  }
  // To be read after Run; it stays kNoAction when the dialog ended without one of the two action
  // buttons.
  int32_t ChosenAction() const { return fAction; }

 protected:
  void Refresh() override {
    const JobProfile* profile = fData.CurrentProfile();
    if (profile) {
      GText name, author, date;
      profile->GetName(name);
      profile->GetAuthor(author);
      GDayTime changed;
      profile->GetLastChanged(changed);
      changed.FormatDate(date, false);
      SetControlText(kName, name);
      SetControlText(kAuthor, author);
      SetControlText(kDate, date);
    } else {
      for (int32_t id : {kName, kAuthor, kDate}) SetControlText(id, GetLocalizedText(kNoValueText));
    }
    const StatusLine& profileLine = kProfileLines[fProfileStatus - 1];
    GText text = GetLocalizedText(static_cast<uint32_t>(profileLine.text));
    // Only the texts of these four statuses contain %1 and %2. At status 3 a single name A gives
    // "equal to this PDF Profile: A.", and the names A and B give "equal to these PDF Profiles: A
    // and B."
    if (fProfileStatus == 3 || fProfileStatus == 4 || fProfileStatus == 6 || fProfileStatus == 7) {
      const bool one = fNames.size() == 1;
      const GText& lead = GetLocalizedText(one ? kThisProfile : kTheseProfiles);
      text.Format2(lead, one ? fNames.front() : JoinProfileNames(fNames));
    }
    SetControlText(kProfileText, text);
    SetIcon(kProfileIcon, profileLine.icon);
    // A profile can be selected from here only when the document has none, which is also the case
    // in which the action button below is hidden.
    ShowControl(kSelectProfile, fProfileStatus == 1);

    const StatusLine& documentLine = kDocumentLines[fDocumentStatus - 1];
    SetControlText(kDocumentText, GetLocalizedText(static_cast<uint32_t>(documentLine.text)));
    SetIcon(kDocumentIcon, documentLine.icon);
    ShowControl(kAction, fDocumentStatus != 1);
    // The label must follow the same test as OnControl: status 2 preflights, while 3 and 4 show
    // the report.
    if (fDocumentStatus != 1)
      SetControlText(kAction, GetLocalizedText(fDocumentStatus == 2 ? kPreflightNowText : kShowReportText));
    // A file changed outside the workflow is told as long as the document
    // is open: the session that records the change is stored with the next
    // save, and the stamps before it no longer vouch for the bytes.
    const bool changed = fData.WasChangedOutsideAtOpening();
    ShowControl(kChangedIcon, changed);
    ShowControl(kChangedText, changed);
    if (changed) SetControlText(kChangedText, GetLocalizedText(OutsideChangeText(fData.GetOutsideChangeAtOpening())));
  }
  // Both buttons end the dialog with the id of the close button, so the choice is passed on
  // through fAction and not through the result of Run.
  void OnControl(int32_t id) override {
    if (id == kSelectProfile) {
      fAction = kChooseProfile;
    } else if (id == kAction) {
      fAction = fDocumentStatus == 2 ? kPreflightAndSave : kShowReport;
    } else {
      return;
    }
    EndWith(kClose);
  }

 private:
  // Gives both images of the button the same icon; a control that is missing or is no icon button
  // is left alone.
  void SetIcon(int32_t id, int32_t icon) {
    if (auto* button = dynamic_cast<IconButton*>(GetControl(id))) button->SetImages(kIconPicture, icon, icon);
  }

  // Held by reference, so the certification data must outlive the dialog.
  SVCertData& fData;
  std::vector<GText> fNames;
  int32_t fProfileStatus = 1;
  int32_t fDocumentStatus = 0;
  int32_t fAction = kNoAction;
};
}  // namespace

// Joins the names as running text: "A, B and C" for three, "A and B" for two, an empty text for
// none. The limit counts the names alone, in bytes of the system encoding and without separators.
// It is tested before a name is added, so a name is not cut: with 200 and 100 bytes both are
// written in full, and from the third on the names give way to the text for others.
GText JoinProfileNames(const std::vector<GText>& names) {
  GText joined;
  int32_t length = 0;
  const size_t count = names.size();
  for (size_t i = 0; i < count; ++i) {
    if (length >= kNameListLimit) {
      joined.Append(GetLocalizedText(kAndOthers));
      break;
    }
    GBytes single;
    names[i].ConvertTo(single, GetSystemEncoding());
    length += single.Length();
    joined.Append(names[i]);
    // While at least two more names follow, a comma comes next; when exactly one follows, the word
    // "and" does; after the last name nothing is added.
    if (i + 2 < count)
      joined.Append(GetLocalizedText(kComma));
    else if (i + 2 == count)
      joined.Append(GetLocalizedText(kAnd));
  }
  return joined;
}

void StatusDialogRun(const std::vector<GFile>& compareWith) {
  SVCertData* data = CurrentOrdinaryCertData();
  if (!data || !IsCertificationDictionary(data->GetCertInfo())) return;
  int32_t action = kNoAction;
  {
    // The block ends the dialog's life before a command starts, because that command can open a
    // dialog of its own and change the certification data this one refers to.
    SVStatusDialog dialog(*data, compareWith);
    dialog.Run(0, false);
    action = dialog.ChosenAction();
  }
  if (action == kChooseProfile) {
    EditPropertiesDialog(nullptr);
  } else if (action == kPreflightAndSave) {
    // The record is looked up afresh after the dialog, and the command is dropped when there is
    // none.
    if (SVSessionRecord* record = CurrentOrdinaryRecord()) RunWorkflowPreflightAndSave(*record);
  } else if (action == kShowReport) {
    ConfirmWorkflowPreflight(nullptr);
  }
}

void DoShowStatus(void*) {
  // The client's file list is fetched inside the AtHost call too, not before it.
  AtHost([] { StatusDialogRun(ClientFileList()); });
}

void RegisterStatusDialogStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
}
