// What the document-level fixes share: the host document behind the visited
// document node, and the redraw they ask of the running edit after they
// changed the document.
#pragma once

#include "binding/PDModelCalls.h"

class XANode;

// The host document of a document node; null for any other node.
PDDoc HostDocumentOf(XANode& node);
// Asks the running edit (when one runs) to redraw its current page, as a
// whole when asked to.
void RefreshEditView(bool whole);
