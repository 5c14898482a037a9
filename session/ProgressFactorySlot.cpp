/*
 * Holds the factory that CreateProgress asks for visible progress objects, and owns it.
 */
#include "session/ProgressFactorySlot.h"

#include "session/ProgressReporter.h"

namespace {
ProgressFactoryInterface* gFactory = nullptr;
}

GProgressBase* ProgressFactoryInterface::CreateMonitorProgress() { return new MonitorProgress; }
GProgressBase* ProgressFactoryInterface::CreateWaitCursorProgress() { return new WaitCursorProgress; }

void SetProgressFactory(ProgressFactoryInterface* factory) {
  // Setting the installed factory again must not delete it.
  if (factory == gFactory) return;
  ProgressFactoryInterface* old = gFactory;
  gFactory = factory;
  delete old;
}

ProgressFactoryInterface* GetProgressFactory() { return gFactory; }
