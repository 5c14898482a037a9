// The application entries of "AcroView": version, language, alerts,
// notifications, idle, open views, the progress monitor, full-screen mode,
// the mouse button, handlers and the application's questions.
#include <cstring>

#include "platform/host/Host.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostApplication.h"
#include "platform/hostapi/AcroView.h"

namespace {
// These functions answer the application-level calls that plug-ins make through the AcroView
// table, and InstallViewAppEntries at the end puts each one in its slot. They keep no state of
// their own: each call reaches the running Host afresh and passes the work to its alerts,
// notifications, tools, input or views. What they add is the translation between the C-style
// interface and those objects: null strings become empty ones, null button labels are dropped, and
// some required pointers raise kErrBadParameter when missing. Nothing here works before
// Host::Running() yields a host, since the result is dereferenced unchecked.
Host& H() { return *Host::Running(); }
HostApplication& App() { return H().App(); }
// Handlers are registered under the extension of the plug-in whose code is running at that moment,
// so this has to be asked during the registering call. It gives null when no plug-in is running.
ASExtension RunningExtension() {
  LoadedPlugin* p = H().Plugins().Running();
  return p ? p->Extension() : nullptr;
}

void AppGetVersion(ASInt16* major, ASInt16* minor) {
  if (major) *major = H().Settings().appMajor;
  if (minor) *minor = H().Settings().appMinor;
}
// The buffer needs room for four bytes. strncpy copies at most three and fills a shorter code with
// zeros, so "EN" is written as E, N, 0, 0, and the explicit terminator covers codes of three
// letters or more.
void AppGetLanguage(char* code) {
  if (!code) HostExceptions::Raise(kErrBadParameter);
  std::strncpy(code, H().Settings().language.c_str(), 3);
  code[3] = '\0';
}
void AlertNote(const char* text) { App().Alerts().Show("note", text ? text : "", {"OK"}); }
// Null labels are left out before Show sees the list, so the result counts only the buttons that
// were given: with button2 null, button3 is second in the list. With no labels at all a single
// "OK" is offered. Adding one makes the answers start at 1.
ASInt32 Alert(ASInt32, const char* text, const char* button1, const char* button2, const char* button3, ASBool) {
  std::vector<std::string> buttons;
  for (const char* b : {button1, button2, button3})
    if (b) buttons.emplace_back(b);
  if (buttons.empty()) buttons.emplace_back("OK");
  return App().Alerts().Show("alert", text ? text : "", buttons) + 1;
}
ASInt32 AlertWithCheckBox(ASInt32, const char* text, const char* button1, const char* button2, const char* button3,
                          const char* checkBoxText, ASBool* checked) {
  std::vector<std::string> buttons;
  for (const char* b : {button1, button2, button3})
    if (b) buttons.emplace_back(b);
  if (buttons.empty()) buttons.emplace_back("OK");
  HostAlerts& alerts = App().Alerts();
  const int answer = alerts.Show("alert", text ? text : "", buttons, 0, checkBoxText ? checkBoxText : "");
  // The state of the box is read from the last alert on record, so this must directly follow Show;
  // another alert in between would supply its own state.
  if (checked) *checked = alerts.Shown().back().checked;
  return answer + 1;
}
void RegisterNotification(ASInt32 selector, ASExtension owner, ASCallback proc, void* clientData) {
  App().Notifications().Register(selector, owner, proc, clientData);
}
void UnregisterNotification(ASInt32 selector, ASExtension owner, ASCallback proc, void* clientData) {
  App().Notifications().Unregister(selector, owner, proc, clientData);
}
void RegisterIdleProc(ASCallback proc, void* clientData, ASUns32 period) {
  App().Notifications().RegisterIdle(proc, clientData, period);
}
void UnregisterIdleProc(ASCallback proc, void* clientData) { App().Notifications().UnregisterIdle(proc, clientData); }
ASInt32 AppGetNumDocs() { return static_cast<ASInt32>(App().Views().size()); }
AVDoc AppGetActiveDoc() { return HostApplication::Handle(App().Active()); }
// The procedure goes on with the next view by returning true, and the first false ends the walk.
void AppEnumDocs(ASCallback proc, void* clientData) {
  if (!proc) HostExceptions::Raise(kErrBadParameter);
  const std::vector<HostDocView*> views = App().Views();  // the procedure may close views
  for (HostDocView* v : views)
    if (!reinterpret_cast<AVDocEnumProc>(proc)(HostApplication::Handle(v), clientData)) break;
}
AVDocProgressMonitor* AppGetDocProgressMonitor(void** clientData) { return App().Alerts().Monitor(clientData); }
// Full screen needs a front view to show; without one the mode is left as it was and the caller
// gets false.
ASBool AppBeginFullScreen(const void*) {
  if (!App().Active()) return false;
  App().SetFullScreen(true);
  return true;
}
ASBool AppDoingFullScreen() { return App().FullScreen(); }
void AppEndFullScreen() { App().SetFullScreen(false); }
// Each poll of a drag loop takes the next pointer sample; the button is up
// once they are all taken.
ASBool SysMouseIsStillDown() {
  // The button is tested before the sample is taken, so the poll that takes the last sample still
  // answers true and the next one answers false. A drag loop therefore gets to handle that last
  // position.
  HostInput& input = App().Input();
  if (!input.ButtonDown()) return false;
  input.Next();
  return true;
}
void AppRegisterAnnotHandler(AVAnnotHandlerRec* handler) {
  App().Tools().RegisterAnnotHandler(handler, RunningExtension());
}
// The record is handed on by reference, which is why a null one is refused first. A missing user
// name is stored as an empty string.
void AppRegisterActionHandler(AVActionHandlerProcs* procs, void* clientData, ASAtom type, const char* userName) {
  if (!procs) HostExceptions::Raise(kErrBadParameter);
  App().Tools().RegisterActionHandler(*procs, clientData, type, userName ? userName : "", RunningExtension());
}
// No modal window of the host is ever open without a screen.
ASBool AppModalWindowIsOpen() { return false; }
}  // namespace

void InstallViewAppEntries(Host& host) {
  // The cast to void* drops the function's type, so the compiler cannot tell whether a selector
  // and its function agree. Each function must keep the exact parameters and result that callers
  // of its selector expect.
  auto set = [&](ASUns32 sel, auto fn) { host.InstallEntry(kAcroViewHFTName, sel, reinterpret_cast<void*>(fn)); };
  set(kAcroViewSel_AVAppGetVersion, HostGuarded<&AppGetVersion>);
  set(kAcroViewSel_AVAppGetLanguage, HostGuarded<&AppGetLanguage>);
  set(kAcroViewSel_AVAlertNote, HostGuarded<&AlertNote>);
  set(kAcroViewSel_AVAlert, HostGuarded<&Alert>);
  set(kAcroViewSel_AVAlertWithCheckBox, HostGuarded<&AlertWithCheckBox>);
  set(kAcroViewSel_AVAppRegisterNotification, HostGuarded<&RegisterNotification>);
  set(kAcroViewSel_AVAppUnregisterNotification, HostGuarded<&UnregisterNotification>);
  set(kAcroViewSel_AVAppRegisterIdleProc, HostGuarded<&RegisterIdleProc>);
  set(kAcroViewSel_AVAppUnregisterIdleProc, HostGuarded<&UnregisterIdleProc>);
  set(kAcroViewSel_AVAppGetNumDocs, HostGuarded<&AppGetNumDocs>);
  set(kAcroViewSel_AVAppGetActiveDoc, HostGuarded<&AppGetActiveDoc>);
  set(kAcroViewSel_AVAppEnumDocs, HostGuarded<&AppEnumDocs>);
  set(kAcroViewSel_AVAppGetDocProgressMonitor, HostGuarded<&AppGetDocProgressMonitor>);
  set(kAcroViewSel_AVAppBeginFullScreen, HostGuarded<&AppBeginFullScreen>);
  set(kAcroViewSel_AVAppDoingFullScreen, HostGuarded<&AppDoingFullScreen>);
  set(kAcroViewSel_AVAppEndFullScreen, HostGuarded<&AppEndFullScreen>);
  set(kAcroViewSel_AVSysMouseIsStillDown, HostGuarded<&SysMouseIsStillDown>);
  set(kAcroViewSel_AVAppRegisterAnnotHandler, HostGuarded<&AppRegisterAnnotHandler>);
  set(kAcroViewSel_AVAppRegisterActionHandler, HostGuarded<&AppRegisterActionHandler>);
  set(kAcroViewSel_AVAppModalWindowIsOpen, HostGuarded<&AppModalWindowIsOpen>);
}
