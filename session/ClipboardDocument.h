// The clipboard document: the hidden host document that holds what the
// plug-in's Copy put on its own clipboard. Made by the first copy, closed and
// freed at unload.
#pragma once

#include "platform/hostapi/PDModel.h"

// Takes the document over; an earlier one is closed and freed first.
void SetClipboardDocument(PDDoc document);
PDDoc GetClipboardDocument();
// Closes and frees the clipboard document, if there is one.
void FreeClipboardDocument();
