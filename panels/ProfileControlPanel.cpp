/*
 * Drives a palette that checks the front document with the selected profile and maintains the list
 * of profiles. CreateWindowView builds three panes around the panel's single ItemListKeeper, so
 * they act on the same database and selection. OnMessage handles the list, its double click and
 * the tabs, while the panes answer their own controls. The Checking pane either runs a batch over
 * a page range or goes through the certification hooks. The Managing pane edits with
 * RunProfileEditor, or sends a version 1 profile to an optional legacy editor by way of a
 * temporary file.
 */
#include "panels/ProfileControlPanel.h"

#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPathText.h"
#include "panels/ItemPanelLayouts.h"
#include "panels/ProfileEditor.h"
#include "panels/ProfileTemplateDialog.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/CertificationHooks.h"
#include "plugin/services/BuiltinStrings.h"
#include "profiles/ActionListRunChecks.h"
#include "profiles/JobProfile.h"
#include "profiles/JobProfileDatabase.h"
#include "profiles/JobProfileFile.h"
#include "operations/framework/XAVOperation.h"
#include "report/RunAndReport.h"
#include "session/XADocumentRecord.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"
#include "panels/PanelLayoutMacros.h"

namespace {
// The published panel. SetProfileControlPanel owns it and deletes it on replacement; it is null
// until a panel is set.
ProfileControlPanel* gPanel = nullptr;

constexpr int32_t kEnglish = 0x656E5553;
constexpr GStringTableEntry kTabNames[] = {{4001, "Checking"}, {4002, "Managing"}, {4003, "Description"}};

// A flat table that ends with 0. The certified label and status (25 and 26) start at the same
// height, 92, as the page controls that begin with 30. The two groups overlap, so Update has to
// show one and hide the other.
constexpr int32_t kCheckingPane[] = {
    kClassView, 4001, kEnglish,  30, 4, 10, 220, 280, 270,  1,
    LABEL(10, 0, 5, 80, 4050),  kClassCaption, 11,  30, 4, 85, 5, 195, 16,  14, 1, 1,  0,
    LABEL(20, 0, 25, 80, 4051),  kClassCaption, 22,  30, 4, 85, 25, 195, 16,  14, 1, 1,  0,
    kClassCaption, 23,  30, 4, 85, 43, 195, 16,  2, 1, 4060,  14, 1, 1,  0,
    RADIO(21, 0, 66, 140, 4069),  RADIO(24, 140, 66, 140, 4070),
    LABEL(25, 0, 92, 100, 4071),  kClassCaption, 26,  30, 4, 105, 92, 175, 48,  0,
    LABEL(30, 0, 92, 100, 4052),
    RADIO(31, 10, 112, 200, 4054),
    RADIO(33, 10, 134, 60, 4055),
    kClassEditField, 35,  30, 4, 75, 133, 50, 20,  5, 1, 3,  0,
    LABEL(36, 130, 135, 20, 4056),
    kClassEditField, 37,  30, 4, 155, 133, 50, 20,  5, 1, 3,  0,
    RADIO(38, 10, 156, 200, 4057),
    LABEL(40, 0, 190, 60, 4061),  LABEL(41, 65, 190, 215, 4064),
    kClassTextButton, 50,  30, 4, 150, 220, 130, 22,  2, 1, 4058,  0,
    0};
#undef LABEL
#undef RADIO

// Texts of the panel (from 4000).
enum : int32_t {
  // Offsets from 4000, handed to UpdateHeader and RunAsBatch. 58, for example, stands for text
  // 4058, the one the layout gives to button 50, and 60 for text 4060, which caption 23 starts
  // with.
  kNoProfileOffset = 60, kAbortedOffset = 65, kStopOffset = 68, kCreateReportOffset = 58,
};

// The optional legacy editor's table, its request and what the provider
// checks. The guard and the access text only tell the provider that the
// request comes from this plug-in; they protect nothing, so what the editor
// hands back is checked like any outside file.
constexpr const char kLegacyEditorTable[] = "KWEL_DorvaneDravix";
constexpr uint32_t kLegacyGuard = 0x44525658;
constexpr char kLegacyAccessText[] = "dorvanedrvx";
// This goes by pointer to code in another plug-in, so the order and types of the fields are a
// binary contract. The strings are only borrowed for the call. EditLegacy sets result to 0
// beforehand and takes 1 as the sign that there is something to read back.
struct LegacyEditorRequest {
  uint32_t size;
  uint32_t guard;
  const char* access;
  const char* path;
  int32_t language;
  int32_t result;
};
using LegacyEditProc = void (*)(int32_t, LegacyEditorRequest*);

// Turns the host's language into the editor's own numbering. "deDE" gives 3, and a language not
// listed here falls back to 1.
int32_t LegacyLanguage() {
  GText language;
  GetCurrentLanguage(language);
  if (language == GText("frFR")) return 2;
  if (language == GText("deDE")) return 3;
  if (language == GText("esES")) return 4;
  return 1;
}

// The profile the legacy editor wrote, when the file holds exactly a profile
// of the format it was given (version 1); null otherwise.
JobProfile* HandedBackProfile(JobProfileFile& file, int32_t major) {
  // The caller never deletes the result; it copies from it while the file object is still in
  // scope.
  JobProfile* profile = file.GetProfile();
  if (!profile || !profile->IsOpen() || profile->GetMajorVersion() != major) return nullptr;
  return profile;
}

// The certified status line for the plug-in's answer; 0 for an empty line.
uint32_t CertifiedStatusText(const EngineStatusRecord& status) {
  // The order of the tests matters: a missing certification outranks a different profile, which
  // outranks the preflight result. A document preflighted without errors, but for another profile,
  // therefore gets 4073 and not 4075.
  if (status.certificationState == kEngineNotCertified) return 4072;
  if (status.profileState != kEngineProfileSame) return 4073;
  switch (status.certificationState) {
    case kEngineNotPreflightedSinceEdit: return 4074;
    case kEnginePreflightedWithErrors: return 4076;
    case kEnginePreflightedWithoutErrors: return 4075;
    default: return 0;
  }
}

constexpr int32_t kCertifiedTitle = 4077;
enum class CertifiedAction { kNone, kStartWorkflow, kRunPreflight, kConfirmPreflight };
// A question of the certified run, its remembered answer's key ("Dorvane"
// section) and what "OK" does.
struct CertifiedQuestion {
  int32_t message;
  int32_t key;
  CertifiedAction action;
};

// Tests in the same order as CertifiedStatusText, so that the question agrees with the status
// line: an uncertified document shows 4072 and is asked 4078. Change the two together. Both
// preflighted states share one question, and a state without a case yields message 0, which
// RunCertified takes as nothing to ask.
CertifiedQuestion CertifiedQuestionFor(const EngineStatusRecord& status) {
  if (status.certificationState == kEngineNotCertified) return {4078, 30, CertifiedAction::kStartWorkflow};
  if (status.profileState != kEngineProfileSame) return {4079, 31, CertifiedAction::kStartWorkflow};
  switch (status.certificationState) {
    case kEngineNotPreflightedSinceEdit: return {4080, 32, CertifiedAction::kRunPreflight};
    case kEnginePreflightedWithErrors:
    case kEnginePreflightedWithoutErrors: return {4081, 33, CertifiedAction::kConfirmPreflight};
    default: return {0, 0, CertifiedAction::kNone};
  }
}
}  // namespace

// ---- the Checking pane ----------------------------------------------------------

ProfileCheckingPane::ProfileCheckingPane(ProfileControlPanel& panel, UIViewObject* window, ItemListKeeper& keeper)
    : PageRangePane(panel, window, keeper, 4001), fOwner(panel) {}

void ProfileCheckingPane::InitControls() {
  PageRangePane::InitControls();
  // Sets both buttons explicitly, since the pair is kept exclusive by this class and Update reads
  // the mode from kCertified alone.
  CheckControl(kRegular);
  UncheckControl(kCertified);
}

void ProfileCheckingPane::Update() {
  UpdateHeader(kNoProfileOffset);
  // The cast gives null when nothing is selected, and the null then disables both modes and the
  // run button.
  auto* profile = dynamic_cast<JobProfile*>(Keeper().GetSelectedItem());
  EnableControl(kRegular, profile != nullptr);
  EnableControl(kCertified, profile != nullptr);
  const bool certified = IsControlChecked(kCertified);
  // The controls used only by a regular check. 36 is the label between the two page fields, which
  // has no named constant.
  static constexpr int32_t kPageControls[] = {kCheckWhat, kCurrentPage, kPageRange, kFirstPage, 36, kLastPage,
                                              kWholeDocument};
  for (const int32_t id : kPageControls) ShowControl(id, !certified);
  ShowControl(kCertifiedLabel, certified);
  ShowControl(kCertifiedStatus, certified);
  // Without the certification plug-in's answer the status stays empty.
  if (certified) {
    EngineStatusRecord status;
    const bool known = QueryCertifiedStatus(status);
    const uint32_t text = known ? CertifiedStatusText(status) : 0;
    if (text != 0)
      SetControlText(kCertifiedStatus, GetLocalizedText(text));
    else
      ClearControlText(kCertifiedStatus);
  }
  // In certified mode the page fields have just been hidden, so their state is refreshed only for
  // a regular check.
  if (!certified) UpdatePageFields();
  XADocumentRecord* record = GetCurrentDocumentRecord();
  bool enabled = profile && record && record->GetKind() != kReportDocument;
  if (enabled) {
    // Key 2000 is the editor's kDisableFixesKey: a value other than 0 means that the profile
    // applies no fixes. A document that may be copied but not modified can then still be checked,
    // provided the profile has major version 2. With a version 1 profile the same document leaves
    // the button disabled.
    const bool readOnlyCheck = profile->GetMajorVersion() == 2 && profile->GetValue(2000).ToInteger() != 0;
    enabled = record->CanModify() || (record->CanCopy() && readOnlyCheck);
  }
  // The button stays enabled during a batch whatever is selected, because pressing it again is how
  // RunRegular stops the batch.
  EnableControl(kRun, enabled || IsBatchRunning());
}

void ProfileCheckingPane::OnControl(int32_t id) {
  if (id == kRegular || id == kCertified) {
    // Only the other button is cleared here. Update must come afterwards, as it picks the visible
    // controls from the buttons' new state.
    SetControlValue(id == kRegular ? kCertified : kRegular, 0);
    Update();
  } else if (id == kRun) {
    if (IsControlChecked(kCertified))
      RunCertified();
    else
      RunRegular();
  } else {
    OnPageControl(id);
  }
}

bool ProfileCheckingPane::QueryCertifiedStatus(EngineStatusRecord& status) {
  CertificationHooks* hooks = GetCertificationHooks();
  XADocumentRecord* record = GetCurrentDocumentRecord();
  auto* profile = dynamic_cast<JobProfile*>(Keeper().GetSelectedItem());
  // False means that the record holds no usable answer. On success, document and profileReference
  // are filled in too, and RunCertified reuses them for its requests.
  if (!hooks || !profile || !record || record->GetKind() != kOrdinaryDocument) return false;
  status.document = CertificationDocumentWord(record->GetHostDocument());
  // An empty database path: the standard profile database.
  status.profileReference = profile->GetIdInDatabase();
  return hooks->QueryStatus(status);
}

void ProfileCheckingPane::RunCertified() {
  XADocumentRecord* record = GetCurrentDocumentRecord();
  CertificationHooks* hooks = GetCertificationHooks();
  EngineStatusRecord status;
  // The status is queried again at the click instead of being taken from the pane's text, so the
  // question fits the document as it is now.
  if (!record || record->GetKind() != kOrdinaryDocument || !hooks || !QueryCertifiedStatus(status)) return;
  const CertifiedQuestion question = CertifiedQuestionFor(status);
  if (question.message == 0) return;
  GBytes section;
  ProductShortName(section);
  // Each question has a key of its own, 30 to 33, so an answer remembered for one does not answer
  // another.
  if (ShowAlert(kCertifiedTitle, question.message, 1, kAlertOK, kAlertCancel, 0, section, question.key) != kAnswerOK)
    return;
  switch (question.action) {
    case CertifiedAction::kStartWorkflow: {
      EngineRunRecord run;
      run.document = status.document;
      run.profileReference = status.profileReference;
      hooks->StartCertification(run);
      break;
    }
    case CertifiedAction::kRunPreflight: {
      EngineFlagsRecord flags;
      flags.document = status.document;
      // All four flags are written, so the request does not depend on how the record initialises
      // them.
      flags.flags[0] = flags.flags[1] = flags.flags[2] = false;
      flags.flags[3] = true;
      hooks->RunPreflight(flags);
      break;
    }
    case CertifiedAction::kConfirmPreflight: {
      DocumentNumberRecord document;
      document.document = status.document;
      hooks->ConfirmPreflight(document);
      break;
    }
    case CertifiedAction::kNone: break;
  }
}

void ProfileCheckingPane::RunRegular() {
  // While a batch runs, this press means stop and must not go on to start a new run.
  if (StopRunningBatch()) return;
  XADocumentRecord* record = GetCurrentDocumentRecord();
  auto* profile = dynamic_cast<JobProfile*>(Keeper().GetSelectedItem());
  if (!record || record->GetKind() != kOrdinaryDocument || !profile) return;
  // Comes before the batch starts, so a refusal leaves nothing to undo.
  if (!ConfirmProfileRun(*profile)) return;
  const PageRange range = GetPageRange();
  // The function captures record, profile and range by reference, so it has to finish before
  // RunRegular returns.
  RunAsBatch([&] {
    RunAndReport(record->GetHostDocument(), range.first, range.last, profile, GetControl(kStatus), true, true,
                 nullptr);
  }, kStopOffset, kCreateReportOffset, kAbortedOffset, -1);
}

// ---- the Managing pane ------------------------------------------------------------

ProfileManagingPane::ProfileManagingPane(ProfileControlPanel& panel, UIViewObject* window, ItemListKeeper& keeper)
    : ItemManagingPane(panel, window, keeper, 4002), fOwner(panel) {}

int32_t ProfileManagingPane::AskRemove() {
  return ShowAlert(4084, 4085, 2, kAlertYes, kAlertNo, 0, GBytes(), 0);
}

// Imports the chosen template as a new entry, renames it and opens it in the editor at once. The
// entry stays only if EditProfile reports OK; otherwise it is removed and the earlier selection
// comes back.
void ProfileManagingPane::NewProfile() {
  auto* database = dynamic_cast<JobProfileDatabase*>(Keeper().GetDatabase());
  if (!database) return;
  const int32_t before = Keeper().GetSelectedIndex();
  GFile templateFile;
  {
    // The inner block destroys the chooser before the import and the editor begin.
    ProfileTemplateDialog chooser;
    if (!chooser.Choose(templateFile)) return;
  }
  JobProfile* profile = nullptr;
  bool kept = false;
  if (database->ImportProfile(templateFile, profile) && profile) {
    GText templateName;
    profile->GetName(templateName);
    SetOwnerToUser(*profile);
    // The template's name is inserted into text 4126, so the new entry can be told from its
    // template.
    GText name(GetLocalizedText(4126));
    name.Format1(templateName);
    profile->SetName(name);
    // EditProfile finds its profile through the keeper's selected index, so the new entry has to
    // be in the list and selected before that call.
    const int32_t at = database->IndexOf(profile);
    database->SetLastSelected(at);
    Keeper().InsertListItem(at);
    if (EditProfile()) {
      Keeper().SaveDatabase();
      kept = true;
    } else {
      RemoveItem();
    }
  }
  // Covers a cancelled editor and a failed import alike.
  if (!kept) Keeper().Select(before);
  Keeper().BroadcastSelection(true);
}

// Edits the selected profile in one of three ways. A version 1 profile goes to the legacy editor
// as it is, or is upgraded as a copy that replaces it on OK. Any other profile is edited in place,
// with a snapshot to return to.
bool ProfileManagingPane::EditProfile() {
  auto* database = dynamic_cast<JobProfileDatabase*>(Keeper().GetDatabase());
  const int32_t index = Keeper().GetSelectedIndex();
  JobProfile* profile = database && index >= 0 ? database->GetProfile(index) : nullptr;
  if (!profile) return false;
  // Kept because profile is pointed at the upgraded copy further down, while both outcomes still
  // need the old entry.
  JobProfile* const original = profile;
  bool upgraded = false;
  if (profile->GetMajorVersion() == 1) {
    if (fOwner.HasLegacyEditor()) {
      const int32_t answer = UpgradeProfileDialog().Ask();
      if (answer == UpgradeProfileDialog::kEdit) return fOwner.EditLegacy(*profile);
      if (answer != UpgradeProfileDialog::kUpgrade) return false;
    } else if (ShowAlert(4127, 4128, 2, kAlertOK, kAlertCancel, 0, GBytes(), 0) != kAnswerOK) {
      return false;
    }
    // The old profile stays as it is until the upgraded copy is accepted.
    JobProfile* copy = database->DuplicateProfile(index);
    if (!copy) return false;
    // The move reports where the copy now stands, and the profile is fetched anew from that index
    // instead of relying on the old pointer.
    const int32_t at = database->MoveProfileToVersion(database->IndexOf(copy), 2, true);
    profile = database->GetProfile(at);
    database->SetLastSelected(at);
    Keeper().InsertListItem(at);
    upgraded = true;
  } else {
    if (!profile->IsBeforeVersion2_6() &&
        ShowAlert(4129, 4130, 2, kAlertOK, kAlertCancel, 0, GBytes(), 0) != kAnswerOK)
      return false;
    // The editor writes each change into the profile at once, so the snapshot must be taken before
    // it opens. Revert depends on it after Cancel.
    profile->TakeSnapshot();
  }
  const bool confirmed = RunProfileEditor(*profile);
  if (confirmed) {
    if (upgraded) {
      // The upgraded copy replaces the profile under its id, so that what
      // names the profile by its id (a toolbar's binding, a script) still
      // finds it.
      const int32_t id = original->GetIdInDatabase();
      // The order counts here. The id is read while the original still exists, and the copy takes
      // it over only after the removal, so two entries never share it. The copy's index is looked
      // up last because the removal shifts later entries: with the original at 3 and the copy at
      // 7, the copy ends up at 6.
      const int32_t old = database->IndexOf(original);
      database->RemoveItem(old);
      Keeper().RemoveListItem(old);
      profile->SetIdInDatabase(id);
      Keeper().Select(database->IndexOf(profile));
    }
    Keeper().SaveDatabase();
  } else if (upgraded) {
    RemoveItem();
    // The original was never touched, so dropping the copy and selecting the original again undoes
    // the whole upgrade.
    Keeper().Select(database->IndexOf(original));
  } else {
    profile->Revert();
  }
  Keeper().BroadcastSelection(true);
  Keeper().RefreshSelectedItem();
  return confirmed;
}

// ---- the panel ------------------------------------------------------------------

ProfileControlPanel::ProfileControlPanel() : UIDialog(kDefinition, 1), fKeeper(kProfilePanelKind, *this) {
  RegisterBuiltinTable("Neutral", kTabNames);
  // Looked up once, and only when the host's core table is bound. Otherwise fLegacyTable stays
  // null and HasLegacyEditor answers false.
  if (gHostBinding.core.table) fLegacyTable = ASExtensionMgrGetHFT(ASAtomFromString(kLegacyEditorTable), 1);
}

ProfileControlPanel::~ProfileControlPanel() {
  // The window goes first, since its panes work with the keeper's database until they are gone.
  Close();
  fKeeper.ReleaseDatabase();
}

bool ProfileControlPanel::RefreshPanes() {
  if (!IsShown()) return false;
  // Showing the panel with the pane number it already has keeps the user on the same pane.
  Show(GetUserValue());
  return true;
}

JobProfile* ProfileControlPanel::GetSelectedEntry() { return dynamic_cast<JobProfile*>(fKeeper.GetSelectedItem()); }

UIViewObject* ProfileControlPanel::CreateWindowView() {
  // The definitions must be registered before BuildPanes, because the panes refer to them by
  // number, such as 4001 for the Checking pane.
  RegisterItemPanelLayouts(kProfilePanelKind);
  RegisterDefinition(kCheckingPane, nullptr);
  UIViewObject* window = UIDialog::CreateWindowView();
  if (window) BuildPanes(window);
  fKeeper.WindowOpened();
  return window;
}

void ProfileControlPanel::BuildPanes(UIViewObject* window) {
  // Three panes and a closing null that marks the end of the array for SetChildObjects.
  auto** panes = new UIPanel*[4];
  panes[0] = new ProfileCheckingPane(*this, window, fKeeper);
  // fManaging is a second, non-owning pointer for the double click in OnMessage. OnClosing clears
  // it, as the pane does not outlive the window.
  panes[1] = fManaging = new ProfileManagingPane(*this, window, fKeeper);
  panes[2] = new ProfileDescriptionPane(*this, window, fKeeper);
  panes[3] = nullptr;
  SetChildObjects(panes);
  SetUserValue(1);
}

void ProfileControlPanel::Refresh() {
  FillList();
  // The user value counts panes from 1 and the tab control from 0, so pane 2 selects tab 1.
  // TabToPane is used for the way back in OnMessage.
  SelectTab(GetUserValue());
}

void ProfileControlPanel::MakePaneCurrent(int32_t pane) { Show(pane); }

void ProfileControlPanel::OnMessage(int32_t message, void*) {
  if (message == kList) {
    fKeeper.TakeListSelection();
  } else if (message == kDoubleClick) {
    // The guard stays up for the whole edit, which itself changes the list and broadcasts
    // selections. An early return between the two calls would leave it set.
    fKeeper.SetRefreshGuard(true);
    EditFromList(*this, fManaging);
    fKeeper.SetRefreshGuard(false);
  } else if (message == kTabs) {
    fKeeper.SetRefreshGuard(true);
    MakePaneCurrent(TabToPane(GetControlValue(kTabs)));
    fKeeper.SetRefreshGuard(false);
  }
}

// Validity is asked on every call because the plug-in that provides the table can go away after
// the constructor fetched it.
bool ProfileControlPanel::HasLegacyEditor() { return fLegacyTable && HFTIsValid(fLegacyTable); }

// Exports the profile to a temporary file, lets the legacy editor work on that file and copies the
// outcome back. The profile changes only if the editor reports 1 and the file passes
// HandedBackProfile; in every other case it is left as it was.
bool ProfileControlPanel::EditLegacy(JobProfile& profile) {
  auto* database = dynamic_cast<JobProfileDatabase*>(fKeeper.GetDatabase());
  const int32_t index = database ? database->IndexOf(&profile) : -1;
  GFile folder, temp;
  // A file of its own for each edit: a name fixed in advance could be
  // prepared by someone else.
  if (index < 0 || !GetTempFolder(folder) ||
      !folder.CreateUniqueFile(GText("editold_XXXX"), GFileType::Find(2), true, temp))
    return false;
  bool edited = false;
  if (database->ExportItem(index, temp) && HasLegacyEditor()) {
    GText path;
    temp.GetNativePath(path);
    // request.path points into this string, so it must live until the call has returned.
    const std::string systemPath = gpath::Ansi(path);
    LegacyEditorRequest request{static_cast<uint32_t>(sizeof(LegacyEditorRequest)), kLegacyGuard, kLegacyAccessText, systemPath.c_str(), LegacyLanguage(), 0};
    // The table is called directly through its entry 2. The request lives on the stack and its
    // result is read right after, so the editor has to be done with it on return.
    reinterpret_cast<LegacyEditProc>(fLegacyTable[2])(1, &request);
    if (request.result == 1) {
      JobProfileFile file(temp, 1, false);
      file.KeepFileUnchanged();
      if (JobProfile* handedBack = HandedBackProfile(file, profile.GetMajorVersion())) {
        // The id is saved and set again around the copy, so the entry keeps its own id whatever
        // the file carried.
        const int32_t id = profile.GetIdInDatabase();
        profile.CopyFrom(*handedBack);
        profile.SetIdInDatabase(id);
        edited = true;
      }
    }
  }
  // Reached on every path once the file exists, and after the JobProfileFile that read it has been
  // destroyed.
  temp.Delete();
  return edited;
}

void SetProfileControlPanel(ProfileControlPanel* panel) {
  // Without this test, setting the current panel again would delete it and keep a dangling
  // pointer. Passing null deletes the panel and leaves none.
  if (panel == gPanel) return;
  delete gPanel;
  gPanel = panel;
}

ProfileControlPanel* GetProfileControlPanel() { return gPanel; }
