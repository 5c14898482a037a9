#include "profiles/DatabaseRegistry.h"

#include "foundation/system/GFolderTable.h"
#include "profiles/JobProfileDatabase.h"

namespace {
DatabaseRegistry* gInstance = nullptr;
}

void DatabaseRegistry::SetInstance(DatabaseRegistry* registry) {
  if (registry == gInstance) return;
  DatabaseRegistry* old = gInstance;
  gInstance = registry;
  delete old;
}

DatabaseRegistry* DatabaseRegistry::Instance() { return gInstance; }

int DatabaseRegistry::OpenCount() const {
  int count = 0;
  for (const Entry& entry : fProfileDatabases) count += entry.database != nullptr ? 1 : 0;
  return count;
}

DatabaseRegistry::Entry* DatabaseRegistry::Find(const GFile& file) {
  for (Entry& entry : fProfileDatabases)
    if (entry.file == file) return &entry;
  return nullptr;
}

ItemDatabase* DatabaseRegistry::FindEntry(const GFile& file) {
  if (Entry* entry = Find(file)) {
    ++entry->uses;
    if (entry->database != nullptr) return entry->database;
    // An earlier open failed: try again.
    entry->database = OpenProfileDatabase(file);
    if (entry->database != nullptr) entry->uses = 1;
    return entry->database;
  }
  ItemDatabase* database = OpenProfileDatabase(file);
  fProfileDatabases.push_back({file, database, 1});
  return database;
}

void DatabaseRegistry::Release(const GFile& file) {
  Entry* entry = Find(file);
  if (entry == nullptr || --entry->uses > 0) return;
  ItemDatabase* database = entry->database;
  fProfileDatabases.erase(fProfileDatabases.begin() + (entry - fProfileDatabases.data()));
  CloseProfileDatabase(file, database);
}

void DatabaseRegistry::CloseProfileDatabase(const GFile& file, ItemDatabase* database) { CloseDatabase(file, database); }

void DatabaseRegistry::CloseDatabase(const GFile&, ItemDatabase* database) { delete database; }

JobProfileDatabaseRegistry::JobProfileDatabaseRegistry() { GetFolderCopy(kProfileDatabaseFolderKind, fDefaultProfiles); }

ItemDatabase* JobProfileDatabaseRegistry::OpenProfileDatabase(const GFile& file) {
  if (!file.IsEmpty()) {
    if (!file.IsFilePath() || !file.Exists()) return nullptr;
    auto* database = new JobProfileDatabase(file, false);
    if (database->IsOpen()) return database;
    delete database;
    return nullptr;
  }
  if (!fDefaultProfiles.IsFilePath()) return nullptr;
  auto* database = new JobProfileDatabase(fDefaultProfiles, false);
  if (database->IsOpen()) return database;
  delete database;
  GFile damaged(fDefaultProfiles);
  if (!damaged.Exists()) return nullptr;
  // The user's profiles stay in the backup beside the new database.
  GFile backup(fDefaultProfiles);
  backup.SetExtension(GText("bak"));
  if (backup.Exists()) backup.Delete();
  if (!damaged.CopyTo(backup, false, true)) return nullptr;
  damaged.Delete();
  database = new JobProfileDatabase(fDefaultProfiles, false);
  if (database->IsOpen()) return database;
  delete database;
  return nullptr;
}
