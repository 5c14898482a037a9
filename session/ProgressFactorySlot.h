// The progress-factory slot of the edit framework: the plug-in installs at
// start the object that makes the two visible kinds of progress object, so
// that the document code shows progress without linking the code that
// displays it.
#pragma once

class GProgressBase;

class ProgressFactoryInterface {
 public:
  virtual ~ProgressFactoryInterface() = default;
  // A new progress object owned by the caller: the host's document progress
  // bar, or the wait cursor for the life of the object.
  virtual GProgressBase* CreateMonitorProgress();
  virtual GProgressBase* CreateWaitCursorProgress();
};

// Deletes the installed factory and keeps the given one (null clears).
void SetProgressFactory(ProgressFactoryInterface* factory);
ProgressFactoryInterface* GetProgressFactory();
