/*
 * Finds spot colour names that carry one suffix of a fixed list and queues their new names for a
 * rename step. GetDependencies creates that step and must run before the elements are visited,
 * because AddRename drops names while there is none. For each element, ApplyNewValue passes the
 * paint colours to Collect, which takes the colourant names out of Separation and DeviceN colours;
 * RenamedName then works out the new name. The chosen suffix is kept as an index into kSuffixes,
 * which the editor and the description share.
 */
#include "operations/fixes/XAVChangeSpotColorSuffix.h"

#include "color/XAColor.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/fixes/XAVRenameSpotColor.h"
#include "operations/framework/EditorFields.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/elements/XAImage.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kSuffixKey = 1;
constexpr int32_t kSuffixPopup = 1;
constexpr uint32_t kNameText = 492710, kDescriptionText = 492711, kFirstSuffixText = 492542;
// The order is shared with the texts from 492542 on and with the pop-up items: index 2 is "CVU",
// text 492544 and item 2. Stored settings hold the index, so a reordering would change what they
// mean.
const char* const kSuffixes[kSpotColorSuffixCount] = {"CV", "CVC", "CVU", "CVS", "CVP", "C", "U", "M"};

// The caption, then the pop-up with the suffix texts (after 492541).
constexpr int32_t kEditorWords[] = {
    kClassView, 500149, kEditorLanguageEnUS,  30, 4, 0, 0, 420, 40,  1,
    kClassCaption, 0,  30, 4, 10, 10, 200, 16,  2, 1, 492712,  0,
    kClassPopupMenu, kSuffixPopup,  30, 4, 215, 8, 100, 20,  18, 1, kFirstSuffixText - 1,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

class ChangeSpotColorSuffixRegistration : public GModule {
 public:
  ChangeSpotColorSuffixRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeSpotColorSuffix",
                      [] { return static_cast<XAVOperation*>(new XAVChangeSpotColorSuffix(0)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Change Spot Color Suffix"},
        {kDescriptionText, "Change Spot Color Suffix to %1"},
        {492712, "Change Spot Color Suffix to"},
        {113184, "Changed spot color suffix"},
        {492542, "CV"},
        {492543, "CVC"},
        {492544, "CVU"},
        {492545, "CVS"},
        {492546, "CVP"},
        {492547, "C"},
        {492548, "U"},
        {492549, "M"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangeSpotColorSuffixRegistration gRegistration;

// A suffix counts only after one of these characters, so that the last letter of an ordinary name
// in capitals, such as the M of "CREAM", is not taken for one.
bool SeparatesSuffix(char c) { return c == ' ' || c == '-' || c == '_' || (c >= '0' && c <= '9'); }

// The name must be longer than the suffix. RenamedName relies on this when it reads the character
// in front of the suffix, which would otherwise lie before the start of the string.
bool EndsWith(const std::string& name, const std::string& suffix) {
  return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string NameOf(const GBytes& bytes) { return bytes.CStr() != nullptr ? std::string(bytes.CStr()) : std::string(); }
}  // namespace

XAVChangeSpotColorSuffix::XAVChangeSpotColorSuffix(int32_t suffixIndex) : fSuffixIndex(suffixIndex) {
  SetTypeCode(kChangeSpotColorSuffixCode);
}

// The copy is written out because the unique_ptr member rules out a default one; fRename is left
// null. The virtual bases are named here since the most derived class has to initialise them.
XAVChangeSpotColorSuffix::XAVChangeSpotColorSuffix(const XAVChangeSpotColorSuffix& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVGraphicChange(other),
      XAVImageChange(other),
      fSuffixIndex(other.fSuffixIndex) {}

// Defined here, where XAVRenameSpotColor is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
XAVChangeSpotColorSuffix::~XAVChangeSpotColorSuffix() = default;

const char* XAVChangeSpotColorSuffix::SuffixAt(int32_t index) {
  return index >= 0 && index < kSpotColorSuffixCount ? kSuffixes[index] : nullptr;
}

std::string XAVChangeSpotColorSuffix::RenamedName(const std::string& name) const {
  // A stored index outside the list chooses no suffix: nothing is renamed.
  const char* chosen = SuffixAt(fSuffixIndex);
  if (chosen == nullptr) return name;
  std::string renamed = name;
  for (int32_t i = 0; i < kSpotColorSuffixCount; ++i) {
    const std::string suffix(kSuffixes[i]);
    // At most one suffix can pass both tests, as the suffixes hold letters only and must follow a
    // separator. With "U" chosen, "Warm Red CVC" fails for "C", which follows a V, passes for
    // "CVC", which follows a space, and becomes "Warm Red U".
    if (!EndsWith(name, suffix) || !SeparatesSuffix(name[name.size() - suffix.size() - 1])) continue;
    if (suffix == chosen) continue;
    renamed = name.substr(0, name.size() - suffix.size()) + chosen;
  }
  return renamed;
}

void XAVChangeSpotColorSuffix::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangeSpotColorSuffix::GetDescription(GText& out) const {
  CopyLocalizedText(kDescriptionText, out);
  GText suffix;
  // An index outside the list leaves the suffix text empty, so the description ends after "to".
  if (SuffixAt(fSuffixIndex) != nullptr) CopyLocalizedText(kFirstSuffixText + static_cast<uint32_t>(fSuffixIndex), suffix);
  out.Format1(suffix);
}

void XAVChangeSpotColorSuffix::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kSuffixKey, fSuffixIndex);
}

void XAVChangeSpotColorSuffix::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetInt(kSuffixKey, fSuffixIndex)) fSuffixIndex = 0;
}

void XAVChangeSpotColorSuffix::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangeSpotColorSuffix::ToEditor(UIDialog& editor) const {
  // The texts after the suffixes belong to other operations.
  KeepFirstPopupEntries(editor, kSuffixPopup, kSpotColorSuffixCount);
  if (SuffixAt(fSuffixIndex) != nullptr) editor.SetControlValue(kSuffixPopup, fSuffixIndex);
}

void XAVChangeSpotColorSuffix::FromEditor(UIDialog& editor, int32_t control) {
  if (control != kSuffixPopup) return;
  const int32_t index = editor.GetControlValue(kSuffixPopup);
  if (SuffixAt(index) != nullptr) fSuffixIndex = index;
  editor.Update();
}

GPtrArray* XAVChangeSpotColorSuffix::GetDependencies() {
  // This object owns the step and the list only points to it. Another call destroys the previous
  // step, so a list from an earlier call must no longer be used.
  fRename = std::make_unique<XAVRenameSpotColor>();
  fRename->SetEnabled(IsEnabled());
  auto* list = new GPtrArray();
  list->Append(static_cast<XAVOperation*>(this));
  list->Append(static_cast<XAVOperation*>(fRename.get()));
  return list;
}

void XAVChangeSpotColorSuffix::AddRename(const std::string& name) {
  if (!fRename) return;
  const std::string renamed = RenamedName(name);
  // Names that stay the same are not queued. This covers the empty string that NameOf gives for
  // missing bytes, since no suffix matches it.
  if (renamed != name) fRename->AddRenameEntry(name, renamed);
}

void XAVChangeSpotColorSuffix::Collect(const XAColor& color) {
  if (!color.IsValid()) return;
  const int32_t family = color.GetBaseFamily(false);
  if (family != kColorFamilySeparation && family != kColorFamilyDeviceN) return;
  // The colour is resolved on a copy, so the caller's colour keeps its own space. A Separation
  // colour yields one name, a DeviceN colour a list whose names are tested one by one.
  XAColor base(color);
  base.ResolveToBase(false);
  if (family == kColorFamilySeparation) {
    AddRename(NameOf(base.GetSpotName()));
    return;
  }
  GBytesArray names;
  base.GetColorantNameList(names);
  for (int32_t i = 0; i < names.Count(); ++i) AddRename(NameOf(names[i]));
}

bool XAVChangeSpotColorSuffix::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return false;
  XAColor color(-1.0);
  // Images come first and return early: their fill colour is read without asking HasFill, and they
  // have no stroke to collect.
  if (dynamic_cast<XAImage*>(element) != nullptr) {
    element->GetFillColor(color);
    Collect(color);
    return false;
  }
  if (element->HasStroke()) {
    element->GetStrokeColor(color);
    Collect(color);
  }
  if (element->HasFill()) {
    element->GetFillColor(color);
    Collect(color);
  }
  return false;
}
