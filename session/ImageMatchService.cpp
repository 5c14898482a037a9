/*
 * Keeps one process-wide factory of progress objects; the slot owns the object it is given and
 * deletes it on replacement.
 */
#include "session/ImageMatchService.h"

#include "session/ProgressReporter.h"

namespace {
ImageMatchService* gService = nullptr;
}

GProgressBase* ImageMatchService::CreateMonitorProgress() { return new MonitorProgress; }
GProgressBase* ImageMatchService::CreateWaitCursorProgress() { return new WaitCursorProgress; }

void SetImageMatchService(ImageMatchService* service) {
  // Setting the same object again must not delete it.
  if (service == gService) return;
  ImageMatchService* old = gService;
  gService = service;
  delete old;
}

ImageMatchService* GetImageMatchService() { return gService; }
