// Calls into the host's "PagePDEContent" table, through the table bound at
// the handshake.
#pragma once

#include "binding/HostBinding.h"
#include "platform/hostapi/PagePDEContent.h"

// Gives access to a page's content as an editable PDEContent and lets extensions follow changes to
// it. The order is acquire, edit, PDPageSetPDEContent to write the edits back, then
// PDPageReleasePDEContent, with the same extension throughout.
inline PDEContent PDPageAcquirePDEContent(PDPage page, ASExtension extension) {
  return HostEntry<PDPageAcquirePDEContentProc>(gHostBinding.pagePDEContent.table, kPagePDEContentSel_PDPageAcquirePDEContent)(page, extension);
}
// Balances one PDPageAcquirePDEContent. Edits not written back before the last release are lost.
inline ASInt32 PDPageReleasePDEContent(PDPage page, ASExtension extension) {
  return HostEntry<PDPageReleasePDEContentProc>(gHostBinding.pagePDEContent.table, kPagePDEContentSel_PDPageReleasePDEContent)(page, extension);
}
// Takes no content argument: it writes back the content acquired for this page. Check the result
// before releasing.
inline ASBool PDPageSetPDEContent(PDPage page, ASExtension extension) {
  return HostEntry<PDPageSetPDEContentProc>(gHostBinding.pagePDEContent.table, kPagePDEContentSel_PDPageSetPDEContent)(page, extension);
}
inline ASUns32 PDPageGetPDEContentFlags(PDPage page) {
  return HostEntry<PDPageGetPDEContentFlagsProc>(gHostBinding.pagePDEContent.table, kPagePDEContentSel_PDPageGetPDEContentFlags)(page);
}
inline void PDPageSetPDEContentFlags(PDPage page, ASUns32 flags) {
  HostEntry<PDPageSetPDEContentFlagsProc>(gHostBinding.pagePDEContent.table, kPagePDEContentSel_PDPageSetPDEContentFlags)(page, flags);
}
// The four registration calls share one Proc type, so only the selector tells them apart.
inline void PDPageRegisterForPDEContentChanged(PDPageContentCallback callback, ASExtension extension) {
  HostEntry<PDPageRegisterContentCallbackProc>(gHostBinding.pagePDEContent.table, kPagePDEContentSel_PDPageRegisterForPDEContentChanged)(callback, extension);
}
// Pass the same callback and extension as at registration, and do so before the callback's code
// goes away.
inline void PDPageUnRegisterForPDEContentChanged(PDPageContentCallback callback, ASExtension extension) {
  HostEntry<PDPageRegisterContentCallbackProc>(gHostBinding.pagePDEContent.table, kPagePDEContentSel_PDPageUnRegisterForPDEContentChanged)(callback, extension);
}
inline void PDPageRegisterForPDEContentNotCached(PDPageContentCallback callback, ASExtension extension) {
  HostEntry<PDPageRegisterContentCallbackProc>(gHostBinding.pagePDEContent.table, kPagePDEContentSel_PDPageRegisterForPDEContentNotCached)(callback, extension);
}
inline void PDPageUnRegisterForPDEContentNotCached(PDPageContentCallback callback, ASExtension extension) {
  HostEntry<PDPageRegisterContentCallbackProc>(gHostBinding.pagePDEContent.table, kPagePDEContentSel_PDPageUnRegisterForPDEContentNotCached)(callback, extension);
}
