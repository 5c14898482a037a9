/*
 * Runs the floating palette from which a change set up on one of its tabbed pages is applied to a
 * chosen scope or saved as an action list. Two categories sit under the palette and answer for
 * whichever of their pages is shown. The scope controls store their values in the shared gScope,
 * after which the palette is activated; Refresh brings the controls in line with it, and
 * AddGlobalChangeScope turns it into selection actions in a sequence. Run and SaveAsActionList
 * both ask the current category to build the sequence.
 */
#include "panels/GlobalChangePalette.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVSelectPages.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "panels/ActionListPanel.h"
#include "panels/globalchange/GlobalChangePages.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/GModuleRegistry.h"
#include "session/XABatchState.h"
#include "session/XADocSession.h"
#include "session/XADocumentRecord.h"
#include "session/XAEditCommand.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kGlobalChangeLanguage;
// The scope pop-up reads its items from consecutive ids until one has no text. Starting at 80031
// instead of 80030 leaves out "Selection".
constexpr int32_t kApplyText = 80002, kStopText = 80020, kScopeTexts = 80030, kScopeTextsWithoutSelection = 80031;

// The floating palette: the category tabs, the "Apply to" box with the
// scope, the filter and the page-range group, and the two buttons.
constexpr int32_t kPaletteWindow[] = {
    kClassWindow, 80000, kEnglish, 30, 4, 100, 100, 510, 467, 2, 1, 80000, 48, 1, 2, 1,
    kClassTabPages, 80004, 30, 4, 3, 3, 504, 378, 7, 1, 80004, 0,
    kClassGroupBox, 80005, 30, 4, 5, 387, 385, 74, 2, 1, 80210, 24, 1, 1, 25, 1, 1, 0,
    kClassPopupMenu, 80006, 30, 4, 14, 403, 130, 22, 0,
    kClassPopupMenu, 80007, 30, 4, 14, 430, 130, 22, 7, 1, 80035, 0,
    kClassView, 80010, kEnglish, 30, 4, 155, 403, 230, 50, 1,
        kClassRadioButton, 80015, 30, 4, 0, 3, 16, 16, 0,
        kClassSpinValue, 80016, 30, 4, 18, 0, 60, 22, 26, 1, 5, 39, 3, 0, 2, 1, 0,
        kClassCaption, 80017, 30, 4, 85, 3, 145, 16, 2, 1, 80039, 0,
        kClassRadioButton, 80020, 30, 4, 0, 30, 16, 16, 0,
        kClassEditField, 80021, 30, 4, 18, 27, 86, 22, 5, 1, 7, 0,
        kClassCaption, 80022, 30, 4, 109, 30, 105, 16, 2, 1, 80041, 0,
        0,
    kClassTextButton, 80013, 30, 4, 395, 400, 110, 22, 2, 1, 80025, 0,
    kClassTextButton, 80012, 30, 4, 395, 430, 110, 22, 2, 1, 80002, 0,
    0};

// The two categories: a view with its own tab strip, hidden until chosen.
#define CATEGORY(id, tabs)                                                               \
  {kClassView, id, kEnglish, 30, 4, 5, 25, 500, 353, 34, 1, 2, 1,                          \
   kClassTabPages, tabs, 30, 4, 3, 3, 494, 347, 7, 1, tabs, 0,                             \
   0}
// The tab strip's id must be the category's id plus 4, because GlobalChangeCategory computes it
// that way: 80050 and 80054. The same number is the first id of the tab titles in kLists.
constexpr int32_t kObjectCategory[] = CATEGORY(80050, 80054);
constexpr int32_t kPageCategory[] = CATEGORY(80060, 80064);
#undef CATEGORY

const GStringTableEntry kTexts[] = {
    {80000, "Tarlemo Dorvane Global Change"},
    {80002, "Apply"},
    {80020, "Stop"},
    {80025, "Save as Action List"},
    {80039, "pages from current page"},
    {80041, "(eg: 1-10,15,20-)"},
    {80210, "Apply to"},
    // The names of the edits (100000 + code) and their progress texts
    // (120000 + code).
    {101070, "Global Color Change"},
    {101072, "Global Overprint Setting"},
    {101073, "Global Font Change"},
    {101074, "Global Enforce Line Weight"},
    {102015, "Add Page Numbers"},
    {102016, "Move Contents"},
    {102019, "Scale Contents"},
    {102020, "Remove Objects"},
    {102047, "Resample Images"},
    {102067, "Flip Page Contents"},
    {102068, "Rotate Page Contents"},
    {121070, "Executing Global Color Change"},
    {121072, "Executing Global Overprint Setting"},
    {121073, "Executing Global Font Change"},
    {121074, "Executing Global Enforce Line Weight"},
    {122015, "Adding Page Numbers"},
    {122016, "Moving Contents"},
    {122019, "Scaling Contents"},
    {122020, "Removing Objects"},
    {122047, "Resampling Images"},
    {122067, "Flipping Page Contents"},
    {122068, "Rotating Page Contents"},
};
// The lists of the tab strips and pop-up menus: consecutive ids, each list
// ended by the first id without a text.
const GStringTableEntry kLists[] = {
    {80004, "Object"},    {80005, "Page"},
    {80030, "Selection"}, {80031, "Current Page"}, {80032, "Pages"},       {80033, "Complete Document"},
    {80035, "All"},       {80036, "Odd Only"},     {80037, "Even Only"},
    {80054, "Color"},     {80055, "Font"},         {80056, "Prepress"},    {80057, "Image"},
    {80064, "Position"},  {80065, "Page Boxes"},   {80066, "Remove"},      {80067, "Page Numbers"},
    // The measurement units of the pages' unit pop-up menus.
    {1300, "Points"},     {1301, "Picas"},         {1302, "Inches"},       {1303, "Centimeters"},
    {1304, "Millimeters"},
};

GlobalChangePalette* gPalette = nullptr;
// The scope lives outside the palette object, so it outlasts a closed window, and the static
// queries can be answered without a palette.
GlobalChangeScopeSettings gScope;

void RegisterGlobalChangeResources() {
  RegisterDefinition(kPaletteWindow, nullptr);
  RegisterDefinition(kObjectCategory, nullptr);
  RegisterDefinition(kPageCategory, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("Neutral", kLists);
  RegisterGlobalChangePageLayouts();
}
void CloseGlobalChange() {
  if (gPalette) gPalette->Close();
  ReleaseGlobalChangePages();
}
// The palette's module object: its layouts and texts at plug-in start.
GPluginModule gGlobalChangeModule(&RegisterGlobalChangeResources, &CloseGlobalChange);

int32_t PageCount(XADocSession* session) {
  PDDoc doc = session ? session->GetHostDocument() : nullptr;
  return doc ? PDDocGetNumPages(doc) : 0;
}

// A category of the palette: a tabbed pane of four pages that answers the
// page interface for the page its tab strip shows.
class GlobalChangeCategory : public GlobalChangePage {
 public:
  GlobalChangeCategory(GlobalChangePalette& palette, UIViewObject* window, int32_t definitionId, int32_t number,
                       bool objects)
      : GlobalChangePage(palette, window, definitionId, number, palette, 1),
        fTabs(definitionId + 4),
        fObjects(objects) {}

  bool IsAvailable() override { return Forward([](GlobalChangePage& p) { return p.IsAvailable(); }); }
  bool IsComplete() override { return Forward([](GlobalChangePage& p) { return p.IsComplete(); }); }
  bool SupportsSelection() override { return Forward([](GlobalChangePage& p) { return p.SupportsSelection(); }); }
  void BuildOperations(XAVActionSequence& sequence) override {
    if (GlobalChangePage* page = Shown()) page->BuildOperations(sequence);
  }
  // The owner data is the tab number plus 1, with 0 for no tab chosen. 0 gives tab -1 and so null,
  // for which Forward answers false and BuildOperations adds nothing.
  GlobalChangePage* Shown() {
    const int32_t tab = GetOwnerData() - 1;
    return tab >= 0 && tab < static_cast<int32_t>(fPages.size()) ? fPages[static_cast<size_t>(tab)] : nullptr;
  }

 protected:
  void OnViewCreated() override {
    fPages = fObjects ? MakeObjectPages(*this, GetRootView(), Palette())
                      : MakePagePages(*this, GetRootView(), Palette());
    // The child list ends with a null entry, hence the extra place. fPages keeps the same pointers
    // for the lookup by tab.
    auto** list = new UIPanel*[fPages.size() + 1];
    std::copy(fPages.begin(), fPages.end(), list);
    list[fPages.size()] = nullptr;
    SetChildObjects(list);
  }
  void OnControl(int32_t message) override {
    if (message != fTabs) return;
    SetOwnerData(GetControlValue(fTabs) + 1, false);
    // Another page may differ in what it supports and whether it is complete, so the palette is
    // activated to bring its scope box and buttons up to date.
    ActivatePalette();
  }
  void OwnerDataChanged(int32_t value) override {
    if (value != 0) SetControlValue(fTabs, value - 1);
  }

 private:
  template <class Query>
  bool Forward(Query query) {
    GlobalChangePage* page = Shown();
    return page && query(*page);
  }
  int32_t fTabs;
  bool fObjects;
  std::vector<GlobalChangePage*> fPages;
};
}  // namespace

GlobalChangeScopeSettings& GetGlobalChangeScope() { return gScope; }

void GlobalChangePage::ActivatePalette() { fPalette.Activate(); }

bool AddGlobalChangeScope(XAVActionSequence& sequence, bool addSelectAll) {
  // The answer is whether something was appended, found by comparing the counts. For kScopePages
  // it is true even with an empty range, as the select action is appended regardless.
  const int32_t before = sequence.Count();
  XADocSession* session = GetCurrentDocumentSession();
  switch (gScope.scope) {
    case kScopePages: {
      GRangeList pages;
      // A typed range is used as it stands. A span starts at the current page, whose number is
      // zero-based: number 4 with a count of 3 calls AddSpan(5, 3). Without a session the list
      // stays empty.
      if (!gScope.span)
        pages = gScope.range;
      else if (session)
        pages.AddSpan(session->GetCurrentPageNumber() + 1, gScope.count);
      const bool odd = gScope.filter != kFilterEvenOnly, even = gScope.filter != kFilterOddOnly;
      auto* select = new XAVSelectPages(4, odd, even);
      select->Range() = pages;
      sequence.Append(select);
      int32_t first = -1, last = -1;
      pages.Bounds(first, last);
      // The bounds are cut to the document and passed on zero-based. A range of 5-40 in a document
      // of 12 pages gives first 5 and last 12, so the sequence gets 4 and 11.
      first = std::max(first, 1);
      last = std::min(last, PageCount(session));
      sequence.SetParameters(0, first - 1, last - 1);
      break;
    }
    case kScopeCompleteDocument:
      // With an odd or even filter the page selection is appended whatever addSelectAll says; that
      // flag counts here when neither filter is set.
      if (gScope.filter == kFilterOddOnly)
        sequence.Append(new XAVSelectPages(3, true, false));
      else if (gScope.filter == kFilterEvenOnly)
        sequence.Append(new XAVSelectPages(3, false, true));
      else if (addSelectAll)
        sequence.Append(new XAVSelectionOperator(kSelectAllOperator));
      break;
    // The current page and the selection get no page action here. Run passes them to the sequence
    // as its mode, 1 or 2.
    default:
      if (addSelectAll) sequence.Append(new XAVSelectionOperator(kSelectAllOperator));
      break;
  }
  return sequence.Count() != before;
}

// ---- the palette ----

GlobalChangePalette::GlobalChangePalette() : UIDialog(kDefinition, 1) {}

GlobalChangePalette::~GlobalChangePalette() {
  fListener.reset();
  Close();
}

GlobalChangePalette* GlobalChangePalette::Instance() {
  // The palette lives for the rest of the plug-in's life.
  if (!gPalette) gPalette = new GlobalChangePalette();
  return gPalette;
}

bool GlobalChangePalette::IsShown() { return gPalette && gPalette->HasWindow(); }

// The filter keeps its value while another scope is chosen and its pop-up is hidden, so the scope
// has to be tested too.
bool GlobalChangePalette::IsOddOnly() {
  return (gScope.scope == kScopePages || gScope.scope == kScopeCompleteDocument) && gScope.filter == kFilterOddOnly;
}

bool GlobalChangePalette::IsEvenOnly() {
  return (gScope.scope == kScopePages || gScope.scope == kScopeCompleteDocument) && gScope.filter == kFilterEvenOnly;
}

// Answers a zero-based page number, and -1 for a scope that names no page, such as the selection.
int32_t GlobalChangePalette::FirstScopePage() {
  XADocSession* session = GetCurrentDocumentSession();
  const int32_t current = session ? session->GetCurrentPageNumber() : -1;
  switch (gScope.scope) {
    case kScopeCurrentPage:
      return current;
    case kScopePages: {
      int32_t start = 0;
      if (gScope.span) {
        start = current;
      } else {
        int32_t first = 1, length = 0;
        gScope.range.GetRange(0, first, length);
        start = gScope.range.Count() > 0 ? first - 1 : 0;
      }
      // A zero-based odd start is an even page number.
      if (gScope.filter == kFilterOddOnly && start % 2 != 0) ++start;
      // A range from page 5 starts at 4. "Even Only" moves that to 5, which is page 6, while "Odd
      // Only" leaves it at 4.
      if (gScope.filter == kFilterEvenOnly && start % 2 == 0) ++start;
      return start;
    }
    case kScopeCompleteDocument:
      return gScope.filter == kFilterEvenOnly ? 1 : 0;
    default:
      return -1;
  }
}

UIViewObject* GlobalChangePalette::CreateWindowView() {
  // The layouts are there whenever the toolkit runs, also when it started
  // after the module's init.
  if (!FindDefinition(kDefinition)) RegisterGlobalChangeResources();
  UIViewObject* window = UIDialog::CreateWindowView();
  if (!window) return nullptr;
  // The order must match the category tabs, because CurrentCategory uses the user value minus 1 as
  // the index. fCategories points at the same array that SetChildObjects receives.
  fCategories = new UIPanel*[3]{new GlobalChangeCategory(*this, window, 80050, 1, true),
                                new GlobalChangeCategory(*this, window, 80060, 2, false), nullptr};
  SetChildObjects(fCategories);
  fListener = std::make_unique<Listener>(*this);
  for (int32_t event : {kBroadcastRecord, kBroadcastPage, kBroadcastSelection}) fListener->ListenCoalesced(event);
  return window;
}

void GlobalChangePalette::OnClosing() {
  fListener.reset();
  // With the pointer cleared, CurrentCategory answers null until CreateWindowView builds a new
  // array.
  fCategories = nullptr;
}

void GlobalChangePalette::OnBroadcast() {
  if (HasWindow()) Activate();
}

GlobalChangePage* GlobalChangePalette::CurrentCategory() {
  if (!fCategories) return nullptr;
  const int32_t index = GetUserValue() - 1;
  return index == 0 || index == 1 ? static_cast<GlobalChangePage*>(fCategories[index]) : nullptr;
}

GlobalChangePage* GlobalChangePalette::CurrentPage() {
  auto* category = static_cast<GlobalChangeCategory*>(CurrentCategory());
  return category ? category->Shown() : nullptr;
}

void GlobalChangePalette::Refresh() {
  SetControlValue(kCategoryTabs, GetUserValue() - 1);
  ShowPanelsForValue(fCategories, GetUserValue());
  if (GlobalChangePage* category = CurrentCategory()) RefreshScope(*category);
}

void GlobalChangePalette::RefreshScope(GlobalChangePage& page) {
  const bool selection = page.SupportsSelection();
  // A page that cannot work on a selection moves the scope to the current page. This is written to
  // gScope itself, so going back to a page that can does not bring the selection scope back.
  if ((gScope.scope == kScopeSelection && !selection) || gScope.scope == kScopeNotChosen)
    gScope.scope = kScopeCurrentPage;
  if (auto* popup = dynamic_cast<PopupMenu*>(GetControl(kScopePopup))) {
    std::vector<GText> items;
    for (int32_t id = selection ? kScopeTexts : kScopeTextsWithoutSelection;; ++id) {
      const GText& text = GetLocalizedText(static_cast<uint32_t>(id));
      if (text.Length() == 0) break;
      items.push_back(text);
    }
    // The two possible lists differ by one item, "Selection", so comparing the counts is enough to
    // tell whether the pop-up holds the right one.
    if (popup->GetItemCount() != static_cast<int32_t>(items.size())) popup->SetItems(items);
  }
  const bool pages = gScope.scope == kScopePages;
  ShowControl(kFilterPopup, pages || gScope.scope == kScopeCompleteDocument);
  ShowControl(kRangeGroup, pages);
  // Scopes count from 1 and items from 0. Without "Selection" the items move up by one, so scope
  // 3, "Pages", is item 2 with it and item 1 without. OnMessage does the reverse sum.
  SetControlValue(kScopePopup, gScope.scope - (selection ? 1 : 2));
  SetControlValue(kFilterPopup, gScope.filter);
  SetControlNumber(kSpanCount, gScope.count);
  GText range;
  gScope.range.ToText(range, 0);
  SetControlText(kRangeField, range);
  SetControlValue(kSpanRadio, gScope.span ? 1 : 0);
  SetControlValue(kRangeRadio, gScope.span ? 0 : 1);
  EnableControl(kSpanCount, gScope.span);
  EnableControl(kRangeField, !gScope.span);
  const bool complete = page.IsComplete();
  XADocumentRecord* record = GetCurrentDocumentRecord();
  // Applying needs a document that can be modified and is not a report. Saving as an action list
  // works without one, so completeness is enough there.
  EnableControl(kApply, complete && record && record->GetKind() != kReportDocument && record->CanModify());
  EnableControl(kSaveAsActionList, complete);
}

void GlobalChangePalette::OnMessage(int32_t message, void*) {
  switch (message) {
    case kCategoryTabs:
      SetUserValue(GetControlValue(kCategoryTabs) + 1, false);
      break;
    case kScopePopup: {
      GlobalChangePage* page = CurrentCategory();
      gScope.scope = GetControlValue(kScopePopup) + 1 + (page && page->SupportsSelection() ? 0 : 1);
      break;
    }
    case kFilterPopup:
      gScope.filter = GetControlValue(kFilterPopup);
      break;
    case kSpanRadio:
    case kRangeRadio:
      gScope.span = message == kSpanRadio;
      break;
    case kSpanCount: {
      const double typed = GetControlReal(kSpanCount);
      // The upper bound is tested before the cast, since converting a double too large for int32_t
      // is undefined. A span has at least 2 pages: 1.5 is cast to 1 and then raised to 2, while
      // 7.9 gives 7.
      const int32_t count = typed >= INT_MAX ? INT_MAX : typed <= 1 ? 2 : static_cast<int32_t>(typed);
      gScope.count = std::max(count, 2);
      break;
    }
    case kRangeField: {
      GText text;
      GetControlText(kRangeField, text);
      gScope.range.FromText(text);
      break;
    }
    case kApply:
      Run();
      break;
    case kSaveAsActionList:
      SaveAsActionList();
      break;
    default:
      return;
  }
  Activate();
}

void GlobalChangePalette::Run() {
  XABatchState& batch = XABatchState::Instance();
  // The Apply button reads "Stop" during a run, and its message then arrives here again: it
  // cancels the batch instead of starting a second one.
  if (batch.IsRunning()) {
    batch.Cancel();
    return;
  }
  GlobalChangePage* page = CurrentCategory();
  if (!page) return;
  const int32_t mode = gScope.scope == kScopeCurrentPage ? 1 : gScope.scope == kScopeSelection ? 2 : 0;
  XAVActionSequence sequence(0, mode, -1, -1);
  page->BuildOperations(sequence);
  // An empty sequence is settled before the button and the batch state change, so the early
  // returns have nothing to put back.
  if (sequence.Count() == 0) return;
  SetNextEditMode(1);
  auto* button = dynamic_cast<TextButton*>(GetControl(kApply));
  SetControlText(kApply, GetLocalizedText(kStopText));
  batch.AttachStopControl(button);
  batch.Begin();
  RunEditCommand(&sequence, nullptr);
  batch.End();
  // The steps taken before the run are reversed in the opposite order. The batch lets go of the
  // button here, so it holds no pointer to it between runs.
  batch.AttachStopControl(nullptr);
  SetControlText(kApply, GetLocalizedText(kApplyText));
}

void GlobalChangePalette::SaveAsActionList() {
  GlobalChangePage* page = CurrentCategory();
  if (!page) return;
  // The mode is 0 whatever the scope, unlike in Run. The sequence is local, so AddFromSequence has
  // to take what it needs before it returns.
  XAVActionSequence sequence(0, 0, -1, -1);
  page->BuildOperations(sequence);
  ActionListPanel::Instance()->AddFromSequence(sequence);
}
