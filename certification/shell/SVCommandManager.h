// The certification plug-in's commands in the host: its own menu beside the
// host's Tools menu, an item in the host's Preferences menu, the workflow
// and community buttons on the host's toolbar, and the manager that keeps
// their wording, icon and procedures in step with the certification state
// of the front document.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/base/GEventChannel.h"
#include "platform/hostapi/AcroView.h"

// Workflow state of the front document: no ordinary document (0), an
// ordinary document that is not certified (1), certified and its current
// session passed its last preflight (2), certified in any other case (3).
enum SVWorkflowState : int32_t {
  kWorkflowNoDocument = 0,
  kWorkflowUncertified = 1,
  kWorkflowPreflighted = 2,
  kWorkflowCertified = 3
};

class SVCommandManager {
 public:
  // The manager, made on first use with live updates.
  static SVCommandManager& Instance();
  static bool Exists();
  // Deletes the manager (unload, after Shutdown).
  static void Destroy();

  // Leaves every channel the manager joined and releases the menu items it
  // holds; the host keeps the menus, items and buttons themselves.
  void Shutdown();
  // While updates are live, computes the state and applies it to the
  // workflow button and the Start item.
  void Refresh();
  // Update suspension, in pairs around work that saves the document itself;
  // the last Resume computes the commands once.
  void Suspend();
  void Resume();
  int32_t SuspendCount() const { return fSuspended; }
  static int32_t ComputeWorkflowState();
  // The icon, help text and procedures of the workflow button, and the
  // title and procedures of the Start item, for the state.
  void UpdateWorkflowButton(int32_t state);
  void UpdateStartItem(int32_t state);
  // Invalidates the visible part of every document's page view; with
  // drawNow the views are redrawn at once as well.
  static void RedrawDocumentViews(bool drawNow);

  AVToolButton GetWorkflowButton() const { return fWorkflowButton; }
  AVMenuItem GetStartItem() const { return fStartItem; }

 private:
  friend void InstallWorkflowMenus(SVCommandManager& manager);
  SVCommandManager();
  ~SVCommandManager();

  // One listener per group of channels, each with its own handling.
  class Listener : public GEventListener {
   public:
    Listener(SVCommandManager& owner, int32_t group) : fOwner(owner), fGroup(group) {}
    void OnEvent(int32_t id, const void* record) override { fOwner.OnEvent(fGroup, id, record); }

   private:
    SVCommandManager& fOwner;
    int32_t fGroup;
  };
  void OnEvent(int32_t group, int32_t id, const void* record);
  void Subscribe();
  // Computes and applies the state when updates are live.
  void ApplyStateIfLive();
  void Hold(AVMenuItem item);

  std::vector<std::unique_ptr<Listener>> fListeners;
  std::vector<AVMenuItem> fHeldItems;
  AVMenuItem fStartItem = nullptr;
  AVToolButton fWorkflowButton = nullptr;
  AVToolButton fSeparator03 = nullptr;
  AVToolButton fSeparator04 = nullptr;
  int32_t fSuspended = 0;
};

// Creates the menu items and buttons (once per process), joins the
// channels the commands follow and registers the plug-in's inert selection
// type and tool.
void InstallWorkflowMenus(SVCommandManager& manager);

// The community status button, whose icon and help text the community
// status shows; null before the toolbar was installed or when the host's
// toolbar has no "Print" button.
AVToolButton GetCommunityButton();
