// The engine notifier: the interface through which the document code asks
// the certification plug-in for the PDF version it keeps for a certified
// document. The shell makes the one object at start and publishes it here.
#pragma once

#include <cstdint>

#include "platform/hostapi/PDModel.h"

class EngineNotifier {
 public:
  virtual ~EngineNotifier() = default;
  // True when the certification plug-in answered; otherwise major and minor
  // are the host's version of the document.
  virtual bool GetDocumentVersion(PDDoc doc, int32_t& major, int32_t& minor) = 0;
  virtual bool SetDocumentVersion(PDDoc doc, int32_t major, int32_t minor) = 0;
  virtual bool RefreshDocumentVersion(PDDoc doc) = 0;
};

// Deletes the published notifier and publishes the given one (null at
// unload).
void SetEngineNotifier(EngineNotifier* notifier);
EngineNotifier* GetEngineNotifier();
