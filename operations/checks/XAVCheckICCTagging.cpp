/*
 * Judges the fill and stroke colours of objects by whether they are ICC based, in one of three
 * modes: 0 hits what is not ICC based, 1 hits what does not use the chosen profile, and 2 hits
 * what is ICC based. IsHit makes the decision, TestObject groups the hits into records by mode,
 * object kind and profile, and Report turns those records into lines. The profile is held as a
 * colour, a file, a file name and a description, which are set and dropped together by TakeProfile
 * and DropProfile. The editor methods share a static list of generic profiles that holds one
 * colour space at a time.
 */
#include "operations/checks/XAVCheckICCTagging.h"

#include <vector>

#include "foundation/system/GFile.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XARepositoryColor.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/ICCProfileChoice.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/resources/XAICCSpaceCache.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// These four numbers are the stored form of the check, so changing one would leave settings saved
// earlier unread.
constexpr int32_t kModeKey = 1;
constexpr int32_t kSpaceKindKey = 2;
constexpr int32_t kFileNameKey = 3;
constexpr int32_t kDescriptionKey = 4;
// Keys of the report records.
constexpr int32_t kRecordModeKey = 16;
// Present only in records of mode 1, where it tells apart hits against different profiles.
constexpr int32_t kRecordProfileKey = 17;
constexpr int32_t kRecordKindKey = 19;

// The object kinds of the records.
constexpr int32_t kTextRecord = 0x4000;
constexpr int32_t kImageRecord = 0x8000;
constexpr int32_t kLineArtRecord = 0x800;

constexpr uint32_t kNoneText = 90530;
constexpr uint32_t kSelectProfileText = 471702;
constexpr uint32_t kNoProfileText = 471703;
constexpr uint32_t kBrowseText = 472452;
constexpr uint32_t kSpaceNames = 441020;

// The editor's controls.
constexpr int32_t kNotTaggedRadio = 0;
constexpr int32_t kTaggedRadio = 1;
constexpr int32_t kProfileRadio = 2;
constexpr int32_t kSpaceCaption = 10;
constexpr int32_t kProfileCaption = 11;
constexpr int32_t kSpacePopup = 20;
constexpr int32_t kProfilePopup = 21;
// The colour space kinds of the space pop-up's items.
constexpr int32_t kPopupKinds[4] = {0, 1, 2, 5};
// The frames for the other platform are kept in the table, as every
// platform's editor shares it; this one does not use them.
constexpr int32_t kOtherPlatform = 4;

constexpr int32_t kEditorWords[] = {
    kClassView, 500141, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassRadioButton, kNotTaggedRadio,  30, 4, 0, 0, 210, 16,  2, 1, 492620,  0,
    kClassRadioButton, kTaggedRadio,  30, 4, 0, 20, 210, 16,  2, 1, 492621,  0,
    kClassRadioButton, kProfileRadio,  30, 4, 0, 40, 280, 16,  2, 1, 492622,  0,
    kClassCaption, kSpaceCaption,  30, 4, 20, 60, 190, 16,  2, 1, 471700,  0,
    kClassPopupMenu, kSpacePopup,  30, 4, 220, 60, 60, 22,  7, 1, 441020,  0,
    kClassCaption, kProfileCaption,  30, 4, 20, 90, 80, 16,  2, 1, 471701,  0,
    kClassPopupMenu, kProfilePopup,  30, 4, 110, 87, 185, 22,  7, 1, 90530,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

const GStringTableEntry kTexts[] = {
    {410620, "Check ICC tagging"},
    {410621, "Check Object is not ICC tagged"},
    {410622, "Check Object is ICC tagged"},
    {410623, "Check Object is not tagged with ICC profile %1"},
    {492620, "Object is not ICC tagged"},
    {492621, "Object is ICC tagged"},
    {492622, "Object is tagged with a specific ICC profile"},
    {471700, "Tag objects with color space:"},
    {471701, "with ICC profile:"},
    {471702, "Select Profile"},
    {kNoProfileText, "Line %1: No ICC profile selected"},
    {441020, "Gray"},
    {441021, "RGB"},
    {441022, "CMYK"},
    {441023, "Lab"},
    {90530, "(None)"},
    {308470, "Text is not tagged with an ICC profile"},
    {308471, "Line art is not tagged with an ICC profile"},
    {308472, "Image is not tagged with an ICC profile"},
    {308473, "Text is not tagged with ICC profile %1"},
    {308474, "Line art is not tagged with ICC profile %1"},
    {308475, "Image is not tagged with ICC profile %1"},
    {308476, "Text is tagged with an ICC profile"},
    {308477, "Line art is tagged with an ICC profile"},
    {308478, "Image is tagged with an ICC profile"},
};

// The generic profiles of one colour space, as the last editor listed them.
GICCProfileFileArray& GenericProfileList() {
  // One list serves all instances of the check. It is created at the first call, so it does not
  // depend on the order in which static objects are built.
  static GICCProfileFileArray list;
  return list;
}

class CheckICCTaggingRegistration : public XAVCheckRegistration {
 public:
  CheckICCTaggingRegistration()
      : XAVCheckRegistration("XAVCheckICCTagging",
                             [] { return static_cast<XAVOperation*>(new XAVCheckICCTagging(0, nullptr)); }, kTexts,
                             static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0])) {}
  void Init() override {
    GenericProfileList().RemoveAll();
    XAVCheckRegistration::Init();
  }
  // The static list would otherwise keep its profiles until the program ends, so they are released
  // here before the base class finishes.
  void Exit() override {
    GenericProfileList().RemoveAll();
    XAVCheckRegistration::Exit();
  }
};
CheckICCTaggingRegistration gRegistration;

// The result text of a record's mode and object kind; 0 for another mode.
uint32_t ResultTextOf(int32_t mode, int32_t kind) {
  // Each mode owns three consecutive texts in the order text, line art, image. Mode 1 with an
  // image gives 308473 + 2 = 308475, "Image is not tagged with ICC profile %1". A kind that is
  // neither line art nor image gets the wording for text.
  uint32_t base = 0;
  switch (mode) {
    case 0: base = 308470; break;
    case 1: base = 308473; break;
    case 2: base = 308476; break;
    default: return 0;
  }
  if (kind == kLineArtRecord) return base + 1;
  if (kind == kImageRecord) return base + 2;
  return base;
}

// Bytes stored in the system's ANSI encoding, as text.
GText SystemText(const GBytes& bytes) { return GText(bytes, GetSystemEncoding()); }

// The bytes of a text as the ICC space cache names its entries.
GBytes NameBytes(const GText& text) {
  GBytes bytes;
  bytes.Assign(text.Data(), text.Length());
  return bytes;
}

// The result is on the same scale as colorSpaceKind and kPopupKinds, so it can be compared with
// them directly.
int32_t DeviceKindOf(const XAColor& color) { return ColorFamilyToIndex(color.GetICCDeviceFamily()); }

// The record's line for its mode and kind; empty for another mode.
GText RecordMessage(const XACosDict& record, bool& known) {
  // The start value of -1 matches no mode, so a record without a stored mode ends up as unknown
  // instead of passing for mode 0.
  int32_t mode = -1, kind = 0;
  record.GetInt(kRecordModeKey, mode);
  record.GetInt(kRecordKindKey, kind);
  const uint32_t id = ResultTextOf(mode, kind);
  known = id != 0;
  if (!known) return GText();
  GText message = CheckText(id);
  if (mode == 1) {
    GBytes profile;
    record.GetString(kRecordProfileKey, profile);
    message.Format1(SystemText(profile));
  }
  return message;
}
}  // namespace

XAVCheckICCTagging::XAVCheckICCTagging(int32_t kind, const GFile* profile) {
  SetTypeCode(kCheckICCTaggingCode);
  // A kind other than 1 or 2 becomes mode 0. The profile matters only for kind 1, and the colour
  // space is taken from it only when its colour could be loaded; otherwise colorSpaceKind keeps
  // its initial value.
  if (kind == 1) {
    taggingMode = 1;
    if (profile != nullptr) {
      LoadICCColorFromFile(*profile, profileColor);
      GText name;
      profileColor.GetProfileName(name);
      profileDescription = NameBytes(name);
      profile->GetFileName(profileFileName);
      if (profileColor.IsValid()) colorSpaceKind = DeviceKindOf(profileColor);
    }
  } else {
    taggingMode = kind == 2 ? 2 : 0;
  }
}

XAVCheckICCTagging::XAVCheckICCTagging(const XAVCheckICCTagging& other)
    : XAVOperation(other), XAVCheck(other), XAVObjectCheckScope(other), taggingMode(other.taggingMode) {
  // The remaining members matter to IsHit in mode 1 only, so a copy in another mode keeps their
  // initial values.
  if (taggingMode != 1) return;
  colorSpaceKind = other.colorSpaceKind;
  profileFile = other.profileFile;
  // An invalid colour is handed over as null, so the copy is reset instead of taking over the
  // invalid one.
  profileColor.Reset(other.profileColor.IsValid() ? &other.profileColor : nullptr);
  profileFileName = other.profileFileName;
  profileDescription = other.profileDescription;
}

void XAVCheckICCTagging::GetName(GText& out) const { out = CheckText(410620); }

void XAVCheckICCTagging::GetDescription(GText& out) const {
  if (taggingMode == 2) {
    out = CheckText(410621);
  } else if (taggingMode == 1) {
    out = CheckText(410623);
    out.Format1(profileDescription.IsEmpty() ? CheckText(kNoneText) : SystemText(profileDescription));
  } else {
    out = CheckText(410622);
  }
}

void XAVCheckICCTagging::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kModeKey, taggingMode);
  dict.SetInt(kSpaceKindKey, colorSpaceKind);
  // ReadProperties stops at the same point for the other modes. A key added below this line is
  // therefore stored for mode 1 only.
  if (taggingMode != 1) return;
  dict.SetText(kFileNameKey, profileFileName);
  dict.SetString(kDescriptionKey, profileDescription, false);
  StoreRepositoryColor(dict, GetRepositoryKey(), kCheckICCTaggingCode, profileColor, repository);
}

void XAVCheckICCTagging::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(kModeKey, taggingMode);
  dict.GetInt(kSpaceKindKey, colorSpaceKind);
  // Cleared in every mode, so that a file from earlier settings cannot stay behind. In mode 1 it
  // is looked up again among the generic profiles by colour space and file name, which is why both
  // are read first.
  profileFile.Clear();
  if (taggingMode != 1) return;
  if (!dict.GetText(kFileNameKey, profileFileName)) profileFileName.Clear();
  FindGenericProfile(colorSpaceKind, profileFileName, profileFile);
  if (!dict.GetString(kDescriptionKey, profileDescription)) profileDescription = GBytes();
  // The description doubles as the name of the cache entry. When the cache has the profile, its
  // colour is used and the repository is not consulted.
  const int32_t cached = XAICCSpaceCache::IndexOf(profileDescription);
  if (cached >= 0 && XAICCSpaceCache::GetAt(cached) != nullptr) {
    profileColor.Assign(*XAICCSpaceCache::GetAt(cached));
    return;
  }
  if (repository == nullptr || !dict.Has(GetRepositoryKey())) return;
  XAColor stored(-1.0);
  ReadRepositoryColor(dict, GetRepositoryKey(), *repository, stored);
  // A stored colour is accepted only if it is ICC based and belongs to the chosen colour space.
  // Otherwise all parts of the profile are dropped, so that no file name or description remains
  // without its colour.
  if (stored.IsValid() && stored.GetFamily() == kColorFamilyICCBased && DeviceKindOf(stored) == colorSpaceKind)
    profileColor.Assign(stored);
  else
    DropProfile();
}

// A profile of another colour space than the chosen one shows in the
// editor as none chosen, and is refused as such.
bool XAVCheckICCTagging::Validate(GText& message) const {
  // Modes 0 and 2 need no profile and are always valid. Mode 1 needs a valid ICC based colour
  // whose device kind equals colorSpaceKind.
  if (taggingMode != 1) return true;
  if (profileColor.IsValid() && profileColor.GetFamily() == kColorFamilyICCBased &&
      DeviceKindOf(profileColor) == colorSpaceKind)
    return true;
  CopyLocalizedText(kNoProfileText, message);
  return false;
}

// Emptying the list at both ends of a run means that the next ToEditor lists the generic profiles
// afresh.
void XAVCheckICCTagging::BeginRun() { GenericProfileList().RemoveAll(); }

void XAVCheckICCTagging::EndRun() { GenericProfileList().RemoveAll(); }

// Clears all four parts together; clearing only some would let the editor, the saved settings and
// the judgement disagree about the chosen profile.
void XAVCheckICCTagging::DropProfile() {
  profileColor.Reset(nullptr);
  profileFile.Clear();
  profileFileName.Clear();
  profileDescription = GBytes();
}

void XAVCheckICCTagging::TakeProfile(const GICCProfileFile& file) {
  // An invalid file means that no profile was chosen, so the previous one is dropped and not kept.
  if (!file.IsValid()) return DropProfile();
  profileFile = file;
  LoadICCColorFromFile(file.GetFile(), profileColor);
  GText name;
  profileColor.GetProfileName(name);
  // These bytes are also the key for the cache lookup in ReadProperties and for grouping records
  // in TestObject, so they must be built with NameBytes everywhere.
  profileDescription = NameBytes(name);
  file.GetFile().GetName(profileFileName);
}

bool XAVCheckICCTagging::IsHit(const XAColor& color) const {
  XAColor judged(color);
  // An indexed colour is judged by its base space: a palette over an ICC based space counts as
  // tagged. The work is done on a copy, so the caller's colour stays unchanged.
  if (judged.GetFamily() == kColorFamilyIndexed) judged.ResolveToBase(false);
  const int32_t family = judged.GetFamily();
  if (family == kColorFamilyICCBased) {
    if (taggingMode == 0) return false;
    if (taggingMode == 2) return true;
    // With no usable profile to compare with, every ICC based colour is a hit in mode 1.
    if (!profileColor.IsValid() || profileColor.GetFamily() != kColorFamilyICCBased) return true;
    GICCProfile used, chosen;
    judged.GetICCProfile(used);
    profileColor.GetICCProfile(chosen);
    return !SameICCProfile(used, chosen);
  }
  // Separation, DeviceN and every other family.
  return taggingMode != 2;
}

void XAVCheckICCTagging::TestObject(XANode& item, XARecordDatabase* report) {
  auto* element = item.AsElement();
  if (element == nullptr) return;
  const bool text = element->IsKindOf(kTextRunKind);
  const bool image = !text && element->IsKindOf(kImageKind);
  // Whatever is neither text nor image is recorded as line art.
  const int32_t kind = text ? kTextRecord : image ? kImageRecord : kLineArtRecord;
  bool hit = false;
  // Images are judged by their fill colour even when HasFill is false.
  if (element->HasFill() || element->IsKindOf(kImageKind)) {
    XAColor fill(-1.0);
    element->GetFillColor(fill);
    hit = IsHit(fill);
  }
  // The stroke is looked at only when the fill was no hit, so an object with two offending colours
  // is still entered once.
  if (!hit && element->HasStroke()) {
    XAColor stroke(-1.0);
    element->GetStrokeColor(stroke);
    hit = IsHit(stroke);
  }
  if (!hit) return;
  // Outside report data mode, hits of the same mode, kind and profile share a record. In that mode
  // the search is skipped and each hit opens a record of its own.
  if (!IsReportDataMode()) {
    XACosDict record = XACosDict::OpenChildAt(report, kCheckICCTaggingCode, 0);
    const int32_t count = record.CountChildren(kCheckICCTaggingCode);
    // The first record of this mode, kind and profile stays the first.
    XAFoundRecord& found = fFoundRecords[kind == kTextRecord ? 0 : kind == kImageRecord ? 1 : 2];
    // The remembered places hold for one profile only. When the description changes, all three are
    // reset, because a place kept for the old profile would collect hits under the wrong name.
    if (!(fFoundProfile == profileDescription)) {
      fFoundProfile = profileDescription;
      for (XAFoundRecord& place : fFoundRecords) place = XAFoundRecord();
    }
    // This shortcut avoids the search below for each further hit; text, images and line art each
    // have their own place.
    if (found.Reselect(report, record, kCheckICCTaggingCode, count, taggingMode)) {
      WriteObjectEntry(record, *element, false);
      return;
    }
    // The search compares everything that the report line depends on: mode, kind and, in mode 1,
    // the profile. The first match is remembered for the following hits.
    for (int32_t i = 0; i < count; ++i) {
      record.SelectChild(kCheckICCTaggingCode, i);
      int32_t mode = -1, recordKind = -1;
      if (!record.GetInt(kRecordModeKey, mode) || mode != taggingMode) continue;
      if (!record.GetInt(kRecordKindKey, recordKind) || recordKind != kind) continue;
      if (taggingMode == 1) {
        GBytes profile;
        if (!record.GetString(kRecordProfileKey, profile) || !(profile == profileDescription)) continue;
      }
      found.Keep(report, record, i, taggingMode);
      WriteObjectEntry(record, *element, false);
      return;
    }
  }
  // The new record is not remembered here; the next hit of its kind finds it through the search
  // and keeps it then. The keys written below are the ones the search compares, so both places
  // must change together.
  XACosDict record = XACosDict::OpenChild(report, kCheckICCTaggingCode, true);
  WriteObjectEntry(record, *element, false);
  record.SetInt(kRecordModeKey, taggingMode);
  record.SetInt(kRecordKindKey, kind);
  if (taggingMode == 1) record.SetString(kRecordProfileKey, profileDescription);
}

bool XAVCheckICCTagging::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckICCTaggingCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckICCTaggingCode, i);
    // Severity is taken into account before the mode is checked, so a record with an unknown mode
    // prints no line but still affects the result.
    result = IsWarningRecord(record) && result;
    int32_t mode = -1, kind = 0;
    record.GetInt(kRecordModeKey, mode);
    record.GetInt(kRecordKindKey, kind);
    const uint32_t id = ResultTextOf(mode, kind);
    if (id == 0) continue;
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    if (mode == 1) {
      GBytes profile;
      record.GetString(kRecordProfileKey, profile);
      // Pages are counted from 0 in the reference and from 1 in the report, so page 0 is shown as
      // 1.
      writer.AddCountedResultWithText(SeverityTextOf(record), id, SystemText(profile), OccurrencesOf(record), 1,
                                      ref.page + 1, ref);
    } else {
      writer.AddCountedResult(SeverityTextOf(record), id, OccurrencesOf(record), 1, ref.page + 1, ref);
    }
  }
  EndCheckReport(writer);
  return result;
}

void XAVCheckICCTagging::GetReportName(XACosDict& record, GText& out) const {
  bool known = false;
  GText message = RecordMessage(record, known);
  // For an unknown mode the caller's text is left as it was.
  if (known) out = message;
}

void XAVCheckICCTagging::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckICCTagging::ToEditor(UIDialog& dialog) const {
  // A mode outside 0 to 2, for instance from stored settings, is turned into 0 so that exactly one
  // radio button is set.
  if (taggingMode != 1 && taggingMode != 2) taggingMode = 0;
  const int32_t mode = taggingMode;
  dialog.SetControlValue(kNotTaggedRadio, mode == 2 ? 1 : 0);
  dialog.SetControlValue(kTaggedRadio, mode == 0 ? 1 : 0);
  dialog.SetControlValue(kProfileRadio, mode == 1 ? 1 : 0);
  for (const int32_t id : {kSpaceCaption, kSpacePopup, kProfileCaption, kProfilePopup})
    dialog.EnableControl(id, mode == 1);

  if (auto* spaces = dynamic_cast<PopupMenu*>(dialog.GetControl(kSpacePopup))) {
    if (spaces->GetItemCount() != 4) {
      std::vector<GText> items;
      for (uint32_t i = 0; i < 4; ++i) items.push_back(CheckText(kSpaceNames + i));
      spaces->SetItems(items);
    }
  }
  // Translates the kind into the item's position: kind 5 is item 3, "Lab". A kind that is not in
  // the table shows the first item, while colorSpaceKind itself stays unchanged.
  int32_t spaceItem = 0;
  for (int32_t i = 0; i < 4; ++i)
    if (kPopupKinds[i] == colorSpaceKind) spaceItem = i;
  dialog.SetControlValue(kSpacePopup, spaceItem);

  GICCProfileFileArray& listed = GenericProfileList();
  // The list holds a single colour space, so its first entry is enough to tell whether it still
  // fits. If not, it is emptied and filled again for the chosen space.
  if (listed.Count() > 0 && listed[0].GetColorCode() != ICCCodeOfKind(colorSpaceKind)) listed.RemoveAll();
  if (listed.Count() == 0) AppendGenericProfiles(colorSpaceKind, listed);

  // The state tells how the pop-up is laid out: 0 for no profile of this colour space, 1 for a
  // profile that is not among the generic ones, 2 for a generic one. FromEditor needs it to read
  // the chosen position.
  profileListState = 0;
  int32_t found = -1;
  if (profileColor.IsValid() && DeviceKindOf(profileColor) == colorSpaceKind) {
    profileListState = 1;
    if (!profileFile.IsUnloaded())
      for (int32_t i = 0; i < listed.Count() && found < 0; ++i)
        if (GFileEquals(listed[i].GetFile(), profileFile.GetFile())) found = i;
    if (found >= 0) profileListState = 2;
  }
  auto* profiles = dynamic_cast<PopupMenu*>(dialog.GetControl(kProfilePopup));
  if (profiles == nullptr) return;
  std::vector<GText> items;
  // Without a profile, a prompt and an empty item come first, which moves the browse item from
  // position 0 to 2 and the first generic profile from 2 to 4.
  if (profileListState == 0) {
    items.push_back(CheckText(kSelectProfileText));
    items.emplace_back();
  }
  items.push_back(GetLocalizedText(kBrowseText));
  items.emplace_back();
  for (const GICCProfileFile& entry : listed) items.push_back(entry.GetDescription());
  // A profile from elsewhere is added as the last item under its file name, so that the pop-up can
  // show it as selected.
  if (profileListState == 1) items.push_back(profileFileName);
  profiles->SetItems(items);
  if (profileListState == 0)
    profiles->SetValue(0);
  else if (profileListState == 2)
    profiles->SetValue(found + 2);
  else
    profiles->SetValue(static_cast<int32_t>(items.size()) - 1);
}

void XAVCheckICCTagging::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    // The radio buttons state the rule that objects must meet, while the mode tells what is hit.
    // "Object is not ICC tagged" thus sets mode 2, which hits the tagged objects.
    case kNotTaggedRadio: taggingMode = 2; break;
    case kTaggedRadio: taggingMode = 0; break;
    case kProfileRadio: taggingMode = 1; break;
    case kSpacePopup: {
      const int32_t item = dialog.GetControlValue(kSpacePopup);
      if (item >= 0 && item < 4) colorSpaceKind = kPopupKinds[item];
      // The chosen profile is kept here. ToEditor shows it as none while the colour spaces differ,
      // and shows it again once its own space is selected.
      GenericProfileList().RemoveAll();
      break;
    }
    case kProfilePopup: {
      GICCProfileFileArray& listed = GenericProfileList();
      // Subtracting the leading items makes 0 the first generic profile and -2 the browse item in
      // each layout: 2 - 4 without a profile, 0 - 2 with one.
      const int32_t choice = dialog.GetControlValue(kProfilePopup) - (profileListState == 0 ? 4 : 2);
      GICCProfileFile chosen;
      if (profileListState == 1 && choice == listed.Count()) {
        // The last item: the profile stays as it is.
        break;
      }
      if (choice == -2)
        ChooseProfile(chosen);
      else if (choice >= 0 && choice < listed.Count())
        chosen = listed[choice];
      // Any other position leaves the chosen file as it was created, and TakeProfile drops the
      // current profile if that file is not valid.
      TakeProfile(chosen);
      break;
    }
    default:
      break;
  }
  dialog.Update();
}

bool XAVCheckICCTagging::ChooseProfile(GICCProfileFile& out) const {
  // Only profiles of the selected colour space are accepted, as Validate would refuse one of
  // another space.
  const int32_t wanted = ICCCodeOfKind(colorSpaceKind);
  return BrowseForICCProfile([wanted](int32_t code) { return code == wanted; }, out);
}
