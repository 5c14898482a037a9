#include "profiles/DatabaseRegistry.h"

#include "foundation/system/GFolderTable.h"
#include "profiles/JobProfileDatabase.h"
#include "profiles/JobProfileFile.h"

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

ItemDatabase* DatabaseRegistry::FindEntry(const GFile& given) {
  const GFile file = KeyOf(given);
  if (Entry* entry = Find(file)) {
    ++entry->uses;
    if (entry->database != nullptr) return entry->database;
    // An earlier open failed: try again. The count stays as raised: every
    // earlier user still gives the file back once.
    entry->database = OpenProfileDatabase(file);
    return entry->database;
  }
  ItemDatabase* database = OpenProfileDatabase(file);
  fProfileDatabases.push_back({file, database, 1});
  return database;
}

void DatabaseRegistry::Release(const GFile& given) {
  const GFile file = KeyOf(given);
  Entry* entry = Find(file);
  if (entry == nullptr || --entry->uses > 0) return;
  ItemDatabase* database = entry->database;
  fProfileDatabases.erase(fProfileDatabases.begin() + (entry - fProfileDatabases.data()));
  CloseProfileDatabase(file, database);
}

void DatabaseRegistry::CloseProfileDatabase(const GFile& file, ItemDatabase* database) { CloseDatabase(file, database); }

void DatabaseRegistry::CloseDatabase(const GFile&, ItemDatabase* database) { delete database; }

JobProfileDatabaseRegistry::JobProfileDatabaseRegistry() { GetFolderCopy(kProfileDatabaseFolderKind, fDefaultProfiles); }

GFile JobProfileDatabaseRegistry::KeyOf(const GFile& file) const {
  // The default database's own path is the default database.
  return !file.IsEmpty() && fDefaultProfiles.IsFilePath() && file == fDefaultProfiles ? GFile() : file;
}

namespace {
// The first free backup path beside the database: "name.bak", then
// "name 2.bak", "name 3.bak" and so on, so that no earlier backup is lost.
bool FreeBackupPath(const GFile& database, GFile& backup) {
  GText name;
  database.GetName(name);
  for (int32_t n = 1; n < 1000; ++n) {
    backup = database;
    GText numbered(name);
    if (n > 1) {
      numbered.Append(GText(" "));
      numbered.Append(GText(n));
    }
    backup.SetName(numbered);
    backup.SetExtension(GText("bak"));
    if (!backup.Exists()) return true;
  }
  return false;
}
}  // namespace

ItemDatabase* JobProfileDatabaseRegistry::OpenProfileDatabase(const GFile& file) {
  if (!file.IsEmpty()) {
    if (!file.IsFilePath() || !file.Exists()) return nullptr;
    // A file that holds a single profile is a database of that profile.
    auto* single = new JobProfileFile(file, 1, false);
    if (single->GetCount() >= 0) return single;
    delete single;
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
  // A file that another program holds may be whole: it is never replaced.
  if (damaged.IsInUse()) return nullptr;
  // The user's profiles stay in a backup of their own beside the new
  // database, and the user is told where.
  GFile backup;
  if (!FreeBackupPath(fDefaultProfiles, backup) || !damaged.CopyTo(backup, false, false)) return nullptr;
  if (!damaged.Delete()) return nullptr;
  GText backupName;
  backup.GetFileName(backupName);
  ReportDamagedDatabase(backupName);
  database = new JobProfileDatabase(fDefaultProfiles, false);
  if (database->IsOpen()) return database;
  delete database;
  return nullptr;
}
