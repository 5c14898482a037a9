#include "plugin/services/PluginFolders.h"

#include "binding/HostBinding.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GOSVersion.h"
#include "plugin/services/BuiltinStrings.h"

namespace {
constexpr DWORD kModuleNameBuffer = 520;

// Each instance's temporary folder holds this file open, and so in use, for
// as long as the instance runs; a folder whose marker is no longer in use
// belongs to an instance that ended without removing it.
constexpr char kInstanceMarkerName[] = "_Instance.tmp";
HANDLE gInstanceMarker = INVALID_HANDLE_VALUE;

bool IsInstanceMarker(const GFile& file) {
  GText name;
  file.GetFileName(name);
  return name == GText(kInstanceMarkerName);
}

void ReleaseInstanceMarker() {
  if (gInstanceMarker == INVALID_HANDLE_VALUE) return;
  CloseHandle(gInstanceMarker);
  gInstanceMarker = INVALID_HANDLE_VALUE;
}

void HoldInstanceMarker(const GFile& folder) {
  ReleaseInstanceMarker();
  GFile marker(folder);
  marker.SetFileName(GText(kInstanceMarkerName));
  GText path;
  marker.GetNativePath(path);
  GBytes bytes;
  path.ConvertTo(bytes, GetSystemEncoding());
  gInstanceMarker =
      CreateFileA(bytes.CStr(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Removes the temporary folders of instances that ended without removing
// them; a folder without a marker may be an instance still starting, and
// stays.
void RemoveAbandonedFolders(GFile& shared, const GFile& own) {
  GArray<GFile> folders;
  if (shared.BeginListing(kListFolders | kListHidden, 0)) {
    GFile entry;
    while (shared.NextListed(entry))
      if (!entry.IsFilePath() && !entry.Equals(own)) folders.Append(entry);
    shared.EndListing();
  }
  for (int i = 0; i < folders.Count(); ++i) {
    GFile marker(folders[i]);
    marker.SetFileName(GText(kInstanceMarkerName));
    if (marker.Exists() && !marker.IsInUse()) folders[i].DeleteFolder(kListAll, kListAll);
  }
}

const GStringTableEntry kFileNames[] = {
    {kSplashBitmapTextId, "Splash.bmp"},
    {kSplashMaskTextId, "SplashMask.bmp"},
    {kPDFProfileMarkerTextId, "PDFProfileDB"},
    {kActionListMarkerTextId, "ActionDB"},
    {kPrefsFolderTextId, "Tarlemo Prefs Folder"},
    {kInstallDefaultsFileTextId, "Dorvane 4 Preferences.ini"},
    {kTemporaryFolderTextId, "Dorvane 4 Temporary Folder"},
    {kProfilesDatabaseTextId, "Dorvane 4 Profiles DB.pdf"},
    {kActionListDatabaseTextId, "Dorvane 4 ActionList DB.pdf"},
    {kAttributeSamplesFileTextId, "Dorvane 4 Preferences.pdf"},
    {kColorRepositoryTextId, "Dorvane 4 Color Repository.pdf"},
    {kProfileTemplatesTextId, "PDF Profile Templates"},
    {kPageBoxTemplatesTextId, "Page Box Templates"},
    {kColorLibrariesTextId, "Color Libraries"},
};

// The full path of a module file (null: the host program) as a file handle;
// false when the system gives no name.
bool ModuleFile(HMODULE module, GFile& out) {
  char buffer[kModuleNameBuffer];
  const DWORD length = GetModuleFileNameA(module, buffer, kModuleNameBuffer);
  if (length == 0) return false;
  out.SetNativePath(GText(buffer, static_cast<int32_t>(length), GetSystemEncoding()));
  return true;
}

// The subfolder of a base folder named by a text id, created with the base
// when missing; registered under the kind even when it cannot be created.
void RegisterSubfolder(int32_t kind, bool (*base)(GFile&), int32_t nameId, GFile& out) {
  GFile folder;
  base(folder);
  folder.CreateSubFolder(GetLocalizedText(nameId), out);
  SetFolder(kind, out);
}

void RegisterFileIn(int32_t kind, const GFile& folder, int32_t nameId) {
  GFile file(folder);
  file.SetFileName(GetLocalizedText(nameId));
  SetFolder(kind, file);
}
}  // namespace

void RegisterFileNameTable() { RegisterBuiltinTable("Neutral", kFileNames); }

void ModuleHandle::Store() { SetModuleInstance(gHostBinding.pluginModule); }

bool SetupPluginFolders() {
  GFile plugin;
  bool ok = ModuleFile(gHostBinding.pluginModule, plugin);
  if (ok) SetFolder(kPluginModuleKind, plugin);
  GFile host;
  if (!ModuleFile(nullptr, host)) return false;
  SetFolder(kHostProgramKind, host);
  if (!ok) return false;

  // The host's CMap folder: "Resource/CMap" in the parent of the host
  // program's folder (at the root when the program lies there).
  GFile cmaps(host);
  GTextArray folders;
  cmaps.GetFolders(folders);
  if (folders.Count() > 0) folders.RemoveAt(folders.Count() - 1);
  folders.Append(GText("Resource"));
  folders.Append(GText("CMap"));
  cmaps.SetFolders(folders);
  cmaps.SetFileName(GText());
  cmaps.Create();
  SetFolder(kHostCMapFolderKind, cmaps);
  return true;
}

void SetupWorkFolders(uint32_t selection, bool emptyTemporaryFolder) {
  if (selection & kWorkTemporaryFolder) {
    GFile shared;
    RegisterSubfolder(kTempFolderKind, GetTempFolder, kTemporaryFolderTextId, shared);
    GFile own;
    shared.CreateSubFolder(GText(static_cast<int32_t>(GetCurrentProcessId())), own);
    SetFolder(kTempFolderKind, own);
    ReleaseInstanceMarker();
    if (emptyTemporaryFolder) {
      TemporaryFolder::Clear(false);
      RemoveAbandonedFolders(shared, own);
    }
    HoldInstanceMarker(own);
  }
  GFile prefs;
  if (selection & kWorkSharedPrefsFolder)
    RegisterSubfolder(kCommonAppDataFolderKind, GetCommonAppDataFolder, kPrefsFolderTextId, prefs);
  if (selection & kWorkUserPrefsFolder)
    RegisterSubfolder(kAppDataFolderKind, GetAppDataFolder, kPrefsFolderTextId, prefs);
}

namespace {
// A fresh installation has the PDF Profile templates that ship in the
// plug-in's Resources folder, so that a new profile has one to start from;
// a folder the user already has is left as it is.
void InstallShippedTemplates(const GFile& templates) {
  GFile shipped;
  if (!GetFolderCopy(kResourcesFolderKind, shipped) || shipped.IsEmpty()) return;
  shipped.AppendFolder(GetLocalizedText(kProfileTemplatesTextId));
  if (shipped.Exists()) shipped.CopyFolderTree(templates, false);
}
}  // namespace

void RegisterPreferenceFolders() {
  const GFile shared(GetFolder(kCommonAppDataFolderKind));
  SetFolder(kPreferencesFolderKind, shared);
  RegisterFileIn(kProfilesDatabaseKind, shared, kProfilesDatabaseTextId);
  RegisterFileIn(kActionListDatabaseKind, shared, kActionListDatabaseTextId);
  RegisterFileIn(kColorRepositoryKind, shared, kColorRepositoryTextId);
  RegisterFileIn(kInstallDefaultsFileKind, shared, kInstallDefaultsFileTextId);
  RegisterFileIn(kAttributeSamplesFileKind, shared, kAttributeSamplesFileTextId);
  const struct {
    int32_t kind;
    int32_t nameId;
  } subfolders[] = {{kProfileTemplatesFolderKind, kProfileTemplatesTextId},
                    {kColorLibrariesFolderKind, kColorLibrariesTextId},
                    {kPageBoxTemplatesFolderKind, kPageBoxTemplatesTextId}};
  for (const auto& s : subfolders) {
    GFile base(shared);
    GFile wanted(shared);
    wanted.AppendFolder(GetLocalizedText(s.nameId));
    const bool fresh = !wanted.Exists();
    GFile folder;
    base.CreateSubFolder(GetLocalizedText(s.nameId), folder);
    SetFolder(s.kind, folder);
    if (fresh && s.kind == kProfileTemplatesFolderKind) InstallShippedTemplates(folder);
  }
}

void TemporaryFolder::Clear(bool removeFolder) {
  if (removeFolder) ReleaseInstanceMarker();
  GFile folder;
  if (!GetFolderCopy(kTempFolderKind, folder) || folder.IsEmpty() || !folder.Exists()) return;
  GArray<GFile> entries;
  if (folder.BeginListing(kListFiles | kListFolders | kListHidden, 0)) {
    GFile entry;
    while (folder.NextListed(entry)) entries.Append(entry);
    folder.EndListing();
  }
  // A file in use stays; the walk goes on.
  for (int i = entries.Count() - 1; i >= 0; --i)
    if (entries[i].IsFilePath() && !IsInstanceMarker(entries[i])) entries[i].Delete();
  if (removeFolder) folder.DeleteFolder(kListAll, kListAll);
}

void TemporaryFolder::Remove() { Clear(true); }
