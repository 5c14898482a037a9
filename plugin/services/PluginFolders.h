// Where the main plug-in's files are: the plug-in file, the host program and
// its CMap folder, the temporary folder and the preference folders, kept in
// the foundation's folder table by kind; and the temporary folder's
// emptying and removal.
#pragma once

#include <cstdint>

// Folder kinds the plug-in registers (the foundation's own are in
// foundation/system/GFolderTable.h).
enum : int32_t {
  kPreferencesFolderKind = 1,
  kProfilesDatabaseKind = 2,
  kActionListDatabaseKind = 3,
  kColorRepositoryKind = 4,
  kHostProgramKind = 5,
  kProfileTemplatesFolderKind = 6,
  kHostCMapFolderKind = 7,
  kPageBoxTemplatesFolderKind = 8,
  kColorLibrariesFolderKind = 9,
  kAttributeSamplesFileKind = 15,
  kInstallDefaultsFileKind = 16,
};

// Selections of SetupWorkFolders.
enum : uint32_t {
  kWorkTemporaryFolder = 0x1,
  kWorkUserPrefsFolder = 0x2,
  kWorkSharedPrefsFolder = 0x4,
  kWorkAllFolders = 0x7,
};

// Names of files and folders (the "Neutral" table).
enum : int32_t {
  kPDFProfileMarkerTextId = 2700,
  kActionListMarkerTextId = 2701,
  kPrefsFolderTextId = 2971,
  kInstallDefaultsFileTextId = 2973,
  kTemporaryFolderTextId = 2975,
  kProfilesDatabaseTextId = 2976,
  kActionListDatabaseTextId = 2980,
  kAttributeSamplesFileTextId = 2982,
  kColorRepositoryTextId = 2985,
  kProfileTemplatesTextId = 2987,
  kPageBoxTemplatesTextId = 2988,
  kColorLibrariesTextId = 2989,
};

// Registers the file and folder names above in the "Neutral" table.
void RegisterFileNameTable();

namespace ModuleHandle {
// Hands the plug-in module handle to the platform layer for its resources.
void Store();
}  // namespace ModuleHandle

// Kinds -6 (the plug-in file), 5 (the host program) and 7 (the host's CMap
// folder: "Resource/CMap" beside the host program's folder, created). True
// when both module file names could be read.
bool SetupPluginFolders();

// Kinds -2 (temporary), -3 (shared preferences) and -4 (user preferences),
// as selected, each created when missing. Several hosts may run at once, so
// kind -2 is a subfolder of "Dorvane 4 Temporary Folder" named after this
// process: emptying it at start touches no other instance's files. The
// instance keeps a marker file in its folder open while it runs; emptying
// also removes the folders whose marker is no longer held (instances that
// ended without unloading).
void SetupWorkFolders(uint32_t selection, bool emptyTemporaryFolder);

// The preference folder (kind 1) and its files (2, 3, 4, 16, 15), then the
// template and library folders (6, 9, 8) in the shared preference folder.
// The preference folder is the shared preference folder (kind -3), which
// ordinary users can write, not one inside the Windows folder.
void RegisterPreferenceFolders();

namespace TemporaryFolder {
// Deletes the files of kind -2 (its subfolders stay); with the flag, then the
// folder itself with everything in it.
void Clear(bool removeFolder);
// Clear with the folder removed: at unload.
void Remove();
}  // namespace TemporaryFolder
