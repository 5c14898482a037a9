/*
 * Allocates a new progress object on each call, returned as a GProgressBase pointer.
 */
#include "panels/inspector/ProgressFactory.h"

#include "session/ProgressReporter.h"

GProgressBase* HostProgressCreator::CreateHostProgress() { return new MonitorProgress; }
GProgressBase* ProgressFactory::CreateWaitCursorProgress() { return new WaitCursorProgress; }
