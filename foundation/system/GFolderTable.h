// The registered folders: integer folder kinds that name the system's
// folders and files, and the getters that find the ones of the foundation.
#pragma once

#include <cstdint>

class GFile;

// Folder kinds found at foundation start.
enum : int32_t {
  kWindowsFolderKind = -1,
  kTempFolderKind = -2,
  kCommonAppDataFolderKind = -3,
  kAppDataFolderKind = -4,
  kHostExecutableKind = -5,
  kPluginModuleKind = -6,
  kResourcesFolderKind = 11,
};

// Stores a copy of the handle under the kind (a later one replaces it).
void SetFolder(int32_t kind, const GFile& handle);
// The stored handle of the kind, or one shared empty handle when the kind
// has none. Valid until the kind is set again or the table is freed.
const GFile& GetFolder(int32_t kind);
// Out becomes a copy of the stored handle; false (out unchanged) when the
// kind has none.
bool GetFolderCopy(int32_t kind, GFile& out);
// Deletes every stored handle (foundation stop).
void FreeFolderTable();

// The getters: each fills the handle through a fresh file node and answers
// whether the folder was found.
bool GetWindowsFolder(GFile& out);
bool GetTempFolder(GFile& out);
bool GetCommonAppDataFolder(GFile& out);
bool GetAppDataFolder(GFile& out);
bool GetHostFolder(GFile& out);
bool GetPluginFolder(GFile& out);
bool GetResourcesFolder(GFile& out);

// Registers the seven kinds above, each whose getter succeeds, in their
// order; true when all seven were found.
bool RegisterSpecialFolders();
