// The host's "PagePDEContent" table: the link between a page and its
// editing-layer content, and the page-content callbacks.
#pragma once

#include "platform/hostapi/PDFEdit.h"

inline constexpr const char kPagePDEContentHFTName[] = "PagePDEContent";
inline constexpr ASUns32 kPagePDEContentSel_Count = 32;

// The flag the plug-ins set before they acquire or commit a page's content.
// Its meaning is the host's; the host keeps it and answers it back.
inline constexpr ASUns32 kPDPageContentFlag10 = 0x10;

enum PagePDEContentSelector : ASUns32 {
  kPagePDEContentSel_PDPageAcquirePDEContent = 1,
  kPagePDEContentSel_PDPageReleasePDEContent = 2,
  kPagePDEContentSel_PDPageSetPDEContent = 3,
  kPagePDEContentSel_PDPageGetPDEContentFlags = 4,
  kPagePDEContentSel_PDPageSetPDEContentFlags = 5,
  kPagePDEContentSel_PDPageRegisterForPDEContentChanged = 6,
  kPagePDEContentSel_PDPageUnRegisterForPDEContentChanged = 7,
  kPagePDEContentSel_PDPageRegisterForPDEContentNotCached = 8,
  kPagePDEContentSel_PDPageUnRegisterForPDEContentNotCached = 9,
};

// Called with the page whose content changed (committed) or whose acquired
// content was let go.
using PDPageContentCallback = void (*)(PDPage page, void* clientData);

using PDPageAcquirePDEContentProc = PDEContent (*)(PDPage page, ASExtension extension);
using PDPageReleasePDEContentProc = ASInt32 (*)(PDPage page, ASExtension extension);
using PDPageSetPDEContentProc = ASBool (*)(PDPage page, ASExtension extension);
using PDPageGetPDEContentFlagsProc = ASUns32 (*)(PDPage page);
using PDPageSetPDEContentFlagsProc = void (*)(PDPage page, ASUns32 flags);
using PDPageRegisterContentCallbackProc = void (*)(PDPageContentCallback callback, ASExtension extension);
