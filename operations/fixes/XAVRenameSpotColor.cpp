/*
 * Renames spot colourants in Separation and DeviceN colour spaces by a table of old and new names.
 * SaveOldValue() works out the new fill and stroke colours, and ApplyNewValue() sets them; for
 * shadings and for images without a fill it builds a new host element instead. The names are
 * changed in copies of the colour spaces, so other users of the original keep theirs. Undo and
 * redo either set the remembered colours or swap the saved host element. The table is filled
 * through the editor, the stored properties or AddRenameEntry().
 */
#include "operations/fixes/XAVRenameSpotColor.h"

#include <algorithm>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "color/ImageSampleRecord.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAImage.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
using Renaming = std::vector<std::pair<std::string, std::string>>;
// WriteProperties() and ReadProperties() share these keys; with other values, tables stored
// earlier could not be read.
constexpr int32_t kCountKey = 1, kFirstEntryKey = 100;

class RenameSpotColorRegistration : public GModule {
 public:
  RenameSpotColorRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRenameSpotColor",
                      [] { return static_cast<XAVOperation*>(new XAVRenameSpotColor); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {492570, "Rename Spot Color"},
        {113161, "Renamed spot color"},
        {308493, "Renamed spot color"},
        {492571, "Add"},
        {492572, "Remove"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RenameSpotColorRegistration gRegistration;

// Editor controls.
constexpr int32_t kTableList = 1, kRemoveButton = 2, kAddButton = 3, kFromField = 4, kToField = 5;
// The button entries carry 492571 and 492572, the text ids that Init() registers as "Add" and
// "Remove", so both places must change together.
constexpr int32_t kEditorWords[] = {
    kClassView, 500132, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 240,  1,
    kClassTabListBox, kTableList,  30, 4, 0, 0, 300, 170,  0,
    kClassEditField, kFromField,  30, 4, 0, 180, 120, 22,  0,
    kClassEditField, kToField,  30, 4, 130, 180, 120, 22,  0,
    kClassTextButton, kAddButton,  30, 4, 0, 212, 90, 22,  2, 1, 492571,  0,
    kClassTextButton, kRemoveButton,  30, 4, 100, 212, 90, 22,  2, 1, 492572,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// A table row: the two names (system code page) joined by an arrow between
// tabs.
GText RowText(const std::string& from, const std::string& to) {
  // The two tabs split the row into three columns, which match the three positions set in
  // ToEditor().
  GText row(GBytes(from.c_str()), GetSystemEncoding());
  row.Append(GText("\t->\t"));
  row.Append(GText(GBytes(to.c_str()), GetSystemEncoding()));
  return row;
}

// A field's text in the system code page.
std::string FieldName(UIDialog& editor, int32_t id) {
  GText text;
  editor.GetControlText(id, text);
  GBytes bytes;
  text.ConvertTo(bytes, GetSystemEncoding());
  // Built by length, so that null bytes inside the name survive and can be rejected later. Those
  // at the end are stripped, as they would make an otherwise good name unusable.
  std::string name(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
  while (!name.empty() && name.back() == '\0') name.pop_back();
  return name;
}

bool IsName(CosObj o, const char* name) {
  return CosObjGetType(o) == CosName && CosNameValue(o) == ASAtomFromString(name);
}

// The new name of a colourant name, or null when it keeps its name.
const std::string* RenamedName(CosObj name, const Renaming& renaming) {
  if (CosObjGetType(name) != CosName) return nullptr;
  const char* text = ASAtomGetString(CosNameValue(name));
  // The first pair with this old name decides. A pair with equal names gives null, so callers
  // leave the object untouched.
  for (const auto& pair : renaming)
    if (pair.first == text) return pair.first != pair.second ? &pair.second : nullptr;
  return nullptr;
}

// Each entry is looked up once by its old name, so renamings do not chain: with A to B and B to C,
// the array [A B] becomes [B C].
void RenameNamesArray(CosObj names, const Renaming& renaming) {
  if (CosObjGetType(names) != CosArray) return;
  for (ASInt32 i = 0; i < CosArrayLength(names); ++i)
    if (const std::string* to = RenamedName(CosArrayGet(names, i), renaming))
      CosArrayPut(names, i, CosNewName(CosObjGetDoc(names), false, ASAtomFromString(to->c_str())));
}

struct KeyCollector {
  std::vector<ASAtom> keys;
};
// Returning true keeps the enumeration going. The keys are only gathered here, because the
// dictionary must not be changed while it is being enumerated.
ASBool CollectKey(CosObj key, CosObj, void* data) {
  static_cast<KeyCollector*>(data)->keys.push_back(CosNameValue(key));
  return true;
}

void RenameDictKeys(CosObj dict, const Renaming& renaming) {
  if (CosObjGetType(dict) != CosDict) return;
  KeyCollector collected;
  CosObjEnum(dict, &CollectKey, &collected);
  // All renamed entries are taken out before any is put back. When A and B trade names, writing
  // A's value under B at once would overwrite B's value before it had been read.
  std::vector<std::pair<std::string, CosObj>> moved;
  for (ASAtom key : collected.keys) {
    const CosObj name = CosNewName(CosObjGetDoc(dict), false, key);
    if (const std::string* to = RenamedName(name, renaming)) {
      moved.emplace_back(*to, CosDictGet(dict, key));
      CosDictRemove(dict, key);
    }
  }
  for (const auto& [to, value] : moved) {
    CosDictPut(dict, ASAtomFromString(to.c_str()), value);
    // A value can itself be a colour space, as in "Colorants", where each holds its own name.
    // Values of other types, such as the numbers in "Solidities", are turned away by the array
    // test.
    XAVRenameSpotColor::RenameInColorSpace(value, renaming);
  }
}
}  // namespace

XAVRenameSpotColor::XAVRenameSpotColor() { SetTypeCode(kRenameSpotColorCode); }

// The virtual bases are initialised here by the most derived class. The cache is left out on
// purpose of ownership: ClearCache() releases its spaces, and two objects holding the same ones
// would release them twice.
XAVRenameSpotColor::XAVRenameSpotColor(const XAVRenameSpotColor& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVGraphicChange(other),
      XAVImageChange(other),
      XAVShadingChange(other),
      fTable(other.fTable),
      fFillChanged(other.fFillChanged),
      fOldFill(other.fOldFill),
      fNewFill(other.fNewFill),
      fStrokeChanged(other.fStrokeChanged),
      fOldStroke(other.fOldStroke),
      fNewStroke(other.fNewStroke),
      fSaved(other.fSaved) {
  // Each object holds its own reference to the saved element, as each destructor releases one.
  if (fSaved != nullptr) PDEAcquire(fSaved);
}

XAVRenameSpotColor::~XAVRenameSpotColor() {
  ReleaseSaved();
  ClearCache();
}

// The copy constructor adds a reference and the release here drops this object's own, so the count
// goes from 1 to 2 and back to 1, now held by the clone.
XAVOperation* XAVRenameSpotColor::Clone() const {
  auto* clone = new XAVRenameSpotColor(*this);
  // The recorded clone alone holds the saved element.
  const_cast<XAVRenameSpotColor*>(this)->ReleaseSaved();
  return clone;
}

void XAVRenameSpotColor::ReleaseSaved() {
  if (fSaved != nullptr) PDERelease(fSaved);
  fSaved = nullptr;
}

// Accepts 1 to 127 bytes without a null byte. Such a byte would cut the name short when it is
// passed on as a C string.
bool XAVRenameSpotColor::IsUsableColorantName(const std::string& name) {
  return !name.empty() && name.size() <= 127 && name.find('\0') == std::string::npos;
}

// An empty old name is allowed and stands for any colourant, as BuildRenaming() shows. An entry
// with the same old name is overwritten in its place: with A to B in the table, adding A to C
// leaves the single row A to C.
bool XAVRenameSpotColor::AddRenameEntry(const std::string& from, const std::string& to) {
  if (!IsUsableColorantName(to) || (!from.empty() && !IsUsableColorantName(from))) return false;
  for (auto it = fTable.rbegin(); it != fTable.rend(); ++it) {
    if (it->first != from) continue;
    it->second = to;
    return true;
  }
  fTable.emplace_back(from, to);
  return true;
}

// Lists every colourant of the colour with its resulting name, unchanged ones included. It returns
// false when no row applies or when two colourants would end up with the same name; the colour
// then stays as it is.
bool XAVRenameSpotColor::BuildRenaming(const XAColor& color, Renaming& out) const {
  out.clear();
  GBytesArray names;
  color.GetColorantNameList(names);
  bool renames = false, collision = false;
  for (int32_t i = 0; i < names.Count(); ++i) {
    const std::string name(names[i].CStr() != nullptr ? names[i].CStr() : "");
    std::string to = name;
    // Searched from the end, so the last usable matching row wins. With the rows "" to X and A to
    // B, colourant A becomes B and colourant C becomes X. In the reverse order both would become
    // X.
    for (auto it = fTable.rbegin(); it != fTable.rend(); ++it) {
      if (!IsUsableColorantName(it->second)) continue;
      if (!it->first.empty() && it->first != name) continue;
      // A row with equal names still ends the search, so it protects a colourant from a more
      // general row above it.
      if (it->first != it->second) {
        renames = true;
        to = it->second;
      }
      break;
    }
    // Several colourants named "None" may stand in one DeviceN space, so they are no collision.
    // Otherwise names must differ: [A B] with both renamed to X is refused.
    if (to != "None" && i > 0)
      for (const auto& pair : out) collision = collision || pair.second == to;
    out.emplace_back(name, to);
  }
  return renames && !collision;
}

// Changes the given object in place, so callers pass a copy. Together with RenameDictKeys() it
// also reaches the colour spaces nested in the attributes.
void XAVRenameSpotColor::RenameInColorSpace(CosObj space, const Renaming& renaming) {
  // Only an Indexed space leads to another round, with its base space; the bound ends a chain that
  // refers back to itself.
  for (int depth = 0; depth < 8; ++depth) {
    if (CosObjGetType(space) != CosArray || CosArrayLength(space) < 2) return;
    CosObj family = CosArrayGet(space, 0);
    if (IsName(family, "Separation")) {
      if (const std::string* to = RenamedName(CosArrayGet(space, 1), renaming))
        CosArrayPut(space, 1, CosNewName(CosObjGetDoc(space), false, ASAtomFromString(to->c_str())));
      return;
    }
    if (IsName(family, "Indexed")) {
      space = CosArrayGet(space, 1);
      continue;
    }
    if (!IsName(family, "DeviceN")) return;
    RenameNamesArray(CosArrayGet(space, 1), renaming);
    // The attributes are the optional fifth element, at index 4; a DeviceN array of four has only
    // the names to change.
    if (CosArrayLength(space) <= 4) return;
    CosObj attributes = CosArrayGet(space, 4);
    if (CosObjGetType(attributes) != CosDict) return;
    // The keys here repeat the colourant names, so they must follow the names array or they would
    // no longer refer to a colourant of the space. The same holds for the mixing hints below.
    RenameDictKeys(CosDictGet(attributes, ASAtomFromString("Colorants")), renaming);
    CosObj hints = CosDictGet(attributes, ASAtomFromString("MixingHints"));
    if (CosObjGetType(hints) == CosDict) {
      RenameNamesArray(CosDictGet(hints, ASAtomFromString("PrintingOrder")), renaming);
      RenameDictKeys(CosDictGet(hints, ASAtomFromString("Solidities")), renaming);
      RenameDictKeys(CosDictGet(hints, ASAtomFromString("DotGain")), renaming);
    }
    return;
  }
}

bool XAVRenameSpotColor::RenamedColor(const XAColor& color, XAColor& out) {
  if (!color.IsValid()) return false;
  const int32_t family = color.GetFamily();
  if (family != kColorFamilySeparation && family != kColorFamilyDeviceN) return false;
  Renaming renaming;
  if (!BuildRenaming(color, renaming)) return false;
  PDEColorSpace source = color.GetColorSpace();
  PDEColorSpace renamed = nullptr;
  // Colours that share a host colour space share its renamed copy. An entry fits only the table it
  // was made with, so the cache is emptied at the end of a run.
  const auto cached = fCache.find(source);
  if (cached != fCache.end()) {
    renamed = cached->second;
  } else {
    RunInHostFrame([&] {
      CosObj original{};
      PDEColorSpaceGetCosObj(reinterpret_cast<PDEObject>(source), &original);
      CosObj copy = CopyCosObjToDoc(original, CosObjGetDoc(original), false);
      RenameInColorSpace(copy, renaming);
      renamed = PDEColorSpaceCreateFromCosObj(&copy);
    });
    // A failure is not cached, and the colour is reported as unchanged.
    if (renamed == nullptr) return false;
    fCache[source] = renamed;
  }
  // The new colour takes over the old specification and exchanges only the space, so its colour
  // values stay the same.
  XAColorSpec spec = color.GetSpec();
  spec.space = renamed;
  out.InitFrom(spec);
  return out.IsValid();
}

void XAVRenameSpotColor::ClearCache() {
  // The cache owns the renamed spaces it holds; the source spaces are only keys and are not
  // released.
  for (auto& [source, renamed] : fCache) PDERelease(reinterpret_cast<PDEObject>(renamed));
  fCache.clear();
}

void XAVRenameSpotColor::EndRun() { ClearCache(); }

void XAVRenameSpotColor::GetName(GText& out) const { CopyLocalizedText(492570, out); }

void XAVRenameSpotColor::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kCountKey, static_cast<int32_t>(fTable.size()));
  for (size_t i = 0; i < fTable.size(); ++i) {
    // Each row takes two keys: row 0 uses 100 and 101, row 1 uses 102 and 103.
    const auto key = static_cast<int32_t>(kFirstEntryKey + 2 * i);
    dict.SetString(key, GBytes(fTable[i].first.c_str()), false);
    dict.SetString(key + 1, GBytes(fTable[i].second.c_str()), false);
  }
}

void XAVRenameSpotColor::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t count = 0;
  // Properties without a count give an empty table.
  if (!dict.GetInt(kCountKey, count)) count = 0;
  fTable.clear();
  for (int32_t i = 0; i < count; ++i) {
    GBytes from, to;
    const int32_t key = kFirstEntryKey + 2 * i;
    // A damaged count stops at the first missing entry.
    if (!dict.GetString(key, from) || !dict.GetString(key + 1, to)) break;
    // Kept byte for byte, so that a name with a null byte is seen as
    // unusable rather than cut short.
    fTable.emplace_back(std::string(reinterpret_cast<const char*>(from.Data()), from.Length()),
                        std::string(reinterpret_cast<const char*>(to.Data()), to.Length()));
  }
}

bool XAVRenameSpotColor::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, 308493);
}

// Has to run before ApplyNewValue() on the same element, which relies on the flags and new colours
// set here. Both flags are cleared first, so an element that is skipped keeps nothing from the one
// before.
void XAVRenameSpotColor::SaveOldValue(XANode& node) {
  fFillChanged = fStrokeChanged = false;
  auto* element = node.AsElement();
  // Images other than masks and shadings keep their spaces here.
  if (element == nullptr || element->IsKindOf(kShadingElementKind) ||
      (element->IsKindOf(kImageKind) && !element->HasFill()))
    return;
  if (element->HasFill()) {
    element->GetFillColor(fOldFill);
    fFillChanged = RenamedColor(fOldFill, fNewFill);
  }
  if (element->HasStroke() && !element->IsKindOf(kImageKind)) {
    element->GetStrokeColor(fOldStroke);
    fStrokeChanged = RenamedColor(fOldStroke, fNewStroke);
  }
}

bool XAVRenameSpotColor::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return false;
  // Shadings and images that are not masks have their colour space in the object itself, not in a
  // fill colour, so the host element must be rebuilt.
  if (element->IsKindOf(kShadingElementKind)) return RenameShadingSpace(*element);
  if (element->IsKindOf(kImageKind) && !element->HasFill()) return RenameImageSpace(*element);
  if (fFillChanged) element->SetFillColor(fNewFill, false);
  if (fStrokeChanged) element->SetStrokeColor(fNewStroke, false);
  return fFillChanged || fStrokeChanged;
}

void XAVRenameSpotColor::RestoreOldValue(XANode& node) {
  // If an element was saved, the change was a replacement and the swap is the whole undo;
  // otherwise the old colours are set.
  if (SwapSaved(node)) return;
  auto* element = node.AsElement();
  if (element == nullptr) return;
  if (fFillChanged) element->SetFillColor(fOldFill, false);
  if (fStrokeChanged) element->SetStrokeColor(fOldStroke, false);
}

void XAVRenameSpotColor::ReapplyNewValue(XANode& node) {
  if (SwapSaved(node)) return;
  auto* element = node.AsElement();
  if (element == nullptr) return;
  if (fFillChanged) element->SetFillColor(fNewFill, false);
  if (fStrokeChanged) element->SetStrokeColor(fNewStroke, false);
}

// Puts the saved element in place and keeps the one it displaces. The same call therefore serves
// undo and redo, each swap preparing the next one.
bool XAVRenameSpotColor::SwapSaved(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr || fSaved == nullptr) return false;
  fSaved = element->ReplaceHostElement(fSaved);
  return true;
}

bool XAVRenameSpotColor::SpaceRenaming(const XAElement& element, Renaming& out) const {
  XAColor color(-1.0);
  element.GetFillColor(color);
  if (!color.IsValid()) return false;
  // An Indexed space has no colourant names of its own, so the base space supplies them;
  // RenameInColorSpace() steps through to the base in the same way.
  if (color.GetFamily() == kColorFamilyIndexed) color.ResolveToBase(false);
  const int32_t family = color.GetFamily();
  return (family == kColorFamilySeparation || family == kColorFamilyDeviceN) && BuildRenaming(color, out);
}

bool XAVRenameSpotColor::RenameImageSpace(XAElement& element) {
  auto* image = dynamic_cast<XAImage*>(&element);
  Renaming renaming;
  // Inline images keep their spaces.
  if (image == nullptr || !PDEImageIsCosObj(static_cast<PDEImage>(image->GetHostElement())) ||
      !SpaceRenaming(*image, renaming))
    return false;
  auto host = static_cast<PDEImage>(image->GetHostElement());
  PDEImage fresh = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    const CosObj original = image->GetImageCosObj();
    CosObj copy = CopyCosObjToDoc(original, CosObjGetDoc(original), true);
    RenameInColorSpace(CosDictGet(CosStreamDict(copy), ASAtomFromString("ColorSpace")), renaming);
    ASFixedMatrix m;
    image->GetMatrix(m);
    fresh = PDEImageCreateFromCosObj(&copy, &m, nullptr, nullptr);
    // The new element does not take its graphics state from the image object, so the old element's
    // state is carried over.
    PDEGraphicState gs;
    PDEElementGetGState(host, &gs, sizeof gs);
    PDEElementSetGState(fresh, &gs, sizeof gs);
    CopyImageInterpolateAndStructParents(host, fresh);
  });
  // An error can strike after the new image was created, as when the state is copied; it is then
  // released and the page keeps the old image.
  if (error != 0 || fresh == nullptr) {
    if (fresh != nullptr) PDERelease(fresh);
    return false;
  }
  // An element saved earlier is released before its pointer is overwritten, or its reference would
  // be lost.
  ReleaseSaved();
  fSaved = image->ReplaceHostElement(fresh);
  return true;
}

bool XAVRenameSpotColor::RenameShadingSpace(XAElement& shading) {
  Renaming renaming;
  if (!SpaceRenaming(shading, renaming)) return false;
  PDEElement host = shading.GetHostElement();
  PDEShading fresh = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    CosObj original{};
    PDEShadingGetCosObj(host, &original);
    CosObj copy = CopyCosObjToDoc(original, CosObjGetDoc(original), CosObjIsIndirect(original) != 0);
    // A shading is either a stream or a plain dictionary; the "ColorSpace" entry is in the
    // dictionary in both cases.
    CosObj dict = CosObjGetType(copy) == CosStream ? CosStreamDict(copy) : copy;
    RenameInColorSpace(CosDictGet(dict, ASAtomFromString("ColorSpace")), renaming);
    ASFixedMatrix m;
    shading.GetMatrix(m);
    fresh = PDEShadingCreateFromCosObj(&copy, &m);
    PDEGraphicState gs;
    PDEElementGetGState(host, &gs, sizeof gs);
    PDEElementSetGState(fresh, &gs, sizeof gs);
  });
  if (error != 0 || fresh == nullptr) {
    if (fresh != nullptr) PDERelease(fresh);
    return false;
  }
  // Reached only with a complete replacement, so a failure above leaves both the page and the
  // saved element as they were.
  ReleaseSaved();
  fSaved = shading.ReplaceHostElement(fresh);
  return true;
}

void XAVRenameSpotColor::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
}

void XAVRenameSpotColor::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVRenameSpotColor::ToEditor(UIDialog& editor) const {
  auto* list = dynamic_cast<TabListBox*>(editor.GetControl(kTableList));
  if (list == nullptr) return;
  const int32_t columns[3] = {3, 140, 160};
  list->SetColumnPositions(columns, 3);
  // The list is rebuilt from the table in the same order, since FromEditor() uses the row number
  // as the index into the table.
  list->DeleteAllItems();
  for (const auto& entry : fTable) list->AppendItem(RowText(entry.first, entry.second));
  editor.EnableControl(kRemoveButton, list->GetValue() != -1);
}

// The list and the table change together, so the editor is not refreshed.
void XAVRenameSpotColor::FromEditor(UIDialog& editor, int32_t control) {
  auto* list = dynamic_cast<TabListBox*>(editor.GetControl(kTableList));
  if (list == nullptr) return;
  if (control == kRemoveButton) {
    const int32_t row = list->GetValue();
    // Guards against no selection, which reads as -1, and against a row beyond the table.
    if (row >= 0 && row < static_cast<int32_t>(fTable.size())) {
      list->DeleteItem(row);
      fTable.erase(fTable.begin() + row);
    }
  } else if (control == kAddButton) {
    const std::string from = FieldName(editor, kFromField), to = FieldName(editor, kToField);
    // The names are added as typed, without a check; BuildRenaming() passes over rows whose new
    // name is unusable.
    fTable.emplace_back(from, to);
    list->AppendItem(RowText(from, to));
  }
  editor.EnableControl(kRemoveButton, list->GetValue() != -1);
}
