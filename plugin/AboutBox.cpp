#include "plugin/AboutBox.h"

#include "binding/GProductInfo.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GClipboardService.h"
#include "foundation/system/GFoundation.h"
#include "platform/win/Windows.h"
#include "plugin/GSupportInfo.h"
#include "plugin/services/CommandGuards.h"
#include "ui/toolkit/UIBitmap.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace {
// The idle channel the roll pane follows.
constexpr int32_t kRollTickChannel = 101;
constexpr int32_t kRollSeconds = 2;
// The pane selector's entry texts (the layout's texts), in entry order.
constexpr int32_t kProductEntryTextId = 1941;
constexpr int32_t kNoticesEntryTextId = 1942;
constexpr int32_t kSupportEntryTextId = 1943;
constexpr int32_t kRollEntryTextId = 1944;

// Texts that do not depend on the language.
const GStringTableEntry kAboutNeutralTexts[] = {
    {kAboutNoticeTextId, "Copyright (c) Tarlemo. All rights reserved."},
    {kAboutCreditsTextId, "Colour management by Little CMS. File transfers by libcurl. Font subsetting by HarfBuzz."},
};
// The dialog's texts and the notice as the current language shows it.
const GStringTableEntry kAboutTexts[] = {
    {kAboutNoticeTextId, "Copyright (c) Tarlemo. All rights reserved."},
};
const GStringTableEntry kAboutLayoutTexts[] = {
    {kAboutDialogId, "About %1"},          {kAboutCloseId, "Close"},
    {kProductEntryTextId, "Product"},      {kNoticesEntryTextId, "Notices"},
    {kSupportEntryTextId, "Support Info"}, {kRollEntryTextId, "Credits"},
    {1947, "Copy"},
};

int32_t gAboutUseCount = 0;

template <size_t N>
void Register(const char* language, const GStringTableEntry (&table)[N]) {
  RegisterStringTable(GBytes(language), GBytes("WinAnsiEncoding"), table, static_cast<int32_t>(N));
}

// The language-independent text of an id; false when there is none.
bool NeutralText(int32_t id, GText& out) { return FindLanguageText(GText("Neutral"), static_cast<uint32_t>(id), out); }

bool KeyDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

UIViewObject* Control(int32_t classCode, int32_t id, int32_t textId = 0) {
  UIViewObject* control = new UIViewObject(classCode, id);
  if (textId != 0) control->SetTextFrom(GetLocalizedText(static_cast<uint32_t>(textId)));
  return control;
}
UIViewObject* Pane(int32_t paneId, std::initializer_list<UIViewObject*> controls) {
  UIViewObject* pane = Control(kClassView, paneId);
  for (UIViewObject* control : controls) pane->AddChild(control);
  pane->Hide();
  return pane;
}
}  // namespace

// ---- panes -----------------------------------------------------------------

void AboutPane::Update(int32_t dialogValue) {
  UIViewObject* view = GetRootView();
  if (!view) return;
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
  if (fReport.Length() == 0) {
    if (GSupportInfo* info = GetSupportInfo()) info->BuildReport(fReport);
  }
  SetControlText(1, fReport);
}

void AboutSupportPane::OnControl(int32_t id) {
  if (id != 2) return;
  GClipboardService* clipboard = GetSupportClipboardService();
  if (!clipboard) clipboard = GetClipboardService();
  if (clipboard) clipboard->SetText(fReport);
}

AboutRollPane::~AboutRollPane() = default;  // the listener leaves the channel

void AboutRollPane::ShowCurrent() {
  GText title, member;
  NeutralText(fBase, title);
  NeutralText(fBase + fIndex, member);
  SetControlText(5, title);
  SetControlText(6, member);
}

void AboutRollPane::Advance() {
  GText text;
  ++fIndex;
  if (NeutralText(fBase + fIndex, text)) return;
  fBase += kRollGroupStep;
  fIndex = 1;
  if (!NeutralText(fBase, text)) fBase = kRollFirstGroup;
}

void AboutRollPane::OnShown() {
  fBase = kRollFirstGroup;
  fIndex = 1;
  ShowCurrent();
  fLastChange = GetClockSeconds();
  Subscribe(kRollTickChannel);
}

void AboutRollPane::OnHidden() {
  for (int32_t id : SubscribedIds()) {
    if (id == kRollTickChannel) {
      Unsubscribe(kRollTickChannel);
      break;
    }
  }
}

void AboutRollPane::OnEvent(int32_t, const void*) {
  const int32_t now = GetClockSeconds();
  if (now - fLastChange < kRollSeconds) return;
  Advance();
  ShowCurrent();
  fLastChange = now;
}

// ---- dialog ----------------------------------------------------------------

UIViewObject* AboutDialog::CreateWindowView() {
  UIViewObject* window = Control(kClassDialogWindow, kAboutDialogId, kAboutDialogId);
  UIViewObject* selector = Control(kClassPopupMenu, kAboutSelectorId);
  for (int32_t entry : {kProductEntryTextId, kNoticesEntryTextId, kSupportEntryTextId, kRollEntryTextId})
    selector->AddChild(Control(kClassCaption, 0, entry));
  window->AddChild(selector);
  UIViewObject* picture = Control(kClassIconButton, kAboutPictureId);
  picture->Hide();
  window->AddChild(picture);
  window->AddChild(Control(kClassTextButton, kAboutCloseId, kAboutCloseId));
  window->AddChild(Pane(kProductPaneId, {Control(kClassCaption, 1), Control(kClassEditText, 2)}));
  window->AddChild(Pane(kNoticesPaneId, {Control(kClassEditText, 1), Control(kClassEditText, 19451)}));
  window->AddChild(Pane(kSupportPaneId, {Control(kClassEditText, 1), Control(kClassTextButton, 2, 1947)}));
  window->AddChild(Pane(kRollPaneId, {Control(kClassCaption, 5), Control(kClassCaption, 6)}));
  return window;
}

AboutDialog::AboutDialog() : UIModalDialog(kAboutDialogId, kProductPaneNumber, kAboutCloseId, kAboutCloseId) {
  UIViewObject* window = CreateWindowView();
  SetWindowView(window);
  auto paneView = [&](int32_t id) { return window->FindById(id); };
  GText credits;
  const bool hasNotices = NeutralText(kAboutCreditsTextId, credits);
  fPanes[fPaneCount++] = new AboutProductPane(paneView(kProductPaneId));
  if (hasNotices) fPanes[fPaneCount++] = new AboutNoticesPane(paneView(kNoticesPaneId));
  fPanes[fPaneCount++] = new AboutSupportPane(paneView(kSupportPaneId));
  UIViewObject* selector = GetControl(kAboutSelectorId);
  if (KeyDown(VK_SHIFT) && KeyDown(VK_MENU) && KeyDown(VK_CONTROL)) {
    fPanes[fPaneCount++] = new AboutRollPane(paneView(kRollPaneId));
    fHasRollPane = true;
  } else {
    selector->RemoveChildAt(selector->CountChildren() - 1);
  }
  if (!hasNotices) selector->RemoveChildAt(1);
  fPanes[fPaneCount] = nullptr;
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
  RequireCertificationPlugin();
  ShowAboutBox();
}

namespace AboutModule {
void Init() {
  if (gAboutUseCount++ > 0) return;
  Register("Neutral", kAboutNeutralTexts);
  Register("enUS", kAboutTexts);
  Register("enUS", kAboutLayoutTexts);
}
void Exit() {
  if (gAboutUseCount > 0) --gAboutUseCount;
}
int32_t GetUseCount() { return gAboutUseCount; }
}  // namespace AboutModule
