/*
 * Tags the selected images with an ICC profile or removes the tag they have. The pane supplies the
 * images' common colour family, and that family picks the mode: tagging for device spaces and Lab,
 * untagging for ICC-based. In tagging mode the popup merely records a choice in fChosen, and the
 * button applies it. The listed profiles and the choice last as long as the family stays the same.
 * After an edit the pane is activated again, since the images' family has changed and with it the
 * mode.
 */
#include "panels/inspector/InspectorICCTaggingPage.h"

#include "color/XAColor.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVRemoveICCTag.h"
#include "operations/actions/XAVTagObjectICCProfile.h"
#include "operations/selections/ICCProfileChoice.h"
#include "panels/inspector/InspectorColorPage.h"
#include "panels/inspector/InspectorLayouts.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XANode.h"
#include "plugin/services/BuiltinStrings.h"
#include "session/XASelection.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
// One button serves both modes, so it has two texts; the tag text's id, 71293, names no control.
constexpr int32_t kTagText = 71293, kUntagText = 71292, kProfileText = 71294, kICCNameText = 71297;
constexpr int32_t kSelectProfileText = 471702, kBrowseText = 472452;
// The popup's items before the listed profiles: "Select Profile", a
// separator, "Browse", a separator.
constexpr int32_t kBrowseItem = 2, kFirstListed = 4;

// The popup and the edit field have the same position and size, and Refresh shows one or the
// other. The closing 0 ends the definition.
constexpr int32_t kLayout[] = {
    kClassView, 71290, kEnglish, 30, 4, 0, 0, 339, 139, 34, 1, 2, 1,
    kClassGroupBox, 71291, 30, 4, 3, 5, 333, 124, 2, 1, 71291, 24, 1, 1, 25, 1, 1, 0,
    kClassCaption, 71294, 30, 4, 32, 29, 60, 16, 2, 1, 71294, 3, 1, 4030, 0,
    kClassPopupMenu, 71295, 30, 4, 95, 26, 212, 22, 7, 1, 71295, 0,
    kClassEditField, 71296, 30, 4, 95, 26, 212, 22, 6, 1, 2, 0,
    kClassTextButton, 71292, 30, 4, 187, 55, 120, 22, 2, 1, 71293, 0,
    0};
const GStringTableEntry kTexts[] = {
    {71291, "ICC Tagging"}, {71292, "Untag Image"}, {71293, "Tag Image"}, {71294, "Profile:"},
    {71297, "ICC Name:"},   {102066, "Tag object"}, {102074, "Remove ICC tag"},
};
const GStringTableEntry kLists[] = {{71295, "(None)"}};

// The families that can take a tag. ICC-based is left out on purpose, which keeps the two modes
// exclusive.
bool IsTaggable(int32_t family) {
  return family == kColorFamilyDeviceGray || family == kColorFamilyDeviceRGB || family == kColorFamilyDeviceCMYK ||
         family == kColorFamilyLab;
}
}  // namespace

void RegisterICCTaggingPageLayout() {
  RegisterDefinition(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("Neutral", kLists);
}

InspectorICCTaggingPage::InspectorICCTaggingPage(InspectorColorSpacePane& pane, UIViewObject* paneView)
    : InspectorPage(pane, paneView, kDefinition), fPane(pane) {}

// The pane has already established that the images share one space, so the first item's fill
// colour is enough to tell the family. The argument is ignored.
bool InspectorICCTaggingPage::IsEnabled(int32_t) {
  if (!fPane.IsImages() || !fPane.IsSameImageSpace() || !fPane.IsFillChoice()) return false;
  XASelection* selection = XASelection::GetCurrent();
  if (!selection) return false;
  XAColor first;
  selection->Item(0)->GetFillColor(first);
  const int32_t family = first.GetFamily();
  return IsTaggable(family) || family == kColorFamilyICCBased;
}

// A family that fits neither mode hides all four controls. Untagging needs no choice, so its
// button is enabled at once.
void InspectorICCTaggingPage::Refresh() {
  const int32_t family = fPane.GetImageFamily();
  const bool tagging = IsTaggable(family), untagging = family == kColorFamilyICCBased;
  ShowControl(kCaption, tagging || untagging);
  ShowControl(kButton, tagging || untagging);
  ShowControl(kProfiles, tagging);
  ShowControl(kProfileName, untagging);
  if (tagging) RefreshTagging(family);
  if (!untagging) return;
  SetControlText(kButton, GetLocalizedText(kUntagText));
  EnableControl(kButton, true);
  SetControlText(kCaption, GetLocalizedText(kICCNameText));
  SetControlText(kProfileName, fPane.GetImageProfileName());
}

void InspectorICCTaggingPage::RefreshTagging(int32_t family) {
  // fListedFamily starts at -1, so the first call fills the list. While the family stays the same,
  // the list and the choice survive a refresh; a profile chosen for RGB must not carry over to
  // CMYK images.
  if (family != fListedFamily) {
    // Another space: the profiles known for it, the choice forgotten.
    fListedFamily = family;
    fChosen.Clear();
    fListed.RemoveAll();
    AppendGenericProfiles(ColorFamilyToIndex(family), fListed);
  }
  // The order of these four has to match kBrowseItem and kFirstListed.
  std::vector<GText> items = {GetLocalizedText(kSelectProfileText), GText(), GetLocalizedText(kBrowseText), GText()};
  int32_t selected = -1;
  for (int32_t i = 0; i < fListed.Count(); ++i) {
    items.push_back(fListed[i].GetDescription());
    // The first match wins, and the loaded check comes before the chosen profile's file is asked
    // for. A match at i = 2 selects item 6.
    if (selected < 0 && !fChosen.IsUnloaded() && GFileEquals(fListed[i].GetFile(), fChosen.GetFile()))
      selected = kFirstListed + i;
  }
  if (selected < 0 && fChosen.IsValid()) {
    // A profile taken from a file: an item of its own.
    items.push_back(fChosen.GetDescription());
    // With five listed profiles the extra item is number 9. Picking it again lies outside the
    // listed range in ChooseProfile, so the choice stays as it is.
    selected = static_cast<int32_t>(items.size()) - 1;
  }
  if (auto* popup = dynamic_cast<PopupMenu*>(GetControl(kProfiles))) {
    popup->SetItems(items);
    // Without a match the popup falls back to item 0, "Select Profile".
    popup->SetValue(selected < 0 ? 0 : selected);
  }
  SetControlText(kButton, GetLocalizedText(kTagText));
  EnableControl(kButton, fChosen.IsValid());
  SetControlText(kCaption, GetLocalizedText(kProfileText));
}

// Changes fChosen and nothing else. "Select Profile" and the separators match neither branch, so
// an earlier choice is kept.
void InspectorICCTaggingPage::ChooseProfile(int32_t family, int32_t item) {
  if (item == kBrowseItem) {
    const int32_t expected = ICCCodeOfKind(ColorFamilyToIndex(family));
    ICCProfileBrowseStyle style;
    style.nameWithExtension = true;
    GICCProfileFile picked;
    // The filter admits profiles whose code fits the images' family. The result goes to picked
    // first, so a cancelled or failed browse leaves the earlier choice alone.
    if (BrowseForICCProfile([expected](int32_t code) { return code == expected; }, picked, style) &&
        picked.IsValid())
      fChosen = picked;
  } else if (item >= kFirstListed && item - kFirstListed < fListed.Count()) {
    fChosen = fListed[item - kFirstListed];
  }
}

void InspectorICCTaggingPage::OnControl(int32_t message) {
  // The selection may have changed since the page was shown, so the conditions are tested again
  // before anything is applied.
  if (!IsEnabled(0)) return;
  const int32_t family = fPane.GetImageFamily();
  if (message == kProfiles && IsTaggable(family)) {
    ChooseProfile(family, GetControlValue(kProfiles));
    Activate();
    return;
  }
  if (message != kButton) return;
  if (family == kColorFamilyICCBased) {
    ApplyInspectorAction(new XAVRemoveICCTag);
  } else if (IsTaggable(family) && fChosen.IsValid()) {
    auto* tag = new XAVTagObjectICCProfile;
    // The action has to receive its profile and the family's index before it is applied.
    tag->SetFromProfileFile(fChosen, ColorFamilyToIndex(family));
    ApplyInspectorAction(tag);
  } else {
    // Nothing was edited, so the pane isn't activated again.
    return;
  }
  // The pane works out the images' space again, and the page its mode.
  fPane.Activate();
}
