// The host's "AcroView" table: the application, its notifications and idle
// procedures, menus, toolbars, tools, selection servers, handlers, document
// views, windows and page views. It is bound twice: the binding asked below
// version 6 has the older layout (page-view calls with 16-bit device
// coordinates), the one asked at 6 or later the newer one (the same page-view
// calls with 32-bit device coordinates).
//
// Every procedure the host calls is a host callback made from the plug-in's
// procedure; the host calls it with the arguments given beside its type here.
#pragma once

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/HostTypes.h"
#include "platform/hostapi/PDModel.h"

inline constexpr const char kAcroViewHFTName[] = "AcroView";
inline constexpr ASVersion kAcroViewV6Version = 0x60000;

// Handles of the application's objects.
using AVDoc = struct _t_AVDoc*;
using AVPageView = struct _t_AVPageView*;
using AVWindow = struct _t_AVWindow*;
using AVMenubar = struct _t_AVMenubar*;
using AVMenu = struct _t_AVMenu*;
using AVMenuItem = struct _t_AVMenuItem*;
using AVToolBar = struct _t_AVToolBar*;
using AVToolButton = struct _t_AVToolButton*;
using AVTool = struct _t_AVTool*;
using AVViewDest = struct _t_AVViewDest*;

// Device rectangles, left, top, right, bottom: 16-bit for the older page-view
// calls, 32-bit for the newer ones and for the host's own bookkeeping.
struct AVRect16 {
  ASInt16 left = 0, top = 0, right = 0, bottom = 0;
};
struct AVDevRect {
  ASInt32 left = 0, top = 0, right = 0, bottom = 0;
};

// Index values of the menu calls.
inline constexpr ASInt32 kAVMenuIndexLast = 9999;  // append
inline constexpr ASInt32 kAVMenuIndexNone = -1;    // item or menu not found

// Zoom types (AVPageViewZoomTo).
enum AVZoomType : ASInt32 {
  kAVZoomNoVary = 0,     // the given scale
  kAVZoomFitPage = 1,    // the whole page in the aperture
  kAVZoomFitWidth = 2,
  kAVZoomFitHeight = 3,
};

// Layout modes (AVPageViewGet/SetLayoutMode).
enum AVLayoutMode : ASInt32 {
  kAVLayoutSinglePage = 1,
  kAVLayoutContinuous = 2,
  kAVLayoutFacing = 3,
  kAVLayoutContinuousFacing = 4,
};

// Drag types of PageViewDragRect: 0 moves the rectangle, 1-4 move one corner
// (top left, top right, bottom right, bottom left), 5-8 one edge (top, right,
// bottom, left).
enum AVDragType : ASInt32 {
  kAVDragRect = 0,
  kAVDragTopLeft = 1,
  kAVDragTopRight = 2,
  kAVDragBottomRight = 3,
  kAVDragBottomLeft = 4,
  kAVDragTop = 5,
  kAVDragRight = 6,
  kAVDragBottom = 7,
  kAVDragLeft = 8,
};

// Flags of notification 14 (a page view changed).
inline constexpr ASInt16 kAVPageViewChangedZoom = 0x1;
inline constexpr ASInt16 kAVPageViewChangedPage = 0x2;
inline constexpr ASInt16 kAVPageViewChangedScroll = 0x4;

// Modifier flags of clicks and keys.
inline constexpr ASInt16 kAVFlagShift = 0x1;
inline constexpr ASInt16 kAVFlagControl = 0x2;
inline constexpr ASInt16 kAVFlagOption = 0x4;  // Alt

// Object and operation of AVDocPermRequest that ask whether a document may be
// modified; a non-zero answer allows it.
inline constexpr ASInt32 kAVPermObjDoc = 1;
inline constexpr ASInt32 kAVPermOpModify = 4;

// The tool record: 14 words in the host's order, the size first.
struct AVToolRec {
  ASUns32 size = sizeof(AVToolRec);
  ASCallback activate = nullptr;        // void (AVTool tool, ASBool persistent)
  ASCallback deactivate = nullptr;      // void (AVTool tool)
  ASCallback doClick = nullptr;         // ASBool (AVTool, AVPageView, ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clickCount)
  ASCallback adjustCursor = nullptr;    // ASBool (AVTool, AVPageView, ASInt32 x, ASInt32 y)
  ASCallback doKeyDown = nullptr;       // ASBool (AVTool, ASUns16 key, ASInt16 flags)
  ASCallback getType = nullptr;         // ASAtom (AVTool)
  ASCallback isPersistent = nullptr;    // ASBool (AVTool)
  ASCallback unset8 = nullptr;
  ASCallback computeEnabled = nullptr;  // ASBool (AVTool)
  ASCallback unset10 = nullptr;
  ASCallback doClickFurther = nullptr;  // ASBool (AVTool, AVPageView, ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clickCount)
  ASCallback unset12 = nullptr;
  ASCallback unset13 = nullptr;
};
using AVToolActivateProc = void (*)(AVTool tool, ASBool persistent);
using AVToolDeactivateProc = void (*)(AVTool tool);
using AVToolClickProc = ASBool (*)(AVTool tool, AVPageView pageView, ASInt32 x, ASInt32 y, ASInt16 flags,
                                   ASInt16 clickCount);
using AVToolAdjustCursorProc = ASBool (*)(AVTool tool, AVPageView pageView, ASInt32 x, ASInt32 y);
using AVToolKeyDownProc = ASBool (*)(AVTool tool, ASUns16 key, ASInt16 flags);
using AVToolGetTypeProc = ASAtom (*)(AVTool tool);
using AVToolBoolProc = ASBool (*)(AVTool tool);

// The selection-server record: the size first (104 on hosts of version 5 or
// later, 92 on older ones), then the procedures in the host's order.
struct AVDocSelectionServerRec {
  ASUns32 size = 104;
  ASCallback getType = nullptr;               // ASAtom ()
  ASCallback gettingSelection = nullptr;      // void (AVDoc, void* data, ASBool highlight)
  ASCallback addedToSelection = nullptr;      // ASBool (AVDoc, void* data, void* added, ASBool highlight)
  ASCallback losingSelection = nullptr;       // void (AVDoc, void* data, ASBool highlight)
  ASCallback removedFromSelection = nullptr;  // ASBool (AVDoc, void* data, void* removed, ASBool highlight)
  ASCallback canSelectAll = nullptr;          // ASBool (AVDoc, void* data)
  ASCallback selectAll = nullptr;             // void (AVDoc, void* data)
  ASCallback canPropertiesDialog = nullptr;   // ASBool (AVDoc, void* data)
  ASCallback propertiesDialog = nullptr;      // void (AVDoc, void* data)
  ASCallback canDelete = nullptr;             // ASBool (AVDoc, void* data)
  ASCallback doDelete = nullptr;              // void (AVDoc, void* data)
  ASCallback canCopy = nullptr;               // ASBool (AVDoc, void* data)
  ASCallback copy = nullptr;                  // void (AVDoc, void* data)
  ASCallback enumerateSelection = nullptr;    // void (AVDoc, void* data, ASCallback proc, void* clientData)
  ASCallback showSelection = nullptr;         // void (AVDoc, void* data)
  ASCallback canCut = nullptr;                // ASBool (AVDoc, void* data)
  ASCallback cut = nullptr;                   // void (AVDoc, void* data)
  ASCallback canPaste = nullptr;              // ASBool (AVDoc)
  ASCallback paste = nullptr;                 // void (AVDoc)
  ASCallback keyDown = nullptr;               // ASBool (AVDoc, void* data, ASUns16 key, ASInt16 flags)
  ASCallback highlightSelection = nullptr;    // void (AVDoc, void* data, ASBool highlight)
  ASCallback unset22 = nullptr, unset23 = nullptr, unset24 = nullptr, unset25 = nullptr;
};
inline constexpr ASUns32 kAVSelectionServerSizeOld = 92;
inline constexpr ASUns32 kAVSelectionServerSize = 104;
using AVSelGetTypeProc = ASAtom (*)();
using AVSelNoteProc = void (*)(AVDoc doc, void* data, ASBool highlight);
using AVSelChangeProc = ASBool (*)(AVDoc doc, void* data, void* change, ASBool highlight);
using AVSelCanProc = ASBool (*)(AVDoc doc, void* data);
using AVSelDoProc = void (*)(AVDoc doc, void* data);
using AVSelCanPasteProc = ASBool (*)(AVDoc doc);
using AVSelPasteProc = void (*)(AVDoc doc);
using AVSelKeyDownProc = ASBool (*)(AVDoc doc, void* data, ASUns16 key, ASInt16 flags);

// The annotation-handler record: word 0 the size, word 1 the flags, words 2-4
// click, adjust cursor and point test, word 10 get type; the rest unset.
struct AVAnnotHandlerRec {
  ASUns32 size = 104;
  ASUns32 flags = 0;
  ASCallback doClick = nullptr;       // ASBool (AVAnnotHandlerRec*, PDAnnot annot, AVPageView, ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clickCount)
  ASCallback adjustCursor = nullptr;  // ASBool (AVAnnotHandlerRec*, PDAnnot annot, AVPageView, ASInt32 x, ASInt32 y)
  ASCallback ptInAnnot = nullptr;     // ASBool (AVAnnotHandlerRec*, PDAnnot annot, AVPageView, ASInt32 x, ASInt32 y)
  ASCallback unset5 = nullptr, unset6 = nullptr, unset7 = nullptr, unset8 = nullptr, unset9 = nullptr;
  ASCallback getType = nullptr;       // ASAtom (AVAnnotHandlerRec*)
  ASCallback unset[15] = {};
};
using AVAnnotClickProc = ASBool (*)(AVAnnotHandlerRec* handler, PDAnnot annot, AVPageView pageView, ASInt32 x,
                                    ASInt32 y, ASInt16 flags, ASInt16 clickCount);
using AVAnnotPointProc = ASBool (*)(AVAnnotHandlerRec* handler, PDAnnot annot, AVPageView pageView, ASInt32 x,
                                    ASInt32 y);
using AVAnnotGetTypeProc = ASAtom (*)(AVAnnotHandlerRec* handler);

// The action-handler record: the size, then perform, properties, fill the
// action dictionary and four text procedures.
struct AVActionHandlerProcs {
  ASUns32 size = 48;
  ASCallback perform = nullptr;             // void (void* clientData, PDAction action, PDDoc doc)
  ASCallback doProperties = nullptr;        // void (void* clientData, PDAction action, AVDoc doc)
  ASCallback fillActionDict = nullptr;      // void (void* clientData, CosObj dict, AVDoc doc)
  ASCallback getInstructions = nullptr;     // const char* (void* clientData)
  ASCallback getButtonText = nullptr;       // const char* (void* clientData)
  ASCallback getStringOneText = nullptr;    // const char* (void* clientData)
  ASCallback getStringTwoText = nullptr;    // const char* (void* clientData)
  ASCallback unset[4] = {};
};
using AVActionPerformProc = void (*)(void* clientData, PDAction action, PDDoc doc);

// The default place of a toolbar; the host keeps the fields as given.
struct AVToolBarPositionRec {
  ASUns32 size = 40;
  ASInt16 value4 = 0;    // 1 for the external tools toolbar
  ASInt16 value6 = 0;
  ASUns32 zero8 = 0;
  ASInt32 value12 = 0;
  ASInt32 value16 = 2147483647;
  ASInt32 toolbarNumber = 0;
  ASUns32 zero24 = 0, zero28 = 0;
  ASUns16 zero32 = 0;
  ASInt16 value34 = 0, value36 = 0;
  ASUns16 zero38 = 0;
};

// The host's document progress monitor; each procedure gets the client data
// the host hands out with the monitor.
struct AVDocProgressMonitor {
  ASUns32 size = sizeof(AVDocProgressMonitor);
  void (*beginOperation)(void* clientData) = nullptr;
  void (*endOperation)(void* clientData) = nullptr;
  void (*setDuration)(ASInt32 duration, void* clientData) = nullptr;
  void (*setCurrValue)(ASInt32 value, void* clientData) = nullptr;
  ASInt32 (*getDuration)(void* clientData) = nullptr;
  ASInt32 (*getCurrValue)(void* clientData) = nullptr;
  // The text is a host text of "ASExtra" (hosts of version 5 or later).
  void (*setText)(void* text, void* clientData) = nullptr;
};

// The platform port of a page view for drawing feedback.
struct AVPlatformPort {
  void* window = nullptr;
  void* deviceContext = nullptr;
};

// Procedures the host calls for menu items and toolbar buttons, with the
// client data given with the procedure.
using AVExecuteProc = void (*)(void* clientData);
using AVComputeEnabledProc = ASBool (*)(void* clientData);
using AVComputeMarkedProc = ASBool (*)(void* clientData);
// Idle procedure.
using AVIdleProc = void (*)(void* clientData);
// Document-view enumeration: false stops it.
using AVDocEnumProc = ASBool (*)(AVDoc doc, void* clientData);

// Host notifications. A handler is called with the notification's arguments
// (each in one machine word; a two-word host object as its two 32-bit words
// in one) followed by its client data.
enum AVNotificationSelector : ASInt32 {
  kAVAppDidInitialize = 0,        // ()
  kAVAppWillQuit = 1,             // ()
  kAVAppFrontDocDidChange = 2,    // (AVDoc or null)
  kAVDocDidOpen = 4,              // (AVDoc)
  kAVDocWillClose = 7,            // (AVDoc)
  kAVDocDidClose = 8,             // (AVDoc)
  kAVPageViewDidDraw = 13,        // (AVPageView)
  kAVPageViewDidChange = 14,      // (AVPageView, ASInt16 flags); 0x2: the page changed
  kPDDocDidInsertPages = 16,      // (PDDoc)
  kPDDocWillReplacePages = 17,    // (PDDoc A, int, int, PDDoc B, int, int)
  kPDDocDidReplacePages = 18,     // (PDDoc A, int, int, PDDoc B, int, int, int)
  kPDDocDidMovePages = 20,        // (PDDoc)
  kPDDocWillDeletePages = 21,     // (PDDoc, int, int)
  kPDDocDidDeletePages = 22,      // (PDDoc, int, int, int)
  kPDDocWillChangePages = 23,     // (PDDoc, word, int, int)
  kPDDocDidChangePages = 24,      // (PDDoc, ASInt16, int, int, int)
  kPDDocDidChangeThumbs = 25,     // (PDDoc)
  kPDDocDidAddThread = 30,        // (PDDoc)
  kPDDocDidRemoveThread = 31,     // (PDDoc)
  kPDDocDidSave = 33,             // (PDDoc, ASInt32 error; 0 = saved)
  kPDPageContentsDidChange = 34,  // (PDPage)
  kPDPageWillAddAnnot = 35,       // (PDPage)
  kPDPageDidAddAnnot = 36,        // (PDPage, int, int)
  kPDPageWillRemoveAnnot = 37,    // (PDPage)
  kPDPageDidRemoveAnnot = 38,     // (PDPage, int)
  kPDAnnotWillChange = 40,        // (annotation, ASAtom key)
  kPDAnnotDidChange = 41,         // (annotation, ASAtom key)
  kPDThreadDidChange = 42,        // (word, word)
  kPDBookmarkDidUnlink = 43,      // (bookmark, word)
  kPDBookmarkDidInsert = 44,      // (bookmark, word)
  kPDBookmarkDidChange = 46,      // (bookmark, word, ASInt16)
  kPDBookmarkWillDestroy = 47,    // (bookmark, word)
  kPDPageContentsDidChangeEx = 50,  // (PDPage)
  kPDDocWillSave = 56,            // (PDDoc, save parameters)
  kAVDocViewDidChange = 57,       // (AVDoc)
  kAVDocDidEndChange = 58,        // (AVDoc)
  kPDDocPageLabelDidChange = 60,  // (PDDoc)
  kPDDocWillChangeContent = 61,   // (PDDoc)
  kPDDocDidChangeContent = 62,    // (PDDoc)
  kPDDocDidEndChange = 63,        // (PDDoc)
  kPDDocDidImportAnnots = 73,     // (PDDoc)
  kAVAppFullScreenDidEnd = 74,    // ()
  kPDNameTreeDidAdd = 75,         // (name tree, word)
  kPDNameTreeDidRemove = 76,      // (name tree, word)
  kPDDocDidClose = 77,            // (PDDoc)
  kPDDocDidInsertPagesEx = 78,    // (argument record; its second word is the PDDoc)
  kPDNumTreeDidAdd = 80,          // (number tree, word)
  kPDNumTreeDidRemove = 81,       // (number tree, word)
  kPDBookmarkDidDestroy = 82,     // (bookmark, word)
  kAVNotificationCount = 83
};
// The number of arguments of each selector, before the client data; -1 for a
// selector the host does not send.
inline constexpr ASInt32 kAVNotificationArgCount[kAVNotificationCount] = {
    0, 0, 1, -1, 1, -1, -1, 1, 1, -1,   // 0-9
    -1, -1, -1, 1, 2, -1, 1, 6, 7, -1,  // 10-19
    1, 3, 4, 4, 5, 1, -1, -1, -1, -1,   // 20-29
    1, 1, -1, 2, 1, 1, 3, 1, 2, -1,     // 30-39
    2, 2, 2, 2, 2, -1, 3, 2, -1, -1,    // 40-49
    1, -1, -1, -1, -1, -1, 2, 1, 1, -1, // 50-59
    1, 1, 1, 1, -1, -1, -1, -1, -1, -1, // 60-69
    -1, -1, -1, 1, 0, 2, 2, 1, 1, -1,   // 70-79
    2, 2, 2};                           // 80-82

// The argument record of notification 78: pages first to last were inserted
// after insertAfter into the document of the second word.
struct PDDocInsertPagesRecord {
  ASInt32 insertAfter;
  PDDoc doc;
  ASInt32 first, last;
};

// Positions of the binding asked below version 6. 7, 37, 203 and the
// page-view calls stand where the plug-ins call them by number.
enum AcroViewSelector : ASUns32 {
  kAcroViewSel_AVAlertWithCheckBox = 5,
  kAcroViewSel_AVAlert = 6,
  kAcroViewSel_AVAppGetVersion = 7,
  kAcroViewSel_AVAppGetLanguage = 8,
  kAcroViewSel_AVAlertNote = 9,
  kAcroViewSel_AVAppRegisterNotification = 10,
  kAcroViewSel_AVAppUnregisterNotification = 11,
  kAcroViewSel_AVAppRegisterIdleProc = 12,
  kAcroViewSel_AVAppUnregisterIdleProc = 13,
  kAcroViewSel_AVAppGetNumDocs = 14,
  kAcroViewSel_AVAppGetActiveDoc = 15,
  kAcroViewSel_AVAppEnumDocs = 16,
  kAcroViewSel_AVAppGetDocProgressMonitor = 17,
  kAcroViewSel_AVAppBeginFullScreen = 18,
  kAcroViewSel_AVAppDoingFullScreen = 19,
  kAcroViewSel_AVAppEndFullScreen = 20,
  kAcroViewSel_AVSysMouseIsStillDown = 21,
  kAcroViewSel_AVAppRegisterAnnotHandler = 22,
  kAcroViewSel_AVAppRegisterActionHandler = 23,
  kAcroViewSel_AVPageViewGetAnnotAtPoint = 24,
  kAcroViewSel_AVAppGetMenubar = 25,
  kAcroViewSel_AVMenubarAcquireMenuByName = 26,
  kAcroViewSel_AVMenubarAcquireMenuItemByName = 27,
  kAcroViewSel_AVMenuGetMenuItemIndex = 28,
  kAcroViewSel_AVMenubarGetMenuIndex = 29,
  kAcroViewSel_AVMenuNew = 30,
  kAcroViewSel_AVMenubarAddMenu = 31,
  kAcroViewSel_AVMenuItemNew = 32,
  kAcroViewSel_AVMenuItemSetExecuteProc = 33,
  kAcroViewSel_AVMenuItemSetComputeEnabledProc = 34,
  kAcroViewSel_AVMenuItemSetComputeMarkedProc = 35,
  kAcroViewSel_AVMenuAddMenuItem = 36,
  kAcroViewSel_AVAppModalWindowIsOpen = 37,
  kAcroViewSel_AVMenuItemAcquire = 38,
  kAcroViewSel_AVMenuItemRelease = 39,
  kAcroViewSel_AVMenuRelease = 40,
  kAcroViewSel_AVMenuItemSetTitle = 41,
  kAcroViewSel_AVAppGetToolBar = 42,
  kAcroViewSel_AVToolBarNew = 43,
  kAcroViewSel_AVAppRegisterToolBarPosition = 44,
  kAcroViewSel_AVToolBarGetButtonByName = 45,
  kAcroViewSel_AVToolButtonNew = 46,
  kAcroViewSel_AVToolButtonSetIcon = 47,
  kAcroViewSel_AVToolButtonSetHelpText = 48,
  kAcroViewSel_AVToolButtonSetExecuteProc = 49,
  kAcroViewSel_AVToolButtonSetComputeEnabledProc = 50,
  kAcroViewSel_AVToolButtonSetComputeMarkedProc = 51,
  kAcroViewSel_AVToolBarAddButton = 52,
  kAcroViewSel_AVToolBarNewFlyout = 53,
  kAcroViewSel_AVToolButtonSetFlyout = 54,
  kAcroViewSel_AVToolButtonSetAttribute = 55,
  kAcroViewSel_AVToolButtonExecute = 56,
  kAcroViewSel_AVAppRegisterTool = 57,
  kAcroViewSel_AVAppSetActiveTool = 58,
  kAcroViewSel_AVAppGetActiveTool = 59,
  kAcroViewSel_AVAppGetDefaultTool = 60,
  kAcroViewSel_AVAppGetLastActiveTool = 61,
  kAcroViewSel_AVAppGetToolByName = 62,
  kAcroViewSel_AVToolGetType = 63,
  kAcroViewSel_AVDocRegisterSelectionServer = 64,
  kAcroViewSel_AVDocGetSelectionType = 65,
  kAcroViewSel_AVDocSetSelection = 66,
  kAcroViewSel_AVDocGetSelection = 67,
  kAcroViewSel_AVDocGetPDDoc = 68,
  kAcroViewSel_AVDocGetPageView = 69,
  kAcroViewSel_AVDocGetAVWindow = 70,
  kAcroViewSel_AVDocIsExternal = 71,
  kAcroViewSel_AVDocOpenFromFile = 72,
  kAcroViewSel_AVDocOpenFromPDDoc = 73,
  kAcroViewSel_AVDocClose = 74,
  kAcroViewSel_AVDocPermRequest = 75,
  kAcroViewSel_AVDocGetViewMode = 76,
  kAcroViewSel_AVDocGetTitle = 77,
  kAcroViewSel_AVDocBringToFront = 78,
  kAcroViewSel_AVWindowGetFrame = 79,
  kAcroViewSel_AVWindowSetState = 80,
  kAcroViewSel_AVWindowNewFromPlatformThing = 81,
  kAcroViewSel_AVWindowGetPlatformThing = 82,
  kAcroViewSel_AVWindowSetOwnerData = 83,
  kAcroViewSel_AVWindowGetOwnerData = 84,
  kAcroViewSel_AVWindowDestroy = 85,
  kAcroViewSel_AVWindowSetTitle = 86,
  kAcroViewSel_AVWindowShow = 87,
  kAcroViewSel_AVWindowHide = 88,
  kAcroViewSel_AVWindowBringToFront = 89,
  kAcroViewSel_AVWindowMaximize = 90,
  kAcroViewSel_AVPageViewGetPageNum = 91,
  kAcroViewSel_AVPageViewGetPage = 92,
  kAcroViewSel_AVPageViewGetAVDoc = 93,
  kAcroViewSel_AVPageViewGoTo = 94,
  kAcroViewSel_AVPageViewGetLayoutMode = 95,
  kAcroViewSel_AVPageViewSetLayoutMode = 96,
  kAcroViewSel_AVPageViewGetFirstVisiblePageNum = 97,
  kAcroViewSel_AVPageViewGetLastVisiblePageNum = 98,
  kAcroViewSel_AVPageViewZoomTo = 99,
  kAcroViewSel_AVPageViewDrawNow = 100,
  kAcroViewSel_AVPageViewToViewDest = 101,
  kAcroViewSel_AVPageViewUseViewDest = 102,
  kAcroViewSel_AVViewDestDestroy = 103,
  kAcroViewSel_AVPageViewAcquireMachinePort = 104,
  kAcroViewSel_AVPageViewReleaseMachinePort = 105,
  kAcroViewSel_AVPageViewDeviceDistanceToPage = 106,
  kAcroViewSel_AVPageViewGetZoom = 107,
  kAcroViewSel_PageViewGetAperture = 108,
  kAcroViewSel_PageViewScrollTo = 119,
  kAcroViewSel_PageViewScrollToRect = 120,
  kAcroViewSel_PageViewInvalidateRect = 126,
  kAcroViewSel_PageViewGetMousePosition = 132,
  kAcroViewSel_PageViewDragOutNewRect = 133,
  kAcroViewSel_PageViewDragRect = 134,
  kAcroViewSel_PageViewPointToDevice = 152,
  kAcroViewSel_PageViewDevicePointToPage = 153,
  kAcroViewSel_PageViewRectToDevice = 154,
  kAcroViewSel_PageViewDeviceRectToPage = 155,
  kAcroViewSel_AVWindowIsKey = 203,
  kAcroViewSel_PageViewGetViewRect = 290,
  kAcroViewSel_Count = 320
};

// Positions of the binding asked at version 6 or later: the page-view calls
// with 32-bit device coordinates.
enum AcroViewV6Selector : ASUns32 {
  kAcroViewV6Sel_PageViewScrollTo = 394,
  kAcroViewV6Sel_PageViewGetAperture = 406,
  kAcroViewV6Sel_PageViewScrollToRect = 407,
  kAcroViewV6Sel_PageViewInvalidateRect = 408,
  kAcroViewV6Sel_PageViewRectToDevice = 413,
  kAcroViewV6Sel_PageViewDeviceRectToPage = 414,
  kAcroViewV6Sel_PageViewGetViewRect = 419,
  kAcroViewV6Sel_PageViewGetMousePosition = 423,
  kAcroViewV6Sel_PageViewDragOutNewRect = 424,
  kAcroViewV6Sel_PageViewDragRect = 425,
  kAcroViewV6Sel_PageViewDevicePointToPage = 428,
  kAcroViewV6Sel_PageViewPointToDevice = 439,
  kAcroViewV6Sel_Count = 480
};

// Application.
using AVAppGetVersionProc = void (*)(ASInt16* major, ASInt16* minor);
// Writes the three-letter language code and a terminating zero (4 bytes).
using AVAppGetLanguageProc = void (*)(char* code);
using AVAlertNoteProc = void (*)(const char* text);
// An alert with up to three buttons (null: none; the first is the default);
// answers the number of the button pressed, 1 to 3.
using AVAlertProc = ASInt32 (*)(ASInt32 iconType, const char* text, const char* button1, const char* button2,
                                const char* button3, ASBool beep);
// The same with a check box of the given text below the message; *checked
// tells whether the user ticked it.
using AVAlertWithCheckBoxProc = ASInt32 (*)(ASInt32 iconType, const char* text, const char* button1,
                                            const char* button2, const char* button3, const char* checkBoxText,
                                            ASBool* checked);
using AVAppRegisterNotificationProc = void (*)(ASInt32 selector, ASExtension owner, ASCallback proc,
                                               void* clientData);
using AVAppUnregisterNotificationProc = AVAppRegisterNotificationProc;
using AVAppRegisterIdleProcProc = void (*)(ASCallback proc, void* clientData, ASUns32 period);
using AVAppUnregisterIdleProcProc = void (*)(ASCallback proc, void* clientData);
using AVAppGetNumDocsProc = ASInt32 (*)();
using AVAppGetActiveDocProc = AVDoc (*)();
using AVAppEnumDocsProc = void (*)(ASCallback proc, void* clientData);
using AVAppGetDocProgressMonitorProc = AVDocProgressMonitor* (*)(void** clientData);
using AVAppBeginFullScreenProc = ASBool (*)(const void* backgroundColor);
using AVAppDoingFullScreenProc = ASBool (*)();
using AVAppEndFullScreenProc = void (*)();
using AVSysMouseIsStillDownProc = ASBool (*)();
using AVAppRegisterAnnotHandlerProc = void (*)(AVAnnotHandlerRec* handler);
using AVAppRegisterActionHandlerProc = void (*)(AVActionHandlerProcs* procs, void* clientData, ASAtom type,
                                                const char* userName);
using AVPageViewGetAnnotAtPointProc = ASBool (*)(AVPageView pageView, ASInt32 x, ASInt32 y, PDAnnot* annot);
using AVAppModalWindowIsOpenProc = ASBool (*)();

// Menus.
using AVAppGetMenubarProc = AVMenubar (*)();
using AVMenubarAcquireMenuByNameProc = AVMenu (*)(AVMenubar bar, const char* name);
using AVMenubarAcquireMenuItemByNameProc = AVMenuItem (*)(AVMenubar bar, const char* name);
using AVMenuGetMenuItemIndexProc = ASInt32 (*)(AVMenu menu, AVMenuItem item);
using AVMenubarGetMenuIndexProc = ASInt32 (*)(AVMenubar bar, AVMenu menu);
using AVMenuNewProc = AVMenu (*)(const char* title, const char* name, ASExtension owner);
using AVMenubarAddMenuProc = void (*)(AVMenubar bar, AVMenu menu, ASInt32 index);
using AVMenuItemNewProc = AVMenuItem (*)(const char* title, const char* name, AVMenu submenu, char shortcut,
                                         ASInt16 modifiers, ASExtension owner);
using AVMenuItemSetProcProc = void (*)(AVMenuItem item, ASCallback proc, void* clientData);
using AVMenuAddMenuItemProc = void (*)(AVMenu menu, AVMenuItem item, ASInt32 index);
using AVMenuItemAcquireProc = AVMenuItem (*)(AVMenuItem item);
using AVMenuItemReleaseProc = void (*)(AVMenuItem item);
using AVMenuReleaseProc = void (*)(AVMenu menu);
using AVMenuItemSetTitleProc = void (*)(AVMenuItem item, const char* title);

// Toolbars.
using AVAppGetToolBarProc = AVToolBar (*)();
using AVToolBarNewProc = AVToolBar (*)(const char* name, const char* title);
using AVAppRegisterToolBarPositionProc = void (*)(AVToolBar bar, const AVToolBarPositionRec* position,
                                                  ASInt32 value);
using AVToolBarGetButtonByNameProc = AVToolButton (*)(AVToolBar bar, ASAtom name);
using AVToolButtonNewProc = AVToolButton (*)(ASAtom name, void* icon, ASBool flag1, ASBool isSeparator);
using AVToolButtonSetIconProc = void (*)(AVToolButton button, void* icon);
using AVToolButtonSetHelpTextProc = void (*)(AVToolButton button, const char* text);
using AVToolButtonSetProcProc = void (*)(AVToolButton button, ASCallback proc, void* clientData);
using AVToolBarAddButtonProc = void (*)(AVToolBar bar, AVToolButton button, ASBool before, AVToolButton anchor);
using AVToolBarNewFlyoutProc = AVToolBar (*)();
using AVToolButtonSetFlyoutProc = void (*)(AVToolButton button, AVToolBar flyout);
using AVToolButtonSetAttributeProc = void (*)(AVToolButton button, ASInt32 attribute);
using AVToolButtonExecuteProc = void (*)(AVToolButton button);

// Tools and selection.
using AVAppRegisterToolProc = AVTool (*)(AVToolRec* record);
using AVAppSetActiveToolProc = void (*)(AVTool tool, ASBool persistent);
using AVAppGetToolProc = AVTool (*)();
using AVAppGetToolByNameProc = AVTool (*)(ASAtom name);
using AVDocRegisterSelectionServerProc = ASBool (*)(AVDocSelectionServerRec* server);
using AVDocGetSelectionTypeProc = ASAtom (*)(AVDoc doc);
using AVDocSetSelectionProc = ASBool (*)(AVDoc doc, ASAtom type, void* data, ASBool highlight);
using AVDocGetSelectionProc = void* (*)(AVDoc doc);

// Document views and windows.
using AVDocGetPDDocProc = PDDoc (*)(AVDoc doc);
using AVDocGetPageViewProc = AVPageView (*)(AVDoc doc);
using AVDocGetAVWindowProc = AVWindow (*)(AVDoc doc);
using AVDocBoolProc = ASBool (*)(AVDoc doc);
using AVDocOpenFromFileProc = AVDoc (*)(ASPathName path, ASFileSys fileSys, const char* tempTitle);
using AVDocOpenFromPDDocProc = AVDoc (*)(PDDoc doc, const char* tempTitle);
using AVDocCloseProc = ASBool (*)(AVDoc doc, ASBool noSave);
using AVDocPermRequestProc = ASBool (*)(AVDoc doc, ASInt32 object, ASInt32 operation);
using AVDocGetViewModeProc = ASInt32 (*)(AVDoc doc);
// The title in the platform encoding; a maximum of 0 means 255. Answers the
// length written.
using AVDocGetTitleProc = ASInt32 (*)(AVDoc doc, char* buffer, ASInt32 maximum);
using AVDocBringToFrontProc = void (*)(AVDoc doc);
using AVWindowGetFrameProc = void (*)(AVWindow window, AVRect16* frame);
using AVWindowSetStateProc = void (*)(AVWindow window, ASInt32 state);
using AVWindowNewFromPlatformThingProc = AVWindow (*)(ASInt32 layer, ASUns32 flags, void* handler,
                                                      ASExtension owner, void* platformThing);
using AVWindowGetPlatformThingProc = void* (*)(AVWindow window);
using AVWindowSetOwnerDataProc = void (*)(AVWindow window, void* data);
using AVWindowGetOwnerDataProc = void* (*)(AVWindow window);
using AVWindowProc = void (*)(AVWindow window);
using AVWindowSetTitleProc = void (*)(AVWindow window, const char* title);
using AVWindowMaximizeProc = void (*)(AVWindow window, ASBool maximize);
using AVWindowIsKeyProc = ASInt32 (*)(AVWindow window);

// Page views.
using AVPageViewGetPageNumProc = ASInt32 (*)(AVPageView pageView);
using AVPageViewGetPageProc = PDPage (*)(AVPageView pageView);
using AVPageViewGetAVDocProc = AVDoc (*)(AVPageView pageView);
using AVPageViewGoToProc = void (*)(AVPageView pageView, ASInt32 pageNum);
using AVPageViewGetLayoutModeProc = ASInt32 (*)(AVPageView pageView);
using AVPageViewSetLayoutModeProc = void (*)(AVPageView pageView, ASInt32 mode);
using AVPageViewZoomToProc = void (*)(AVPageView pageView, ASInt32 zoomType, ASFixed scale);
using AVPageViewGetZoomProc = ASFixed (*)(AVPageView pageView);
using AVPageViewDrawNowProc = void (*)(AVPageView pageView);
using AVPageViewToViewDestProc = AVViewDest (*)(AVPageView pageView, ASAtom fitType);
using AVPageViewUseViewDestProc = void (*)(AVPageView pageView, AVViewDest dest);
using AVViewDestDestroyProc = void (*)(AVViewDest dest);
using AVPageViewAcquireMachinePortProc = AVPlatformPort* (*)(AVPageView pageView);
using AVPageViewReleaseMachinePortProc = void (*)(AVPageView pageView, AVPlatformPort* port);
using AVPageViewDeviceDistanceToPageProc = void (*)(AVPageView pageView, ASInt32 dx, ASInt32 dy,
                                                    ASFixedPoint* distance);

// The page-view calls of both bindings: Dev is AVRect16 and Coord ASInt16 in
// the older binding, AVDevRect and ASInt32 in the newer one.
template <class Coord, class Dev>
struct PageViewProcs {
  using DeviceRectToPage = void (*)(AVPageView pageView, const Dev* device, ASFixedRect* page);
  using RectToDevice = void (*)(AVPageView pageView, const ASFixedRect* page, Dev* device);
  using PointToDevice = void (*)(AVPageView pageView, const ASFixedPoint* page, Coord* x, Coord* y);
  using DevicePointToPage = void (*)(AVPageView pageView, Coord x, Coord y, ASFixedPoint* page);
  using GetAperture = void (*)(AVPageView pageView, Dev* aperture);
  using InvalidateRect = void (*)(AVPageView pageView, const Dev* area);
  using ScrollTo = void (*)(AVPageView pageView, Coord x, Coord y);
  using ScrollToRect = void (*)(AVPageView pageView, const Dev* area, ASBool favorLeft, ASBool favorTop,
                                Coord margin);
  using GetMousePosition = void (*)(AVPageView pageView, Coord* x, Coord* y);
  using DragOutNewRect = void (*)(AVPageView pageView, Coord xStart, Coord yStart, Dev* result);
  using DragRect = void (*)(AVPageView pageView, Coord xStart, Coord yStart, const Dev* start, Dev* result,
                            Coord dragType, const Dev* extrema);
  using GetViewRect = void (*)(AVPageView pageView, Dev* rect);
};
using PageViewProcs16 = PageViewProcs<ASInt16, AVRect16>;
using PageViewProcs32 = PageViewProcs<ASInt32, AVDevRect>;
