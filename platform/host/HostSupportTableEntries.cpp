// The table entries of "AcroSupport": table versions, table servers and the
// plug-ins' own tables, error texts.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/Host.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostDocuments.h"
#include "platform/hostapi/AcroSupport.h"

namespace {
// Dereferences the running host unchecked, so the entries below may be called only while one is
// running.
Host& H() { return *Host::Running(); }

ASVersion GetVersion(HFT table) {
  const HostSettings& settings = H().Settings();
  const std::string* name = H().Tables().NameOf(table);
  // A table without a name cannot be listed as unreported, so only the global switch hides its
  // version.
  if (!settings.reportsTableVersions || (name && settings.unreportedTables.count(*name)))
    return kHFTVersionUnknown;
  return H().Tables().ServedVersion(table);
}
ASBool IsValid(HFT table) { return H().Tables().IsValid(table); }

HFTServer ServerNew(const char* name, ASCallback provider, ASCallback destroy, void* clientData) {
  if (!name || !*name) H().Exceptions().RaiseHere(kErrBadParameter);
  // Ownership is settled at call time: the server gets the extension of the plug-in running now,
  // or null when none is.
  LoadedPlugin* owner = H().Plugins().Running();
  return H().Tables().NewServer(name, reinterpret_cast<HFTServerProvideHFTProc>(provider),
                                reinterpret_cast<HFTServerDestroyProc>(destroy), clientData,
                                owner ? owner->Extension() : nullptr);
}
void ServerDestroy(HFTServer server) { H().Tables().DestroyServer(server); }
HFT New(HFTServer server, ASUns32 numEntries) { return H().Tables().NewTable(server, numEntries); }
void Destroy(HFT table) { H().Tables().DestroyTable(table); }
void ReplaceEntry(HFT table, ASUns32 selector, ASCallback callback, ASUns32 flags) {
  H().Tables().ReplaceEntry(table, selector, callback, flags);
}
HFTEntry GetReplacedEntry(HFT table, ASUns32 selector, ASCallback replacing) {
  return H().Tables().ReplacedEntry(table, selector, replacing);
}

const char* GetErrorString(ASInt32 code, char* buffer, ASUns32 size) {
  // With no room even for a terminator, nothing is written and the pointer is handed back as it
  // came.
  if (!buffer || size == 0) return buffer;
  // Longer texts are cut to size - 1 characters and still terminated; the temporary string lives
  // until the copy is done.
  std::snprintf(buffer, size, "%s", HostErrorString(code).c_str());
  return buffer;
}
}  // namespace

// Tries the codes worded here first, then the document error texts, and finally formats the
// number, so an unrecognised code still yields a message.
std::string HostErrorString(ASInt32 code) {
  switch (code) {
    case kErrGeneral: return "A general error occurred.";
    case kErrNoMemory: return "Out of memory.";
    case kErrBadParameter: return "Bad parameter.";
    case kErrNoColorConverter: return "No colour converter for these colour spaces.";
    default: break;
  }
  if (const char* text = HostDocumentErrorText(code)) return text;
  char unknown[64];
  // The cast prints a negative code as its bit pattern: -1 gives 0xFFFFFFFF. The message takes 39
  // characters, well within the buffer.
  std::snprintf(unknown, sizeof unknown, "An unknown error occurred (0x%08X).", static_cast<unsigned>(code));
  return unknown;
}

// Casting to void* erases each function's signature, so the compiler cannot notice a selector
// paired with the wrong function; check the pairing by hand when adding one.
void InstallSupportTableEntries(Host& host) {
  auto set = [&](ASUns32 sel, auto fn) {
    host.InstallEntry(kAcroSupportHFTName, sel, reinterpret_cast<void*>(fn));
  };
  set(kAcroSupportSel_HFTGetVersion, HostGuarded<&GetVersion>);
  set(kAcroSupportSel_HFTIsValid, HostGuarded<&IsValid>);
  set(kAcroSupportSel_HFTServerNew, HostGuarded<&ServerNew>);
  set(kAcroSupportSel_HFTServerDestroy, HostGuarded<&ServerDestroy>);
  set(kAcroSupportSel_HFTNew, HostGuarded<&New>);
  set(kAcroSupportSel_HFTDestroy, HostGuarded<&Destroy>);
  set(kAcroSupportSel_HFTReplaceEntry, HostGuarded<&ReplaceEntry>);
  set(kAcroSupportSel_HFTGetReplacedEntry, HostGuarded<&GetReplacedEntry>);
  set(kAcroSupportSel_ASGetErrorString, HostGuarded<&GetErrorString>);
}
