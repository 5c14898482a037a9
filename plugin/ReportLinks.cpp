/*
 * Answers the host's annotation and action callbacks for preflight reports and passes a clicked
 * link's action to the report record, which locates the original. RegisterHandlers fills two
 * static records with these callbacks. The annotation callbacks work on the current record, the
 * action callback on the record of the document it is given. Apart from that, an engine listener
 * refreshes the profile panel while it is shown.
 */
#include "plugin/ReportLinks.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"
#include "panels/ProfileControlPanel.h"
#include "plugin/services/EngineLink.h"
#include "session/XADocumentRecord.h"
#include "session/XAReportRecord.h"
#include "ui/toolkit/UICursor.h"

namespace {
constexpr const char kHandlerType[] = "Dorvane";
constexpr int32_t kLinkCursor = 1001;

// Both handler records stay registered while the host runs.
AVAnnotHandlerRec gAnnotHandler;
AVActionHandlerProcs gActionHandler;

// The current record when it is a preflight report, else null.
XAReportRecord* CurrentReport() {
  // The kind has to be tested first, because the static cast checks nothing itself.
  XADocumentRecord* record = GetCurrentDocumentRecord();
  return record && record->GetKind() == 2 ? static_cast<XAReportRecord*>(record) : nullptr;
}

// A report shown inside a web browser leaves its links to the host.
bool InExternalView() {
  AVDoc front = AVAppGetActiveDoc();
  return front && AVDocIsExternal(front);
}


// Fits the refresh to the listener's signature by dropping its result. Adding and removing both
// pass this same function, so that the removal finds what was added.
void EngineEvent(int32_t eventId, void* data) { ReportLinks::RefreshProfilePanelFromEngine(eventId, data); }

// Properties and fill do nothing; the text entries answer no text.
void NoProperties(void*, PDAction, AVDoc) {}
void NoFill(void*, CosObj, AVDoc) {}
const char* NoText(void*) { return nullptr; }
}  // namespace

// True tells the host that the click is dealt with, false leaves it to the host. With no report
// current, the click is taken without effect.
ASBool ReportLinks::ReportClickPerform(AVAnnotHandlerRec*, PDAnnot annot, AVPageView, ASInt32, ASInt32, ASInt16, ASInt16) {
  return AtHost(ASBool(true), [&]() -> ASBool {
    XAReportRecord* report = CurrentReport();
    if (!report) return true;
    if (InExternalView()) return false;
    // A link annotation keeps its action dictionary under the key "A".
    CosObj action = CosDictGet(PDAnnotGetCosObj(annot), ASAtomFromString("A"));
    report->LocateOriginal(PDActionFromCosObj(action));
    return true;
  });
}

// With no report current this answers true but leaves the cursor as it is.
ASBool ReportLinks::ReportClickCursor(AVAnnotHandlerRec*, PDAnnot, AVPageView, ASInt32, ASInt32) {
  return AtHost(ASBool(true), []() -> ASBool {
    if (!CurrentReport()) return true;
    if (InExternalView()) return false;
    SetResourceCursor(kLinkCursor);
    return true;
  });
}

// The coordinates are not compared: the answer is false just when a report is current in an
// external view, and true otherwise.
ASBool ReportLinks::ReportClickTest(AVAnnotHandlerRec*, PDAnnot, AVPageView, ASInt32, ASInt32) {
  return AtHost(ASBool(true), []() -> ASBool { return !(CurrentReport() && InExternalView()); });
}

ASAtom ReportLinks::ReportClickType(AVAnnotHandlerRec*) {
  return AtHost(ASAtomNull, [] { return ASAtomFromString(kHandlerType); });
}

// The record is found through the document the host passes, not through the front view, so the
// result does not depend on which window is active.
void ReportLinks::ReportActionPerform(void*, PDAction action, PDDoc doc) {
  AtHost(0, [&] {
    XADocumentRecord* record = doc ? GetDocumentRecordByPD(PDDocGetCosDoc(doc)) : nullptr;
    if (record && record->GetKind() == 2) static_cast<XAReportRecord*>(record)->LocateOriginal(action);
    return 0;
  });
}

bool ReportLinks::RefreshProfilePanelFromEngine(int32_t, void*) {
  return AtHost(false, [] {
    ProfileControlPanel* panel = GetProfileControlPanel();
    return panel && panel->IsShown() ? panel->RefreshPanes() : false;
  });
}

void ReportLinks::RegisterHandlers() {
  // Starting from a blank record leaves every callback that is not assigned below null.
  gAnnotHandler = AVAnnotHandlerRec{};
  gAnnotHandler.size = 104;
  gAnnotHandler.flags = 2;
  gAnnotHandler.doClick = MakeHostCallback(&ReportClickPerform);
  gAnnotHandler.adjustCursor = MakeHostCallback(&ReportClickCursor);
  gAnnotHandler.ptInAnnot = MakeHostCallback(&ReportClickTest);
  gAnnotHandler.getType = MakeHostCallback(&ReportClickType);
  AVAppRegisterAnnotHandler(&gAnnotHandler);

  gActionHandler = AVActionHandlerProcs{};
  gActionHandler.size = 48;
  gActionHandler.perform = MakeHostCallback(&ReportActionPerform);
  gActionHandler.doProperties = MakeHostCallback(&NoProperties);
  gActionHandler.fillActionDict = MakeHostCallback(&NoFill);
  gActionHandler.getInstructions = MakeHostCallback(&NoText);
  gActionHandler.getButtonText = MakeHostCallback(&NoText);
  gActionHandler.getStringOneText = MakeHostCallback(&NoText);
  gActionHandler.getStringTwoText = MakeHostCallback(&NoText);
  // The null is the client data, which the host hands back as the first argument of each action
  // callback; they make no use of it.
  AVAppRegisterActionHandler(&gActionHandler, nullptr, ASAtomFromString(kHandlerType), kHandlerType);
}

// Answers false as well when there is no engine link, in which case nothing was added.
bool ReportLinks::AddEngineListener() {
  EnginePrivateLink* link = EnginePrivateLink::Get();
  return link && link->AddListener(0, &EngineEvent);
}

// The event id and function must equal those given to AddListener.
bool ReportLinks::RemoveEngineListener() {
  EnginePrivateLink* link = EnginePrivateLink::Get();
  return link && link->RemoveListener(0, &EngineEvent);
}
