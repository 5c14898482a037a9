// The Action List control panel: the floating palette from which the user
// picks an Action List of the standard Action List database and executes it
// on the front document, with or without a report, and maintains the
// database's lists. `ListPalette` owns the use of the database and the list;
// `ActionListPanel` adds the panes, the editor and the edit events. Made on
// first use; its window comes and goes with Show and Close.
#pragma once

#include <cstdint>

#include "panels/ItemListKeeper.h"
#include "panels/ItemPanes.h"
#include "ui/toolkit/UIDialog.h"

class ActionList;
class ListPalette;
class XAVActionSequence;

class ListPalette : public UIDialog {
 public:
  enum : int32_t { kDefinition = 14000, kList = 14005, kDoubleClick = 14006, kTabs = 14010 };
  ListPalette();
  ~ListPalette() override;

  ItemListKeeper& Keeper() { return fKeeper; }
  virtual void BuildPanes(UIViewObject* window) = 0;
  virtual void FillList() { fKeeper.FillList(); }
  virtual bool SaveDatabase() { return fKeeper.SaveDatabase(); }
  virtual void SelectTab(int32_t pane) = 0;
  virtual void ReleaseDatabase() { fKeeper.ReleaseDatabase(); }
  virtual bool IsDatabaseInUse() = 0;
  virtual bool IsRunning() = 0;
  virtual bool CanEdit() = 0;
  // A new list made in the editor; nothing is kept when the editor is
  // cancelled.
  virtual void NewList() = 0;
  // The selected list in the editor; Cancel puts its actions back.
  virtual void EditList() = 0;
  virtual int32_t TabToPane(int32_t tab) = 0;
  // The selected list, or null.
  ActionList* GetSelectedEntry();

 protected:
  void OnMessage(int32_t message, void* data) override;
  virtual void EditFromList() = 0;

 private:
  ItemListKeeper fKeeper;
};

// Pane 1: runs the chosen list on the pages chosen, with or without a
// report.
class ActionListExecutingPane : public PageRangePane {
 public:
  enum : int32_t { kWithReport = 55 };
  ActionListExecutingPane(ListPalette& panel, UIViewObject* window, ItemListKeeper& keeper);
  void Update() override;
  void OnControl(int32_t id) override;

 private:
  void Execute();
};

class ActionListManagingPane : public ItemManagingPane {
 public:
  ActionListManagingPane(ListPalette& panel, UIViewObject* window, ItemListKeeper& keeper);
  // The name field takes the keyboard focus.
  void FocusName();

 protected:
  void NewItem() override { fOwner.NewList(); }
  void EditItem() override;
  bool AcceptsEditsWhileRunning() const override { return true; }
  int32_t AskRemove() override;

 private:
  ListPalette& fOwner;
};

class ActionListDescriptionPane : public ItemDescriptionPane {
 public:
  ActionListDescriptionPane(UIDialog& panel, UIViewObject* window, ItemListKeeper& keeper)
      : ItemDescriptionPane(panel, window, keeper, 14008) {}
};

class ActionListPanel : public ListPalette {
 public:
  // The panel, made (without a window, on its first pane) on first use.
  static ActionListPanel* Instance();
  // Whether the panel exists and its window is open.
  static bool IsShown();
  // Closes the panel's window before the plug-in unloads.
  static void Shutdown();

  // Shows the panel on its Managing pane and keeps a new Action List made
  // of copies of the sequence's operations (the sequence stays the
  // caller's), selected, with the name field ready for its name.
  void AddFromSequence(const XAVActionSequence& sequence);

  void BuildPanes(UIViewObject* window) override;
  void SelectTab(int32_t pane) override { SetControlValue(kTabs, pane - 1); }
  bool IsDatabaseInUse() override { return Keeper().IsDatabaseInUse(); }
  bool IsRunning() override { return IsBatchRunning(); }
  bool CanEdit() override { return true; }
  void NewList() override;
  void EditList() override;
  int32_t TabToPane(int32_t tab) override { return ::TabToPane(tab); }
  // While a batch runs the window stays.
  bool AllowClose(UIHandler* handler) override;

 protected:
  UIViewObject* CreateWindowView() override;
  void Refresh() override;
  void OnClosing() override { fManaging = nullptr; }
  void EditFromList() override;

 private:
  ActionListPanel();
  // Selects a list just added to the database, saves it and lists it.
  void KeepNewList(ActionList& list);
  EditEventForwarder fForwarder;
  ActionListManagingPane* fManaging = nullptr;
};
