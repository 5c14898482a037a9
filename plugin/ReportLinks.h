// The links of a preflight report: an annotation handler for the plug-in's
// own link annotations and an action handler for its own actions, both of
// type "Dorvane", take a click in a report back to the problem in the checked
// document. The engine listener refreshes the PDF Profile control panel when
// the certification plug-in reports a change.
#pragma once

#include <cstdint>

#include "platform/hostapi/AcroView.h"

class ReportLinks {
 public:
  // Registers the annotation and the action handler with the host; once, at
  // start.
  static void RegisterHandlers();
  // Adds and removes the engine listener for event 0 through the private
  // engine link; true when the certification plug-in took the request.
  static bool AddEngineListener();
  static bool RemoveEngineListener();

  // The handlers' procedures, as the host calls them.
  static ASBool ReportClickPerform(AVAnnotHandlerRec* handler, PDAnnot annot, AVPageView pageView, ASInt32 x, ASInt32 y,
                      ASInt16 flags, ASInt16 clickCount);
  static ASBool ReportClickCursor(AVAnnotHandlerRec* handler, PDAnnot annot, AVPageView pageView, ASInt32 x,
                             ASInt32 y);
  static ASBool ReportClickTest(AVAnnotHandlerRec* handler, PDAnnot annot, AVPageView pageView, ASInt32 x,
                             ASInt32 y);
  static ASAtom ReportClickType(AVAnnotHandlerRec* handler);
  static void ReportActionPerform(void* clientData, PDAction action, PDDoc doc);

  // The engine listener: the PDF Profile control panel's refresh when the
  // panel is shown, else false.
  static bool RefreshProfilePanelFromEngine(int32_t eventId, void* data);
};
