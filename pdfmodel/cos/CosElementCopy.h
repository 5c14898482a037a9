// Copies of editing-layer elements, also into another document: forms carry
// a full copy of their resources, marked-content containers are rebuilt with
// their tag, and clips can be copied instead of shared. Also the test whether
// a content marks the page, the acquisition of a page's content for this
// plug-in, and the embedding of the fonts the page model created.
#pragma once

#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"

// The copyFlags that leave the clip off the copy.
inline constexpr ASUns32 kCopyWithoutClip = 0;

// copyFlags bit 0x2 asks for the element's clip on the copy. The caller
// releases the result; null when the copy failed (nothing partial is handed
// out).
PDEElement CopyHostElement(PDEElement element, ASUns32 copyFlags, bool copyChildren, bool ownClipCopies,
                           CosDoc* targetDoc);
PDEClip CopyClip(PDEClip clip);
PDEContent CopyContent(PDEContent content, CosDoc* targetDoc);
bool ContentHasMarkingElements(PDEContent* content);
PDEContent AcquirePageContent(PDPage* page);
