// The Global Change palette: one change, chosen on one of its pages, applied
// to a chosen scope of the current document as one undoable edit, or kept as
// a new Action List. The palette holds two categories ("Object" and "Page"),
// each a tabbed pane of four pages; below them the scope ("Apply to") and the
// buttons "Save as Action List" and "Apply" (which reads "Stop" while a run
// goes on). There is one palette, made on first use; closing it deletes its
// window, categories and pages and keeps the palette and every page's
// settings.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/GRangeList.h"
#include "panels/inspector/InspectorPanels.h"
#include "session/XABroadcaster.h"
#include "ui/toolkit/UIDialog.h"

class XAVActionSequence;
class GlobalChangePalette;

enum GlobalChangeScope : int32_t {
  kScopeNotChosen = 0,
  kScopeSelection = 1,
  kScopeCurrentPage = 2,
  kScopePages = 3,
  kScopeCompleteDocument = 4
};
enum PageFilter : int32_t { kFilterAll = 0, kFilterOddOnly = 1, kFilterEvenOnly = 2 };

// The scope, kept while the plug-in is loaded (in no preference file).
struct GlobalChangeScopeSettings {
  int32_t scope = kScopeNotChosen;
  int32_t filter = kFilterAll;
  // True: the next `count` pages from the current page; false: the range.
  bool span = true;
  int32_t count = 2;
  // One-based page numbers.
  GRangeList range;
};
GlobalChangeScopeSettings& GetGlobalChangeScope();

// Appends to the sequence the operations that restrict it to the scope (and
// sets its page parameters for the scope Pages); true when it appended any.
// Without a restriction, a Select All operator is appended only when asked.
bool AddGlobalChangeScope(XAVActionSequence& sequence, bool addSelectAll);

// The base of every page and of the two category panes. A page is shown
// for exactly one tab of its category: its position plus one.
class GlobalChangePage : public InspectorHandler<UIPane> {
 public:
  GlobalChangePage(UIPanel& parent, UIViewObject* parentView, int32_t definitionId, int32_t tab,
                   GlobalChangePalette& palette, int32_t ownerData = 0)
      : InspectorHandler(&parent, parentView, definitionId, ownerData, nullptr), fTab(tab), fPalette(palette) {}
  bool IsEnabled(int32_t value) override { return value == fTab; }

  virtual bool IsAvailable() { return true; }
  // Whether the settings are enough to build the change.
  virtual bool IsComplete() = 0;
  // Whether the scope "Selection" is offered.
  virtual bool SupportsSelection() = 0;
  // Fills the sequence: the scope before each group of selections and
  // actions, and the type code that names the edit.
  virtual void BuildOperations(XAVActionSequence& sequence) = 0;

 protected:
  GlobalChangePalette& Palette() { return fPalette; }
  // Brings the palette (and so this page and the scope) up to date.
  void ActivatePalette();

 private:
  int32_t fTab;
  GlobalChangePalette& fPalette;
};

class GlobalChangePalette : public UIDialog {
 public:
  enum : int32_t {
    kDefinition = 80000,
    kCategoryTabs = 80004,
    kScopePopup = 80006,
    kFilterPopup = 80007,
    kRangeGroup = 80010,
    kApply = 80012,
    kSaveAsActionList = 80013,
    kSpanRadio = 80015,
    kSpanCount = 80016,
    kRangeRadio = 80020,
    kRangeField = 80021
  };
  // The palette, made (without a window) on first use.
  static GlobalChangePalette* Instance();
  // Whether the palette exists and has its window.
  static bool IsShown();
  ~GlobalChangePalette() override;

  // Scope Pages or Complete Document with the filter Odd Only (Even Only).
  static bool IsOddOnly();
  static bool IsEvenOnly();
  // The zero-based first page that the scope covers; -1 for Selection.
  static int32_t FirstScopePage();

  // The page that the chosen category shows; null when there is none.
  GlobalChangePage* CurrentPage();
  // The broadcaster's coalesced call: the shown page and the scope follow
  // the current document, page and selection.
  void OnBroadcast();

 protected:
  UIViewObject* CreateWindowView() override;
  // Shows the chosen category, then the scope controls and buttons.
  void Refresh() override;
  void OnMessage(int32_t message, void*) override;
  // Showing with a user value picks that category's tab.
  void UserValueChanged(int32_t value) override { SetControlValue(kCategoryTabs, value - 1); }
  void OnClosing() override;

 private:
  GlobalChangePalette();
  GlobalChangePage* CurrentCategory();
  void RefreshScope(GlobalChangePage& page);
  // "Apply": the chosen page's change over the scope as one edit; while a
  // run goes on, the stop request.
  void Run();
  void SaveAsActionList();

  class Listener : public XABroadcastListener {
   public:
    explicit Listener(GlobalChangePalette& palette) : fPalette(palette) {}
    void OnEvent(int32_t, intptr_t) override { fPalette.OnBroadcast(); }

   private:
    GlobalChangePalette& fPalette;
  };
  std::unique_ptr<Listener> fListener;
  UIPanel** fCategories = nullptr;
};
