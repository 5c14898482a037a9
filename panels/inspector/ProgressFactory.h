// The plug-in's progress factory: made at plug-in start and installed into
// the edit framework (SetProgressFactory), which owns it from then on. It
// makes the two visible kinds of progress: the wait cursor and the host's
// progress bar; the progress bar is made by its host-progress creator side.
#pragma once

#include "session/ProgressFactorySlot.h"

class GProgressBase;

// What makes a progress bar in the host's own progress monitor.
class HostProgressCreator {
 public:
  virtual ~HostProgressCreator() = default;
  virtual GProgressBase* CreateHostProgress();
};

class ProgressFactory : public ProgressFactoryInterface, public HostProgressCreator {
 public:
  ProgressFactory() = default;
  ~ProgressFactory() override = default;
  // The host's progress bar, made by the host-progress creator.
  GProgressBase* CreateMonitorProgress() override { return CreateHostProgress(); }
  GProgressBase* CreateWaitCursorProgress() override;
};
