// The certification plug-in's host notifications, registered in one table in
// the order the main plug-in registers the same ones: its own handlers (the
// end of the host's start-up, whether to ask for the personal information;
// the host quitting; the front document and the page views changing; a view
// closing) and the engine's (document records, saves, page and annotation
// changes: SVSessionRecord, SVChangeChannels). Also its idle procedure and
// the handler of the links in its edit log documents.
#pragma once

#include "platform/hostapi/AcroView.h"

// Installs the handlers, the idle procedure (period 4) and the link handler.
void SVInstallNotifications();
// At unload: the idle procedure and every handler but the start-up one go;
// the start-up handler and the link handler stay until the host ends.
void SVRemoveNotifications();

// The idle procedure: the personal information is asked for once when the
// start-up found it incomplete, then deferred notifications are delivered
// and the idle channels broadcast.
void SVIdleProc(void* clientData);

// A click on an edit log link: followed only while an edit log is the front
// document. The link's own action is never performed by the host: the
// handler answers that it took the click in every case.
ASBool SVLinkClick(AVAnnotHandlerRec* handler, PDAnnot annot, AVPageView pageView, ASInt32 x, ASInt32 y,
                   ASInt16 flags, ASInt16 clickCount);
ASBool SVLinkCursor(AVAnnotHandlerRec* handler, PDAnnot annot, AVPageView pageView, ASInt32 x, ASInt32 y);
