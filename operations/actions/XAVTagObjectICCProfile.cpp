/*
 * Converts an element's colours into one ICC-based space and keeps what undo needs to turn them
 * back. The profile comes from the editor, from stored settings or from a setter, and ends up as
 * fProfileColor. ApplyNewValue first has ResolveProfileColor move that colour into a space of the
 * current document, then converts the image, or the fill and stroke. The list of spaces and the
 * editor's profile list are shared by all operations of this type, so BeginRun and EndRun empty
 * them. Undo and redo rely on the flags, old colours and saved image that the last apply left.
 */
#include "operations/actions/XAVTagObjectICCProfile.h"

#include <string>

#include "binding/CosCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "color/GICCProfileService.h"
#include "color/GICCProfileSet.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XARepositoryColor.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XARepositoryElements.h"
#include "binding/HostFrame.h"
#include "operations/framework/XAVReportEntry.h"
#include "operations/framework/XAVVisitors.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/resources/XAICCSpaceCache.h"
#include "ui/toolkit/ListControls.h"
#include "operations/selections/ICCProfileChoice.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kTypeCode = 2066;
// WriteProperties and ReadProperties meet through these two keys, so changing a number makes
// settings already stored fall back to family 0 and an empty name.
constexpr int32_t kFamilyKey = 1;
constexpr int32_t kProfileNameKey = 2;
constexpr uint32_t kNoProfileText = 471703;

// The editor's controls and the family indexes of the family pop-up.
constexpr int32_t kFamilyPopup = 1;
constexpr int32_t kProfilePopup = 3;
// Indexed by pop-up item: item 3 is family 5, which ToEditor maps back to item 3. The order must
// match the four texts from 441020 on, which ToEditor loads in sequence.
constexpr int32_t kPopupFamilies[4] = {0, 1, 2, 5};
// The ICC profile entry of the file-type table.
// The profile dialog offers the first ICC profile file type alone and names
// a refused file with its extension.
const ICCProfileBrowseStyle kBrowseStyle{{6}, true, 3};
constexpr int32_t kEditorWords[] = {
    kClassView, 500089, kEditorLanguageEnUS, 30, 4, 253, 35, 300, 300, 1,
    kClassCaption, 0, 30, 4, 0, 0, 190, 16, 2, 1, 471700, 0,
    kClassPopupMenu, kFamilyPopup, 30, 4, 200, 0, 60, 22, 0,
    kClassCaption, 2, 30, 4, 0, 30, 80, 16, 2, 1, 471701, 0,
    kClassPopupMenu, kProfilePopup, 30, 4, 90, 27, 190, 22, 0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The colour-space code of a family index (Gray 1, RGB 2, CMYK 3, Lab 4),
// and back.
int32_t FamilyCode(int32_t family) { return family == 5 ? 4 : family + 1; }
// The reverse of FamilyCode: code 3 gives 2, code 4 gives 5, and a code outside 1 to 4 gives -1.
int32_t CodeFamily(int32_t code) { return code == 4 ? 5 : code >= 1 && code <= 3 ? code - 1 : -1; }

// The editor's list of the family's generic profiles.
GICCProfileFileArray& EditorProfiles() {
  static GICCProfileFileArray profiles;
  return profiles;
}

// The run's ICC-based colours: those the document has and those the run
// made, so that every element of the run shares one space per profile.
struct RunColors {
  // At most one entry per ICC profile is wanted here: additions are made only after FindSameSpace
  // has found no match.
  GArray<XAColor> colors;
  // Kept apart from the list itself, because a document without ICC-based colours leaves the list
  // empty and would otherwise be scanned again for every element.
  bool collected = false;
};
RunColors& Run() {
  static RunColors run;
  return run;
}

class TagICCRegistration : public GModule {
 public:
  // Runs while the program's static objects are built, through gRegistration below. It only
  // registers the module and the maker; texts wait for Init.
  TagICCRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVTagObjectICCProfile",
                      [] { return static_cast<XAVOperation*>(new XAVTagObjectICCProfile(false)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {400420, "Tag Object with an ICC profile"},
        {400421, "Tag with ICC profile %1"},
        {90530, "(None)"},
        {112066, "Tag object"},
        {308114, "Changed ICC profile tag (%1x)"},
        {441020, "Gray"},
        {441021, "RGB"},
        {441022, "CMYK"},
        {441023, "Lab"},
        {471700, "Tag objects with color space:"},
        {471701, "with ICC profile:"},
        {471702, "Select Profile"},
        {kNoProfileText, "Line %1: No ICC profile selected"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    Run().colors.RemoveAll();
    Run().collected = false;
    SetStarted(true);
  }
  void Exit() override {
    Run().colors.RemoveAll();
    EditorProfiles().RemoveAll();
    SetStarted(false);
  }
};
TagICCRegistration gRegistration;

// The entry whose space can stand for the colour's: an ICC-based space of
// the same profile (the same profile data, whatever else its stream's
// dictionary says).
int32_t FindSameSpace(const GArray<XAColor>& colors, const XAColor& color) {
  if (color.GetFamily() != kColorFamilyICCBased) return -1;
  GICCProfile wanted;
  color.GetICCProfile(wanted);
  for (int32_t i = 0; i < colors.Count(); ++i) {
    if (colors[i].GetFamily() != kColorFamilyICCBased) continue;
    // Comparing the spaces comes first, so the entry's profile is read out and compared only when
    // the spaces differ.
    if (colors[i].SameColorSpace(color)) return i;
    GICCProfile known;
    colors[i].GetICCProfile(known);
    if (SameICCProfile(wanted, known)) return i;
  }
  return -1;
}

// The ICC-based colours of every page of the edit's document.
void CollectDocumentColors(XAEditContext& edit, GArray<XAColor>& out) {
  // The visitor gathers into a list of its own, and the loop at the end moves over only colours
  // whose profile is not in out yet. A profile used on ten pages is therefore kept once.
  GArray<XAColor> found;
  XAVObjectRefVisitor visitor(&found);
  const int32_t pages = edit.GetDocument() != nullptr ? PDDocGetNumPages(edit.GetDocument()) : 0;
  // Each page is read on its own node: the edit's page finder keeps one
  // page at a time, so reading another through it would let go of the page
  // whose element the run is tagging.
  for (int32_t p = 0; p < pages; ++p) {
    XAPage page(edit.GetDocument(), p);
    page.AcceptExecute(visitor);
  }
  for (const XAColor& color : found)
    if (FindSameSpace(out, color) < 0) out.Append(color);
}
}  // namespace

XAVTagObjectICCProfile::XAVTagObjectICCProfile(bool logged) {
  SetTypeCode(kTypeCode);
  SetEnabled(logged);
}

XAVTagObjectICCProfile::XAVTagObjectICCProfile(const XAVTagObjectICCProfile& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVGraphicChange(other),
      fOldFill(other.fOldFill),
      fOldStroke(other.fOldStroke),
      fProfileColor(other.fProfileColor),
      fSavedImage(other.fSavedImage),
      fFamily(other.fFamily),
      fProfileFile(other.fProfileFile),
      fProfileName(other.fProfileName),
      fFillTagged(other.fFillTagged),
      fStrokeTagged(other.fStrokeTagged) {
  // The member copy above duplicated only the pointer. This reference pairs with the release in
  // the copy's destructor.
  if (fSavedImage != nullptr) PDEAcquire(fSavedImage);
}

XAVTagObjectICCProfile::~XAVTagObjectICCProfile() {
  if (fSavedImage != nullptr) PDERelease(fSavedImage);
}

// Hands the saved image over: the copy constructor adds a reference for the clone, then this
// operation gives up its own and forgets the pointer. The count ends where it began, and the
// working operation can go on to the next element without touching the clone's undo image.
XAVOperation* XAVTagObjectICCProfile::Clone() const {
  auto* clone = new XAVTagObjectICCProfile(*this);
  if (fSavedImage != nullptr) {
    PDERelease(fSavedImage);
    fSavedImage = nullptr;
  }
  return clone;
}

// A missing file leaves the profile, name and family all as they were.
void XAVTagObjectICCProfile::SetFromProfileFile(const GICCProfileFile& file, int32_t family) {
  if (!file.GetFile().Exists()) return;
  if (XAColor* cached = XAICCSpaceCache::Get(file.GetFile())) fProfileColor.Assign(*cached);
  fProfileFile = file;
  file.GetFile().GetName(fProfileName);
  fFamily = family;
}

void XAVTagObjectICCProfile::SetProfileColorFromFile(const GFile& file) {
  if (!file.Exists()) return;
  if (XAColor* cached = XAICCSpaceCache::Get(file)) fProfileColor.Assign(*cached);
}

// The family index is derived from the profile's device family, not from the colour's own family,
// which would be ICC-based for every such colour.
void XAVTagObjectICCProfile::SetFromColor(const XAColor& color) {
  fProfileColor.Assign(color);
  color.GetProfileName(fProfileName);
  fFamily = ColorFamilyToIndex(color.GetICCDeviceFamily());
}

void XAVTagObjectICCProfile::GetName(GText& out) const { CopyLocalizedText(400420, out); }

// The description is read from the profile file, not from fProfileName, so a profile set through
// SetFromColor alone does not supply the text.
void XAVTagObjectICCProfile::GetDescription(GText& out) const {
  CopyLocalizedText(400421, out);
  GText profile = fProfileFile.GetDescription();
  if (profile.Length() == 0) CopyLocalizedText(90530, profile);
  out.Format1(profile);
}

void XAVTagObjectICCProfile::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kFamilyKey, fFamily);
  dict.SetText(kProfileNameKey, fProfileName);
  // The colour is kept as the fill of a 100 x 100 rectangle in the
  // repository, under the name the settings store.
  StoreRepositoryColor(dict, GetRepositoryKey(), GetTypeCode(), fProfileColor, repository);
}

// The order matters: family and name are read first because FindGenericProfile searches by them,
// and the old file and colour are cleared so that nothing of an earlier profile survives a failed
// search.
void XAVTagObjectICCProfile::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetInt(kFamilyKey, fFamily)) fFamily = 0;
  if (!dict.GetText(kProfileNameKey, fProfileName)) fProfileName.Clear();
  fProfileFile.Clear();
  fProfileColor.Reset(nullptr);
  FindGenericProfile();
  // The colour stored with the settings wins over the generic profile of
  // the same name.
  if (repository != nullptr) ReadStoredColor(dict, *repository);
}

void XAVTagObjectICCProfile::FindGenericProfile() {
  if (!GICCProfileService::HasGenericProfiles()) return;
  // The generic profile of the family when its name is stored, else a
  // profile of that name among those the generic set lists.
  const int32_t kept = GICCProfileService::SetSource(1);
  GICCProfileSet* set = GICCProfileService::GetProfileSet(GICCProfileService::Get());
  GICCProfileFileArray listed;
  if (set != nullptr) set->LoadGeneric(fFamily, listed);
  GICCProfileService::SetSource(kept);
  // The first entry whose file name equals the stored name is taken. Without a match fProfileFile
  // stays as the caller left it, which is cleared in ReadProperties.
  for (const GICCProfileFile& entry : listed) {
    GText name;
    entry.GetFile().GetName(name);
    if (name == fProfileName) {
      fProfileFile = entry;
      break;
    }
  }
  if (!fProfileFile.IsUnloaded()) SetProfileColorFromFile(fProfileFile.GetFile());
}

void XAVTagObjectICCProfile::ReadStoredColor(const XAVPropertyDictionary& dict, XARepositoryDocument& repository) {
  ReadRepositoryColor(dict, GetRepositoryKey(), repository, fProfileColor);
}

bool XAVTagObjectICCProfile::Validate(GText& message) const {
  if (fProfileColor.IsValid()) return true;
  CopyLocalizedText(kNoProfileText, message);
  return false;
}

bool XAVTagObjectICCProfile::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, 308114);
}

// Spaces in the list belong to the document of one run. Carrying them into the next run could put
// a space of one document into another.
void XAVTagObjectICCProfile::BeginRun() {
  Run().colors.RemoveAll();
  Run().collected = false;
  EditorProfiles().RemoveAll();
}

void XAVTagObjectICCProfile::EndRun() {
  Run().colors.RemoveAll();
  Run().collected = false;
  EditorProfiles().RemoveAll();
}

void XAVTagObjectICCProfile::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVTagObjectICCProfile::ToEditor(UIDialog& dialog) const {
  if (auto* families = dynamic_cast<PopupMenu*>(dialog.GetControl(kFamilyPopup))) {
    // The four family names are set only once per dialog; later refreshes change just the selected
    // item.
    if (families->GetItemCount() != 4) {
      std::vector<GText> items;
      for (uint32_t i = 0; i < 4; ++i) items.push_back(GetLocalizedText(441020 + i));
      families->SetItems(items);
    }
    families->SetValue(fFamily == 5 ? 3 : fFamily);
  }
  GICCProfileFileArray& listed = EditorProfiles();
  // The first entry stands for the whole list, since one load brings in a single family. With
  // family 5 chosen, a list whose first code is not 4 is dropped and loaded anew.
  if (listed.Count() > 0 && listed[0].GetColorCode() != FamilyCode(fFamily)) listed.RemoveAll();
  if (listed.Count() == 0 && GICCProfileService::HasGenericProfiles()) {
    const int32_t kept = GICCProfileService::SetSource(1);
    if (GICCProfileSet* set = GICCProfileService::GetProfileSet(GICCProfileService::Get()))
      set->LoadGeneric(fFamily, listed);
    GICCProfileService::SetSource(kept);
  }
  // Mode 0 also covers a valid colour of another family: after the user switches from RGB to CMYK,
  // the RGB profile is no longer shown as the choice. FromEditor needs the mode to interpret item
  // positions, so it must be set on every fill.
  fPopupMode = 0;
  int32_t found = -1;
  if (fProfileColor.IsValid() && ColorFamilyToIndex(fProfileColor.GetICCDeviceFamily()) == fFamily) {
    fPopupMode = 1;
    if (!fProfileFile.IsUnloaded()) {
      for (int32_t i = 0; i < listed.Count() && found < 0; ++i)
        if (GFileEquals(listed[i].GetFile(), fProfileFile.GetFile())) found = i;
      if (found >= 0) fPopupMode = 2;
    }
  }
  auto* profiles = dynamic_cast<PopupMenu*>(dialog.GetControl(kProfilePopup));
  if (profiles == nullptr) return;
  std::vector<GText> items;
  // Only mode 0 puts a prompt and a blank item in front. The browse item is then at 2 and the
  // first profile at 4; in the other modes they are at 0 and 2.
  if (fPopupMode == 0) {
    items.push_back(GetLocalizedText(471702));
    items.emplace_back();
  }
  items.push_back(GetLocalizedText(472452));
  items.emplace_back();
  for (const GICCProfileFile& entry : listed) items.push_back(entry.GetDescription());
  // A profile outside the list goes last, so the listed entries keep their positions.
  if (fPopupMode == 1) items.push_back(fProfileName);
  profiles->SetItems(items);
  // In mode 2 the browse item and a blank precede the list, so found 0 selects item 2. In mode 1
  // the last item is the appended name.
  if (fPopupMode == 0)
    profiles->SetValue(0);
  else if (fPopupMode == 2)
    profiles->SetValue(found + 2);
  else
    profiles->SetValue(static_cast<int32_t>(items.size()) - 1);
}

void XAVTagObjectICCProfile::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kFamilyPopup) {
    const int32_t item = dialog.GetControlValue(kFamilyPopup);
    if (item < 0 || item > 3) return;
    fFamily = kPopupFamilies[item];
    // The list belongs to the old family; emptying it makes the next ToEditor load the new one.
    EditorProfiles().RemoveAll();
    dialog.Update();
    return;
  }
  if (control != kProfilePopup) return;
  // Turns the item into a list index, with -2 for browse. In mode 0 item 5 gives 1, the second
  // profile; in mode 2 item 3 gives the same. The prompt, the blanks and the name appended in mode
  // 1 fall outside the list and change nothing.
  const int32_t b = dialog.GetControlValue(kProfilePopup) - (fPopupMode == 0 ? 4 : 2);
  GICCProfileFileArray& listed = EditorProfiles();
  GICCProfileFile chosen;
  if (b == -2) {
    if (!BrowseForProfile(chosen)) return;
  } else if (b >= 0 && b < listed.Count()) {
    chosen = listed[b];
  } else {
    return;
  }
  if (!chosen.IsValid()) return;
  SetFromProfileFile(chosen, fFamily);
  dialog.Update();
}

bool XAVTagObjectICCProfile::BrowseForProfile(GICCProfileFile& out) const {
  const int32_t family = fFamily;
  return BrowseForICCProfile([family](int32_t code) { return CodeFamily(code) == family; }, out, kBrowseStyle);
}

// Needs a current edit with a document, otherwise the colour stays as it is. After the first
// element has resolved the colour, later calls find its space in the run's list.
void XAVTagObjectICCProfile::ResolveProfileColor() {
  XAEditContext* edit = XAEditContext::Current();
  if (edit == nullptr || edit->GetDocument() == nullptr) return;
  RunColors& run = Run();
  if (!run.collected) {
    // Set before the scan, so the document is read at most once per run.
    run.collected = true;
    CollectDocumentColors(*edit, run.colors);
  }
  const int32_t known = FindSameSpace(run.colors, fProfileColor);
  if (known >= 0) {
    // Only the space is exchanged; the rest of the colour's specification is kept.
    XAColorSpec spec = fProfileColor.GetSpec();
    spec.space = run.colors[known].GetColorSpace();
    XAColor shared(-1.0);
    shared.InitFrom(spec);
    fProfileColor.Assign(shared);
    return;
  }
  // A space from the cache or the settings can live in another document, and objects of one Cos
  // document cannot be referenced directly from another, hence the copy.
  CosObj copy = CopyCosObjToDoc(fProfileColor.GetCosColorSpace(), PDDocGetCosDoc(edit->GetDocument()), false);
  if (CosObjGetType(copy) == CosNull) return;
  XAColorSpec spec = fProfileColor.GetSpec();
  spec.space = PDEColorSpaceCreateFromCosObj(&copy);
  if (spec.space == nullptr) return;
  XAColor local(-1.0);
  local.InitFrom(spec);
  // Gives up the reference the create call returned. The colour goes on being used afterwards, so
  // InitFrom must have taken its own hold on the space before this point.
  PDERelease(reinterpret_cast<PDEObject>(spec.space));
  if (!local.IsValid()) return;
  fProfileColor.Assign(local);
  run.colors.Append(local);
}

// Returns true when at least one colour was changed. The flags are reset before any early return,
// so a refused element leaves nothing for undo to set back.
bool XAVTagObjectICCProfile::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  fFillTagged = false;
  fStrokeTagged = false;
  if (element == nullptr || !fProfileColor.IsValid()) return false;
  // An image left from an earlier element is released here, or its reference would be lost when
  // the pointer is overwritten.
  if (fSavedImage != nullptr) {
    PDERelease(fSavedImage);
    fSavedImage = nullptr;
  }
  ResolveProfileColor();
  if (element->IsKindOf(kImageKind) && !element->HasFill()) {
    // The image is rebuilt in the tagged space; the one it replaces is kept
    // as it was for undo.
    PDEElement held = element->GetHostElement();
    // The extra reference keeps the old image alive while the conversion replaces it. It passes to
    // fSavedImage if the host element really changed and is released otherwise.
    PDEAcquire(held);
    const bool changed = element->ConvertColorToSpaceOf(fProfileColor, true);
    if (changed && element->GetHostElement() != held)
      fSavedImage = held;
    else
      PDERelease(held);
    fFillTagged = changed;
    return changed;
  }
  if (element->HasFill()) {
    // The old colour must be read before the conversion, which overwrites it on the element.
    element->GetFillColor(fOldFill);
    fFillTagged = element->ConvertColorToSpaceOf(fProfileColor, true);
  }
  if (element->HasStroke()) {
    element->GetStrokeColor(fOldStroke);
    fStrokeTagged = element->ConvertColorToSpaceOf(fProfileColor, false);
  }
  return fFillTagged || fStrokeTagged;
}

// One exchange serves both directions: undo puts the old image in and keeps the tagged one, and
// redo does the reverse. Without a saved image, nothing happens.
void XAVTagObjectICCProfile::SwapSavedImage(XAElement& image) {
  if (fSavedImage == nullptr) return;
  PDEElement saved = fSavedImage;
  fSavedImage = image.ReplaceHostElement(saved);
}

// The image test must be the same as in ApplyNewValue, because it decides whether the old state
// was kept as a host element or as colours.
void XAVTagObjectICCProfile::RestoreOldValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return;
  if (element->IsKindOf(kImageKind) && !element->HasFill()) {
    SwapSavedImage(*element);
    return;
  }
  if (fFillTagged && element->HasFill()) element->SetFillColor(fOldFill, false);
  if (fStrokeTagged && element->HasStroke()) element->SetStrokeColor(fOldStroke, false);
}

void XAVTagObjectICCProfile::ReapplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return;
  if (element->IsKindOf(kImageKind) && !element->HasFill()) {
    SwapSavedImage(*element);
    return;
  }
  // Redo keeps no tagged colour: it converts the colour that undo has set back once more, into the
  // space already resolved in fProfileColor.
  if (fFillTagged && element->HasFill()) element->ConvertColorToSpaceOf(fProfileColor, true);
  if (fStrokeTagged && element->HasStroke()) element->ConvertColorToSpaceOf(fProfileColor, false);
}

void XAVTagObjectICCProfile::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  WriteTargetReportEntry(*this, report, node);
}
