/*
 * Runs the dialog that starts the certification workflow on an uncertified document or edits the
 * properties of a certified one, and writes the confirmed values into the document's session.
 * EditPropertiesDialog finds the document, runs the dialog and calls Commit only after a confirmed
 * run; until then the controls change just the dialog object's own fields. The General page is a
 * class of its own but works directly on those fields, while the two information pages take turns
 * in one shared view. The chosen profile is kept as a menu position, so filling the menu,
 * BrowsedIndex and ChoiceOfSelection must agree on the order of the entries.
 */
#include "certification/shell/SVStartWorkflowDialog.h"

#include <iterator>
#include <optional>
#include <vector>

#include "binding/HostFilePaths.h"
#include "certification/engine/SVHostFile.h"
#include "certification/engine/SVOrigDocRecord.h"
#include "certification/engine/SVSessionRecord.h"
#include "certification/shell/SVCommandManager.h"
#include "certification/shell/SVMenuCommands.h"
#include "certification/shell/SVPersonalInfoDialog.h"
#include "certification/shell/SVProfileChoice.h"
#include "certification/shell/SVQuestionDialog.h"
#include "certification/shell/SVWorkflowCommands.h"
#include "certification/shell/SVWorkflowContext.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFileType.h"
#include "plugin/services/CertificationHooks.h"
#include "plugin/services/EngineRecords.h"
#include "profiles/JobProfile.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIPagedDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/win32/UIFileDialogs.h"

namespace {
// Control ids and text ids overlap without meaning the same: 100122 is the control kCreated and
// also the text kNoValueText, while kBrowse, kAdd and kRemove name a button and its caption at
// once. A new id must be unique only among its own kind.
enum : int32_t {
  kDefinition = 100000,
  kCancel = 100001,
  kOK = 100002,
  kTabs = 100003,
  kEditTitle = 100500,
  kGeneralView = 100100,
  kPropertiesGroup = 100201,
  kPropertiesGroupText = 100200,
  kProfileLabel = 100211,
  kProfileMenu = 100212,
  kBrowse = 100213,
  kCommentLabel = 100214,
  kComment = 100215,
  kOriginalsGroup = 100101,
  kOriginalsGroupText = 100100,
  kOriginals = 100111,
  kAdd = 100112,
  kRemove = 100113,
  kCreatedLabel = 100121,
  kCreated = 100122,
  kModifiedLabel = 100123,
  kModified = 100124,
  kTypeLabel = 100125,
  kType = 100126,
  kNoValueText = 100122,
  kUnknownType = 100127,
  kUnreadableTitle = 100128,
  kUnreadableMessage = 100129,
  kAddPrompt = 100230,
  kPreflightNow = 100610,
  kPreflightNowMessage = 100612,
  kLater = 100613,
  kNow = 100614,
  kPreflightChanged = 100620,
  kPreflightChangedMessage = 100621,
  kProfileMissing = 100630,
  kProfileMissingMessage = 100631,
  kMissingCancel = 100310,
  kMissingOK = 100320,
};
constexpr int32_t kOKText = 11, kCancelText = 12;
constexpr int32_t kCautionIcon = 1003, kStopIcon = 3;
enum : int32_t { kGeneralPage = 1, kPersonalPage = 2, kJobPage = 3 };

const GStringTableEntry kTexts[] = {
    {kEditTitle, "Edit Tarlemo Sealvant PDF Properties"},
    {kPropertiesGroupText, "Sealvant PDF Properties"},
    {kProfileLabel, "PDF Profile"},
    {kBrowse, "Browse..."},
    {kCommentLabel, "Session comment"},
    {kOriginalsGroupText, "Original Document(s)"},
    {kAdd, "Add"},
    {kRemove, "Remove"},
    {kCreatedLabel, "Creation date"},
    {kModifiedLabel, "Modification date"},
    {kTypeLabel, "Type"},
    {kNoValueText, "-"},
    {kUnknownType, "Unknown document type"},
    {kUnreadableTitle, "Error Opening File"},
    {kUnreadableMessage, "The file could not be successfully read.\n\nIf you are currently editing it, close it first."},
    {kAddPrompt, "Add Original Document"},
    {kPreflightNow, "Tarlemo Sealvant PDF: Preflight Required"},
    {kPreflightNowMessage, "Do you want to preflight your document with the selected PDF Profile now?"},
    {kLater, "Later"},
    {kNow, "Now"},
    {kPreflightChangedMessage,
     "The PDF Profile of this Sealvant PDF document has been changed. Do you want to preflight your document with it "
     "now?"},
    {kProfileMissing, "PDF Profile Missing"},
    {kProfileMissingMessage,
     "The PDF Profile will be removed from this Sealvant PDF document. Using a PDF Profile strongly enhances the "
     "Sealvant PDF workflow."},
};
// The tab titles.
const GStringTableEntry kPageNames[] = {{100003, "General"}, {100004, "Personal Info"}, {100005, "Job Info"}};

// The label's id is also the id of its text, so a label placed with this needs an entry under the
// same number in kTexts.
#define SV_START_LABEL(id, x, y, w) kClassCaption, id, 30, 4, x, y, w, 16, 2, 1, id, 0
// The General view starts at 35 and is 375 high, so it ends at 410 together with the tab control
// (10 + 400); the buttons follow at 418. The information page is given the same 35, so the pages
// share one place and Refresh has to hide what does not belong to the current tab.
constexpr int32_t kLayout[] = {
    kClassDialogWindow, kDefinition, 0x656E5553,
    30, 4, 100, 100, 450, 448,  2, 1, kDefinition,  48, 1, 3,  20, 1, kOK,  21, 1, kCancel,  1,
    kClassTabPages, kTabs,  30, 4, 10, 10, 430, 400,  7, 1, 100003,  0,
    SV_INFO_RECORD_PAGE_AT(35)
    kClassTextButton, kCancel,  30, 4, 250, 418, 90, 22,  2, 1, kCancelText,  0,
    kClassTextButton, kOK,  30, 4, 350, 418, 90, 22,  2, 1, kOKText,  0,
    0};

// The General page, a view of its own inside the dialog's window below the
// tabs, hidden until shown for its page.
constexpr int32_t kGeneralLayout[] = {
    kClassView, kGeneralView, 0x656E5553,  30, 4, 10, 35, 430, 375,  34, 1, 2,  1,
      kClassGroupBox, kPropertiesGroup,  30, 4, 10, 8, 410, 170,  2, 1, kPropertiesGroupText,  1,
        SV_START_LABEL(kProfileLabel, 10, 24, 110),
        kClassPopupMenu, kProfileMenu,  30, 4, 120, 20, 180, 22,  0,
        kClassTextButton, kBrowse,  30, 4, 310, 20, 90, 22,  2, 1, kBrowse,  0,
        SV_START_LABEL(kCommentLabel, 10, 52, 200),
        kClassEditText, kComment,  30, 4, 10, 72, 390, 88,  0,
        0,
      kClassGroupBox, kOriginalsGroup,  30, 4, 10, 186, 410, 180,  2, 1, kOriginalsGroupText,  1,
        kClassListBox, kOriginals,  30, 4, 10, 20, 290, 80,  0,
        kClassTextButton, kAdd,  30, 4, 310, 20, 90, 22,  2, 1, kAdd,  0,
        kClassTextButton, kRemove,  30, 4, 310, 50, 90, 22,  2, 1, kRemove,  0,
        SV_START_LABEL(kCreatedLabel, 10, 110, 120),
        kClassCaption, kCreated,  30, 4, 130, 110, 270, 16,  0,
        SV_START_LABEL(kModifiedLabel, 10, 130, 120),
        kClassCaption, kModified,  30, 4, 130, 130, 270, 16,  0,
        SV_START_LABEL(kTypeLabel, 10, 150, 120),
        kClassCaption, kType,  30, 4, 130, 150, 270, 16,  0,
        0,
      0};
#undef SV_START_LABEL

constexpr int32_t kPreflightNowLayout[] =
    SV_QUESTION_LAYOUT(kPreflightNow, kPreflightNow, kCautionIcon, kPreflightNowMessage, kLater, kLater, kNow, kNow);
// Has a definition id of its own but uses the title kPreflightNow, as kTexts holds no title under
// kPreflightChanged.
constexpr int32_t kPreflightChangedLayout[] = SV_QUESTION_LAYOUT(kPreflightChanged, kPreflightNow, kCautionIcon,
                                                                 kPreflightChangedMessage, kLater, kLater, kNow, kNow);
constexpr int32_t kProfileMissingLayout[] =
    SV_QUESTION_LAYOUT(kProfileMissing, kProfileMissing, kCautionIcon, kProfileMissingMessage, kMissingCancel,
                       kCancelText, kMissingOK, kOKText);

// What the chosen menu entry does to the workflow's profile.
struct ProfileChoice {
  // False leaves the session's profile as it is, while true with a null profile takes it away;
  // null alone does not tell the two apart.
  bool change = false;
  JobProfile* profile = nullptr;
};

// The eleven texts of a flat information record.
SVInfoTexts TextsOf(const PersonalInfoRecord& record) {
  SVInfoTexts texts;
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = record.texts[i];
  return texts;
}

GText DateText(const GDayTime& time) {
  GText date, clock;
  time.FormatDate(date, false);
  time.FormatTime(clock, false);
  date.Append(GText(" - "));
  date.Append(clock);
  return date;
}

// The document the dialog works on: the request's, else the current one.
SVSessionRecord* RecordOfRequest(const EngineRunRecord* request) {
  // A request whose document has no ordinary record falls through to the current document.
  if (request)
    if (SVSessionRecord* record = OrdinaryRecordOf(DocumentOfCertificationWord(request->document))) return record;
  return CurrentOrdinaryRecord();
}

class SVStartWorkflowDialog;

// The General page: the session's PDF Profile (from the database, a file
// or none), its comment and the original documents with their details. It
// works on its dialog's workflow state.
class SVPropertiesGeneralPage : public UIDialogPage {
 public:
  SVPropertiesGeneralPage(SVStartWorkflowDialog& dialog, UIViewObject* parentView);
  // The selected original document's dates and type ("-" without one), and
  // which of the list's controls apply.
  void ShowOriginalDetails();

 protected:
  // Fills the profile menu once, then keeps the selection and the original
  // documents' list and details up to date.
  void UpdateControls() override;
  void OnControl(int32_t id) override;

 private:
  PopupMenu* Menu();
  ListBox* List();
  void PreselectRequestProfile(PopupMenu& menu);
  void Browse();
  void AddOriginal();
  void RemoveOriginal();

  // The page keeps no state of its own: as a friend it reads and writes the dialog's private
  // fields, so it must not be used after the dialog is gone.
  SVStartWorkflowDialog& fDialog;
};

class SVStartWorkflowDialog : public UIPagedDialog {
 public:
  // The information pages are given pointers into fPersonal and fJob, so these arrays are declared
  // before the pages and are filled in place below.
  SVStartWorkflowDialog(SVSessionRecord& record, const EngineRunRecord* request)
      : UIPagedDialog(kDefinition, kOK, kCancel, kTabs),
        fRecord(record),
        fRequest(request),
        fPersonalPage(fPersonal.data(), false, kPersonalPage),
        fJobPage(fJob.data(), true, kJobPage) {
    SetLayout(kLayout);
    if (request) fComment = request->text;
    SVCertData& data = record.GetCertData();
    // Decided once, here: Commit itself makes the document a certified one, so asking again later
    // would give the other answer.
    fIsNew = !IsCertificationDictionary(data.GetCertInfo());
    if (!fIsNew) data.GetCertInfo().CollectOriginalDocuments(fOriginals);
    const SVPersonalInfo& personal = SVWorkflowContext::Instance().PersonalInfo();
    if (request && request->firstPresent) {
      fPersonal = TextsOf(request->firstInfo);
    } else {
      for (size_t i = 0; i < fPersonal.size(); ++i) fPersonal[i] = personal.texts[i];
    }
    // The request's job information wins over the document's; without either the texts stay as
    // they were constructed.
    if (request && request->secondPresent) {
      fJob = TextsOf(request->secondInfo);
    } else if (const std::optional<SVInfoTexts> job = data.CurrentJobInfo()) {
      fJob = *job;
    }
    // Commit compares with these copies and writes a record only when it differs from what the
    // dialog opened with.
    fPersonalBefore = fPersonal;
    fJobBefore = fJob;
  }

  bool IsNew() const { return fIsNew; }
  // The workflow commit of a confirmed run; true when a preflight should
  // be offered (a profile was set).
  bool Commit() {
    SVCertData& data = fRecord.GetCertData();
    const ProfileChoice choice = ChoiceOfSelection();
    if (fIsNew) {
      // The order matters: old certification data is removed, the dictionary is created with the
      // chosen originals, and only then is a session ensured, which is fetched below. The
      // originals are stored at this point only, so for a certified document Commit leaves them
      // alone.
      data.RemoveCertification();
      data.GetCertInfo().CreateCertificationDictionary(fOriginals);
      data.EnsureActiveSession();
    }
    SVSession* session = data.GetActiveSession();
    if (!session) return false;
    bool profileSet = false;
    // A new session gets the choice even when it is null. On a certified document SetNewProfile is
    // called only for a real change, so leaving position 0 selected keeps the profile, and taking
    // the profile away offers no preflight.
    if (fIsNew) {
      session->SetNewProfile(choice.profile, false);
      profileSet = fSelection >= 1 && choice.profile;
    } else if (choice.change) {
      session->SetNewProfile(choice.profile, true);
      profileSet = choice.profile != nullptr;
    }
    session->SetComment(fComment);
    if (fPersonal != fPersonalBefore) session->SetPersonalInfo(fPersonal);
    if (fJob != fJobBefore) session->SetJobInfo(fJob, !fIsNew);
    // Sent after the values are set, so that a listener reading the session now finds the new
    // state; the document is the notice's one value.
    const uintptr_t notice[] = {reinterpret_cast<uintptr_t>(fRecord.GetDocument())};
    GEventChannel::GetOrCreate(kSessionListChangedChannel)->Broadcast(notice);
    // The request's flag suppresses only the question, as the values have been written by now.
    return profileSet && !(fRequest && fRequest->flag);
  }

 protected:
  void Refresh() override {
    // The title is changed once and only for a certified document; a new one keeps the title from
    // kLayout.
    if (!fIsNew && !fTitled) {
      fTitled = true;
      SetTitle(GetLocalizedText(kEditTitle));
    }
    UIPagedDialog::Refresh();
    const int32_t page = GetUserValue();
    ShowControl(SVInfoRecordPage::kView, page == kPersonalPage || page == kJobPage);
    // Both information pages use the same controls, so they are filled only when the other page
    // takes the view over. Going from Personal Info to General and back leaves fRecordPageShown at
    // 2 and the fields untouched, while going on to Job Info fills them from fJob.
    if (page != fRecordPageShown && (page == kPersonalPage || page == kJobPage)) {
      fRecordPageShown = page;
      const SVInfoRecordPage& shown = page == kPersonalPage ? fPersonalPage : fJobPage;
      shown.Fill(*this);
      shown.Enable(*this);
    }
  }
  // The layout is registered before the page that names kGeneralView is built. The array ends with
  // null and holds the General page alone, because Refresh looks after the information pages.
  UIPanel** MakePages(UIViewObject* view) override {
    RegisterDefinition(kGeneralLayout, nullptr);
    return new UIPanel*[2]{new SVPropertiesGeneralPage(*this, view), nullptr};
  }
  // The tabs are left to the base class. Anything else goes to the information page filled last;
  // until one has been shown, fRecordPageShown is 0 and neither gets it.
  void OnControl(int32_t id) override {
    if (id == kTabs) {
      UIPagedDialog::OnControl(id);
      return;
    }
    if (fRecordPageShown == kPersonalPage) fPersonalPage.OnControl(*this, id);
    if (fRecordPageShown == kJobPage) fJobPage.OnControl(*this, id);
  }
  // Taking the profile away from a certified document is confirmed first.
  bool CanAccept() override {
    // With a current profile the menu starts with that profile, a separator and the entry for no
    // profile, so position 2 is the removal. Without a current profile position 2 does not mean
    // that, hence the test of fHasCurrentProfile.
    if (fIsNew || !fHasCurrentProfile || fSelection != 2) return true;
    SVQuestionDialog question(kProfileMissingLayout);
    return question.Ask();
  }
  // Takes over the field's last text, since Commit reads fComment and not the control; without the
  // control the comment keeps its value.
  void OnClosing() override {
    if (GetControl(kComment)) GetControlText(kComment, fComment);
  }

 private:
  friend class SVPropertiesGeneralPage;
  // The browsed file's entry directly follows the one for no profile: position 1 without a current
  // profile, 3 with one (0 current, 1 separator, 2 none).
  int32_t BrowsedIndex() const { return 1 + 2 * (fHasCurrentProfile ? 1 : 0); }

  // Turns the menu position into a profile. The entries are: the current profile and a separator
  // if there is one, no profile, the browsed file if there is one, a separator, the database
  // profiles. On a new document with a browsed file, position 4 gives 4 - 2 - 1 = 1, the second
  // database profile; on a certified one with a current profile and no browsed file, position 5
  // gives 5 - 4 - 0 = 1 as well.
  ProfileChoice ChoiceOfSelection() const {
    const int32_t s = fSelection;
    const int32_t browsed = fChoice.Browsed() ? 1 : 0;
    const int32_t current = fHasCurrentProfile ? 1 : 0;
    if (fIsNew) {
      if (s < 1) return {true, nullptr};
      if (s == 1 && browsed) return {true, fChoice.Browsed()};
      return {true, fChoice.DatabaseProfile(s - 2 - browsed)};
    }
    // Position 0 is the current profile or, without one, no profile, so either way nothing
    // changes; -1 is the value before the menu was filled.
    if (s <= 0) return {};
    if (current && s == 2) return {true, nullptr};
    if (s == 1 + 2 * current && browsed) return {true, fChoice.Browsed()};
    return {true, fChoice.DatabaseProfile(s - (2 + 2 * current) - browsed)};
  }

  SVSessionRecord& fRecord;
  const EngineRunRecord* fRequest;
  bool fIsNew = true;
  bool fHasCurrentProfile = false;
  bool fTitled = false;
  int32_t fSelection = -1;
  int32_t fRecordPageShown = 0;
  GText fComment;
  std::vector<SVOrigDocRecord> fOriginals;
  SVInfoTexts fPersonal, fPersonalBefore, fJob, fJobBefore;
  SVInfoRecordPage fPersonalPage, fJobPage;
  SVProfileChoice fChoice;
};

SVPropertiesGeneralPage::SVPropertiesGeneralPage(SVStartWorkflowDialog& dialog, UIViewObject* parentView)
    : UIDialogPage(&dialog, parentView, kGeneralView, kGeneralPage), fDialog(dialog) {}

PopupMenu* SVPropertiesGeneralPage::Menu() { return dynamic_cast<PopupMenu*>(GetControl(kProfileMenu)); }
ListBox* SVPropertiesGeneralPage::List() { return dynamic_cast<ListBox*>(GetControl(kOriginals)); }

void SVPropertiesGeneralPage::UpdateControls() {
  PopupMenu* menu = Menu();
  // The entry for no profile is added in any case, so an empty menu marks the first call. The
  // comment is put into its field only then too, as a later update would overwrite what the user
  // has typed.
  if (menu && menu->GetItemCount() == 0) {
    SVCertData& data = fDialog.fRecord.GetCertData();
    if (!fDialog.fIsNew)
      if (const JobProfile* current = data.CurrentProfile()) {
        // Must be set before a position is computed, because the entries after the current profile
        // and its separator move down by two.
        fDialog.fHasCurrentProfile = true;
        menu->AppendItem(SVProfileChoice::NameOf(*current));
        menu->AppendItem(GText());
      }
    // With a request the comment taken from it in the constructor stands.
    if (!fDialog.fRequest)
      if (SVSession* session = data.GetActiveSession()) fDialog.fComment = session->GetComment();
    menu->AppendItem(GetLocalizedText(kNoProfileText));
    const SVProfileChoice& choice = fDialog.fChoice;
    if (choice.DatabaseCount() > 0) {
      menu->AppendItem(GText());
      for (int32_t i = 0; i < choice.DatabaseCount(); ++i)
        menu->AppendItem(SVProfileChoice::NameOf(*choice.DatabaseProfile(i)));
    }
    menu->SetValue(0);
    if (fDialog.fRequest) PreselectRequestProfile(*menu);
    SetControlText(kComment, fDialog.fComment);
    // Read back, because the request may have moved the selection away from 0.
    fDialog.fSelection = menu->GetValue();
  }
  if (fDialog.fRequest) {
    EnableControl(kProfileMenu, false);
    EnableControl(kBrowse, false);
  }
  ShowOriginalDetails();
}

void SVPropertiesGeneralPage::OnControl(int32_t id) {
  switch (id) {
    case kOriginals: ShowOriginalDetails(); return;
    case kAdd:
      AddOriginal();
      ShowOriginalDetails();
      return;
    case kRemove:
      RemoveOriginal();
      ShowOriginalDetails();
      return;
    case kProfileMenu: fDialog.fSelection = GetControlValue(kProfileMenu); return;
    case kBrowse: Browse(); return;
    case kComment: GetControlText(kComment, fDialog.fComment); return;
    default: return;
  }
}

void SVPropertiesGeneralPage::PreselectRequestProfile(PopupMenu& menu) {
  const EngineRunRecord& request = *fDialog.fRequest;
  SVProfileChoice& choice = fDialog.fChoice;
  // The database entries start at 2, or at 4 with a current profile, so database index 1 is entry
  // 3 or 5. No browsed entry is counted, as this position is used only when the request names no
  // file. Without a match the selection stays at 0.
  const int32_t first = 2 + (fDialog.fHasCurrentProfile ? 2 : 0);
  if (!request.file.HasPath()) {
    for (int32_t i = 0; i < choice.DatabaseCount(); ++i)
      if (choice.DatabaseProfile(i)->GetIdInDatabase() == request.profileReference) menu.SetValue(first + i);
    return;
  }
  // The request's file gets the same entry as a file found with Browse, so ChoiceOfSelection
  // treats both alike; a file that is not adopted leaves the selection at entry 0.
  if (choice.Adopt(request.file)) {
    menu.InsertItem(fDialog.BrowsedIndex(), SVProfileChoice::NameOf(*choice.Browsed()));
    menu.SetValue(fDialog.BrowsedIndex());
  } else {
    menu.SetValue(0);
  }
}

void SVPropertiesGeneralPage::Browse() {
  PopupMenu* menu = Menu();
  if (!menu) return;
  SVProfileChoice& choice = fDialog.fChoice;
  // Asked before Browse, which can replace the browsed profile. The old entry has to be deleted
  // before the new one is inserted, or the menu would hold two and the database positions would be
  // off by one.
  const bool wasListed = choice.Browsed() != nullptr;
  if (!choice.Browse()) return;
  if (wasListed) menu->DeleteItem(fDialog.BrowsedIndex());
  if (const JobProfile* browsed = choice.Browsed()) {
    menu->InsertItem(fDialog.BrowsedIndex(), SVProfileChoice::NameOf(*browsed));
    menu->SetValue(fDialog.BrowsedIndex());
  } else {
    menu->SetValue(0);
  }
  // Inserting or deleting the entry shifts the database entries, so the stored position is renewed
  // along with the menu.
  fDialog.fSelection = menu->GetValue();
}

void SVPropertiesGeneralPage::ShowOriginalDetails() {
  ListBox* list = List();
  if (!list) return;
  const std::vector<SVOrigDocRecord>& originals = fDialog.fOriginals;
  const bool isNew = fDialog.fIsNew;
  // On a new document AddOriginal and RemoveOriginal change the list and the vector together, so
  // equal counts mean that the rows are in step. Rebuilding on each update would lose the selected
  // row.
  if (isNew && list->GetItemCount() != static_cast<int32_t>(originals.size())) {
    list->DeleteAllItems();
    for (const SVOrigDocRecord& original : originals) {
      GFile file;
      file.SetPortablePath(original.GetFullPath());
      GText name;
      file.GetFileName(name);
      list->AppendItem(name);
    }
  }
  const int32_t row = list->GetValue();
  // The row serves as the index into fOriginals, so both a missing selection and a row beyond the
  // vector count as nothing selected.
  const bool selected = row >= 0 && row < static_cast<int32_t>(originals.size());
  if (selected) {
    const SVOrigDocRecord& original = originals[static_cast<size_t>(row)];
    SetControlText(kCreated, DateText(original.GetCreationDate()));
    SetControlText(kModified, DateText(original.GetModificationDate()));
    SetControlText(kType, original.GetTypeDescription());
  } else {
    for (int32_t id : {kCreated, kModified, kType}) SetControlText(id, GetLocalizedText(kNoValueText));
  }
  // The originals can be edited only while the workflow is being started, because Commit stores
  // them only then.
  EnableControl(kOriginals, isNew);
  EnableControl(kAdd, isNew);
  EnableControl(kRemove, isNew && selected);
}

void SVPropertiesGeneralPage::AddOriginal() {
  GFile chosen;
  if (!ChooseFileToOpen(chosen, GetLocalizedText(kAddPrompt), nullptr, false)) return;
  GText fullPath, relativePath, extension, type;
  chosen.GetPortablePath(fullPath);
  const GFile document = FileOfDocument(fDialog.fRecord.GetDocument());
  // The relative path stays empty when the document itself has no file to be relative to.
  if (document.HasPath()) chosen.GetPathRelativeTo(relativePath, document);
  chosen.GetExtension(extension);
  GFileTypeDescriptionService* describe = GetFileTypeDescriptionService();
  if (!describe || !describe->GetDescription(extension, type) || type.IsEmpty()) type = GetLocalizedText(kUnknownType);
  GDayTime created, modified;
  chosen.GetCreationTime(created);
  chosen.GetModificationTime(modified);
  SVHostFile file(chosen);
  // A digest is kept only when its reading succeeded, as digest is just a buffer for both. One of
  // the two is enough for the record; the file is refused, and nothing is added, when neither
  // could be read.
  std::optional<SVChecksum> data, resource;
  SVChecksum digest{};
  if (file.IsOpen() && file.DataDigest(digest.data())) data = digest;
  if (file.IsOpen() && file.ResourceDigest(digest.data())) resource = digest;
  if (!data && !resource) {
    ShowAlert(kUnreadableTitle, kUnreadableMessage, kStopIcon, kAlertOK, 0, 0, GBytes(), 0);
    return;
  }
  fDialog.fOriginals.emplace_back(fullPath, relativePath, type, created, modified, data, resource);
  if (ListBox* list = List()) {
    GText name;
    chosen.GetFileName(name);
    list->AppendItem(name);
    // Selecting the new row lets the ShowOriginalDetails call that follows in OnControl show its
    // details.
    list->SetValue(list->GetItemCount() - 1);
  }
}

void SVPropertiesGeneralPage::RemoveOriginal() {
  ListBox* list = List();
  if (!list) return;
  const int32_t row = list->GetValue();
  std::vector<SVOrigDocRecord>& originals = fDialog.fOriginals;
  if (row < 0 || row >= static_cast<int32_t>(originals.size())) return;
  originals.erase(originals.begin() + row);
  list->DeleteItem(row);
  const int32_t count = list->GetItemCount();
  // Selects the row that moved up or, at the end, the new last one: removing row 2 of the rows 0
  // to 2 leaves a count of 2 and selects 1, and removing the only row gives -1, no selection.
  list->SetValue(row < count ? row : count - 1);
}
}  // namespace

int32_t EditPropertiesDialog(const EngineRunRecord* request) {
  SVSessionRecord* record = RecordOfRequest(request);
  // Leaves before Suspend, so that the commands are not left suspended when there is no document.
  if (!record) return -1;
  SVCommandManager::Instance().Suspend();
  int32_t answer = -1;
  bool offerPreflight = false, isNew = true;
  {
    SVStartWorkflowDialog dialog(*record, request);
    // Kept outside the block, because the dialog is gone when the question is chosen.
    isNew = dialog.IsNew();
    if (dialog.Run(kGeneralPage, false) == kOK) {
      offerPreflight = dialog.Commit();
      answer = 0;
    }
  }
  SVCommandManager::Instance().Resume();
  if (!offerPreflight) return answer;
  // Asked after the dialog is destroyed and the commands are resumed, so the preflight runs under
  // neither. The answer to it does not alter the returned 0.
  SVQuestionDialog question(isNew ? kPreflightNowLayout : kPreflightChangedLayout);
  if (question.Ask()) RunWorkflowPreflightAndSave(*record);
  return answer;
}

void RegisterStartWorkflowDialogStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
  RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kPageNames,
                      static_cast<int32_t>(std::size(kPageNames)));
}
