/*
 * Builds the modal font dialog with three list panels, for the page, the document and the system,
 * and hands the choice to the caller or applies it at once. The dialog's user value is the scope;
 * a tab change sets it and shows the panel that accepts it. A panel gathers its fonts when first
 * updated, sorts them and fills its list, and Choose stores a copy of the picked font in the
 * dialog. In a live dialog Choose also undoes the previous live change before it applies the new
 * one. PickFont runs the dialog without live edits, ShowFontPicker with them.
 */
#include "panels/FontPicker.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPrefs.h"
#include "operations/actions/XAVChangeFont.h"
#include "operations/actions/XAVEmbedFont.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVFontPicker.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/resources/XABlendMode.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/GModuleRegistry.h"
#include "session/XABroadcaster.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XAUndoManager.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UICursor.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace {
// A text id is one of these bases plus a code taken from the font: code 5 gives 79025, "TrueType",
// in the long names and 79045, "TT", in the short ones. A new code needs its entries in kTexts.
constexpr uint32_t kTypeTexts = 79020, kStatusTexts = 79030, kShortTypeTexts = 79040;
constexpr int32_t kChangeFontCode = 1019;
// The panels' preference keys: sort keys of the document, page and system
// lists, and the system list's embed option.
constexpr int32_t kDocumentSortKey = 4, kPageSortKey = 5, kSystemSortKey = 6, kEmbedKey = 7;
// Offsets of a panel's controls from its definition id.
constexpr int32_t kNameHeader = 1, kTypeHeader = 2, kStatusHeader = 3, kList = 4, kEmbedBox = 5, kDoubleClick = 44;

const GStringTableEntry kTexts[] = {
    {79000, "Tarlemo Dorvane Font Picker"},
    {79021, "Type 1"}, {79022, "Type 3"}, {79023, "Composite"}, {79024, "Multiple Master"}, {79025, "TrueType"},
    {79026, "Composite T1"}, {79027, "Composite TT"}, {79028, "OpenType"},
    {79031, "Embedded"}, {79032, "Embedded Subset"}, {79033, "Not embedded"}, {79034, "System"},
    {79041, "T1"}, {79042, "T3"}, {79044, "MM"}, {79045, "TT"}, {79048, "OT"},
    {79101, "Font Name"}, {79102, "Type"}, {79103, "Status"}, {79306, "Embed Font"},
};
// The tab order is the scope order: tab 0 is scope 1, the page. SelectTab and OnControl convert
// between the two by one, so the titles cannot be reordered without the scopes.
const GStringTableEntry kTabTitles[] = {{79003, "Page"}, {79004, "Document"}, {79005, "System"}};

constexpr int32_t kLayout[] = {
    kClassDialogWindow, FontPickerDialog::kDefinition, 0x656E5553,
    30, 4, 0, 0, 500, 297,  2, 1, 79000,  48, 1, 3,  20, 1, FontPickerDialog::kOK,  21, 1, FontPickerDialog::kCancel,  1,
    kClassTextButton, FontPickerDialog::kOK,  30, 4, 420, 268, 70, 22,  2, 1, 11,  0,
    kClassTextButton, FontPickerDialog::kCancel,  30, 4, 340, 268, 70, 22,  2, 1, 12,  0,
    kClassTabPages, FontPickerDialog::kTabs,  30, 4, 3, 3, 495, 258,  7, 1, 79003,  0,
    0};

// The page and document panels: three sorting headers over a three-column list.
#define DV_FONT_LIST_PANEL(base)                                                                   \
  kClassView, base, 0x656E5553,  30, 4, 5, 33, 490, 222,  34, 1, 2,  1,                            \
    kClassTextButton, base + 1,  30, 4, 6, 0, 219, 22,  6, 1, 64,  2, 1, 79101,  0,               \
    kClassTextButton, base + 2,  30, 4, 225, 0, 110, 22,  6, 1, 64,  2, 1, 79102,  0,             \
    kClassTextButton, base + 3,  30, 4, 335, 0, 149, 22,  6, 1, 64,  2, 1, 79103,  0,             \
    kClassTabListBox, base + 4,  30, 4, 5, 22, 480, 198,  40, 1, 3,  29, 1, base + 44,  0,        \
    0

constexpr int32_t kPagePanelLayout[] = {DV_FONT_LIST_PANEL(79100)};
constexpr int32_t kDocumentPanelLayout[] = {DV_FONT_LIST_PANEL(79200)};
#undef DV_FONT_LIST_PANEL

// There is no third header here, so SystemFontsPanel passes 2 as its highest sort key. The other
// ids keep the common offsets, with the list at 79304 and the embed box at 79305, because
// FontListPanel finds its controls by Id(offset).
constexpr int32_t kSystemPanelLayout[] = {
    kClassView, 79300, 0x656E5553,  30, 4, 5, 33, 490, 222,  34, 1, 2,  1,
      kClassTextButton, 79301,  30, 4, 6, 0, 219, 22,  6, 1, 64,  2, 1, 79101,  0,
      kClassTextButton, 79302,  30, 4, 225, 0, 106, 22,  6, 1, 64,  2, 1, 79102,  0,
      kClassTabListBox, 79304,  30, 4, 5, 22, 376, 198,  40, 1, 2,  29, 1, 79344,  0,
      kClassGroupBox, 79307,  30, 4, 386, 180, 100, 41,  0,
      kClassCheckBox, 79305,  30, 4, 396, 193, 16, 16,  0,
      kClassCaption, 79306,  30, 4, 415, 194, 66, 15,  2, 1, 79306,  0,
      0};

GBytes Section() {
  GBytes section;
  ProductShortName(section);
  return section;
}

GText IdText(uint32_t id) {
  GText text;
  CopyLocalizedText(id, text);
  return text;
}

// The font's name without its subset prefix.
GText FontName(const XAFont& font) {
  GText name;
  font.GetName(name);
  GBytes bytes;
  // The prefix is stripped from bytes, so the name makes a round trip through the system encoding.
  // Zero bytes at the end are cut first, or they would become part of the rebuilt text.
  name.ConvertTo(bytes, GetSystemEncoding());
  while (bytes.Length() > 0 && bytes.Data()[bytes.Length() - 1] == 0) bytes.SetLength(bytes.Length() - 1);
  StripSubsetPrefix(bytes);
  return GText(bytes, GetSystemEncoding());
}

// The list of one scope: its fonts, gathered once, in the order of its sort
// key, and what a choice in it does.
class FontListPanel : public UIPanel {
 public:
  FontListPanel(FontPickerDialog& dialog, UIViewObject* parentView, int32_t definitionId, int32_t scope,
                int32_t sortPrefKey, int32_t mostSortKey)
      : UIPanel(&dialog, parentView, definitionId, &dialog),
        fDialog(dialog),
        fScope(scope),
        fSortPrefKey(sortPrefKey),
        fMostSortKey(mostSortKey) {
    fSortKey = static_cast<int32_t>(GPrefs::Get(Section(), sortPrefKey).ToInteger());
    // A stored key may lie outside this panel's range and is brought into 1 to mostSortKey: 0
    // becomes 1, and 3 in the system panel becomes 2.
    fSortKey = fSortKey < 1 ? 1 : fSortKey > mostSortKey ? mostSortKey : fSortKey;
  }
  // The sort key is saved as the panel is destroyed, so it is kept after a cancelled dialog too.
  ~FontListPanel() override { GPrefs::Set(kUserPrefsStore, Section(), fSortPrefKey, GText(fSortKey)); }

  bool AcceptsUserValue(int32_t value) override { return value == fScope; }
  int32_t GetSortKey() const { return fSortKey; }

 protected:
  virtual void Gather(XAFontArray& fonts) = 0;
  virtual GText Row(const XAFont& font) const {
    // Tabs separate the columns. For a TrueType font that is not OpenType and has embedding state
    // 2, the row is the name, a tab, "TrueType", a tab and "Embedded Subset (TT)".
    GText row = FontName(font);
    row.Append(GText("\t"));
    row.Append(IdText(kTypeTexts + static_cast<uint32_t>(GetFontTypeCode(font))));
    row.Append(GText("\t"));
    row.Append(IdText(kStatusTexts + static_cast<uint32_t>(font.GetEmbeddingState())));
    GText shortType;
    FormatFontProgramType(font, shortType, true);
    row.Append(GText(" "));
    row.Append(shortType);
    return row;
  }
  // The embed option that goes with a choice in this list.
  virtual uint8_t EmbedOption() { return 0; }
  // Applies the chosen font to the current selection as an edit.
  virtual void ApplyLive(const XAFont& font) { RunActionAsEdit(new XAVChangeFont(font), 0, 2, -1, -1); }
  int32_t Id(int32_t offset) const { return GetPanelDefinitionId() + offset; }
  // Clears the flags and leaves fFonts alone, so a row number still leads to its font until the
  // next UpdateControls gathers again.
  void ForgetFonts() { fGathered = fListBuilt = false; }

  // Works in two stages, each with its own flag: gathering fills fFonts, building sorts it and
  // fills the list. A new Gather forces a new build, while a new sort key needs just the build.
  // Without a list control fListBuilt stays false and the build waits for a later call.
  void UpdateControls() override {
    if (!fGathered) {
      fGathered = true;
      fFonts.RemoveAll();
      Gather(fFonts);
      fListBuilt = false;
    }
    auto* list = dynamic_cast<ListBox*>(GetControl(Id(kList)));
    if (!fListBuilt && list != nullptr) {
      fListBuilt = true;
      // The sort reorders fFonts itself and the rows are appended in that order, so row i is
      // fFonts[i]. Choose depends on this.
      if (fSortKey == 1) SortFontsByName(fFonts);
      if (fSortKey == 2) SortFontsByType(fFonts);
      if (fSortKey == 3) SortFontsByEmbedding(fFonts);
      list->SetDoubleClickMessage(Id(kDoubleClick));
      // The selection is cleared first, because a row number from the old order could point to
      // another font.
      list->SetValue(-1);
      list->DeleteAllItems();
      for (int32_t i = 0; i < fFonts.Count(); ++i) list->AppendItem(Row(fFonts[i]));
    }
    for (int32_t key = 1; key <= fMostSortKey; ++key) SetControlValue(Id(key), key == fSortKey ? 1 : 0);
  }

  void OnMessage(int32_t message, void*) override {
    // Header messages are the panel's id plus the sort key: 79202 in the document panel is key 2,
    // the type. The bound of fMostSortKey keeps 79303 from counting as a header in the system
    // panel.
    if (message >= Id(kNameHeader) && message < Id(kNameHeader) + fMostSortKey) {
      const int32_t key = message - Id(0);
      if (key == fSortKey) return;
      fSortKey = key;
      fListBuilt = false;
      Show();
    } else if (message == Id(kList)) {
      Choose();
    } else if (message == Id(kDoubleClick)) {
      fDialog.PressDefaultButton();
    } else if (message == Id(kEmbedBox)) {
      // The box is read before Choose, which passes EmbedOption on and, in a live dialog, applies
      // the font again with the new option.
      EmbedBoxChanged();
      Choose();
    }
  }
  virtual void EmbedBoxChanged() {}

 private:
  void Choose() {
    const int32_t i = GetControlValue(Id(kList));
    if (i < 0 || i >= fFonts.Count()) return;
    fDialog.SetChosenFont(fFonts[i]);
    fDialog.SetEmbedOption(EmbedOption());
    if (!fDialog.IsLive()) return;
    // The previous live change is taken back before the new one is applied, so the undo step that
    // goes is the old one and the changes do not pile up. The mark is set last, for the next
    // choice or a cancel to find.
    fDialog.UndoLiveChange();
    ApplyLive(fFonts[i]);
    fDialog.MarkLiveChange();
  }

  FontPickerDialog& fDialog;
  int32_t fScope;
  int32_t fSortPrefKey;
  int32_t fMostSortKey;
  int32_t fSortKey = 1;
  XAFontArray fFonts;
  bool fGathered = false;
  bool fListBuilt = false;
};

// The fonts of the current page's resources. A selection change while the
// list is hidden makes it gather again when it is shown.
class PageFontsPanel : public FontListPanel, public XABroadcastListener {
 public:
  PageFontsPanel(FontPickerDialog& dialog, UIViewObject* parentView)
      : FontListPanel(dialog, parentView, 79100, 1, kPageSortKey, 3) {
    ListenNow(kBroadcastSelection);
  }
  void OnEvent(int32_t event, intptr_t) override {
    if (event != kBroadcastSelection) return;
    UIViewObject* view = GetRootView();
    // A visible list keeps its fonts, so its row numbers stay valid while the user works in it.
    if (view == nullptr || !view->IsVisible()) ForgetFonts();
  }

 protected:
  void Gather(XAFontArray& fonts) override {
    XADocSession* session = GetCurrentDocumentSession();
    XAPage* page = session != nullptr ? session->GetCurrentPage() : nullptr;
    if (page == nullptr) return;
    // An acquired page must be released on either way out, so an exception from CollectPageFonts
    // is caught, the page released and the exception passed on.
    PDPage host = PDDocAcquirePage(session->GetHostDocument(), page->GetPageNumber());
    try {
      CollectPageFonts(host, fonts);
    } catch (...) {
      PDPageRelease(host);
      throw;
    }
    PDPageRelease(host);
  }
};

// Every font used on the document's pages.
class DocumentFontsPanel : public FontListPanel {
 public:
  DocumentFontsPanel(FontPickerDialog& dialog, UIViewObject* parentView)
      : FontListPanel(dialog, parentView, 79200, 2, kDocumentSortKey, 3) {}

 protected:
  void Gather(XAFontArray& fonts) override {
    XADocSession* session = GetCurrentDocumentSession();
    if (session == nullptr) return;
    BeginWaitCursor();
    EnumDocumentFonts(session->GetHostDocument(), fonts, true);
    EndWaitCursor();
  }
};

// The system's fonts, with the option to embed the chosen one.
class SystemFontsPanel : public FontListPanel {
 public:
  SystemFontsPanel(FontPickerDialog& dialog, UIViewObject* parentView)
      : FontListPanel(dialog, parentView, 79300, 3, kSystemSortKey, 2) {
    fEmbed = GPrefs::Get(Section(), kEmbedKey).ToInteger() != 0;
  }
  ~SystemFontsPanel() override { GPrefs::Set(kUserPrefsStore, Section(), kEmbedKey, GText(fEmbed ? 1 : 0)); }

 protected:
  void Gather(XAFontArray& fonts) override {
    BeginWaitCursor();
    const XAFontArray& system = GetSystemFontList();
    for (int32_t i = 0; i < system.Count(); ++i) fonts.Append(system[i]);
    EndWaitCursor();
  }
  GText Row(const XAFont& font) const override {
    GText row = FontName(font);
    row.Append(GText("\t"));
    row.Append(IdText(kTypeTexts + static_cast<uint32_t>(GetFontTypeCode(font))));
    row.Append(GText("\t"));
    row.Append(IdText(kStatusTexts + static_cast<uint32_t>(font.GetEmbeddingState())));
    return row;
  }
  uint8_t EmbedOption() override { return fEmbed ? 1 : 0; }
  void UpdateControls() override {
    FontListPanel::UpdateControls();
    SetControlValue(Id(kEmbedBox), fEmbed ? 1 : 0);
  }
  void EmbedBoxChanged() override { fEmbed = GetControlValue(Id(kEmbedBox)) != 0; }
  // Change Font, then Embed Font when the option is on, as one edit.
  void ApplyLive(const XAFont& font) override {
    // Both actions run as one command because UndoLiveChange takes back one step for a live
    // change. As two commands, the embedding would be undone and the font change left.
    XAVActionSequence sequence(kChangeFontCode, 2, -1, -1);
    sequence.Append(new XAVChangeFont(font));
    if (fEmbed) sequence.Append(new XAVEmbedFont(0, true));
    RunEditCommand(&sequence, nullptr);
  }

 private:
  bool fEmbed = false;
};

void RegisterTexts() {
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("Neutral", kTabTitles);
}

XAFont* PickFontForEditors(uint8_t& embed) { return PickFont(embed); }

// The texts are there, and the editors reach the picker, from plug-in init on.
GPluginModule gFontPickerModule([] {
  RegisterTexts();
  SetFontPicker(&PickFontForEditors);
}, [] { SetFontPicker(nullptr); });
}  // namespace

int32_t GetFontTypeCode(const XAFont& font) {
  const int32_t type = font.GetFontType();
  // Type 3 here means a composite font, which is told apart by its descendant: 1 gives 6, 5 gives
  // 7, another value leaves 3. A composite font over TrueType thus gets text 79027, "Composite
  // TT".
  if (type != 3) return type;
  const int32_t descendant = font.GetDescendantSubtype();
  return descendant == 1 ? 6 : descendant == 5 ? 7 : 3;
}

void FormatFontProgramType(const XAFont& font, GText& out, bool shortNames) {
  const int32_t code = font.IsOpenType() ? 8 : font.GetDescendantSubtype();
  out = GText("(");
  out.Append(IdText((shortNames ? kShortTypeTexts : kTypeTexts) + static_cast<uint32_t>(code)));
  out.Append(GText(")"));
}

FontPickerDialog::FontPickerDialog(bool live) : UIModalDialog(kDefinition, 1, kOK, kCancel), fLive(live) {
  SetLayout(kLayout);
  RegisterTexts();
}

// The panels hold a reference to this dialog, so they are dropped while its own members still
// exist.
FontPickerDialog::~FontPickerDialog() { SetChildObjects(nullptr); }

UIViewObject* FontPickerDialog::CreateWindowView() {
  UIViewObject* view = UIModalDialog::CreateWindowView();
  if (view == nullptr) return nullptr;
  // The panels are created by definition id, so their layouts are registered before them.
  RegisterDefinition(kPagePanelLayout, nullptr);
  RegisterDefinition(kDocumentPanelLayout, nullptr);
  RegisterDefinition(kSystemPanelLayout, nullptr);
  SetChildObjects(new UIPanel*[4]{new PageFontsPanel(*this, view), new DocumentFontsPanel(*this, view),
                                  new SystemFontsPanel(*this, view), nullptr});
  return view;
}

void FontPickerDialog::SetChosenFont(const XAFont& font) { fChosen = std::make_unique<XAFont>(font); }

void FontPickerDialog::UndoLiveChange() {
  if (!fLiveChangeMade) return;
  // The mark is cleared before the undo, so a marked change is undone once at most: a second call
  // finds nothing to do.
  fLiveChangeMade = 0;
  XADocSession* session = GetCurrentDocumentSession();
  XAUndoManager* history = session != nullptr ? session->GetUndoManager() : nullptr;
  if (history == nullptr) return;
  session->BeginLock();
  history->UndoIfAny();
  session->EndLock();
}

void FontPickerDialog::SelectTab(int32_t value) {
  // A user value of 0 stands for no scope and leaves the tab as it is; scope 3 selects tab 2.
  if (value != 0) SetControlValue(kTabs, value - 1);
}

void FontPickerDialog::PressDefaultButton() { ListenToMessage(GetDefaultButton(), nullptr); }

void FontPickerDialog::Refresh() { SelectTab(GetUserValue()); }

void FontPickerDialog::OnControl(int32_t id) {
  if (id != kTabs) return;
  SetUserValue(GetControlValue(kTabs) + 1);
  // The panel of the new scope is shown (and refreshed), the others hidden.
  Show(GetUserValue());
}

void FontPickerDialog::OnMessage(int32_t message, void* data) {
  if (message == kTabs) {
    OnControl(kTabs);
    return;
  }
  UIModalDialog::OnMessage(message, data);
}

XAFont* PickFont(uint8_t& embed) {
  FontPickerDialog dialog(false);
  const bool confirmed = dialog.Run(1, false) == FontPickerDialog::kOK;
  embed = dialog.GetEmbedOption();
  // The dialog's copy of the font ends with the dialog, so the caller gets one of its own.
  // Confirming without a choice gives null.
  return confirmed && dialog.GetChosenFont() != nullptr ? new XAFont(*dialog.GetChosenFont()) : nullptr;
}

bool ShowFontPicker() {
  XADocSession* session = GetCurrentDocumentSession();
  XAUndoManager* history = session != nullptr ? session->GetUndoManager() : nullptr;
  if (history != nullptr) history->ClearUndoFlag();
  FontPickerDialog dialog(true);
  const bool confirmed = dialog.Run(1, false) == FontPickerDialog::kOK;
  // Earlier live changes were undone as the next one was made, so there is just the last one to
  // take back.
  if (!confirmed) dialog.UndoLiveChange();
  return confirmed;
}
