// A stand-in for the certification plug-in in end-to-end runs: it offers the
// private table "KWEL_SealifyPDF_Private" so that the main plug-in finds its
// partner, and refuses every request made through it.
#include "plugin/EngineLink.h"
#include "plugin/HostCalls.h"

namespace {
// ExportTables sets the server and Provide reads it when it builds the table, so the server has to
// exist before the table is first asked for.
HFTServer gServer = nullptr;
HFT gTable = nullptr;

// None of these procedures touches its arguments, so whatever a caller passes for output keeps its
// old content. The answer is 0 for the session and listener requests and -1 for the record and
// text requests.
ASInt32 Open(ASUns32, ASInt32*, ASInt32, void*) { return 0; }
ASInt32 Session(ASInt32) { return 0; }
ASInt32 Listener(ASInt32, ASInt32, EngineEventProc) { return 0; }
ASInt32 Record(ASInt32, ASInt32, void*) { return -1; }
ASInt32 Text(ASInt32, const char16_t**) { return -1; }

// The table is built on the first request and handed out again for later ones, whatever version is
// asked for. Its size, 17, has to cover the selectors filled in below.
HFT Provide(HFTServer, ASVersion, void*) {
  if (gTable) return gTable;
  gTable = HFTNew(gServer, 17);
  HFTReplaceEntry(gTable, kEnginePrivateSel_OpenSession, MakeHostCallback(&Open), 0);
  for (ASUns32 s : {kEnginePrivateSel_CloseSession, kEnginePrivateSel_RefreshSession})
    HFTReplaceEntry(gTable, s, MakeHostCallback(&Session), 0);
  for (ASUns32 s : {kEnginePrivateSel_AddListener, kEnginePrivateSel_RemoveListener})
    HFTReplaceEntry(gTable, s, MakeHostCallback(&Listener), 0);
  for (ASUns32 s : {kEnginePrivateSel_GetPersonalInfo, kEnginePrivateSel_StartCertification,
                    kEnginePrivateSel_RunPreflight, kEnginePrivateSel_QueryStatus, kEnginePrivateSel_ConfirmPreflight,
                    kEnginePrivateSel_SendFileList, kEnginePrivateSel_GetDocumentVersion,
                    kEnginePrivateSel_SetDocumentVersion})
    HFTReplaceEntry(gTable, s, MakeHostCallback(&Record), 0);
  HFTReplaceEntry(gTable, kEnginePrivateSel_GetEngineText, MakeHostCallback(&Text), 0);
  return gTable;
}

ASBool ExportTables() {
  // Only the server is made here; the table waits until Provide is called. Without a server the
  // export reports failure.
  gServer = HFTServerNew(kEnginePrivateHftName, MakeHostCallback(&Provide), nullptr, nullptr);
  return gServer != nullptr;
}
ASBool Init() { return true; }
ASBool Unload() { return true; }
}  // namespace

ASBool PluginHandshakeData(ASUns32 handshakeVersion, PIHandshakeData* data) {
  // The version is checked before anything is written, because the layout of the handshake record
  // depends on it.
  if (handshakeVersion != kHandshakeVersionV0200 || !data) return false;
  data->extensionName = ASAtomFromString("KWEL_FakeCertification");
  data->exportHFTsCallback = MakeHostCallback(&ExportTables);
  data->initCallback = MakeHostCallback(&Init);
  data->unloadCallback = MakeHostCallback(&Unload);
  return true;
}
