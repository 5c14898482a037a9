// A plug-in of the end-to-end tests that serves the legacy profile editor's
// table "KWEL_DorvaneDravix", as a component outside the main plug-in does:
// its entry 2 takes the edit request and, playing the user who saves, puts
// the file named by DV_LEGACY_EDITOR_HANDS_BACK where the request's path
// points. It appends the path it was given, and whether a file was there, to
// the file named by DV_LEGACY_EDITOR_LOG.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "binding/HostCalls.h"

namespace {
// The request as the main plug-in hands it over.
struct LegacyEditorRequest {
  uint32_t size;
  uint32_t guard;
  const char* access;
  const char* path;
  int32_t language;
  int32_t result;
};

void Edit(int32_t, LegacyEditorRequest* request) {
  namespace fs = std::filesystem;
  if (!request || !request->path) return;
  if (const char* log = std::getenv("DV_LEGACY_EDITOR_LOG"))
    std::ofstream(log, std::ios::app) << request->path << (fs::exists(request->path) ? " exists" : " missing") << "\n";
  const char* handsBack = std::getenv("DV_LEGACY_EDITOR_HANDS_BACK");
  if (!handsBack) return;
  std::error_code error;
  fs::copy_file(handsBack, request->path, fs::copy_options::overwrite_existing, error);
  if (!error) request->result = 1;
}

HFTServer gServer = nullptr;
HFT gTable = nullptr;

HFT Provide(HFTServer, ASVersion, void*) {
  if (!gTable) {
    gTable = HFTNew(gServer, 3);
    HFTReplaceEntry(gTable, 2, MakeHostCallback(&Edit), 0);
  }
  return gTable;
}

ASBool ExportTables() {
  gServer = HFTServerNew("KWEL_DorvaneDravix", MakeHostCallback(&Provide), nullptr, nullptr);
  return true;
}
ASBool Init() { return true; }
ASBool Unload() { return true; }
}  // namespace

ASBool PluginHandshakeData(ASUns32 handshakeVersion, PIHandshakeData* data) {
  if (handshakeVersion != kHandshakeVersionV0200 || !data) return false;
  data->extensionName = ASAtomFromString("KWEL_LegacyEditorTest");
  data->exportHFTsCallback = MakeHostCallback(&ExportTables);
  data->initCallback = MakeHostCallback(&Init);
  data->unloadCallback = MakeHostCallback(&Unload);
  return true;
}
