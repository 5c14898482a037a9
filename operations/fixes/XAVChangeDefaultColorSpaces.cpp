/*
 * Sets, replaces or removes the DefaultGray, DefaultCMYK and DefaultRGB colour spaces in the
 * resources of pages and forms. An optional colour for each kind supplies the space to enter, and
 * a null colour means removal. ApplyNewValue finds the node's resource cache and changes it
 * through SetDefault, which keeps the old entries in fOld for RestoreOldValue. Stored settings
 * carry the colours as filled paths in a repository, while the editor reads its pop-ups with the
 * help of a shared EditorState. Two orders are in use: pop-ups run gray, RGB, CMYK, but fOld and
 * kEntries run gray, CMYK, RGB.
 */
#include "operations/fixes/XAVChangeDefaultColorSpaces.h"

#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/fixes/XACosFilterWalker.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XARepositoryElements.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/resources/XAICCSpaceCache.h"
#include "color/GICCProfileService.h"
#include "color/GICCProfileSet.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kOnlyIfAbsentKey = 1;
// These numbers are part of stored settings. Changing one would make ReadProperties miss the
// colour saved under it, and a missing colour means removal of the entry.
constexpr int32_t kGrayKey = 0x7FFFFFF0, kCMYKKey = 0x7FFFFFF1, kRGBKey = 0x7FFFFFF2;
constexpr uint32_t kNameText = 492850, kSummaryText = 308509, kRemoveText = 492851;
// The pop-ups have to stay numbered 1 to 3 without a gap: ToEditor loops from kGrayPopup to
// kCMYKPopup, and popup - kGrayPopup is the index into EditorState.
constexpr int32_t kGrayPopup = 1, kRGBPopup = 2, kCMYKPopup = 3, kOnlyIfAbsentCheck = 4;

constexpr int32_t kEditorWords[] = {
    kClassView, 500157, kEditorLanguageEnUS,  30, 4, 0, 0, 420, 130,  1,
    kClassCaption, 10,  30, 4, 10, 10, 60, 16,  2, 1, 440250,  0,
    kClassPopupMenu, kGrayPopup,  30, 4, 75, 8, 320, 20,  0,
    kClassCaption, 11,  30, 4, 10, 36, 60, 16,  2, 1, 440251,  0,
    kClassPopupMenu, kRGBPopup,  30, 4, 75, 34, 320, 20,  0,
    kClassCaption, 12,  30, 4, 10, 62, 60, 16,  2, 1, 440252,  0,
    kClassPopupMenu, kCMYKPopup,  30, 4, 75, 60, 320, 20,  0,
    kClassCheckBox, kOnlyIfAbsentCheck,  30, 4, 10, 92, 300, 16,  2, 1, 492852,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// What the editor shows, for the module's life: per pop-up the generic
// profiles listed and the colour shown as its second item.
struct EditorState {
  GICCProfileFileArray profiles[3];
  // Copies of the colours as they were when the pop-ups were filled. The second item can therefore
  // still be chosen after the fix's own colour has been reset.
  std::unique_ptr<XAColor> shown[3];
  void Clear() {
    for (int i = 0; i < 3; ++i) {
      profiles[i].RemoveAll();
      shown[i].reset();
    }
  }
};
// A local static is built at the first call, so it does not depend on the order in which files are
// initialised. Init and Exit both empty it, which keeps lists and colours from outliving the
// module's run.
EditorState& Editor() {
  static EditorState state;
  return state;
}
// The entries in the order the old values are kept.
const char* const kEntries[3] = {"DefaultGray", "DefaultCMYK", "DefaultRGB"};

class ChangeDefaultColorSpacesRegistration : public GModule {
 public:
  ChangeDefaultColorSpacesRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeDefaultColorSpaces",
                      [] { return static_cast<XAVOperation*>(new XAVChangeDefaultColorSpaces); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Change Default Color Spaces"},
        {113200, "Set default color spaces"},
        {kSummaryText, "Changed default color spaces (%1x)"},
        {kRemoveText, "Remove"},
        {492852, "Only if absent"},
        {440250, "Gray"},
        {440251, "RGB"},
        {440252, "CMYK"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    Editor().Clear();
    SetStarted(true);
  }
  void Exit() override {
    Editor().Clear();
    SetStarted(false);
  }
};
ChangeDefaultColorSpacesRegistration gRegistration;

// Null stays null, as it has a meaning of its own here: remove the entry.
std::unique_ptr<XAColor> CopyOf(const XAColor* color) {
  return color != nullptr ? std::make_unique<XAColor>(*color) : nullptr;
}

bool Exists(CosObj o) { return CosObjGetType(o) != CosNull; }

// An unknown name would land in slot 0, so only the three names of kEntries may be passed.
int SlotOf(const char* entry) {
  for (int i = 0; i < 3; ++i)
    if (std::string(kEntries[i]) == entry) return i;
  return 0;
}

// The node's resource cache and the document its entries go into.
AtomCosObjCache* HolderOf(XANode& node, CosDoc& doc) {
  // Pages and forms are resource caches themselves, so the pointer returned is the node seen
  // through that base. It stays owned by the caller, and doc is set only when there is a result.
  if (auto* page = dynamic_cast<XAPage*>(&node)) {
    doc = CosObjGetDoc(page->GetPageDict());
    return page;
  }
  if (auto* form = dynamic_cast<XAForm*>(&node)) {
    const CosObj cos = form->GetFormCosObj();
    // A form without a Cos object has no document into which a colour space could be copied.
    if (!Exists(cos)) return nullptr;
    doc = CosObjGetDoc(cos);
    return form;
  }
  return nullptr;
}

void NotePageChanged(XANode& node) {
  // Without a running edit nothing is noted; the change itself has been made all the same.
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(node.GetPageNumber(), true);
}

void WriteColor(XAVPropertyDictionary& dict, XARepositoryDocument* repository, int32_t key, const XAColor* color,
                int32_t typeCode) {
  if (color == nullptr) {
    // A null colour is stored as a missing key, which ReadColor gives back as null. A name left
    // here from an earlier save would bring the old colour back.
    dict.Remove(key);
    return;
  }
  GBytes name;
  // A name already in the dictionary is used again, so saving a second time stores the colour
  // under the same name instead of making a new one.
  if (!dict.GetString(key, name)) {
    name = MakeRepositoryName(repository, GBytes(std::to_string(typeCode).c_str()));
    dict.SetString(key, name, true);
  }
  // The colour travels as the fill of a small filled rectangle.
  PDEPath carrier = CreateRectanglePath(0, 0, 0x640000, 0x640000, false);
  // The sides of 0x640000 are 100 in 16.16 fixed point (0x64 is 100). The size has no bearing on
  // the result, as ReadColor takes nothing but the fill colour from the path.
  if (carrier == nullptr) return;
  PDEPathSetPaintOp(carrier, kPDEFill);
  {
    // The inner block ends the XAPath wrapper before the path beneath it is released.
    XAPath path(carrier);
    path.SetFillColor(*color, false);
    StoreRepositoryElement(repository, name, reinterpret_cast<PDEElement>(carrier));
  }
  PDERelease(reinterpret_cast<PDEObject>(carrier));
}

// Copies the profile stream of an ICC-based colour read from the repository
// into the document of the parameter store and rebuilds the colour on a
// space naming the copy, so that the colour no longer depends on the
// repository's document. The colour stays as it is when the copy fails.
void CopyProfileInto(CosDoc doc, XAColor& color) {
  const CosObj space = color.GetCosColorSpace();
  // An ICC-based space is an array of the family name and the profile stream, so a name or a
  // shorter array has no profile to copy.
  if (CosObjGetType(space) != CosArray || CosArrayLength(space) < 2) return;
  CosObj copy;
  if (!XACosFilterWalker::Run(CosArrayGet(space, 1), copy, doc, false, false, false)) return;
  CosObj rebuilt = CosNewArray(doc, false, 2);
  CosArrayPut(rebuilt, 0, CosNewName(doc, false, ASAtomFromString("ICCBased")));
  CosArrayPut(rebuilt, 1, copy);
  PDEColorSpace host = PDEColorSpaceCreateFromCosObj(&rebuilt);
  if (host == nullptr) return;
  XAColorSpec spec;
  // The spec brings along the colour's component values; only the space is exchanged for the one
  // built on the copied stream.
  color.CopyTo(spec);
  spec.space = host;
  XAColor onCopy(-1.0);
  onCopy.InitFrom(spec);
  PDERelease(reinterpret_cast<PDEObject>(host));
  // The caller's colour is replaced at the very end and only by a valid one, so a failure on the
  // way leaves it whole.
  if (onCopy.IsValid()) color = onCopy;
}

std::unique_ptr<XAColor> ReadColor(const XAVPropertyDictionary& dict, XARepositoryDocument* repository, int32_t key) {
  GBytes name;
  // Null is a result and not just a failure: the fix then removes the entry instead of setting it.
  if (!dict.GetString(key, name)) return nullptr;
  PDEElement carrier = FindRepositoryElement(repository, name);
  if (carrier == nullptr) return nullptr;
  auto color = std::make_unique<XAColor>(-1.0);
  {
    XAPath path(reinterpret_cast<PDEPath>(carrier));
    path.GetFillColor(*color);
  }
  PDERelease(reinterpret_cast<PDEObject>(carrier));
  // A profile the process already has a space for is read as that colour,
  // so that every fix names one space per profile.
  if (color->IsValid() && color->GetFamily() == kColorFamilyICCBased) {
    GText profile;
    color->GetProfileName(profile);
    GBytes name;
    profile.ConvertTo(name, GetSystemEncoding());
    // The cache is searched by profile name, converted to the system encoding first.
    const int32_t cached = XAICCSpaceCache::IndexOf(name);
    if (cached >= 0 && XAICCSpaceCache::GetAt(cached) != nullptr) {
      *color = *XAICCSpaceCache::GetAt(cached);
    } else {
      // The copy comes before the adding because later reads take the cached colour as it is.
      // Added first, it would go into the cache with a space that still names the repository's
      // document.
      CopyProfileInto(CosObjGetDoc(dict.Dict()), *color);
      XAICCSpaceCache::Add(*color);
    }
  }
  return color;
}
}  // namespace

XAVChangeDefaultColorSpaces::XAVChangeDefaultColorSpaces() {
  SetTypeCode(kChangeDefaultColorSpacesCode);
  // With null objects Exists gives false, so a slot that has not been filled yet counts as an
  // entry that was absent.
  for (CosObj& old : fOld) old = CosNewNull();
}

// The colours are copied in depth, since a fix and its clone each own theirs. fOld and fPageLevel
// go along because undo on a clone needs them. fShared is left out, so a clone does not take over
// the shared space objects.
XAVChangeDefaultColorSpaces::XAVChangeDefaultColorSpaces(const XAVChangeDefaultColorSpaces& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVPageChange(other),
      XAVFormChange(other),
      fGray(CopyOf(other.fGray.get())),
      fRGB(CopyOf(other.fRGB.get())),
      fCMYK(CopyOf(other.fCMYK.get())),
      fOnlyIfAbsent(other.fOnlyIfAbsent),
      fPageLevel(other.fPageLevel),
      fVisitedPage(other.fVisitedPage) {
  for (int i = 0; i < 3; ++i) fOld[i] = other.fOld[i];
}

void XAVChangeDefaultColorSpaces::SetDefaultColors(const XAColor* gray, const XAColor* rgb, const XAColor* cmyk) {
  fGray = CopyOf(gray);
  fRGB = CopyOf(rgb);
  fCMYK = CopyOf(cmyk);
}

void XAVChangeDefaultColorSpaces::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangeDefaultColorSpaces::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  WriteColor(dict, repository, kGrayKey, fGray.get(), GetTypeCode());
  WriteColor(dict, repository, kCMYKKey, fCMYK.get(), GetTypeCode());
  WriteColor(dict, repository, kRGBKey, fRGB.get(), GetTypeCode());
  dict.SetBool(kOnlyIfAbsentKey, fOnlyIfAbsent);
}

void XAVChangeDefaultColorSpaces::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  fGray = ReadColor(dict, repository, kGrayKey);
  fCMYK = ReadColor(dict, repository, kCMYKKey);
  fRGB = ReadColor(dict, repository, kRGBKey);
  if (!dict.GetBool(kOnlyIfAbsentKey, fOnlyIfAbsent)) fOnlyIfAbsent = false;
}

// A number other than the gray or RGB pop-up is taken for CMYK, so the callers keep to the range 1
// to 3.
std::unique_ptr<XAColor>& XAVChangeDefaultColorSpaces::ColorOfPopup(int32_t popup) {
  return popup == kGrayPopup ? fGray : popup == kRGBPopup ? fRGB : fCMYK;
}

const XAColor* XAVChangeDefaultColorSpaces::ColorOfPopup(int32_t popup) const {
  return popup == kGrayPopup ? fGray.get() : popup == kRGBPopup ? fRGB.get() : fCMYK.get();
}

void XAVChangeDefaultColorSpaces::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

// Fills a pop-up with Remove, the profile name of the present colour if there is one, an empty
// item and then the generic profiles. The first generic profile is thus item 3 with a colour and
// item 2 without one. FromEditor takes the item numbers apart by this layout, so the two have to
// change together.
void XAVChangeDefaultColorSpaces::ToEditor(UIDialog& editor) const {
  EditorState& state = Editor();
  for (int32_t popup = kGrayPopup; popup <= kCMYKPopup; ++popup) {
    auto* menu = dynamic_cast<PopupMenu*>(editor.GetControl(popup));
    // A pop-up that already has its items keeps them.
    if (menu == nullptr || menu->GetItemCount() > 0) continue;
    const int32_t kind = popup - kGrayPopup;
    const XAColor* color = ColorOfPopup(popup);
    state.shown[kind] = color != nullptr ? std::make_unique<XAColor>(*color) : nullptr;
    std::vector<GText> items;
    items.push_back(GetLocalizedText(kRemoveText));
    if (state.shown[kind]) {
      GText profile;
      state.shown[kind]->GetProfileName(profile);
      items.push_back(profile);
    }
    items.emplace_back();
    GICCProfileFileArray& listed = state.profiles[kind];
    if (listed.Count() == 0 && GICCProfileService::HasGenericProfiles()) {
      // The source is a setting of the whole service, so the value it had is kept and put back
      // right after the load. The profiles stay in the shared state and are not loaded again while
      // the list has entries.
      const int32_t kept = GICCProfileService::SetSource(1);
      if (GICCProfileSet* set = GICCProfileService::GetProfileSet(GICCProfileService::Get())) set->LoadGeneric(kind, listed);
      GICCProfileService::SetSource(kept);
    }
    for (int32_t i = 0; i < listed.Count(); ++i) items.push_back(listed[i].GetDescription());
    menu->SetItems(items);
    menu->SetValue(state.shown[kind] ? 1 : 0);
  }
  editor.SetControlValue(kOnlyIfAbsentCheck, fOnlyIfAbsent ? 1 : 0);
}

void XAVChangeDefaultColorSpaces::FromEditor(UIDialog& editor, int32_t control) {
  if (control >= kGrayPopup && control <= kCMYKPopup) {
    EditorState& state = Editor();
    const int32_t kind = control - kGrayPopup;
    const int32_t v = editor.GetControlValue(control);
    // The colour kept from filling the pop-up decides here, not the fix's present one, which
    // Remove may have reset since. Item 4 is profile 4 - 3 = 1 when a colour was shown and profile
    // 4 - 2 = 2 when none was. The empty item meets none of the conditions below and changes
    // nothing.
    const int32_t first = state.shown[kind] ? 3 : 2;
    std::unique_ptr<XAColor>& color = ColorOfPopup(control);
    if (v == 0) {
      color.reset();
    } else if (v == 1 && state.shown[kind]) {
      color = std::make_unique<XAColor>(*state.shown[kind]);
    } else if (v >= first && v - first < state.profiles[kind].Count()) {
      // A profile file that yields no colour leaves the present choice as it was. The colour is
      // taken as a copy, so the fix does not own the cached one.
      if (XAColor* profile = XAICCSpaceCache::Get(state.profiles[kind][v - first].GetFile()))
        color = std::make_unique<XAColor>(*profile);
    }
  } else if (control == kOnlyIfAbsentCheck) {
    fOnlyIfAbsent = editor.IsControlChecked(kOnlyIfAbsentCheck);
  }
  editor.Update();
}

void XAVChangeDefaultColorSpaces::VisitPage(XANode& page) {
  fVisitedPage = &page;
  XAVPageChange::VisitPage(page);
}

void XAVChangeDefaultColorSpaces::UndoChange() {
  // ApplyNewValue has set fPageLevel from the type of the node, and clones carry it along. It
  // tells whether the change was made on a page or on a form and so which way back to take.
  if (fPageLevel)
    UndoOnPage(*this);
  else
    ForwardToTargetA();
}

void XAVChangeDefaultColorSpaces::RedoChange() {
  if (fPageLevel)
    RedoOnPage(*this);
  else
    ForwardToTargetB();
}

bool XAVChangeDefaultColorSpaces::SetDefault(AtomCosObjCache& holder, CosDoc doc, const char* entry,
                                             const XAColor* color, CosObj& old) {
  const ASAtom name = ASAtomFromString(entry);
  // The old entry is read before any return, so it is there even when nothing changes.
  // RestoreOldValue relies on this, as it writes back all three entries after a change to just
  // one.
  old = holder.Get(name);
  if (color == nullptr) {
    // Removal is decided before fOnlyIfAbsent is looked at, so that setting limits only the
    // entering of spaces. An entry that does not exist counts as no change.
    if (!Exists(old)) return false;
    holder.MarkRemoved(name);
    return true;
  }
  if (Exists(old) && fOnlyIfAbsent) return false;
  XAColor valid(*color);
  valid.ValidOrBlack();
  const CosObj fresh = valid.GetCosColorSpace();
  // A device space cannot stand for itself.
  if (CosObjGetType(fresh) != CosArray) return false;
  // A space equal in content counts as no change, so a second run over the same page does not
  // replace the entry.
  if (Exists(old) && CosObjDeepEqual(fresh, old)) return false;
  // Pages given the same space share one object in their document.
  Shared& shared = fShared[SlotOf(entry)];
  // The copy made for an earlier page is used again as long as the document and the source space
  // match. Another document needs a copy of its own, because a Cos object belongs to one document.
  // With a slot for each entry the three kinds do not push each other out.
  if (shared.doc != doc || !Exists(shared.copy) || !CosObjDeepEqual(shared.source, fresh)) {
    CosObj copy = CopyCosObjToDoc(fresh, doc, true);
    if (!Exists(copy)) return false;
    InternCosObject(copy);
    shared = Shared{doc, fresh, copy};
  }
  holder.Put(name, shared.copy);
  return true;
}

bool XAVChangeDefaultColorSpaces::ApplyNewValue(XANode& node) {
  CosDoc doc = nullptr;
  AtomCosObjCache* holder = HolderOf(node, doc);
  if (holder == nullptr) return false;
  fPageLevel = dynamic_cast<XAPage*>(&node) != nullptr;
  // The indices into fOld follow kEntries (gray 0, CMYK 1, RGB 2), because RestoreOldValue pairs
  // the two by index. In the next two lines the call stands to the left of || so that it runs even
  // after an earlier change; skipped, it would neither set its entry nor save the old one.
  bool changed = SetDefault(*holder, doc, "DefaultCMYK", fCMYK.get(), fOld[1]);
  changed = SetDefault(*holder, doc, "DefaultGray", fGray.get(), fOld[0]) || changed;
  changed = SetDefault(*holder, doc, "DefaultRGB", fRGB.get(), fOld[2]) || changed;
  if (changed) NotePageChanged(node);
  return changed;
}

void XAVChangeDefaultColorSpaces::RestoreOldValue(XANode& node) {
  CosDoc doc = nullptr;
  AtomCosObjCache* holder = HolderOf(node, doc);
  if (holder == nullptr) return;
  // An entry that was left alone gets back the object it already had. One that was absent is
  // marked as removed, which takes out what the fix entered.
  for (int i = 0; i < 3; ++i) {
    const ASAtom name = ASAtomFromString(kEntries[i]);
    if (Exists(fOld[i]))
      holder->Put(name, fOld[i]);
    else
      holder->MarkRemoved(name);
  }
  NotePageChanged(node);
}

void XAVChangeDefaultColorSpaces::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  // A node that is an element is entered as an object; any other is entered by its page.
  if (auto* element = node.AsElement())
    WriteObjectEntry(record, *element, true);
  else
    WritePageEntry(record, node, true);
}

bool XAVChangeDefaultColorSpaces::Report(XACosDict& record, ReportWriter& writer) {
  // Stays true when there are no records. A single record that is not a warning is listed as an
  // error and makes the whole result false.
  bool allFixed = true;
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    const bool fixed = IsWarningRecord(record);
    allFixed = allFixed && fixed;
    GText line;
    CopyLocalizedText(kSummaryText, line);
    // The count takes the place of %1 in the text, so three occurrences read "Changed default
    // color spaces (3x)".
    line.Format1(GText(OccurrencesOf(record)));
    writer.AddResult(fixed ? kFixedSeverityText : kErrorSeverityText, line);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return allFixed;
}
