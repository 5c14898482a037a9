/*
 * Shows a modal About box in which a popup menu picks the one pane on view. The dialog's user
 * value holds the current pane's number: the selector's handler changes it, and Refresh passes it
 * to each pane, which shows or hides itself and fills its controls when it comes into view.
 * Selector entries and the pane array are matched by index, so the two must be built and trimmed
 * alike. AboutModule::Init has to register the texts before a dialog is built, since the entries
 * and the Notices pane depend on them; the roll's texts are registered separately.
 */
#include "plugin/AboutBox.h"

#include "binding/GProductInfo.h"
#include "binding/HostFrame.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GClipboardService.h"
#include "foundation/system/GFoundation.h"
#include "platform/win/Windows.h"
#include "plugin/GSupportInfo.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CommandGuards.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIBitmap.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace {
// The idle channel the roll pane follows.
constexpr int32_t kRollTickChannel = 101;
// The shortest time, in clock seconds, that a line of the roll stays before the next one replaces
// it.
constexpr int32_t kRollSeconds = 2;
// The pane selector's entry texts (the layout's texts), in entry order.
constexpr int32_t kProductEntryTextId = 1941;
constexpr int32_t kNoticesEntryTextId = 1942;
constexpr int32_t kSupportEntryTextId = 1943;
constexpr int32_t kRollEntryTextId = 1944;

// The libraries the product is built with; the notices pane shows it.
constexpr const char kCreditsText[] =
    "Colour management by Little CMS. File transfers by libcurl. Font subsetting by HarfBuzz.";
// Texts that do not depend on the language.
const GStringTableEntry kAboutNeutralTexts[] = {
    {kAboutNoticeTextId, "Copyright (c) Tarlemo. All rights reserved."},
    {kAboutCreditsTextId, kCreditsText},
};
// The dialog's texts and the notice as the current language shows it.
const GStringTableEntry kAboutTexts[] = {
    {kAboutNoticeTextId, "Copyright (c) Tarlemo. All rights reserved."},
};
// The constructor puts the product title in place of %1; 1947 labels the support pane's copy
// button.
const GStringTableEntry kAboutLayoutTexts[] = {
    {kAboutDialogId, "About %1"},          {kAboutCloseId, "Close"},
    {kProductEntryTextId, "Product"},      {kNoticesEntryTextId, "Notices"},
    {kSupportEntryTextId, "Support Info"}, {kRollEntryTextId, "Credits"},
    {1947, "Copy"},
};
// The roll's groups (a title at 400, 420, 440 and its members after it),
// the version caption and the credit texts.
const GStringTableEntry kAboutCreditTexts[] = {
    {400, "Development"},
    {401, "Foundation and system services"},
    {402, "Plug-in shell and host binding"},
    {403, "Page object model and Cos access"},
    {404, "Colour and font technology"},
    {405, "Checks, fixes, actions and selections"},
    {406, "Profiles, reports and document sessions"},
    {407, "User interface, tools and palettes"},
    {408, "Certification"},
    {420, "Quality Assurance"},
    {421, "Test documents"},
    {422, "Print production review"},
    {440, "Built With"},
    {441, "Little CMS"},
    {442, "qpdf"},
    {443, "libcurl"},
    {444, "HarfBuzz"},
    {445, "cairo"},
    {kAboutCreditsTextId, kCreditsText},
    {kAboutMoreCreditsTextId, "Thanks to everyone who sent us their documents and their comments."},
    {kAboutVersionTextId, "Version %1"},
};

int32_t gAboutUseCount = 0;

// The language-independent text of an id; false when there is none.
bool NeutralText(int32_t id, GText& out) { return FindLanguageText(GText("Neutral"), static_cast<uint32_t>(id), out); }

// A text of the roll: its built-in texts are in the "enUS" table, which a
// language file may translate, so the ordinary lookup finds them; false when
// no table holds the id.
bool RollText(int32_t id, GText& out) {
  const GText& text = GetLocalizedText(static_cast<uint32_t>(id));
  // The test is by address: only a reference to gEmptyText itself means that the id is missing,
  // and out then keeps its old value. Advance relies on this answer to find the end of a group.
  if (&text == &gEmptyText) return false;
  out = text;
  return true;
}

// The top bit of the key state tells that the key is down now; the other bits are ignored.
bool KeyDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

// The About box: the pane selector, the picture, the Close button and the
// four panes, of which the dialog shows one at a time.
constexpr int32_t kAboutLayout[] = {
    kClassDialogWindow, kAboutDialogId, 0x656E5553,
    30, 4, 100, 100, 480, 330,  2, 1, kAboutDialogId,  48, 1, 3,
    20, 1, kAboutCloseId,  21, 1, kAboutCloseId,  1,
    kClassPopupMenu, kAboutSelectorId,  30, 4, 10, 10, 200, 20,  0,
    kClassIconButton, kAboutPictureId,  30, 4, 10, 40, 460, 100,  34, 1, 2,  8, 1, kAboutBitmapId,  0,
    kClassTextButton, kAboutCloseId,  30, 4, 380, 298, 90, 22,  2, 1, kAboutCloseId,  0,
    kClassView, kProductPaneId, 0,  30, 4, 10, 40, 460, 250,  34, 1, 2,  1,
      kClassCaption, 1,  30, 4, 0, 0, 460, 20,  0,
      kClassEditText, 2,  30, 4, 0, 30, 460, 220,  6, 1, 2,  0,
      0,
    kClassView, kNoticesPaneId, 0,  30, 4, 10, 40, 460, 250,  34, 1, 2,  1,
      kClassEditText, 1,  30, 4, 0, 0, 460, 120,  6, 1, 2,  0,
      kClassEditText, 19451,  30, 4, 0, 130, 460, 120,  6, 1, 2,  0,
      0,
    kClassView, kSupportPaneId, 0,  30, 4, 10, 40, 460, 250,  34, 1, 2,  1,
      kClassEditText, 1,  30, 4, 0, 0, 460, 220,  6, 1, 2,  0,
      kClassTextButton, 2,  30, 4, 0, 228, 90, 22,  2, 1, 1947,  0,
      0,
    kClassView, kRollPaneId, 0,  30, 4, 10, 40, 460, 250,  34, 1, 2,  1,
      kClassCaption, 5,  30, 4, 0, 60, 460, 20,  26, 1, 3,  0,
      kClassCaption, 6,  30, 4, 0, 90, 460, 20,  26, 1, 3,  0,
      0,
    0};

}  // namespace

// ---- panes -----------------------------------------------------------------

void AboutPane::Update(int32_t dialogValue) {
  UIViewObject* view = GetRootView();
  if (!view) return;
  // fShown remembers the last state, so repeated refreshes with the same value call neither
  // OnShown nor OnHidden again. A pane without a view returns earlier and never gets either call.
  const bool show = IsPaneFor(dialogValue);
  if (show) {
    view->Show();
    if (!fShown) {
      fShown = true;
      OnShown();
    }
  } else {
    view->Hide();
    if (fShown) {
      fShown = false;
      OnHidden();
    }
  }
}

namespace {
// Takes the notice through the ordinary language lookup, whereas the notices pane reads the
// Neutral table and stays the same in every language.
class AboutProductPane : public AboutPane {
 public:
  explicit AboutProductPane(UIViewObject* view) : AboutPane(kProductPaneNumber, view) {}

 protected:
  void OnShown() override {
    GText title, version;
    if (const GProductInfo* info = GProductInfo::Get()) {
      info->GetProductTitle(title);
      info->GetVersionText(version);
    }
    // Without product info both parts are empty and the caption is a single blank.
    title.Append(GText(" "));
    title.Append(version);
    SetControlText(1, title);
    SetControlText(2, GetLocalizedText(kAboutNoticeTextId));
  }
};

class AboutNoticesPane : public AboutPane {
 public:
  explicit AboutNoticesPane(UIViewObject* view) : AboutPane(kNoticesPaneNumber, view) {}

 protected:
  void OnShown() override {
    GText notice, credits;
    NeutralText(kAboutNoticeTextId, notice);
    NeutralText(kAboutCreditsTextId, credits);
    SetControlText(1, notice);
    SetControlText(19451, credits);
  }
};
}  // namespace

void AboutSupportPane::OnShown() {
  // The report is built at the first showing and kept, so later showings and the copy button use
  // the same text. A report that came out empty is tried again at the next showing.
  if (fReport.Length() == 0) {
    if (GSupportInfo* info = GetSupportInfo()) info->BuildReport(fReport);
  }
  SetControlText(1, fReport);
}

void AboutSupportPane::OnControl(int32_t id) {
  // Id 2 is this pane's copy button. Other panes use the same small ids for their own controls,
  // which works because the dialog passes a control only to the current pane.
  if (id != 2) return;
  // The support clipboard service goes first and the general one is the fallback; with neither,
  // the click does nothing.
  GClipboardService* clipboard = GetSupportClipboardService();
  if (!clipboard) clipboard = GetClipboardService();
  if (clipboard) clipboard->SetText(fReport);
}

AboutRollPane::~AboutRollPane() = default;  // the listener leaves the channel

void AboutRollPane::ShowCurrent() {
  GText title, member;
  RollText(fBase, title);
  RollText(fBase + fIndex, member);
  SetControlText(5, title);
  SetControlText(6, member);
}

// Steps to the next member, or to the next group's first member when the id has no text. After
// 408, id 409 is missing, so title 420 follows with member 421; after 445 there is no further
// title and the roll starts over. Member ids must therefore run without gaps, as a gap ends the
// group.
void AboutRollPane::Advance() {
  GText text;
  ++fIndex;
  if (RollText(fBase + fIndex, text)) return;
  fBase += kRollGroupStep;
  fIndex = 1;
  if (!RollText(fBase, text)) fBase = kRollFirstGroup;
}

// Each showing restarts the roll at its first group. The position and time are set before
// subscribing, so that the first tick finds them valid.
void AboutRollPane::OnShown() {
  fBase = kRollFirstGroup;
  fIndex = 1;
  ShowCurrent();
  fLastChange = GetClockSeconds();
  Subscribe(kRollTickChannel);
}

void AboutRollPane::OnHidden() {
  // Unsubscribes only if the channel is really subscribed, and leaves the loop at once because the
  // list may have changed.
  for (int32_t id : SubscribedIds()) {
    if (id == kRollTickChannel) {
      Unsubscribe(kRollTickChannel);
      break;
    }
  }
}

void AboutRollPane::OnEvent(int32_t, const void*) {
  const int32_t now = GetClockSeconds();
  // A line shown at second 10 stays through a tick at 11 and changes at 12. Because the time
  // restarts from now, a long pause moves the roll on by one line instead of catching up.
  if (now - fLastChange < kRollSeconds) return;
  Advance();
  ShowCurrent();
  fLastChange = now;
}

// ---- dialog ----------------------------------------------------------------

UIViewObject* AboutDialog::CreateWindowView() {
  UIViewObject* window = UIModalDialog::CreateWindowView();
  auto* selector = dynamic_cast<PopupMenu*>(window ? window->FindById(kAboutSelectorId) : nullptr);
  if (!selector) return window;
  // The selector's entries, of which the constructor drops those of panes
  // not offered.
  for (int32_t entry : {kProductEntryTextId, kNoticesEntryTextId, kSupportEntryTextId, kRollEntryTextId})
    selector->AppendItem(GetLocalizedText(static_cast<uint32_t>(entry)));
  return window;
}

// The layout must be set before the window is created from it. Called from here, CreateWindowView
// is this class's own version, even if a derived class overrides it.
AboutDialog::AboutDialog() : UIModalDialog(kAboutDialogId, kProductPaneNumber, kAboutCloseId, kAboutCloseId) {
  SetLayout(kAboutLayout);
  UIViewObject* window = CreateWindowView();
  SetWindowView(window);
  // Without its layout the box has nothing to show: Run reports why.
  if (!window) return;
  auto paneView = [&](int32_t id) { return window->FindById(id); };
  GText credits;
  // The Notices pane is offered only when the Neutral table holds the credits.
  const bool hasNotices = NeutralText(kAboutCreditsTextId, credits);
  fPanes[fPaneCount++] = new AboutProductPane(paneView(kProductPaneId));
  if (hasNotices) fPanes[fPaneCount++] = new AboutNoticesPane(paneView(kNoticesPaneId));
  fPanes[fPaneCount++] = new AboutSupportPane(paneView(kSupportPaneId));
  auto* selector = dynamic_cast<PopupMenu*>(GetControl(kAboutSelectorId));
  // The roll pane exists only if Shift, Alt and Ctrl are all held while the dialog is being built.
  if (KeyDown(VK_SHIFT) && KeyDown(VK_MENU) && KeyDown(VK_CONTROL)) {
    fPanes[fPaneCount++] = new AboutRollPane(paneView(kRollPaneId));
    fHasRollPane = true;
  } else if (selector) {
    // The roll's entry is the last one appended, so it is removed by count.
    selector->DeleteItem(selector->GetItemCount() - 1);
  }
  // Notices is entry 1. With neither Notices nor the roll, Product and Support remain as entries 0
  // and 1, just as in fPanes.
  if (!hasNotices && selector) selector->DeleteItem(1);
  // The closing null needs a slot beyond the four possible panes.
  fPanes[fPaneCount] = nullptr;
  // Entry 0 is the product pane, which matches the user value the dialog starts with.
  SetControlValue(kAboutSelectorId, 0);
  GText title;
  GetControlText(kAboutDialogId, title);
  GText product;
  if (const GProductInfo* info = GProductInfo::Get()) info->GetProductTitle(product);
  title.Format1(product);
  SetControlText(kAboutDialogId, title);
  if (LoadResourceBitmap(kAboutBitmapId)) ShowControl(kAboutPictureId, true);
}

AboutDialog::~AboutDialog() {
  // The panes go before the window whose views they show.
  for (int i = 0; i < fPaneCount; ++i) delete fPanes[i];
}

// Answers 0 for an entry without a pane, which OnControl takes as a reason to keep the current
// one.
int32_t AboutDialog::PaneNumberOfEntry(int32_t entry) const {
  AboutPane* pane = PaneAt(entry);
  return pane ? pane->GetNumber() : 0;
}

void AboutDialog::Refresh() {
  for (int i = 0; i < fPaneCount; ++i) fPanes[i]->Update(GetUserValue());
}

void AboutDialog::OnControl(int32_t id) {
  if (id == kAboutSelectorId) {
    const int32_t number = PaneNumberOfEntry(GetControlValue(kAboutSelectorId));
    if (number != 0) SetUserValue(number);
    return;  // the run refreshes the panes after the handler
  }
  if (id == kAboutCloseId) return;  // the run ends with the close button
  for (int i = 0; i < fPaneCount; ++i)
    if (fPanes[i]->IsPaneFor(GetUserValue())) fPanes[i]->OnControl(id);
}

void ShowAboutBox() {
  AboutDialog dialog;
  dialog.Run(kProductPaneNumber, true);
}

void MenuAbout(void*) {
  AtHost([] {
    // This check comes before the dialog is built, so if it throws, no box appears.
    RequireCertificationPlugin();
    ShowAboutBox();
  });
}

namespace AboutModule {
// Only the call that raises the count from zero registers the tables; further calls just count.
void Init() {
  if (gAboutUseCount++ > 0) return;
  RegisterBuiltinTable("Neutral", kAboutNeutralTexts);
  RegisterBuiltinTable("enUS", kAboutTexts);
  RegisterBuiltinTable("enUS", kAboutLayoutTexts);
}
// Counts one use back, never below zero, and leaves the registered tables alone.
void Exit() {
  if (gAboutUseCount > 0) --gAboutUseCount;
}
int32_t GetUseCount() { return gAboutUseCount; }
}  // namespace AboutModule

// Kept apart from Init: unless these texts or a language's own are registered, the roll finds no
// ids and its captions stay empty.
void RegisterAboutCreditTexts() { RegisterBuiltinTable("enUS", kAboutCreditTexts); }
