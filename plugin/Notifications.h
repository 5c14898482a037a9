// The host notifications the main plug-in follows, its two page-content
// callbacks and its idle procedure. The handlers keep the document records in
// step with the host and re-broadcast the notifications on event channels,
// so that the rest of the plug-in need not register with the host itself.
#pragma once

#include <cstdint>

class XADocumentRecord;

class Notifications {
 public:
  // Registers the handlers, then the idle procedure with period 4.
  static bool Install();
  // Makes the host callbacks and registers the handlers, then the two
  // page-content callbacks.
  static void Register();
  // Removes the idle procedure, every handler and the page-content callbacks.
  static void Unregister();
  // The record the front-document handler made current, or null.
  static XADocumentRecord* CurrentRecord();
};

// The idle procedure: watchers of pending keyed objects, then idle channels
// 100 and 101.
void IdleProc(void* clientData);
