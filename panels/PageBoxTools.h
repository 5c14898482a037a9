// The page box templates in the host's user interface: the "Page Box
// Templates" submenu of the Tools menu, one checkable item per template that
// makes it current, and the "Page Box Tools" toolbar with the page-box tool
// switch and the apply button.
#pragma once

#include "platform/hostapi/AcroView.h"

// Builds the submenu (when the host has a "Tools" menu) and, with the flag,
// the toolbar; nothing when no template is selected (none was loaded).
void CreatePageBoxToolsToolbar(bool create);
// Frees the client data of the template items.
void PageBoxToolsToolbarClear();

// The procedures of the toolbar's page-box tool button.
void PageBoxToolToggle(void* clientData);
ASBool PageBoxToolEnabled(void* clientData);
ASBool PageBoxToolMarked(void* clientData);

// Applies the current template to the current page of the front document as
// one edit: its media, crop, trim and bleed boxes centred on the page's trim
// box, the art box removed and, by the template's option, the boxes moved to
// the origin. Nothing without a template or an ordinary document.
void ApplyPageBoxTemplate();
// Where the current template lies over the current page: the distance from
// its trim box centre to the page's. False without either.
bool PageBoxTemplateOffset(double& dx, double& dy);
