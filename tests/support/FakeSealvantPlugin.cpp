// A stand-in for the certification plug-in in plughost runs: it serves the
// public and the private table under their names with entries that accept
// every request, so that the main plug-in's commands that need the
// certification plug-in run through plughost.
#include <cstdint>

#include "binding/HostCalls.h"
#include "plugin/services/EngineLink.h"

namespace {
// Public entries return 0 to accept a request, while the private ones below return 1, so the two
// conventions must not be mixed.
ASInt32 PubVersion(ASInt32* major, ASInt32* minor) {
  *major = 1, *minor = 2;
  return 0;
}
// Each registration gets index 1, whatever the names; the entries that take an index ignore it.
ASInt32 PubRegister(const char*, const char*, const char*, const char*, ASInt32* index) {
  *index = 1;
  return 0;
}
ASInt32 PubIndex(ASInt32) { return 0; }
// Serves both certification queries: no document counts as certified.
ASInt32 PubDocFlag(PDDoc, ASBool* out) {
  *out = false;
  return 0;
}
ASInt32 PubIndexDoc(ASInt32, PDDoc) { return 0; }
// The change lists are not read, and every description gets id 1, so ids do not tell changes
// apart.
ASInt32 PubAdd(ASInt32, PDDoc, ASInt32, const EngineChangePair*, ASInt32, const EngineChangeGroup*, ASInt32* id) {
  *id = 1;
  return 0;
}
ASInt32 PubRemove(ASInt32, PDDoc, ASInt32) { return 0; }

// Every open yields session 41, and no later entry checks the number.
ASInt32 PrivOpen(ASUns32, ASInt32* session, ASInt32, void*) {
  *session = 41;
  return 1;
}
ASInt32 PrivSession(ASInt32) { return 1; }
// The event procedure is not kept, so a listener never hears from this engine.
ASInt32 PrivListener(ASInt32, ASInt32, EngineEventProc) { return 1; }
// Leaves the caller's record untouched: whatever it held before the call is what the caller reads
// afterwards.
ASInt32 PrivRecord(ASInt32, ASInt32, void*) { return 1; }
// Hands out a string literal, which the caller must not free.
ASInt32 PrivText(ASInt32, const char16_t** out) {
  *out = u"Fake certification engine\n";
  return 1;
}

// Set by ExportTables; the two providers need them to create their tables.
HFTServer gPublic = nullptr, gPrivate = nullptr;
// A template, so that MakeHostCallback gets each entry with its own signature.
template <class Proc>
void Put(HFT table, ASUns32 selector, Proc proc) {
  HFTReplaceEntry(table, selector, MakeHostCallback(proc), 0);
}
HFT ProvidePublic(HFTServer, ASVersion, void*) {
  HFT t = HFTNew(gPublic, 10);
  Put(t, kEnginePublicSel_GetVersion, &PubVersion);
  Put(t, kEnginePublicSel_Register, &PubRegister);
  Put(t, kEnginePublicSel_Unregister, &PubIndex);
  Put(t, kEnginePublicSel_IsCertified, &PubDocFlag);
  Put(t, kEnginePublicSel_CheckCertified, &PubDocFlag);
  Put(t, kEnginePublicSel_BeginChanges, &PubIndexDoc);
  Put(t, kEnginePublicSel_EndChanges, &PubIndexDoc);
  Put(t, kEnginePublicSel_AddChangeDescription, &PubAdd);
  Put(t, kEnginePublicSel_RemoveChangeDescription, &PubRemove);
  return t;
}
HFT ProvidePrivate(HFTServer, ASVersion, void*) {
  HFT t = HFTNew(gPrivate, 17);
  Put(t, kEnginePrivateSel_OpenSession, &PrivOpen);
  Put(t, kEnginePrivateSel_CloseSession, &PrivSession);
  Put(t, kEnginePrivateSel_RefreshSession, &PrivSession);
  Put(t, kEnginePrivateSel_AddListener, &PrivListener);
  Put(t, kEnginePrivateSel_RemoveListener, &PrivListener);
  // These eight selectors can share one entry because it ignores its arguments and only reports
  // acceptance.
  for (ASUns32 s : {kEnginePrivateSel_GetPersonalInfo, kEnginePrivateSel_StartCertification,
                    kEnginePrivateSel_RunPreflight, kEnginePrivateSel_QueryStatus, kEnginePrivateSel_ConfirmPreflight,
                    kEnginePrivateSel_SendFileList, kEnginePrivateSel_GetDocumentVersion,
                    kEnginePrivateSel_SetDocumentVersion})
    Put(t, s, &PrivRecord);
  Put(t, kEnginePrivateSel_GetEngineText, &PrivText);
  return t;
}

// Both servers must exist; if either is null the export reports failure.
ASBool ExportTables() {
  gPublic = HFTServerNew(kEnginePublicHftName, MakeHostCallback(&ProvidePublic), nullptr, nullptr);
  gPrivate = HFTServerNew(kEnginePrivateHftName, MakeHostCallback(&ProvidePrivate), nullptr, nullptr);
  return gPublic && gPrivate;
}
}  // namespace

ASBool PluginHandshakeData(ASUns32 handshakeVersion, PIHandshakeData* data) {
  if (handshakeVersion != kHandshakeVersionV0200 || !data) return false;
  data->extensionName = ASAtomFromString("KWEL_FakeSealvant");
  // The host runs export callbacks before plug-ins import tables, so the main plug-in can find
  // both by name.
  data->exportHFTsCallback = MakeHostCallback(&ExportTables);
  return true;
}
