// The "Core" table: atoms, callbacks, table look-up and exception frames.
#include "platform/host/Host.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/hostapi/Core.h"

namespace {
// Looks the running host up anew on every call, so the entries below hold no host of their own and
// need one running whenever they are called.
Host& H() { return *Host::Running(); }

void PushExceptionFrame(ASExceptionFrame* frame, ASRestoreProc restore) {
  H().Exceptions().Push(frame, restore);
}
void PopExceptionFrame(ASExceptionFrame* frame) { H().Exceptions().Pop(frame); }
ASInt32 GetExceptionErrorCode() { return H().Exceptions().CurrentErrorCode(); }
ASBool AtomExistsForString(const char* name) { return H().Atoms().Exists(name); }
ASAtom AtomFromString(const char* name) { return H().Atoms().FromString(name); }
const char* AtomGetString(ASAtom atom) { return H().Atoms().GetString(atom); }

// On this host a callback is the procedure itself: the host calls it with the
// procedure's own arguments, and destroying it leaves nothing to free.
ASCallback CallbackCreate(ASExtension, void* proc) { return proc; }
void CallbackDestroy(ASCallback) {}

// Tables are found by the atom's text, not its number. An atom for which GetString gives null
// yields a null table, and Lookup is not called.
HFT ExtensionMgrGetHFT(ASAtom name, ASVersion version) {
  const char* text = H().Atoms().GetString(name);
  return text ? H().Tables().Lookup(text, version) : nullptr;
}
// Control does not come back to the caller, so RaiseHere must itself never return.
[[noreturn]] void Raise(ASInt32 code) { H().Exceptions().RaiseHere(code); }
}  // namespace

// Works on the host passed in rather than through H(), so installing does not depend on Running().
void InstallCoreEntries(Host& host) {
  // The cast to void* drops the function's signature: the compiler cannot tell whether a selector
  // is paired with the right function, so check each pair by hand when adding or changing one.
  auto set = [&](ASUns32 sel, auto fn) { host.InstallEntry(kCoreHFTName, sel, reinterpret_cast<void*>(fn)); };
  set(kCoreSel_ASPushExceptionFrame, HostGuarded<&PushExceptionFrame>);
  set(kCoreSel_ASPopExceptionFrame, HostGuarded<&PopExceptionFrame>);
  set(kCoreSel_ASGetExceptionErrorCode, HostGuarded<&GetExceptionErrorCode>);
  set(kCoreSel_ASAtomExistsForString, HostGuarded<&AtomExistsForString>);
  set(kCoreSel_ASAtomFromString, HostGuarded<&AtomFromString>);
  set(kCoreSel_ASAtomGetString, HostGuarded<&AtomGetString>);
  set(kCoreSel_ASCallbackCreate, HostGuarded<&CallbackCreate>);
  set(kCoreSel_ASCallbackDestroy, HostGuarded<&CallbackDestroy>);
  set(kCoreSel_ASExtensionMgrGetHFT, HostGuarded<&ExtensionMgrGetHFT>);
  set(kCoreSel_ASRaise, HostGuarded<&Raise>);
}
