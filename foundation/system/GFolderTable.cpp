/*
 * Maps integer folder kinds to file handles that the table owns. RegisterSpecialFolders runs the
 * getters and stores what they find through SetFolder; GetFolder and GetFolderCopy read it back.
 * The table is created by the first SetFolder and can be built anew after FreeFolderTable.
 */
#include "foundation/system/GFolderTable.h"

#include <memory>

#include "foundation/base/GHashTable.h"
#include "foundation/system/GFile.h"

namespace {

GHashTable<int32_t, GFile*>* gTable = nullptr;
std::unique_ptr<GFile> gEmpty;  // destroyed at process exit

using NodeGetter = bool (GFileNode::*)(GFileNode&) const;

bool Get(NodeGetter getter, GFile& out) {
  std::unique_ptr<GFileNode> node(NewFileNode());
  // The result is written into the node that out already holds, so a handle without a node fails.
  if (!node || !out.Node()) return false;
  return ((*node).*getter)(*out.Node());
}

}  // namespace

void SetFolder(int32_t kind, const GFile& handle) {
  if (!gTable) gTable = new GHashTable<int32_t, GFile*>();
  if (GFile** stored = gTable->FindValue(kind)) {
    **stored = handle;  // the stored node is replaced by a clone
    return;
  }
  gTable->Set(kind, new GFile(handle));
}

const GFile& GetFolder(int32_t kind) {
  if (gTable)
    if (GFile** stored = gTable->FindValue(kind)) return **stored;
  // The empty handle lives outside the table, so references to it outlast FreeFolderTable.
  if (!gEmpty) gEmpty = std::make_unique<GFile>();
  return *gEmpty;
}

bool GetFolderCopy(int32_t kind, GFile& out) {
  if (!gTable) return false;
  GFile** stored = gTable->FindValue(kind);
  if (!stored) return false;
  out = **stored;
  return true;
}

void FreeFolderTable() {
  if (!gTable) return;
  // The table holds plain pointers, so the handles are deleted before the table that lists them.
  GHashTable<int32_t, GFile*>::Iterator it(*gTable);
  while (it.Next()) delete it.Value();
  delete gTable;
  gTable = nullptr;
}

bool GetWindowsFolder(GFile& out) { return Get(&GFileNode::GetWindowsFolder, out); }
bool GetTempFolder(GFile& out) { return Get(&GFileNode::GetTempFolder, out); }
bool GetCommonAppDataFolder(GFile& out) { return Get(&GFileNode::GetCommonAppDataFolder, out); }
bool GetAppDataFolder(GFile& out) { return Get(&GFileNode::GetAppDataFolder, out); }
bool GetHostFolder(GFile& out) { return Get(&GFileNode::GetHostFolder, out); }
bool GetPluginFolder(GFile& out) { return Get(&GFileNode::GetPluginFolder, out); }
bool GetResourcesFolder(GFile& out) { return Get(&GFileNode::GetResourcesFolder, out); }

bool RegisterSpecialFolders() {
  const struct {
    int32_t kind;
    bool (*getter)(GFile&);
  } folders[] = {
      {kWindowsFolderKind, GetWindowsFolder},     {kTempFolderKind, GetTempFolder},
      {kCommonAppDataFolderKind, GetCommonAppDataFolder}, {kAppDataFolderKind, GetAppDataFolder},
      {kHostExecutableKind, GetHostFolder},       {kPluginModuleKind, GetPluginFolder},
      {kResourcesFolderKind, GetResourcesFolder},
  };
  bool all = true;
  // A failed getter doesn't stop the loop: with six of seven found, six are stored and the answer
  // is false. Each round uses a fresh handle, so nothing carries over from the one before.
  for (const auto& folder : folders) {
    GFile handle;
    if (folder.getter(handle))
      SetFolder(folder.kind, handle);
    else
      all = false;
  }
  return all;
}
