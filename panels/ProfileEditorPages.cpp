#include "panels/ProfileEditorPages.h"

#include <algorithm>
#include <string>

#include "foundation/base/GLocalizedText.h"
#include "panels/ProfileEditor.h"
#include "panels/ProfileEditorPage.h"
#include "panels/ProfileEditorTables.h"
#include "profiles/JobProfile.h"
#include "profiles/ProfileStorage.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIViewObject.h"

namespace {
// The editor's texts and page layouts are filed when the profile storage
// starts, before any editor is made.
class ProfileEditorModule : public GModule {
 public:
  ProfileEditorModule() { ProfileStorageAddModule(this); }
  void Init() override;
  void Exit() override { SetStarted(false); }
};
ProfileEditorModule gEditorModule;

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
  TablePage(UIViewObject* window, ProfileEditor& editor, const ProfilePageTable& table)
      : ProfileEditorPage(window, editor, table.view, table.position, table.enablingKey), fTable(table) {
    for (int32_t i = 0; i < table.bindingCount; ++i) Bind(table.bindings[i]);
  }

  GText GetTitle() const override { return Localized(fTable.titleId); }

 protected:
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
      case BindingKind::kRulesOnly: break;
    }
    if (binding.fixControl) MarkFixControl(binding.control);
    for (const PageEnableRule& rule : binding.rules)
      if (rule.key != 0) AddEnableRule(binding.control, rule.key, rule.value);
  }

  const ProfilePageTable& fTable;
};

// General: the profile's name, author and company beside the settings.
class GeneralPage : public TablePage {
 public:
  using TablePage::TablePage;
  enum : int32_t { kName = 200104, kAuthor = 200106, kCompany = 200108, kSaveSettings = 200016 };

 protected:
  void UpdatePageTexts() override {
    GText text;
    Editor().GetProfile().GetName(text);
    SetControlText(kName, text);
    Editor().GetProfile().GetAuthor(text);
    SetControlText(kAuthor, text);
    Editor().GetProfile().GetCompany(text);
    SetControlText(kCompany, text);
    // Without a settings template there is nothing to save settings by.
    ShowControl(kSaveSettings, false);
  }
  int32_t OnPageCommand(int32_t id) override {
    JobProfile& profile = Editor().GetProfile();
    if (id == kName) profile.SetName(ControlText(id));
    else if (id == kAuthor) profile.SetAuthor(ControlText(id));
    else if (id == kCompany) profile.SetCompany(ControlText(id));
    else return 0;
    return 1;
  }
};

// Splits a text at commas, each part without its surrounding blanks.
std::vector<GText> SplitList(const GText& text) {
  std::vector<GText> parts;
  GBytes bytes;
  GText copy(text);
  copy.ConvertTo(bytes, GetSystemEncoding());
  const std::string whole = bytes.CStr() ? bytes.CStr() : "";
  size_t start = 0;
  while (start <= whole.size()) {
    const size_t comma = std::min(whole.find(',', start), whole.size());
    std::string part = whole.substr(start, comma - start);
    const size_t first = part.find_first_not_of(" \t");
    const size_t last = part.find_last_not_of(" \t");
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
    if (auto* popup = dynamic_cast<PopupMenu*>(GetControl(201018)))
      while (popup->GetItemCount() > 2) popup->DeleteItem(popup->GetItemCount() - 1);
    SetControlText(201044, Localized(GetControlValue(201018) == 0 ? 201046 : 201045));
  }
  int32_t OnPageCommand(int32_t id) override {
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
  void UpdatePageTexts() override { SetControlText(202844, Localized(GetControlValue(202815) == 0 ? 202844 : 202845)); }
};

// Image Resolution: a resolution switched on takes its default, and typed
// resolutions stay within 9 to 10000 pixels per inch.
class ImageResolutionPage : public TablePage {
 public:
  using TablePage::TablePage;

 protected:
  int32_t OnPageCommand(int32_t id) override {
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
        if (on) {
          Normalize(check.valueKey, check.fallback);
          if (check.secondKey) Normalize(check.secondKey, 300);
        }
        return 1;
      }
      if (id == check.field) {
        Editor().SetInteger(check.valueKey, Clamp(static_cast<int32_t>(ControlText(id).ToInteger())));
        return 1;
      }
    }
    return 0;
  }

 private:
  static int32_t Clamp(int32_t value) { return std::clamp(value, 9, 10000); }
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
      if (part.Length() == 0 || n == kMostNames) continue;
      GBytes bytes;
      part.ConvertTo(bytes, GetSystemEncoding());
      Editor().SetBytes(KeyOf(++n), bytes);
    }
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
    for (int32_t i = 0; i < 5; ++i) {
      const int32_t stored = editor.GetInteger(kFirstOrderKey + i);
      auto found = std::find(remaining.begin(), remaining.end(), stored);
      if (found == remaining.end()) found = remaining.begin();
      fOrder.push_back(*found);
      remaining.erase(found);
    }
  }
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
    if (list->GetItemCount() == 0)
      for (int32_t box : fOrder) list->AppendItem(Localized(kBoxNames + box));
    const int32_t selected = list->GetValue();
    EnableControl(kUp, IsControlEnabled(kUp) && selected >= 1);
    EnableControl(kDown, IsControlEnabled(kDown) && selected >= 0 && selected < list->GetItemCount() - 1);
  }
  int32_t PreFilterEvent(int32_t id, void* data) override {
    if (id != kMessageButtonPressed || !data) return 0;
    const int32_t button = *static_cast<const int32_t*>(data);
    if (button != kUp && button != kDown) return 0;
    auto* list = dynamic_cast<ListBox*>(GetControl(kList));
    const int32_t row = list ? list->GetValue() : -1;
    const int32_t other = button == kUp ? row - 1 : row + 1;
    if (row < 0 || other < 0 || other >= static_cast<int32_t>(fOrder.size())) return 1;
    std::swap(fOrder[static_cast<size_t>(row)], fOrder[static_cast<size_t>(other)]);
    list->SetItemText(row, Localized(kBoxNames + fOrder[static_cast<size_t>(row)]));
    list->SetItemText(other, Localized(kBoxNames + fOrder[static_cast<size_t>(other)]));
    list->SetValue(other);
    return 1;
  }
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
    const bool pdfVersions = GetControlValue(200211) != 0;
    static constexpr int32_t kVersionPopups[][2] = {{200230, 3003}, {200243, 3006}, {200279, 31209}};
    for (const auto& [control, key] : kVersionPopups) {
      auto* popup = dynamic_cast<PopupMenu*>(GetControl(control));
      if (!popup) continue;
      popup->DeleteAllItems();
      for (int32_t text = 0; text < 5; ++text) popup->AppendItem(Localized((pdfVersions ? 200235 : 200230) + text));
      SetControlValue(control, Editor().GetInteger(key));
    }
    SetControlText(200278, Localized(pdfVersions ? 200279 : 200278));
    SetControlText(200281, Localized(GetControlValue(200247) == 0 ? 200282 : 200281));
    SetControlText(200283, Localized(GetControlValue(200253) == 0 ? 200284 : 200283));
  }
  int32_t OnPageCommand(int32_t id) override {
    if (id == 203412 || id == 203422) {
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
    const bool positioned = IsControlChecked(202611) || IsControlChecked(202612) || IsControlChecked(202614);
    if (!positioned) {
      for (int32_t control : {202615, 202616, 202618, 202651}) EnableControl(control, false);
    } else if (!IsControlChecked(202615) || !IsControlChecked(202610)) {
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
      const bool isNot = GetControlValue(comparison) == 1;
      GText label = Localized(201660);
      label.Format1(isNot ? ControlText(intent) : GText());
      SetControlText(fix, label);
      ShowControl(fixIntent, !isNot);
    }
  }
};

ProfileEditorPage* MakePage(UIViewObject* window, ProfileEditor& editor, const ProfilePageTable& table) {
  switch (table.view) {
    case 200100: return new GeneralPage(window, editor, table);
    case 200200: return new DocumentFormatPage(window, editor, table);
    case 200300: return new DocumentInfoPage(window, editor, table);
    case 202600: return new AnnotationsPage(window, editor, table);
    case 201600: return new RenderingParametersPage(window, editor, table);
    case 203000: return new PageBoxLayoutPage(window, editor, table);
    case 200600: return new PageSizePage(window, editor, table);
    case 201500: return new SpotColorPage(window, editor, table);
    case 201000: return new FontEmbeddingPage(window, editor, table);
    case 202500: return new LineArtPage(window, editor, table);
    case 202000: return new ImageResolutionPage(window, editor, table);
    case 202800: return new PDFXPage(window, editor, table);
    default: return new TablePage(window, editor, table);
  }
}
}  // namespace

void TouchProfileEditorModule() { gEditorModule.Touch(); }

std::vector<ProfileEditorPage*> CreateProfileEditorPages(ProfileEditor& editor, UIViewObject* window) {
  std::vector<ProfileEditorPage*> pages;
  for (const PageFamily& family : kFamilies)
    for (int32_t i = 0; i < *family.count; ++i) pages.push_back(MakePage(window, editor, family.pages[i]));
  std::sort(pages.begin(), pages.end(),
            [](const ProfileEditorPage* a, const ProfileEditorPage* b) { return a->GetPosition() < b->GetPosition(); });
  return pages;
}
