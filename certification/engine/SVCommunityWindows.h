// The windows of the community status: the small modeless window shown
// while the status is updated from the service, whose status line follows
// the transfer, and the three messages that tell the status afterwards and
// ask whether to visit the service.
#pragma once

#include <cstdint>

#include "foundation/system/GProgress.h"
#include "ui/toolkit/UIDialog.h"

class CommunityStatusWindow : public UIDialog, public GProgressBase {
 public:
  enum : int32_t { kDefinition = 320500, kStatusLine = 320502 };
  CommunityStatusWindow();

 protected:
  // The status line shows the kept progress text, set even when unchanged.
  void Refresh() override;
  // With a window: the status line changes and is drawn at once.
  void OnStatusTextChanged() override;
};

// The process's status window, made on the first call.
CommunityStatusWindow& CommunityStatusDialog();
// Deletes it (the plug-in's unload).
void DestroyCommunityStatusDialog();

// Runs the message of the status (2 new messages, 3 messages not
// confirmed, 4 up to date) and answers whether "Yes" (visit the service)
// was chosen; any other status answers false and shows nothing.
bool ShowCommunityMessage(int32_t type);

// The texts of the window and the messages, "enUS".
void RegisterCommunityWindowStrings();

// Files the status window's definition with the toolkit at start-up, before
// the window is first made.
void RegisterWorkflowStrings();
