// Calls into the host's "PDSysFont" table, through the table bound at the
// handshake.
#pragma once

#include "binding/HostBinding.h"
#include "platform/hostapi/PDSysFont.h"

// Reaches the host's system font services by calling straight through the table bound at the
// handshake, which must come first.
inline void PDEnumSysFonts(PDSysFontEnumProc proc, void* clientData) {
  HostEntry<PDEnumSysFontsProc>(gHostBinding.pdSysFont.table, kPDSysFontSel_PDEnumSysFonts)(proc, clientData);
}
// size describes the structure behind attrs, so pass its sizeof. Check the result for null: no
// installed font may match.
inline PDSysFont PDFindSysFont(const PDEFontAttrs* attrs, ASUns32 size, ASUns32 flags) {
  return HostEntry<PDFindSysFontProc>(gHostBinding.pdSysFont.table, kPDSysFontSel_PDFindSysFont)(attrs, size, flags);
}
// The host fills info up to size bytes, so size must not exceed the real structure.
inline void PDSysFontGetInfo(PDSysFont font, PDSysFontInfo* info, ASUns32 size) {
  HostEntry<PDSysFontGetInfoProc>(gHostBinding.pdSysFont.table, kPDSysFontSel_PDSysFontGetInfo)(font, info, size);
}
inline void PDSysFontGetAttrs(PDSysFont font, PDEFontAttrs* attrs, ASUns32 size) {
  HostEntry<PDSysFontGetAttrsProc>(gHostBinding.pdSysFont.table, kPDSysFontSel_PDSysFontGetAttrs)(font, attrs, size);
}
// Starts from a font already used in content instead of from attributes.
inline PDSysFont PDFindSysFontForPDEFont(PDEFont font, ASUns32 options) {
  return HostEntry<PDFindSysFontForPDEFontProc>(gHostBinding.pdSysFont.table, kPDSysFontSel_PDFindSysFontForPDEFont)(font, options);
}
inline ASInt32 PDSysFontGetCreateFlags(PDSysFont font, PDSysEncoding encoding) {
  return HostEntry<PDSysFontGetCreateFlagsProc>(gHostBinding.pdSysFont.table, kPDSysFontSel_PDSysFontGetCreateFlags)(font, encoding);
}
