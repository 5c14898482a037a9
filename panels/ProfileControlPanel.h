// The PDF Profile control panel: the floating palette from which the user
// picks a PDF Profile of the standard profile database and checks the front
// document with it, and maintains the database's profiles. One object,
// published at start and released at unload; its window comes and goes with
// Show and Close, its three panes (Checking, Managing, Description) with the
// window.
#pragma once

#include <cstdint>

#include "panels/ItemListKeeper.h"
#include "panels/ItemPanes.h"
#include "platform/hostapi/HostTypes.h"
#include "ui/toolkit/UIDialog.h"

class JobProfile;
class ProfileControlPanel;
struct EngineStatusRecord;

// Pane 1: the run of the chosen profile, regular or through the
// certification workflow.
class ProfileCheckingPane : public PageRangePane {
 public:
  enum : int32_t { kRegular = 21, kCertified = 24, kCertifiedLabel = 25, kCertifiedStatus = 26, kCheckWhat = 30 };
  ProfileCheckingPane(ProfileControlPanel& panel, UIViewObject* window, ItemListKeeper& keeper);
  void InitControls() override;
  void Update() override;
  void OnControl(int32_t id) override;

  // The certification plug-in's word on the front document and the
  // selected profile, when it answers.
  bool QueryCertifiedStatus(EngineStatusRecord& status);

 private:
  void RunRegular();
  // Asks the question that fits the document's certification state and
  // starts the workflow, runs its preflight or shows its result.
  void RunCertified();
  ProfileControlPanel& fOwner;
};

// Pane 2: the Managing pane with New from a template and Edit in the
// profile editor (old profiles upgraded first).
class ProfileManagingPane : public ItemManagingPane {
 public:
  ProfileManagingPane(ProfileControlPanel& panel, UIViewObject* window, ItemListKeeper& keeper);
  void NewProfile();
  // True when the editor was closed with OK.
  bool EditProfile();

 protected:
  void NewItem() override { NewProfile(); }
  void EditItem() override { EditProfile(); }
  int32_t AskRemove() override;

 private:
  ProfileControlPanel& fOwner;
};

class ProfileDescriptionPane : public ItemDescriptionPane {
 public:
  ProfileDescriptionPane(UIDialog& panel, UIViewObject* window, ItemListKeeper& keeper)
      : ItemDescriptionPane(panel, window, keeper, 4008) {}
};

class ProfileControlPanel : public UIDialog {
 public:
  enum : int32_t { kDefinition = 4000, kList = 4005, kDoubleClick = 4006, kTabs = 4010 };
  ProfileControlPanel();
  ~ProfileControlPanel() override;

  virtual bool IsShown() const { return HasWindow(); }
  // Brings every pane up to date; true when the panes were refreshed, false
  // when the panel is not on screen.
  virtual bool RefreshPanes();

  ItemListKeeper& Keeper() { return fKeeper; }
  ItemDatabase* GetDatabase() { return fKeeper.GetDatabase(); }
  // The selected profile, or null.
  JobProfile* GetSelectedEntry();
  // The three panes inside the window being built, the Checking pane current.
  virtual void BuildPanes(UIViewObject* window);
  virtual void FillList() { fKeeper.FillList(); }
  virtual bool SaveDatabase() { return fKeeper.SaveDatabase(); }
  virtual void SelectTab(int32_t pane) { SetControlValue(kTabs, pane - 1); }
  // Writes the selection to the preferences and gives the database back.
  virtual void ReleaseDatabase() { fKeeper.ReleaseDatabase(); }
  virtual bool IsDatabaseInUse() { return fKeeper.IsDatabaseInUse(); }
  virtual bool IsRunning() { return IsBatchRunning(); }
  // Whether the host serves the legacy profile editor's table.
  virtual bool HasLegacyEditor();
  // Edits the profile in the legacy editor; true when the user saved it there
  // and the profile now holds what the editor handed back.
  virtual bool EditLegacy(JobProfile& profile);
  void RefreshSelectedItem() { fKeeper.RefreshSelectedItem(); }
  // Makes the pane current: the user value, the tab and the panes shown.
  void MakePaneCurrent(int32_t pane);

 protected:
  UIViewObject* CreateWindowView() override;
  void Refresh() override;
  void OnClosing() override { fManaging = nullptr; }
  void OnMessage(int32_t message, void* data) override;

 private:
  ItemListKeeper fKeeper;
  EditEventForwarder fForwarder;
  HFT fLegacyTable = nullptr;
  ProfileManagingPane* fManaging = nullptr;
};

// The process-wide panel, or null; Set deletes the panel it replaces.
void SetProfileControlPanel(ProfileControlPanel* panel);
ProfileControlPanel* GetProfileControlPanel();
