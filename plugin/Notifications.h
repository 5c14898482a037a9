// The host notifications the main plug-in follows, its two page-content
// callbacks and its idle procedure. The handlers keep the document records in
// step with the host and re-broadcast the notifications on event channels,
// so that the rest of the plug-in need not register with the host itself.
#pragma once

#include <cstdint>

#include "platform/hostapi/PDModel.h"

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

// Points the links of a report at its checked document again: every link
// action with a file ("F") gets the checked document's path relative to the
// report's file (the file it is being saved to when save parameters are
// given), and the report's file information records that path.
void RelinkReportToDocument(XADocumentRecord* session, XADocumentRecord* report, PDDocSaveParams params);
