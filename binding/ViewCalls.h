// Calls into the host's "AcroView" table through the two bindings made at the
// handshake: every call through the binding asked at 0x40000, the page-view
// calls with 32-bit device coordinates ("Ex") through the one asked at
// 0x60000, which is null on hosts older than version 6.
#pragma once

#include "binding/HostBinding.h"

// Proc has to be named by the wrapper, since the arguments can't tell it, and nothing ties it to
// the selector: a Proc that doesn't belong to the selector still compiles if the arguments
// convert, and the host entry is then called with the wrong signature. The auto return type takes
// whatever Proc returns, void included, so one template serves wrappers with and without a result.
template <class Proc, class... Args>
inline auto AcroViewCall(ASUns32 selector, Args... args) {
  // The table is read from gHostBinding on each call and not kept, so a wrapper needs nothing but
  // a finished handshake, and must not run before it.
  return HostEntry<Proc>(gHostBinding.acroView.table, selector)(args...);
}
// Selectors belong to one table: the kAcroViewV6Sel_ values go with this template and the
// kAcroViewSel_ values with AcroViewCall. Crossing them would compile, as both are plain ASUns32.
template <class Proc, class... Args>
inline auto AcroViewV6Call(ASUns32 selector, Args... args) {
  // The table isn't tested here. On an older host there is no newer binding to reach, so the
  // caller has to settle whether it exists first and use the 16-bit twin of the call when it
  // doesn't.
  return HostEntry<Proc>(gHostBinding.acroViewV6.table, selector)(args...);
}

// Application.
inline void AVAppGetLanguage(char* code) { AcroViewCall<AVAppGetLanguageProc>(kAcroViewSel_AVAppGetLanguage, code); }
inline void AVAlertNote(const char* text) { AcroViewCall<AVAlertNoteProc>(kAcroViewSel_AVAlertNote, text); }
// The result is the number of the button that ended the alert, counted from 1, so 2 means the user
// chose button2. Compare with these numbers rather than treating the result as true or false.
inline ASInt32 AVAlert(ASInt32 iconType, const char* text, const char* button1, const char* button2,
                       const char* button3, ASBool beep) {
  return AcroViewCall<AVAlertProc>(kAcroViewSel_AVAlert, iconType, text, button1, button2, button3, beep);
}
// Two answers come back by different ways: the button as the return value, and the state of the
// check box through the pointer.
inline ASInt32 AVAlertWithCheckBox(ASInt32 iconType, const char* text, const char* button1, const char* button2,
                                   const char* button3, const char* checkBoxText, ASBool* checked) {
  return AcroViewCall<AVAlertWithCheckBoxProc>(kAcroViewSel_AVAlertWithCheckBox, iconType, text, button1, button2,
                                               button3, checkBoxText, checked);
}
// A host notification's selector with the handler a table registers for it.
struct NotificationHandler {
  // Has to name the notification whose signature proc was written for, because the pair itself no
  // longer carries that type.
  ASInt32 selector;
  // Untyped, so that handlers with different signatures fit into one array. It has to be turned
  // back into the handler's own type before it is called.
  void* proc;
};
// Proc is deduced from the handler, so a table can list handlers of differing types without a cast
// at each entry.
template <class Proc>
constexpr NotificationHandler OnNotification(ASInt32 selector, Proc proc) {
  return {selector, reinterpret_cast<void*>(proc)};
}
// ASCallback hides the handler's real signature, so the compiler can't check that proc suits the
// selector. clientData is handed back to the handler as it was given, so what it points to has to
// live until the handler is unregistered.
inline void AVAppRegisterNotification(ASInt32 selector, ASExtension owner, ASCallback proc, void* clientData) {
  AcroViewCall<AVAppRegisterNotificationProc>(kAcroViewSel_AVAppRegisterNotification, selector, owner, proc,
                                              clientData);
}
// The host finds the registration by the values it was made with, so pass the same selector,
// owner, proc and clientData. With a different clientData the old registration stays and the
// handler goes on being called.
inline void AVAppUnregisterNotification(ASInt32 selector, ASExtension owner, ASCallback proc, void* clientData) {
  AcroViewCall<AVAppUnregisterNotificationProc>(kAcroViewSel_AVAppUnregisterNotification, selector, owner, proc,
                                                clientData);
}
// The period is in ticks of 1/60 second and is a minimum, not an exact beat: 60 asks for a call
// about once a second, and a busy host calls later.
inline void AVAppRegisterIdleProc(ASCallback proc, void* clientData, ASUns32 period) {
  AcroViewCall<AVAppRegisterIdleProcProc>(kAcroViewSel_AVAppRegisterIdleProc, proc, clientData, period);
}
// The registration is found by proc and clientData together; the period plays no part. Unregister
// before freeing what clientData points to.
inline void AVAppUnregisterIdleProc(ASCallback proc, void* clientData) {
  AcroViewCall<AVAppUnregisterIdleProcProc>(kAcroViewSel_AVAppUnregisterIdleProc, proc, clientData);
}
inline ASInt32 AVAppGetNumDocs() { return AcroViewCall<AVAppGetNumDocsProc>(kAcroViewSel_AVAppGetNumDocs); }
// Null when no document is open, so test the result before passing it to the AVDoc calls below.
inline AVDoc AVAppGetActiveDoc() { return AcroViewCall<AVAppGetActiveDocProc>(kAcroViewSel_AVAppGetActiveDoc); }
// The host calls proc once per open document and goes on while it returns true; returning false
// ends the enumeration early.
inline void AVAppEnumDocs(ASCallback proc, void* clientData) {
  AcroViewCall<AVAppEnumDocsProc>(kAcroViewSel_AVAppEnumDocs, proc, clientData);
}
// The monitor's callbacks expect the client data that comes back through the pointer, so keep the
// two together and pass that value to each callback.
inline AVDocProgressMonitor* AVAppGetDocProgressMonitor(void** clientData) {
  return AcroViewCall<AVAppGetDocProgressMonitorProc>(kAcroViewSel_AVAppGetDocProgressMonitor, clientData);
}
inline ASBool AVAppBeginFullScreen(const void* color) {
  return AcroViewCall<AVAppBeginFullScreenProc>(kAcroViewSel_AVAppBeginFullScreen, color);
}
inline ASBool AVAppDoingFullScreen() {
  return AcroViewCall<AVAppDoingFullScreenProc>(kAcroViewSel_AVAppDoingFullScreen);
}
inline void AVAppEndFullScreen() { AcroViewCall<AVAppEndFullScreenProc>(kAcroViewSel_AVAppEndFullScreen); }
// Meant for a loop that tracks a drag: it stays true until the button pressed at the start is
// released, which ends the loop.
inline ASBool AVSysMouseIsStillDown() {
  return AcroViewCall<AVSysMouseIsStillDownProc>(kAcroViewSel_AVSysMouseIsStillDown);
}
// The host goes on using the record after this call, so it must not be a local variable or be
// freed while the handler is registered.
inline void AVAppRegisterAnnotHandler(AVAnnotHandlerRec* handler) {
  AcroViewCall<AVAppRegisterAnnotHandlerProc>(kAcroViewSel_AVAppRegisterAnnotHandler, handler);
}
// As with the annotation handler, procs has to outlive the call. The host passes clientData to the
// callbacks in it, so one set of procs can serve several action types.
inline void AVAppRegisterActionHandler(AVActionHandlerProcs* procs, void* clientData, ASAtom type,
                                       const char* userName) {
  AcroViewCall<AVAppRegisterActionHandlerProc>(kAcroViewSel_AVAppRegisterActionHandler, procs, clientData, type,
                                               userName);
}
// Takes 32-bit coordinates although it goes through the older binding, so it has no "Ex" twin.
// Read annot only when the result is true.
inline ASBool AVPageViewGetAnnotAtPoint(AVPageView view, ASInt32 x, ASInt32 y, PDAnnot* annot) {
  return AcroViewCall<AVPageViewGetAnnotAtPointProc>(kAcroViewSel_AVPageViewGetAnnotAtPoint, view, x, y, annot);
}
inline ASBool AVAppModalWindowIsOpen() {
  return AcroViewCall<AVAppModalWindowIsOpenProc>(kAcroViewSel_AVAppModalWindowIsOpen);
}

// Menus.
inline AVMenubar AVAppGetMenubar() { return AcroViewCall<AVAppGetMenubarProc>(kAcroViewSel_AVAppGetMenubar); }
// Null when the bar has no menu of that name. Otherwise the caller holds a reference, to be given
// back with AVMenuRelease.
inline AVMenu AVMenubarAcquireMenuByName(AVMenubar bar, const char* name) {
  return AcroViewCall<AVMenubarAcquireMenuByNameProc>(kAcroViewSel_AVMenubarAcquireMenuByName, bar, name);
}
// Searches by the item's internal name, not its title, so it works in any interface language. A
// non-null result has to be given back with AVMenuItemRelease.
inline AVMenuItem AVMenubarAcquireMenuItemByName(AVMenubar bar, const char* name) {
  return AcroViewCall<AVMenubarAcquireMenuItemByNameProc>(kAcroViewSel_AVMenubarAcquireMenuItemByName, bar, name);
}
// Positions count from 0. To insert right behind an item, add 1: for an item at index 3, pass 4 to
// AVMenuAddMenuItem.
inline ASInt32 AVMenuGetMenuItemIndex(AVMenu menu, AVMenuItem item) {
  return AcroViewCall<AVMenuGetMenuItemIndexProc>(kAcroViewSel_AVMenuGetMenuItemIndex, menu, item);
}
inline ASInt32 AVMenubarGetMenuIndex(AVMenubar bar, AVMenu menu) {
  return AcroViewCall<AVMenubarGetMenuIndexProc>(kAcroViewSel_AVMenubarGetMenuIndex, bar, menu);
}
// The title is what the user reads; the name is what AVMenubarAcquireMenuByName looks for, so keep
// it the same in all languages. The new menu isn't shown until AVMenubarAddMenu places it, and the
// caller's reference is released afterwards.
inline AVMenu AVMenuNew(const char* title, const char* name, ASExtension owner) {
  return AcroViewCall<AVMenuNewProc>(kAcroViewSel_AVMenuNew, title, name, owner);
}
inline void AVMenubarAddMenu(AVMenubar bar, AVMenu menu, ASInt32 index) {
  AcroViewCall<AVMenubarAddMenuProc>(kAcroViewSel_AVMenubarAddMenu, bar, menu, index);
}
// submenu is null for an ordinary item, and a shortcut of 0 means none. The item does nothing when
// chosen until AVMenuItemSetExecuteProc gives it a callback, and it isn't visible until it is
// added to a menu.
inline AVMenuItem AVMenuItemNew(const char* title, const char* name, AVMenu submenu, char shortcut,
                                ASInt16 modifiers, ASExtension owner) {
  return AcroViewCall<AVMenuItemNewProc>(kAcroViewSel_AVMenuItemNew, title, name, submenu, shortcut, modifiers,
                                         owner);
}
// This setter and the next two share one Proc type, as their arguments are alike; the selector
// alone decides which callback is replaced, so a mixed-up selector would go unnoticed by the
// compiler.
inline void AVMenuItemSetExecuteProc(AVMenuItem item, ASCallback proc, void* clientData) {
  AcroViewCall<AVMenuItemSetProcProc>(kAcroViewSel_AVMenuItemSetExecuteProc, item, proc, clientData);
}
// The host asks this callback for the state when it needs it, so the state is computed on demand
// and not pushed. Keep the callback quick, as the host waits for its answer.
inline void AVMenuItemSetComputeEnabledProc(AVMenuItem item, ASCallback proc, void* clientData) {
  AcroViewCall<AVMenuItemSetProcProc>(kAcroViewSel_AVMenuItemSetComputeEnabledProc, item, proc, clientData);
}
inline void AVMenuItemSetComputeMarkedProc(AVMenuItem item, ASCallback proc, void* clientData) {
  AcroViewCall<AVMenuItemSetProcProc>(kAcroViewSel_AVMenuItemSetComputeMarkedProc, item, proc, clientData);
}
inline void AVMenuAddMenuItem(AVMenu menu, AVMenuItem item, ASInt32 index) {
  AcroViewCall<AVMenuAddMenuItemProc>(kAcroViewSel_AVMenuAddMenuItem, menu, item, index);
}
// Adds a reference to an item the caller already has; each call needs an AVMenuItemRelease of its
// own.
inline AVMenuItem AVMenuItemAcquire(AVMenuItem item) {
  return AcroViewCall<AVMenuItemAcquireProc>(kAcroViewSel_AVMenuItemAcquire, item);
}
inline void AVMenuItemRelease(AVMenuItem item) {
  AcroViewCall<AVMenuItemReleaseProc>(kAcroViewSel_AVMenuItemRelease, item);
}
// Gives back the caller's reference and doesn't take the menu off the bar. Don't use the handle
// afterwards.
inline void AVMenuRelease(AVMenu menu) { AcroViewCall<AVMenuReleaseProc>(kAcroViewSel_AVMenuRelease, menu); }
inline void AVMenuItemSetTitle(AVMenuItem item, const char* title) {
  AcroViewCall<AVMenuItemSetTitleProc>(kAcroViewSel_AVMenuItemSetTitle, item, title);
}

// Toolbars.
inline AVToolBar AVAppGetToolBar() { return AcroViewCall<AVAppGetToolBarProc>(kAcroViewSel_AVAppGetToolBar); }
inline AVToolBar AVToolBarNew(const char* name, const char* title) {
  return AcroViewCall<AVToolBarNewProc>(kAcroViewSel_AVToolBarNew, name, title);
}
inline void AVAppRegisterToolBarPosition(AVToolBar bar, const AVToolBarPositionRec* position, ASInt32 value) {
  AcroViewCall<AVAppRegisterToolBarPositionProc>(kAcroViewSel_AVAppRegisterToolBarPosition, bar, position, value);
}
// Takes an atom where the menu lookups take text, so intern the name first with ASAtomFromString.
inline AVToolButton AVToolBarGetButtonByName(AVToolBar bar, ASAtom name) {
  return AcroViewCall<AVToolBarGetButtonByNameProc>(kAcroViewSel_AVToolBarGetButtonByName, bar, name);
}
// A button made with isSeparator true is a gap between groups and needs no callbacks.
inline AVToolButton AVToolButtonNew(ASAtom name, void* icon, ASBool flag1, ASBool isSeparator) {
  return AcroViewCall<AVToolButtonNewProc>(kAcroViewSel_AVToolButtonNew, name, icon, flag1, isSeparator);
}
inline void AVToolButtonSetIcon(AVToolButton button, void* icon) {
  AcroViewCall<AVToolButtonSetIconProc>(kAcroViewSel_AVToolButtonSetIcon, button, icon);
}
inline void AVToolButtonSetHelpText(AVToolButton button, const char* text) {
  AcroViewCall<AVToolButtonSetHelpTextProc>(kAcroViewSel_AVToolButtonSetHelpText, button, text);
}
// The three button setters share a Proc type in the same way as the menu item setters, and differ
// in the selector alone.
inline void AVToolButtonSetExecuteProc(AVToolButton button, ASCallback proc, void* clientData) {
  AcroViewCall<AVToolButtonSetProcProc>(kAcroViewSel_AVToolButtonSetExecuteProc, button, proc, clientData);
}
inline void AVToolButtonSetComputeEnabledProc(AVToolButton button, ASCallback proc, void* clientData) {
  AcroViewCall<AVToolButtonSetProcProc>(kAcroViewSel_AVToolButtonSetComputeEnabledProc, button, proc, clientData);
}
inline void AVToolButtonSetComputeMarkedProc(AVToolButton button, ASCallback proc, void* clientData) {
  AcroViewCall<AVToolButtonSetProcProc>(kAcroViewSel_AVToolButtonSetComputeMarkedProc, button, proc, clientData);
}
// before picks the side of the anchor: true puts the button in front of it, false behind it. With
// a null anchor, true means the beginning of the bar and false its end.
inline void AVToolBarAddButton(AVToolBar bar, AVToolButton button, ASBool before, AVToolButton anchor) {
  AcroViewCall<AVToolBarAddButtonProc>(kAcroViewSel_AVToolBarAddButton, bar, button, before, anchor);
}
// The new bar is empty and not shown by itself: fill it with AVToolBarAddButton, then hang it on a
// button with AVToolButtonSetFlyout.
inline AVToolBar AVToolBarNewFlyout() { return AcroViewCall<AVToolBarNewFlyoutProc>(kAcroViewSel_AVToolBarNewFlyout); }
inline void AVToolButtonSetFlyout(AVToolButton button, AVToolBar flyout) {
  AcroViewCall<AVToolButtonSetFlyoutProc>(kAcroViewSel_AVToolButtonSetFlyout, button, flyout);
}
inline void AVToolButtonSetAttribute(AVToolButton button, ASInt32 attribute) {
  AcroViewCall<AVToolButtonSetAttributeProc>(kAcroViewSel_AVToolButtonSetAttribute, button, attribute);
}
inline void AVToolButtonExecute(AVToolButton button) {
  AcroViewCall<AVToolButtonExecuteProc>(kAcroViewSel_AVToolButtonExecute, button);
}

// Tools and selection.
inline AVTool AVAppRegisterTool(AVToolRec* record) {
  // The host calls the tool through this record from now on, so the record has to stay in place
  // after the call.
  return AcroViewCall<AVAppRegisterToolProc>(kAcroViewSel_AVAppRegisterTool, record);
}
// With persistent false the tool is meant for one use, after which the previous tool comes back;
// with true it stays active.
inline void AVAppSetActiveTool(AVTool tool, ASBool persistent) {
  AcroViewCall<AVAppSetActiveToolProc>(kAcroViewSel_AVAppSetActiveTool, tool, persistent);
}
// The three getters have the same signature and share AVAppGetToolProc; the selector tells which
// tool is meant.
inline AVTool AVAppGetActiveTool() { return AcroViewCall<AVAppGetToolProc>(kAcroViewSel_AVAppGetActiveTool); }
inline AVTool AVAppGetDefaultTool() { return AcroViewCall<AVAppGetToolProc>(kAcroViewSel_AVAppGetDefaultTool); }
inline AVTool AVAppGetLastActiveTool() {
  return AcroViewCall<AVAppGetToolProc>(kAcroViewSel_AVAppGetLastActiveTool);
}
inline AVTool AVAppGetToolByName(ASAtom name) {
  return AcroViewCall<AVAppGetToolByNameProc>(kAcroViewSel_AVAppGetToolByName, name);
}
inline ASAtom AVToolGetType(AVTool tool) { return AcroViewCall<AVToolGetTypeProc>(kAcroViewSel_AVToolGetType, tool); }
// The server record is used by the host for later selections of its type, so it must stay alive
// after the call.
inline ASBool AVDocRegisterSelectionServer(AVDocSelectionServerRec* server) {
  return AcroViewCall<AVDocRegisterSelectionServerProc>(kAcroViewSel_AVDocRegisterSelectionServer, server);
}
inline ASAtom AVDocGetSelectionType(AVDoc doc) {
  return AcroViewCall<AVDocGetSelectionTypeProc>(kAcroViewSel_AVDocGetSelectionType, doc);
}
// data is untyped and has to be in the form that the selection server registered for this type
// expects; a mismatch can't be caught here.
inline ASBool AVDocSetSelection(AVDoc doc, ASAtom type, void* data, ASBool highlight) {
  return AcroViewCall<AVDocSetSelectionProc>(kAcroViewSel_AVDocSetSelection, doc, type, data, highlight);
}
// The pointer can be read only by its selection type, so ask AVDocGetSelectionType first and cast
// for that type.
inline void* AVDocGetSelection(AVDoc doc) {
  return AcroViewCall<AVDocGetSelectionProc>(kAcroViewSel_AVDocGetSelection, doc);
}

// Document views and windows.
inline PDDoc AVDocGetPDDoc(AVDoc doc) { return AcroViewCall<AVDocGetPDDocProc>(kAcroViewSel_AVDocGetPDDoc, doc); }
inline AVPageView AVDocGetPageView(AVDoc doc) {
  return AcroViewCall<AVDocGetPageViewProc>(kAcroViewSel_AVDocGetPageView, doc);
}
inline AVWindow AVDocGetAVWindow(AVDoc doc) {
  return AcroViewCall<AVDocGetAVWindowProc>(kAcroViewSel_AVDocGetAVWindow, doc);
}
inline ASBool AVDocIsExternal(AVDoc doc) { return AcroViewCall<AVDocBoolProc>(kAcroViewSel_AVDocIsExternal, doc); }
// A path has meaning only in the file system that made it, so the two travel together, as
// SVCertData does when it sets newPath and fileSys. A non-null tempTitle marks the file as
// temporary and gives the window its title.
inline AVDoc AVDocOpenFromFile(ASPathName path, ASFileSys fileSys, const char* tempTitle) {
  return AcroViewCall<AVDocOpenFromFileProc>(kAcroViewSel_AVDocOpenFromFile, path, fileSys, tempTitle);
}
inline AVDoc AVDocOpenFromPDDoc(PDDoc doc, const char* tempTitle) {
  return AcroViewCall<AVDocOpenFromPDDocProc>(kAcroViewSel_AVDocOpenFromPDDoc, doc, tempTitle);
}
// With noSave true, changes are dropped without a question. With false the user may be asked and
// may cancel, so a false result means the document is still open.
inline ASBool AVDocClose(AVDoc doc, ASBool noSave) {
  return AcroViewCall<AVDocCloseProc>(kAcroViewSel_AVDocClose, doc, noSave);
}
inline ASBool AVDocPermRequest(AVDoc doc, ASInt32 object, ASInt32 operation) {
  return AcroViewCall<AVDocPermRequestProc>(kAcroViewSel_AVDocPermRequest, doc, object, operation);
}
inline ASInt32 AVDocGetViewMode(AVDoc doc) {
  return AcroViewCall<AVDocGetViewModeProc>(kAcroViewSel_AVDocGetViewMode, doc);
}
// maximum limits what is written into buffer, so it must not exceed the buffer's real size.
inline ASInt32 AVDocGetTitle(AVDoc doc, char* buffer, ASInt32 maximum) {
  return AcroViewCall<AVDocGetTitleProc>(kAcroViewSel_AVDocGetTitle, doc, buffer, maximum);
}
inline void AVDocBringToFront(AVDoc doc) { AcroViewCall<AVDocBringToFrontProc>(kAcroViewSel_AVDocBringToFront, doc); }
inline void AVWindowGetFrame(AVWindow window, AVRect16* frame) {
  AcroViewCall<AVWindowGetFrameProc>(kAcroViewSel_AVWindowGetFrame, window, frame);
}
inline void AVWindowSetState(AVWindow window, ASInt32 state) {
  AcroViewCall<AVWindowSetStateProc>(kAcroViewSel_AVWindowSetState, window, state);
}
inline AVWindow AVWindowNewFromPlatformThing(ASInt32 layer, ASUns32 flags, void* handler, ASExtension owner,
                                             void* platformThing) {
  return AcroViewCall<AVWindowNewFromPlatformThingProc>(kAcroViewSel_AVWindowNewFromPlatformThing, layer, flags,
                                                        handler, owner, platformThing);
}
inline void* AVWindowGetPlatformThing(AVWindow window) {
  return AcroViewCall<AVWindowGetPlatformThingProc>(kAcroViewSel_AVWindowGetPlatformThing, window);
}
// The host stores the bare pointer and hands it back through AVWindowGetOwnerData; freeing what it
// points to remains the owner's task.
inline void AVWindowSetOwnerData(AVWindow window, void* data) {
  AcroViewCall<AVWindowSetOwnerDataProc>(kAcroViewSel_AVWindowSetOwnerData, window, data);
}
inline void* AVWindowGetOwnerData(AVWindow window) {
  return AcroViewCall<AVWindowGetOwnerDataProc>(kAcroViewSel_AVWindowGetOwnerData, window);
}
// Destroy, show, hide and bring to front share AVWindowProc, so only the selector separates a
// harmless call from one that ends the window. The handle is dead after this call.
inline void AVWindowDestroy(AVWindow window) { AcroViewCall<AVWindowProc>(kAcroViewSel_AVWindowDestroy, window); }
inline void AVWindowSetTitle(AVWindow window, const char* title) {
  AcroViewCall<AVWindowSetTitleProc>(kAcroViewSel_AVWindowSetTitle, window, title);
}
inline void AVWindowShow(AVWindow window) { AcroViewCall<AVWindowProc>(kAcroViewSel_AVWindowShow, window); }
inline void AVWindowHide(AVWindow window) { AcroViewCall<AVWindowProc>(kAcroViewSel_AVWindowHide, window); }
inline void AVWindowBringToFront(AVWindow window) {
  AcroViewCall<AVWindowProc>(kAcroViewSel_AVWindowBringToFront, window);
}
inline void AVWindowMaximize(AVWindow window, ASBool maximize) {
  AcroViewCall<AVWindowMaximizeProc>(kAcroViewSel_AVWindowMaximize, window, maximize);
}
inline ASInt32 AVWindowIsKey(AVWindow window) {
  return AcroViewCall<AVWindowIsKeyProc>(kAcroViewSel_AVWindowIsKey, window);
}

// Page views.
inline ASInt32 AVPageViewGetPageNum(AVPageView view) {
  return AcroViewCall<AVPageViewGetPageNumProc>(kAcroViewSel_AVPageViewGetPageNum, view);
}
// The page isn't acquired for the caller: don't release it, and don't keep it across calls that
// may move the view to another page.
inline PDPage AVPageViewGetPage(AVPageView view) {
  return AcroViewCall<AVPageViewGetPageProc>(kAcroViewSel_AVPageViewGetPage, view);
}
inline AVDoc AVPageViewGetAVDoc(AVPageView view) {
  return AcroViewCall<AVPageViewGetAVDocProc>(kAcroViewSel_AVPageViewGetAVDoc, view);
}
inline void AVPageViewGoTo(AVPageView view, ASInt32 pageNum) {
  AcroViewCall<AVPageViewGoToProc>(kAcroViewSel_AVPageViewGoTo, view, pageNum);
}
inline ASInt32 AVPageViewGetLayoutMode(AVPageView view) {
  return AcroViewCall<AVPageViewGetLayoutModeProc>(kAcroViewSel_AVPageViewGetLayoutMode, view);
}
inline void AVPageViewSetLayoutMode(AVPageView view, ASInt32 mode) {
  AcroViewCall<AVPageViewSetLayoutModeProc>(kAcroViewSel_AVPageViewSetLayoutMode, view, mode);
}
// Together with the next call this gives an inclusive range, as several pages can show at once: 4
// and 6 mean three visible pages.
inline ASInt32 AVPageViewGetFirstVisiblePageNum(AVPageView view) {
  return AcroViewCall<AVPageViewGetPageNumProc>(kAcroViewSel_AVPageViewGetFirstVisiblePageNum, view);
}
inline ASInt32 AVPageViewGetLastVisiblePageNum(AVPageView view) {
  return AcroViewCall<AVPageViewGetPageNumProc>(kAcroViewSel_AVPageViewGetLastVisiblePageNum, view);
}
// scale is 16.16 fixed point: 0x00010000 is 100% and 0x00018000 is 150%. It counts for the zoom
// type with a set scale; the fitting types work it out from the window.
inline void AVPageViewZoomTo(AVPageView view, ASInt32 zoomType, ASFixed scale) {
  AcroViewCall<AVPageViewZoomToProc>(kAcroViewSel_AVPageViewZoomTo, view, zoomType, scale);
}
inline ASFixed AVPageViewGetZoom(AVPageView view) {
  return AcroViewCall<AVPageViewGetZoomProc>(kAcroViewSel_AVPageViewGetZoom, view);
}
// Draws what AVPageViewInvalidateRect marked without waiting for the host's next update, so
// invalidate first.
inline void AVPageViewDrawNow(AVPageView view) {
  AcroViewCall<AVPageViewDrawNowProc>(kAcroViewSel_AVPageViewDrawNow, view);
}
// Creates a destination that the caller has to free with AVViewDestDestroy.
inline AVViewDest AVPageViewToViewDest(AVPageView view, ASAtom fitType) {
  return AcroViewCall<AVPageViewToViewDestProc>(kAcroViewSel_AVPageViewToViewDest, view, fitType);
}
inline void AVPageViewUseViewDest(AVPageView view, AVViewDest dest) {
  AcroViewCall<AVPageViewUseViewDestProc>(kAcroViewSel_AVPageViewUseViewDest, view, dest);
}
inline void AVViewDestDestroy(AVViewDest dest) {
  AcroViewCall<AVViewDestDestroyProc>(kAcroViewSel_AVViewDestDestroy, dest);
}
// Each acquired port has to go back through AVPageViewReleaseMachinePort with the same view, also
// on early returns.
inline AVPlatformPort* AVPageViewAcquireMachinePort(AVPageView view) {
  return AcroViewCall<AVPageViewAcquireMachinePortProc>(kAcroViewSel_AVPageViewAcquireMachinePort, view);
}
inline void AVPageViewReleaseMachinePort(AVPageView view, AVPlatformPort* port) {
  AcroViewCall<AVPageViewReleaseMachinePortProc>(kAcroViewSel_AVPageViewReleaseMachinePort, view, port);
}
// Converts a length, not a place: zoom and rotation count, the scroll position doesn't. For a
// place use AVPageViewDevicePointToPage.
inline void AVPageViewDeviceDistanceToPage(AVPageView view, ASInt32 dx, ASInt32 dy, ASFixedPoint* distance) {
  AcroViewCall<AVPageViewDeviceDistanceToPageProc>(kAcroViewSel_AVPageViewDeviceDistanceToPage, view, dx, dy,
                                                   distance);
}

// The page-view calls of the older binding (16-bit device coordinates) and,
// suffixed "Ex", of the newer one (32-bit).
#define DV_PAGE_VIEW_CALLS(Suffix, Call, Sel, Procs, C, D)                                                   \
  inline void AVPageViewDeviceRectToPage##Suffix(AVPageView v, const D* dev, ASFixedRect* page) {            \
    Call<Procs::DeviceRectToPage>(Sel##PageViewDeviceRectToPage, v, dev, page);                               \
  }                                                                                                          \
  inline void AVPageViewRectToDevice##Suffix(AVPageView v, const ASFixedRect* page, D* dev) {                \
    Call<Procs::RectToDevice>(Sel##PageViewRectToDevice, v, page, dev);                                       \
  }                                                                                                          \
  inline void AVPageViewPointToDevice##Suffix(AVPageView v, const ASFixedPoint* page, C* x, C* y) {          \
    Call<Procs::PointToDevice>(Sel##PageViewPointToDevice, v, page, x, y);                                    \
  }                                                                                                          \
  inline void AVPageViewDevicePointToPage##Suffix(AVPageView v, C x, C y, ASFixedPoint* page) {              \
    Call<Procs::DevicePointToPage>(Sel##PageViewDevicePointToPage, v, x, y, page);                            \
  }                                                                                                          \
  inline void AVPageViewGetAperture##Suffix(AVPageView v, D* rect) {                                         \
    Call<Procs::GetAperture>(Sel##PageViewGetAperture, v, rect);                                              \
  }                                                                                                          \
  inline void AVPageViewInvalidateRect##Suffix(AVPageView v, const D* rect) {                                \
    Call<Procs::InvalidateRect>(Sel##PageViewInvalidateRect, v, rect);                                        \
  }                                                                                                          \
  inline void AVPageViewScrollTo##Suffix(AVPageView v, C x, C y) {                                           \
    Call<Procs::ScrollTo>(Sel##PageViewScrollTo, v, x, y);                                                    \
  }                                                                                                          \
  inline void AVPageViewScrollToRect##Suffix(AVPageView v, const D* rect, ASBool favorLeft, ASBool favorTop, \
                                             C margin) {                                                     \
    Call<Procs::ScrollToRect>(Sel##PageViewScrollToRect, v, rect, favorLeft, favorTop, margin);               \
  }                                                                                                          \
  inline void AVPageViewGetMousePosition##Suffix(AVPageView v, C* x, C* y) {                                 \
    Call<Procs::GetMousePosition>(Sel##PageViewGetMousePosition, v, x, y);                                    \
  }                                                                                                          \
  inline void AVPageViewDragOutNewRect##Suffix(AVPageView v, C x, C y, D* result) {                          \
    Call<Procs::DragOutNewRect>(Sel##PageViewDragOutNewRect, v, x, y, result);                                \
  }                                                                                                          \
  inline void AVPageViewDragRect##Suffix(AVPageView v, C x, C y, const D* start, D* result, C dragType,      \
                                         const D* extrema) {                                                 \
    Call<Procs::DragRect>(Sel##PageViewDragRect, v, x, y, start, result, dragType, extrema);                  \
  }                                                                                                          \
  inline void AVPageViewGetViewRect##Suffix(AVPageView v, D* rect) {                                         \
    Call<Procs::GetViewRect>(Sel##PageViewGetViewRect, v, rect);                                              \
  }
// The empty first argument leaves the names without a suffix. This line makes AVPageViewScrollTo
// with ASInt16 x and y and the selector kAcroViewSel_PageViewScrollTo; the next makes
// AVPageViewScrollToEx with ASInt32 and kAcroViewV6Sel_PageViewScrollTo. Device coordinates in
// this family must lie within -32768 to 32767: 40000 narrowed to 16 bits becomes -25536, where the
// "Ex" call keeps 40000. A call added to the macro needs a selector in both tables and a Proc in
// both Procs types.
DV_PAGE_VIEW_CALLS(, AcroViewCall, kAcroViewSel_, PageViewProcs16, ASInt16, AVRect16)
DV_PAGE_VIEW_CALLS(Ex, AcroViewV6Call, kAcroViewV6Sel_, PageViewProcs32, ASInt32, AVDevRect)
#undef DV_PAGE_VIEW_CALLS
