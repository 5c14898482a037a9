/*
 * Checks a document's certified state against the wanted profile and preflight result, and keeps a
 * copy of that profile with the check's settings. The judgement comes from an evaluator set from
 * outside, and profiles are copied, named and opened through a service set the same way; both may
 * be absent. ReadProperties puts the stored profile into a scratch document, the editor may choose
 * another, and WriteProperties copies the chosen one into the store. TestObject collects the
 * evaluator's result bits in the record, and Report turns each set bit into a line.
 */
#include "operations/checks/XAVCheckSealvantState.h"

#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/system/GFile.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"
#include "ui/win32/UIFileDialogs.h"

namespace {
constexpr uint32_t kNameText = 472650;
constexpr uint32_t kDescriptionText = 472651;
// Differs from the warning type, so a record given this value is shown as an error and makes
// Report return false.
constexpr int32_t kErrorActionType = 14;

// The settings are stored as one integer of flags under key 1 and the profile dictionary under key
// 2. Reader and writer both use these bits, so changing a value changes the meaning of settings
// already stored.
constexpr int32_t kFlagsKey = 1;
constexpr int32_t kProfileKey = 2;
constexpr int32_t kHasProfileBit = 1;
constexpr int32_t kCheckProfileBit = 2;
constexpr int32_t kCheckPreflightBit = 4;
constexpr int32_t kPreflightedOnlyBit = 8;

// Popup entries: the stored copy, "No Profile", then the database's profiles
// after an empty entry (one further down when a browsed file takes entry 3).
constexpr int32_t kStoredChoice = 0;
// These numbers are positions in the pop-up list that ToEditor builds. A change in the order there
// has to be made here and in CopyChosenProfile as well.
constexpr int32_t kNoProfileChoice = 2;
constexpr int32_t kBrowsedChoice = 3;
constexpr int32_t kFirstDatabaseChoice = 4;

constexpr uint32_t kNoProfileText = 472660;
constexpr uint32_t kChooseProfileText = 472670;
constexpr int32_t kInvalidProfileTitle = 472671;
constexpr int32_t kInvalidProfileMessage = 472672;
constexpr int32_t kStopIcon = 2;

// The editor: the profile part (its check box, the profile pop-up and
// "Browse") and the preflight part (its check box and the two radio
// buttons for the preflight required).
constexpr int32_t kProfilePopup = 100, kBrowseButton = 101, kProfileBox = 102;
constexpr int32_t kPreflightBox = 200, kPreflightedRadio = 201, kWithoutErrorsRadio = 202;
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
// Gives the words of one caption. Its control number is 0, as the check never reads or changes a
// caption; the check boxes and radio buttons in this table have no text of their own.
#define STATE_CAPTION(x, y, w, text) kClassCaption, 0, 30, 4, x, y, w, 16, 2, 1, text, 0
constexpr int32_t kEditorWords[] = {
    kClassView, 500098, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassView, 0, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 80,  1,
        kClassCheckBox, kProfileBox,  30, 4, 0, 10, 16, 16,  0,
        STATE_CAPTION(20, 10, 270, 472655),
        kClassPopupMenu, kProfilePopup,  30, 4, 50, 30, 150, 22,  0,
        kClassTextButton, kBrowseButton,  30, 4, 210, 30, 80, 22,  2, 1, 472656,  0,
    0,
    kClassView, 0, kEditorLanguageEnUS,  30, 4, 0, 100, 300, 100,  1,
        kClassCheckBox, kPreflightBox,  30, 4, 0, 10, 16, 16,  0,
        STATE_CAPTION(20, 10, 270, 472657),
        kClassRadioButton, kPreflightedRadio,  30, 4, 50, 30, 16, 16,  0,
        STATE_CAPTION(70, 30, 150, 472658),
        kClassRadioButton, kWithoutErrorsRadio,  30, 4, 50, 50, 16, 16,  0,
        STATE_CAPTION(70, 50, 200, 472659),
    0,
    0};
#undef STATE_CAPTION
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

const GStringTableEntry kTexts[] = {
    {472650, "Check Sealify PDF State"},
    {472651, "Check Sealify PDF state"},
    {112105, "Incorrect Certified Status"},
    {472661, "Checking Certified State can not be Performed in Dorvane"},
    {472662, "Document is Not Certified"},
    {472663, "Document is Certified with a different PDF Profile"},
    {472664, "Certified Document is Not Preflighted"},
    {472665, "Certified Document is Not Preflighted without Errors"},
    {472655, "Sealvant PDF Profile must be :"},
    {472656, "Browse"},
    {472657, "Certified Document must be :"},
    {472658, "Preflighted"},
    {472659, "Preflighted without errors"},
    {472660, "No Profile"},
    {472670, "Choose PDF Profile"},
    {472671, "Invalid PDF Preflight Profile"},
    {472672, "No valid PDF Preflight Profile was found!"},
};
XAVCheckRegistration gRegistration("XAVCheckSealvantState",
                                   [] { return static_cast<XAVOperation*>(new XAVCheckSealvantState); }, kTexts,
                                   static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// The result bits in report order, with their texts.
struct ResultText {
  int32_t bit;
  uint32_t text;
};
// Report walks this table from top to bottom, so its order is the order of the lines when several
// bits are set.
constexpr ResultText kResults[] = {
    {kStateNotCheckable, 472661},        {kStateNotCertified, 472662},
    {kStateOtherProfile, 472663},        {kStateNotPreflighted, 472664},
    {kStateNotPreflightedWithoutErrors, 472665},
};

// The stored copies get distinct names in the scratch document.
const char kCopyNamePrefix[] = "CheckDocCert";
// Counts up for each copy made, so the keys run CheckDocCert0, CheckDocCert1 and so on, and a new
// copy does not replace one that another check still uses.
int32_t gCopyCount = 0;

XAVStateProfileService*& Service() {
  static XAVStateProfileService* service = nullptr;
  return service;
}
// While no evaluator is set, TestObject reports the document as not checkable instead of passing
// it.
XAVSealvantStateEvaluator gEvaluator = nullptr;
}  // namespace

void SetSealvantStateEvaluator(XAVSealvantStateEvaluator evaluator) { gEvaluator = evaluator; }

// Takes ownership of the service and deletes the one before it. Setting the same pointer again
// must not delete it, hence the comparison; a null pointer just removes the current service.
void SetStateProfileService(XAVStateProfileService* service) {
  if (Service() != service) delete Service();
  Service() = service;
}
XAVStateProfileService* GetStateProfileService() { return Service(); }

// A profile copy in the scratch document, shared by copies of the check.
struct XAVCheckSealvantState::StoredProfile {
  CosObj dict;
  int32_t major = 0;
};

// The operation and check bases are virtual, so this most derived class must copy them itself; the
// initializers for them in the scope's constructor are ignored here.
XAVCheckSealvantState::XAVCheckSealvantState(const XAVCheckSealvantState& other)
    : XAVOperation(other),
      XAVCheck(other),
      XAVDocumentCheckScope(other),
      fCheckProfile(other.fCheckProfile),
      fCheckPreflight(other.fCheckPreflight),
      fPreflightedOnly(other.fPreflightedOnly),
      fHasStoredProfile(other.fHasStoredProfile),
      fStoredProfile(other.fStoredProfile),
      fProfileChoice(other.fProfileChoice) {}

void XAVCheckSealvantState::GetName(GText& out) const { out = CheckText(kNameText); }
void XAVCheckSealvantState::GetDescription(GText& out) const { out = CheckText(kDescriptionText); }

// Without a stored profile the caller gets a null Cos object, and the version below is 0.
CosObj XAVCheckSealvantState::GetStoredProfile() const { return fStoredProfile ? fStoredProfile->dict : CosNewNull(); }
int32_t XAVCheckSealvantState::GetStoredProfileVersion() const { return fStoredProfile ? fStoredProfile->major : 0; }

// Fills the target with the profile chosen in the pop-up and returns its major version. A result
// of 0 means no profile, be it by choice, because an empty entry is selected or because there is
// no service.
int32_t XAVCheckSealvantState::CopyChosenProfile(CosObj target) const {
  XAVStateProfileService* service = GetStateProfileService();
  if (service == nullptr) return 0;
  switch (fProfileChoice) {
    case kStoredChoice: return fStoredProfile ? service->CopyProfile(fStoredProfile->dict, target) : 0;
    case kNoProfileChoice: return 0;
    case kBrowsedChoice: return fBrowsedProfile ? fBrowsedProfile->CopyProfile(target) : 0;
    default: {
      // A browsed file's entry comes before the database's.
      const int32_t first = kFirstDatabaseChoice + (fBrowsedProfile ? 1 : 0);
      // With a browsed file the list is stored, empty, none, browsed, empty, and then the database
      // from entry 5, so choice 6 is database profile 1. Choices before the first profile are
      // empty entries and give none.
      if (fProfileChoice < first) return 0;
      return service->CopyDatabaseProfile(fProfileChoice - first, target);
    }
  }
}

void XAVCheckSealvantState::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // The copy goes into an emptied dictionary: entries of an earlier profile
  // must not survive into the new one.
  CosObj target;
  const bool existing = dict.GetValue(kProfileKey, target) && CosObjGetType(target) == CosDict;
  if (existing) {
    for (const CosDictEntry& entry : CosDictEntriesOf(target)) CosDictRemove(target, entry.key);
  } else {
    // The new dictionary is made in the document that holds the settings, since a Cos object can
    // only be placed in a container of its own document.
    target = CosNewDict(CosObjGetDoc(dict.Dict()), true, 8);
  }
  const int32_t major = CopyChosenProfile(target);
  const bool chosen = major > 0;
  GArray<int32_t> versions;
  // A profile of major version 2 or higher marks the settings as version 2. An older profile, or
  // none at all, leaves them at version 1.
  const int32_t version = major >= 2 ? 2 : 1;
  versions.AppendRange(&version, 1);
  dict.SetIntList(kVersionListKey, versions);
  // The profile bit follows from the copy just made and not from fHasStoredProfile, so it is set
  // only when a profile really goes into the store.
  int32_t flags = chosen ? kHasProfileBit : 0;
  if (fCheckProfile) flags |= kCheckProfileBit;
  if (fCheckPreflight) flags |= kCheckPreflightBit;
  if (fPreflightedOnly) flags |= kPreflightedOnlyBit;
  dict.SetInt(kFlagsKey, flags);
  if (chosen) {
    dict.SetValue(kProfileKey, target);
    return;
  }
  // The entry is removed before the dictionary is destroyed, so that the store never refers to an
  // object that is gone.
  dict.Remove(kProfileKey);
  CosObjDestroy(target);
}

void XAVCheckSealvantState::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t flags = 0;
  dict.GetInt(kFlagsKey, flags);
  fHasStoredProfile = (flags & kHasProfileBit) != 0;
  fCheckProfile = (flags & kCheckProfileBit) != 0;
  fCheckPreflight = (flags & kCheckPreflightBit) != 0;
  fPreflightedOnly = (flags & kPreflightedOnlyBit) != 0;
  // Any earlier profile and editor choice are dropped first, so every early return below leaves a
  // consistent check without a profile.
  fStoredProfile.reset();
  fProfileChoice = kStoredChoice;
  if (!fHasStoredProfile) return;
  // A flag without a profile dictionary (a damaged store) reads as no
  // stored profile.
  CosObj source;
  XAVStateProfileService* service = GetStateProfileService();
  if (service == nullptr || !dict.GetValue(kProfileKey, source) || CosObjGetType(source) != CosDict) {
    fHasStoredProfile = false;
    return;
  }
  // The profile is copied out of the store into the scratch document, so the check can use it
  // without depending on the settings document.
  const CosDoc scratch = GetScratchCosDoc();
  CosObj copy = CosNewDict(scratch, true, 8);
  const int32_t major = service->CopyProfile(source, copy);
  // A failed copy is destroyed while nothing refers to it yet; only a successful one is entered in
  // the scratch document's root below.
  if (major <= 0) {
    CosObjDestroy(copy);
    fHasStoredProfile = false;
    return;
  }
  const std::string name = kCopyNamePrefix + std::to_string(gCopyCount++);
  CosDictPut(CosDocGetRoot(scratch), ASAtomFromString(name.c_str()), copy);
  fStoredProfile = std::make_shared<StoredProfile>(StoredProfile{copy, major});
}

void XAVCheckSealvantState::TestObject(XANode& item, XARecordDatabase* report) {
  if (dynamic_cast<XADocument*>(&item) == nullptr) return;
  // The evaluator gets the check itself, from which it can read the wanted profile and settings. A
  // result of 0 means that the document meets them, and no record is opened.
  const int32_t flags = gEvaluator ? gEvaluator(*this, item) : kStateNotCheckable;
  if (flags == 0) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckSealvantStateCode, false);
  WritePageEntry(record, item, false);
  int32_t results = 0;
  // The count already includes the present hit, so 2 or more means that the record holds bits of
  // an earlier one. These are kept and the new bits added: 2 stored and 4 found give 6.
  if (OccurrencesOf(record) >= 2) record.GetInt(kStateResultKey, results);
  record.SetInt(kStateResultKey, results | flags);
  // A state that could not be checked is raised to an error, even if the check is set to give
  // warnings.
  if ((flags & kStateNotCheckable) != 0) record.SetName(kRecordActionTypeKey, ParamKeyRef{kErrorActionType});
}

bool XAVCheckSealvantState::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t severity = SeverityTextOf(record);
  int32_t results = 0;
  record.GetInt(kStateResultKey, results);
  // One record can give several lines, all with the same severity, as each set bit has a text of
  // its own.
  for (const ResultText& r : kResults)
    if ((results & r.bit) != 0) writer.AddResult(severity, CheckText(r.text));
  EndCheckReport(writer);
  return IsWarningRecord(record);
}

void XAVCheckSealvantState::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckSealvantState::ToEditor(UIDialog& dialog) const {
  XAVStateProfileService* service = GetStateProfileService();
  if (auto* popup = dynamic_cast<PopupMenu*>(dialog.GetControl(kProfilePopup))) {
    const GText none = CheckText(kNoProfileText);
    // The first entry shows "No Profile" unless a stored copy exists and the service can name it.
    GText stored = none;
    if (fHasStoredProfile && fStoredProfile && service != nullptr)
      service->GetProfileName(fStoredProfile->dict, stored);
    std::vector<GText> entries = {stored, GText(), none};
    // The browsed file is added right after the three fixed entries and so lands at position 3,
    // which is kBrowsedChoice.
    if (fBrowsedProfile) {
      entries.emplace_back();
      fBrowsedProfile->GetName(entries.back());
    }
    std::vector<GText> database;
    if (service != nullptr) service->GetDatabaseProfileNames(database);
    // The empty entry in front of the names puts the first database profile at 4, or at 5 with a
    // browsed file, as CopyChosenProfile expects. With an empty database the separator is left out
    // too.
    if (!database.empty()) {
      entries.emplace_back();
      entries.insert(entries.end(), database.begin(), database.end());
    }
    popup->SetItems(entries);
    // The choice is an index into the list, so it can only be set once the items are in place.
    popup->SetValue(fProfileChoice);
  }
  // Both radio buttons show one flag, so exactly one of them is on. They can be used only while
  // the preflight box is checked, as the profile controls need the profile box.
  dialog.SetControlValue(kPreflightedRadio, fPreflightedOnly ? 1 : 0);
  dialog.SetControlValue(kWithoutErrorsRadio, fPreflightedOnly ? 0 : 1);
  dialog.SetControlValue(kProfileBox, fCheckProfile ? 1 : 0);
  dialog.EnableControl(kProfilePopup, fCheckProfile);
  dialog.EnableControl(kBrowseButton, fCheckProfile);
  dialog.SetControlValue(kPreflightBox, fCheckPreflight ? 1 : 0);
  dialog.EnableControl(kPreflightedRadio, fCheckPreflight);
  dialog.EnableControl(kWithoutErrorsRadio, fCheckPreflight);
}

void XAVCheckSealvantState::BrowseProfile(UIDialog& dialog) {
  XAVStateProfileService* service = GetStateProfileService();
  if (service == nullptr) return;
  GFile file;
  // Cancelling the dialog or naming a file that does not exist leaves the earlier browsed file and
  // the choice untouched.
  if (!ChooseFileToOpen(file, CheckText(kChooseProfileText), service->GetProfileFileType(), false) ||
      !file.Exists())
    return;
  auto* popup = dynamic_cast<PopupMenu*>(dialog.GetControl(kProfilePopup));
  // The old file's entry is deleted before the new one is opened. Otherwise a second browsed entry
  // would push the database profiles one place further than CopyChosenProfile allows for.
  if (fBrowsedProfile) {
    fBrowsedProfile.reset();
    if (popup != nullptr) popup->DeleteItem(kBrowsedChoice);
  }
  fBrowsedProfile = service->OpenProfileFile(file);
  if (fBrowsedProfile) {
    GText name;
    fBrowsedProfile->GetName(name);
    // Inserting at position 3 moves the separator and the database names down by one. The choice
    // is set to the new entry right after, so no old index is left pointing at a shifted item.
    if (popup != nullptr) popup->InsertItem(kBrowsedChoice, name);
    fProfileChoice = kBrowsedChoice;
  } else {
    ShowAlert(kInvalidProfileTitle, kInvalidProfileMessage, kStopIcon, kAlertOK, 0, 0, GBytes(), 0);
    // The browsed entry no longer exists here, so the choice falls back to the stored profile,
    // which is always entry 0.
    fProfileChoice = kStoredChoice;
  }
  dialog.SetControlValue(kProfilePopup, fProfileChoice);
}

void XAVCheckSealvantState::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    // The position is kept as it is, even for an empty entry; CopyChosenProfile later treats that
    // as no profile.
    case kProfilePopup: fProfileChoice = dialog.GetControlValue(kProfilePopup); break;
    case kBrowseButton: BrowseProfile(dialog); break;
    case kProfileBox: fCheckProfile = dialog.IsControlChecked(kProfileBox); break;
    case kPreflightBox: fCheckPreflight = dialog.IsControlChecked(kPreflightBox); break;
    case kPreflightedRadio: fPreflightedOnly = true; break;
    case kWithoutErrorsRadio: fPreflightedOnly = false; break;
    default: break;
  }
  dialog.Update();
}
