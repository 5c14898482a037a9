// Calls into the host's "Core", "AcroSupport" and application entries of
// "AcroView", through the tables bound at the handshake.
#pragma once

#include "binding/HostBinding.h"

// Gives plain functions for host calls by looking up a typed entry in a bound table with HostEntry
// and calling it at once. The tables and the extension sit in the shared gHostBinding, so the
// handshake has to come before any use of these functions. Exception frames are pushed, then
// popped or unlinked by a raise, in stack order. Callbacks made here feed the HFT calls, which
// create a server, fill its tables and replace entries.
inline void ASPushExceptionFrame(ASExceptionFrame* frame, ASRestoreProc restore) {
  HostEntry<ASPushExceptionFrameProc>(gHostBinding.core.table, kCoreSel_ASPushExceptionFrame)(frame, restore);
}
// Takes the address given to ASPushExceptionFrame. RunInHostFrame leaves this call out when a
// raise through the host has already unlinked the frame.
inline void ASPopExceptionFrame(ASExceptionFrame* frame) {
  HostEntry<ASPopExceptionFrameProc>(gHostBinding.core.table, kCoreSel_ASPopExceptionFrame)(frame);
}
inline ASInt32 ASGetExceptionErrorCode() {
  return HostEntry<ASGetExceptionErrorCodeProc>(gHostBinding.core.table, kCoreSel_ASGetExceptionErrorCode)();
}
inline ASAtom ASAtomFromString(const char* name) {
  return HostEntry<ASAtomFromStringProc>(gHostBinding.core.table, kCoreSel_ASAtomFromString)(name);
}
inline const char* ASAtomGetString(ASAtom atom) {
  return HostEntry<ASAtomGetStringProc>(gHostBinding.core.table, kCoreSel_ASAtomGetString)(atom);
}
inline ASCallback ASCallbackCreate(ASExtension extension, void* proc) {
  return HostEntry<ASCallbackCreateProc>(gHostBinding.core.table, kCoreSel_ASCallbackCreate)(extension, proc);
}
inline void ASCallbackDestroy(ASCallback callback) {
  HostEntry<ASCallbackDestroyProc>(gHostBinding.core.table, kCoreSel_ASCallbackDestroy)(callback);
}
// A procedure of this plug-in as a host callback.
template <class Proc>
inline ASCallback MakeHostCallback(Proc proc) {
  // The cast drops the signature, so the compiler cannot check that proc matches what the host
  // will call it with.
  return ASCallbackCreate(gHostBinding.extension, reinterpret_cast<void*>(proc));
}
inline HFT ASExtensionMgrGetHFT(ASAtom name, ASVersion version) {
  return HostEntry<ASExtensionMgrGetHFTProc>(gHostBinding.core.table, kCoreSel_ASExtensionMgrGetHFT)(name, version);
}
[[noreturn]] inline void ASRaise(ASInt32 code) {
  HostEntry<ASRaiseProc>(gHostBinding.core.table, kCoreSel_ASRaise)(code);
  throw HostError(code);  // not reached: the host's raise does not return
}

inline ASVersion HFTGetVersion(HFT table) {
  return HostEntry<HFTGetVersionProc>(gHostBinding.acroSupport.table, kAcroSupportSel_HFTGetVersion)(table);
}
inline ASBool HFTIsValid(HFT table) {
  return HostEntry<HFTIsValidProc>(gHostBinding.acroSupport.table, kAcroSupportSel_HFTIsValid)(table);
}
inline HFTServer HFTServerNew(const char* name, ASCallback provider, ASCallback destroy, void* clientData) {
  return HostEntry<HFTServerNewProc>(gHostBinding.acroSupport.table, kAcroSupportSel_HFTServerNew)(name, provider, destroy, clientData);
}
inline void HFTServerDestroy(HFTServer server) {
  HostEntry<HFTServerDestroyEntryProc>(gHostBinding.acroSupport.table, kAcroSupportSel_HFTServerDestroy)(server);
}
inline HFT HFTNew(HFTServer server, ASUns32 numEntries) {
  return HostEntry<HFTNewProc>(gHostBinding.acroSupport.table, kAcroSupportSel_HFTNew)(server, numEntries);
}
// The callback given here is also the key by which HFTGetReplacedEntry finds the earlier entry, so
// keep it for as long as that entry is needed.
inline void HFTReplaceEntry(HFT table, ASUns32 selector, ASCallback callback, ASUns32 flags) {
  HostEntry<HFTReplaceEntryProc>(gHostBinding.acroSupport.table, kAcroSupportSel_HFTReplaceEntry)(table, selector, callback, flags);
}

inline HFTEntry HFTGetReplacedEntry(HFT table, ASUns32 selector, ASCallback replacing) {
  return HostEntry<HFTGetReplacedEntryProc>(gHostBinding.acroSupport.table, kAcroSupportSel_HFTGetReplacedEntry)(table, selector, replacing);
}

inline void AVAppGetVersion(ASInt16* major, ASInt16* minor) {
  HostEntry<AVAppGetVersionProc>(gHostBinding.acroView.table, kAcroViewSel_AVAppGetVersion)(major, minor);
}
