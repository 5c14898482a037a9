/*
 * Keeps a source and a target profile for each of four colour families, gray, RGB, CMYK and Lab,
 * and passes them to the current colour settings. A slot holds a text, which the pop-ups show, and
 * optionally a colour made from an ICC profile; ApplySettings prefers the colour. FromEditor
 * changes a slot and refreshes the pop-ups through ToEditor, while WriteSettings and ReadSettings
 * move the slots to and from the property dictionary and a colour container. A second operation,
 * the converter callback, reports the number of converted and unsupported objects from records
 * whose indexes are kept in two globals.
 */
#include "operations/fixes/XAVColorManagement.h"

#include <string>
#include <vector>

#include "color/EditLibrary.h"
#include "color/GICCProfile.h"
#include "color/GICCProfileService.h"
#include "color/GICCProfileSet.h"
#include "color/XAColorSettings.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "operations/fixes/XAVStoredColors.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/resources/XAICCSpaceCache.h"
#include "ui/toolkit/ListControls.h"
#include "operations/selections/ICCProfileChoice.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kColorManagementCode = 2095;
constexpr int32_t kConverterCallbackCode = 3002;
constexpr int32_t kFirstTextKey = 2000, kFirstHasColorKey = 1000;
constexpr const char* kNoneText = "(None)";
constexpr const char* kDefaultText = "(Default)";
// The popups of the slots, and the profile kinds of the families.
constexpr int32_t kSlotPopups[XAVColorManagement::kSlotCount] = {15, 16, 25, 26, 35, 36, 45, 46};
// Indexed by family, in the order gray, RGB, CMYK, Lab. These numbers select installed profiles;
// the file dialog in BrowseForProfile goes by family + 1 instead, so the two must not be mixed.
constexpr int32_t kFamilyKinds[4] = {0, 1, 2, 5};
// The fixed items of a popup in front of the profiles.
constexpr int32_t kBrowseItem = 3, kFirstProfileItem = 5;
// The profile dialog offers the first ICC profile file type alone and names
// a refused file with its extension.
const ICCProfileBrowseStyle kBrowseStyle{{6}, true, 3};

constexpr int32_t kEditorWords[] = {
    kClassView, 500041, kEditorLanguageEnUS, 30, 4, 0, 0, 290, 230, 1,
    kClassCaption, 11, 30, 4, 0, 0, 50, 16, 2, 1, 90503, 0,
    kClassCaption, 12, 30, 4, 50, 0, 50, 16, 2, 1, 90504, 0,
    kClassPopupMenu, 15, 30, 4, 100, -3, 190, 22, 0,
    kClassCaption, 13, 30, 4, 50, 30, 50, 16, 2, 1, 90506, 0,
    kClassPopupMenu, 16, 30, 4, 100, 27, 190, 22, 0,
    kClassCaption, 21, 30, 4, 0, 60, 50, 16, 2, 1, 90508, 0,
    kClassCaption, 22, 30, 4, 50, 60, 50, 16, 2, 1, 90504, 0,
    kClassPopupMenu, 25, 30, 4, 100, 57, 190, 22, 0,
    kClassCaption, 23, 30, 4, 50, 90, 50, 16, 2, 1, 90506, 0,
    kClassPopupMenu, 26, 30, 4, 100, 87, 190, 22, 0,
    kClassCaption, 31, 30, 4, 0, 120, 50, 16, 2, 1, 90513, 0,
    kClassCaption, 32, 30, 4, 50, 120, 50, 16, 2, 1, 90504, 0,
    kClassPopupMenu, 35, 30, 4, 100, 117, 190, 22, 0,
    kClassCaption, 33, 30, 4, 50, 150, 50, 16, 2, 1, 90506, 0,
    kClassPopupMenu, 36, 30, 4, 100, 147, 190, 22, 0,
    kClassCaption, 41, 30, 4, 0, 180, 50, 16, 2, 1, 90528, 0,
    kClassCaption, 42, 30, 4, 50, 180, 50, 16, 2, 1, 90504, 0,
    kClassPopupMenu, 45, 30, 4, 100, 177, 190, 22, 0,
    kClassCaption, 43, 30, 4, 50, 210, 50, 16, 2, 1, 90506, 0,
    kClassPopupMenu, 46, 30, 4, 100, 207, 190, 22, 0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// Shared by all instances of the callback operation; -1 means that there is no such record.
int32_t gConvertedRecordIndex = -1, gUnsupportedRecordIndex = -1;

class ColorManagementRegistration : public GModule {
 public:
  ColorManagementRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kOptimize, "XAVColorManagement",
                      [] { return static_cast<XAVOperation*>(new XAVColorManagement); });
    AddOperationMaker(OperationGroup::kJobTicket, "XAVColorConverterCallback",
                      [] { return static_cast<XAVOperation*>(new XAVColorConverterCallback); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410600, "Color Management"},
        {112095, "-"},
        {473000, "Color converter callback"},
        {113002, "Converted color"},
        {308128, "Converted color (%1x)"},
        {308176, "Unsupported object type or color space for color conversion (%1x)"},
        {90503, "Gray:"},
        {90504, "Source:"},
        {90506, "Target:"},
        {90508, "RGB:"},
        {90513, "CMYK:"},
        {90528, "Lab:"},
        {90530, "(None)"},
        {472450, "(None)"},
        {472451, "(Default)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    gConvertedRecordIndex = gUnsupportedRecordIndex = -1;
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ColorManagementRegistration gRegistration;

GText SystemText(const GBytes& bytes) { return GText(bytes, GetSystemEncoding()); }

GBytes SystemBytes(const GText& text) {
  GBytes out;
  text.ConvertTo(out, GetSystemEncoding());
  return out;
}

bool IsFixedText(const GBytes& text) { return text == GBytes(kNoneText) || text == GBytes(kDefaultText); }

// The installed profiles of a family, when the profile service has a set.
void ListInstalledProfiles(int32_t family, GICCProfileFileArray& list) {
  // Cleared first, so that the list comes back empty, not stale, when there is no service or no
  // profile set.
  list.RemoveAll();
  GICCProfileService* service = GICCProfileService::Get();
  if (service == nullptr) return;
  if (GICCProfileSet* set = GICCProfileService::GetProfileSet(service)) set->ListForKind(kFamilyKinds[family], list);
}

// Slots go in pairs, source then target, so slot / 2 is the family and an even slot is a source.
// Pop-up 36 is slot 5: family 2, CMYK, target. Other controls give -1.
int32_t SlotOfPopup(int32_t control) {
  for (int32_t slot = 0; slot < XAVColorManagement::kSlotCount; ++slot)
    if (kSlotPopups[slot] == control) return slot;
  return -1;
}
}  // namespace

XAVColorManagement::XAVColorManagement() {
  SetTypeCode(kColorManagementCode);
  for (GBytes& text : fTexts) text = GBytes(kDefaultText);
}

XAVColorManagement::XAVColorManagement(const XAVColorManagement& other) : XAVOperation(other) {
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    fTexts[slot] = other.fTexts[slot];
    // Each object owns its colours, so the copy gets new ones and a later change to one object
    // does not reach the other.
    if (other.fColors[slot]) fColors[slot] = std::make_unique<XAColor>(*other.fColors[slot]);
  }
}

void XAVColorManagement::GetName(GText& out) const { CopyLocalizedText(410600, out); }

void XAVColorManagement::WriteSettings(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Without a repository there is nowhere to put the colours, so only the base properties are
  // written, and no texts either.
  if (repository == nullptr) return;
  const GBytes name = StoredColorsName(dict, GetRepositoryKey(), GetTypeCode(), repository);
  std::vector<const XAColor*> colors;
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    dict.SetString(kFirstTextKey + slot, fTexts[slot], true);
    const bool present = fColors[slot] && fColors[slot]->IsValid();
    dict.SetBool(kFirstHasColorKey + slot, present);
    // Colours are stored without gaps, and the flags tell which slots they belong to. With colours
    // in slots 0 and 5, keys 1000 and 1005 are true and the container holds two colours, the
    // second for slot 5. Reading has to walk the slots in the same order.
    if (present) colors.push_back(fColors[slot].get());
  }
  StoreColors(repository, name, colors);
}

void XAVColorManagement::ReadSettings(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  GBytes name;
  // Up to this point and the container check below, the slots are untouched, so an early return
  // keeps the settings the object had.
  if (repository == nullptr || !dict.Has(GetRepositoryKey()) || !dict.GetString(GetRepositoryKey(), name)) return;
  // A container that is gone counts as settings that were never stored.
  std::vector<XAColor> stored;
  if (!ReadStoredColors(repository, name, CosObjGetDoc(dict.Dict()), stored)) return;
  size_t next = 0;
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    fColors[slot].reset();
    GBytes text;
    fTexts[slot] = dict.GetString(kFirstTextKey + slot, text) ? text : GBytes();
    bool present = false;
    if (!dict.GetBool(kFirstHasColorKey + slot, present) || !present) continue;
    // A colour the container lacks leaves the slot without one.
    if (next < stored.size() && stored[next].IsValid()) fColors[slot] = std::make_unique<XAColor>(stored[next]);
    // Counted for each slot whose flag is set, even if its colour was missing or invalid;
    // otherwise the following slots would get the colour of their neighbour.
    ++next;
  }
}

void XAVColorManagement::ApplySettings() const {
  XAColorSettings* settings = GetCurrentEditManager();
  if (settings == nullptr) return;
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    const int32_t family = slot / 2;
    const bool source = slot % 2 == 0;
    // A valid colour wins and the text is not passed on; the text counts only for a slot without
    // one, as with "(None)" and "(Default)" chosen in the editor.
    if (fColors[slot] && fColors[slot]->IsValid()) {
      if (source)
        settings->SetSourceColor(family, *fColors[slot]);
      else
        settings->SetDestinationColor(family, *fColors[slot]);
      continue;
    }
    const GText text = SystemText(fTexts[slot]);
    if (source)
      settings->SetSourceText(family, text);
    else
      settings->SetDestinationText(family, text);
  }
}

void XAVColorManagement::SetSlotProfile(int32_t slot, const GFile& profile) {
  if (slot < 0 || slot >= kSlotCount) return;
  SetSlotColor(slot, profile);
}

void XAVColorManagement::SetSlotColor(int32_t slot, const GFile& profile) {
  if (!profile.Exists()) return;
  // The slot gets its own copy, so the colour object in the cache is not tied to this operation.
  // If the file is missing or the cache has no colour for it, the slot is left as it is.
  if (XAColor* cached = XAICCSpaceCache::Get(profile)) fColors[slot] = std::make_unique<XAColor>(*cached);
}

void XAVColorManagement::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVColorManagement::FillProfilePopups(UIDialog& dialog, int32_t family) const {
  // The order is fixed by the item numbers used in FromEditor: 0 none, 1 default, 2 empty, 3
  // browse, 4 empty, then the installed profiles from 5 on.
  std::vector<GText> items = {GetLocalizedText(472450), GetLocalizedText(472451), GText(), GetLocalizedText(472452),
                              GText()};
  GICCProfileFileArray installed;
  ListInstalledProfiles(family, installed);
  for (const GICCProfileFile& entry : installed) items.push_back(entry.GetDescription());
  for (int32_t slot = family * 2; slot < family * 2 + 2; ++slot) {
    auto* popup = dynamic_cast<PopupMenu*>(dialog.GetControl(kSlotPopups[slot]));
    if (popup == nullptr) continue;
    // Each pop-up works on its own copy, because a text added for the source must not turn up in
    // the target's list.
    std::vector<GText> own = items;
    const GText text = SystemText(fTexts[slot]);
    int32_t selected = -1;
    // Installed profiles are searched first, by description, and the first match ends the loop.
    // The search starts at 5, so an empty text cannot match the empty items 2 and 4.
    for (size_t i = kFirstProfileItem; i < own.size() && selected < 0; ++i)
      if (own[i] == text) selected = static_cast<int32_t>(i);
    if (selected < 0) {
      if (fTexts[slot] == GBytes(kNoneText)) {
        selected = 0;
      } else if (fTexts[slot] == GBytes(kDefaultText)) {
        selected = 1;
      } else {
        // A text that is neither installed nor fixed, such as the name of a browsed file, is added
        // at the end so that the pop-up can still show it. With 3 installed profiles the list has
        // 8 items, and the added one gets index 8.
        own.push_back(text);
        selected = static_cast<int32_t>(own.size()) - 1;
      }
    }
    popup->SetItems(own);
    popup->SetValue(selected);
  }
}

void XAVColorManagement::ToEditor(UIDialog& dialog) const {
  for (int32_t family = 0; family < 4; ++family) FillProfilePopups(dialog, family);
}

bool XAVColorManagement::BrowseForProfile(int32_t family, GFile& out) const {
  GICCProfileFile chosen;
  // The filter accepts one code, the family plus one, so browsing for RGB (family 1) takes
  // profiles with code 2. On false, the output file is left untouched.
  if (!BrowseForICCProfile([family](int32_t code) { return code == family + 1; }, chosen, kBrowseStyle)) return false;
  out = chosen.GetFile();
  return true;
}

void XAVColorManagement::FromEditor(UIDialog& dialog, int32_t control) {
  const int32_t slot = SlotOfPopup(control);
  if (slot < 0) return;
  const int32_t family = slot / 2;
  auto* popup = dynamic_cast<PopupMenu*>(dialog.GetControl(control));
  if (popup == nullptr) return;
  const int32_t item = popup->GetValue();
  // The two empty items are not choices.
  if (item == 2 || item == 4) return;
  GBytes text = item == 0 ? GBytes(kNoneText) : item == 1 ? GBytes(kDefaultText) : SystemBytes(popup->GetItemText(item));
  // Picking the current entry again changes nothing. This also covers an item that
  // FillProfilePopups added at the end, since its text is the slot's own.
  if (text == fTexts[slot]) return;
  GFile browsed;
  bool haveFile = false;
  if (item == kBrowseItem) {
    if (!BrowseForProfile(family, browsed)) {
      // When browsing ends without a file, the pop-up still stands on the browse item; refilling
      // it brings back the selection that matches the unchanged text.
      ToEditor(dialog);
      return;
    }
    haveFile = true;
    GText name;
    browsed.GetName(name);
    // The file name replaces the caption of the browse item, which was read into the text above.
    text = SystemBytes(name);
  }
  fTexts[slot] = text;
  const int32_t other = slot % 2 == 0 ? slot + 1 : slot - 1;
  if (IsFixedText(text)) {
    // A fixed choice must drop the colour, because ApplySettings would otherwise pass on the old
    // colour and ignore the new text.
    fColors[slot].reset();
  } else if (text == fTexts[other]) {
    // The same profile as the other slot of the family: its colour, copied.
    if (fColors[other]) fColors[slot] = std::make_unique<XAColor>(*fColors[other]);
  } else if (haveFile) {
    SetSlotColor(slot, browsed);
  } else {
    GICCProfileFileArray installed;
    ListInstalledProfiles(family, installed);
    // The installed profiles are listed again, and the item number is turned into an index: item 7
    // is installed[2]. The range test guards against a list that has become shorter since the
    // pop-up was filled.
    const int32_t index = item - kFirstProfileItem;
    if (index >= 0 && index < installed.Count()) SetSlotColor(slot, installed[index].GetFile());
  }
  // All pop-ups are refilled, so that a text added for the previous choice disappears and a
  // browsed file name appears in the list.
  ToEditor(dialog);
}

XAVColorConverterCallback::XAVColorConverterCallback() { SetTypeCode(kConverterCallbackCode); }

void XAVColorConverterCallback::GetName(GText& out) const { CopyLocalizedText(473000, out); }

// Forgets the records of the previous run, so Report writes no lines unless SetResultRecordIndexes
// is called again. Results therefore have to be reported before the next run begins.
void XAVColorConverterCallback::BeginRun() { SetResultRecordIndexes(-1, -1); }

int32_t XAVColorConverterCallback::GetConvertedRecordIndex() { return gConvertedRecordIndex; }
int32_t XAVColorConverterCallback::GetUnsupportedRecordIndex() { return gUnsupportedRecordIndex; }

void XAVColorConverterCallback::SetResultRecordIndexes(int32_t converted, int32_t unsupported) {
  gConvertedRecordIndex = converted;
  gUnsupportedRecordIndex = unsupported;
}

// Writes up to two lines, a caution for converted objects and an error for unsupported ones. A
// count of 3 gives "Converted color (3x)".
bool XAVColorConverterCallback::Report(XACosDict& record, ReportWriter& writer) {
  const struct {
    int32_t index;
    uint32_t text;
    int32_t severity;
  } results[] = {{gConvertedRecordIndex, 308128, kCautionSeverityText},
                 {gUnsupportedRecordIndex, 308176, kErrorSeverityText}};
  for (const auto& result : results) {
    // Skips a result that was never set, and an index that this record does not have, before
    // SelectChild moves to it.
    if (result.index < 0 || result.index >= record.CountChildren(GetTypeCode())) continue;
    record.SelectChild(GetTypeCode(), result.index);
    int32_t count = 0;
    // A record without a count still gets its line, with 0 as the number.
    if (!record.GetInt(8, count)) count = 0;
    GText line;
    CopyLocalizedText(result.text, line);
    line.Format1(GText(count));
    writer.AddResult(result.severity, line);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
