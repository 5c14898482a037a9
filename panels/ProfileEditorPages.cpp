/*
 * Turns static page tables into the editor's pages. When the module starts, it files the texts and
 * page layouts; later one page is made per table entry, of a special class where the view id calls
 * for one, and the pages are returned in order of position. A table's bindings become calls of the
 * base page, which then loads and stores most values by itself. Special pages step in after
 * loading to adjust labels and lists, before storing to handle a control themselves, and on
 * acceptance to write choices they kept back.
 */
#include "panels/ProfileEditorPages.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "binding/ViewCalls.h"
#include "color/GICCProfile.h"
#include "color/GICCProfileService.h"
#include "color/GICCProfileSet.h"
#include "foundation/base/GException.h"
#include "foundation/base/GLocalizedText.h"
#include "panels/ProfileEditor.h"
#include "panels/ProfileEditorPage.h"
#include "panels/ProfileEditorTables.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GFolderTable.h"
#include "operations/framework/PDFXOutputIntent.h"
#include "profiles/JobProfile.h"
#include "profiles/ProfileSettingsExport.h"
#include "profiles/ProfileStorage.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/win32/UIFileDialogs.h"

namespace {
// The editor's texts and page layouts are filed when the profile storage
// starts, before any editor is made.
class ProfileEditorModule : public GModule {
 public:
  // Only announces the module, during static initialization; the tables are not read until Init
  // runs.
  ProfileEditorModule() { ProfileStorageAddModule(this); }
  void Init() override;
  void Exit() override { SetStarted(false); }
};
ProfileEditorModule gEditorModule;

// The count is held by address and read when the tables are walked, so kFamilies does not depend
// on the counts being initialized before it.
struct PageFamily {
  const ProfilePageTable* pages;
  const int32_t* count;
};
const PageFamily kFamilies[] = {{kProfileDocumentPages, &kProfileDocumentPageCount},
                                {kProfileColorPages, &kProfileColorPageCount},
                                {kProfileRenderingPages, &kProfileRenderingPageCount},
                                {kProfileImagePages, &kProfileImagePageCount}};

void ProfileEditorModule::Init() {
  SetStarted(true);
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kProfileEditorTexts, kProfileEditorTextCount);
  for (const PageFamily& family : kFamilies)
    for (int32_t i = 0; i < *family.count; ++i)
      RegisterDefinition(family.pages[i].layout, family.pages[i].layoutLength, nullptr);
}

GText Localized(int32_t id) { return GetLocalizedText(static_cast<uint32_t>(id)); }

// A page made from its table: the bindings in the table's order, the
// pop-ups' item lists when the view is built.
class TablePage : public ProfileEditorPage {
 public:
  // The page keeps a reference to its table, so the table must outlive it. Binding in the table's
  // order also fixes the order of the enable rules, so an entry that drives others has to stand
  // before them.
  TablePage(UIViewObject* window, ProfileEditor& editor, const ProfilePageTable& table)
      : ProfileEditorPage(window, editor, table.view, table.position, table.enablingKey), fTable(table) {
    for (int32_t i = 0; i < table.bindingCount; ++i) Bind(table.bindings[i]);
  }

  GText GetTitle() const override { return Localized(fTable.titleId); }

 protected:
  // The items have to exist before the first load of the controls, which selects them by index.
  void OnViewCreated() override {
    for (int32_t i = 0; i < fTable.bindingCount; ++i) {
      const PageBinding& binding = fTable.bindings[i];
      if (binding.items) FillPopup(binding.control, binding.items);
    }
  }
  // Replaces a pop-up's items by the texts joined with "|".
  void FillPopup(int32_t control, const std::string& items) {
    auto* popup = dynamic_cast<PopupMenu*>(GetControl(control));
    if (!popup) return;
    popup->DeleteAllItems();
    size_t start = 0;
    // The limit is inclusive so that a text ending in a bar yields a last empty item. "Black|CMYK"
    // has its bar at 5, giving "Black"; start becomes 6, the missing next bar is taken as the
    // length 10, giving "CMYK", and start 11 ends the loop. Two bars in a row give an empty item
    // between them.
    while (start <= items.size()) {
      const size_t bar = std::min(items.find('|', start), items.size());
      popup->AppendItem(GText(items.substr(start, bar - start).c_str()));
      start = bar + 1;
    }
  }
  GText ControlText(int32_t control) {
    GText text;
    GetControlText(control, text);
    return text;
  }

 private:
  // What the value field means depends on the kind: the report key of a check row, the value a
  // radio button stands for, or the offset of a choice.
  void Bind(const PageBinding& binding) {
    switch (binding.kind) {
      case BindingKind::kCheckRow:
        AddCheckRow(binding.control, binding.key, binding.radio1, binding.radio2, binding.value);
        break;
      case BindingKind::kCheckBox: BindCheckBox(binding.control, binding.key); break;
      case BindingKind::kFixCheckBox: BindFixCheckBox(binding.control, binding.key); break;
      case BindingKind::kTextField: BindTextField(binding.control, binding.key); break;
      case BindingKind::kNativeTextField: BindNativeTextField(binding.control, binding.key); break;
      case BindingKind::kIntegerField: BindIntegerField(binding.control, binding.key); break;
      case BindingKind::kRealField: BindRealField(binding.control, binding.key); break;
      case BindingKind::kMeasureField: BindMeasureField(binding.control, binding.key); break;
      case BindingKind::kRadioButton: BindRadioButton(binding.control, binding.key, binding.value); break;
      case BindingKind::kChoice: BindChoice(binding.control, binding.key, binding.value); break;
      // Such a control stores nothing through the base; it is listed only so that the rules below
      // can enable and disable it.
      case BindingKind::kRulesOnly: break;
    }
    if (binding.fixControl) MarkFixControl(binding.control);
    // A rule with key 0 is an unused slot. For a check row these rules come after the ones
    // AddCheckRow has added.
    for (const PageEnableRule& rule : binding.rules)
      if (rule.key != 0) AddEnableRule(binding.control, rule.key, rule.value);
  }

  const ProfilePageTable& fTable;
};

// General: the profile's name, author and company beside the settings, and
// the export of the settings through the shared template when there is one.
class GeneralPage : public TablePage {
 public:
  enum : int32_t { kName = 200104, kAuthor = 200106, kCompany = 200108, kSaveSettings = 200016 };
  enum : int32_t { kSaveTitle = 200012, kSaveName = 200013, kTextFileType = 14 };
  GeneralPage(UIViewObject* window, ProfileEditor& editor, const ProfilePageTable& table)
      : TablePage(window, editor, table) {
    // The template is looked for once, when the page is made; one that appears later is not
    // noticed by this page.
    if (GetFolderCopy(kCommonAppDataFolderKind, fTemplate)) {
      fTemplate.AppendFolder(GText("SettingsTemplates"));
      fTemplate.SetName(GText("ProfileSettings.tpl"));
      fHasTemplate = fTemplate.IsFilePath() && fTemplate.Exists();
    }
  }

 protected:
  // Name, author and company are read from the profile object itself and not through bound keys,
  // so they are loaded here on every refresh.
  void UpdatePageTexts() override {
    GText text;
    Editor().GetProfile().GetName(text);
    SetControlText(kName, text);
    Editor().GetProfile().GetAuthor(text);
    SetControlText(kAuthor, text);
    Editor().GetProfile().GetCompany(text);
    SetControlText(kCompany, text);
    ShowControl(kSaveSettings, fHasTemplate);
  }
  int32_t OnPageCommand(int32_t id) override {
    JobProfile& profile = Editor().GetProfile();
    if (id == kName) profile.SetName(ControlText(id));
    else if (id == kAuthor) profile.SetAuthor(ControlText(id));
    else if (id == kCompany) profile.SetCompany(ControlText(id));
    else if (id == kSaveSettings) SaveSettings();
    else return 0;
    // Answering 1 keeps these ids from reaching StoreControl and reloads the page, so the fields
    // show what the profile now holds.
    return 1;
  }

 private:
  void SaveSettings() {
    GFile target;
    if (!fHasTemplate ||
        !ChooseFileToSave(target, Localized(kSaveTitle), Localized(kSaveName), GetFileTypeAt(kTextFileType)))
      return;
    try {
      ProfileSettingsExport(fTemplate, target, Editor().GetProfile()).Run();
    } catch (const GException& e) {
      // Nothing was written; the user learns why.
      GBytes text;
      GetLocalizedText(static_cast<uint32_t>(e.GetMessageId())).ConvertTo(text, GetSystemEncoding());
      // A null pointer from the converted text is replaced by an empty message.
      AVAlertNote(text.CStr() ? text.CStr() : "");
    }
  }

  GFile fTemplate;
  bool fHasTemplate = false;
};

// Splits a text at commas, each part without its surrounding blanks.
std::vector<GText> SplitList(const GText& text) {
  std::vector<GText> parts;
  GBytes bytes;
  GText copy(text);
  copy.ConvertTo(bytes, GetSystemEncoding());
  const std::string whole = bytes.CStr() ? bytes.CStr() : "";
  size_t start = 0;
  // Empty parts are kept, and the callers decide what to do with them: "a , ,b" gives "a", "" and
  // "b", and an empty text gives one empty part. The inclusive limit yields the empty part after a
  // trailing comma.
  while (start <= whole.size()) {
    const size_t comma = std::min(whole.find(',', start), whole.size());
    std::string part = whole.substr(start, comma - start);
    const size_t first = part.find_first_not_of(" \t");
    const size_t last = part.find_last_not_of(" \t");
    // A part of blanks only has no first character to keep, and substr from npos would throw, so
    // it becomes an empty string.
    part = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
    parts.emplace_back(part.c_str(), GetSystemEncoding());
    start = comma + 1;
  }
  return parts;
}

// Document Info: the value lists are stored as "a, b" whatever blanks the
// user typed around the commas.
class DocumentInfoPage : public TablePage {
 public:
  using TablePage::TablePage;

 protected:
  int32_t OnPageCommand(int32_t id) override {
    static constexpr int32_t kFields[][2] = {{200314, 4002}, {200321, 4005}, {200328, 4008},
                                            {200335, 4011}, {200342, 4014}, {200349, 4017}};
    // Taking these six fields here keeps StoreControl from storing the text as typed. "red ,blue"
    // is stored as "red, blue"; empty parts survive, so "a,,b" becomes "a, , b".
    for (const auto& [control, key] : kFields) {
      if (id != control) continue;
      GText joined;
      bool first = true;
      for (const GText& part : SplitList(ControlText(id))) {
        if (!first) joined.Append(GText(", "));
        joined.Append(part);
        first = false;
      }
      Editor().SetText(key, joined);
      return 1;
    }
    return 0;
  }
};

// Page Size: the fix names the size typed in the check.
class PageSizePage : public TablePage {
 public:
  using TablePage::TablePage;

 protected:
  // The label takes the texts of the fields as they are shown, so it has to be built after the
  // base has loaded them.
  void UpdatePageTexts() override {
    GText label = Localized(200669);
    label.Format3(ControlText(200612), ControlText(200614), ControlText(200615));
    SetControlText(200668, label);
  }
};

// Line Art: the fixes name the values of their checks.
class LineArtPage : public TablePage {
 public:
  using TablePage::TablePage;

 protected:
  void UpdatePageTexts() override {
    // Each row holds the label to set, the text it is made from and the field that fills the text
    // in. Two labels may share a text: 202553 is made from 202550, and 202560 from 202558. Each
    // refresh starts from a new copy of the text.
    static constexpr int32_t kLabels[][3] = {
        {202550, 202550, 202511}, {202553, 202550, 202514}, {202558, 202558, 202524}, {202560, 202558, 202526}};
    for (const auto& [control, text, field] : kLabels) {
      GText label = Localized(text);
      label.Format1(ControlText(field));
      SetControlText(control, label);
    }
  }
};

// Font Embedding: complete or subset, and the fix that goes the other way.
class FontEmbeddingPage : public TablePage {
 public:
  using TablePage::TablePage;

 protected:
  void UpdatePageTexts() override {
    // Only the first two items are kept. Removing from the end leaves the indexes of the others
    // unchanged, and once two are left later refreshes delete nothing.
    if (auto* popup = dynamic_cast<PopupMenu*>(GetControl(201018)))
      while (popup->GetItemCount() > 2) popup->DeleteItem(popup->GetItemCount() - 1);
    SetControlText(201044, Localized(GetControlValue(201018) == 0 ? 201046 : 201045));
  }
  int32_t OnPageCommand(int32_t id) override {
    // The pop-up's choice decides which of two help texts is shown. Answer 2 ends the message
    // here; with 0 the base would go on to show 203534 whatever the choice.
    if (id != 203534) return 0;
    Editor().ShowHelpSoon(GetControlValue(201018) != 0 ? 203535 : 203534);
    return 2;
  }
};

// PDF/X: the version the fix sets follows the check.
class PDFXPage : public TablePage {
 public:
  using TablePage::TablePage;

 protected:
  // Id 202844 serves both as the label control and as the text for item 0; other items show text
  // 202845.
  void UpdatePageTexts() override { SetControlText(202844, Localized(GetControlValue(202815) == 0 ? 202844 : 202845)); }
};

// Image Resolution: a resolution switched on takes its default, and typed
// resolutions stay within 9 to 10000 pixels per inch.
class ImageResolutionPage : public TablePage {
 public:
  using TablePage::TablePage;

 protected:
  int32_t OnPageCommand(int32_t id) override {
    // A check box with its key, the field beside it with the field's key, and the default for that
    // field. A secondKey other than 0 is a further resolution brought into range with the first:
    // switching on 202014 also treats 25201, which is the value key of the 202040 row.
    struct Check {
      int32_t control, key, field, valueKey, fallback, secondKey;
    };
    static constexpr Check kChecks[] = {
        {202010, 25000, 202011, 25001, 72, 0},      {202012, 25004, 202013, 25005, 72, 0},
        {202014, 25002, 202015, 25003, 300, 25201}, {202016, 25006, 202017, 25007, 300, 25204},
        {202040, 25200, 202041, 25201, 300, 0},     {202044, 25203, 202045, 25204, 300, 0}};
    for (const Check& check : kChecks) {
      if (id == check.control) {
        const bool on = IsControlChecked(id);
        Editor().SetBool(check.key, on);
        // Switching off leaves the stored resolution alone, so it is there again when the check is
        // switched back on.
        if (on) {
          Normalize(check.valueKey, check.fallback);
          if (check.secondKey) Normalize(check.secondKey, 300);
        }
        return 1;
      }
      if (id == check.field) {
        // The limits are applied here because this field is stored before the base's own clamping
        // is reached: a typed 5 is stored as 9 and 20000 as 10000.
        Editor().SetInteger(check.valueKey, Clamp(static_cast<int32_t>(ControlText(id).ToInteger())));
        return 1;
      }
    }
    return 0;
  }

 private:
  static int32_t Clamp(int32_t value) { return std::clamp(value, 9, 10000); }
  // Zero counts as not set and takes the default instead of the lower limit: with default 72, a
  // stored 0 becomes 72, 5 becomes 9 and 150 stays.
  void Normalize(int32_t key, int32_t fallback) {
    const int32_t value = Editor().GetInteger(key);
    Editor().SetInteger(key, value == 0 ? fallback : Clamp(value));
  }
};

// Spot Color: the separation names of the check, one under each key.
class SpotColorPage : public TablePage {
 public:
  using TablePage::TablePage;
  enum : int32_t { kNames = 201519, kFirstKey = 12013, kOverflowBase = 12016, kMostNames = 30 };

 protected:
  void UpdatePageTexts() override {
    GText label = Localized(201575);
    label.Format1(ControlText(201576));
    SetControlText(201575, label);
    GText joined;
    for (int32_t n = 1; n <= kMostNames; ++n) {
      const GBytes name = Editor().GetBytes(KeyOf(n));
      // The list has no stored count: the first empty name ends it, and names under later keys are
      // not read.
      if (name.Length() == 0) break;
      if (n > 1) joined.Append(GText(", "));
      joined.Append(GText(name, GetSystemEncoding()));
    }
    SetControlText(kNames, joined);
  }
  int32_t OnPageCommand(int32_t id) override {
    if (id != kNames) return 0;
    int32_t n = 0;
    for (const GText& part : SplitList(ControlText(id))) {
      // Blank entries are skipped so that they cannot end the list early, and names after the
      // thirtieth are dropped. "Red,,Blue" puts Red under 12013 and Blue under 12018.
      if (part.Length() == 0 || n == kMostNames) continue;
      GBytes bytes;
      part.ConvertTo(bytes, GetSystemEncoding());
      Editor().SetBytes(KeyOf(++n), bytes);
    }
    // The empty name marks the new end of the list. After "Red, Blue" it goes under 12019; without
    // it, names left from a longer list would show up again. A full list of 30 puts it under
    // 12047.
    Editor().SetBytes(KeyOf(n + 1), GBytes());
    return 1;
  }

 private:
  // The first name under 12013, the n-th from the second on under 12016 + n.
  static int32_t KeyOf(int32_t n) { return n == 1 ? kFirstKey : kOverflowBase + n; }
};

// Page Box Layout: the order in which the boxes are tried, kept until the
// editor is accepted.
class PageBoxLayoutPage : public TablePage {
 public:
  enum : int32_t { kList = 203062, kUp = 203070, kDown = 203071, kFirstOrderKey = 6201, kBoxNames = 200513 };
  PageBoxLayoutPage(UIViewObject* window, ProfileEditor& editor, const ProfilePageTable& table)
      : TablePage(window, editor, table) {
    // Repeated or unknown boxes take the first box not yet in the order.
    std::vector<int32_t> remaining{0, 1, 2, 3, 4};
    // The result always holds each of the five boxes once. Stored values 1, 1, 4, 9, 0 give 1, 0,
    // 4, 2, 3: the second 1 takes 0, the unknown 9 takes 2, and the last 0 is already used and
    // takes 3. One box leaves the remaining list per round, so it is not empty when its first
    // entry is taken.
    for (int32_t i = 0; i < 5; ++i) {
      const int32_t stored = editor.GetInteger(kFirstOrderKey + i);
      auto found = std::find(remaining.begin(), remaining.end(), stored);
      if (found == remaining.end()) found = remaining.begin();
      fOrder.push_back(*found);
      remaining.erase(found);
    }
  }
  // All five keys are written, so an order repaired by the constructor is saved even if the user
  // moved nothing.
  void Commit() override {
    for (int32_t i = 0; i < 5; ++i) Editor().SetInteger(kFirstOrderKey + i, fOrder[static_cast<size_t>(i)]);
  }

 protected:
  void UpdatePageTexts() override {
    const bool press = GetControlValue(203011) != 0;
    ShowControl(203030, press);
    ShowControl(203015, !press);
    auto* list = dynamic_cast<ListBox*>(GetControl(kList));
    if (!list) return;
    // The list is filled only while it is empty. Later moves change item texts in place, which
    // keeps the selection, and a newly built view starts from the current order.
    if (list->GetItemCount() == 0)
      for (int32_t box : fOrder) list->AppendItem(Localized(kBoxNames + box));
    // The buttons keep the state the enable rules have just given them, and the selected row can
    // only narrow it: the first row disables Up, the last one Down, and no selection both.
    const int32_t selected = list->GetValue();
    EnableControl(kUp, IsControlEnabled(kUp) && selected >= 1);
    EnableControl(kDown, IsControlEnabled(kDown) && selected >= 0 && selected < list->GetItemCount() - 1);
  }
  int32_t PreFilterEvent(int32_t id, void* data) override {
    if (id != kMessageButtonPressed || !data) return 0;
    // A button press arrives under a common message id, with the pressed control's id behind data;
    // the page therefore catches it before ids are compared with controls.
    const int32_t button = *static_cast<const int32_t*>(data);
    if (button != kUp && button != kDown) return 0;
    auto* list = dynamic_cast<ListBox*>(GetControl(kList));
    const int32_t row = list ? list->GetValue() : -1;
    const int32_t other = button == kUp ? row - 1 : row + 1;
    // Without a list the row is -1, so this test also keeps the null list from being used below. A
    // move beyond either end changes nothing.
    if (row < 0 || other < 0 || other >= static_cast<int32_t>(fOrder.size())) return 1;
    std::swap(fOrder[static_cast<size_t>(row)], fOrder[static_cast<size_t>(other)]);
    list->SetItemText(row, Localized(kBoxNames + fOrder[static_cast<size_t>(row)]));
    list->SetItemText(other, Localized(kBoxNames + fOrder[static_cast<size_t>(other)]));
    // The selection follows the moved box, so pressing the same button again moves it on: from row
    // 2, Up leaves it selected at row 1.
    list->SetValue(other);
    return 1;
  }
  // These controls have no key of their own. Answering 1 refreshes the page, which brings the Up
  // and Down buttons in line with the new selection.
  int32_t OnPageCommand(int32_t id) override { return id == kList || id == kUp || id == kDown ? 1 : 0; }

 private:
  std::vector<int32_t> fOrder;
};

// Document Format: the versions offered follow the kind of version checked,
// and the fixes name what they will do.
class DocumentFormatPage : public TablePage {
 public:
  using TablePage::TablePage;

 protected:
  void UpdatePageTexts() override {
    // The same five positions are shown either with texts 200235 to 200239 or with 200230 to
    // 200234; the stored number is a position and does not depend on which set is shown.
    const bool pdfVersions = GetControlValue(200211) != 0;
    static constexpr int32_t kVersionPopups[][2] = {{200230, 3003}, {200243, 3006}, {200279, 31209}};
    for (const auto& [control, key] : kVersionPopups) {
      auto* popup = dynamic_cast<PopupMenu*>(GetControl(control));
      if (!popup) continue;
      popup->DeleteAllItems();
      for (int32_t text = 0; text < 5; ++text) popup->AppendItem(Localized((pdfVersions ? 200235 : 200230) + text));
      // The base selected the item before the list was rebuilt, so the value has to be loaded from
      // the key once more.
      SetControlValue(control, Editor().GetInteger(key));
    }
    SetControlText(200278, Localized(pdfVersions ? 200279 : 200278));
    SetControlText(200281, Localized(GetControlValue(200247) == 0 ? 200282 : 200281));
    SetControlText(200283, Localized(GetControlValue(200253) == 0 ? 200284 : 200283));
  }
  int32_t OnPageCommand(int32_t id) override {
    if (id == 203412 || id == 203422) {
      // Help ids 203412 and 203422 each have a second text under the next number, used while
      // control 200247 is at 1: 203412 then shows 203413.
      Editor().ShowHelpSoon(GetControlValue(200247) == 1 ? id + 1 : id);
      return 2;
    }
    if (id == 203424) {
      Editor().ShowHelpSoon(GetControlValue(200253) == 1 ? 203425 : 203424);
      return 2;
    }
    return 0;
  }
};

// Annotations: the move fix names where it moves to; the position applies
// only to the kinds that have one.
class AnnotationsPage : public TablePage {
 public:
  using TablePage::TablePage;

 protected:
  void UpdatePageTexts() override {
    GText move = Localized(202651);
    move.Format2(Localized(GetControlValue(202616) == 0 ? 202617 : 202616), ControlText(202618));
    SetControlText(202651, move);
    SetControlText(202656, Localized(GetControlValue(202628) == 0 ? 202657 : 202656));
    // This only switches controls off. The enable rules run before it on every refresh and give
    // each control its state afresh, so a control disabled here can come back once its condition
    // holds.
    const bool positioned = IsControlChecked(202611) || IsControlChecked(202612) || IsControlChecked(202614);
    if (!positioned) {
      for (int32_t control : {202615, 202616, 202618, 202651}) EnableControl(control, false);
    } else if (!IsControlChecked(202615) || !IsControlChecked(202610)) {
      // With a positioned kind checked, the move fix still needs both 202615 and 202610 to be on.
      EnableControl(202651, false);
    }
  }
};

// Rendering Parameters: the fixes name the element kind of their check; a
// rendering intent fix sets the intent the check names when the check asks
// for any other.
class RenderingParametersPage : public TablePage {
 public:
  using TablePage::TablePage;

 protected:
  void UpdatePageTexts() override {
    // Each row holds the label, its text and the control whose text names the element kind. The
    // first two fixes belong to the same check and both read 201611.
    static constexpr int32_t kKindLabels[][3] = {
        {201650, 201650, 201611}, {201652, 201652, 201611}, {201654, 201654, 201613},
        {201656, 201656, 201615}, {201658, 201658, 201617}};
    for (const auto& [control, text, kind] : kKindLabels) {
      GText label = Localized(text);
      label.Format1(ControlText(kind));
      SetControlText(control, label);
    }
    static constexpr int32_t kIntentRows[][4] = {{201619, 201620, 201660, 201661}, {201622, 201623, 201662, 201663}};
    for (const auto& [comparison, intent, fix, fixIntent] : kIntentRows) {
      // When the comparison is item 1, the label itself names the check's intent and the fix's own
      // choice is hidden. Otherwise the label's gap is filled with nothing and the choice appears.
      // Both rows use text 201660, though the second sets label 201662.
      const bool isNot = GetControlValue(comparison) == 1;
      GText label = Localized(201660);
      label.Format1(isNot ? ControlText(intent) : GText());
      SetControlText(fix, label);
      ShowControl(fixIntent, !isNot);
    }
  }
};

// Color Remap: images map to black, to CMYK or to the spot colour of a row
// that is on and marked as spot; the pop-up lists those rows by name and the
// key holds -1, -2 or the row's index.
class ColorRemapPage : public TablePage {
 public:
  using TablePage::TablePage;
  enum : int32_t { kMapImages = 201891, kMapKey = 14038, kRows = 5 };

 protected:
  void UpdatePageTexts() override {
    auto* popup = dynamic_cast<PopupMenu*>(GetControl(kMapImages));
    if (!popup) return;
    JobProfile& profile = Editor().GetProfile();
    // The list of rows must match the pop-up's items, because OnPageCommand uses it to turn an
    // item back into a row. A row takes seven keys: for row 2 the switch is 14016, the spot mark
    // 14021 and the name 14022.
    fListed.clear();
    for (int32_t k = 0; k < kRows; ++k)
      if (profile.GetValue(14002 + 7 * k).ToInteger() != 0 && profile.GetValue(14007 + 7 * k).ToInteger() != 0)
        fListed.push_back(k);
    popup->DeleteAllItems();
    popup->AppendItem(GText("Black"));
    popup->AppendItem(GText("CMYK"));
    if (!fListed.empty()) popup->AppendItem(GText());
    for (int32_t k : fListed) {
      // A row without a name gets a single blank, since the empty text is already the separating
      // item.
      GText name = profile.GetValue(14008 + 7 * k);
      popup->AppendItem(name.Length() != 0 ? name : GText(" "));
    }
    const int32_t stored = static_cast<int32_t>(profile.GetValue(kMapKey).ToInteger());
    int32_t item = 0;
    if (stored == -2) {
      item = 1;
    } else if (stored >= 0) {
      const auto listed = std::find(fListed.begin(), fListed.end(), stored);
      // Items 0 to 2 are Black, CMYK and the separator, so listed rows start at 3. With rows 1 and
      // 3 listed, a stored 3 selects item 4. A stored row that is no longer listed selects the
      // separator, or Black when no row is listed at all.
      item = listed != fListed.end() ? 3 + static_cast<int32_t>(listed - fListed.begin()) : fListed.empty() ? 0 : 2;
    }
    popup->SetValue(item);
  }
  int32_t OnPageCommand(int32_t id) override {
    if (id != kMapImages) return 0;
    const int32_t item = GetControlValue(id);
    int32_t value = -1;
    // Item 0, the separator and anything past the list leave the value at -1, which is Black.
    if (item == 1) value = -2;
    else if (item >= 3 && item - 3 < static_cast<int32_t>(fListed.size())) value = fListed[static_cast<size_t>(item - 3)];
    Editor().GetProfile().SetValue(kMapKey, GText(value));
    return 1;
  }

 private:
  std::vector<int32_t> fListed;
};

// The ICC profiles of a colour kind (0 gray, 1 RGB, 2 CMYK, 5 Lab) from the
// profile set in use, when colour management is present.
GICCProfileSet* ProfileSetInUse() {
  GICCProfileService* service = GICCProfileService::Get();
  GICCProfileSet* set = service ? GICCProfileService::GetProfileSet(service) : nullptr;
  // Null stands for every way colour management can be missing, so callers need one test only: no
  // service, no set, or a set that is not available.
  return set && set->IsAvailable() ? set : nullptr;
}
bool ColorManagementPresent() { return ProfileSetInUse() != nullptr; }
void ListProfiles(int32_t kind, GICCProfileFileArray& list) {
  // Cleared first, so a list used again for another kind keeps no old entries, and is empty when
  // there is no profile set.
  list.RemoveAll();
  if (GICCProfileSet* set = ProfileSetInUse()) set->ListForKind(kind, list);
}

// A pop-up of ICC profiles for a key: the list's names, "(No profiles
// available)" for an empty list, and the name stored under the key, when
// there is one, heading it before an empty item.
class ICCProfilePopup {
 public:
  ICCProfilePopup(int32_t control, int32_t key) : fControl(control), fKey(key) {}
  ICCProfilePopup(const ICCProfilePopup&) = delete;
  ICCProfilePopup& operator=(const ICCProfilePopup&) = delete;
  int32_t Control() const { return fControl; }
  int32_t Key() const { return fKey; }

  void Fill(TablePage& page, JobProfile& profile, const GICCProfileFileArray& list) {
    // The copy and fHeaded have to describe the items now in the pop-up, because Store finds the
    // chosen file through them. The caller may reuse its own list afterwards.
    fList.Assign(list);
    auto* popup = dynamic_cast<PopupMenu*>(page.GetControl(fControl));
    if (!popup) return;
    popup->DeleteAllItems();
    for (int32_t i = 0; i < fList.Count(); ++i) popup->AppendItem(fList[i].GetDescription());
    if (fList.Count() == 0) popup->AppendItem(Localized(kNoProfilesText));
    const GText stored = profile.GetValue(fKey);
    fHeaded = stored.Length() != 0;
    if (fHeaded) {
      popup->InsertItem(0, stored);
      popup->InsertItem(1, GText());
    }
    // Item 0 is the stored name if there is one. Without it, the first listed profile is selected,
    // and Store writes that one if the user leaves the selection alone.
    popup->SetValue(0);
  }
  // Stores the chosen profile's file; the stored name or the empty item
  // leaves the key as it is.
  void Store(TablePage& page, JobProfile& profile) const {
    // A heading name and its empty item shift the list by two: with a heading, item 3 means list
    // entry 1, while items 0 and 1 give negative numbers and store nothing. The "no profiles" item
    // stores nothing either, as the list is then empty.
    const int32_t chosen = page.GetControlValue(fControl) - (fHeaded ? 2 : 0);
    if (chosen >= 0 && chosen < fList.Count()) profile.SetFileValue(fKey, fList[chosen].GetFile());
  }
  void Clear(JobProfile& profile) const { profile.SetFileValue(fKey, GFile()); }

 private:
  enum : int32_t { kNoProfilesText = 201250 };
  int32_t fControl;
  int32_t fKey;
  GICCProfileFileArray fList;
  bool fHeaded = false;
};

// Color Management: a source and a target ICC profile per colour family,
// chosen from the machine's profiles. The choices reach the profile only when
// the editor is accepted, so the page keeps its view.
class ColorManagementPage : public TablePage {
 public:
  using TablePage::TablePage;
  bool ReleasesViewWhenHidden() const override { return false; }

  void Commit() override {
    // A page that was never shown has empty lists and no choice to store, so its keys stay as they
    // are, even with the category off.
    if (!fLoaded) return;
    const bool enabled = IsCategoryEnabled();
    for (ICCProfilePopup& popup : fPopups) {
      // With the category off all eight keys are emptied, not left at their former profiles.
      if (enabled) popup.Store(*this, Editor().GetProfile());
      else popup.Clear(Editor().GetProfile());
    }
  }

 protected:
  void UpdatePageTexts() override {
    // Filled once only: filling again on each refresh would put every pop-up back to item 0 and
    // lose choices not yet stored.
    if (!fLoaded) {
      fLoaded = true;
      fPresent = ColorManagementPresent();
      static constexpr int32_t kKinds[] = {0, 0, 1, 1, 2, 2, 5, 5};
      GICCProfileFileArray list;
      for (size_t i = 0; i < std::size(fPopups); ++i) {
        // Source and target stand side by side and offer the same kind, so the list is fetched at
        // each even index and used again for the odd one after it.
        if (i % 2 == 0) ListProfiles(kKinds[i], list);
        fPopups[i].Fill(*this, Editor().GetProfile(), list);
      }
    }
    // Repeated on every refresh, because the enable rules that ran before may have enabled the
    // pop-ups again.
    if (!fPresent)
      for (const ICCProfilePopup& popup : fPopups) EnableControl(popup.Control(), false);
  }
  int32_t OnPageCommand(int32_t id) override {
    for (const ICCProfilePopup& popup : fPopups)
      if (id == popup.Control()) return 1;
    return 0;
  }

 private:
  bool fLoaded = false;
  bool fPresent = false;
  // Source and target of gray, RGB, CMYK and Lab.
  ICCProfilePopup fPopups[8] = {{201232, 9300}, {201234, 9301}, {201237, 9302}, {201239, 9303},
                                {201242, 9304}, {201244, 9305}, {201247, 9306}, {201249, 9307}};
};

// PDF/X Color: the output intent's ICC profile and standard
// characterization, checked and set by the fixes, and the default colour
// spaces' profiles. The profiles and characterizations reach the profile
// when the editor is accepted.
class PDFXColorPage : public TablePage {
 public:
  enum : int32_t { kVersion = 202911, kCheckCondition = 202927, kFixCondition = 202947 };
  PDFXColorPage(UIViewObject* window, ProfileEditor& editor, const ProfilePageTable& table)
      : TablePage(window, editor, table) {
    // A negative index means the stored identifier and registry match no table row; FillConditions
    // then shows the stored name as a heading.
    fCheckIndex = FindOutputCondition(editor.GetText(35004), editor.GetText(35005));
    fFixIndex = FindOutputCondition(editor.GetText(35007), editor.GetText(35008));
  }
  bool ReleasesViewWhenHidden() const override { return false; }

  void Commit() override {
    if (!fLoaded) return;
    JobProfile& profile = Editor().GetProfile();
    const bool enabled = IsCategoryEnabled();
    const bool outputProblem = enabled && Editor().GetBool(31001);
    const bool iccCheck = Editor().GetBool(31006);
    // The check's and the fix's pop-up write the same key, so at most one of them may store. The
    // check's wins while its profile check is on and 31007 is 0; the fix's counts only with that
    // check off and fix 31200 on. In all other cases the key is emptied.
    if (outputProblem && iccCheck && Editor().GetInteger(31007) == 0)
      fOutput.Store(*this, profile);
    else if (outputProblem && !iccCheck && Editor().GetBool(31200))
      fOutputFix.Store(*this, profile);
    else
      fOutput.Clear(profile);
    // The default profiles are kept only while the category, the problem and its fix are all on;
    // otherwise their three keys are emptied.
    const bool defaults = enabled && Editor().GetBool(31011) && Editor().GetBool(31203);
    for (ICCProfilePopup* popup : {&fDefaultCMYK, &fDefaultGray, &fDefaultRGB}) {
      if (defaults) popup->Store(*this, profile);
      else popup->Clear(profile);
    }
    // Unlike the profiles, the conditions are stored whether or not the category is enabled.
    StoreCondition(kCheckCondition, fCheckHeaded, 35004);
    StoreCondition(kFixCondition, fFixHeaded, 35007);
  }

 protected:
  void UpdatePageTexts() override {
    if (!fLoaded) {
      fLoaded = true;
      fPresent = ColorManagementPresent();
      ListProfiles(0, fGray);
      ListProfiles(1, fRGB);
      ListProfiles(2, fCMYK);
      // The version control already holds its stored value here, since the base loads bound
      // controls before calling this; the list of output profiles depends on it.
      FillProfiles();
      fCheckHeaded = FillConditions(kCheckCondition, fCheckIndex, 35004);
      fFixHeaded = FillConditions(kFixCondition, fFixIndex, 35007);
    }
    if (!fPresent)
      for (int32_t control : {202917, 202943, 202981, 202983, 202985}) EnableControl(control, false);
    ShowDescription(kCheckCondition, fCheckHeaded, 202928);
    ShowDescription(kFixCondition, fFixHeaded, 202961);
    const bool iccCheck = IsControlChecked(202915);
    // With the profile check off, the label is text 202943 and the fix's own pop-up is shown. With
    // it on, that pop-up is hidden and the label depends on 202918. The condition check below
    // works the same way.
    SetControlText(202942, Localized(!iccCheck ? 202943 : GetControlValue(202918) != 0 ? 202942 : 202941));
    ShowControl(202943, !iccCheck);
    const bool conditionCheck = IsControlChecked(202925);
    SetControlText(202946, Localized(!conditionCheck ? 202946 : GetControlValue(202929) != 0 ? 202945 : 202944));
    ShowControl(kFixCondition, !conditionCheck);
    ShowControl(202961, !conditionCheck);
  }
  int32_t OnPageCommand(int32_t id) override {
    if (id == kVersion) {
      // The base stores the version; the output profiles follow it.
      Editor().SetInteger(31005, GetControlValue(kVersion));
      FillProfiles();
      return 1;
    }
    // These choices wait for Commit, so nothing is stored; the refresh brings the descriptions in
    // line with the selection.
    for (int32_t control : {202917, 202927, 202943, 202947, 202981, 202983, 202985})
      if (id == control) return 1;
    return 0;
  }

 private:
  // The output profile lists CMYK for PDF/X-1a, else gray, RGB and CMYK with
  // an empty item between non-empty parts.
  void FillProfiles() {
    GICCProfileFileArray output;
    if (GetControlValue(kVersion) == 0) {
      output.Assign(fCMYK);
    } else {
      for (const GICCProfileFileArray* part : {&fGray, &fRGB, &fCMYK}) {
        if (part->Count() == 0) continue;
        // The separator is a real entry in the list, so pop-up items and list indexes stay in
        // step. It is added only between parts that have entries: two gray, no RGB and three CMYK
        // profiles give six entries with the empty one at index 2.
        if (output.Count() != 0) output.InsertAt(output.Count(), GICCProfileFile());
        output.AppendArray(*part);
      }
    }
    fOutput.Fill(*this, Editor().GetProfile(), output);
    fOutputFix.Fill(*this, Editor().GetProfile(), output);
    fDefaultCMYK.Fill(*this, Editor().GetProfile(), fCMYK);
    fDefaultGray.Fill(*this, Editor().GetProfile(), fGray);
    fDefaultRGB.Fill(*this, Editor().GetProfile(), fRGB);
  }
  // The table's conditions; a stored one the table does not know heads the
  // list before an empty item. Answers whether it does.
  bool FillConditions(int32_t control, int32_t index, int32_t nameKey) {
    auto* popup = dynamic_cast<PopupMenu*>(GetControl(control));
    if (!popup) return false;
    popup->DeleteAllItems();
    for (int32_t row = 0; row < CountOutputConditions(); ++row) {
      GText identifier;
      GetOutputConditionIdentifier(row, identifier);
      popup->AppendItem(identifier);
    }
    const GText stored = Editor().GetText(nameKey);
    // The answer must be kept by the caller, because ChosenCondition needs it to undo the shift of
    // two items. With neither a known row nor a stored name, the first table row is selected.
    if (index < 0 && stored.Length() != 0) {
      popup->InsertItem(0, stored);
      popup->InsertItem(1, GText());
      popup->SetValue(0);
      return true;
    }
    popup->SetValue(index < 0 ? 0 : index);
    return false;
  }
  // Answers a table row, or a negative number for the heading and its empty item: when headed,
  // items 0, 1 and 2 give -2, -1 and 0.
  int32_t ChosenCondition(int32_t control, bool headed) { return GetControlValue(control) - (headed ? 2 : 0); }
  void ShowDescription(int32_t control, bool headed, int32_t description) {
    const int32_t row = ChosenCondition(control, headed);
    // Descriptions are numbered by table row, so row 4 shows text 500304. A heading name has no
    // row and gets an empty description.
    SetControlText(description, row >= 0 ? Localized(500300 + row) : GText());
  }
  void StoreCondition(int32_t control, bool headed, int32_t firstKey) {
    const int32_t row = ChosenCondition(control, headed);
    // Leaving the heading selected returns here, so a stored condition that the table does not
    // know keeps its three keys untouched.
    if (row < 0 || row >= CountOutputConditions()) return;
    GText identifier, registry, space;
    GetOutputConditionIdentifier(row, identifier);
    GetOutputConditionRegistry(row, registry);
    GetOutputConditionColorSpace(row, space);
    // The three texts lie under consecutive keys: 35004 to 35006 for the check, 35007 to 35009 for
    // the fix. The constructor's lookup reads the first two of each group.
    Editor().SetText(firstKey, identifier);
    Editor().SetText(firstKey + 1, registry);
    Editor().SetText(firstKey + 2, space);
  }

  bool fLoaded = false;
  bool fPresent = false;
  int32_t fCheckIndex = -1, fFixIndex = -1;
  bool fCheckHeaded = false, fFixHeaded = false;
  GICCProfileFileArray fGray, fRGB, fCMYK;
  ICCProfilePopup fOutput{202917, 31201}, fOutputFix{202943, 31201};
  ICCProfilePopup fDefaultCMYK{202985, 31206}, fDefaultGray{202981, 31204}, fDefaultRGB{202983, 31205};
};

ProfileEditorPage* MakePage(UIViewObject* window, ProfileEditor& editor, const ProfilePageTable& table) {
  // The view id picks the class. A page that needs no code of its own falls to the plain
  // TablePage, so a new table entry works without a case here.
  switch (table.view) {
    case 200100: return new GeneralPage(window, editor, table);
    case 200200: return new DocumentFormatPage(window, editor, table);
    case 200300: return new DocumentInfoPage(window, editor, table);
    case 202600: return new AnnotationsPage(window, editor, table);
    case 201600: return new RenderingParametersPage(window, editor, table);
    case 203000: return new PageBoxLayoutPage(window, editor, table);
    case 200600: return new PageSizePage(window, editor, table);
    case 201500: return new SpotColorPage(window, editor, table);
    case 201800: return new ColorRemapPage(window, editor, table);
    case 201200: return new ColorManagementPage(window, editor, table);
    case 202900: return new PDFXColorPage(window, editor, table);
    case 201000: return new FontEmbeddingPage(window, editor, table);
    case 202500: return new LineArtPage(window, editor, table);
    case 202000: return new ImageResolutionPage(window, editor, table);
    case 202800: return new PDFXPage(window, editor, table);
    default: return new TablePage(window, editor, table);
  }
}
}  // namespace

// In a static library, an object file that nothing refers to is left out of the program, and its
// static objects are never constructed. A call from elsewhere provides that reference for
// gEditorModule.
void TouchProfileEditorModule() { gEditorModule.Touch(); }

std::vector<ProfileEditorPage*> CreateProfileEditorPages(ProfileEditor& editor, UIViewObject* window) {
  std::vector<ProfileEditorPage*> pages;
  for (const PageFamily& family : kFamilies)
    for (int32_t i = 0; i < *family.count; ++i) pages.push_back(MakePage(window, editor, family.pages[i]));
  // The tables are grouped by family, so the order comes from the positions alone. std::sort does
  // not keep the order of equal elements; two pages with the same position could come out either
  // way round. The pages are plain pointers from new, and nothing here deletes them.
  std::sort(pages.begin(), pages.end(),
            [](const ProfileEditorPage* a, const ProfileEditorPage* b) { return a->GetPosition() < b->GetPosition(); });
  return pages;
}
